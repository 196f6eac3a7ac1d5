// The desktop's and the handheld's side of the shell's platform calls.
#include <SDL.h>

#include "shell/Platform.h"
#include "shell/ScoreFileLock.h"

void waitForNextPass(int ms) {
    SDL_Delay(static_cast<Uint32>(ms));
}

// The save flushes data.dat to the disk itself; the lock is only held for the step.
bool takeStoredTableTurn(const char* path, const std::function<bool()>& step) {
    const ScoreFileLock lock(path);
    return step();
}
