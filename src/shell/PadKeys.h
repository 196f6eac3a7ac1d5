#pragma once

#include <SDL.h>

// What the pads in the standard layout hold at one look: each button in SDL's
// game-controller order as one bit, and the left stick.
struct PadHeld {
    Uint32 buttons = 0;
    Sint16 stickX = 0;
    Sint16 stickY = 0;
};

// A key going down (a press, or the repeat of a held one) or coming up.
struct KeyChange {
    SDLKey key;
    bool down;
};

// The keys a pad stands for (Controls.h), and at most this many repeats of one held
// direction at one look: a look late by more than that drops the rest rather than
// hopping the player far across the board at once.
constexpr int kPadKeyCount = 6;
constexpr int kMostRepeatsPerLook = 4;
constexpr int kMostKeyChanges = kPadKeyCount * (1 + kMostRepeatsPerLook);

struct KeyChanges {
    KeyChange list[kMostKeyChanges];
    int count = 0;
};

// Turns looks at pads into the key presses they stand for: a key goes down when the first
// of its controls is pressed and up when the last is let go. A held direction repeats as a
// held arrow key does, kKeyRepeatDelayMs after the look that saw it pressed, then every
// kKeyRepeatIntervalMs.
class PadKeys {
public:
    // What is held when the pads are opened counts as held already: no press comes of it,
    // nor any repeat.
    void start(const PadHeld& held);
    // The changes since the last look, at nowMs (SDL_GetTicks).
    KeyChanges look(const PadHeld& held, Uint32 nowMs);

private:
    bool held_[kPadKeyCount] = {};
    // Only a direction pressed while the pads were looked at repeats.
    bool repeating_[kPadKeyCount] = {};
    Uint32 nextRepeatMs_[kPadKeyCount] = {};
};
