#include "shell/JoystickInput.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

// Under gptokeyb the pad still reaches SDL as a raw joystick numbered the device's own
// way: a face button would hop the player and Start would do nothing. Its keys are the
// only input then.
int dropJoystickEvents(const SDL_Event* event) {
    switch (event->type) {
        case SDL_JOYAXISMOTION:
        case SDL_JOYBALLMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: return 0;
        default: return 1;
    }
}

}  // namespace

bool joystickIgnored() {
    const char* value = std::getenv(kIgnoreJoystickVariable);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void setUpJoystick() {
    if (joystickIgnored()) {
        SDL_SetEventFilter(dropJoystickEvents);
        return;
    }
    SDL_SetEventFilter(nullptr);
    SDL_JoystickOpen(0);
}
