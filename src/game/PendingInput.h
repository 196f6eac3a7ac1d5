#pragma once

#include "game/GameEvents.h"

// Throws away every queued key and button press, as after a pause in which the player
// may have hammered the keys; each is passed over to the listener first, if there is one.
// A request to end the program (window closed, process told to stop) is put back on the
// queue: the run must still end and save its scores. True when there was one.
bool discardPendingInput(GameListener* listener);

// Puts a request to end the program on the queue, for the next screen that reads input
// to act on. False when the queue has no room for it.
bool passOnQuitRequest();
