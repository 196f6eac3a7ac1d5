#pragma once

// What the libraries preloaded into the real program share: the SDL function they stand
// in front of, and a key press pushed as SDL delivers one.
#include <SDL.h>
#include <dlfcn.h>

template <typename Function>
Function realFunction(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

inline void pushKeyDown(SDLKey key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}
