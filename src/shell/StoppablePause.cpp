#include "shell/StoppablePause.h"

#include <algorithm>

namespace {

bool stopRequested() {
    SDL_PumpEvents();
    SDL_Event quit;
    return SDL_PeepEvents(&quit, 1, SDL_PEEKEVENT, SDL_QUITMASK) > 0;
}

}  // namespace

void waitUnlessStopped(Uint32 ms) {
    for (Uint32 waited = 0; waited < ms && !stopRequested();) {
        const Uint32 step = std::min(kStopCheckMs, ms - waited);
        SDL_Delay(step);
        waited += step;
    }
}
