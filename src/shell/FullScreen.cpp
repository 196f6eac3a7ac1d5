#include "shell/FullScreen.h"

#include "shell/SdlCompat.h"

bool fullScreenAvailable() {
    return runsOnSdlCompat();
}

bool isFullScreenKey(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN) {
        return false;
    }
    const SDL_keysym& key = event.key.keysym;
    const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
    return key.sym == SDLK_F11 || (enter && (key.mod & KMOD_ALT) != 0);
}

bool isFullScreen(const SDL_Surface* screen) {
    return screen != nullptr && (screen->flags & SDL_FULLSCREEN) != 0;
}

bool toggleFullScreen(SDL_Surface* screen) {
    if (screen == nullptr || SDL_WM_ToggleFullScreen(screen) == 0) {
        return false;
    }
    SDL_Flip(screen);
    return true;
}

bool isWindowUncovered(const SDL_Event& event) {
    return event.type == SDL_VIDEOEXPOSE || event.type == SDL_VIDEORESIZE;
}
