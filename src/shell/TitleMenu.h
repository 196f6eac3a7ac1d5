#pragma once

#include <SDL.h>

#include "game/Game.h"
#include "shell/HighScoreTable.h"

// One visit to the title menu: settles the game just ended (name entry and table entry
// when its score beats the tenth), shows the best ten, and waits for start or quit.
void runTitleMenu(Game& game, HighScoreTable& table, SDL_Surface* screen, bool& quitRequested);

// Draws the best ten on a fresh copy of the menu picture and shows it.
void showTitleMenu(const HighScoreTable& table, SDL_Surface* screen);
