#pragma once

#include <memory>

#include "shell/ShellState.h"

// The exit status when the program cannot run: SDL, the video mode or a picture could
// not be had.
constexpr int kCannotRunStatus = 1;

// The program as three calls that each platform drives: the start, one pass of the loop
// at a time (runLoopPass, TopLevelLoop.h) until the run is over, and the finish.

// Seeds the random generator, reads the score file, starts SDL with the screen, loads the
// pictures and shows the splash screens, drawing ahead what play draws on that screen
// while the first is up. Returns the run's state, or nothing when the program cannot run.
std::unique_ptr<ShellState> startStepfall(unsigned seed);

// True once the player has chosen to quit: no pass follows.
bool runIsOver(const ShellState& shell);

// Saves the scores, shuts SDL down and hands the handheld back to its menu program.
// Returns the exit status only when that program cannot be started (0).
int finishStepfall(ShellState& shell);

// The whole program on the desktop and the handheld: the three calls above, seeded with
// the time, or with STEPFALL_SEED's number when it holds one (StartingSeed.h). Returns
// the exit status when the hand-over does not happen.
int runStepfall();

// Loads the start-up pictures. False, with one line on standard error, when a picture
// cannot be had.
bool loadPictures(ShellState& shell);

// Draws ahead on the screen what play draws in every pass and hands that to the game.
void preparePlayPictures(ShellState& shell);
