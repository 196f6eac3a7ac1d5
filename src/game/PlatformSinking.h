#pragma once

#include <SDL.h>

#include "game/Game.h"
#include "game/LevelTiers.h"

// Platforms sink on every pass whose count is a multiple of this.
constexpr int kSinkPeriodPasses = 13;
// A platform whose vertical radius would drop below this sinks away instead.
constexpr int32_t kSmallestRadiusY = 3;

bool isSinkingTick(int frameCounter);

// Sinks the board on a sinking tick (platforms shrink, sink away, wait and come back),
// then or otherwise draws every platform that stood through the whole pass.
void sinkAndDrawPlatforms(Game& game, const LevelTier& tier, SDL_Surface* screen, int frameCounter);
