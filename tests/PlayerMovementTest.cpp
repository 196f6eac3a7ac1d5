#include <gtest/gtest.h>

#include "game/Game.h"

namespace {

struct MoveCase {
    int32_t row, column;  // before the step, on a 5-column, 4-row board
    char axis;
    bool forward;
    int32_t rowAfter, columnAfter;
};

constexpr MoveCase kMoveCases[] = {
    {2, 2, 'X', true, 2, 3},  {2, 2, 'X', false, 2, 1}, {2, 2, 'Y', true, 3, 2},
    {2, 2, 'Y', false, 1, 2}, {2, 4, 'X', true, 2, 4},  {2, 0, 'X', false, 2, 0},
    {3, 1, 'Y', true, 3, 1},  {0, 1, 'Y', false, 0, 1}, {2, 2, 'x', true, 2, 2},
    {2, 2, 'y', false, 2, 2}, {2, 2, 'Z', true, 2, 2},  {0, 4, 'Y', true, 1, 4},
};

// One platform per call along one axis, never past the board's edge; only 'X' and 'Y'.
TEST(PlayerMovement, StepsOnePlatformAndStopsAtTheEdges) {
    for (const MoveCase& c : kMoveCases) {
        Game game;
        game.columns = 5;
        game.rows = 4;
        game.playerRow = c.row;
        game.playerColumn = c.column;
        game.movePlayer(c.axis, c.forward);
        EXPECT_EQ(game.playerRow, c.rowAfter)
            << c.row << "," << c.column << " " << c.axis << c.forward;
        EXPECT_EQ(game.playerColumn, c.columnAfter)
            << c.row << "," << c.column << " " << c.axis << c.forward;
    }
}

TEST(PlayerMovement, RepeatedStepsCrossTheBoardAndNoFurther) {
    Game game;
    game.columns = 8;
    game.rows = 6;
    game.playerRow = 5;
    game.playerColumn = 0;
    for (int step = 0; step < 10; ++step) {
        game.movePlayer('X', true);
        game.movePlayer('Y', false);
    }
    EXPECT_EQ(game.playerColumn, 7);
    EXPECT_EQ(game.playerRow, 0);
}

// Before any board is laid out there is nowhere to go.
TEST(PlayerMovement, AnEmptyBoardLetsThePlayerGoNowhereForward) {
    Game game;
    game.playerRow = 0;
    game.playerColumn = 0;
    game.movePlayer('X', true);
    game.movePlayer('Y', true);
    EXPECT_EQ(game.playerColumn, 0);
    EXPECT_EQ(game.playerRow, 0);
}

}  // namespace
