#include "ScreenScaler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// A 5- or 6-bit channel widened to 8 bits by repeating its top bits, so that full white
// stays full white and black stays black.
Uint8 widenChannel(unsigned value, int bits) {
    return static_cast<Uint8>((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

Uint32 screenPixel(Uint16 picturePixel, const SDL_PixelFormat* format) {
    const Uint8 red = widenChannel(picturePixel >> 11, 5);
    const Uint8 green = widenChannel((picturePixel >> 5) & 0x3f, 6);
    const Uint8 blue = widenChannel(picturePixel & 0x1f, 5);
    return (static_cast<Uint32>(red >> format->Rloss) << format->Rshift) |
           (static_cast<Uint32>(green >> format->Gloss) << format->Gshift) |
           (static_cast<Uint32>(blue >> format->Bloss) << format->Bshift);
}

// One picture row across one screen row, each pixel repeated factor times.
template <typename ScreenPixel>
void scaleRow(const Uint16* pictureRow, int width, Uint8* screenRow, int factor,
              const SDL_PixelFormat* format) {
    auto* out = reinterpret_cast<ScreenPixel*>(screenRow);
    for (int x = 0; x < width; ++x) {
        const auto value = static_cast<ScreenPixel>(screenPixel(pictureRow[x], format));
        for (int repeat = 0; repeat < factor; ++repeat) *out++ = value;
    }
}

}  // namespace

ScreenPlacement placeScreen(int screenWidth, int screenHeight, int pictureWidth,
                            int pictureHeight) {
    const int factor = std::min(screenWidth / pictureWidth, screenHeight / pictureHeight);
    return {factor, (screenWidth - factor * pictureWidth) / 2,
            (screenHeight - factor * pictureHeight) / 2};
}

bool canScaleTo(int screenBitsPerPixel) {
    return screenBitsPerPixel == 16 || screenBitsPerPixel == 32;
}

void scaleScreen(const SDL_Surface* picture, SDL_Surface* screen, ScreenPlacement at) {
    const int bytesPerPixel = screen->format->BytesPerPixel;
    const size_t scaledRowBytes = static_cast<size_t>(picture->w) * at.factor * bytesPerPixel;
    for (int y = 0; y < picture->h; ++y) {
        const auto* pictureRow = reinterpret_cast<const Uint16*>(
            static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
        Uint8* firstRow = static_cast<Uint8*>(screen->pixels) +
                          (at.top + y * at.factor) * screen->pitch + at.left * bytesPerPixel;
        if (bytesPerPixel == 2) {
            scaleRow<Uint16>(pictureRow, picture->w, firstRow, at.factor, screen->format);
        } else {
            scaleRow<Uint32>(pictureRow, picture->w, firstRow, at.factor, screen->format);
        }
        // The square's other rows are the same.
        for (int repeat = 1; repeat < at.factor; ++repeat) {
            std::memcpy(firstRow + repeat * screen->pitch, firstRow, scaledRowBytes);
        }
    }
}
