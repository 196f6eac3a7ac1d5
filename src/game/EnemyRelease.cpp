#include "game/EnemyRelease.h"

#include <cstdlib>

#include "game/BoardCells.h"

namespace {

constexpr int32_t kEnemyReturnWaitChoices = 125;

void putAtExitCorner(Game& game, Enemy& enemy) {
    enemy.column = exitColumn(game);
    enemy.row = kExitRow;
}

// A hidden enemy counts down its wait and then comes out of the exit corner.
void countDownOrRelease(Game& game, Enemy& enemy) {
    if (enemy.timer > 0) {
        --enemy.timer;
        return;
    }
    putAtExitCorner(game, enemy);
    enemy.visible = true;
    enemy.timer = 0;
}

}  // namespace

void sendEnemyBack(Game& game, Enemy& enemy) {
    putAtExitCorner(game, enemy);
    enemy.visible = false;
    enemy.timer = std::rand() % kEnemyReturnWaitChoices;
}

void releaseAndDrawEnemies(Game& game, SDL_Surface* screen,
                           SDL_Surface* const (&images)[kEnemyCount]) {
    for (int32_t index = 0; index < kEnemyCount; ++index) {
        Enemy& enemy = game.enemies[index];
        if (!enemy.active) {
            continue;
        }
        if (!game.platforms[enemy.row][enemy.column].present) {
            sendEnemyBack(game, enemy);
        }
        if (!enemy.visible) {
            countDownOrRelease(game, enemy);
        }
        if (enemy.visible) {
            drawSpriteOnCell(game, screen, images[index], enemy.row, enemy.column, kEnemyOffset);
        }
    }
}
