#include "game/Game.h"

// Placeholder until the level rules land: a 5 x 4 board of whole platforms.
void Game::setUpLevel(int newLevel) {
    level = newLevel;
    if (newLevel < 1 || newLevel > 15) {
        playing = false;
        return;
    }
    columns = 5;
    rows = 4;
    originX = 32;
    originY = 65;
    spacingX = 65;
    spacingY = 50;
    playerColumn = 0;
    playerRow = rows - 1;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            platforms[r][c] = Platform{originX + c * spacingX, originY + r * spacingY, 28, 24, 28, 24, true, 0};
        }
    }
}
