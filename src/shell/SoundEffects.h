#pragma once

#include "game/GameEvents.h"

// The sound that answers each of the game's events, a file under Sounds/ drawn by
// tools/make-sounds.py. A fall and a capture cost the same life and sound the same.
struct SoundEffect {
    GameEvent event;
    const char* path;
};

constexpr SoundEffect kSoundEffects[kGameEventCount] = {
    {GameEvent::Hop, "Sounds/hop.wav"},
    {GameEvent::PointsPickedUp, "Sounds/bonus-points.wav"},
    {GameEvent::PenaltyPickedUp, "Sounds/bonus-penalty.wav"},
    {GameEvent::ExtraLifePickedUp, "Sounds/bonus-life.wav"},
    {GameEvent::EnemyRemovalPickedUp, "Sounds/bonus-enemies.wav"},
    {GameEvent::Fall, "Sounds/life-lost.wav"},
    {GameEvent::Caught, "Sounds/life-lost.wav"},
    {GameEvent::LevelCompleted, "Sounds/level-done.wav"},
    {GameEvent::GameOver, "Sounds/game-over.wav"},
    {GameEvent::GameWon, "Sounds/game-won.wav"},
    {GameEvent::NameLetterChanged, "Sounds/name-letter.wav"},
    {GameEvent::NameConfirmed, "Sounds/name-done.wav"},
    {GameEvent::GameStarted, "Sounds/game-start.wav"},
};
