// Preloaded into the real program by tests that do not look at the splash screens: the
// run's first two pauses, the splash screens' four seconds each, end at once, so that the
// title menu comes eight seconds sooner. Every later pause keeps its length. At the end it
// says on standard error which pauses it skipped, so that a test can see they were the
// splash screens'.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kSplashScreens = 2;

int pausesSeen = 0;
std::string skipped;

struct Report {
    ~Report() { std::fprintf(stderr, "splash skip: skipped pauses of%s ms\n", skipped.c_str()); }
} report;

}  // namespace

extern "C" void SDL_Delay(Uint32 ms) {
    static const auto realDelay = reinterpret_cast<void (*)(Uint32)>(dlsym(RTLD_NEXT, "SDL_Delay"));
    if (++pausesSeen <= kSplashScreens) {
        skipped += " " + std::to_string(ms);
        return;
    }
    realDelay(ms);
}
