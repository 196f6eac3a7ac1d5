#pragma once

#include "PassClock.h"
#include "shell/ShellState.h"

// A pass of the loop as it began.
struct PassStart {
    double startMs;  // emscripten_get_now() milliseconds
    PauseTally pauses;
    bool playing;
};

PassStart startOfPass(const ShellState& shell);

// Adds the pass that began at start, and has just ended, to the page's pass figures.
void recordPass(const PassStart& start, const ShellState& shell);
