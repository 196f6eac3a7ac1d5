#include "gfx/ImageLoader.h"

#include <SDL_image.h>

namespace {

constexpr Uint32 kColourKeyFlags = SDL_SRCCOLORKEY | SDL_RLEACCEL;

// Decodes the file and converts it to the screen's format; the decoded copy is
// released whether or not the conversion worked.
SDL_Surface* loadInScreenFormat(const char* path) {
    SDL_Surface* decoded = IMG_Load(path);
    if (decoded == nullptr) {
        return nullptr;
    }
    SDL_Surface* converted = SDL_DisplayFormat(decoded);
    SDL_FreeSurface(decoded);
    return converted;
}

}  // namespace

SDL_Surface* ImageLoader::load(const char* path) {
    return loadInScreenFormat(path);
}

SDL_Surface* ImageLoader::loadKeyed(const char* path) {
    SDL_Surface* converted = loadInScreenFormat(path);
    if (converted != nullptr) {
        // Mapped after the conversion, so every near-white pixel that turns into the
        // screen's white is transparent too.
        Uint32 white = SDL_MapRGB(converted->format, 255, 255, 255);
        SDL_SetColorKey(converted, kColourKeyFlags, white);
    }
    return converted;
}

SDL_Surface* makeBlankScreenPicture() {
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (screen == nullptr) {
        return nullptr;
    }
    SDL_Surface* blank = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight,
                                              screen->format->BitsPerPixel, screen->format->Rmask,
                                              screen->format->Gmask, screen->format->Bmask, 0);
    if (blank != nullptr) {
        SDL_FillRect(blank, nullptr, SDL_MapRGB(blank->format, 224, 224, 216));
    }
    return blank;
}
