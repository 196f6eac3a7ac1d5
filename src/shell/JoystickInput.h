#pragma once

// Set by a launcher that turns the device's pad into keys itself (PortMaster's gptokeyb):
// "1" tells the program to leave the joystick alone.
constexpr const char* kIgnoreJoystickVariable = "STEPFALL_IGNORE_JOYSTICK";

// True when the player's environment holds STEPFALL_IGNORE_JOYSTICK=1.
bool joystickIgnored();

// Opens joystick 0, whose buttons are the handheld's controls. When the joystick is
// ignored it stays closed and every joystick event is kept off SDL's queue, so that the
// title menu, play and the name entry see only the keys the launcher makes of the pad.
void setUpJoystick();
