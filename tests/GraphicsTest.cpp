#include <SDL.h>
#include <SDL_gfxPrimitives.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "TestScreen.h"
#include "gfx/Graphics.h"
#include "gfx/ImageLoader.h"

namespace {

// Colours whose channels survive the 16-bit screen unchanged.
const Rgb kBackdrop{0, 255, 0};
const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};

// Captures what is written to standard error while it lives.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        saved_ = dup(fileno(stderr));
        file_ = std::tmpfile();
        dup2(fileno(file_), fileno(stderr));
    }
    std::string text() {
        std::fflush(stderr);
        dup2(saved_, fileno(stderr));
        close(saved_);
        std::rewind(file_);
        std::string out;
        for (int c; (c = std::fgetc(file_)) != EOF;) out += static_cast<char>(c);
        std::fclose(file_);
        return out;
    }

private:
    int saved_;
    std::FILE* file_;
};

class ImageLoaderTest : public ScreenTest {
protected:
    ImageLoader loader;
    Graphics graphics;
};

TEST_F(ImageLoaderTest, MissingFileGivesNullFromBothLoadersAndPrintsNothing) {
    StderrCapture capture;
    EXPECT_EQ(loader.load("tests/fixtures/no-such-picture.png"), nullptr);
    EXPECT_EQ(loader.loadKeyed("tests/fixtures/no-such-picture.png"), nullptr);
    EXPECT_EQ(capture.text(), "");
}

TEST_F(ImageLoaderTest, LoadedPicturesTakeTheScreensFormat) {
    SDL_Surface* picture = loader.load("tests/fixtures/white-and-near-white.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->format->BitsPerPixel, 16);
    EXPECT_EQ(picture->w, 4);
    EXPECT_EQ(picture->h, 2);
    SDL_FreeSurface(picture);
}

// The fixture's four columns: pure white, a near white that the 16-bit screen turns
// into white, a near white that stays apart (red 247), and red.
TEST_F(ImageLoaderTest, KeyedPictureLeavesWhiteAndNearWhiteOutPlainOneDrawsThem) {
    struct Case {
        bool keyed;
        bool whiteDrawn;
        bool nearWhiteDrawn;
    };
    for (Case c : {Case{true, false, false}, Case{false, true, true}}) {
        SCOPED_TRACE(c.keyed ? "keyed" : "plain");
        fillSurface(screen, kBackdrop.r, kBackdrop.g, kBackdrop.b);
        const char* path = "tests/fixtures/white-and-near-white.png";
        SDL_Surface* picture = c.keyed ? loader.loadKeyed(path) : loader.load(path);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(graphics.blit(picture, screen, 0, 0, 10, 10, picture->w, picture->h), 0);
        EXPECT_EQ(pixelAt(screen, 10, 10) == kBackdrop, !c.whiteDrawn);
        EXPECT_EQ(pixelAt(screen, 11, 10) == kBackdrop, !c.nearWhiteDrawn);
        EXPECT_NE(pixelAt(screen, 12, 10), kBackdrop);  // red 247 is not white
        EXPECT_NEAR(pixelAt(screen, 13, 10).r, 200, 8);
        SDL_FreeSurface(picture);
    }
}

TEST_F(ImageLoaderTest, AlphaChannelIsDroppedSoThePictureIsOpaque) {
    fillSurface(screen, kBackdrop.r, kBackdrop.g, kBackdrop.b);
    SDL_Surface* picture = loader.loadKeyed("tests/fixtures/alpha-channel.png");
    ASSERT_NE(picture, nullptr);
    graphics.blit(picture, screen, 0, 0, 0, 0, picture->w, picture->h);
    // Fully transparent in the file, drawn all the same in its own colour.
    Rgb drawn = pixelAt(screen, 0, 0);
    EXPECT_NE(drawn, kBackdrop);
    EXPECT_NEAR(drawn.b, 200, 8);
    EXPECT_NE(pixelAt(screen, 1, 1), kBackdrop);
    SDL_FreeSurface(picture);
}

TEST_F(ImageLoaderTest, BlankScreenPictureCoversTheScreenInALightColour) {
    SDL_Surface* blank = makeBlankScreenPicture();
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->w, 320);
    EXPECT_EQ(blank->h, 240);
    Rgb colour = pixelAt(blank, 160, 120);
    EXPECT_GT(colour.r, 200);
    EXPECT_NE(colour, kWhite);
    SDL_FreeSurface(blank);
}

class BlitTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        fillSurface(screen, kBackdrop.r, kBackdrop.g, kBackdrop.b);
        tile = SDL_CreateRGBSurface(SDL_SWSURFACE, 10, 10, 16, screen->format->Rmask,
                                    screen->format->Gmask, screen->format->Bmask, 0);
        fillSurface(tile, 255, 0, 0);
    }
    void TearDown() override {
        SDL_FreeSurface(tile);
        ScreenTest::TearDown();
    }
    int redPixels() { return countPixels(screen, 0, 0, 320, 240, Rgb{255, 0, 0}); }
    SDL_Surface* tile = nullptr;
    Graphics graphics;
};

TEST_F(BlitTest, ClipsToTheDestinationAndTheSource) {
    struct Case {
        const char* what;
        int srcX, srcY, dstX, dstY, w, h;
        int expectedRed;
    };
    const Case cases[] = {
        {"whole tile inside", 0, 0, 100, 100, 10, 10, 100},
        {"partly off the left and top", 0, 0, -4, -3, 10, 10, 6 * 7},
        {"partly off the right and bottom", 0, 0, 315, 236, 10, 10, 5 * 4},
        {"wholly off the screen", 0, 0, 400, 300, 10, 10, 0},
        {"source rectangle past the tile's edge", 5, 0, 50, 50, 10, 10, 5 * 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fillSurface(screen, kBackdrop.r, kBackdrop.g, kBackdrop.b);
        EXPECT_EQ(graphics.blit(tile, screen, c.srcX, c.srcY, c.dstX, c.dstY, c.w, c.h), 0);
        EXPECT_EQ(redPixels(), c.expectedRed);
    }
}

TEST_F(BlitTest, NullSurfaceDrawsNothingAndFails) {
    EXPECT_LT(graphics.blit(nullptr, screen, 0, 0, 0, 0, 10, 10), 0);
    EXPECT_LT(graphics.blit(tile, nullptr, 0, 0, 0, 0, 10, 10), 0);
    EXPECT_EQ(redPixels(), 0);
}

class TextTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        fillSurface(screen, 255, 255, 255);
    }
    int blackPixels(int x, int y, int w, int h) { return countPixels(screen, x, y, w, h, kBlack); }
    Graphics graphics;
};

TEST_F(TextTest, DrawsBlackGlyphsInEightPixelCellsAndReturnsTheSurface) {
    EXPECT_EQ(graphics.drawText(screen, "AB", 40, 20), screen);
    EXPECT_GT(blackPixels(40, 20, 8, 8), 0);
    EXPECT_GT(blackPixels(48, 20, 8, 8), 0);
    // Nothing outside the two cells.
    EXPECT_EQ(blackPixels(0, 0, 320, 240), blackPixels(40, 20, 16, 8));
}

TEST_F(TextTest, EmptyTextDrawsNothing) {
    EXPECT_EQ(graphics.drawText(screen, "", 40, 20), screen);
    EXPECT_EQ(blackPixels(0, 0, 320, 240), 0);
}

TEST_F(TextTest, DrawingTwiceLeavesTheSamePixelsAsOnce) {
    graphics.drawText(screen, "Score : ", 20, 20);
    int once = blackPixels(0, 0, 320, 240);
    graphics.drawText(screen, "Score : ", 20, 20);
    EXPECT_EQ(blackPixels(0, 0, 320, 240), once);
}

TEST_F(TextTest, TextRunningOffTheRightEdgeIsCutNotWrapped) {
    graphics.drawText(screen, "WWWW", 308, 100);
    EXPECT_GT(blackPixels(308, 100, 12, 8), 0);
    EXPECT_EQ(blackPixels(0, 100, 308, 8), 0);  // nothing came round to the left
    EXPECT_EQ(blackPixels(0, 108, 320, 132), 0);
}

TEST_F(TextTest, CodeAbove127DrawsTheFontsOwnGlyph) {
    const char glyph128[] = {static_cast<char>(128), '\0'};
    graphics.drawText(screen, glyph128, 0, 0);
    // The same pixels as the font's glyph 128, drawn directly.
    SDL_Surface* reference = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 16, screen->format->Rmask,
                                                  screen->format->Gmask, screen->format->Bmask, 0);
    fillSurface(reference, 255, 255, 255);
    characterRGBA(reference, 0, 0, static_cast<char>(128), 0, 0, 0, 255);
    int differing = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            differing += pixelAt(screen, x, y) == pixelAt(reference, x, y) ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(blackPixels(0, 0, 8, 8), 0);
    SDL_FreeSurface(reference);
}

}  // namespace
