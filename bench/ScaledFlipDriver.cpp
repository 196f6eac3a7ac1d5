// Flips the game's 320 x 240 x 16 picture onto a 640 x 480 screen of the depth given
// (16 or 32) as the handheld does on such a screen, a number of times given, for
// scripts/count-flip-instructions to count under callgrind. The picture holds every
// 16-bit colour in turn, so that no value is special.
#include <SDL.h>

#include <cstdlib>

#include "ScreenScaler.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int bpp = std::atoi(argv[1]);
    const int flips = std::atoi(argv[2]);
    SDL_Surface* picture =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xf800, 0x07e0, 0x001f, 0);
    SDL_Surface* screen =
        bpp == 16 ? SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 16, 0xf800, 0x07e0, 0x001f, 0)
                  : SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0xff0000, 0xff00, 0xff, 0);
    if (picture == nullptr || screen == nullptr || !canScaleTo(bpp)) return 1;
    auto* pixels = static_cast<Uint16*>(picture->pixels);
    for (int i = 0; i < picture->pitch / 2 * picture->h; ++i) pixels[i] = static_cast<Uint16>(i);
    const ScreenPlacement at = placeScreen(screen->w, screen->h, picture->w, picture->h);
    for (int flip = 0; flip < flips; ++flip) scaleScreen(picture, screen, at);
    SDL_FreeSurface(screen);
    SDL_FreeSurface(picture);
    return 0;
}
