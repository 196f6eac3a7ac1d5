#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GameFixtures.h"
#include "TestScreen.h"
#include "game/Game.h"

namespace {

using BonusHandling = ScreenTest;

// Frames that are not sinking ticks, so that only the bonuses draw random numbers.
constexpr int kQuietFrame = 1;

TEST_F(BonusHandling, AHiddenBonusWaitsOutItsTimerThenLiesOutOnARandomCell) {
    SpritePictures pictures(screen);
    Game game;
    layOutCalmLevel(game, 4);
    game.bonuses[0] = Bonus{1, 1, false, true, 2, Points};
    playFrame(game, screen, kQuietFrame, pictures);
    EXPECT_EQ(game.bonuses[0].timer, 1);
    playFrame(game, screen, kQuietFrame, pictures);
    EXPECT_EQ(game.bonuses[0].timer, 0);
    EXPECT_FALSE(game.bonuses[0].visible);

    std::srand(11);
    const int32_t column = std::rand() % 5;
    const int32_t row = std::rand() % 4;
    std::srand(11);
    playFrame(game, screen, kQuietFrame, pictures);
    EXPECT_TRUE(game.bonuses[0].visible);
    EXPECT_EQ(game.bonuses[0].timer, 0);
    EXPECT_EQ(game.bonuses[0].column, column);
    EXPECT_EQ(game.bonuses[0].row, row);
}

// A cell drawn on the exit platform is drawn again, column and row both.
TEST_F(BonusHandling, ABonusNeverMovesOntoTheExitPlatform) {
    SpritePictures pictures(screen);
    unsigned seed = 1;
    for (;; ++seed) {
        std::srand(seed);
        const int32_t column = std::rand() % 5;
        if (std::rand() % 4 == 0 && column == 4) {
            break;
        }
    }
    std::srand(seed);
    std::rand();
    std::rand();
    const int32_t column = std::rand() % 5;
    const int32_t row = std::rand() % 4;
    ASSERT_FALSE(row == 0 && column == 4) << "a second draw off the exit";

    Game game;
    layOutCalmLevel(game, 2);
    game.bonuses[0] = Bonus{1, 1, false, true, 0, Points};
    std::srand(seed);
    playFrame(game, screen, kQuietFrame, pictures);
    EXPECT_EQ(game.bonuses[0].column, column);
    EXPECT_EQ(game.bonuses[0].row, row);
}

struct LostPlatformCase {
    BonusKind kind;
    int waitChoices;
};

// The rare bonuses stay away longer when their platform is lost.
constexpr LostPlatformCase kLostPlatformCases[] = {
    {Points, 120}, {Penalty, 120}, {ExtraLife, 300}, {EnemyRemoval, 300}};

TEST_F(BonusHandling, ABonusOnALostPlatformHidesWithANewWaitEveryFrame) {
    SpritePictures pictures(screen);
    for (const LostPlatformCase& c : kLostPlatformCases) {
        for (bool inPlay : {true, false}) {
            Game game;
            layOutCalmLevel(game, 12);
            removePlatform(game, 2, 3, 9);
            game.bonuses[5] = Bonus{3, 2, true, inPlay, 0, c.kind};
            for (unsigned seed = 1; seed <= 20; ++seed) {
                SCOPED_TRACE("kind " + std::to_string(c.kind) + " seed " + std::to_string(seed));
                std::srand(seed);
                const int32_t wait = std::rand() % c.waitChoices;
                std::srand(seed);
                playFrame(game, screen, kQuietFrame, pictures);
                ASSERT_FALSE(game.bonuses[5].visible);
                ASSERT_EQ(game.bonuses[5].timer, wait);
            }
        }
    }
}

struct PickUpCase {
    BonusKind kind;
    int level;
    int32_t scoreBefore;
    int32_t scoreAfter;
    int32_t livesAfter;  // with 2 lives before
};

constexpr PickUpCase kPickUpCases[] = {
    {Points, 3, 0, 120, 2},     {Points, 15, 1000, 1240, 2},   {Penalty, 8, 100, -250, 2},
    {ExtraLife, 12, 70, 70, 3}, {EnemyRemoval, 11, 70, 70, 2},
};

TEST_F(BonusHandling, PickingUpABonusHidesItAndHasTheEffectOfItsKind) {
    SpritePictures pictures(screen);
    for (const PickUpCase& c : kPickUpCases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " level " + std::to_string(c.level));
        Game game;
        layOutCalmLevel(game, c.level);
        game.score = c.scoreBefore;
        game.lives = 2;
        placePlayer(game, 1, 2);
        placeBonus(game, 3, c.kind, 1, 2);
        std::srand(21);
        const int32_t wait = std::rand() % 120;
        std::srand(21);
        playFrame(game, screen, kQuietFrame, pictures);
        EXPECT_FALSE(game.bonuses[3].visible);
        EXPECT_EQ(game.bonuses[3].timer, wait);
        EXPECT_EQ(game.score, c.scoreAfter);
        EXPECT_EQ(game.lives, c.livesAfter);
    }
}

