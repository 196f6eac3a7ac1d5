#include "CountedFlips.h"

#include <SDL.h>

int countedFlips = 0;

extern "C" {
int __real_SDL_Flip(SDL_Surface* screen);
int __wrap_SDL_Flip(SDL_Surface* screen) {
    ++countedFlips;
    return __real_SDL_Flip(screen);
}
}
