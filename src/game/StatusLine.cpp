#include "game/Game.h"

// Placeholder until the status line lands.
SDL_Surface* Game::drawStatus(SDL_Surface* screen) { return screen; }
