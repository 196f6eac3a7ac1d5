#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

// Starts SDL on the dummy video driver with the game's 320 x 240 x 16 screen.
SDL_Surface* openTestScreen();
void closeTestScreen();

// A fixture whose tests each get a fresh screen and an empty event queue and delay log.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    SDL_Surface* screen = nullptr;
};

// Queue input the way SDL delivers it.
void pushKeyDown(SDLKey key, SDLMod mod = KMOD_NONE);
void pushKeyUp(SDLKey key);
void pushButtonDown(Uint8 button, Uint8 joystick = 0);
void pushButtonUp(Uint8 button);
void pushQuit();
void drainEvents();
int pendingEventCount();

// Reads a pixel of a surface as red, green, blue.
struct Rgb {
    Uint8 r, g, b;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};
Rgb pixelAt(SDL_Surface* surface, int x, int y);
void fillSurface(SDL_Surface* surface, Uint8 r, Uint8 g, Uint8 b);
::std::ostream& operator<<(::std::ostream& out, const Rgb& colour);

// Counts the pixels of a rectangle that have the given colour.
int countPixels(SDL_Surface* surface, int x, int y, int w, int h, Rgb colour);
