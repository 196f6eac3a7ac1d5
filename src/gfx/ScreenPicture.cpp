#include "gfx/ScreenPicture.h"

SDL_Surface* loadScreenPicture(ImageLoader& loader, const char* path, bool keyed) {
    SDL_Surface* picture = keyed ? loader.loadKeyed(path) : loader.load(path);
    return picture != nullptr ? picture : makeBlankScreenPicture();
}

void blitWholePicture(Graphics& graphics, SDL_Surface* picture, SDL_Surface* screen) {
    // Without a screen mode there is not even a blank picture; there is nothing to show.
    if (picture != nullptr) {
        graphics.blit(picture, screen, 0, 0, 0, 0, picture->w, picture->h);
    }
}
