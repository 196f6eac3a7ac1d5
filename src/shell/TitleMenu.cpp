#include "shell/TitleMenu.h"

// Placeholder until the title menu lands: starts a game at once.
void runTitleMenu(Game& game, HighScoreTable&, SDL_Surface*, bool&) {
    game.playing = true;
    game.setUpLevel(1);
}

int Game::waitForMenuChoice() { return 1; }
