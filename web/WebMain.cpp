// The entry function of the web page. The game runs in /stepfall, where its pictures are
// preloaded and where it reads and writes data.dat as everywhere else. The browser keeps
// the score file between visits in IndexedDB, through emscripten's IDBFS mounted at
// /stepfall-scores: it is brought in before the game reads it, and written back each time
// the game saves it (WebPlatform.cpp). When the run ends the page shows so, since there is
// no console menu to hand over to.
#include <emscripten.h>
#include <unistd.h>

#include "shell/Stepfall.h"

namespace {

constexpr const char* kGameFolder = "/stepfall";

}  // namespace

// Mounts the browser's storage and copies the kept score file, if any, into the game's
// folder. Storage that cannot be had (a private window, a blocked IndexedDB) leaves the
// game without a table, as a first run has.
// clang-format off
EM_ASYNC_JS(void, restoreScoreFile, (), {
    FS.mkdir('/stepfall-scores');
    FS.mount(IDBFS, {}, '/stepfall-scores');
    await new Promise(function(resolve) {
        FS.syncfs(true, function(error) {
            if (error) console.warn('Stepfall: the kept scores could not be read', error);
            resolve();
        });
    });
    if (FS.analyzePath('/stepfall-scores/data.dat').exists) {
        FS.writeFile('/stepfall/data.dat', FS.readFile('/stepfall-scores/data.dat'));
    }
});
// clang-format on

// Tells the page that the run is over.
// clang-format off
EM_JS(void, showRunEnded, (int status), {
    if (Module.onRunEnded) Module.onRunEnded(status);
});
// clang-format on

int main() {
    restoreScoreFile();
    chdir(kGameFolder);
    const int status = runStepfall();
    showRunEnded(status);
    return status;
}
