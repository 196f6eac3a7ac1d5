// The desktop's and the handheld's side of the shell's platform calls.
#include <SDL.h>

#include "shell/Platform.h"

void waitForNextPass(int ms) {
    SDL_Delay(static_cast<Uint32>(ms));
}

// The save has already flushed data.dat to the disk.
void keepScoreFile() {}

bool soundCanBeHeardNow() {
    return true;
}
