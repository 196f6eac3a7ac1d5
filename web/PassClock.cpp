// The pass clock of the web page. It keeps the loop's beat, and it counts the loop's
// passes and times them, so that a test can tell how many passes a second the page plays.
// The game counts time in passes, so a slow page is a slow game.
//
// The beat: on the desktop a pass is the loop's 50 ms pause and well under a tenth of a
// millisecond of work. In the browser the work (copying the pictures to the canvas, the
// browser's own turn) takes half a millisecond to two, and on a busy machine the
// browser's timer fires several milliseconds late now and then; either would make the
// page slower than the game. So the loop's pause counts from the end of the previous
// one, as a beat: the time since then comes off the pause, which may shrink to nothing.
// The beat never comes sooner than 50 ms after the last one, so the page is never faster
// than the game; a pass that ends more than a whole pause late is not made up, so a stall
// does not bring a burst of passes, and a page whose passes take longer than that is
// slower, as on a slow machine. The beat is kept in play only: the pauses that are the
// game's rules (the standstills, the name entry's) are waited in full, and the title
// menu, which waits for the player, starts the beat afresh.
//
// It wraps runLoopPass at link time (-Wl,--wrap with the function's C++ name). A pass
// counts as a pass of play when the game was playing before and after it and the only
// pause in it was the loop's own: the standstills after a fall, a capture or a completed
// level, and the title menu's wait, are the game's rules rather than its speed, and
// window.stepfallPasses keeps them apart (all: every pass; play: passes of play only;
// menu: the passes that began in the title menu; each with its count, its milliseconds
// and how many of them were spent in SDL_Delay).
//
// For measuring and testing, the page can be opened with three parameters, which change
// nothing without them:
// - index.html?start-level=N (1 to 15): the first game started from the title menu
//   begins on level N instead of level 1;
// - index.html?seed=N: the random generator is seeded with N instead of the clock (srand
//   is wrapped too), so that the boards come out the same at every load;
// - index.html?slow-pass-ms=N (1 to 10): every pass takes N milliseconds longer, as the
//   drawing does on a slow machine, to show that the page keeps the beat.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>

#include "shell/ShellState.h"
#include "shell/TopLevelLoop.h"

extern "C" void __real__Z11runLoopPassR10ShellState(ShellState& shell);
extern "C" void __real_srand(unsigned seed);

namespace {

constexpr int kNoStartLevel = 0;
constexpr int kHighestLevel = 15;
constexpr int kMostSlowPassMs = 10;

constexpr double kNoBeat = -1;

// Pauses asked of SDL_Delay in the pass now running, other than the loop's own, and the
// time the pass has spent in SDL_Delay.
int otherPausesThisPass = 0;
double pausedMsThisPass = 0;
int requestedStartLevel = -1;
int slowPassMs = -1;
// When the last loop pause was due to end (emscripten_get_now() milliseconds), or kNoBeat
// when another pause or the title menu has come since.
double beatMs = kNoBeat;

}  // namespace

// clang-format off
EM_JS(int, startLevelFromAddress, (), {
    var level = parseInt(new URLSearchParams(location.search).get('start-level'), 10);
    return isNaN(level) ? 0 : level;
});
// clang-format on

// clang-format off
EM_JS(int, slowPassMsFromAddress, (), {
    var ms = parseInt(new URLSearchParams(location.search).get('slow-pass-ms'), 10);
    return isNaN(ms) ? 0 : ms;
});
// clang-format on

// The seed given in the address, or -1.
// clang-format off
EM_JS(double, seedFromAddress, (), {
    var seed = parseInt(new URLSearchParams(location.search).get('seed'), 10);
    return isNaN(seed) || seed < 0 ? -1 : seed;
});
// clang-format on

// clang-format off
EM_JS(void, recordPass, (double ms, double pausedMs, int ofPlay, int inMenu, int level), {
    var passes = window.stepfallPasses || (window.stepfallPasses = {
        all: {count: 0, ms: 0, pausedMs: 0}, play: {count: 0, ms: 0, pausedMs: 0},
        menu: {count: 0, ms: 0, pausedMs: 0}});
    passes.level = level;
    var kinds = [passes.all].concat(ofPlay ? [passes.play] : [], inMenu ? [passes.menu] : []);
    kinds.forEach(function(kind) {
        kind.count++;
        kind.ms += ms;
        kind.pausedMs += pausedMs;
    });
});
// clang-format on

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

extern "C" {

// The loop's pause keeps the beat; any other pause lasts as long as asked and starts the
// beat afresh.
void SDL_Delay(Uint32 ms) {
    const double startMs = emscripten_get_now();
    double endMs = startMs + ms;
    if (ms == kLoopPauseMs) {
        if (beatMs != kNoBeat) {
            endMs -= std::clamp(startMs - beatMs, 0.0, static_cast<double>(kLoopPauseMs));
        }
        beatMs = endMs;
    } else {
        ++otherPausesThisPass;
        beatMs = kNoBeat;
    }
    sleepUntil(endMs);
    pausedMsThisPass += emscripten_get_now() - startMs;
}

void __wrap_srand(unsigned seed) {
    const double given = seedFromAddress();
    __real_srand(given < 0 ? seed : static_cast<unsigned>(given));
}

void __wrap__Z11runLoopPassR10ShellState(ShellState& shell) {
    if (requestedStartLevel < 0) {
        requestedStartLevel = startLevelFromAddress();
        slowPassMs = std::clamp(slowPassMsFromAddress(), 0, kMostSlowPassMs);
    }
    const bool playingBefore = shell.game.playing;
    if (!playingBefore) {
        beatMs = kNoBeat;
    }
    otherPausesThisPass = 0;
    pausedMsThisPass = 0;
    const double startMs = emscripten_get_now();
    while (emscripten_get_now() < startMs + slowPassMs) {
    }
    __real__Z11runLoopPassR10ShellState(shell);
    const double passMs = emscripten_get_now() - startMs;
    const bool ofPlay = playingBefore && shell.game.playing && otherPausesThisPass == 0;
    recordPass(passMs, pausedMsThisPass, ofPlay ? 1 : 0, playingBefore ? 0 : 1, shell.game.level);
    if (!playingBefore && shell.game.playing && requestedStartLevel > kNoStartLevel &&
        requestedStartLevel <= kHighestLevel) {
        shell.game.setUpLevel(requestedStartLevel);
        requestedStartLevel = kNoStartLevel;
    }
}

}  // extern "C"
