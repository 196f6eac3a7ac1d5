// With one seed a game takes one course: these tests replay by hand, from the same seed,
// the random numbers a level's set-up and a frame draw, in their order, and compare.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "FakeDelay.h"
#include "GameFixtures.h"
#include "TestScreen.h"
#include "game/Game.h"

namespace {

struct SetUpCase {
    int level;
    int32_t columns, rows, sinkStep, fullRx, fullRy;
    int damageDraws, sizeChoices, bonusSlots;
};

constexpr SetUpCase kSetUpCases[] = {
    {3, 5, 4, 2, 28, 24, 15, 20, 3},
    {8, 6, 5, 1, 23, 19, 15, 18, 8},
    {13, 8, 6, 1, 19, 15, 35, 18, 13},
};

// The board a set-up must leave, worked out draw by draw: first every damage (row,
// column, size, and a wait for a platform damaged away), then the start and exit made
// whole, then each filled bonus slot's cell (column, then row, again while on the exit).
struct HandLaidLevel {
    Platform cells[6][8];
    int32_t bonusColumns[13];
    int32_t bonusRows[13];
    int nextDraw;
};

HandLaidLevel layOutByHand(const SetUpCase& c, unsigned seed) {
    HandLaidLevel level{};
    for (int32_t row = 0; row < c.rows; ++row) {
        for (int32_t column = 0; column < c.columns; ++column) {
            level.cells[row][column] = Platform{0, 0, c.fullRx, c.fullRy, 0, 0, true, 0};
        }
    }
    std::srand(seed);
    for (int draw = 0; draw < c.damageDraws; ++draw) {
        const int32_t row = std::rand() % c.rows;
        const int32_t column = std::rand() % c.columns;
        const int32_t size = std::rand() % c.sizeChoices;
        Platform& cell = level.cells[row][column];
        cell.rx = size;
        cell.ry = size - c.sinkStep;
        if (size < 8) {
            cell.present = false;
            cell.respawnTimer = std::rand() % 40;
        }
    }
    for (Platform* end : {&level.cells[c.rows - 1][0], &level.cells[0][c.columns - 1]}) {
        end->rx = c.fullRx;
        end->ry = c.fullRy;
        end->present = true;
    }
    for (int slot = 0; slot < c.bonusSlots; ++slot) {
        do {
            level.bonusColumns[slot] = std::rand() % c.columns;
            level.bonusRows[slot] = std::rand() % c.rows;
        } while (level.bonusRows[slot] == 0 && level.bonusColumns[slot] == c.columns - 1);
    }
    level.nextDraw = std::rand();
    return level;
}

TEST(RandomDrawOrder, ASetUpDrawsDamageThenBonusCellsAndNothingElse) {
    for (const SetUpCase& c : kSetUpCases) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(seed));
            const HandLaidLevel expected = layOutByHand(c, seed);
            Game game;
            std::srand(seed);
            game.setUpLevel(c.level);
            ASSERT_EQ(std::rand(), expected.nextDraw);
            for (int32_t row = 0; row < c.rows; ++row) {
                for (int32_t column = 0; column < c.columns; ++column) {
                    const Platform& got = game.platforms[row][column];
                    const Platform& want = expected.cells[row][column];
                    ASSERT_EQ(got.rx, want.rx) << row << "," << column;
                    ASSERT_EQ(got.ry, want.ry) << row << "," << column;
                    ASSERT_EQ(got.present, want.present) << row << "," << column;
                    ASSERT_EQ(got.respawnTimer, want.respawnTimer) << row << "," << column;
                }
            }
            for (int slot = 0; slot < c.bonusSlots; ++slot) {
                ASSERT_EQ(game.bonuses[slot].column, expected.bonusColumns[slot]) << slot;
                ASSERT_EQ(game.bonuses[slot].row, expected.bonusRows[slot]) << slot;
            }
        }
    }
}

using RandomDrawOrderInFrames = ScreenTest;

// A sinking tick on level 8 (6 x 5) with something to draw for at every step of a frame:
// two platforms sink away, a hidden bonus moves, two bonuses find their platform lost
// (one in play, one out of it), two bonuses are picked up (the second an enemy removal),
// an enemy is sent back from a lost platform and one catches the player.
void setUpBusyTick(Game& game) {
    layOutCalmLevel(game, 8);
    game.lives = 3;
    for (const auto& cell : {std::make_pair(1, 1), std::make_pair(3, 2)}) {
        game.platforms[cell.first][cell.second].ry = 3;  // sinks away at this tick
    }
    removePlatform(game, 2, 4, 5);
    game.bonuses[0] = Bonus{0, 0, false, false, 0, Penalty};  // hidden, its wait over
    placeBonus(game, 1, Penalty, 2, 4);
    game.bonuses[2] = Bonus{4, 2, true, false, 0, ExtraLife};  // out of play
    placeBonus(game, 3, Points, 4, 0);
    placeBonus(game, 4, EnemyRemoval, 4, 0);
    placeEnemy(game, 0, 1, 3);
    placeEnemy(game, 1, 2, 4);
    placeEnemy(game, 2, 4, 0);
}

