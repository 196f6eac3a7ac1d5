#pragma once

#include <SDL.h>

// clang-format off
// What each control does, in every layout the game reads. The keyboard's keys and the
// handheld's buttons reach the game as SDL events; a pad in SDL's standard layout (the
// desktop's, on sdl12-compat) is read from its state and reaches the game as the keys it
// stands for (kStandardPadKeys below), so that the game sees the same presses whatever
// the player holds.
//
// | what                       | keyboard       | GP2X button (kButton...) | pad, standard layout  |
// |----------------------------|----------------|--------------------------|-----------------------|
// | hop                        | arrow keys     | d-pad: 0 up, 2 left,     | d-pad or left stick   |
// |                            |                | 4 down, 6 right          |                       |
// | start a game (title menu)  | space, Enter   | Start (8)                | A or Start            |
// | leave a game, quit (menu)  | ESC            | Select (9)               | Back                  |
// | name: change letter        | up, down       | d-pad up, down           | d-pad, stick          |
// | name: move between letters | left, right    | d-pad left, right        | d-pad, stick          |
// | name: take it              | space          | X (14)                   | A or Start            |
// | sound off or on            | M              |                          |                       |
// | sound louder, quieter      |                | volume up 16, down 17    |                       |
// | full screen or window      | F11, Alt+Enter |                          |                       |
//
// Enter held with Alt is the full-screen key and never starts a game. The d-pad's
// diagonals (1, 3, 5, 7) and every other button do nothing anywhere in the game. The web
// page reads a pad the same way, in the browser's own numbering of the standard layout
// (web/pad.js).
// clang-format on

// The handheld's buttons, as SDL numbers them on joystick 0.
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

// A pad in SDL's standard layout: its buttons in SDL 2's game-controller order, which
// sdl12-compat gives as the joystick's button numbers, and its left stick's axes.
enum StandardPadButton : int {
    kPadA = 0,
    kPadB = 1,
    kPadX = 2,
    kPadY = 3,
    kPadBack = 4,
    kPadGuide = 5,
    kPadStart = 6,
    kPadLeftStickButton = 7,
    kPadRightStickButton = 8,
    kPadLeftShoulder = 9,
    kPadRightShoulder = 10,
    kPadDpadUp = 11,
    kPadDpadDown = 12,
    kPadDpadLeft = 13,
    kPadDpadRight = 14,
};
constexpr int kPadLeftStickXAxis = 0;
constexpr int kPadLeftStickYAxis = 1;
// The stick counts as pushed past half its travel (SDL's axes run -32768 to 32767, up and
// left negative).
constexpr Sint16 kPadStickThreshold = 16384;

// The key a pad's control stands for. A held direction repeats as a held arrow key does;
// A, Start and Back give one press however long they are held, so that a long press never
// leaves a game and then quits at the menu as well.
struct PadKey {
    int button;
    SDLKey key;
};
constexpr PadKey kStandardPadKeys[] = {
    {kPadDpadUp, SDLK_UP},       {kPadDpadDown, SDLK_DOWN}, {kPadDpadLeft, SDLK_LEFT},
    {kPadDpadRight, SDLK_RIGHT}, {kPadA, SDLK_SPACE},       {kPadStart, SDLK_SPACE},
    {kPadBack, SDLK_ESCAPE},
};
// The left stick stands for the arrow keys too: the direction it leans furthest towards.
constexpr SDLKey kPadStickLeft = SDLK_LEFT;
constexpr SDLKey kPadStickRight = SDLK_RIGHT;
constexpr SDLKey kPadStickUp = SDLK_UP;
constexpr SDLKey kPadStickDown = SDLK_DOWN;

// A held key repeats after half a second, then every 30 ms.
constexpr int kKeyRepeatDelayMs = 500;
constexpr int kKeyRepeatIntervalMs = 30;
