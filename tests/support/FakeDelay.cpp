#include "FakeDelay.h"

namespace {
std::vector<Uint32> delays;
std::function<void(Uint32)> delayHook;
}  // namespace

std::vector<Uint32>& recordedDelays() {
    return delays;
}

void clearRecordedDelays() {
    delays.clear();
}

void setDelayHook(std::function<void(Uint32)> hook) {
    delayHook = std::move(hook);
}

extern "C" void __wrap_SDL_Delay(Uint32 ms) {
    delays.push_back(ms);
    if (delayHook) {
        delayHook(ms);
    }
}
