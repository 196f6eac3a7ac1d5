// Preloaded into the real program on SDL's dummy video driver by the web page's tests, to
// have the native program's rendering of its first screens: every SDL_Flip saves the
// screen as frame-N.bmp (N from 1) in the folder named by STEPFALL_CAPTURE_DIR. The pauses
// are cut short, and the title menu's wait answers with a request to end the program, so
// the run ends after the first title menu: two splash screens, then the menu.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

template <typename Function>
Function realFunction(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int framesSaved = 0;

}  // namespace

extern "C" int SDL_Flip(SDL_Surface* screen) {
    static const auto realFlip = realFunction<int (*)(SDL_Surface*)>("SDL_Flip");
    const char* folder = std::getenv("STEPFALL_CAPTURE_DIR");
    if (folder != nullptr) {
        const std::string path =
            std::string(folder) + "/frame-" + std::to_string(++framesSaved) + ".bmp";
        if (SDL_SaveBMP(screen, path.c_str()) != 0) {
            std::fprintf(stderr, "Couldn't save %s: %s\n", path.c_str(), SDL_GetError());
        }
    }
    return realFlip(screen);
}

extern "C" void SDL_Delay(Uint32) {}

extern "C" int SDL_WaitEvent(SDL_Event* event) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    if (event != nullptr) {
        *event = quit;
    }
    return 1;
}
