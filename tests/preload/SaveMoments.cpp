// Preloaded into the real program by the tests that stop it at the moments a score is
// being kept. It marks those moments by creating files in the folder named by
// STEPFALL_MARK_DIR, and plays what the words of STEPFALL_SAVE_SCRIPT ask:
// - "name-entry-open": made at the first name entry's first pause. With the word
//   "confirm", one press of up on the first letter and the confirmation come at that pause
//   ("BAA"), and any later name entry is confirmed as it stands.
// - "menu-N": made when the title menu waits for a choice for the N-th time. With the
//   word "play", the first wait starts a game, which ESC ends at once (pressed again at
//   every pass until the menu is back, as a standstill's pause throws presses away).
// - With the word "cue", a name entry is confirmed once the test makes the file "cue" in
//   the marks' folder, after STEPFALL_NAME_UPS presses of up on the first letter (one
//   when unset): two runs can then confirm their names in an order the test chooses.
// - "lock-wait": made at the first pause of the wait for the score table's lock.
// Every other wait of the menu waits for ever, for the test to stop the program. The
// splash screens' and the standstills' pauses are cut short; the rest keep their length.
// Each mark holds the time it was made, in nanoseconds of the system's clock, the clock
// of a file's modification time.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "PreloadedInput.h"

namespace {

constexpr Uint32 kLoopPauseMs = 50;
constexpr Uint32 kNameEntryPauseMs = 80;
constexpr Uint32 kLongestPauseMs = 200;
constexpr Uint32 kLockRetryMs = 10;
constexpr long long kNsPerSecond = 1000000000LL;

bool scriptSays(const char* word) {
    const char* script = std::getenv("STEPFALL_SAVE_SCRIPT");
    return script != nullptr && std::string(script).find(word) != std::string::npos;
}

std::string markPath(const std::string& name) {
    const char* folder = std::getenv("STEPFALL_MARK_DIR");
    return folder == nullptr ? std::string() : std::string(folder) + "/" + name;
}

void mark(const std::string& name) {
    if (markPath(name).empty()) {
        return;
    }
    // The mark appears whole, by a rename: a test that sees it reads its time at once.
    const std::string part = markPath(name) + ".part";
    if (std::FILE* file = std::fopen(part.c_str(), "w")) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::fprintf(file, "%lld\n", now.tv_sec * kNsPerSecond + now.tv_nsec);
        std::fclose(file);
        std::rename(part.c_str(), markPath(name).c_str());
    }
}

// The name typed on the test's cue: ups on the first letter, then the confirmation.
void confirmOnCue() {
    static bool confirmed = false;
    if (confirmed || markPath("cue").empty() || access(markPath("cue").c_str(), F_OK) != 0) {
        return;
    }
    const char* ups = std::getenv("STEPFALL_NAME_UPS");
    for (int up = ups == nullptr ? 1 : std::atoi(ups); up > 0; --up) {
        pushKeyDown(SDLK_UP);
    }
    pushKeyDown(SDLK_SPACE);
    confirmed = true;
}

int menuWaits = 0;
int nameEntryPauses = 0;
int lockWaitPauses = 0;

}  // namespace

extern "C" void SDL_Delay(Uint32 ms) {
    static const auto realDelay = realFunction<void (*)(Uint32)>("SDL_Delay");
    if (ms == kNameEntryPauseMs && ++nameEntryPauses == 1) {
        if (scriptSays("confirm")) {
            pushKeyDown(SDLK_UP);
            pushKeyDown(SDLK_SPACE);
        }
        mark("name-entry-open");
    } else if (ms == kNameEntryPauseMs && scriptSays("confirm")) {
        pushKeyDown(SDLK_SPACE);
    }
    if (ms == kNameEntryPauseMs && scriptSays("cue")) {
        confirmOnCue();
    }
    if (ms == kLockRetryMs && ++lockWaitPauses == 1) {
        mark("lock-wait");
    }
    if (ms == kLoopPauseMs && menuWaits == 1 && scriptSays("play")) {
        pushKeyDown(SDLK_ESCAPE);
    }
    realDelay(ms > kLongestPauseMs ? kLongestPauseMs : ms);
}

extern "C" int SDL_WaitEvent(SDL_Event* event) {
    static const auto realWaitEvent = realFunction<int (*)(SDL_Event*)>("SDL_WaitEvent");
    ++menuWaits;
    if (menuWaits == 1 && scriptSays("play")) {
        pushKeyDown(SDLK_SPACE);
    }
    mark("menu-" + std::to_string(menuWaits));
    return realWaitEvent(event);
}
