// The pictures drawn ahead show exactly what SDL_gfx's ellipse and font calls draw: every
// platform size of the fifteen levels and the status line's texts, cut by each screen
// edge, and whole frames of the committed replays and of random play on every level,
// drawn both ways and compared pixel for pixel. SDL_gfx's drawing calls are counted (they
// are wrapped in this test), so that a test also shows the pictures were what drew.
#include <SDL_gfxPrimitives.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FakeDelay.h"
#include "ReplayFile.h"
#include "ShellWithPictures.h"
#include "TestScreen.h"
#include "game/PlatformSinking.h"
#include "game/StatusLine.h"
#include "gfx/PreparedPictures.h"
#include "shell/TopLevelLoop.h"

namespace {
int gfxDrawingCalls = 0;
// What a flip does with the frame it shows: nothing, keep it, or compare it with the
// frame kept at the same flip. The kept frames' room is reused from game to game.
enum class FlipUse { Ignore, Keep, Compare };
FlipUse flipUse = FlipUse::Ignore;
std::vector<std::vector<Uint8>> keptFrames;
std::vector<Uint8> shownFrame;
size_t flips = 0;
size_t framesKept = 0;
size_t framesDiffering = 0;
size_t firstDifferingFlip = 0;

// The screen's pixels, row by row, without the padding at the end of each row.
void copyPixels(SDL_Surface* surface, std::vector<Uint8>& pixels) {
    const size_t rowBytes = static_cast<size_t>(surface->w) * surface->format->BytesPerPixel;
    pixels.resize(rowBytes * static_cast<size_t>(surface->h));
    SDL_LockSurface(surface);
    for (int row = 0; row < surface->h; ++row) {
        std::memcpy(&pixels[row * rowBytes],
                    static_cast<Uint8*>(surface->pixels) + row * surface->pitch, rowBytes);
    }
    SDL_UnlockSurface(surface);
}

std::vector<Uint8> pixelsOf(SDL_Surface* surface) {
    std::vector<Uint8> pixels;
    copyPixels(surface, pixels);
    return pixels;
}

}  // namespace

extern "C" {
int __real_SDL_Flip(SDL_Surface* screen);
int __wrap_SDL_Flip(SDL_Surface* screen) {
    if (flipUse == FlipUse::Keep) {
        if (flips == keptFrames.size()) {
            keptFrames.emplace_back();
        }
        copyPixels(screen, keptFrames[flips]);
    } else if (flipUse == FlipUse::Compare) {
        copyPixels(screen, shownFrame);
        if (flips >= framesKept || shownFrame != keptFrames[flips]) {
            firstDifferingFlip = framesDiffering++ == 0 ? flips : firstDifferingFlip;
        }
    }
    if (flipUse != FlipUse::Ignore) {
        ++flips;
    }
    return __real_SDL_Flip(screen);
}

int __real_filledEllipseRGBA(SDL_Surface*, Sint16, Sint16, Sint16, Sint16, Uint8, Uint8, Uint8,
                             Uint8);
int __wrap_filledEllipseRGBA(SDL_Surface* dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint8 r,
                             Uint8 g, Uint8 b, Uint8 a) {
    ++gfxDrawingCalls;
    return __real_filledEllipseRGBA(dst, x, y, rx, ry, r, g, b, a);
}
int __real_ellipseRGBA(SDL_Surface*, Sint16, Sint16, Sint16, Sint16, Uint8, Uint8, Uint8, Uint8);
int __wrap_ellipseRGBA(SDL_Surface* dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint8 r, Uint8 g,
                       Uint8 b, Uint8 a) {
    ++gfxDrawingCalls;
    return __real_ellipseRGBA(dst, x, y, rx, ry, r, g, b, a);
}
int __real_characterRGBA(SDL_Surface*, Sint16, Sint16, char, Uint8, Uint8, Uint8, Uint8);
int __wrap_characterRGBA(SDL_Surface* dst, Sint16 x, Sint16 y, char c, Uint8 r, Uint8 g, Uint8 b,
                         Uint8 a) {
    ++gfxDrawingCalls;
    return __real_characterRGBA(dst, x, y, c, r, g, b, a);
}
int __real_stringRGBA(SDL_Surface*, Sint16, Sint16, const char*, Uint8, Uint8, Uint8, Uint8);
int __wrap_stringRGBA(SDL_Surface* dst, Sint16 x, Sint16 y, const char* s, Uint8 r, Uint8 g,
                      Uint8 b, Uint8 a) {
    ++gfxDrawingCalls;
    return __real_stringRGBA(dst, x, y, s, r, g, b, a);
}
}