// Only the first enemy both in play and out on the board is sent back; with none, the
// bonus just hides.
TEST_F(BonusHandling, AnEnemyRemovalSendsBackTheFirstEnemyOutOnTheBoard) {
    SpritePictures pictures(screen);
    struct Case {
        bool secondOut;
        bool thirdOut;
        int removed;  // -1: none
    };
    for (const Case& c : {Case{true, true, 1}, Case{false, true, 2}, Case{false, false, -1}}) {
        SCOPED_TRACE("removed " + std::to_string(c.removed));
        Game game;
        layOutCalmLevel(game, 14);
        placePlayer(game, 3, 3);
        placeBonus(game, 12, EnemyRemoval, 3, 3);
        game.enemies[0] = Enemy{2, 2, true, false, 0};  // out on the board, not in play
        game.enemies[1] = Enemy{4, 2, c.secondOut, true, 50};
        game.enemies[2] = Enemy{5, 2, c.thirdOut, true, 50};
        std::srand(8);
        std::rand();  // the removal's own wait
        const int32_t enemyWait = c.removed >= 0 ? std::rand() % 125 : 0;
        const int nextDraw = std::rand();
        std::srand(8);
        playFrame(game, screen, kQuietFrame, pictures);
        EXPECT_EQ(std::rand(), nextDraw);
        EXPECT_EQ(game.enemies[0].column, 2) << "an enemy not in play stays";
        for (int index : {1, 2}) {
            const Enemy& enemy = game.enemies[index];
            if (index == c.removed) {
                EXPECT_EQ(enemy.row, 0);
                EXPECT_EQ(enemy.column, 7);
                EXPECT_FALSE(enemy.visible);
                EXPECT_EQ(enemy.timer, enemyWait > 0 ? enemyWait - 1 : 0) << "one frame waited";
            } else {
                EXPECT_EQ(enemy.row, 2) << index;
            }
        }
    }
}

// A slot out of play is never picked up, but its wait still runs.
TEST_F(BonusHandling, ASlotOutOfPlayIsNotPickedUpButStillWaits) {
    SpritePictures pictures(screen);
    Game game;
    layOutCalmLevel(game, 5);
    placePlayer(game, 2, 1);
    game.bonuses[0] = Bonus{1, 2, true, false, 0, Points};
    game.bonuses[1] = Bonus{1, 2, false, false, 4, Points};
    playFrame(game, screen, kQuietFrame, pictures);
    EXPECT_TRUE(game.bonuses[0].visible);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.bonuses[1].timer, 3);
}

// The set-up may lay a bonus on the start platform: the first frame picks it up.
TEST_F(BonusHandling, ABonusLaidOnTheStartPlatformIsPickedUpInTheFirstFrame) {
    SpritePictures pictures(screen);
    int levelsWithABonusAtTheStart = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        Game game;
        std::srand(seed);
        game.setUpLevel(4);
        int bonusesAtTheStart = 0;
        for (const Bonus& bonus : game.bonuses) {
            bonusesAtTheStart += bonus.active && bonus.row == 3 && bonus.column == 0;
        }
        levelsWithABonusAtTheStart += bonusesAtTheStart > 0;
        playFrame(game, screen, kQuietFrame, pictures);
        EXPECT_EQ(game.score, 130 * bonusesAtTheStart) << "seed " << seed;
    }
    EXPECT_GT(levelsWithABonusAtTheStart, 0);
}

}  // namespace
