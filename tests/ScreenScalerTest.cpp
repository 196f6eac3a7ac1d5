// The handheld's enlargement of the game's 320 x 240 x 16 picture onto screens of other
// sizes and depths: the largest whole multiple that fits, centred, each game pixel a
// sharp square of one colour, and the screen around it left alone.
#include <gtest/gtest.h>

#include <memory>

#include "ScreenScaler.h"

namespace {

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 240;
// Stands for whatever the screen showed before, around the picture.
constexpr Uint32 kUntouched = 0x12345678;

using SurfacePointer = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePointer makeSurface(int width, int height, int bpp, Uint32 red, Uint32 green, Uint32 blue) {
    return SurfacePointer(
        SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, bpp, red, green, blue, 0),
        SDL_FreeSurface);
}

SurfacePointer makeGamePicture() {
    return makeSurface(kPictureWidth, kPictureHeight, 16, 0xf800, 0x07e0, 0x001f);
}

Uint32 pixelAt(const SDL_Surface* surface, int x, int y) {
    const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    if (surface->format->BytesPerPixel == 2) return reinterpret_cast<const Uint16*>(row)[x];
    return reinterpret_cast<const Uint32*>(row)[x];
}

void setPixel(SDL_Surface* surface, int x, int y, Uint32 value) {
    Uint8* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
    if (surface->format->BytesPerPixel == 2) {
        reinterpret_cast<Uint16*>(row)[x] = static_cast<Uint16>(value);
    } else {
        reinterpret_cast<Uint32*>(row)[x] = value;
    }
}

void fillWith(SDL_Surface* surface, Uint32 value) {
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) setPixel(surface, x, y, value);
}

// A game picture in which every pixel differs from its neighbours: its 565 value made
// of its position.
Uint16 patternAt(int x, int y) {
    return static_cast<Uint16>((x * 7 + y * 311) & 0xffff);
}

TEST(ScreenScaler, PlacementIsTheLargestWholeMultipleCentred) {
    const struct {
        int width, height;
        ScreenPlacement expected;
    } cases[] = {
        {320, 240, {1, 0, 0}},    // today's screen: as it is
        {640, 480, {2, 0, 0}},    // most of today's handhelds: twice, filling it
        {800, 480, {2, 80, 0}},   // wider: bars left and right
        {800, 600, {2, 80, 60}},  // two, not two and a half
        {960, 720, {3, 0, 0}},   {480, 272, {1, 80, 16}},  // the old wide handhelds: once, centred
        {319, 240, {0, 0, 0}},                             // too small: does not fit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const ScreenPlacement at = placeScreen(c.width, c.height, kPictureWidth, kPictureHeight);
        if (c.expected.factor == 0) {
            EXPECT_EQ(at.factor, 0);
            continue;
        }
        EXPECT_EQ(at.factor, c.expected.factor);
        EXPECT_EQ(at.left, c.expected.left);
        EXPECT_EQ(at.top, c.expected.top);
    }
}

TEST(ScreenScaler, ScalesToSixteenAndThirtyTwoBits) {
    EXPECT_TRUE(canScaleTo(16));
    EXPECT_TRUE(canScaleTo(32));
    EXPECT_FALSE(canScaleTo(8));
    EXPECT_FALSE(canScaleTo(24));
}

TEST(ScreenScaler, WidensEachChannelSoThatWhiteStaysWhiteOnThirtyTwoBits) {
    auto picture = makeGamePicture();
    const struct {
        Uint16 picturePixel;
        Uint32 expected;  // 0x00RRGGBB
    } colours[] = {
        {0xffff, 0xffffff}, {0x0000, 0x000000}, {0xf800, 0xff0000}, {0x07e0, 0x00ff00},
        {0x001f, 0x0000ff}, {0x8410, 0x848284},  // 10000 100000 10000: the top bits repeated
        {0xcc6c, 0xce8e63},                      // 11001 100011 01100
    };
    for (const auto& colour : colours) {
        SCOPED_TRACE(colour.picturePixel);
        fillWith(picture.get(), colour.picturePixel);
        auto screen = makeSurface(640, 480, 32, 0xff0000, 0x00ff00, 0x0000ff);
        scaleScreen(picture.get(), screen.get(), {2, 0, 0});
        EXPECT_EQ(pixelAt(screen.get(), 0, 0), colour.expected);
        EXPECT_EQ(pixelAt(screen.get(), 639, 479), colour.expected);
    }
}

// Every game pixel becomes a square of one colour at its place, on screens of both depths
// and channel orders, and nothing outside the picture's place is written.
TEST(ScreenScaler, EachPixelBecomesASharpSquareAtItsPlaceAndNothingElseChanges) {
    const struct {
        const char* what;
        int width, height, bpp;
        Uint32 red, green, blue;
    } screens[] = {
        {"640 x 480 x 16", 640, 480, 16, 0xf800, 0x07e0, 0x001f},
        {"640 x 480 x 32", 640, 480, 32, 0xff0000, 0x00ff00, 0x0000ff},
        {"800 x 600 x 32, blue first", 800, 600, 32, 0x0000ff, 0x00ff00, 0xff0000},
        {"320 x 240 x 32", 320, 240, 32, 0xff0000, 0x00ff00, 0x0000ff},
        {"1024 x 768 x 16", 1024, 768, 16, 0xf800, 0x07e0, 0x001f},
    };
    auto picture = makeGamePicture();
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) setPixel(picture.get(), x, y, patternAt(x, y));

    for (const auto& s : screens) {
        SCOPED_TRACE(s.what);
        auto screen = makeSurface(s.width, s.height, s.bpp, s.red, s.green, s.blue);
        const Uint32 untouched = s.bpp == 16 ? kUntouched & 0xffff : kUntouched;
        fillWith(screen.get(), untouched);
        const ScreenPlacement at = placeScreen(s.width, s.height, kPictureWidth, kPictureHeight);
        scaleScreen(picture.get(), screen.get(), at);

        int wrong = 0;
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) {
                const int gameX = x - at.left;
                const int gameY = y - at.top;
                const bool inside = gameX >= 0 && gameY >= 0 && gameX < kPictureWidth * at.factor &&
                                    gameY < kPictureHeight * at.factor;
                Uint32 expected = untouched;
                if (inside) {
                    const Uint16 p = patternAt(gameX / at.factor, gameY / at.factor);
                    const Uint8 r = static_cast<Uint8>(((p >> 11) << 3) | (p >> 13));
                    const Uint8 g = static_cast<Uint8>((((p >> 5) & 0x3f) << 2) | ((p >> 9) & 3));
                    const Uint8 b = static_cast<Uint8>(((p & 0x1f) << 3) | ((p >> 2) & 7));
                    expected = SDL_MapRGB(screen->format, r, g, b);
                }
                if (pixelAt(screen.get(), x, y) != expected && ++wrong <= 3) {
                    ADD_FAILURE() << "at " << x << ", " << y << ": " << pixelAt(screen.get(), x, y)
                                  << " instead of " << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
