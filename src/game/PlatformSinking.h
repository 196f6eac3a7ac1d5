#pragma once

#include <SDL.h>

#include <vector>

#include "game/Game.h"
#include "game/LevelTiers.h"
#include "gfx/PreparedPictures.h"

// Platforms sink on every pass whose count is a multiple of this.
constexpr int kSinkPeriodPasses = 13;
// A platform whose vertical radius would drop below this sinks away instead.
constexpr int32_t kSmallestRadiusY = 3;

// A platform is an orange-brown ellipse with a black outline.
constexpr EllipseLook kPlatformLook{{200, 115, 30, 255}, {0, 0, 0, 255}};

bool isSinkingTick(int frameCounter);

// Every size at which a platform of any level can be drawn: whole, as the set-up's damage
// leaves it, and after each sinking tick until it sinks away.
std::vector<EllipseRadii> platformSizesOfAllLevels();

// Sinks the board on a sinking tick (platforms shrink, sink away, wait and come back),
// then or otherwise draws every platform that stood through the whole pass.
void sinkAndDrawPlatforms(Game& game, const LevelTier& tier, SDL_Surface* screen, int frameCounter);
