#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GameFixtures.h"
#include "game/Game.h"

namespace {

// A platform that no set-up would make, to see which cells a set-up writes.
constexpr Platform kUntouchedPlatform{-1, -2, -3, -4, -5, -6, false, 99};

struct TierCase {
    int level;
    int32_t columns, rows, originX, originY, spacingX, spacingY, fullRx, fullRy, sinkStep;
};

constexpr TierCase kTierCases[] = {
    {1, 5, 4, 32, 65, 65, 50, 28, 24, 2},  {5, 5, 4, 32, 65, 65, 50, 28, 24, 2},
    {6, 6, 5, 25, 55, 53, 40, 23, 19, 1},  {10, 6, 5, 25, 55, 53, 40, 23, 19, 1},
    {11, 8, 6, 15, 50, 38, 35, 19, 15, 1}, {15, 8, 6, 15, 50, 38, 35, 19, 15, 1},
};

bool samePlatform(const Platform& a, const Platform& b) {
    return a.x == b.x && a.y == b.y && a.rx == b.rx && a.ry == b.ry && a.fullRx == b.fullRx &&
           a.fullRy == b.fullRy && a.present == b.present && a.respawnTimer == b.respawnTimer;
}

TEST(LevelSetUp, EachTierLaysOutItsBoardAndTouchesNoCellOutsideIt) {
    for (const TierCase& c : kTierCases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Game game;
        for (auto& row : game.platforms) {
            for (Platform& platform : row) {
                platform = kUntouchedPlatform;
            }
        }
        std::srand(1);
        game.setUpLevel(c.level);
        EXPECT_EQ(game.level, c.level);
        EXPECT_EQ(game.columns, c.columns);
        EXPECT_EQ(game.rows, c.rows);
        EXPECT_EQ(game.originX, c.originX);
        EXPECT_EQ(game.originY, c.originY);
        EXPECT_EQ(game.spacingX, c.spacingX);
        EXPECT_EQ(game.spacingY, c.spacingY);
        EXPECT_EQ(game.sinkStep, c.sinkStep);
        EXPECT_EQ(game.playerRow, c.rows - 1);
        EXPECT_EQ(game.playerColumn, 0);
        for (int32_t row = 0; row < kGridRows; ++row) {
            for (int32_t column = 0; column < kGridColumns; ++column) {
                const Platform& platform = game.platforms[row][column];
                if (row >= c.rows || column >= c.columns) {
                    EXPECT_TRUE(samePlatform(platform, kUntouchedPlatform)) << row << "," << column;
                    continue;
                }
                EXPECT_EQ(platform.x, c.originX + column * c.spacingX);
                EXPECT_EQ(platform.y, c.originY + row * c.spacingY);
                EXPECT_EQ(platform.fullRx, c.fullRx);
                EXPECT_EQ(platform.fullRy, c.fullRy);
            }
        }
    }
}

TEST(LevelSetUp, OnlyLevelOneStartsAFreshScoreAndThreeLives) {
    for (int level = 1; level <= 15; ++level) {
        Game game;
        game.score = -1234;
        game.lives = 7;
        game.setUpLevel(level);
        EXPECT_EQ(game.score, level == 1 ? 0 : -1234) << "level " << level;
        EXPECT_EQ(game.lives, level == 1 ? 3 : 7) << "level " << level;
    }
}

TEST(LevelSetUp, ANumberOutsideTheLevelsEndsTheGameAndLeavesTheBoard) {
    for (int number : {-1, 0, 16}) {
        SCOPED_TRACE(number);
        Game game;
        std::srand(5);
        game.setUpLevel(12);
        game.playing = true;
        game.score = 4321;
        game.lives = 2;
        game.playerColumn = 3;
        Game expected = game;
        expected.level = number;
        expected.playing = false;

        std::srand(77);
        const int firstDraw = std::rand();
        std::srand(77);
        game.setUpLevel(number);

        EXPECT_EQ(digestGame(game), digestGame(expected));
        EXPECT_EQ(std::rand(), firstDraw) << "no random number is drawn";
    }
}

// Damage may hit any cell; the start and exit platforms still end up whole, every
// platform left standing is a proper ellipse, and no bonus lies on the exit.
TEST(LevelSetUp, StartAndExitAreWholeWhateverTheDamage) {
    int startCellsDamagedAway = 0;
    for (int level = 1; level <= 15; ++level) {
        for (unsigned seed = 1; seed <= 300; ++seed) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            Game game;
            std::srand(seed);
            game.setUpLevel(level);
            const int32_t exitColumn = game.columns - 1;
            for (const Platform* end :
                 {&game.platforms[game.rows - 1][0], &game.platforms[0][exitColumn]}) {
                ASSERT_TRUE(end->present);
                ASSERT_EQ(end->rx, end->fullRx);
                ASSERT_EQ(end->ry, end->fullRy);
            }
            startCellsDamagedAway += game.platforms[game.rows - 1][0].respawnTimer > 0;
            for (int32_t row = 0; row < game.rows; ++row) {
                for (int32_t column = 0; column < game.columns; ++column) {
                    const Platform& p = game.platforms[row][column];
                    if (p.present) {
                        ASSERT_LE(3, p.ry);
                        ASSERT_LT(p.ry, p.rx);
                    } else {
                        ASSERT_LT(p.respawnTimer, 40);
                    }
                }
            }
            for (const Bonus& bonus : game.bonuses) {
                if (bonus.active) {
                    ASSERT_FALSE(bonus.row == 0 && bonus.column == exitColumn);
                }
            }
        }
    }
    // The start platform keeps the wait its damage gave it, which only shows if it happened.
    EXPECT_GT(startCellsDamagedAway, 0);
}

