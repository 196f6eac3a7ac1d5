#include "shell/Assets.h"

#include <SDL_image.h>

#include <cstdio>
#include <initializer_list>

#include "gfx/Graphics.h"
#include "gfx/ScreenPutBack.h"

namespace {

struct PictureToLoad {
    const char* path;
    bool keyed;
    SDL_Surface* Assets::*slot;
};

// Start-up load order; every PNG is keyed (pure white transparent), the JPEG is not.
constexpr PictureToLoad kStartUpPictures[] = {
    {"Images/char.png", true, &Assets::playerImage},
    {"Images/portal.png", true, &Assets::portalImage},
    {"Images/image.jpg", false, &Assets::backgroundImage},
    {"Images/bbonus.png", true, &Assets::pointsImage},
    {"Images/obonus.png", true, &Assets::penaltyImage},
    {"Images/rbonus.png", true, &Assets::extraLifeImage},
    {"Images/gbonus.png", true, &Assets::enemyRemovalImage},
    {"Images/enemy1.png", true, &Assets::enemyImage1},
    {"Images/enemy2.png", true, &Assets::enemyImage2},
    {"Images/enemy3.png", true, &Assets::enemyImage3},
    {"Images/intro.png", true, &Assets::introImage},
    {"Images/namescreen.png", true, &Assets::nameScreenImage},
};

void reportMissingPicture(const char* path) {
    std::fprintf(stderr, "Couldn't load picture %s: %s\n", path, SDL_GetError());
}

bool pictureDecodes(const char* path) {
    SDL_Surface* decoded = IMG_Load(path);
    if (decoded == nullptr) {
        return false;
    }
    SDL_FreeSurface(decoded);
    return true;
}

}  // namespace

bool loadAssets(ImageLoader& loader, Assets& assets) {
    for (const PictureToLoad& picture : kStartUpPictures) {
        SDL_Surface* surface =
            picture.keyed ? loader.loadKeyed(picture.path) : loader.load(picture.path);
        if (surface == nullptr) {
            reportMissingPicture(picture.path);
            return false;
        }
        assets.*picture.slot = surface;
    }
    for (const char* path : {kMenuPicturePath, kNameEntryPicturePath}) {
        if (!pictureDecodes(path)) {
            reportMissingPicture(path);
            return false;
        }
    }
    return true;
}

// Everything the passes draw is drawn on the screen once, and the screen put back as it
// was: SDL sets up a picture's copy to the screen (run-length encoding a keyed one) the
// first time it is made, and SDL_gfx makes a character's picture the first time it is
// written, which would otherwise take memory from the heap in the pass of play where a
// bonus, an enemy or a digit first shows.
void prepareScreenCopies(const Assets& assets, SDL_Surface* screen) {
    drawOnScreenThenPutBack(screen, [&assets](SDL_Surface* onScreen) {
        Graphics graphics;
        for (const PictureToLoad& picture : kStartUpPictures) {
            SDL_Surface* surface = assets.*picture.slot;
            graphics.blit(surface, onScreen, 0, 0, 0, 0, surface->w, surface->h);
        }
        graphics.prepareFont(onScreen);
    });
}

void releaseAssets(Assets& assets) {
    for (const PictureToLoad& picture : kStartUpPictures) {
        SDL_FreeSurface(assets.*picture.slot);
        assets.*picture.slot = nullptr;
    }
}
