#include <cstdlib>
#include <initializer_list>

#include "game/BoardCells.h"
#include "game/Game.h"
#include "game/LevelTiers.h"

namespace {

constexpr int32_t kNewGameLives = 3;
// A platform that the damage sinks away waits rand() % this many ticks.
constexpr int32_t kDamageRespawnDelayChoices = 40;
// Levels up to this one turn off their unused slots up to this slot (the tenth).
constexpr int kLastLevelTurningOffSlots = 9;
constexpr int kLastSlotTurnedOffByLevel = 9;
// Every enemy but the first waits this many frames at the exit corner before it comes out.
constexpr int32_t kLaterEnemyWaitFrames = 100;

void setBoardGeometry(Game& game, const LevelTier& tier) {
    game.columns = tier.columns;
    game.rows = tier.rows;
    game.originX = tier.originX;
    game.originY = tier.originY;
    game.spacingX = tier.spacingX;
    game.spacingY = tier.spacingY;
    game.sinkStep = tier.sinkStep;
    game.playerColumn = kStartColumn;
    game.playerRow = startRow(game);
}

// Lays whole platforms on every cell of the board, column by column.
void buildWholeBoard(Game& game, const LevelTier& tier) {
    for (int32_t column = 0; column < game.columns; ++column) {
        for (int32_t row = 0; row < game.rows; ++row) {
            game.platforms[row][column] = Platform{game.originX + column * game.spacingX,
                                                   game.originY + row * game.spacingY,
                                                   tier.fullRx,
                                                   tier.fullRy,
                                                   tier.fullRx,
                                                   tier.fullRy,
                                                   true,
                                                   0};
        }
    }
}

// Shrinks random platforms to random sizes; one shrunk too far is gone for a while. A
// platform once gone stays gone, whatever later damage it takes.
void damageBoard(Game& game, const LevelTier& tier) {
    for (int32_t draw = 0; draw < tier.damageDraws; ++draw) {
        const int32_t row = std::rand() % game.rows;
        const int32_t column = std::rand() % game.columns;
        const int32_t size = std::rand() % tier.damageSizeChoices;
        Platform& platform = game.platforms[row][column];
        platform.rx = size;
        platform.ry = size - game.sinkStep;
        if (size < kDamageSinksAwayBelowSize) {
            platform.present = false;
            platform.respawnTimer = std::rand() % kDamageRespawnDelayChoices;
        }
    }
}

// The player always starts and ends a level on a whole platform; how long the start
// platform would have waited, had it been gone, is kept.
void makeStartAndExitWhole(Game& game, const LevelTier& tier) {
    for (Platform* platform : {&startPlatform(game), &exitPlatform(game)}) {
        platform->rx = tier.fullRx;
        platform->ry = tier.fullRy;
        platform->present = true;
    }
}

void placeBonuses(Game& game, const LevelTier& tier, int level) {
    const int32_t filled = bonusSlotsFilled(tier, level);
    for (int32_t slot = 0; slot < filled; ++slot) {
        Bonus& bonus = game.bonuses[slot];
        drawCellOffExit(game, bonus.column, bonus.row);
        bonus.visible = true;
        bonus.active = true;
        bonus.timer = 0;
        bonus.kind = tier.bonusKinds[slot];
    }
}

// The early levels keep one bonus per level number in play, up to eight. The slots after
// the last one filled are turned off too, up to the last slot: the frame update handles
// slots beyond the tenth, where a flag left from an earlier game must not bring a bonus
// into play.
void turnOffUnusedSlots(Game& game, const LevelTier& tier, int level) {
    if (level <= kLastLevelTurningOffSlots) {
        for (int slot = level; slot <= kLastSlotTurnedOffByLevel; ++slot) {
            game.bonuses[slot].active = false;
        }
    }
    for (int slot = bonusSlotsFilled(tier, level); slot < kBonusSlots; ++slot) {
        game.bonuses[slot].active = false;
    }
}

// Enemies come out of the exit corner: the first at once, the next after a wait.
void placeEnemies(Game& game, const LevelTier& tier) {
    for (int32_t index = 0; index < kEnemyCount; ++index) {
        Enemy& enemy = game.enemies[index];
        enemy.active = index < tier.enemiesTakingPart;
        if (!enemy.active) {
            continue;
        }
        enemy.column = exitColumn(game);
        enemy.row = kExitRow;
        enemy.visible = index == 0;
        if (index > 0) {
            enemy.timer = kLaterEnemyWaitFrames;
        }
    }
}

}  // namespace

// A new game starts on level 1 with no score and three lives; a restarted or following
// level keeps both. A number outside the playable levels ends the game and leaves the
// last board as it was.
void Game::setUpLevel(int newLevel) {
    if (newLevel == kFirstLevel) {
        score = 0;
        lives = kNewGameLives;
    }
    level = newLevel;
    const LevelTier* tier = findLevelTier(newLevel);
    if (tier == nullptr) {
        playing = false;
        return;
    }
    setBoardGeometry(*this, *tier);
    buildWholeBoard(*this, *tier);
    damageBoard(*this, *tier);
    makeStartAndExitWhole(*this, *tier);
    placeBonuses(*this, *tier, newLevel);
    turnOffUnusedSlots(*this, *tier, newLevel);
    placeEnemies(*this, *tier);
}
