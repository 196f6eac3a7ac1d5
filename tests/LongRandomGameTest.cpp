// Many long games with random moves over all fifteen levels: after every pass the board
// and everything on it stay where the game can hold them, and one seed with one list of
// moves always plays the same game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "GameFixtures.h"
#include "GameInvariants.h"
#include "TestScreen.h"
#include "game/Game.h"

namespace {

constexpr unsigned kSeeds = 30;
constexpr int kPassesPerSeed = 1500;
constexpr int32_t kPlentyOfLives = 20;
constexpr int kLastFrameCount = 10000;

// Hops at random, more often up and right, toward the exit.
void makeRandomMoves(Game& game, std::mt19937& moves) {
    const int count = static_cast<int>(moves() % 3);
    for (int move = 0; move < count; ++move) {
        switch (moves() % 6) {
            case 0:
            case 1: game.movePlayer('X', true); break;
            case 2:
            case 3: game.movePlayer('Y', false); break;
            case 4: game.movePlayer('X', false); break;
            default: game.movePlayer('Y', true); break;
        }
    }
}

struct LongGame {
    std::vector<uint64_t> states;  // a fingerprint after every pass
    std::set<int> levelsPlayed;
    int gamesEnded = 0;
    std::string failure;
};

// Plays passes as the loop does; each game that ends makes way for a new one on the next
// starting level.
LongGame playLongGame(SDL_Surface* screen, const SpritePictures& pictures, unsigned seed) {
    LongGame record;
    std::srand(seed);
    std::mt19937 moves(seed);
    int startLevel = static_cast<int>(seed % 15) + 1;
    Game game;
    int frameCounter = static_cast<int>(moves() % kLastFrameCount);
    for (int pass = 0; pass < kPassesPerSeed && record.failure.empty(); ++pass) {
        if (!game.playing) {
            game.playing = true;
            game.setUpLevel(startLevel);
            game.lives = kPlentyOfLives;
            startLevel = startLevel % 15 + 1;
        }
        record.levelsPlayed.insert(game.level);
        game.drawStatus(screen);
        playFrame(game, screen, frameCounter, pictures);
        game.moveEnemies(frameCounter);
        if (game.playing) {
            record.failure = brokenInvariant(game);
        } else {
            ++record.gamesEnded;
        }
        makeRandomMoves(game, moves);
        record.states.push_back(digestPlayState(game));
        frameCounter = frameCounter + 1 > kLastFrameCount ? 0 : frameCounter + 1;
        if (!record.failure.empty()) {
            record.failure += " after pass " + std::to_string(pass);
        }
    }
    return record;
}

using LongRandomGame = ScreenTest;

// The games are drawn on a surface of one pixel rather than on the screen: presenting and
// filling the screen would take most of the time, and the pixels are not what this test
// looks at (the drawing tests do).
TEST_F(LongRandomGame, InvariantsHoldAfterEveryPassAndASeedAlwaysPlaysTheSameGame) {
    SpritePictures pictures(screen);
    SDL_Surface* canvas = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, screen->format->BitsPerPixel,
                                               screen->format->Rmask, screen->format->Gmask,
                                               screen->format->Bmask, 0);
    ASSERT_NE(canvas, nullptr);
    std::set<int> levelsPlayed;
    int gamesEnded = 0;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const LongGame first = playLongGame(canvas, pictures, seed);
        ASSERT_EQ(first.failure, "");
        const LongGame second = playLongGame(canvas, pictures, seed);
        ASSERT_EQ(first.states, second.states);
        levelsPlayed.insert(first.levelsPlayed.begin(), first.levelsPlayed.end());
        gamesEnded += first.gamesEnded;
    }
    SDL_FreeSurface(canvas);
    EXPECT_EQ(levelsPlayed.size(), 15u);
    EXPECT_GT(gamesEnded, 0);
}

}  // namespace