// The slots of each level: a letter per slot in play ('o' points, 'x' penalty, 'L' extra
// life, 'R' enemy removal), '.' for a slot out of play.
struct SlotCase {
    int level;
    const char* slots;
    int slotsFilled;
};

constexpr SlotCase kSlotCases[] = {
    {1, "o..............", 1},   {3, "ooo............", 3},  {5, "ooooo..........", 5},
    {6, "xooooo.........", 8},   {7, "xooooox........", 8},  {8, "xoooooxx.......", 8},
    {9, "xoooooxx.......", 8},   {10, "xoooooxx.......", 8}, {11, "ooooooxxxxxLR..", 13},
    {15, "ooooooxxxxxLR..", 13},
};

char slotLetter(const Bonus& bonus) {
    if (!bonus.active) {
        return '.';
    }
    const char letters[] = {'o', 'x', 'L', 'R'};
    return letters[bonus.kind];
}

// Every slot starts in play with a kind and place of its own, as an earlier game on the
// last levels could leave it: the set-up must take every slot it did not fill out of play.
TEST(LevelSetUp, FillsTheBonusSlotsOfItsLevelAndTakesTheOthersOutOfPlay) {
    constexpr Bonus kLeftOver{1, 2, false, true, 77, EnemyRemoval};
    for (const SlotCase& c : kSlotCases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Game game;
        for (Bonus& bonus : game.bonuses) {
            bonus = kLeftOver;
        }
        std::srand(3);
        game.setUpLevel(c.level);
        std::string slots;
        for (const Bonus& bonus : game.bonuses) {
            slots += slotLetter(bonus);
        }
        EXPECT_EQ(slots, c.slots);
        for (int slot = 0; slot < kBonusSlots; ++slot) {
            const Bonus& bonus = game.bonuses[slot];
            if (slot < c.slotsFilled) {
                EXPECT_TRUE(bonus.visible) << slot;
                EXPECT_EQ(bonus.timer, 0) << slot;
                EXPECT_LT(bonus.column, game.columns) << slot;
                EXPECT_LT(bonus.row, game.rows) << slot;
            } else {
                EXPECT_EQ(bonus.column, kLeftOver.column) << slot;
                EXPECT_EQ(bonus.row, kLeftOver.row) << slot;
                EXPECT_FALSE(bonus.visible) << slot;
                EXPECT_EQ(bonus.timer, kLeftOver.timer) << slot;
                EXPECT_EQ(bonus.kind, kLeftOver.kind) << slot;
            }
        }
    }
}

// Slots 6 and 7 are filled with penalties on levels 6 and 7 although fewer bonuses play.
TEST(LevelSetUp, LevelsSixAndSevenFillPenaltySlotsTheyDoNotPlay) {
    for (int level : {6, 7}) {
        Game game;
        game.setUpLevel(level);
        for (int slot : {6, 7}) {
            EXPECT_EQ(game.bonuses[slot].kind, Penalty) << level << "/" << slot;
            EXPECT_TRUE(game.bonuses[slot].visible) << level << "/" << slot;
            EXPECT_EQ(game.bonuses[slot].active, level == 7 && slot == 6) << level << "/" << slot;
        }
    }
}

struct EnemyCase {
    int level;
    bool firstOut;     // enemy 0 in play, out at the exit corner
    bool secondWaits;  // enemy 1 in play, hidden at the exit corner for 100 frames
};

constexpr EnemyCase kEnemyCases[] = {
    {1, false, false}, {5, false, false}, {6, true, false},
    {10, true, false}, {11, true, true},  {15, true, true},
};

TEST(LevelSetUp, EnemiesComeOutOfTheExitCornerFromLevelSix) {
    constexpr Enemy kLeftOver{2, 3, true, true, 55};
    for (const EnemyCase& c : kEnemyCases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Game game;
        for (Enemy& enemy : game.enemies) {
            enemy = kLeftOver;
        }
        game.setUpLevel(c.level);
        const Enemy expectedFirst =
            c.firstOut ? Enemy{game.columns - 1, 0, true, true, 55} : Enemy{2, 3, true, false, 55};
        const Enemy expectedSecond = c.secondWaits ? Enemy{game.columns - 1, 0, false, true, 100}
                                                   : Enemy{2, 3, true, false, 55};
        const Enemy expected[kEnemyCount] = {
            expectedFirst, expectedSecond, {2, 3, true, false, 55}};
        for (int index = 0; index < kEnemyCount; ++index) {
            const Enemy& enemy = game.enemies[index];
            const Enemy& want = expected[index];
            EXPECT_EQ(enemy.column, want.column) << index;
            EXPECT_EQ(enemy.row, want.row) << index;
            EXPECT_EQ(enemy.visible, want.visible) << index;
            EXPECT_EQ(enemy.active, want.active) << index;
            EXPECT_EQ(enemy.timer, want.timer) << index;
        }
    }
}

}  // namespace
