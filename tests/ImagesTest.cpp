// The pictures in Images/ are drawn by tools/make-images.py and loaded by the
// game at start-up. These tests read every one of them the way the game does
// (SDL_image) and check what the game relies on: the file decodes, it has the
// size the game positions it by, the colour key (pure white) is where it
// should be and nowhere else, and the places where the game prints black
// text are light.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct Colour {
    int r, g, b;
};

// The game keys pure white; on the 16-bit screen everything this bright
// lands on the same value as white and turns see-through as well.
bool keyedOnScreen(Colour c) { return c.r >= 248 && c.g >= 252 && c.b >= 248; }
bool pureWhite(Colour c) { return c.r == 255 && c.g == 255 && c.b == 255; }

// Reads one pixel whatever the depth SDL_image chose for the file.
Colour pixelAt(SDL_Surface* s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch +
                     x * s->format->BytesPerPixel;
    Uint32 value = 0;
    switch (s->format->BytesPerPixel) {
        case 1: value = *p; break;
        case 2: value = *reinterpret_cast<const Uint16*>(p); break;
        case 3:
            value = SDL_BYTEORDER == SDL_BIG_ENDIAN
                        ? (p[0] << 16) | (p[1] << 8) | p[2]
                        : p[0] | (p[1] << 8) | (p[2] << 16);
            break;
        default: value = *reinterpret_cast<const Uint32*>(p); break;
    }
    Uint8 r, g, b;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return {r, g, b};
}

// A loaded picture, freed when the test is done with it.
class Picture {
public:
    explicit Picture(const std::string& path) : surface_(IMG_Load(path.c_str())) {
        if (surface_ && SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    }
    ~Picture() {
        if (!surface_) return;
        if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
        SDL_FreeSurface(surface_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    SDL_Surface* get() const { return surface_; }
    Colour at(int x, int y) const { return pixelAt(surface_, x, y); }

private:
    SDL_Surface* surface_;
};

enum class Kind {
    FieldBackground,  // blitted as it is: no key
    KeyedScreen,      // full screen, loaded with the white key: must hide nothing
    Sprite,           // white around the figure is see-through
};

struct PictureCase {
    const char* file;
    int width, height;
    Kind kind;
};

// Every picture the game loads, with the size the game places it by.
const PictureCase kPictures[] = {
    {"image.jpg", 320, 240, Kind::FieldBackground},
    {"menu2.jpg", 320, 240, Kind::FieldBackground},
    {"namescreen.png", 320, 240, Kind::KeyedScreen},
    {"intro.png", 320, 240, Kind::KeyedScreen},
    {"menu.png", 320, 240, Kind::KeyedScreen},
    {"char.png", 11, 16, Kind::Sprite},
    {"enemy1.png", 11, 16, Kind::Sprite},
    {"enemy2.png", 11, 16, Kind::Sprite},
    {"enemy3.png", 11, 16, Kind::Sprite},
    {"bbonus.png", 16, 16, Kind::Sprite},
    {"obonus.png", 16, 16, Kind::Sprite},
    {"rbonus.png", 16, 16, Kind::Sprite},
    {"gbonus.png", 16, 16, Kind::Sprite},
    {"portal.png", 26, 44, Kind::Sprite},
};

std::string pathOf(const char* file) { return std::string("Images/") + file; }

TEST(ImagesTest, EveryPictureExistsDecodesAndHasItsSize) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.file);
        std::string path = pathOf(c.file);
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        ASSERT_NE(file, nullptr) << "missing " << path;
        SDL_RWclose(file);

        Picture picture(path);
        ASSERT_NE(picture.get(), nullptr) << IMG_GetError();
        EXPECT_EQ(picture.get()->w, c.width);
        EXPECT_EQ(picture.get()->h, c.height);
    }
}

TEST(ImagesTest, SpritesAreCutOutByTheKeyAndKeepEveryWantedPixel) {
    for (const PictureCase& c : kPictures) {
        if (c.kind != Kind::Sprite) continue;
        SCOPED_TRACE(c.file);
        Picture sprite(pathOf(c.file));
        ASSERT_NE(sprite.get(), nullptr) << IMG_GetError();

        EXPECT_TRUE(pureWhite(sprite.at(0, 0))) << "top-left corner must be see-through";
        int shown = 0, vanishing = 0;
        for (int y = 0; y < sprite.get()->h; ++y)
            for (int x = 0; x < sprite.get()->w; ++x) {
                Colour p = sprite.at(x, y);
                if (pureWhite(p)) continue;
                ++shown;
                if (keyedOnScreen(p)) ++vanishing;
            }
        // A drawn figure, not an empty box, and none of it so pale that the
        // screen would punch a hole in it.
        EXPECT_GT(shown, sprite.get()->w * sprite.get()->h / 4);
        EXPECT_EQ(vanishing, 0);
    }
}

TEST(ImagesTest, KeyedFullScreenPicturesLetNothingShowThrough) {
    for (const PictureCase& c : kPictures) {
        if (c.kind != Kind::KeyedScreen) continue;
        SCOPED_TRACE(c.file);
        Picture screen(pathOf(c.file));
        ASSERT_NE(screen.get(), nullptr) << IMG_GetError();
        int holes = 0;
        for (int y = 0; y < screen.get()->h; ++y)
            for (int x = 0; x < screen.get()->w; ++x)
                if (keyedOnScreen(screen.at(x, y))) ++holes;
        EXPECT_EQ(holes, 0);
    }
}

// Places where the game prints black 8x8 text on a picture: they must be
// light enough to read it on, yet (for the keyed menu) not white.
struct TextArea {
    const char* file;
    int x0, y0, x1, y1;  // inclusive
    const char* what;
};

const TextArea kTextAreas[] = {
    {"image.jpg", 20, 10, 250, 28, "status line"},
    {"menu.png", 180, 65, 290, 199, "high-score names and scores"},
    {"menu2.jpg", 50, 130, 118, 137, "letters of a new name in brackets"},
};

TEST(ImagesTest, BlackTextLandsOnALightPanel) {
    for (const TextArea& a : kTextAreas) {
        SCOPED_TRACE(std::string(a.file) + ": " + a.what);
        Picture picture(pathOf(a.file));
        ASSERT_NE(picture.get(), nullptr) << IMG_GetError();
        int darkest = 255 * 3;
        for (int y = a.y0; y <= a.y1; ++y)
            for (int x = a.x0; x <= a.x1; ++x) {
                Colour p = picture.at(x, y);
                darkest = std::min(darkest, p.r + p.g + p.b);
            }
        // Black text needs a light ground everywhere under it.
        EXPECT_GE(darkest, 3 * 170);
    }
}

// And the playing field under the board stays dark and even, so the orange
// platforms and the sprites stand out wherever the board reaches; a star or
// a glint here and there is fine, a bright patch is not.
TEST(ImagesTest, TheBoardAreaOfTheFieldIsDark) {
    Picture field(pathOf("image.jpg"));
    ASSERT_NE(field.get(), nullptr) << IMG_GetError();
    long sum = 0, count = 0, bright = 0;
    for (int y = 40; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            Colour p = field.at(x, y);
            int level = (p.r + p.g + p.b) / 3;
            sum += level;
            ++count;
            if (level > 120) ++bright;
        }
    EXPECT_LT(sum / count, 80) << "the board area is too light on average";
    EXPECT_LT(bright, count / 200) << "too many bright pixels under the board";
}

}  // namespace
