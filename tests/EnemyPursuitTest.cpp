/*
 * Checks where one call of moveEnemies puts an enemy, given the level, the pass counter, the
 * player's cell and the platforms around it. A table of cases is turned into boards by boardFor,
 * each with an enemy in slot 0, and the cell reached is compared with the one the case expects.
 * Calling moveEnemies directly leaves out the rest of a frame, so an enemy on a lost platform can
 * be seen to move from it. A separate test fills every slot and checks that they move alike.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game.h"

namespace {

// One platform that differs from the uniform board; row and column index the game's platform array
// unchecked, and may lie outside the level's rows and columns.
struct CellSetting {
    int32_t row, column, rx;
    bool present;
};

// The table fills this by position, so swapping two neighbouring numbers still compiles and
// quietly tests another situation.
struct PursuitCase {
    const char* what;
    int level;
    int counter;
    int32_t enemyRow, enemyColumn;
    int32_t playerRow, playerColumn;
    std::vector<CellSetting> cells;  // every other platform: present, rx 15
    // A case in which the enemy waits or is blocked repeats its starting cell here.
    int32_t rowAfter, columnAfter;
};

// Level 10 and below: a board of 6 x 5; from 11: 8 x 6, as the tiers lay them out.
Game boardFor(const PursuitCase& c) {
    Game game;
    game.level = c.level;
    game.columns = c.level > 10 ? 8 : 6;
    game.rows = c.level > 10 ? 6 : 5;
    // Fills the whole array, beyond the level's rows and columns too, so that a cell outside the
    // board looks as solid as one on it and only the limits can keep an enemy off it.
    for (auto& row : game.platforms) {
        for (Platform& platform : row) {
            platform = Platform{0, 0, 15, 11, 15, 11, true, 0};
        }
    }
    for (const CellSetting& cell : c.cells) {
        // Only the size across and the presence change. On level 10, for example, row 5 is off the
        // board: a case gives it rx 30 and still expects the enemy to flee left to rx 10.
        game.platforms[cell.row][cell.column].rx = cell.rx;
        game.platforms[cell.row][cell.column].present = cell.present;
    }
    // Enemy takes the column before the row, the reverse of PursuitCase.
    game.enemies[0] = Enemy{c.enemyColumn, c.enemyRow, true, true, 0};
    game.playerRow = c.playerRow;
    game.playerColumn = c.playerColumn;
    return game;
}

// clang-format off
const PursuitCase kPursuitCases[] = {
    // The rhythm: every 13th pass up to level 10, every 8th from level 11.
    {"level 10, counter 26 moves", 10, 26, 2, 3, 2, 1, {}, 2, 2},
    {"level 10, counter 27 waits", 10, 27, 2, 3, 2, 1, {}, 2, 3},
    {"level 10, counter 0 moves", 10, 0, 2, 3, 2, 1, {}, 2, 2},
    {"level 11, counter 16 moves", 11, 16, 2, 3, 2, 1, {}, 2, 2},
    {"level 11, counter 13 waits", 11, 13, 2, 3, 2, 1, {}, 2, 3},
    // Flee or chase, by the size of the enemy's own platform, present or not.
    {"level 10, own rx 8 chases", 10, 13, 2, 3, 2, 5, {{2, 3, 8, true}}, 2, 4},
    {"level 10, own rx 7 flees left", 10, 13, 2, 3, 2, 5, {{2, 3, 7, true}}, 2, 2},
    {"level 11, own rx 4 chases", 11, 8, 2, 3, 2, 5, {{2, 3, 4, true}}, 2, 4},
    {"level 11, own rx 3 flees left", 11, 8, 2, 3, 2, 5, {{2, 3, 3, true}}, 2, 2},
    {"own platform gone but large: chases", 10, 13, 2, 3, 2, 5, {{2, 3, 15, false}}, 2, 4},
    // The smallest platform a chasing enemy trusts.
    {"level 10, target rx 6 blocks", 10, 13, 2, 3, 2, 5, {{2, 4, 6, true}}, 2, 3},
    {"level 10, target rx 7 allows", 10, 13, 2, 3, 2, 5, {{2, 4, 7, true}}, 2, 4},
    {"level 11, target rx 2 blocks", 11, 8, 2, 3, 2, 5, {{2, 4, 2, true}}, 2, 3},
    {"level 11, target rx 3 allows", 11, 8, 2, 3, 2, 5, {{2, 4, 3, true}}, 2, 4},
    // Fleeing to the largest present neighbour, the earlier of left, right, up, down on a tie.
    {"flee: left 10 and right 10 go left", 10, 13, 2, 3, 0, 0,
     {{2, 3, 5, true}, {2, 2, 10, true}, {2, 4, 10, true}, {1, 3, 5, true}, {3, 3, 5, true}}, 2, 2},
    {"flee: right 11 beats left 10", 10, 13, 2, 3, 0, 0,
     {{2, 3, 5, true}, {2, 2, 10, true}, {2, 4, 11, true}, {1, 3, 5, true}, {3, 3, 5, true}}, 2, 4},
    {"flee: the largest is gone, the next present one wins", 10, 13, 2, 3, 0, 0,
     {{2, 3, 5, true}, {2, 2, 10, true}, {2, 4, 20, false}, {1, 3, 12, true}, {3, 3, 5, true}},
     1, 3},
    {"flee: no present neighbour larger than 0 stays", 10, 13, 2, 3, 0, 0,
     {{2, 3, 5, true}, {2, 2, 10, false}, {2, 4, 0, true}, {1, 3, 12, false}, {3, 3, -1, true}},
     2, 3},
    {"flee onto a smaller platform", 10, 13, 2, 3, 0, 0,
     {{2, 3, 7, true}, {2, 2, 5, true}, {2, 4, 5, false}, {1, 3, 5, false}, {3, 3, 5, false}},
     2, 2},
    {"flee from column 0 looks right, up and down", 11, 8, 2, 0, 0, 0,
     {{2, 0, 3, true}, {2, 1, 10, true}, {1, 0, 5, true}, {3, 0, 5, true}}, 2, 1},
    {"flee from the last row does not look down", 10, 13, 4, 2, 0, 0,
     {{4, 2, 3, true}, {5, 2, 30, true}, {4, 1, 10, true}, {4, 3, 5, true}, {3, 2, 5, true}},
     4, 1},
    {"flee from the last column does not look right", 10, 13, 2, 5, 0, 0,
     {{2, 5, 3, true}, {2, 6, 30, true}, {2, 4, 5, true}, {1, 5, 9, true}, {3, 5, 5, true}},
     1, 5},
    {"an enemy left off the board does not look right", 10, 13, 2, 7, 0, 0,
     {{2, 7, 3, true}, {2, 6, 10, true}, {1, 7, 12, true}, {3, 7, 5, true}}, 1, 7},
    // Chasing: across first, then up or down; never diagonally, never away.
    {"player up-left, left gone: up", 10, 13, 3, 3, 1, 1, {{3, 2, 15, false}}, 2, 3},
    {"player up-left: left first", 10, 13, 3, 3, 1, 1, {}, 3, 2},
    {"player down-right, right too small: down", 11, 8, 1, 1, 4, 5, {{1, 2, 2, true}}, 2, 1},
    {"player right below, down too small: stays", 10, 13, 1, 2, 3, 2, {{2, 2, 6, true}}, 1, 2},
    {"player up in the same column: up", 10, 13, 3, 2, 0, 2, {}, 2, 2},
    {"on the player's platform: stays", 10, 13, 2, 2, 2, 2, {}, 2, 2},
    {"both ways toward the player blocked: stays", 10, 13, 2, 2, 0, 0,
     {{2, 1, 15, false}, {1, 2, 6, true}}, 2, 2},
};
// clang-format on

TEST(EnemyPursuit, EachCaseOfChaseAndFlee) {
    for (const PursuitCase& c : kPursuitCases) {
        Game game = boardFor(c);
        // The counter decides whether this pass moves at all: on level 10, 26 is 2 x 13 and moves,
        // 27 is not a multiple and waits.
        game.moveEnemies(c.counter);
        // EXPECT lets the loop run on after a mismatch, so one run names every failing case.
        EXPECT_EQ(game.enemies[0].row, c.rowAfter) << c.what;
        EXPECT_EQ(game.enemies[0].column, c.columnAfter) << c.what;
    }
}

// Every enemy slot moves on its own, whatever its other fields, and none blocks another.
TEST(EnemyPursuit, AllThreeSlotsMoveWhateverTheirStateAndShareCells) {
    // Level 12 with counter 24, which is 3 x 8, is a moving pass. All platforms have rx 15, so the
    // enemies chase, and with the player at row 5, column 0 they go across first, from column 7 to
    // 6. The label and the expected cell are not read here.
    Game game = boardFor({"", 12, 24, 0, 7, 5, 0, {}, 0, 0});
    game.enemies[0] = Enemy{7, 0, true, true, 0};
    // Hidden with a wait still running; the next slot is neither visible nor in play.
    game.enemies[1] = Enemy{7, 0, false, true, 30};
    game.enemies[2] = Enemy{7, 0, false, false, 0};
    game.moveEnemies(24);
    for (const Enemy& enemy : game.enemies) {
        EXPECT_EQ(enemy.column, 6);
        EXPECT_EQ(enemy.row, 0);
    }
}

}  // namespace
