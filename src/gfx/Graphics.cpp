#include "gfx/Graphics.h"

#include <SDL_gfxPrimitives.h>

#include <climits>

int Graphics::blit(SDL_Surface* src, SDL_Surface* dst, int srcX, int srcY, int dstX, int dstY,
                   int w, int h) {
    // SDL 1.2 refused a missing surface with an error; the SDL 2 layer underneath
    // would read through the null pointer instead.
    if (src == nullptr || dst == nullptr) {
        SDL_SetError("SDL_UpperBlit: passed a NULL surface");
        return -1;
    }
    SDL_Rect from{static_cast<Sint16>(srcX), static_cast<Sint16>(srcY), static_cast<Uint16>(w),
                  static_cast<Uint16>(h)};
    SDL_Rect to{static_cast<Sint16>(dstX), static_cast<Sint16>(dstY), static_cast<Uint16>(w),
                static_cast<Uint16>(h)};
    return SDL_UpperBlit(src, &from, dst, &to);
}

SDL_Surface* Graphics::drawText(SDL_Surface* dst, const char* text, int x, int y) {
    stringRGBA(dst, static_cast<Sint16>(x), static_cast<Sint16>(y), text, 0, 0, 0, 255);
    return dst;
}

void Graphics::prepareFont(SDL_Surface* dst) {
    // Code 0 ends a text, so it is never drawn.
    for (int code = 1; code <= UCHAR_MAX; ++code) {
        const char text[] = {static_cast<char>(code), '\0'};
        drawText(dst, text, 0, 0);
    }
}
