// What one frame shows: the platforms that stand, the bonuses and enemies out on the
// board, the portal and the player, each at its place and in its order.
#include <gtest/gtest.h>

#include <string>

#include "GameFixtures.h"
#include "TestScreen.h"
#include "game/Game.h"

namespace {

class FrameDrawing : public ScreenTest {
protected:
    // Plays a frame on a white screen.
    void playOnWhite(Game& game, int frameCounter, const SpritePictures& pictures) {
        fillSurface(screen, 255, 255, 255);
        playFrame(game, screen, frameCounter, pictures);
    }
    Rgb at(int x, int y) { return pixelAt(screen, x, y); }
    Rgb shown(Rgb colour) { return onScreen(screen, colour); }
    // The top-left pixel of a sprite drawn on a cell with the given offset.
    Rgb spriteAt(const Game& game, int32_t row, int32_t column, int dx, int dy) {
        return at(game.originX + column * game.spacingX + dx,
                  game.originY + row * game.spacingY + dy);
    }
    const Rgb white{255, 255, 255};
};

constexpr int kQuietFrame = 1;

// A platform is an orange-brown ellipse with a black outline at its radii.
TEST_F(FrameDrawing, StandingPlatformsAreDrawnAndGoneOnesAreNot) {
    SpritePictures pictures(screen);
    Game game;
    layOutCalmLevel(game, 3);
    game.platforms[1][1].rx = 14;
    game.platforms[1][1].ry = 9;
    removePlatform(game, 2, 3, 4);
    playOnWhite(game, kQuietFrame, pictures);
    const Platform& shrunk = game.platforms[1][1];
    EXPECT_EQ(at(shrunk.x, shrunk.y), shown(kPlatformFillColour));
    EXPECT_EQ(at(shrunk.x + 14, shrunk.y), kBlack);
    EXPECT_EQ(at(shrunk.x + 15, shrunk.y), white);
    EXPECT_EQ(at(shrunk.x, shrunk.y - 9), kBlack);
    EXPECT_EQ(at(shrunk.x, shrunk.y - 10), white);
    const Platform& gone = game.platforms[2][3];
    EXPECT_EQ(countPixels(screen, gone.x - 28, gone.y - 24, 57, 49, white), 57 * 49);
}

// At a tick, a platform sinking away is not drawn, nor one coming back: that one shows
// from the next frame on.
TEST_F(FrameDrawing, APlatformComingBackShowsFromTheFrameAfterItsTick) {
    SpritePictures pictures(screen);
    Game game;
    layOutCalmLevel(game, 8);
    removePlatform(game, 1, 1, 0);
    game.platforms[3][2].ry = 3;
    playOnWhite(game, 13, pictures);
    const Platform& back = game.platforms[1][1];
    const Platform& sunk = game.platforms[3][2];
    EXPECT_TRUE(back.present);
    EXPECT_EQ(at(back.x, back.y), white);
    EXPECT_FALSE(sunk.present);
    EXPECT_EQ(at(sunk.x, sunk.y), white);
    EXPECT_EQ(at(game.platforms[2][2].x + 22, game.platforms[2][2].y), kBlack) << "shrunk by 1";
    const Platform& exit = game.platforms[0][5];
    EXPECT_EQ(at(exit.x + 23, exit.y), kBlack) << "the exit platform never shrinks";
    playOnWhite(game, 14, pictures);
    EXPECT_EQ(at(back.x, back.y), shown(kPlatformFillColour));
}

// Each sprite's top-left corner lies at its offset from the centre of its cell.
TEST_F(FrameDrawing, SpritesAreDrawnAtTheirOffsetsWithTheirOwnPictures) {
    SpritePictures pictures(screen);
    Game game;
    layOutCalmLevel(game, 12);
    placePlayer(game, 4, 1);
    placeBonus(game, 0, Points, 1, 1);
    placeBonus(game, 1, Penalty, 1, 3);
    placeBonus(game, 11, ExtraLife, 3, 3);
    placeBonus(game, 12, EnemyRemoval, 3, 5);
    placeEnemy(game, 0, 2, 0);
    placeEnemy(game, 1, 2, 2);
    placeEnemy(game, 2, 2, 4);
    playOnWhite(game, kQuietFrame, pictures);

    struct Expected {
        int32_t row, column, dx, dy;
        Rgb colour;
    };
    const Expected sprites[] = {
        {1, 1, -8, -15, kPointsColour},    {1, 3, -8, -15, kPenaltyColour},
        {3, 3, -8, -15, kExtraLifeColour}, {3, 5, -8, -15, kEnemyRemovalColour},
        {4, 1, -5, -15, kPlayerColour},    {0, 7, -13, -45, kPortalColour},
        {2, 0, -5, -15, kEnemyColours[0]}, {2, 2, -5, -15, kEnemyColours[1]},
        {2, 4, -5, -15, kEnemyColours[2]},
    };
    for (const Expected& e : sprites) {
        SCOPED_TRACE(std::to_string(e.row) + "," + std::to_string(e.column));
        EXPECT_EQ(spriteAt(game, e.row, e.column, e.dx, e.dy), shown(e.colour));
        EXPECT_EQ(
            spriteAt(game, e.row, e.column, e.dx + kSpritePixels - 1, e.dy + kSpritePixels - 1),
            shown(e.colour));
        EXPECT_FALSE(spriteAt(game, e.row, e.column, e.dx - 1, e.dy - 1) == shown(e.colour));
    }
}

TEST_F(FrameDrawing, BonusesAndEnemiesOutOfPlayOrHiddenAreNotDrawn) {
    SpritePictures pictures(screen);
    Game game;
    layOutCalmLevel(game, 12);
    game.bonuses[0] = Bonus{1, 1, true, false, 0, Points};   // out of play
    game.bonuses[1] = Bonus{3, 1, false, true, 50, Points};  // hidden
    game.enemies[0] = Enemy{1, 3, true, false, 0};           // out of play
    game.enemies[1] = Enemy{3, 3, false, true, 50};          // hidden
    playOnWhite(game, kQuietFrame, pictures);
    for (const Rgb& colour : {kPointsColour, kEnemyColours[0], kEnemyColours[1]}) {
        EXPECT_EQ(countPixels(screen, 0, 0, screen->w, screen->h, shown(colour)), 0);
    }
}

// Enemies are drawn last, over the player and over the bonuses.
TEST_F(FrameDrawing, EnemiesAreDrawnOverThePlayerAndTheBonuses) {
    SpritePictures pictures(screen);
    Game game;
    layOutCalmLevel(game, 11);
    game.lives = 0;  // the capture then ends the game, which draws nothing more
    placePlayer(game, 2, 2);
    placeBonus(game, 0, Penalty, 4, 4);
    placeEnemy(game, 0, 2, 2);
    placeEnemy(game, 1, 4, 4);
    playOnWhite(game, kQuietFrame, pictures);
    EXPECT_EQ(spriteAt(game, 2, 2, -5, -15), shown(kEnemyColours[0]));
    EXPECT_EQ(spriteAt(game, 4, 4, -5, -15), shown(kEnemyColours[1]));
    EXPECT_EQ(spriteAt(game, 4, 4, -8, -15), shown(kPenaltyColour));
}

}  // namespace
