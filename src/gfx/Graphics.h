#pragma once

#include <SDL.h>

// Puts pictures and text on a surface. Holds nothing: any instance serves.
class Graphics {
public:
    // Copies the w x h rectangle at (srcX, srcY) of src to (dstX, dstY) on dst, honouring
    // the source's transparent colour. Returns SDL's result: 0, or negative on failure.
    int blit(SDL_Surface* src, SDL_Surface* dst, int srcX, int srcY, int dstX, int dstY, int w,
             int h);

    // Draws text in opaque black in the 8 x 8 font, (x, y) being the top-left corner of
    // the first character cell. Returns dst so that calls can be chained.
    SDL_Surface* drawText(SDL_Surface* dst, const char* text, int x, int y);

    // Draws every character of the font once at dst's top-left corner. SDL_gfx makes the
    // picture of a character the first time it draws it, and SDL sets up the copy of that
    // picture to a surface the first time it goes there; afterwards text drawn on dst
    // takes nothing from the heap. What was at the corner is overwritten.
    void prepareFont(SDL_Surface* dst);
};

// Every character of the built-in font takes a cell of this many pixels each way.
constexpr int kCharacterCellPixels = 8;
