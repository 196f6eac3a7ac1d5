#pragma once

#include <memory>

#include "game/PendingInput.h"

// Set by a launcher that turns the device's pad into keys itself (PortMaster's gptokeyb):
// "1" tells the program to leave every pad alone.
constexpr const char* kIgnoreJoystickVariable = "STEPFALL_IGNORE_JOYSTICK";

// True when the player's environment holds STEPFALL_IGNORE_JOYSTICK=1.
bool joystickIgnored();

// How this run reads pads (Controls.h has what each layout's controls do).
enum class PadLayout {
    // Every pad is left alone: SDL's joystick is not even started.
    Ignored,
    // Joystick 0's button events in the GP2X's numbering: the handheld's own controls, on
    // classic SDL 1.2.
    Gp2xButtons,
    // Every pad SDL 2 knows, in SDL's standard layout, read from its state: sdl12-compat
    // asked for game controllers gives no button events in that layout.
    Standard,
};
PadLayout padLayout();

// Opens the pads once SDL has started. Returns what reads them in the standard layout and
// puts their presses on SDL's queue as keys, or nothing when they arrive as events or are
// ignored. When they are ignored, every joystick event is kept off SDL's queue as well.
std::unique_ptr<InputFeeder> setUpJoystick();
