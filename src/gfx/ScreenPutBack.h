#pragma once

#include <SDL.h>

#include <functional>

// Lets draw work on the screen, then puts the screen back as it was. SDL sets up a
// picture's copy to a surface (and SDL_gfx a character's picture) the first time it is
// made; drawing everything once this way, ahead of play, keeps that work and its memory
// out of the passes, and the player never sees it. Returns false, having drawn nothing,
// when there is no screen or no memory to keep it in.
bool drawOnScreenThenPutBack(SDL_Surface* screen, const std::function<void(SDL_Surface*)>& draw);
