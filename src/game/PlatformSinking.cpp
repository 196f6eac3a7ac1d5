#include "game/PlatformSinking.h"

#include <cstdlib>

#include "game/BoardCells.h"

namespace {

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

// A size and the smaller ones sinking ticks make of it, as long as the platform stands.
void addSinkingSizes(std::vector<EllipseRadii>& sizes, EllipseRadii size, int32_t sinkStep) {
    sizes.push_back(size);
    while (size.ry - sinkStep >= kSmallestRadiusY) {
        size.rx -= sinkStep;
        size.ry -= sinkStep;
        sizes.push_back(size);
    }
}

// Copied from the pictures drawn ahead when there is one of its size, else drawn here.
void drawPlatform(const Game& game, SDL_Surface* screen, const Platform& platform) {
    const bool copied =
        game.pictures != nullptr &&
        game.pictures->drawEllipse(screen, platform.x, platform.y, platform.rx, platform.ry);
    if (!copied) {
        drawEllipseDirectly(screen, kPlatformLook, platform.x, platform.y, platform.rx,
                            platform.ry);
    }
}

}  // namespace

std::vector<EllipseRadii> platformSizesOfAllLevels() {
    std::vector<EllipseRadii> sizes;
    for (const LevelTier& tier : kLevelTiers) {
        addSinkingSizes(sizes, {tier.fullRx, tier.fullRy}, tier.sinkStep);
        for (int32_t damage = kDamageSinksAwayBelowSize; damage < tier.damageSizeChoices;
             ++damage) {
            addSinkingSizes(sizes, {damage, damage - tier.sinkStep}, tier.sinkStep);
        }
    }
    return sizes;
}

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
                drawPlatform(game, screen, platform);
            }
        }
    }
    if (sinking) {
        Platform& exit = exitPlatform(game);
        exit.rx = exit.fullRx;
        exit.ry = exit.fullRy;
    }
}
