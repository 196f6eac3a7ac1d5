// The game's 320 x 240, 16-bit picture shown on a handheld screen of another size or
// depth: enlarged by the largest whole multiple that fits, with sharp pixels, centred.
#pragma once

#include <SDL.h>

// Where the picture goes on the screen: each of its pixels becomes a factor x factor
// square, the whole starting at (left, top). A factor of 0: the picture does not fit.
struct ScreenPlacement {
    int factor;
    int left;
    int top;
};

ScreenPlacement placeScreen(int screenWidth, int screenHeight, int pictureWidth, int pictureHeight);

// Whether scaleScreen can draw on a screen of this many bits per pixel.
bool canScaleTo(int screenBitsPerPixel);

// Copies the picture (16 bits, red 5, green 6, blue 5) onto the locked screen (16 or 32
// bits, in the screen's own channel layout) at the placement. The screen around the
// picture is left as it is.
void scaleScreen(const SDL_Surface* picture, SDL_Surface* screen, ScreenPlacement at);
