#include "game/Game.h"

// Placeholder until the movement rules land.
void Game::movePlayer(char, bool) {}
