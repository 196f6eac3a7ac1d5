#pragma once

#include <SDL.h>

#include "gfx/Graphics.h"
#include "gfx/ImageLoader.h"

// The picture of a screen that loads its own (the title menu, the name entry), keyed or
// plain. When the file cannot be loaded the screen gets a light blank picture instead,
// so that its text still shows and the game goes on. The caller owns the surface.
SDL_Surface* loadScreenPicture(ImageLoader& loader, const char* path, bool keyed);

// Copies the whole picture to the top-left corner of the screen.
void blitWholePicture(Graphics& graphics, SDL_Surface* picture, SDL_Surface* screen);
