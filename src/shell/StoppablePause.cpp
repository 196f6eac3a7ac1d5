#include "shell/StoppablePause.h"

#include <algorithm>

#include "game/PendingInput.h"

// Presses made during the pause are thrown away at each step rather than at its end, as
// the game would throw them away then; a request to end the program stays queued.
void waitUnlessStopped(Uint32 ms) {
    for (Uint32 waited = 0; waited < ms && !discardPendingInput();) {
        const Uint32 step = std::min(kStopCheckMs, ms - waited);
        SDL_Delay(step);
        waited += step;
    }
}
