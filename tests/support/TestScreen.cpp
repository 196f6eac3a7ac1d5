#include "TestScreen.h"

#include <ostream>

#include "FakeDelay.h"

SDL_Surface* openTestScreen() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        return nullptr;
    }
    return SDL_SetVideoMode(320, 240, 16, 0);
}

void closeTestScreen() {
    SDL_Quit();
}

void ScreenTest::SetUp() {
    screen = openTestScreen();
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    drainEvents();
    clearRecordedDelays();
    setDelayHook(nullptr);
}

void ScreenTest::TearDown() {
    setDelayHook(nullptr);
    closeTestScreen();
}

namespace {
void pushKey(Uint8 type, SDLKey key, SDLMod mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}
void pushButton(Uint8 type, Uint8 button, Uint8 joystick) {
    SDL_Event event{};
    event.type = type;
    event.jbutton.type = type;
    event.jbutton.which = joystick;
    event.jbutton.button = button;
    event.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}
}  // namespace

void pushKeyDown(SDLKey key, SDLMod mod) {
    pushKey(SDL_KEYDOWN, key, mod);
}
void pushKeyUp(SDLKey key) {
    pushKey(SDL_KEYUP, key);
}
void pushButtonDown(Uint8 button, Uint8 joystick) {
    pushButton(SDL_JOYBUTTONDOWN, button, joystick);
}
void pushButtonUp(Uint8 button) {
    pushButton(SDL_JOYBUTTONUP, button, 0);
}

void pushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

void drainEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
}

int pendingEventCount() {
    SDL_Event events[64];
    SDL_PumpEvents();
    return SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_ALLEVENTS);
}

Rgb pixelAt(SDL_Surface* surface, int x, int y) {
    SDL_LockSurface(surface);
    const Uint8 bytes = surface->format->BytesPerPixel;
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bytes;
    Uint32 value = 0;
    switch (bytes) {
        case 1: value = *p; break;
        case 2: value = *reinterpret_cast<const Uint16*>(p); break;
        case 4: value = *reinterpret_cast<const Uint32*>(p); break;
        default: value = p[0] | (p[1] << 8) | (p[2] << 16); break;
    }
    SDL_UnlockSurface(surface);
    Rgb colour{};
    SDL_GetRGB(value, surface->format, &colour.r, &colour.g, &colour.b);
    return colour;
}

void fillSurface(SDL_Surface* surface, Uint8 r, Uint8 g, Uint8 b) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, r, g, b));
}

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
    return out << "(" << int(colour.r) << ", " << int(colour.g) << ", " << int(colour.b) << ")";
}

int countPixels(SDL_Surface* surface, int x, int y, int w, int h, Rgb colour) {
    int count = 0;
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            if (pixelAt(surface, column, row) == colour) {
                ++count;
            }
        }
    }
    return count;
}
