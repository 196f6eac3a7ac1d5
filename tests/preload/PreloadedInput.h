#pragma once

// What the libraries preloaded into the real program share: the SDL function they stand
// in front of, a key press pushed as SDL delivers one, and a look at the queue.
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

// Whether input is already waiting: a scripted choice is pressed only into an empty queue,
// so that one wait of the title menu makes one choice.
inline bool inputWaiting() {
    SDL_Event pending;
    SDL_PumpEvents();
    return SDL_PeepEvents(&pending, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0;
}
