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

// Each picture channel's value as the screen's pixel bits, so that a pixel costs three
// look-ups rather than a conversion.
struct ChannelBits {
    Uint32 red[32];
    Uint32 green[64];
    Uint32 blue[32];
};

ChannelBits channelBitsFor(const SDL_PixelFormat* format) {
    ChannelBits bits{};
    for (unsigned value = 0; value < 64; ++value) {
        if (value < 32) {
            bits.red[value] = static_cast<Uint32>(widenChannel(value, 5) >> format->Rloss)
                              << format->Rshift;
            bits.blue[value] = static_cast<Uint32>(widenChannel(value, 5) >> format->Bloss)
                               << format->Bshift;
        }
        bits.green[value] = static_cast<Uint32>(widenChannel(value, 6) >> format->Gloss)
                            << format->Gshift;
    }
    return bits;
}

// One picture row across one screen row, each pixel repeated factor times. kFactor is
// the factor when known at compile time (0: it is not): twice, the usual case, then
// costs about half as many instructions.
template <typename ScreenPixel, int kFactor>
void scaleRow(const Uint16* pictureRow, int width, Uint8* screenRow, int factor,
              const ChannelBits& bits) {
    if (kFactor != 0) factor = kFactor;
    auto* out = reinterpret_cast<ScreenPixel*>(screenRow);
    for (int x = 0; x < width; ++x) {
        const Uint16 pixel = pictureRow[x];
        const auto value = static_cast<ScreenPixel>(
            bits.red[pixel >> 11] | bits.green[(pixel >> 5) & 0x3f] | bits.blue[pixel & 0x1f]);
        for (int repeat = 0; repeat < factor; ++repeat) *out++ = value;
    }
}

template <typename ScreenPixel>
void scaleRowBy(const Uint16* pictureRow, int width, Uint8* screenRow, int factor,
                const ChannelBits& bits) {
    if (factor == 2) {
        scaleRow<ScreenPixel, 2>(pictureRow, width, screenRow, factor, bits);
    } else {
        scaleRow<ScreenPixel, 0>(pictureRow, width, screenRow, factor, bits);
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
    const ChannelBits bits = channelBitsFor(screen->format);
    const size_t scaledRowBytes = static_cast<size_t>(picture->w) * at.factor * bytesPerPixel;
    for (int y = 0; y < picture->h; ++y) {
        const auto* pictureRow = reinterpret_cast<const Uint16*>(
            static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
        Uint8* firstRow = static_cast<Uint8*>(screen->pixels) +
                          (at.top + y * at.factor) * screen->pitch + at.left * bytesPerPixel;
        if (bytesPerPixel == 2) {
            scaleRowBy<Uint16>(pictureRow, picture->w, firstRow, at.factor, bits);
        } else {
            scaleRowBy<Uint32>(pictureRow, picture->w, firstRow, at.factor, bits);
        }
        // The square's other rows are the same.
        for (int repeat = 1; repeat < at.factor; ++repeat) {
            std::memcpy(firstRow + repeat * screen->pitch, firstRow, scaledRowBytes);
        }
    }
}
