#include "game/Game.h"

namespace {

// How often enemies step and which platforms they trust: from level 11 on they move more
// often and dare smaller platforms.
struct PursuitRhythm {
    int movePeriodPasses;
    int32_t fleeBelowRx;   // an enemy whose own platform is smaller flees
    int32_t chaseAboveRx;  // a chasing enemy steps only onto larger platforms
};
constexpr PursuitRhythm kSteadyPursuit{13, 8, 6};
constexpr PursuitRhythm kFastPursuit{8, 4, 2};
constexpr int kLastSteadyPursuitLevel = 10;

struct Step {
    int32_t columns;
    int32_t rows;
};
constexpr Step kLeft{-1, 0};
constexpr Step kRight{1, 0};
constexpr Step kUp{0, -1};
constexpr Step kDown{0, 1};
// A fleeing enemy looks at its neighbours in this order; the earlier wins a tie.
constexpr Step kFleeOrder[] = {kLeft, kRight, kUp, kDown};

// Whether a step stays on the board along the axis it moves on.
bool stepStaysOnBoard(const Game& game, const Enemy& enemy, Step step) {
    const int32_t column = enemy.column + step.columns;
    const int32_t row = enemy.row + step.rows;
    if (step.columns != 0) {
        return step.columns < 0 ? column >= 0 : column < game.columns;
    }
    return step.rows < 0 ? row >= 0 : row < game.rows;
}

const Platform& platformAfter(const Game& game, const Enemy& enemy, Step step) {
    return game.platforms[enemy.row + step.rows][enemy.column + step.columns];
}

void take(Enemy& enemy, Step step) {
    enemy.column += step.columns;
    enemy.row += step.rows;
}

// An enemy whose platform has shrunk too far escapes to the largest present neighbour,
// whatever its size compared with its own; with none it stays.
void flee(const Game& game, Enemy& enemy) {
    const Step* choice = nullptr;
    int32_t bestRx = 0;
    for (const Step& step : kFleeOrder) {
        if (!stepStaysOnBoard(game, enemy, step)) {
            continue;
        }
        const Platform& neighbour = platformAfter(game, enemy, step);
        if (neighbour.present && neighbour.rx > bestRx) {
            choice = &step;
            bestRx = neighbour.rx;
        }
    }
    if (choice != nullptr) {
        take(enemy, *choice);
    }
}

bool tryStep(const Game& game, Enemy& enemy, Step step, const PursuitRhythm& rhythm) {
    const Platform& target = platformAfter(game, enemy, step);
    if (!target.present || target.rx <= rhythm.chaseAboveRx) {
        return false;
    }
    take(enemy, step);
    return true;
}

// An enemy closes in on the player, across first, then up or down, never diagonally and
// never onto a platform too small to trust; a blocked step across falls through to one
// up or down.
void chase(const Game& game, Enemy& enemy, const PursuitRhythm& rhythm) {
    if (game.playerColumn < enemy.column && tryStep(game, enemy, kLeft, rhythm)) {
        return;
    }
    if (game.playerColumn > enemy.column && tryStep(game, enemy, kRight, rhythm)) {
        return;
    }
    if (game.playerRow < enemy.row && tryStep(game, enemy, kUp, rhythm)) {
        return;
    }
    if (game.playerRow > enemy.row) {
        tryStep(game, enemy, kDown, rhythm);
    }
}

}  // namespace

// Every enemy slot takes at most one step on the passes of its rhythm, whether it is out
// on the board or not: one let out later is put at the exit corner anyway.
void Game::moveEnemies(int frameCounter) {
    const PursuitRhythm& rhythm = level > kLastSteadyPursuitLevel ? kFastPursuit : kSteadyPursuit;
    if (frameCounter % rhythm.movePeriodPasses != 0) {
        return;
    }
    for (Enemy& enemy : enemies) {
        if (platforms[enemy.row][enemy.column].rx < rhythm.fleeBelowRx) {
            flee(*this, enemy);
        } else {
            chase(*this, enemy, rhythm);
        }
    }
}
