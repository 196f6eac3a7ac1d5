// Promises of the score file that must hold for any content, not only for the files the
// game writes: the fuzzer's seed corpus and the fixtures replayed through the same
// checks the fuzzer makes, and random tables written and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ScoreFileProperties.h"
#include "ScoreFixtures.h"
#include "TempDir.h"
#include "shell/HighScoreTable.h"

namespace {

namespace fs = std::filesystem;

// Every score file in a folder of the repository, by its path from the repository root.
std::vector<std::string> scoreFilesIn(const std::string& folder) {
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".dat") {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ScoreFileProperties, EverySeedOfTheFuzzerAndEveryFixtureIsReadAsTheFileSays) {
    TempDir scratch(fastScratchParent());
    for (const char* folder : {"fuzz/corpus/score-file", "tests/fixtures"}) {
        const std::vector<std::string> files = scoreFilesIn(folder);
        ASSERT_FALSE(files.empty()) << folder;
        for (const std::string& file : files) {
            EXPECT_EQ(scoreFileFaults(file, scratch.path()), "") << file;
        }
    }
}

// Scores from the whole 32-bit range, with its ends and a few small values that tie.
int32_t randomScore() {
    const int32_t edges[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
    switch (std::rand() % 3) {
        case 0: return edges[std::rand() % std::size(edges)];
        case 1: return std::rand() % 7 - 3;
        default: {
            const uint32_t bits =
                (static_cast<uint32_t>(std::rand()) << 16) ^ static_cast<uint32_t>(std::rand());
            return static_cast<int32_t>(bits);
        }
    }
}

// A name as the name-entry screen can make it: three codes from 0 to 128, never a line
// feed (the table turns those into blanks). A zero ends the name early; whatever
// follows it is not part of the name.
void randomName(char name[kHighScoreNameLength + 1]) {
    constexpr int kHighestCode = 128;
    constexpr int kLineFeed = 10;
    for (int slot = 0; slot < kHighScoreNameLength; ++slot) {
        int code = kLineFeed;
        while (code == kLineFeed) {
            code = std::rand() % (kHighestCode + 1);
        }
        name[slot] = static_cast<char>(code);
    }
    name[kHighScoreNameLength] = '\0';
    const int length = std::rand() % (kHighScoreNameLength + 1);
    if (length < kHighScoreNameLength) {
        name[length] = '\0';
    }
}

HighScoreTable randomTable() {
    constexpr int kMostEntries = kMaxHighScores + 2;
    HighScoreTable table;
    const int count = std::rand() % (kMostEntries + 1);
    for (int i = 0; i < count; ++i) {
        char name[kHighScoreNameLength + 1];
        randomName(name);
        table.add(randomScore(), name);
    }
    return table;
}

TEST(ScoreFileProperties, AnyTableOfValidEntriesComesBackFromItsFileUnchanged) {
    constexpr unsigned kSeed = 5;
    constexpr int kTables = 10000;
    std::srand(kSeed);
    TempDir folder(fastScratchParent());
    const std::string path = folder.file("data.dat");
    for (int round = 0; round < kTables; ++round) {
        const HighScoreTable table = randomTable();
        ASSERT_TRUE(table.save(path.c_str()));
        HighScoreTable reread;
        reread.load(path.c_str());
        Rows bestTen = rowsOf(table);
        bestTen.resize(table.shownCount());
        ASSERT_EQ(rowsOf(reread), bestTen) << "table " << round << " of seed " << kSeed;
    }
}

}  // namespace
