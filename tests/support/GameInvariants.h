#pragma once

#include <string>

#include "game/Game.h"

// The first broken rule of a game in progress, or an empty text: a board inside the grid
// with the player on it, every present platform with 3 <= ry < rx, the exit platform
// whole, bonuses and enemies in play on the board (no bonus on the exit), those out of
// play inside the grid, and no negative count of lives.
std::string brokenInvariant(const Game& game);
