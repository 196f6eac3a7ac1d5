#pragma once

#include <SDL.h>

// Full screen on the desktop: sdl12-compat shows the 320 x 240 picture at the largest size
// that keeps its shape, centred, black around, with sharp pixels (the program asks for
// them, SdlCompat.h). Classic SDL 1.2 (the handheld) fills its screen anyway, and the page
// has a full-screen way of its own.
bool fullScreenAvailable();

// F11, or Enter with Alt held.
bool isFullScreenKey(const SDL_Event& event);

bool isFullScreen(const SDL_Surface* screen);

// Switches between the window and full screen, keeping the screen surface, and shows the
// picture again at once, as a screen that waits for the player (the title menu) would
// otherwise stay black. False when SDL could not.
bool toggleFullScreen(SDL_Surface* screen);

// The window has changed size or been uncovered, and its picture is lost until the next
// flip: the window manager may take its time to make the window full screen, after the
// picture was shown again.
bool isWindowUncovered(const SDL_Event& event);
