// Preloaded into the game by a test: a display that offers no video mode at all.
#include <SDL.h>

extern "C" SDL_Surface* SDL_SetVideoMode(int, int, int, Uint32) {
    SDL_SetError("no video mode in this test");
    return nullptr;
}
