// The page gives the game no joystick. A pad in the browser numbers its buttons by the
// standard mapping, not as the handheld's buttons, so its raw presses would mean the wrong
// things (its bottom face button would hop up, its Start would leave the game); the
// page's script reads the pad instead and presses the keys it stands for (pad.js). This
// takes the place of emscripten's SDL_JoystickOpen, so that no pad's state is ever queued
// for the game as joystick events, and of the shell's set-up of the pads, whose event
// filter emscripten's SDL does not have in SDL 1.2's form.
#include <SDL.h>

#include "shell/JoystickInput.h"

// SDL is started as everywhere else; no pad is ever opened.
bool joystickIgnored() {
    return false;
}

std::unique_ptr<InputFeeder> setUpJoystick() {
    return nullptr;
}

extern "C" SDL_Joystick* SDL_JoystickOpen(int /*deviceIndex*/) {
    return nullptr;
}
