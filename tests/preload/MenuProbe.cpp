// Preloaded into the real program by a test: the first time the title menu starts to wait
// for a choice, it creates the file named by STEPFALL_MENU_MARK, so that the test knows
// the menu is up. Nothing else changes.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

extern "C" int SDL_WaitEvent(SDL_Event* event) {
    using WaitEvent = int (*)(SDL_Event*);
    static const auto realWaitEvent =
        reinterpret_cast<WaitEvent>(dlsym(RTLD_NEXT, "SDL_WaitEvent"));
    static bool marked = false;
    const char* markPath = std::getenv("STEPFALL_MENU_MARK");
    if (!marked && markPath != nullptr) {
        marked = true;
        if (std::FILE* mark = std::fopen(markPath, "w")) {
            std::fclose(mark);
        }
    }
    return realWaitEvent(event);
}
