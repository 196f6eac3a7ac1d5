#pragma once

#include <SDL.h>

#include <cstdint>

#include "game/GameEvents.h"
#include "gfx/Graphics.h"
#include "gfx/PreparedPictures.h"

// The largest board any level could use; a level lays out the top-left rows x columns
// block of it.
constexpr int kGridRows = 30;
constexpr int kGridColumns = 20;
constexpr int kBonusSlots = 15;
constexpr int kEnemyCount = 3;

class InputFeeder;

// The game's own wait through a pause: the time alone. Presses made meanwhile are seen
// when it ends.
inline void waitOutPause(Uint32 ms, GameListener* /*listener*/, InputFeeder* /*feeder*/) {
    SDL_Delay(ms);
}

// What picking up a bonus does.
enum BonusKind : int32_t {
    Points = 0,        // score rises by 10 x level + 90
    Penalty = 1,       // score falls by 350
    ExtraLife = 2,     // one more life
    EnemyRemoval = 3,  // the first enemy out on the board goes back to the exit corner
};

// One platform of the board: an ellipse that sinks, vanishes and comes back.
struct Platform {
    int32_t x;
    int32_t y;
    int32_t rx;
    int32_t ry;
    int32_t fullRx;
    int32_t fullRy;
    bool present;
    int32_t respawnTimer;  // sinking ticks to wait while absent
};

struct Bonus {
    int32_t column;
    int32_t row;
    bool visible;   // lies out on its platform: drawn, can be picked up
    bool active;    // takes part in the current level
    int32_t timer;  // frames to wait while hidden before it comes back somewhere
    BonusKind kind;
};

struct Enemy {
    int32_t column;
    int32_t row;
    bool visible;   // out on the board: drawn, catches the player
    bool active;    // takes part in the current level
    int32_t timer;  // frames to wait while hidden before it is let out at the exit corner
};

// Everything about the game in progress. There is one for the whole run; each new game
// starts with the set-up of level 1.
class Game {
public:
    int32_t level = 1;
    int32_t playerColumn = 0;
    int32_t playerRow = 3;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t sinkStep = 1;
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t spacingX = 0;
    int32_t spacingY = 0;
    bool playing = false;
    int32_t lives = 3;
    int32_t score = 0;
    char name[4] = {};
    Platform platforms[kGridRows][kGridColumns] = {};
    Bonus bonuses[kBonusSlots] = {};
    Enemy enemies[kEnemyCount] = {};
    Graphics graphics;
    // What every pass of play draws, drawn ahead where the screen is made (the platforms
    // in every size and the status line's texts) and kept by whoever made it. Without
    // them the game draws every platform and text itself, with the same pixels.
    const PreparedPictures* pictures = nullptr;
    // Who hears the game's events (a hop, a pick-up, a fall...), handed over as the
    // pictures are, by whoever answers them with sound. With nobody listening the game
    // plays and draws just the same.
    GameListener* listener = nullptr;
    // Puts the presses of a pad read from its state on SDL's queue before each look at it,
    // handed over by the shell where it reads one (PendingInput.h). Without one the game
    // reads SDL's queue alone.
    InputFeeder* inputFeeder = nullptr;
    // Waits through the pause after a fall, a capture or a completed level. The shell
    // gives a wait that a request to end the program cuts short and in which the
    // listener's own keys act at once; on its own the game simply waits.
    void (*waitThroughPause)(Uint32 ms, GameListener* listener, InputFeeder* feeder) = waitOutPause;

    // Lays out the given level; a number outside 1 to 15 ends the game instead.
    void setUpLevel(int level);

    // One frame of play: advances the board, bonuses and enemies, draws them, flips the
    // screen, then settles a fall, a capture or a completed level.
    void runFrame(SDL_Surface* screen, int frameCounter, SDL_Surface* playerImage,
                  SDL_Surface* portalImage, SDL_Surface* pointsImage, SDL_Surface* penaltyImage,
                  SDL_Surface* extraLifeImage, SDL_Surface* enemyRemovalImage,
                  SDL_Surface* enemyImage1, SDL_Surface* enemyImage2, SDL_Surface* enemyImage3);

    // Moves the player one platform along 'X' (columns) or 'Y' (rows), never off the board.
    void movePlayer(char axis, bool forward);

    // Lets every enemy take one step on the frames of its rhythm.
    void moveEnemies(int frameCounter);

    // Writes level, lives and score at the top of the screen. Returns the surface.
    SDL_Surface* drawStatus(SDL_Surface* screen);

    // The name-entry screen: the player types three characters into name.
    void enterName(SDL_Surface* screen);

    // The title menu's wait: 1 to start a game, 0 to quit.
    int waitForMenuChoice();

private:
    // A hop, or a game's start, waits here for the frame that first shows it.
    EventsToShow eventsForNextFrame;
};
