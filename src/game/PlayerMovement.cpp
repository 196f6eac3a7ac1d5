#include "game/Game.h"

namespace {

// One step toward the last index or toward 0, never past either end.
void stepWithin(int32_t& position, int32_t count, bool forward) {
    const int32_t candidate = forward ? position + 1 : position - 1;
    if (candidate >= 0 && candidate <= count - 1) {
        position = candidate;
    }
}

}  // namespace

// The player hops one platform left or right ('X') or up or down ('Y'), wherever it
// lands: what the platform there means is settled by the next frame.
void Game::movePlayer(char axis, bool forward) {
    if (axis == 'X') {
        stepWithin(playerColumn, columns, forward);
    } else if (axis == 'Y') {
        stepWithin(playerRow, rows, forward);
    }
}
