// Preloaded into the real program to play it without a player: it starts a game from the
// title menu, hops toward the exit during play, ends the game with ESC after a while,
// confirms the name when one is asked for, starts games until it has played 240 passes,
// and then quits from the menu.
// At the end it says on standard error what it played. The loop's pauses keep their
// length; the long ones (the splash screens, and after a fall, a capture or a completed
// level) are cut short, as waiting changes nothing of what the program holds.
#include <cstdio>

#include "PreloadedInput.h"

namespace {

constexpr int kPlayPasses = 240;
constexpr int kPlayPassesPerGame = 100;
constexpr int kPassesPerMove = 3;
constexpr Uint32 kLoopPauseMs = 50;
constexpr Uint32 kNameEntryPauseMs = 80;
constexpr Uint32 kLongestPauseMs = 200;
// The pauses of play wait in steps of 100 ms, each cut to 5 here.
constexpr Uint32 kPauseStepMs = 100;
constexpr Uint32 kCutPauseStepMs = 5;

// Mostly up and right, toward the exit; now and then a step back.
constexpr SDLKey kMoves[] = {SDLK_RIGHT, SDLK_UP, SDLK_RIGHT, SDLK_UP, SDLK_LEFT,
                             SDLK_RIGHT, SDLK_UP, SDLK_DOWN,  SDLK_UP, SDLK_RIGHT};
constexpr int kMoveCount = sizeof kMoves / sizeof kMoves[0];

int gamesStarted = 0;
int passesThisGame = 0;
int passesPlayed = 0;
int nameEntryPasses = 0;

struct Report {
    ~Report() {
        std::fprintf(stderr, "scripted play: %d games, %d loop passes, %d name-entry passes\n",
                     gamesStarted, passesPlayed, nameEntryPasses);
    }
} report;

}  // namespace

extern "C" void SDL_Delay(Uint32 ms) {
    static const auto realDelay = realFunction<void (*)(Uint32)>("SDL_Delay");
    realDelay(ms > kLongestPauseMs ? kLongestPauseMs : ms == kPauseStepMs ? kCutPauseStepMs : ms);
    if (ms == kLoopPauseMs && gamesStarted > 0) {
        ++passesPlayed;
        ++passesThisGame;
        if (passesThisGame >= kPlayPassesPerGame) {
            // Again on every pass: a fall's pause throws pending presses away.
            pushKeyDown(SDLK_ESCAPE);
        } else if (passesThisGame % kPassesPerMove == 0) {
            pushKeyDown(kMoves[(passesThisGame / kPassesPerMove) % kMoveCount]);
        }
    } else if (ms == kNameEntryPauseMs) {
        ++nameEntryPasses;
        pushKeyDown(SDLK_SPACE);
    }
}

extern "C" int SDL_WaitEvent(SDL_Event* event) {
    static const auto realWaitEvent = realFunction<int (*)(SDL_Event*)>("SDL_WaitEvent");
    if (inputWaiting()) {
        return realWaitEvent(event);
    }
    if (passesPlayed < kPlayPasses) {
        ++gamesStarted;
        passesThisGame = 0;
        pushKeyDown(SDLK_SPACE);
    } else {
        pushKeyDown(SDLK_ESCAPE);
    }
    return realWaitEvent(event);
}
