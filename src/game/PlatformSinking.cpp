#include "game/PlatformSinking.h"

#include <SDL_gfxPrimitives.h>

#include <cstdlib>

#include "game/BoardCells.h"

namespace {

// An orange-brown ellipse with a black outline.
struct Colour {
    Uint8 red;
    Uint8 green;
    Uint8 blue;
    Uint8 alpha;
};
constexpr Colour kPlatformFill{200, 115, 30, 255};
constexpr Colour kPlatformOutline{0, 0, 0, 255};

void drawPlatform(SDL_Surface* screen, const Platform& platform) {
    const auto x = static_cast<Sint16>(platform.x);
    const auto y = static_cast<Sint16>(platform.y);
    const auto rx = static_cast<Sint16>(platform.rx);
    const auto ry = static_cast<Sint16>(platform.ry);
    filledEllipseRGBA(screen, x, y, rx, ry, kPlatformFill.red, kPlatformFill.green,
                      kPlatformFill.blue, kPlatformFill.alpha);
    ellipseRGBA(screen, x, y, rx, ry, kPlatformOutline.red, kPlatformOutline.green,
                kPlatformOutline.blue, kPlatformOutline.alpha);
}

// One sinking tick for one platform. Returns whether it stands through the tick and so
// is drawn: one that sinks away or comes back in this tick is not.
bool sinkPlatform(Platform& platform, bool isExit, const LevelTier& tier, int32_t sinkStep) {
    if (!platform.present) {
        if (platform.respawnTimer > 0) {
            --platform.respawnTimer;
        } else {
            makePlatformWhole(platform);
        }
        return false;
    }
    if (platform.ry - sinkStep < kSmallestRadiusY) {
        platform.present = false;
        platform.respawnTimer = std::rand() % tier.respawnDelayChoices;
        return false;
    }
    // The exit platform never sinks: the player must always be able to reach the portal.
    if (!isExit) {
        platform.rx -= sinkStep;
        platform.ry -= sinkStep;
    }
    return true;
}

}  // namespace

bool isSinkingTick(int frameCounter) {
    return frameCounter % kSinkPeriodPasses == 0;
}

void sinkAndDrawPlatforms(Game& game, const LevelTier& tier, SDL_Surface* screen,
                          int frameCounter) {
    const bool sinking = isSinkingTick(frameCounter);
    for (int32_t column = 0; column < game.columns; ++column) {
        for (int32_t row = 0; row < game.rows; ++row) {
            Platform& platform = game.platforms[row][column];
            const bool standing =
                sinking ? sinkPlatform(platform, isExitCell(game, row, column), tier, game.sinkStep)
                        : platform.present;
            if (standing) {
                drawPlatform(screen, platform);
            }
        }
    }
    if (sinking) {
        Platform& exit = exitPlatform(game);
        exit.rx = exit.fullRx;
        exit.ry = exit.fullRy;
    }
}
