// Settings every test process starts with: headless SDL, in the sanitizer build full
// stacks for leaks so that the one known leak of the SDL layer can be told apart from the
// game's own, and a working folder of its own. The game saves data.dat in its working
// folder whenever a score enters the table, so each test process works in a fresh folder
// laid out like the repository (its Images/, Sounds/, tests/ and fuzz/ linked there), and a save
// never lands in the repository.
//
// The real program, when a test starts it, inherits headless SDL but no leak check:
// slow unwinding deadlocks there inside the X11 driver's threads, and without it the
// SDL layer's own leaks cannot be told apart. The program's leaks are checked with
// valgrind instead.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#define STEPFALL_LEAK_OPTIONS \
    "suppressions=" STEPFALL_SOURCE_DIR "/tests/lsan-suppressions.txt:print_suppressions=0"
#define STEPFALL_ADDRESS_OPTIONS "fast_unwind_on_malloc=0"

extern "C" const char* __asan_default_options() {
    return STEPFALL_ADDRESS_OPTIONS;
}
extern "C" const char* __lsan_default_options() {
    return STEPFALL_LEAK_OPTIONS;
}

namespace {

namespace fs = std::filesystem;

struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
        workInAFolderOfItsOwn();
    }
    // A forked child that ends through exit() must leave its parent's folder alone.
    ~TestEnvironment() {
        if (!folder.empty() && getpid() == creator) {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    }

    void workInAFolderOfItsOwn() {
        std::string pattern = (fs::temp_directory_path() / "stepfall-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        folder = pattern;
        creator = getpid();
        for (const char* shared : {"Images", "Sounds", "tests", "fuzz"}) {
            fs::create_directory_symlink(fs::path(STEPFALL_SOURCE_DIR) / shared,
                                         fs::path(folder) / shared);
        }
        if (chdir(folder.c_str()) != 0) {
            std::abort();
        }
    }

    std::string folder;
    pid_t creator = 0;
};

const TestEnvironment environment;

}  // namespace
