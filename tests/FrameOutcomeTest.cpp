// What a frame settles after it has drawn the board: a fall, a capture by an enemy or a
// completed level, each with its pause; and how enemies come and go at the exit corner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "FakeDelay.h"
#include "GameFixtures.h"
#include "TestScreen.h"
#include "game/Game.h"

namespace {

using FrameOutcome = ScreenTest;

constexpr int kQuietFrame = 1;
const std::vector<Uint32> kOnePause{3000};
const std::vector<Uint32> kTwoPauses{3000, 3000};
const std::vector<Uint32> kNoPause{};

// A fall with a life to spare lays the same level out again, keeping the score, even on
// level 1 whose set-up would start a new game; with no life left the game is lost at once.
TEST_F(FrameOutcome, StandingWhereThePlatformHasGoneCostsALife) {
    SpritePictures pictures(screen);
    struct Case {
        int level;
        int32_t livesBefore;
        int32_t livesAfter;
        int32_t levelAfter;
        bool playingAfter;
        const std::vector<Uint32>& pauses;
    };
    const Case cases[] = {
        {1, 3, 2, 1, true, kOnePause},
        {9, 1, 0, 9, true, kOnePause},
        {14, 2, 1, 14, true, kOnePause},
        {4, 0, 0, -1, false, kNoPause},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " lives " +
                     std::to_string(c.livesBefore));
        clearRecordedDelays();
        Game game;
        layOutCalmLevel(game, c.level);
        game.score = 777;
        game.lives = c.livesBefore;
        placePlayer(game, 1, 2);
        removePlatform(game, 1, 2, 3);
        game.platforms[1][2].x = -1;  // a mark that a new layout wipes out
        playFrame(game, screen, kQuietFrame, pictures);
        EXPECT_EQ(game.level, c.levelAfter);
        EXPECT_EQ(game.playing, c.playingAfter);
        EXPECT_EQ(game.lives, c.livesAfter);
        EXPECT_EQ(game.score, 777);
        EXPECT_EQ(recordedDelays(), c.pauses);
        if (c.playingAfter) {
            EXPECT_EQ(game.playerRow, game.rows - 1) << "back on the start platform";
            EXPECT_EQ(game.playerColumn, 0);
            EXPECT_EQ(game.platforms[1][2].x, game.originX + 2 * game.spacingX) << "laid out again";
        }
    }
}

// A platform sinking away under the player costs the life in the very frame it goes.
TEST_F(FrameOutcome, APlatformSinkingAwayUnderThePlayerCostsALifeAtOnce) {
    SpritePictures pictures(screen);
    Game game;
    layOutCalmLevel(game, 7);
    game.lives = 2;
    placePlayer(game, 2, 3);
    game.platforms[2][3].ry = 3;
    playFrame(game, screen, 13, pictures);
    EXPECT_EQ(game.lives, 1);
    EXPECT_EQ(recordedDelays(), kOnePause);
    EXPECT_EQ(game.playerRow, 4);
}

// A capture sends the player back to a whole start platform and the enemy to the exit
// corner, and touches nothing else.
TEST_F(FrameOutcome, AnEnemyOnThePlayersCellCostsALifeAndSendsBothBack) {
    SpritePictures pictures(screen);
    Game game;
    layOutCalmLevel(game, 11);
    game.lives = 2;
    game.score = 90;
    placePlayer(game, 2, 4);
    placeEnemy(game, 1, 2, 4);
    placeEnemy(game, 0, 1, 1);
    placeBonus(game, 0, Points, 3, 3);
    removePlatform(game, 5, 0, 6);  // the start platform, gone for a while
    game.platforms[2][2].rx = 12;
    game.platforms[2][2].ry = 8;

    Game expected = game;
    std::srand(4);
    expected.enemies[1] = Enemy{7, 0, false, true, std::rand() % 125};
    expected.lives = 1;
    placePlayer(expected, 5, 0);
    expected.platforms[5][0] = Platform{15, 225, 19, 15, 19, 15, true, 0};

    std::srand(4);
    playFrame(game, screen, kQuietFrame, pictures);
    EXPECT_EQ(digestGame(game), digestGame(expected));
    EXPECT_EQ(recordedDelays(), kOnePause);
}

// The second enemy on the player's cell is compared with the start platform the first
// capture sent the player to.
TEST_F(FrameOutcome, TwoEnemiesOnThePlayersCellCatchOnlyOnce) {
    SpritePictures pictures(screen);
    struct Case {
        int32_t secondRow, secondColumn;  // the second enemy's cell
        int32_t livesBefore, livesAfter;
        int levelAfter;
        const std::vector<Uint32>& pauses;
    };
    const Case cases[] = {
        {1, 3, 3, 2, 13, kOnePause},   // both on the player's cell
        {5, 0, 3, 1, 13, kTwoPauses},  // the second waits on the start platform
        {5, 0, 1, 0, -1, kOnePause},   // ... and catches the player with no life left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("second at " + std::to_string(c.secondRow) + "," +
                     std::to_string(c.secondColumn) + " lives " + std::to_string(c.livesBefore));
        clearRecordedDelays();
        Game game;
        layOutCalmLevel(game, 13);
        game.lives = c.livesBefore;
        placePlayer(game, 1, 3);
        placeEnemy(game, 0, 1, 3);
        placeEnemy(game, 1, c.secondRow, c.secondColumn);
        playFrame(game, screen, kQuietFrame, pictures);
        EXPECT_EQ(game.lives, c.livesAfter);
        EXPECT_EQ(game.level, c.levelAfter);
        EXPECT_EQ(recordedDelays(), c.pauses);
    }
}

