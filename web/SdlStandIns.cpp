// Stand-ins for the SDL 1.2 calls that emscripten's JavaScript SDL lacks or gets wrong for
// this game. Defined here, they take the place of the library's own at link time. Every
// surface of that SDL is a canvas whose pixels are bytes in R, G, B, A order, reachable
// from C between SDL_LockSurface and SDL_UnlockSurface.
#include <SDL.h>
#include <emscripten.h>

#include "PassClock.h"

namespace {

constexpr int kRed = 0;
constexpr int kGreen = 1;
constexpr int kBlue = 2;
constexpr int kAlpha = 3;
constexpr int kBytesPerPixel = 4;
constexpr Uint8 kOpaque = 255;
constexpr Uint8 kTransparent = 0;
// How long the wait for input sleeps between looks at the event queue.
constexpr Uint32 kInputWaitStepMs = 10;

// The handheld's screen keeps 5 bits of red and blue and 6 of green.
constexpr int kRedBlueDropBits = 3;
constexpr int kGreenDropBits = 2;

bool sameOn16BitScreen(const Uint8* pixel, Uint8 red, Uint8 green, Uint8 blue) {
    return (pixel[kRed] >> kRedBlueDropBits) == (red >> kRedBlueDropBits) &&
           (pixel[kGreen] >> kGreenDropBits) == (green >> kGreenDropBits) &&
           (pixel[kBlue] >> kRedBlueDropBits) == (blue >> kRedBlueDropBits);
}

// Calls change(pixel) for every pixel of the surface, with its pixels in memory.
template <typename Change>
void changeEveryPixel(SDL_Surface* surface, Change change) {
    if (SDL_LockSurface(surface) != 0) {
        return;
    }
    for (int y = 0; y < surface->h; ++y) {
        Uint8* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            change(row + x * kBytesPerPixel);
        }
    }
    SDL_UnlockSurface(surface);
}

}  // namespace

extern "C" {

// The library's SDL_Delay sleeps through emscripten_sleep. Here a pause is waited on the
// pass clock, which ends it on time on a busy machine and counts it in the page's pass
// figures.
void SDL_Delay(Uint32 ms) {
    waitInFull(static_cast<int>(ms));
}

// The library has no SDL_WaitEvent. The title menu sleeps until input comes: here it
// looks at the queue every few milliseconds and gives the browser its turn in between.
int SDL_WaitEvent(SDL_Event* event) {
    while (SDL_PollEvent(event) == 0) {
        emscripten_sleep(kInputWaitStepMs);
    }
    return 1;
}

// The library has no SDL_DisplayFormat. A copy in the screen's format, opaque as the
// handheld's screen format has no alpha.
SDL_Surface* SDL_DisplayFormat(SDL_Surface* surface) {
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (surface == nullptr || screen == nullptr) {
        return nullptr;
    }
    SDL_Surface* copy = SDL_ConvertSurface(surface, screen->format, SDL_SWSURFACE);
    if (copy != nullptr) {
        changeEveryPixel(copy, [](Uint8* pixel) { pixel[kAlpha] = kOpaque; });
    }
    return copy;
}

// The library's SDL_SetColorKey does nothing. Its blits draw one canvas on another, which
// leaves out pixels whose alpha is 0; so the key's pixels are made so. As on the
// handheld's 16-bit screen, a pixel matches the key when the two are the same colour
// there: near-white is as transparent as white.
int SDL_SetColorKey(SDL_Surface* surface, int flag, Uint32 key) {
    if (surface == nullptr) {
        return -1;
    }
    if (flag == 0) {
        return 0;
    }
    Uint8 red = 0;
    Uint8 green = 0;
    Uint8 blue = 0;
    SDL_GetRGB(key, surface->format, &red, &green, &blue);
    changeEveryPixel(surface, [=](Uint8* pixel) {
        if (sameOn16BitScreen(pixel, red, green, blue)) {
            pixel[kAlpha] = kTransparent;
        }
    });
    return 0;
}

}  // extern "C"
