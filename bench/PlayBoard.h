#pragma once

#include <SDL.h>

#include <functional>
#include <memory>

#include "game/Game.h"
#include "shell/ShellState.h"

// The board the measurements play on: level 11, the first level of the largest board
// with two enemies, laid out from a fixed seed.
constexpr int kMeasuredLevel = 11;
constexpr unsigned kMeasuredSeed = 11;

// The program as it stands during play: the real pictures on the dummy 320 x 240 screen,
// the sound player listening to the game, and a level-11 game in progress. Every pass can start again from the same board, so
// that no pass ever ends in a fall, a capture or a completed level and its long pause.
class PlayBoard {
public:
    PlayBoard();
    ~PlayBoard();
    PlayBoard(const PlayBoard&) = delete;
    PlayBoard& operator=(const PlayBoard&) = delete;

    // Starts SDL on the dummy drivers from the repository root, loads the pictures and
    // the sounds and lays out the board. False, with one line on standard error, when that fails.
    bool open();
    ShellState& shell() { return *shell_; }

    // Puts the game, the random generator and the loop's counter back as they were just
    // after the set-up, with the counter at frameCounter.
    void restore(int frameCounter);

    // True when the passes since the last restore left the game in play without a pause
    // longer than the loop's own.
    bool stayedInPlay() const;

private:
    std::unique_ptr<ShellState> shell_;
    std::unique_ptr<Game> boardAtStart_;
    bool sdlStarted_ = false;
};

// SDL_Delay is wrapped in the measuring programs: it returns at once. The number of
// pauses longer than the loop's 50 ms (the 3000 ms after a fall, a capture or a level).
int longPausesAsked();
void clearLongPauses();

// Runs after every pause with its length, to feed input that arrives during it.
void setPauseHook(std::function<void(Uint32)> hook);

// What every pass costs whatever it shows: the background laid for the next pass, the
// frame's flip and the loop's flip.
void runBarePass(ShellState& shell);
