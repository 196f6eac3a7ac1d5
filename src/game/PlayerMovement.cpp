#include "game/Game.h"

namespace {

// One step toward the last index or toward 0, never past either end. True when it moved.
bool stepWithin(int32_t& position, int32_t count, bool forward) {
    const int32_t candidate = forward ? position + 1 : position - 1;
    if (candidate >= 0 && candidate <= count - 1) {
        position = candidate;
        return true;
    }
    return false;
}

}  // namespace

// The player hops one platform left or right ('X') or up or down ('Y'), wherever it
// lands: what the platform there means is settled by the next frame, which also shows the
// hop. A step against the board's edge is no hop.
void Game::movePlayer(char axis, bool forward) {
    bool hopped = false;
    if (axis == 'X') {
        hopped = stepWithin(playerColumn, columns, forward);
    } else if (axis == 'Y') {
        hopped = stepWithin(playerRow, rows, forward);
    }
    if (hopped) {
        eventsForNextFrame.add(GameEvent::Hop);
    }
}
