#include "game/PendingInput.h"

#include <SDL.h>

bool discardPendingInput(GameListener* listener) {
    SDL_Event event;
    bool quitRequested = false;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            quitRequested = true;
        } else if (listener != nullptr) {
            listener->inputPassedOver(event);
        }
    }
    if (quitRequested) {
        passOnQuitRequest();
    }
    return quitRequested;
}

bool passOnQuitRequest() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    return SDL_PushEvent(&quit) == 0;
}
