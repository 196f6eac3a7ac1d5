#pragma once

#include <SDL.h>

// The handheld's buttons, as SDL numbers them on joystick 0. The d-pad's diagonals
// (1, 3, 5, 7) and every other button do nothing anywhere in the game.
constexpr Uint8 kButtonUp = 0;
constexpr Uint8 kButtonLeft = 2;
constexpr Uint8 kButtonDown = 4;
constexpr Uint8 kButtonRight = 6;
constexpr Uint8 kButtonStart = 8;
constexpr Uint8 kButtonSelect = 9;
constexpr Uint8 kButtonX = 14;
// The GP2X's volume buttons, which the shell handles during play (never the game's rules).
constexpr Uint8 kButtonVolumeUp = 16;
constexpr Uint8 kButtonVolumeDown = 17;

// A held key repeats after half a second, then every 30 ms.
constexpr int kKeyRepeatDelayMs = 500;
constexpr int kKeyRepeatIntervalMs = 30;
