// Settings every test process starts with: headless SDL, and in the sanitizer build
// full stacks for leaks so that the one known leak of the SDL layer can be told apart
// from the game's own.
//
// The real program, when a test starts it, inherits headless SDL but no leak check:
// slow unwinding deadlocks there inside the X11 driver's threads, and without it the
// SDL layer's own leaks cannot be told apart. The program's leaks are checked with
// valgrind instead.
#include <cstdlib>

#define STEPFALL_LEAK_OPTIONS \
    "suppressions=" STEPFALL_SOURCE_DIR "/tests/lsan-suppressions.txt:print_suppressions=0"
#define STEPFALL_ADDRESS_OPTIONS "fast_unwind_on_malloc=0"

extern "C" const char* __asan_default_options() { return STEPFALL_ADDRESS_OPTIONS; }
extern "C" const char* __lsan_default_options() { return STEPFALL_LEAK_OPTIONS; }

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
    }
};

const TestEnvironment environment;

}  // namespace
