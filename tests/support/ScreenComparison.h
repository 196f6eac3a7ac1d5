#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

// A surface that frees itself.
struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using OwnedSurface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// A surface of the screen's size and pixel format, to draw what a screen should show.
OwnedSurface makeSurfaceLike(SDL_Surface* screen);

// How many pixels of the rectangle differ between the two surfaces.
int countDifferentPixels(SDL_Surface* a, SDL_Surface* b, int x, int y, int w, int h);
// The same over the whole of a, which b must be at least as large as.
int countDifferentPixels(SDL_Surface* a, SDL_Surface* b);

// Of a screenshot's differences from each known picture (points unlike, one count a
// picture), the index of the closest one, or -1 unless it is closer than every other by
// at least margin: a screen is recognised only when one picture clearly stands out.
int clearlyClosest(const std::vector<int>& unlikeCounts, int margin);
