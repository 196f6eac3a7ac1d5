#include "game/Game.h"

// Placeholder until the enemy rules land.
void Game::moveEnemies(int) {}
