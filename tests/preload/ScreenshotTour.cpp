// Preloaded into the real program on SDL's dummy video driver by tools/take-screenshots, to
// take the pictures that show the game to a newcomer from the game itself. The run is the
// same every time: take-screenshots gives the program a fixed seed (STEPFALL_SEED), and
// every press comes at a counted pass. It plays a few games, hopping right and up in
// turn toward the exit whatever the board, types a name of its own for each score that
// enters the table, saves the screen at one moment of play as play.bmp and the title menu
// showing the table of those games as title-menu.bmp, in the folder named by
// STEPFALL_SCREENSHOT_DIR, then quits from the menu. No pause waits: nothing on screen
// depends on the time between passes.
// With that seed the first game reaches level 6, where the first enemy has come out of
// the exit corner by the moment shown; a change to the rules or the boards may need
// another seed or moment, and the run says when it missed one.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PreloadedInput.h"

namespace {

constexpr Uint32 kLoopPauseMs = 50;
constexpr Uint32 kNameEntryPauseMs = 80;

// A game ends when its lives are gone, or with ESC after this many passes.
constexpr int kPlayPassesPerGame = 1000;
constexpr int kPassesPerMove = 5;
// The moment of play shown: this pass of this game.
constexpr int kShownGame = 1;
constexpr int kShownPass = 275;

// One name per game; a game whose score does not enter the table leaves its name unused.
constexpr const char* kNames[] = {"KAI", "EVA", "TOM", "ZOE", "IDA", "LEO", "MIA", "BEN"};
constexpr int kGames = sizeof kNames / sizeof kNames[0];

// Right and up in turn: from the bottom-left start this reaches the exit at the top right
// of any board, unless a platform on the way vanishes first.
constexpr SDLKey kMoves[] = {SDLK_RIGHT, SDLK_UP};
constexpr int kMoveCount = sizeof kMoves / sizeof kMoves[0];

int gamesStarted = 0;
int passesThisGame = 0;
bool nameTyped = false;
bool playSaved = false;
bool menuSaved = false;

void saveScreen(const char* fileName) {
    const char* folder = std::getenv("STEPFALL_SCREENSHOT_DIR");
    if (folder == nullptr) {
        return;
    }
    const std::string path = std::string(folder) + "/" + fileName;
    if (SDL_SaveBMP(SDL_GetVideoSurface(), path.c_str()) != 0) {
        std::fprintf(stderr, "Couldn't save %s: %s\n", path.c_str(), SDL_GetError());
    }
}

// The name entry starts at "AAA" on its first slot: each character is stepped up from 'A'
// and the cursor moved right, then the name is confirmed.
void typeName(const char* name) {
    for (int slot = 0; name[slot] != '\0'; ++slot) {
        for (char c = 'A'; c < name[slot]; ++c) {
            pushKeyDown(SDLK_UP);
        }
        pushKeyDown(SDLK_RIGHT);
    }
    pushKeyDown(SDLK_SPACE);
}

void playOnePass() {
    ++passesThisGame;
    if (gamesStarted == kShownGame && passesThisGame == kShownPass) {
        saveScreen("play.bmp");
        playSaved = true;
    }
    if (passesThisGame >= kPlayPassesPerGame) {
        // Again on every pass: a fall's pause throws pending presses away.
        pushKeyDown(SDLK_ESCAPE);
    } else if (passesThisGame % kPassesPerMove == 0) {
        pushKeyDown(kMoves[(passesThisGame / kPassesPerMove) % kMoveCount]);
    }
}

struct Report {
    ~Report() {
        std::fprintf(stderr, "screenshot tour: %d games, play %s, title menu %s\n", gamesStarted,
                     playSaved ? "saved" : "not reached", menuSaved ? "saved" : "not reached");
    }
} report;

}  // namespace

extern "C" void SDL_Delay(Uint32 ms) {
    if (ms == kLoopPauseMs && gamesStarted > 0) {
        playOnePass();
    } else if (ms == kNameEntryPauseMs && !nameTyped) {
        typeName(kNames[gamesStarted - 1]);
        nameTyped = true;
    }
}

extern "C" int SDL_WaitEvent(SDL_Event* event) {
    static const auto realWaitEvent = realFunction<int (*)(SDL_Event*)>("SDL_WaitEvent");
    if (inputWaiting()) {
        return realWaitEvent(event);
    }
    if (gamesStarted < kGames) {
        ++gamesStarted;
        passesThisGame = 0;
        nameTyped = false;
        pushKeyDown(SDLK_SPACE);
    } else {
        // The menu after the last game, with the table of the tour's games.
        saveScreen("title-menu.bmp");
        menuSaved = true;
        pushKeyDown(SDLK_ESCAPE);
    }
    return realWaitEvent(event);
}
