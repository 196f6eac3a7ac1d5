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

// What to draw ahead: ellipses of one look in every size given (an ellipse whose colours
// are not both opaque is left to direct drawing), whole texts, and single characters, all
// in black in the 8 x 8 font.
struct PicturesWanted {
    EllipseLook ellipseLook;
    std::vector<EllipseRadii> ellipseSizes;
    std::vector<const char*> texts;
    const char* characters;
};

// Shapes and texts drawn once ahead of play into pictures in the screen's format, whose
// background is a colour key no drawn pixel has, so that a pass copies each one where
// it is needed instead of drawing it again pixel by pixel. What a pass asks for that was
// not prepared, or a screen of another format, is drawn directly: the pixels are the same
// either way. Copies share the pictures, which go with the last copy.
class PreparedPictures {
public:
    // True when the pictures were prepared on this screen as it stands.
    bool preparedFor(const SDL_Surface* screen) const;

    // Draws the wanted pictures in the screen's format, and copies each once to the
    // screen, putting the screen back, so that SDL sets up those copies now rather than
    // in a pass. Replaces what was prepared before; on failure nothing stays prepared.
    void prepare(SDL_Surface* screen, const PicturesWanted& wanted);

    // Draws what filledEllipseRGBA and then ellipseRGBA draw around (x, y).
    void drawEllipse(SDL_Surface* screen, const EllipseLook& look, int x, int y, int rx,
                     int ry) const;

    // Draws text in black in the 8 x 8 font, (x, y) being the top-left corner of its first
    // character cell, as Graphics::drawText does.
    void drawText(SDL_Surface* screen, const char* text, int x, int y) const;

private:
    struct Store;
    std::shared_ptr<const Store> store_;
};
