#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "FakeDelay.h"
#include "GameFixtures.h"
#include "TestScreen.h"
#include "game/Game.h"

namespace {

using PlatformSinking = ScreenTest;

// The platform the tests watch: inside every board, neither start nor exit.
constexpr int32_t kRow = 1;
constexpr int32_t kColumn = 1;

// A sinking tick with the player's own platform kept whole, so that no fall intervenes.
void playTickStandingFirm(Game& game, SDL_Surface* screen, int frameCounter,
                          const SpritePictures& pictures) {
    Platform& underPlayer = game.platforms[game.playerRow][game.playerColumn];
    underPlayer.rx = underPlayer.fullRx;
    underPlayer.ry = underPlayer.fullRy;
    playFrame(game, screen, frameCounter, pictures);
}

struct SinkCase {
    int level;
    int vanishingTick;  // the tick at which a whole platform sinks away
};

constexpr SinkCase kSinkCases[] = {{1, 11}, {6, 17}, {11, 13}};

// A whole platform shrinks by the tier's step at every tick and sinks away when its
// height would fall below 3; the exit platform never shrinks.
TEST_F(PlatformSinking, AWholePlatformSinksAwayAtItsTiersTick) {
    SpritePictures pictures(screen);
    for (const SinkCase& c : kSinkCases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Game game;
        layOutCalmLevel(game, c.level);
        const Platform& watched = game.platforms[kRow][kColumn];
        const Platform& exit = game.platforms[0][game.columns - 1];
        int tick = 0;
        while (watched.present && tick < 40) {
            ++tick;
            playTickStandingFirm(game, screen, 13 * tick, pictures);
            if (watched.present) {
                EXPECT_EQ(watched.ry, watched.fullRy - tick * game.sinkStep);
                EXPECT_EQ(watched.rx, watched.fullRx - tick * game.sinkStep);
            }
            EXPECT_EQ(exit.rx, exit.fullRx);
            EXPECT_EQ(exit.ry, exit.fullRy);
            EXPECT_TRUE(exit.present);
        }
        EXPECT_EQ(tick, c.vanishingTick);
    }
}

// Once gone, a platform waits out its timer, one tick at a time, and comes back whole at
// the tick after the timer reached 0.
TEST_F(PlatformSinking, AGonePlatformComesBackWholeAfterItsWaitAndOneTickMore) {
    SpritePictures pictures(screen);
    Game game;
    layOutCalmLevel(game, 4);
    Platform& watched = game.platforms[kRow][kColumn];
    watched.rx = 9;
    watched.ry = 4;
    std::srand(3);
    playTickStandingFirm(game, screen, 0, pictures);
    ASSERT_FALSE(watched.present);
    const int32_t wait = watched.respawnTimer;
    ASSERT_GE(wait, 2) << "a seed with a wait to watch";
    playFrame(game, screen, 5, pictures);
    EXPECT_EQ(watched.respawnTimer, wait) << "only ticks count the wait down";
    for (int32_t tick = 1; tick <= wait; ++tick) {
        playTickStandingFirm(game, screen, 13 * tick, pictures);
        ASSERT_FALSE(watched.present);
        EXPECT_EQ(watched.respawnTimer, wait - tick);
    }
    playTickStandingFirm(game, screen, 13 * (wait + 1), pictures);
    EXPECT_TRUE(watched.present);
    EXPECT_EQ(watched.rx, 28);
    EXPECT_EQ(watched.ry, 24);
}

struct DelayCase {
    int level;
    int delayChoices;  // a platform sinking away waits rand() % this many ticks
};

// The last five levels draw the middle levels' delay rather than bringing a sunken
// platform straight back.
constexpr DelayCase kDelayCases[] = {{3, 10}, {8, 12}, {13, 12}};

TEST_F(PlatformSinking, EachTierDrawsTheWaitOfASunkenPlatform) {
    SpritePictures pictures(screen);
    for (const DelayCase& c : kDelayCases) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(seed));
            Game game;
            layOutCalmLevel(game, c.level);
            game.platforms[kRow][kColumn].ry = 3;
            std::srand(seed);
            const int32_t expected = std::rand() % c.delayChoices;
            std::srand(seed);
            playTickStandingFirm(game, screen, 26, pictures);
            ASSERT_FALSE(game.platforms[kRow][kColumn].present);
            ASSERT_EQ(game.platforms[kRow][kColumn].respawnTimer, expected);
        }
    }
}

TEST_F(PlatformSinking, OnlyMultiplesOfThirteenAreSinkingTicks) {
    SpritePictures pictures(screen);
    const std::pair<int, bool> cases[] = {{0, true},  {13, true},  {26, true},  {9997, true},
                                          {1, false}, {12, false}, {14, false}, {10000, false}};
    for (const auto& [counter, sinks] : cases) {
        Game game;
        layOutCalmLevel(game, 7);
        playFrame(game, screen, counter, pictures);
        EXPECT_EQ(game.platforms[kRow][kColumn].ry, sinks ? 18 : 19) << "counter " << counter;
    }
}

}  // namespace
