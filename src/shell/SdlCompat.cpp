#include "shell/SdlCompat.h"

#include <SDL.h>

#include <cstdlib>

namespace {

constexpr Uint8 kFirstCompatPatch = 50;

// An empty value counts as none, as the desktop's launcher takes it.
void chooseUnlessSet(const char* variable, const char* value) {
    const char* set = std::getenv(variable);
    if (set == nullptr || *set == '\0') {
        setenv(variable, value, 1);
    }
}

}  // namespace

bool runsOnSdlCompat() {
    return SDL_Linked_Version()->patch >= kFirstCompatPatch;
}

void chooseSdlCompatDefaults() {
    if (!runsOnSdlCompat()) {
        return;
    }
    chooseUnlessSet(kGameControllersVariable, "1");
    chooseUnlessSet(kScaleMethodVariable, "nearest");
}

// sdl12-compat takes any number but 0 for yes.
bool padsInStandardLayout() {
    const char* value = std::getenv(kGameControllersVariable);
    return runsOnSdlCompat() && value != nullptr && std::atoi(value) != 0;
}
