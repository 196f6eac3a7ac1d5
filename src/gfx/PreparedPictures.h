#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

struct RgbaColour {
    Uint8 red;
    Uint8 green;
    Uint8 blue;
    Uint8 alpha;
};

// A filled ellipse with an outline of another colour, both opaque.
struct EllipseLook {
    RgbaColour fill;
    RgbaColour outline;
};

struct EllipseRadii {
    int32_t rx;
    int32_t ry;
};

// What to draw ahead: ellipses of one look in every size given, whole texts, and single
// characters, the texts and characters in black in the 8 x 8 font.
struct PicturesWanted {
    EllipseLook ellipseLook;
    std::vector<EllipseRadii> ellipseSizes;
    std::vector<const char*> texts;
    const char* characters;
};

// Draws with SDL_gfx what filledEllipseRGBA and then ellipseRGBA draw around (x, y).
void drawEllipseDirectly(SDL_Surface* surface, const EllipseLook& look, int x, int y, int rx,
                         int ry);

// Shapes and texts drawn once ahead of play into pictures in the screen's format, whose
// background is a colour key no drawn pixel has, so that a pass copies each one where it
// is needed instead of drawing it again pixel by pixel. A copy shows exactly the pixels
// the direct drawing would. What was not prepared, or a screen of another format, is
// declined, and the caller draws it directly.
class PreparedPictures {
public:
    PreparedPictures();
    ~PreparedPictures();
    PreparedPictures(const PreparedPictures&) = delete;
    PreparedPictures& operator=(const PreparedPictures&) = delete;

    // Draws the wanted pictures in the screen's format, and copies each once to the
    // screen, putting the screen back, so that SDL sets up those copies now rather than
    // in a pass. Replaces what was prepared before; on failure nothing stays prepared.
    void prepare(SDL_Surface* screen, const PicturesWanted& wanted);

    // True when pictures are prepared in this screen's format.
    bool preparedFor(const SDL_Surface* screen) const;

    // Copies the prepared ellipse of radii rx, ry centred on (x, y). False, with nothing
    // drawn, when none of that size was prepared for a screen of this format.
    bool drawEllipse(SDL_Surface* screen, int x, int y, int rx, int ry) const;

    // Copies the text as Graphics::drawText draws it, (x, y) being the top-left corner of
    // its first character cell: the whole text's picture, or each character's. False,
    // with nothing drawn, when the screen is of another format or a character of the text
    // was not prepared.
    bool drawText(SDL_Surface* screen, const char* text, int x, int y) const;

private:
    struct Store;
    std::unique_ptr<const Store> store_;
};
