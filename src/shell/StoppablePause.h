#pragma once

#include <SDL.h>

#include "game/GameEvents.h"
#include "game/PendingInput.h"

// How often a pause of play looks for a request to end the program.
constexpr Uint32 kStopCheckMs = 100;

// Waits ms in steps of kStopCheckMs, and stops waiting as soon as a request to end the
// program (a shutdown, a handheld's exit hotkey) is queued. PortMaster's hotkey kills a
// program still running three seconds after asking it to stop, and the pauses after a
// fall, a capture or a completed level are three seconds long: the game in play must
// be settled and saved before the kill, not after the pause.
void waitUnlessStopped(Uint32 ms, GameListener* listener, InputFeeder* feeder = nullptr);
