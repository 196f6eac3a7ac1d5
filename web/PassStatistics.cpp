// The page's pass figures, so that a test can tell how many passes a second the page
// plays. A pass counts as a pass of play when the game was playing before and after it
// and the only pause in it was the loop's own: the standstills after a fall, a capture
// or a completed level, and the title menu's wait, are the game's rules rather than its
// speed. window.stepfallPasses keeps them apart (all: every pass; play: passes of play
// only; menu: the passes that began in the title menu; each with its count, its
// milliseconds and how many of them were spent in pauses), with the level after the
// latest pass.
#include "PassStatistics.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, addPassToPage, (double ms, double pausedMs, int ofPlay, int inMenu, int level), {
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

PassStart startOfPass(const ShellState& shell) {
    return {emscripten_get_now(), pausesSoFar(), shell.game.playing};
}

void recordPass(const PassStart& start, const ShellState& shell) {
    const double passMs = emscripten_get_now() - start.startMs;
    const PauseTally pauses = pausesSoFar();
    const bool onlyTheLoopsPause = pauses.otherPauses == start.pauses.otherPauses;
    const bool ofPlay = start.playing && shell.game.playing && onlyTheLoopsPause;
    addPassToPage(passMs, pauses.pausedMs - start.pauses.pausedMs, ofPlay ? 1 : 0,
                  start.playing ? 0 : 1, shell.game.level);
}
