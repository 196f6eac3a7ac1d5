#pragma once

#include <SDL.h>

#include <cstdint>

#include "game/Game.h"

// Where a sprite's top-left corner lies from the centre of the cell it stands on.
struct SpriteOffset {
    int32_t x;
    int32_t y;
};

constexpr SpriteOffset kBonusOffset{-8, -15};
constexpr SpriteOffset kPlayerOffset{-5, -15};
constexpr SpriteOffset kEnemyOffset{-5, -15};
constexpr SpriteOffset kPortalOffset{-13, -45};

// The exit platform lies in the top row, in the last column, under the exit portal.
constexpr int32_t kExitRow = 0;
int32_t exitColumn(const Game& game);
bool isExitCell(const Game& game, int32_t row, int32_t column);
Platform& exitPlatform(Game& game);

// The start platform lies in the bottom row, in the first column.
constexpr int32_t kStartColumn = 0;
int32_t startRow(const Game& game);
Platform& startPlatform(Game& game);

// Draws a random cell of the board, column first, then row, again and again until it is
// not the exit platform: nothing but the portal is ever placed there.
void drawCellOffExit(const Game& game, int32_t& column, int32_t& row);

// A platform back at its full size, present, with nothing to wait for.
void makePlatformWhole(Platform& platform);

// Copies a whole picture to the screen, placed by the centre of a board cell. A picture
// that could not be loaded is left out rather than stopping the game.
void drawSpriteOnCell(Game& game, SDL_Surface* screen, SDL_Surface* image, int32_t row,
                      int32_t column, SpriteOffset offset);
