// Feeds the score-file reader with every kind of damaged or strange file: it must never
// crash or read out of bounds, and what it reads must keep the table's promises (see
// ScoreFileProperties.h). A broken promise stops the fuzzer with the input saved.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ScoreFileProperties.h"
#include "TempDir.h"

namespace {

// The score file lives in memory, reached by a path as the game's reader needs one.
class ScoreFileInMemory {
public:
    ScoreFileInMemory() : descriptor_(memfd_create("data.dat", 0)) {
        if (descriptor_ < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        path_ = "/proc/self/fd/" + std::to_string(descriptor_);
    }
    ~ScoreFileInMemory() { close(descriptor_); }

    const std::string& write(const uint8_t* data, size_t size) {
        if (ftruncate(descriptor_, 0) != 0 ||
            pwrite(descriptor_, data, size, 0) != static_cast<ssize_t>(size)) {
            std::perror("writing the score file");
            std::abort();
        }
        return path_;
    }

private:
    int descriptor_;
    std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScoreFileInMemory scoreFile;
    static TempDir scratch(fastScratchParent());
    const std::string fault = scoreFileFaults(scoreFile.write(data, size), scratch.path());
    if (!fault.empty()) {
        std::fprintf(stderr, "score file read wrongly: %s\n", fault.c_str());
        // abort() skips the destructors that would remove the folder.
        std::filesystem::remove_all(scratch.path());
        std::abort();
    }
    return 0;
}
