#include "game/Game.h"

// Placeholder until the name-entry screen lands.
void Game::enterName(SDL_Surface*) { name[0] = 'A'; name[1] = 'A'; name[2] = 'A'; name[3] = '\0'; }
