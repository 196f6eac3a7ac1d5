#include "ScreenComparison.h"

#include <climits>

#include "TestScreen.h"

OwnedSurface makeSurfaceLike(SDL_Surface* screen) {
    const SDL_PixelFormat* format = screen->format;
    return OwnedSurface(SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, screen->h,
                                             format->BitsPerPixel, format->Rmask, format->Gmask,
                                             format->Bmask, format->Amask));
}

int countDifferentPixels(SDL_Surface* a, SDL_Surface* b, int x, int y, int w, int h) {
    int count = 0;
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            if (pixelAt(a, column, row) != pixelAt(b, column, row)) {
                ++count;
            }
        }
    }
    return count;
}

int countDifferentPixels(SDL_Surface* a, SDL_Surface* b) {
    return countDifferentPixels(a, b, 0, 0, a->w, a->h);
}

int clearlyClosest(const std::vector<int>& unlikeCounts, int margin) {
    int closest = -1;
    int fewest = INT_MAX;
    int nextFewest = INT_MAX;
    for (size_t i = 0; i < unlikeCounts.size(); ++i) {
        if (unlikeCounts[i] < fewest) {
            nextFewest = fewest;
            fewest = unlikeCounts[i];
            closest = static_cast<int>(i);
        } else if (unlikeCounts[i] < nextFewest) {
            nextFewest = unlikeCounts[i];
        }
    }
    return closest >= 0 && nextFewest - fewest >= margin ? closest : -1;
}
