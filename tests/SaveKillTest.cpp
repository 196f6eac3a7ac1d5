// A power cut or a killed process in the middle of saving the high scores must never
// cost the table: data.dat afterwards holds one whole table, the one saved before or
// the one being saved, never a mix of the two or an empty file. The same holds for the
// file a linked data.dat points to, and the link stays.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "BuildPaths.h"
#include "ChildProcess.h"
#include "TempDir.h"
#include "shell/FileReplacement.h"

namespace {

// Two tables of ten as the game saves them, different in every line and in length, so
// that any mix of the two or any cut-off shows.
const char* const kTableA =
    "1000000\nAAA\n900000\nBBB\n800000\nCCC\n700000\nDDD\n600000\nEEE\n"
    "500000\nFFF\n400000\nGGG\n300000\nHHH\n200000\nIII\n100000\nJJJ\n";
const char* const kTableB =
    "-1\nk\n-2\nl\n-3\nm\n-4\nn\n-5\no\n-6\np\n-7\nq\n-8\nr\n-9\ns\n-10\nt\n";

// How many times the saving program is killed; STEPFALL_SAVE_KILLS asks for more. Under
// the handheld's emulator every start of the saver is a start of the emulator, five times
// the host's time; as on the host, about two kills in three land in the middle of a save,
// so fifty there still cut the handheld's own save some thirty times.
int killCount() {
#ifdef STEPFALL_TARGET_LAUNCHER
    constexpr int kKills = 50;
#else
    constexpr int kKills = 250;
#endif
    const char* asked = std::getenv("STEPFALL_SAVE_KILLS");
    return asked != nullptr ? std::atoi(asked) : kKills;
}

// How long a saver may take to say its words before it is taken for hung: under the
// handheld's emulator, on a machine busy with other work, its start alone took over 10 s.
constexpr auto kSaverAnswersWithin = std::chrono::seconds(60);

// Waits until the program has said these words: "saving" once it has begun saving, so
// that every kill lands among the saves rather than in its start-up.
bool waitUntilItSays(const ChildProcess& saver, const std::string& words) {
    const auto deadline = std::chrono::steady_clock::now() + kSaverAnswersWithin;
    while (saver.standardOutput().find(words) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

// Where a player's link leads: a file in a synced folder beside the game's.
const char* const kLinkText = "synced/scores.dat";

// What a link names, or "" when path is no link.
std::string linkText(const std::string& path) {
    std::error_code error;
    return std::filesystem::read_symlink(path, error).string();
}

class SaveKill : public ::testing::TestWithParam<bool> {};

TEST_P(SaveKill, EveryKillDuringSavingLeavesOneWholeTable) {
#if defined(__SANITIZE_ADDRESS__)
    // What a kill leaves is the file system's doing, the same in both builds; the saves
    // themselves run under the sanitizers in the score file's own tests.
    GTEST_SKIP() << "the kills are made in the plain build";
#endif
    constexpr unsigned kSeed = 11;
    // A save to the disk takes some milliseconds: a kill at any moment up to this long
    // after the first save began falls somewhere in the first few saves.
    constexpr int kLatestKillUs = 25000;
    const bool linked = GetParam();
    std::srand(kSeed);
    TempDir folder;  // on the disk itself, where the flush takes real time
    const std::string linkFile = folder.file("data.dat");
    const std::string scoreFile = linked ? folder.file(kLinkText) : linkFile;
    writeWholeFile(folder.file("a.dat"), kTableA);
    writeWholeFile(folder.file("b.dat"), kTableB);
    if (linked) {
        ASSERT_TRUE(std::filesystem::create_directory(folder.file("synced")));
        ASSERT_EQ(symlink(kLinkText, linkFile.c_str()), 0);
    }
    writeWholeFile(scoreFile, kTableA);

    const int kills = killCount();
    int leftA = 0;
    int leftB = 0;
    int killedBeforeTheRename = 0;
    for (int kill = 0; kill < kills; ++kill) {
        // Every fifth kill comes once the second table is saved whole, however slow the
        // saves are here: then it is the one left.
        const bool afterTheSecondSave = kill % 5 == 4;
        std::vector<std::string> command = {saveLoopProgram(), "data.dat", "a.dat", "b.dat"};
        if (afterTheSecondSave) {
            command.push_back("2");
        }
        ChildProcess saver(command, folder.path());
        ASSERT_TRUE(saver.start());
        if (afterTheSecondSave) {
            ASSERT_TRUE(waitUntilItSays(saver, "saved\n")) << saver.standardError();
        } else {
            ASSERT_TRUE(waitUntilItSays(saver, "saving\n")) << saver.standardError();
            std::this_thread::sleep_for(std::chrono::microseconds(std::rand() % kLatestKillUs));
        }
        saver.signal(SIGKILL);
        ASSERT_TRUE(saver.waitFor(5000));
        ASSERT_EQ(saver.termSignal(), SIGKILL) << saver.standardError();

        const std::string left = readWholeFile(scoreFile);
        if (afterTheSecondSave) {
            EXPECT_EQ(left, kTableB) << "kill " << kill;
        }
        if (left == kTableA) {
            ++leftA;
        } else if (left == kTableB) {
            ++leftB;
        } else {
            FAIL() << "kill " << kill << " left " << scoreFile << " holding \"" << left << "\"";
        }
        ASSERT_EQ(linkText(linkFile), linked ? kLinkText : "") << "kill " << kill;
        // The new table was still on its way to the disk when the kill came.
        if (std::filesystem::exists(replacementPathFor(scoreFile))) {
            ++killedBeforeTheRename;
        }
    }
    std::cout << kills << " kills: " << (linked ? kLinkText : "data.dat") << " held table A "
              << leftA << " times and table B " << leftB << " times; " << killedBeforeTheRename
              << " kills came in the middle of a save, before its rename\n";
    // Saves were finished (each table was left at times, the second surely by the kills
    // between two saves) and others were cut off in the middle; otherwise the kills
    // proved nothing.
    EXPECT_GT(leftA, 0);
    EXPECT_GT(leftB, 0);
    EXPECT_GT(killedBeforeTheRename, 0);
    if (linked) {
        EXPECT_FALSE(std::filesystem::exists(replacementPathFor(linkFile)));
    }
}

INSTANTIATE_TEST_SUITE_P(PlainAndLinked, SaveKill, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "LinkedScoreFile" : "ScoreFile");
                         });

}  // namespace
