#include "GameInvariants.h"

#include <sstream>

namespace {

bool insideGrid(int32_t row, int32_t column) {
    return row >= 0 && row < kGridRows && column >= 0 && column < kGridColumns;
}

bool insideBoard(const Game& game, int32_t row, int32_t column) {
    return row >= 0 && row < game.rows && column >= 0 && column < game.columns;
}

}  // namespace

std::string brokenInvariant(const Game& game) {
    std::ostringstream broken;
    if (game.columns < 1 || game.columns > kGridColumns || game.rows < 1 || game.rows > kGridRows) {
        broken << "board of " << game.columns << " x " << game.rows;
        return broken.str();
    }
    if (!insideBoard(game, game.playerRow, game.playerColumn)) {
        broken << "player off the board";
    }
    for (int32_t row = 0; row < game.rows; ++row) {
        for (int32_t column = 0; column < game.columns; ++column) {
            const Platform& p = game.platforms[row][column];
            if (p.present && !(3 <= p.ry && p.ry < p.rx)) {
                broken << "platform " << row << "," << column << " of " << p.rx << " x " << p.ry;
            }
        }
    }
    const Platform& exit = game.platforms[0][game.columns - 1];
    if (!exit.present || exit.rx != exit.fullRx || exit.ry != exit.fullRy) {
        broken << "exit platform not whole";
    }
    for (const Bonus& bonus : game.bonuses) {
        const bool placed = bonus.active ? insideBoard(game, bonus.row, bonus.column)
                                         : insideGrid(bonus.row, bonus.column);
        if (!placed || (bonus.active && bonus.row == 0 && bonus.column == game.columns - 1)) {
            broken << "bonus at " << bonus.row << "," << bonus.column;
        }
    }
    for (const Enemy& enemy : game.enemies) {
        const bool placed = enemy.active ? insideBoard(game, enemy.row, enemy.column)
                                         : insideGrid(enemy.row, enemy.column);
        if (!placed) {
            broken << "enemy at " << enemy.row << "," << enemy.column;
        }
    }
    if (game.lives < 0) {
        broken << "lives " << game.lives;
    }
    return broken.str();
}