namespace {

// A screen of random colours: a see-through pixel let through where the direct drawing
// covers, or the reverse, shows against it.
class NoiseScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        noise = SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, screen->h,
                                     screen->format->BitsPerPixel, screen->format->Rmask,
                                     screen->format->Gmask, screen->format->Bmask, 0);
        ASSERT_NE(noise, nullptr);
        std::mt19937 colours(2026);
        for (int y = 0; y < noise->h; ++y) {
            for (int x = 0; x < noise->w; ++x) {
                SDL_Rect pixel{static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
                SDL_FillRect(
                    noise, &pixel,
                    SDL_MapRGB(noise->format, colours() % 256, colours() % 256, colours() % 256));
            }
        }
    }
    void TearDown() override {
        SDL_FreeSurface(noise);
        ScreenTest::TearDown();
    }
    void layNoise() { SDL_BlitSurface(noise, nullptr, screen, nullptr); }

    SDL_Surface* noise = nullptr;
};

// Centre coordinates along one axis of the given length: out of sight on either side,
// cut by the near edge by most, half and one pixel, whole, and the same at the far edge.
std::vector<int> placesAlong(int length, int radius) {
    return {-radius - 1,         -radius,         -radius / 2, radius - 1,
            length / 2,          length - radius, length - 1,  length - 1 + radius / 2,
            length - 1 + radius, length + radius};
}

std::vector<EllipseRadii> distinctPlatformSizes() {
    std::set<std::pair<int32_t, int32_t>> seen;
    std::vector<EllipseRadii> sizes;
    for (const EllipseRadii& size : platformSizesOfAllLevels()) {
        if (seen.insert({size.rx, size.ry}).second) {
            sizes.push_back(size);
        }
    }
    return sizes;
}

void drawEllipseWithSdlGfx(SDL_Surface* screen, int x, int y, int rx, int ry) {
    const EllipseLook& look = kPlatformLook;
    filledEllipseRGBA(screen, static_cast<Sint16>(x), static_cast<Sint16>(y),
                      static_cast<Sint16>(rx), static_cast<Sint16>(ry), look.fill.red,
                      look.fill.green, look.fill.blue, look.fill.alpha);
    ellipseRGBA(screen, static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Sint16>(rx),
                static_cast<Sint16>(ry), look.outline.red, look.outline.green, look.outline.blue,
                look.outline.alpha);
}

using PreparedDrawing = NoiseScreenTest;

TEST_F(PreparedDrawing, EveryPlatformSizeShowsTheEllipseCallsPixelsAtEveryScreenEdge) {
    const std::vector<EllipseRadii> sizes = distinctPlatformSizes();
    PreparedPictures pictures;
    pictures.prepare(screen, PicturesWanted{kPlatformLook, sizes, {}, nullptr});
    ASSERT_TRUE(pictures.preparedFor(screen));
    std::vector<Uint8> prepared;
    std::vector<Uint8> direct;
    for (const EllipseRadii& size : sizes) {
        for (int x : placesAlong(screen->w, size.rx)) {
            for (int y : placesAlong(screen->h, size.ry)) {
                layNoise();
                gfxDrawingCalls = 0;
                ASSERT_TRUE(pictures.drawEllipse(screen, x, y, size.rx, size.ry));
                ASSERT_EQ(gfxDrawingCalls, 0) << "size " << size.rx << "x" << size.ry;
                copyPixels(screen, prepared);
                layNoise();
                drawEllipseWithSdlGfx(screen, x, y, size.rx, size.ry);
                copyPixels(screen, direct);
                ASSERT_TRUE(prepared == direct)
                    << "radii " << size.rx << "," << size.ry << " at " << x << "," << y;
            }
        }
    }
    // The three tiers' whole platforms and their damaged sizes, each down to the smallest.
    EXPECT_GE(sizes.size(), 40u);
}

// A size that no level shows, a text with a character that was not prepared, or a screen
// of another format is declined with nothing drawn: the game then draws it with SDL_gfx.
TEST_F(PreparedDrawing, WhatWasNotPreparedIsDeclinedWithNothingDrawn) {
    PreparedPictures pictures;
    pictures.prepare(screen, PicturesWanted{kPlatformLook, {{19, 15}}, {"Level : "}, "0123456789"});
    ASSERT_TRUE(pictures.preparedFor(screen));
    layNoise();
    const std::vector<Uint8> untouched = pixelsOf(screen);
    gfxDrawingCalls = 0;
    EXPECT_FALSE(pictures.drawEllipse(screen, 150, 5, 40, 2)) << "unprepared size";
    EXPECT_FALSE(pictures.drawText(screen, "Lv 7!", 150, 5)) << "unprepared characters";
    EXPECT_EQ(gfxDrawingCalls, 0);
    EXPECT_TRUE(untouched == pixelsOf(screen));
    SDL_Surface* wide = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 64, 32, 0xff0000, 0xff00, 0xff, 0);
    ASSERT_NE(wide, nullptr);
    EXPECT_FALSE(pictures.preparedFor(wide));
    EXPECT_FALSE(pictures.drawEllipse(wide, 30, 30, 19, 15)) << "a screen of another format";
    EXPECT_FALSE(pictures.drawText(wide, "Level : ", 0, 0)) << "a screen of another format";
    SDL_FreeSurface(wide);
}

