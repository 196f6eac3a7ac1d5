// The entry function of the web page and the page's loop: it starts the game, plays its
// passes one at a time while the page is in sight, timing each for the page's figures,
// and finishes it. The game runs in /stepfall, where its pictures are preloaded and where
// it reads and writes data.dat as everywhere else. The browser keeps the score file
// between visits in IndexedDB, through emscripten's IDBFS mounted at /stepfall-scores: it
// is brought in before the game reads it, and brought in again and written back, one tab
// at a time, each time the game looks at or saves its table (WebPlatform.cpp). When the
// run ends the page shows so, since there is no console menu to hand over to.
#include <emscripten.h>
#include <unistd.h>

#include <ctime>
#include <memory>

#include "KeptScores.h"
#include "PageAddress.h"
#include "PassClock.h"
#include "PassStatistics.h"
#include "shell/StartingSeed.h"
#include "shell/Stepfall.h"
#include "shell/TopLevelLoop.h"

namespace {

constexpr const char* kGameFolder = "/stepfall";

// Keeps the processor busy for ms milliseconds, as slow drawing would.
void spendMs(int ms) {
    const double endMs = emscripten_get_now() + ms;
    while (emscripten_get_now() < endMs) {
    }
}

// A page out of sight (another tab, another app, the screen off) plays no pass: platforms
// would sink and lives be lost while the player is away, as a phone's browser slows a
// hidden page's timers rather than stopping them. Waits, between two passes, until the
// page is shown again; true when it waited.
// clang-format off
EM_ASYNC_JS(int, waitWhileHidden, (), {
    if (document.visibilityState !== 'hidden') return 0;
    await new Promise(function(resolve) {
        function shown() {
            if (document.visibilityState === 'hidden') return;
            document.removeEventListener('visibilitychange', shown);
            resolve();
        }
        document.addEventListener('visibilitychange', shown);
    });
    return 1;
});
// clang-format on

// One pass of the loop as the page plays it. The title menu, which waits for the player,
// starts the beat afresh; the first game started from the menu begins on the address's
// level, if it gives one.
void playPass(ShellState& shell, PageParameters& page) {
    // Back in sight, play goes on from the same frame on a fresh beat, with no burst of
    // passes to make up for the time away.
    if (waitWhileHidden() != 0) {
        restartBeat();
    }
    const PassStart start = startOfPass(shell);
    if (!start.playing) {
        restartBeat();
    }
    spendMs(page.slowPassMs);
    runLoopPass(shell);
    recordPass(start, shell);
    const bool gameStarted = !start.playing && shell.game.playing;
    if (gameStarted && page.startLevel != kNoStartLevel) {
        shell.game.setUpLevel(page.startLevel);
        page.startLevel = kNoStartLevel;
    }
}

}  // namespace

// Tells the page that the run is over.
// clang-format off
EM_JS(void, showRunEnded, (int status), {
    if (Module.onRunEnded) Module.onRunEnded(status);
});
// clang-format on

int main() {
    restoreScoreFile();
    chdir(kGameFolder);
    PageParameters page = readPageParameters();
    const unsigned seed = seedOrClock(page.seedGiven ? page.seedText.c_str() : nullptr,
                                      kSeedParameter, static_cast<unsigned>(std::time(nullptr)));
    const std::unique_ptr<ShellState> shell = startStepfall(seed);
    if (shell == nullptr) {
        showRunEnded(kCannotRunStatus);
        return kCannotRunStatus;
    }
    while (!runIsOver(*shell)) {
        playPass(*shell, page);
    }
    const int status = finishStepfall(*shell);
    showRunEnded(status);
    return status;
}
