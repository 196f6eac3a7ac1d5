#pragma once

#include "shell/ShellState.h"

// The whole program: start-up, splash screens, the top-level loop, shutdown and the
// hand-over to the console's menu. Returns the exit status when the hand-over does
// not happen (1: SDL, the video mode or a picture could not be had; 0: the console
// menu could not be started).
int runStepfall();

// Loads the start-up pictures, then draws ahead on the screen what play draws in every
// pass and hands that to the game. False, with one line on standard error, when a
// picture cannot be had.
bool loadPictures(ShellState& shell);
