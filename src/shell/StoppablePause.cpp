#include "shell/StoppablePause.h"

#include <algorithm>

#include "game/PendingInput.h"

// Presses made during the pause are thrown away at each step rather than at its end, as
// the game would throw them away then, so that the listener's own keys (the sound's) act
// at once; a request to end the program stays queued.
void waitUnlessStopped(Uint32 ms, GameListener* listener, InputFeeder* feeder) {
    for (Uint32 waited = 0; waited < ms && !discardPendingInput(listener, feeder);) {
        const Uint32 step = std::min(kStopCheckMs, ms - waited);
        SDL_Delay(step);
        waited += step;
    }
}
