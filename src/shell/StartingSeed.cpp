#include "shell/StartingSeed.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

std::optional<unsigned> readSeed(const char* text) {
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    unsigned seed = 0;
    for (const char* digit = text; *digit != '\0'; ++digit) {
        if (*digit < '0' || *digit > '9') {
            return std::nullopt;
        }
        const unsigned value = static_cast<unsigned>(*digit - '0');
        if (seed > (UINT_MAX - value) / 10) {
            return std::nullopt;
        }
        seed = seed * 10 + value;
    }
    return seed;
}

unsigned seedOrClock(const char* text, const char* name, unsigned clockSeed) {
    if (text == nullptr) {
        return clockSeed;
    }
    if (const std::optional<unsigned> seed = readSeed(text)) {
        return *seed;
    }
    std::fprintf(stderr,
                 "%s=\"%s\" is not a seed (a whole number from 0 to %u): seeded from the clock\n",
                 name, text, UINT_MAX);
    return clockSeed;
}

unsigned startingSeed(unsigned clockSeed) {
    return seedOrClock(std::getenv(kSeedVariable), kSeedVariable, clockSeed);
}
