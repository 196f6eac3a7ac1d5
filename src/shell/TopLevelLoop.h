#pragma once

#include <SDL.h>

#include "game/Game.h"
#include "shell/ShellState.h"

constexpr int kLoopPauseMs = 50;
constexpr int kLastFrameCount = 10000;

// One pass of the top-level loop: a frame of play or a visit to the title menu, then
// the pending input, the flip, the pause and the background for the next pass.
void runLoopPass(ShellState& shell);

// Acts on one input event of the loop: directions move the player, ESC and Select
// abandon the game; a request to end the program abandons it too and is noted in
// quitPending.
void handleLoopEvent(Game& game, const SDL_Event& event, bool& quitPending);

// Handles every queued event in arrival order, the pads' presses among them: the shell's own keys
// (sound, full screen), then the game's. A request to end the program settles the ended game at
// once (a score that beats the tenth enters the table under the name the entry starts with, and
// is saved) and ends the run after this pass.
void handlePendingInput(Game& game, HighScoreTable& table, ShellKeys& keys, bool& quitRequested);

// The loop's pass count runs 0 to 10000 and starts again.
int nextFrameCounter(int frameCounter);
