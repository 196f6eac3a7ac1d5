#include "game/BonusHandling.h"

#include <cstdlib>

#include "game/BoardCells.h"
#include "game/EnemyRelease.h"
#include "game/LevelTiers.h"

namespace {

// What a bonus of each kind is worth: points grow with the level.
constexpr int32_t kPointsBonusBase = 90;
constexpr int32_t kPointsBonusPerLevel = 10;
constexpr int32_t kPenaltyPoints = 350;
constexpr int32_t kLivesPerExtraLife = 1;

// The common bonuses come back sooner after their platform is lost than the rare ones.
constexpr int32_t kCommonBonusWaitChoices = 120;
constexpr int32_t kRareBonusWaitChoices = 300;
constexpr int32_t kPickedUpBonusWaitChoices = 120;

bool isRare(BonusKind kind) {
    return kind == ExtraLife || kind == EnemyRemoval;
}

// A hidden bonus waits out its timer, then lies out again on a random cell.
void countDownOrMove(Game& game, Bonus& bonus) {
    if (bonus.visible) {
        return;
    }
    if (bonus.timer > 0) {
        --bonus.timer;
        return;
    }
    drawCellOffExit(game, bonus.column, bonus.row);
    bonus.visible = true;
    bonus.timer = 0;
}

// A bonus whose platform is gone hides, and draws a new wait on every frame that finds
// the platform still gone.
void hideIfPlatformLost(Game& game, Bonus& bonus) {
    if (game.platforms[bonus.row][bonus.column].present) {
        return;
    }
    bonus.visible = false;
    bonus.timer =
        std::rand() % (isRare(bonus.kind) ? kRareBonusWaitChoices : kCommonBonusWaitChoices);
}

// The first enemy out on the board goes back to the exit corner.
void removeFirstEnemy(Game& game) {
    for (Enemy& enemy : game.enemies) {
        if (enemy.active && enemy.visible) {
            sendEnemyBack(game, enemy);
            return;
        }
    }
}

void applyPickUp(Game& game, BonusKind kind) {
    switch (kind) {
        case Points: game.score += kPointsBonusPerLevel * game.level + kPointsBonusBase; break;
        case Penalty: game.score -= kPenaltyPoints; break;
        case ExtraLife: game.lives += kLivesPerExtraLife; break;
        case EnemyRemoval: removeFirstEnemy(game); break;
    }
}

constexpr GameEvent kPickUpEvents[kBonusKindCount] = {
    GameEvent::PointsPickedUp, GameEvent::PenaltyPickedUp, GameEvent::ExtraLifePickedUp,
    GameEvent::EnemyRemovalPickedUp};

void pickUpIfPlayerThere(Game& game, Bonus& bonus, EventsToShow& pickedUp) {
    const bool playerThere = game.playerRow == bonus.row && game.playerColumn == bonus.column;
    if (!playerThere || !bonus.visible || !bonus.active) {
        return;
    }
    bonus.visible = false;
    bonus.timer = std::rand() % kPickedUpBonusWaitChoices;
    applyPickUp(game, bonus.kind);
    pickedUp.add(kPickUpEvents[bonus.kind]);
}

}  // namespace

// Slots out of play still wait, move and hide, drawing their random numbers, but are
// neither picked up nor drawn.
void handleBonuses(Game& game, SDL_Surface* screen, BonusImages& images, EventsToShow& pickedUp) {
    for (int slot = 0; slot < kHandledBonusSlots; ++slot) {
        Bonus& bonus = game.bonuses[slot];
        countDownOrMove(game, bonus);
        hideIfPlatformLost(game, bonus);
        pickUpIfPlayerThere(game, bonus, pickedUp);
        if (bonus.active && bonus.visible) {
            drawSpriteOnCell(game, screen, images[bonus.kind], bonus.row, bonus.column,
                             kBonusOffset);
        }
    }
}
