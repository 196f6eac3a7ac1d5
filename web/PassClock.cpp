// The pass clock of the web page: it counts the loop's passes and times them, so that a
// test can tell how many passes a second the page plays. The game counts time in passes,
// so a slow page is a slow game.
//
// It wraps runLoopPass at link time (-Wl,--wrap with the function's C++ name). A pass
// counts as a pass of play when the game was playing before and after it and the only
// pause in it was the loop's own: the standstills after a fall, a capture or a completed
// level, and the title menu's wait, are the game's rules rather than its speed, and
// window.stepfallPasses keeps them apart (all: every pass; play: passes of play only).
//
// For measuring, the page can be opened as index.html?start-level=N (1 to 15): the first
// game started from the title menu then begins on level N instead of level 1. Without
// the parameter nothing changes.
#include <SDL.h>
#include <emscripten.h>

#include "shell/ShellState.h"
#include "shell/TopLevelLoop.h"

extern "C" void __real__Z11runLoopPassR10ShellState(ShellState& shell);

namespace {

constexpr int kNoStartLevel = 0;
constexpr int kHighestLevel = 15;

// Pauses asked of SDL_Delay in the pass now running, other than the loop's own.
int otherPausesThisPass = 0;
int requestedStartLevel = -1;

}  // namespace

EM_JS(int, startLevelFromAddress, (), {
    var level = parseInt(new URLSearchParams(location.search).get('start-level'), 10);
    return isNaN(level) ? 0 : level;
});

EM_JS(void, recordPass, (double ms, int ofPlay), {
    var passes = window.stepfallPasses ||
                 (window.stepfallPasses = {all: {count: 0, ms: 0}, play: {count: 0, ms: 0}});
    passes.all.count++;
    passes.all.ms += ms;
    if (ofPlay) {
        passes.play.count++;
        passes.play.ms += ms;
    }
});

extern "C" {

// SDL_Delay as the library has it, noting the pauses that are not the loop's.
void SDL_Delay(Uint32 ms) {
    if (ms != kLoopPauseMs) {
        ++otherPausesThisPass;
    }
    emscripten_sleep(ms);
}

void __wrap__Z11runLoopPassR10ShellState(ShellState& shell) {
    if (requestedStartLevel < 0) {
        requestedStartLevel = startLevelFromAddress();
    }
    const bool playingBefore = shell.game.playing;
    otherPausesThisPass = 0;
    const double startMs = emscripten_get_now();
    __real__Z11runLoopPassR10ShellState(shell);
    const double passMs = emscripten_get_now() - startMs;
    const bool ofPlay = playingBefore && shell.game.playing && otherPausesThisPass == 0;
    recordPass(passMs, ofPlay ? 1 : 0);
    if (!playingBefore && shell.game.playing && requestedStartLevel > kNoStartLevel &&
        requestedStartLevel <= kHighestLevel) {
        shell.game.setUpLevel(requestedStartLevel);
        requestedStartLevel = kNoStartLevel;
    }
}

}  // extern "C"
