// The pass clock of the web page: it keeps the loop's beat.
//
// On the desktop a pass is the loop's 50 ms pause and well under a tenth of a millisecond
// of work. In the browser the work (copying the pictures to the canvas, the browser's own
// turn) takes half a millisecond to two, and on a busy machine the browser's timer fires
// several milliseconds late now and then; either would make the page slower than the
// game, and the game counts time in passes, so a slow page is a slow game. So the loop's
// pause counts from the end of the previous one, as a beat: the time since then comes off
// the pause, which may shrink to nothing. The beat never comes sooner than a whole pause
// after the last one, so the page is never faster than the game; a pass that ends more
// than a whole pause late is not made up, so a stall does not bring a burst of passes,
// and a page whose passes take longer than that is slower, as on a slow machine. The beat
// is kept in play only: the pauses that are the game's rules (the standstills, the name
// entry's) are waited in full, and the title menu, which waits for the player, starts the
// beat afresh.
#include "PassClock.h"

#include <emscripten.h>

#include <algorithm>

namespace {

constexpr double kNoBeat = -1;

// When the last loop pause was due to end (emscripten_get_now() milliseconds), or kNoBeat
// when another pause or the title menu has come since.
double beatMs = kNoBeat;
PauseTally tally;

}  // namespace

// Gives the browser its turn until the clock reaches the deadline (performance.now()
// milliseconds), and no longer than it must. The browser's timers fire late, by a
// millisecond or more on a busy machine, which at 20 passes a second costs a pass every
// few seconds: the timer is set early by the lateness seen lately (at most a few
// milliseconds), and what is left of the pause when it fires is waited out on the clock,
// so that a pause never ends before its time.
// clang-format off
EM_ASYNC_JS(void, sleepUntil, (double deadlineMs), {
    var kMostEarlyMs = 8;
    var early = Math.min(kMostEarlyMs, Module.stepfallTimerLateMs || 0);
    var wanted = deadlineMs - performance.now() - early;
    if (wanted > 0) {
        var firesAt = performance.now() + wanted;
        await new Promise(function(resolve) { setTimeout(resolve, wanted); });
        var late = Math.max(0, performance.now() - firesAt);
        Module.stepfallTimerLateMs = 0.8 * (Module.stepfallTimerLateMs || 0) + 0.2 * late;
    }
    while (performance.now() < deadlineMs) {
    }
});
// clang-format on

namespace {

void pauseUntil(double startMs, double endMs) {
    sleepUntil(endMs);
    tally.pausedMs += emscripten_get_now() - startMs;
}

}  // namespace

void waitForBeat(int ms) {
    const double startMs = emscripten_get_now();
    double endMs = startMs + ms;
    if (beatMs != kNoBeat) {
        endMs -= std::clamp(startMs - beatMs, 0.0, static_cast<double>(ms));
    }
    beatMs = endMs;
    pauseUntil(startMs, endMs);
}

void waitInFull(int ms) {
    const double startMs = emscripten_get_now();
    ++tally.otherPauses;
    beatMs = kNoBeat;
    pauseUntil(startMs, startMs + ms);
}

void restartBeat() {
    beatMs = kNoBeat;
}

PauseTally pausesSoFar() {
    return tally;
}