TEST_F(FrameOutcome, AnEnemyNotOutOrNotInPlayCatchesNobody) {
    SpritePictures pictures(screen);
    for (const Enemy& enemy : {Enemy{2, 1, false, true, 9}, Enemy{2, 1, true, false, 0}}) {
        Game game;
        layOutCalmLevel(game, 9);
        placePlayer(game, 1, 2);
        game.enemies[0] = enemy;
        playFrame(game, screen, kQuietFrame, pictures);
        EXPECT_EQ(game.lives, 3);
        EXPECT_EQ(game.playerRow, 1);
    }
    EXPECT_EQ(recordedDelays(), kNoPause);
}

// Reaching the exit lays out the next level and adds 500; after level 15 the game is
// over, and the 500 still count.
TEST_F(FrameOutcome, ReachingTheExitCompletesTheLevel) {
    SpritePictures pictures(screen);
    struct Case {
        int level;
        int levelAfter;
        bool playingAfter;
    };
    for (const Case& c : {Case{4, 5, true}, Case{10, 11, true}, Case{15, 16, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        clearRecordedDelays();
        Game game;
        layOutCalmLevel(game, c.level);
        game.lives = 5;
        game.score = 1000;
        placePlayer(game, 0, game.columns - 1);
        playFrame(game, screen, kQuietFrame, pictures);
        EXPECT_EQ(game.level, c.levelAfter);
        EXPECT_EQ(game.playing, c.playingAfter);
        EXPECT_EQ(game.score, 1500);
        EXPECT_EQ(game.lives, 5);
        EXPECT_EQ(recordedDelays(), kOnePause);
        if (c.playingAfter) {
            EXPECT_EQ(game.playerRow, game.rows - 1);
            EXPECT_EQ(game.playerColumn, 0);
        }
    }
}

// A player caught on the exit with no life left has lost: the exit is not completed, so
// there is no pause, no "level 0" and no 500 points for the lost game.
TEST_F(FrameOutcome, ACaptureOnTheExitWithNoLifeLeftLosesWithoutCompletingTheLevel) {
    SpritePictures pictures(screen);
    Game game;
    layOutCalmLevel(game, 6);
    game.lives = 0;
    game.score = 40;
    placePlayer(game, 0, 5);
    placeEnemy(game, 0, 0, 5);
    playFrame(game, screen, kQuietFrame, pictures);
    EXPECT_EQ(game.level, -1);
    EXPECT_FALSE(game.playing);
    EXPECT_EQ(game.score, 40);
    EXPECT_TRUE(recordedDelays().empty());
}

// Keys pressed during a pause are thrown away; a request to end the program is kept.
TEST_F(FrameOutcome, APauseDiscardsPendingKeysButKeepsAQuitRequest) {
    SpritePictures pictures(screen);
    for (bool quitDuringPause : {false, true}) {
        Game game;
        layOutCalmLevel(game, 2);
        placePlayer(game, 0, 4);
        setDelayHook([quitDuringPause](Uint32) {
            pushKeyDown(SDLK_LEFT);
            pushButtonDown(6);
            if (quitDuringPause) {
                pushQuit();
            }
            pushKeyDown(SDLK_UP);
        });
        playFrame(game, screen, kQuietFrame, pictures);
        setDelayHook(nullptr);
        ASSERT_EQ(game.level, 3);
        SDL_Event event;
        std::vector<Uint8> left;
        while (SDL_PollEvent(&event) != 0) {
            left.push_back(event.type);
        }
        EXPECT_EQ(left, quitDuringPause ? std::vector<Uint8>{SDL_QUIT} : std::vector<Uint8>{});
    }
}

// An enemy in play whose platform has gone goes back to the exit corner with a random
// wait; a hidden one waits, and comes out of the exit corner when its wait is over.
TEST_F(FrameOutcome, EnemiesAreSentBackFromLostPlatformsAndLetOutAtTheExitCorner) {
    SpritePictures pictures(screen);
    Game game;
    layOutCalmLevel(game, 12);
    placeEnemy(game, 0, 3, 3);
    removePlatform(game, 3, 3, 5);
    game.enemies[1] = Enemy{2, 4, false, true, 2};
    game.enemies[2] = Enemy{1, 1, true, false, 0};  // not in play: stays on its lost platform
    removePlatform(game, 1, 1, 5);

    std::srand(17);
    const int32_t wait = std::rand() % 125;
    const int nextDraw = std::rand();
    std::srand(17);
    playFrame(game, screen, kQuietFrame, pictures);
    EXPECT_EQ(std::rand(), nextDraw);
    const Enemy& sentBack = game.enemies[0];
    EXPECT_EQ(sentBack.row, 0);
    EXPECT_EQ(sentBack.column, 7);
    EXPECT_EQ(sentBack.visible, wait == 0) << "a wait of 0 lets it out in the same frame";
    EXPECT_EQ(sentBack.timer, wait > 0 ? wait - 1 : 0);
    EXPECT_EQ(game.enemies[1].timer, 1);
    EXPECT_EQ(game.enemies[2].row, 1);
    EXPECT_TRUE(game.enemies[2].visible);

    for (int frame = 0; frame < 2; ++frame) {
        playFrame(game, screen, kQuietFrame, pictures);
    }
    const Enemy& released = game.enemies[1];
    EXPECT_TRUE(released.visible);
    EXPECT_EQ(released.row, 0) << "let out at the exit corner, wherever it was";
    EXPECT_EQ(released.column, 7);
    EXPECT_EQ(released.timer, 0);
}

}  // namespace
