#pragma once

#include <SDL.h>

#include "game/GameEvents.h"

// Presses that reach the game by another way than SDL's queue: a pad read from its state
// (the desktop's, in the standard layout: PadInput in the shell). The feeder puts what it
// reads on the queue as the keys it stands for, just before the game reads the queue, so
// that every screen and pause sees them as it sees the keyboard.
class InputFeeder {
public:
    virtual ~InputFeeder() = default;
    // Queues the presses made since the last look. True when it queued any.
    virtual bool feedQueue() = 0;
    // Whether there is anything to look at: without, a wait can sleep in SDL's own wait.
    virtual bool feeding() const = 0;
    // Looks again for pads plugged in since the last look; the title menu asks each time it
    // shows, as SDL 1.2 has no word of a pad plugged in while it runs.
    virtual void lookAgain() = 0;
};

// The next input event: SDL's queue first, then what the feeder (if any) has to add.
// False when there is none.
bool pollInput(SDL_Event& event, InputFeeder* feeder);

// Waits for the next input event. With nothing to feed it is SDL's own wait; with a pad to
// look at, the queue and the pad are looked at every kInputWaitStepMs, as SDL's wait does.
// False when input can no longer be had.
bool waitForInput(SDL_Event& event, InputFeeder* feeder);
constexpr Uint32 kInputWaitStepMs = 10;

// Throws away every queued key and button press, as after a pause in which the player
// may have hammered the keys; each is passed over to the listener first, if there is one.
// A request to end the program (window closed, process told to stop) is put back on the
// queue: the run must still end and save its scores. True when there was one.
bool discardPendingInput(GameListener* listener, InputFeeder* feeder = nullptr);

// Puts a request to end the program on the queue, for the next screen that reads input
// to act on. False when the queue has no room for it.
bool passOnQuitRequest();
