#pragma once

#include <cstdint>

#include "game/Game.h"

// The playable levels. The set-up of any other number ends the game.
constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 15;
// The set-up number by which a game with no life left ends.
constexpr int kLevelLost = -1;

// The frame update handles the bonus slots 0 to 12, every slot that any level fills, so
// that the extra life and the enemy removal of the last five levels take part in play.
constexpr int kHandledBonusSlots = 13;

// A platform damaged at a level's set-up to a size below this has sunk away until it
// comes back.
constexpr int32_t kDamageSinksAwayBelowSize = 8;

// A tier whose levels fill one bonus slot per level number.
constexpr int32_t kOneBonusSlotPerLevel = -1;

// One tier of levels: its board, how hard the board is damaged, how long a sunken
// platform stays away, its bonuses and its enemies. The start and exit platforms are
// made whole with the tier's full radii.
struct LevelTier {
    int32_t firstLevel;
    int32_t lastLevel;
    int32_t columns;
    int32_t rows;
    int32_t originX;
    int32_t originY;
    int32_t spacingX;
    int32_t spacingY;
    int32_t fullRx;
    int32_t fullRy;
    int32_t sinkStep;
    int32_t damageDraws;
    int32_t damageSizeChoices;    // each damage gives a platform a size of rand() % this
    int32_t respawnDelayChoices;  // a platform that sinks away waits rand() % this ticks
    int32_t bonusSlotsFilled;     // from slot 0, or kOneBonusSlotPerLevel
    BonusKind bonusKinds[kHandledBonusSlots];  // the kind of each filled slot
    int32_t enemiesTakingPart;                 // from enemy 0
};

// Small boards with large, quickly sinking platforms and points only; then a middle board
// with penalties and one enemy; then a large board of small platforms, two enemies and
// the only extra life and enemy removal of the game.
// clang-format off
constexpr LevelTier kLevelTiers[] = {
    // levels  board  origin   spacing  full radii  sink  damage   respawn  bonus slots
    //   the kinds of the filled slots
    //   enemies
    {1, 5,     5, 4,  32, 65,  65, 50,  28, 24,     2,    15, 20,  10,      kOneBonusSlotPerLevel,
     {Points, Points, Points, Points, Points},
     0},
    {6, 10,    6, 5,  25, 55,  53, 40,  23, 19,     1,    15, 18,  12,      8,
     {Penalty, Points, Points, Points, Points, Points, Penalty, Penalty},
     1},
    // Sunken platforms wait here as on levels 6 to 10: with no delay they came straight back.
    {11, 15,   8, 6,  15, 50,  38, 35,  19, 15,     1,    35, 18,  12,      13,
     {Points, Points, Points, Points, Points, Points, Penalty, Penalty, Penalty, Penalty,
      Penalty, ExtraLife, EnemyRemoval},
     2},
};
// clang-format on

// The tier of a playable level; null for any other number.
inline const LevelTier* findLevelTier(int level) {
    for (const LevelTier& tier : kLevelTiers) {
        if (level >= tier.firstLevel && level <= tier.lastLevel) {
            return &tier;
        }
    }
    return nullptr;
}

// How many bonus slots, from slot 0, the set-up of this level of the tier fills.
inline int32_t bonusSlotsFilled(const LevelTier& tier, int level) {
    return tier.bonusSlotsFilled == kOneBonusSlotPerLevel ? level : tier.bonusSlotsFilled;
}
