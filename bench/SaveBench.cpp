// The time of one save of the score table, as the game makes it whenever a score enters
// the table: ten records written to a new file, flushed to the disk, renamed over
// data.dat, and the folder flushed. Fifty saves in a fresh folder beside the working
// one (the same disk as the player's data.dat when run from the game's folder), timed one
// by one; the median, the fastest and the slowest are printed in milliseconds.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/HighScoreTable.h"

namespace {

constexpr int kSaves = 50;

}  // namespace

int main() {
    std::string folder = (std::filesystem::current_path() / "save-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("save-bench");
        return 1;
    }
    HighScoreTable table;
    for (int i = 0; i < kMaxHighScores; ++i) {
        table.add(10000 - 1000 * i, "ABC");
    }
    const std::string path = folder + "/data.dat";
    std::vector<double> ms;
    for (int i = 0; i < kSaves; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!table.save(path.c_str())) {
            return 1;
        }
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::filesystem::remove_all(folder);
    std::sort(ms.begin(), ms.end());
    std::printf("One save of the score table, %d saves in %s:\n", kSaves,
                std::filesystem::current_path().c_str());
    std::printf("  median %.2f ms, fastest %.2f ms, slowest %.2f ms\n", ms[ms.size() / 2],
                ms.front(), ms.back());
    return 0;
}
