// The page's side of the shell's platform calls.
#include <SDL.h>
#include <emscripten.h>

#include "PassClock.h"
#include "shell/Platform.h"

// Copies the score file the game saved into the browser's storage and waits until it is
// written there.
// clang-format off
EM_ASYNC_JS(void, copyScoreFileToBrowser, (), {
    if (!FS.analyzePath('/stepfall/data.dat').exists) return;
    FS.writeFile('/stepfall-scores/data.dat', FS.readFile('/stepfall/data.dat'));
    await new Promise(function(resolve) {
        FS.syncfs(false, function(error) {
            if (error) console.warn('Stepfall: the scores could not be kept', error);
            resolve();
        });
    });
});
// clang-format on

void waitForNextPass(int ms) {
    waitForBeat(ms);
}

void keepScoreFile() {
    copyScoreFileToBrowser();
}
