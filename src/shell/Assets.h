#pragma once

#include <SDL.h>

#include "gfx/ImageLoader.h"
#include "gfx/PicturePaths.h"

// The pictures loaded once at start-up. They are kept for the whole run.
struct Assets {
    SDL_Surface* playerImage = nullptr;
    SDL_Surface* portalImage = nullptr;
    SDL_Surface* backgroundImage = nullptr;
    SDL_Surface* pointsImage = nullptr;
    SDL_Surface* penaltyImage = nullptr;
    SDL_Surface* extraLifeImage = nullptr;
    SDL_Surface* enemyRemovalImage = nullptr;
    SDL_Surface* enemyImage1 = nullptr;
    SDL_Surface* enemyImage2 = nullptr;
    SDL_Surface* enemyImage3 = nullptr;
    SDL_Surface* introImage = nullptr;
    SDL_Surface* nameScreenImage = nullptr;
};

// Loads the twelve start-up pictures in order, then makes sure the title menu's and the
// name-entry screen's pictures decode too, since every screen sizes its blits by its
// picture. On the first failure prints one line naming the file and returns false.
bool loadAssets(ImageLoader& loader, Assets& assets);

// Makes every loaded picture's copy to the given screen, and the font, ready for play.
void prepareScreenCopies(const Assets& assets, SDL_Surface* screen);

// Releases whatever loadAssets loaded.
void releaseAssets(Assets& assets);
