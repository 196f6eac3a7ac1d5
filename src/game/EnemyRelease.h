#pragma once

#include <SDL.h>

#include "game/Game.h"

// Sends an enemy back to the exit corner, hidden, to wait rand() % 125 frames.
void sendEnemyBack(Game& game, Enemy& enemy);

// Sends back every enemy in play whose platform has gone, lets out those whose wait is
// over and draws those out on the board, enemy 0 with the first image.
void releaseAndDrawEnemies(Game& game, SDL_Surface* screen,
                           SDL_Surface* const (&images)[kEnemyCount]);
