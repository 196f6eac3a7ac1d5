#pragma once

// Pads that are no device: SDL 2's virtual joysticks, attached through the SDL 2 that
// sdl12-compat has loaded beneath the game's SDL 1.2. Shared by the preload that gives the
// real program a pad (VirtualPad.cpp) and the tests that read one in-process. SDL 2's
// declarations are given here as SDL 2.26 has them: its headers are not the game's.
#include <SDL.h>
#include <dlfcn.h>

namespace sdl2 {

// SDL_VirtualJoystickDesc, version 1.
struct VirtualJoystickDesc {
    Uint16 version;
    Uint16 type;
    Uint16 naxes;
    Uint16 nbuttons;
    Uint16 nhats;
    Uint16 vendorId;
    Uint16 productId;
    Uint16 padding;
    Uint32 buttonMask;
    Uint32 axisMask;
    const char* name;
    void* userdata;
    void (*update)(void* userdata);
    void (*setPlayerIndex)(void* userdata, int playerIndex);
    int (*rumble)(void* userdata, Uint16 low, Uint16 high);
    int (*rumbleTriggers)(void* userdata, Uint16 left, Uint16 right);
    int (*setLed)(void* userdata, Uint8 red, Uint8 green, Uint8 blue);
    int (*sendEffect)(void* userdata, const void* data, int size);
};
constexpr Uint16 kVirtualJoystickDescVersion = 1;
constexpr Uint16 kJoystickTypeUnknown = 0;
constexpr Uint16 kJoystickTypeGameController = 1;
constexpr Uint32 kInitJoystick = 0x00000200;
// A game controller as SDL 2 maps a virtual one by itself: its 15 buttons in SDL's order,
// its 6 axes (the sticks and the triggers).
constexpr Uint16 kGameControllerButtons = 15;
constexpr Uint16 kGameControllerAxes = 6;

struct Sdl2 {
    void* library = nullptr;
    int (*initSubSystem)(Uint32 flags) = nullptr;
    void (*quitSubSystem)(Uint32 flags) = nullptr;
    int (*attachVirtualEx)(const VirtualJoystickDesc* desc) = nullptr;
    void* (*joystickOpen)(int index) = nullptr;
    int (*setVirtualButton)(void* joystick, int button, Uint8 value) = nullptr;
    int (*setVirtualAxis)(void* joystick, int axis, Sint16 value) = nullptr;
    int (*setVirtualHat)(void* joystick, int hat, Uint8 value) = nullptr;
    int (*addMapping)(const char* line) = nullptr;
    const char* (*getError)() = nullptr;

    // SDL 2 as sdl12-compat has loaded it: SDL 1.2's SDL_Init must have run first.
    bool find() {
        library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        return library != nullptr && found(initSubSystem, "SDL_InitSubSystem") &&
               found(quitSubSystem, "SDL_QuitSubSystem") &&
               found(attachVirtualEx, "SDL_JoystickAttachVirtualEx") &&
               found(joystickOpen, "SDL_JoystickOpen") &&
               found(setVirtualButton, "SDL_JoystickSetVirtualButton") &&
               found(setVirtualAxis, "SDL_JoystickSetVirtualAxis") &&
               found(setVirtualHat, "SDL_JoystickSetVirtualHat") &&
               found(addMapping, "SDL_GameControllerAddMapping") && found(getError, "SDL_GetError");
    }

    // Attaches a pad, SDL 2 mapping it as a game controller or (unknown) having no mapping
    // for it, and opens it so that its controls can be set. An unknown one has 4 buttons
    // and 2 axes unless told otherwise. Null when SDL 2 refused.
    void* attach(bool gameController, const char* name, Uint16 buttons = 4, Uint16 axes = 2,
                 Uint16 hats = 0) {
        VirtualJoystickDesc desc{};
        desc.version = kVirtualJoystickDescVersion;
        desc.type = gameController ? kJoystickTypeGameController : kJoystickTypeUnknown;
        desc.nbuttons = gameController ? kGameControllerButtons : buttons;
        desc.naxes = gameController ? kGameControllerAxes : axes;
        desc.nhats = gameController ? 0 : hats;
        desc.name = name;
        const int index = attachVirtualEx(&desc);
        return index < 0 ? nullptr : joystickOpen(index);
    }

private:
    template <typename Function>
    bool found(Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(library, name));
        return function != nullptr;
    }
};

}  // namespace sdl2
