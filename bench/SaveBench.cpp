// The time of one save of the score table, as the game makes it whenever a score enters
// the table, in two parts: the write alone (ten records written to a new file, flushed to
// the disk, renamed over data.dat, and the folder flushed), and the whole step a run takes
// among the runs sharing the table (the lock beside the table taken, the stored table
// read, then the same write). Fifty of each in a fresh folder beside the working one (the
// same disk as the player's data.dat when run from the game's folder), timed one by one;
// the median, the fastest and the slowest are printed in milliseconds.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/HighScoreTable.h"
#include "shell/ScoreKeeping.h"
#include "shell/ShellState.h"

namespace {

constexpr int kSaves = 50;

// Times kSaves calls of save; false when one fails.
bool timeSaves(const char* what, const std::function<bool()>& save) {
    std::vector<double> ms;
    for (int i = 0; i < kSaves; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!save()) {
            return false;
        }
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("  %s: median %.2f ms, fastest %.2f ms, slowest %.2f ms\n", what, ms[ms.size() / 2],
                ms.front(), ms.back());
    return true;
}

}  // namespace

int main() {
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    std::string folder = (workingFolder / "save-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr || chdir(folder.c_str()) != 0) {
        std::perror("save-bench");
        return 1;
    }
    HighScoreTable table;
    for (int i = 0; i < kMaxHighScores; ++i) {
        table.add(10000 - 1000 * i, "ABC");
    }
    std::printf("One save of the score table, %d saves of each kind in %s:\n", kSaves,
                workingFolder.c_str());
    const bool saved = timeSaves("the write", [&] { return table.save(kScoreFilePath); }) &&
                       timeSaves("locked, read and written", [&] { return keepHighScores(table); });
    chdir(workingFolder.c_str());
    std::filesystem::remove_all(folder);
    return saved ? 0 : 1;
}