TEST_F(PreparedDrawing, StatusTextsShowTheFontCallsPixelsAtEveryScreenEdge) {
    PreparedPictures pictures;
    pictures.prepare(screen, PicturesWanted{kPlatformLook,
                                            {},
                                            {std::begin(kStatusLabels), std::end(kStatusLabels)},
                                            kStatusNumberCharacters});
    ASSERT_TRUE(pictures.preparedFor(screen));
    std::vector<std::string> texts(std::begin(kStatusLabels), std::end(kStatusLabels));
    texts.insert(texts.end(), {"0123456789", "-2147483648", "7"});
    for (const std::string& text : texts) {
        const int width = static_cast<int>(text.size()) * 8;
        for (int x : {-width, -width + 1, -3, 0, 125, 320 - width, 317, 319, 320}) {
            for (int y : {-8, -7, -1, 0, 10, 232, 233, 239, 240}) {
                layNoise();
                gfxDrawingCalls = 0;
                ASSERT_TRUE(pictures.drawText(screen, text.c_str(), x, y)) << text;
                ASSERT_EQ(gfxDrawingCalls, 0) << text;
                const std::vector<Uint8> prepared = pixelsOf(screen);
                layNoise();
                stringRGBA(screen, static_cast<Sint16>(x), static_cast<Sint16>(y), text.c_str(), 0,
                           0, 0, 255);
                ASSERT_TRUE(prepared == pixelsOf(screen))
                    << "\"" << text << "\" at " << x << "," << y;
            }
        }
    }
}

// The real program's state with the real pictures: each game played twice from the same
// seed and keys, once with the pictures drawn ahead and once by a game handed none, which
// draws with SDL_gfx alone, every flipped frame kept.
class FramesBothWays : public ShellWithPicturesTest {
protected:
    struct Play {
        unsigned seed;
        int level;
        int lives;
        std::vector<std::string> passes;  // the keys before each pass
    };

    // Plays the game and gives each flipped frame to the given use; returns the flips.
    size_t playFrames(const Play& play, bool prepared, FlipUse use) {
        shell->game = Game{};
        shell->frameCounter = 0;
        drainEvents();
        SDL_Surface* background = shell->assets.backgroundImage;
        SDL_BlitSurface(background, nullptr, screen, nullptr);
        shell->game.pictures = prepared ? &shell->playPictures : nullptr;
        std::srand(play.seed);
        shell->game.playing = true;
        shell->game.setUpLevel(play.level);
        shell->game.lives = play.lives;
        preparedOnScreen = prepared && shell->playPictures.preparedFor(screen);
        flips = 0;
        flipUse = use;
        gfxDrawingCalls = 0;
        for (size_t pass = 0; pass < play.passes.size() && shell->game.playing; ++pass) {
            pushReplayKeys(play.passes[pass]);
            runLoopPass(*shell);
        }
        flipUse = FlipUse::Ignore;
        return flips;
    }

    // Plays it with SDL_gfx alone keeping every frame, then with the pictures comparing
    // each frame with the one kept at the same flip.
    void compareBothWays(const Play& play, const std::string& name) {
        framesKept = playFrames(play, false, FlipUse::Keep);
        EXPECT_FALSE(preparedOnScreen) << name;
        EXPECT_GT(gfxDrawingCalls, 0) << name;
        ASSERT_GT(framesKept, 0u) << name;
        framesDiffering = 0;
        const size_t framesCompared = playFrames(play, true, FlipUse::Compare);
        EXPECT_TRUE(preparedOnScreen) << name;
        EXPECT_EQ(gfxDrawingCalls, 0) << name << ": a platform or text was drawn by SDL_gfx";
        EXPECT_EQ(framesCompared, framesKept) << name;
        EXPECT_EQ(framesDiffering, 0u) << name << ": first at flip " << firstDifferingFlip;
    }

    bool preparedOnScreen = false;
};

TEST_F(FramesBothWays, CommittedReplaysShowTheSameFrames) {
    for (const char* name : kCommittedReplays) {
        const Replay replay = readReplay(replayPath(std::string(name) + ".replay"));
        compareBothWays({replay.seed, replay.level, replay.lives, replay.passes}, name);
    }
}

// Random hops on every level, through sinking, falls, captures and completed levels.
TEST_F(FramesBothWays, RandomPlayOnEveryLevelShowsTheSameFrames) {
    constexpr int kPasses = 80;
    constexpr int kPlentyOfLives = 30;
    const char* const moves[] = {"U", "D", "L", "R", "R", "U", ".", ".", "."};
    for (int level = 1; level <= 15; ++level) {
        std::mt19937 choose(300 + level);
        Play play{static_cast<unsigned>(700 + level), level, kPlentyOfLives, {}};
        for (int pass = 0; pass < kPasses; ++pass) {
            play.passes.emplace_back(moves[choose() % std::size(moves)]);
        }
        compareBothWays(play, "level " + std::to_string(level));
    }
}

}  // namespace