// The hidden enemy's next frame: it waits one frame less, or comes out of the exit corner.
void expectHiddenEnemyAfterFrame(const Enemy& enemy, int32_t wait) {
    EXPECT_EQ(enemy.row, 0);
    EXPECT_EQ(enemy.column, 5);
    EXPECT_EQ(enemy.visible, wait == 0);
    EXPECT_EQ(enemy.timer, wait > 0 ? wait - 1 : 0);
}

TEST_F(RandomDrawOrderInFrames, AFrameDrawsSinkingThenBonusesThenEnemiesThenCaptures) {
    SpritePictures pictures(screen);
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Game game;
        setUpBusyTick(game);

        std::srand(seed);
        const int32_t firstSunkWait = std::rand() % 12;
        const int32_t secondSunkWait = std::rand() % 12;
        int32_t movedColumn, movedRow;
        do {
            movedColumn = std::rand() % 6;
            movedRow = std::rand() % 5;
        } while (movedRow == 0 && movedColumn == 5);
        const bool movedOntoLostPlatform = (movedRow == 1 && movedColumn == 1) ||
                                           (movedRow == 3 && movedColumn == 2) ||
                                           (movedRow == 2 && movedColumn == 4);
        const int32_t movedWait = movedOntoLostPlatform ? std::rand() % 120 : 0;
        const int32_t lostPenaltyWait = std::rand() % 120;
        const int32_t lostExtraLifeWait = std::rand() % 300;
        const int32_t pointsPickUpWait = std::rand() % 120;
        const int32_t removalPickUpWait = std::rand() % 120;
        const int32_t removedEnemyWait = std::rand() % 125;
        const int32_t lostPlatformEnemyWait = std::rand() % 125;
        const int32_t captureWait = std::rand() % 125;
        const int nextDraw = std::rand();

        std::srand(seed);
        playFrame(game, screen, 13, pictures);
        ASSERT_EQ(std::rand(), nextDraw);

        EXPECT_EQ(game.platforms[1][1].respawnTimer, firstSunkWait);
        EXPECT_EQ(game.platforms[3][2].respawnTimer, secondSunkWait);
        EXPECT_EQ(game.bonuses[0].column, movedColumn);
        EXPECT_EQ(game.bonuses[0].row, movedRow);
        EXPECT_EQ(game.bonuses[0].visible, !movedOntoLostPlatform);
        EXPECT_EQ(game.bonuses[0].timer, movedWait);
        EXPECT_EQ(game.bonuses[1].timer, lostPenaltyWait);
        EXPECT_EQ(game.bonuses[2].timer, lostExtraLifeWait);
        EXPECT_EQ(game.bonuses[3].timer, pointsPickUpWait);
        EXPECT_EQ(game.bonuses[4].timer, removalPickUpWait);
        expectHiddenEnemyAfterFrame(game.enemies[0], removedEnemyWait);
        expectHiddenEnemyAfterFrame(game.enemies[1], lostPlatformEnemyWait);
        EXPECT_EQ(game.enemies[2].timer, captureWait);
        EXPECT_FALSE(game.enemies[2].visible);
        EXPECT_EQ(game.score, 170);
        EXPECT_EQ(game.lives, 2);
    }
}

// A fall lays the level out again with the numbers that follow the frame's own.
TEST_F(RandomDrawOrderInFrames, AFallsSetUpDrawsAfterTheFramesOwnNumbers) {
    SpritePictures pictures(screen);
    for (unsigned seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Game game;
        layOutCalmLevel(game, 12);
        game.lives = 2;
        removePlatform(game, 3, 3, 4);
        placeBonus(game, 0, Points, 3, 3);
        placePlayer(game, 3, 3);

        std::srand(seed);
        std::rand();  // the wait of the bonus whose platform is lost comes first
        Game relaid = game;
        relaid.setUpLevel(12);
        const int nextDraw = std::rand();

        std::srand(seed);
        playFrame(game, screen, 1, pictures);
        ASSERT_EQ(std::rand(), nextDraw);
        relaid.lives = 1;
        EXPECT_EQ(digestGame(game), digestGame(relaid));
    }
}

}  // namespace
