#pragma once

#include <SDL.h>

// Turns a picture file into a surface in the screen's own pixel format, so that the
// blits made every frame copy without converting. The caller owns the surface.
class ImageLoader {
public:
    // A plain picture, drawn as it is. Null when the file cannot be decoded.
    SDL_Surface* load(const char* path);
    // A picture whose pure white is transparent. Null when the file cannot be decoded.
    SDL_Surface* loadKeyed(const char* path);
};

// Width and height of every full-screen picture.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
constexpr int kScreenBitsPerPixel = 16;

// A light full-screen surface in the screen's format, for a screen whose own picture
// could not be loaded: black text still reads on it.
SDL_Surface* makeBlankScreenPicture();
