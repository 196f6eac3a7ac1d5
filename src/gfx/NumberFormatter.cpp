#include "gfx/NumberFormatter.h"

namespace {
// Enough for the 32 binary digits of the largest magnitude.
constexpr int kScratchDigits = 36;
}  // namespace

char* NumberFormatter::format(int value, char* buffer, int base) {
    // A penalty can take the score below zero: it is shown with its minus sign. The
    // magnitude is taken unsigned so that the smallest int has one too.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    const unsigned unsignedBase = static_cast<unsigned>(base);

    char scratch[kScratchDigits];
    int count = 0;
    do {
        scratch[count++] = static_cast<char>('0' + magnitude % unsignedBase);
        magnitude /= unsignedBase;
    } while (magnitude > 0);

    int position = 0;
    if (value < 0) {
        buffer[position++] = '-';
    }
    while (count > 0) {
        buffer[position++] = scratch[--count];
    }
    buffer[position] = '\0';
    return buffer;
}
