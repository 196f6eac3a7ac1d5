#include "game/BoardCells.h"

#include <cstdlib>

int32_t exitColumn(const Game& game) {
    return game.columns - 1;
}

bool isExitCell(const Game& game, int32_t row, int32_t column) {
    return row == kExitRow && column == exitColumn(game);
}

Platform& exitPlatform(Game& game) {
    return game.platforms[kExitRow][exitColumn(game)];
}

int32_t startRow(const Game& game) {
    return game.rows - 1;
}

Platform& startPlatform(Game& game) {
    return game.platforms[startRow(game)][kStartColumn];
}

void drawCellOffExit(const Game& game, int32_t& column, int32_t& row) {
    do {
        column = std::rand() % game.columns;
        row = std::rand() % game.rows;
    } while (isExitCell(game, row, column));
}

void makePlatformWhole(Platform& platform) {
    platform.rx = platform.fullRx;
    platform.ry = platform.fullRy;
    platform.respawnTimer = 0;
    platform.present = true;
}

void drawSpriteOnCell(Game& game, SDL_Surface* screen, SDL_Surface* image, int32_t row,
                      int32_t column, SpriteOffset offset) {
    if (image == nullptr) {
        return;
    }
    const int32_t centreX = game.originX + column * game.spacingX;
    const int32_t centreY = game.originY + row * game.spacingY;
    game.graphics.blit(image, screen, 0, 0, centreX + offset.x, centreY + offset.y, image->w,
                       image->h);
}
