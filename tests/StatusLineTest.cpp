#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "GameFixtures.h"
#include "TestScreen.h"
#include "game/Game.h"
#include "gfx/Graphics.h"

namespace {

class StatusLine : public ScreenTest {
protected:
    void TearDown() override {
        SDL_FreeSurface(expected);
        ScreenTest::TearDown();
    }
    // A white surface like the screen, to draw the expected line on.
    SDL_Surface* whiteCopyOfScreen() {
        SDL_PixelFormat* f = screen->format;
        SDL_Surface* surface = SDL_CreateRGBSurface(
            SDL_SWSURFACE, screen->w, screen->h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, 0);
        fillSurface(surface, 255, 255, 255);
        return surface;
    }
    int differingPixels() {
        int differing = 0;
        for (int y = 0; y < screen->h; ++y) {
            for (int x = 0; x < screen->w; ++x) {
                differing += !(pixelAt(screen, x, y) == pixelAt(expected, x, y));
            }
        }
        return differing;
    }
    SDL_Surface* expected = nullptr;
};

struct StatusCase {
    int32_t level, lives, score;
    const char *levelText, *livesText, *scoreText;
};

constexpr StatusCase kStatusCases[] = {
    {1, 3, 0, "1", "3", "0"},
    {12, 0, 1234567, "12", "0", "1234567"},
    {15, 11, -350, "15", "11", "-350"},
    {7, 2, INT_MIN, "7", "2", "-2147483648"},
};

// Level and lives on the first line, score on the second, each number placed in or just
// after its label; a score taken below zero shows its minus sign.
TEST_F(StatusLine, ShowsLevelLivesAndScoreAtTheirPlaces) {
    for (const StatusCase& c : kStatusCases) {
        SCOPED_TRACE(std::string("score ") + c.scoreText);
        Game game;
        game.level = c.level;
        game.lives = c.lives;
        game.score = c.score;
        fillSurface(screen, 255, 255, 255);
        EXPECT_EQ(game.drawStatus(screen), screen);

        SDL_FreeSurface(expected);
        expected = whiteCopyOfScreen();
        Graphics graphics;
        graphics.drawText(expected, "Level : ", 20, 10);
        graphics.drawText(expected, c.levelText, 80, 10);
        graphics.drawText(expected, "Lives : ", 125, 10);
        graphics.drawText(expected, c.livesText, 195, 10);
        graphics.drawText(expected, "Score : ", 20, 20);
        graphics.drawText(expected, c.scoreText, 80, 20);
        ASSERT_GT(countPixels(expected, 0, 0, 320, 30, kBlack), 0);
        EXPECT_EQ(differingPixels(), 0);
    }
}

// The line clears nothing: what lay beneath it stays where no glyph covers it.
TEST_F(StatusLine, DrawsOverWhatIsThereWithoutClearing) {
    Game game;
    fillSurface(screen, 0, 0, 255);
    game.drawStatus(screen);
    const Rgb blue = onScreen(screen, {0, 0, 255});
    const int black = countPixels(screen, 0, 0, 320, 240, kBlack);
    EXPECT_GT(black, 0);
    EXPECT_EQ(countPixels(screen, 0, 0, 320, 240, blue), 320 * 240 - black);
}

}  // namespace
