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

// The page's sound switch (sound.js) is on and the browser lets the page sound: its
// AudioContext runs once the player has touched, clicked or pressed a key.
// clang-format off
EM_JS(int, pageSoundIsHeard, (), {
    return Module.soundOn !== false && typeof SDL !== 'undefined' && !!SDL.audioContext &&
           SDL.audioContext.state === 'running';
});
// clang-format on

bool soundCanBeHeardNow() {
    return pageSoundIsHeard() != 0;
}

void waitForNextPass(int ms) {
    waitForBeat(ms);
}

void keepScoreFile() {
    copyScoreFileToBrowser();
}
