#include "game/PendingInput.h"

bool pollInput(SDL_Event& event, InputFeeder* feeder) {
    if (SDL_PollEvent(&event) != 0) {
        return true;
    }
    return feeder != nullptr && feeder->feedQueue() && SDL_PollEvent(&event) != 0;
}

bool waitForInput(SDL_Event& event, InputFeeder* feeder) {
    if (feeder == nullptr || !feeder->feeding()) {
        return SDL_WaitEvent(&event) != 0;
    }
    while (!pollInput(event, feeder)) {
        SDL_Delay(kInputWaitStepMs);
    }
    return true;
}

bool discardPendingInput(GameListener* listener, InputFeeder* feeder) {
    SDL_Event event;
    bool quitRequested = false;
    while (pollInput(event, feeder)) {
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
