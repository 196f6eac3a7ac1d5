// The one place the game asks SDL 2 itself, beneath sdl12-compat: SDL 1.2 has no word
// for a pad that sdl12-compat leaves out. Only the desktop's program, on sdl12-compat,
// comes here; the handheld's static program and the page have no SDL 2 to ask.
#include "shell/UnknownPads.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>

namespace {

// The library sdl12-compat loads, and what of it is asked here, as SDL 2 declares it.
constexpr const char* kSdl2Library = "libSDL2-2.0.so.0";
struct Sdl2Guid {
    Uint8 data[16];
};
constexpr int kGuidTextSize = 33;
constexpr int kGuidNameCheckByte = 2;

struct Sdl2Pads {
    int (*count)();
    int (*isGameController)(int index);
    const char* (*name)(int index);
    Sdl2Guid (*guid)(int index);
    void (*guidText)(Sdl2Guid guid, char* text, int size);
};

template <typename Function>
bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool findPads(void* library, Sdl2Pads& sdl2) {
    return find(library, "SDL_NumJoysticks", sdl2.count) &&
           find(library, "SDL_IsGameController", sdl2.isGameController) &&
           find(library, "SDL_JoystickNameForIndex", sdl2.name) &&
           find(library, "SDL_JoystickGetDeviceGUID", sdl2.guid) &&
           find(library, "SDL_JoystickGetGUIDString", sdl2.guidText);
}

void namePads(const Sdl2Pads& sdl2, std::vector<std::string>& alreadyNamed) {
    for (int index = 0; index < sdl2.count(); ++index) {
        if (sdl2.isGameController(index)) {
            continue;
        }
        Sdl2Guid padGuid = sdl2.guid(index);
        // SDL 2.26 and later keep a check sum of the pad's name in the GUID's third and
        // fourth bytes, and match layouts with those bytes cleared: a layout line gives 0.
        padGuid.data[kGuidNameCheckByte] = 0;
        padGuid.data[kGuidNameCheckByte + 1] = 0;
        char guid[kGuidTextSize];
        sdl2.guidText(padGuid, guid, sizeof guid);
        const char* name = sdl2.name(index);
        const std::string pad = std::string(guid) + "," + (name != nullptr ? name : "");
        if (std::find(alreadyNamed.begin(), alreadyNamed.end(), pad) != alreadyNamed.end()) {
            continue;
        }
        alreadyNamed.push_back(pad);
        std::fprintf(stderr,
                     "The pad \"%s\" is not known to SDL and is left out (the keyboard plays "
                     "on); a layout for it in SDL_GAMECONTROLLERCONFIG begins \"%s\"\n",
                     name != nullptr ? name : "", (pad + ",").c_str());
    }
}

}  // namespace

// SDL 2 as sdl12-compat has already loaded it: nothing is loaded here.
void nameUnknownPads(std::vector<std::string>& alreadyNamed) {
    void* library = dlopen(kSdl2Library, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        return;
    }
    Sdl2Pads sdl2{};
    if (findPads(library, sdl2)) {
        namePads(sdl2, alreadyNamed);
    }
    dlclose(library);
}
