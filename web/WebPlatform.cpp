// The page's side of the shell's platform calls.
#include <SDL.h>
#include <emscripten.h>

#include "KeptScores.h"
#include "PassClock.h"
#include "shell/Platform.h"

// Tabs of the page on one browser profile share one stored table in IndexedDB. Each look
// at it or change of it is one turn among them, under a Web Lock: the tab that holds the
// lock brings the stored table in, changes it and keeps it before any other tab may look.
// A lock that cannot be had within a second (another tab stuck with it, or a browser
// without Web Locks) is gone without, and the console says so.
// clang-format off
EM_ASYNC_JS(void, takeScoreLock, (), {
    var kMostLockWaitMs = 1000;
    if (!navigator.locks) {
        console.warn('Stepfall: this browser has no Web Locks; the scores are kept without one');
        return;
    }
    var giveUp = new AbortController();
    var timer = setTimeout(function() { giveUp.abort(); }, kMostLockWaitMs);
    try {
        await new Promise(function(granted, refused) {
            navigator.locks.request('stepfall-scores', {signal: giveUp.signal}, function() {
                granted();
                // Held until the turn ends.
                return new Promise(function(release) { Module.stepfallReleaseScoreLock = release; });
            }).catch(refused);
        });
    } catch (error) {
        console.warn('Stepfall: another tab held the scores for a second; they are kept without the lock');
    }
    clearTimeout(timer);
});

EM_JS(void, releaseScoreLock, (), {
    if (Module.stepfallReleaseScoreLock) {
        Module.stepfallReleaseScoreLock();
        Module.stepfallReleaseScoreLock = null;
    }
});

// Brings the table another tab may have stored since into the game's folder. Storage that
// cannot be had leaves the game's own copy as it is.
EM_ASYNC_JS(void, bringInStoredScoreFile, (), {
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

EM_JS(void, mountScoreStorage, (), {
    FS.mkdir('/stepfall-scores');
    FS.mount(IDBFS, {}, '/stepfall-scores');
});

// Storage that cannot be had (a private window, a blocked IndexedDB) leaves the game without
// a table, as a first run has.
void restoreScoreFile() {
    mountScoreStorage();
    bringInStoredScoreFile();
}

// Copies the score file the game saved into the browser's storage and waits until it is
// written there.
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

bool takeStoredTableTurn(const char*, const std::function<bool()>& step) {
    takeScoreLock();
    bringInStoredScoreFile();
    const bool written = step();
    if (written) {
        copyScoreFileToBrowser();
    }
    releaseScoreLock();
    return written;
}
