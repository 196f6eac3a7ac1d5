#include "GameFixtures.h"

#include <sstream>

namespace {

constexpr Rgb kPlayerRgb{0, 0, 248};
constexpr Rgb kPortalRgb{248, 0, 248};
constexpr Rgb kPointsRgb{0, 248, 0};
constexpr Rgb kPenaltyRgb{248, 0, 0};
constexpr Rgb kExtraLifeRgb{0, 248, 248};
constexpr Rgb kEnemyRemovalRgb{128, 128, 0};
constexpr Rgb kEnemyRgbs[kEnemyCount] = {{64, 0, 128}, {0, 64, 128}, {128, 64, 0}};
constexpr Rgb kBackgroundRgb{240, 240, 240};

SDL_Surface* makePicture(SDL_Surface* screen, int w, int h, Rgb colour) {
    SDL_PixelFormat* format = screen->format;
    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, format->BitsPerPixel,
                                                format->Rmask, format->Gmask, format->Bmask, 0);
    fillSurface(picture, colour.r, colour.g, colour.b);
    return picture;
}

// A 64-bit fold of whole numbers, one multiplication per number, in the manner of FNV-1a.
class Digest {
public:
    void add(int64_t value) { hash_ = (hash_ ^ static_cast<uint64_t>(value)) * kPrime; }
    uint64_t value() const { return hash_; }

private:
    static constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace

const Rgb kPlayerColour = kPlayerRgb;
const Rgb kPortalColour = kPortalRgb;
const Rgb kPointsColour = kPointsRgb;
const Rgb kPenaltyColour = kPenaltyRgb;
const Rgb kExtraLifeColour = kExtraLifeRgb;
const Rgb kEnemyRemovalColour = kEnemyRemovalRgb;
const Rgb kEnemyColours[kEnemyCount] = {kEnemyRgbs[0], kEnemyRgbs[1], kEnemyRgbs[2]};
const Rgb kBackgroundColour = kBackgroundRgb;
const Rgb kPlatformFillColour{200, 115, 30};
const Rgb kBlack{0, 0, 0};

Rgb onScreen(SDL_Surface* surface, Rgb colour) {
    Rgb shown{};
    SDL_GetRGB(SDL_MapRGB(surface->format, colour.r, colour.g, colour.b), surface->format, &shown.r,
               &shown.g, &shown.b);
    return shown;
}

SpritePictures::SpritePictures(SDL_Surface* screen)
    : player(makePicture(screen, kSpritePixels, kSpritePixels, kPlayerRgb)),
      portal(makePicture(screen, kSpritePixels, kSpritePixels, kPortalRgb)),
      points(makePicture(screen, kSpritePixels, kSpritePixels, kPointsRgb)),
      penalty(makePicture(screen, kSpritePixels, kSpritePixels, kPenaltyRgb)),
      extraLife(makePicture(screen, kSpritePixels, kSpritePixels, kExtraLifeRgb)),
      enemyRemoval(makePicture(screen, kSpritePixels, kSpritePixels, kEnemyRemovalRgb)),
      enemy1(makePicture(screen, kSpritePixels, kSpritePixels, kEnemyRgbs[0])),
      enemy2(makePicture(screen, kSpritePixels, kSpritePixels, kEnemyRgbs[1])),
      enemy3(makePicture(screen, kSpritePixels, kSpritePixels, kEnemyRgbs[2])),
      background(makePicture(screen, screen->w, screen->h, kBackgroundRgb)) {}

SpritePictures::~SpritePictures() {
    for (SDL_Surface* picture : {player, portal, points, penalty, extraLife, enemyRemoval, enemy1,
                                 enemy2, enemy3, background}) {
        SDL_FreeSurface(picture);
    }
}

void playFrame(Game& game, SDL_Surface* screen, int frameCounter, const SpritePictures& p) {
    game.runFrame(screen, frameCounter, p.player, p.portal, p.points, p.penalty, p.extraLife,
                  p.enemyRemoval, p.enemy1, p.enemy2, p.enemy3);
}

void layOutCalmLevel(Game& game, int level) {
    game.playing = true;
    game.setUpLevel(level);
    for (int32_t row = 0; row < game.rows; ++row) {
        for (int32_t column = 0; column < game.columns; ++column) {
            Platform& platform = game.platforms[row][column];
            platform.rx = platform.fullRx;
            platform.ry = platform.fullRy;
            platform.present = true;
            platform.respawnTimer = 0;
        }
    }
    for (Bonus& bonus : game.bonuses) {
        bonus = Bonus{0, 0, true, false, 0, Points};
    }
    for (Enemy& enemy : game.enemies) {
        enemy = Enemy{0, 0, false, false, 0};
    }
}

void placePlayer(Game& game, int32_t row, int32_t column) {
    game.playerRow = row;
    game.playerColumn = column;
}

void placeBonus(Game& game, int slot, BonusKind kind, int32_t row, int32_t column) {
    game.bonuses[slot] = Bonus{column, row, true, true, 0, kind};
}

void placeEnemy(Game& game, int index, int32_t row, int32_t column) {
    game.enemies[index] = Enemy{column, row, true, true, 0};
}

void removePlatform(Game& game, int32_t row, int32_t column, int32_t respawnTimer) {
    Platform& platform = game.platforms[row][column];
    platform.present = false;
    platform.respawnTimer = respawnTimer;
}

namespace {

// Folds every field but the platforms, then the platforms of the top-left rows x columns.
uint64_t digestWithGridPart(const Game& game, int32_t rows, int32_t columns) {
    Digest digest;
    for (int64_t value : {game.level, game.playerColumn, game.playerRow, game.columns, game.rows,
                          game.sinkStep, game.originX, game.originY, game.spacingX, game.spacingY,
                          int32_t{game.playing}, game.lives, game.score}) {
        digest.add(value);
    }
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            const Platform& p = game.platforms[row][column];
            for (int64_t value :
                 {p.x, p.y, p.rx, p.ry, p.fullRx, p.fullRy, int32_t{p.present}, p.respawnTimer}) {
                digest.add(value);
            }
        }
    }
    for (const Bonus& b : game.bonuses) {
        for (int64_t value :
             {b.column, b.row, int32_t{b.visible}, int32_t{b.active}, b.timer, int32_t{b.kind}}) {
            digest.add(value);
        }
    }
    for (const Enemy& e : game.enemies) {
        for (int64_t value : {e.column, e.row, int32_t{e.visible}, int32_t{e.active}, e.timer}) {
            digest.add(value);
        }
    }
    return digest.value();
}

}  // namespace

uint64_t digestGame(const Game& game) {
    return digestWithGridPart(game, kGridRows, kGridColumns);
}

uint64_t digestPlayState(const Game& game) {
    return digestWithGridPart(game, game.rows, game.columns);
}

std::string describeGame(const Game& game) {
    std::ostringstream line;
    line << "level " << game.level << " lives " << game.lives << " score " << game.score
         << " player " << game.playerRow << "," << game.playerColumn << " enemies";
    for (const Enemy& enemy : game.enemies) {
        line << ' ';
        if (!enemy.active) {
            line << '-';
        } else {
            line << enemy.row << ',' << enemy.column << (enemy.visible ? "" : " hidden");
        }
    }
    return line.str();
}
