// Runs that share one stored table (two windows in one folder, two tabs): each save reads
// the table as stored, makes the run's own change and writes it, in turns through the lock
// beside the table. Here the runs are tables of one process over the test's data.dat, and
// the lock's waits are instant and counted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CapturedStderr.h"
#include "FakeDelay.h"
#include "ScoreFixtures.h"
#include "TempDir.h"
#include "game/NameEntry.h"
#include "shell/ScoreFileLock.h"
#include "shell/ScoreKeeping.h"
#include "shell/ShellState.h"

namespace {

namespace fs = std::filesystem;

const char* const kTenNegativeScores =
    "-1\nONE\n-2\nTWO\n-3\nTRE\n-4\nFOR\n-5\nFIV\n-6\nSIX\n-7\nSEV\n-8\nEIT\n-9\nNIN\n-10\nTEN\n";
const Rows kEightNegativeScores = {{-1, "ONE"}, {-2, "TWO"}, {-3, "TRE"}, {-4, "FOR"},
                                   {-5, "FIV"}, {-6, "SIX"}, {-7, "SEV"}, {-8, "EIT"}};

Rows storedRows() {
    HighScoreTable stored;
    stored.load(kScoreFilePath);
    return rowsOf(stored);
}

Rows operator+(Rows top, const Rows& rest) {
    top.insert(top.end(), rest.begin(), rest.end());
    return top;
}

// One run's own table and the score it has entered under the starting name.
struct SharingRun {
    HighScoreTable table;
    EnteredScore entered;
};

// What a run does: enter a score under the starting name as its name entry opens, or
// confirm the name typed for the score it entered.
struct Step {
    int run;
    int score;
    const char* confirmedName;  // nullptr: the entry opens
};

class ScoreKeepingTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove(kScoreFilePath);
        clearRecordedDelays();
    }
    void TearDown() override { setDelayHook(nullptr); }

    static void play(std::vector<SharingRun>& runs, const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SharingRun& run = runs[step.run];
            if (step.confirmedName == nullptr) {
                run.entered = enterScore(run.table, step.score, kStartingName);
            } else {
                confirmEnteredName(run.table, run.entered, step.confirmedName);
            }
        }
    }
};

// Both runs' names are kept, each in its own entry, ties in the order the scores were
// first stored, with no entry left under the starting name; quitting either run writes
// the others' entries back too.
TEST_F(ScoreKeepingTest, EachRunNamesItsOwnEntryWhateverTheOtherDidMeanwhile) {
    const struct {
        const char* what;
        std::vector<Step> steps;
        Rows expected;
    } cases[] = {
        {"equal scores, the first to ask confirms first",
         {{0, 0, nullptr}, {1, 0, nullptr}, {0, 0, "BAA"}, {1, 0, "CAA"}},
         Rows{{0, "BAA"}, {0, "CAA"}} + kEightNegativeScores},
        {"equal scores, the second to ask confirms first",
         {{0, 0, nullptr}, {1, 0, nullptr}, {1, 0, "CAA"}, {0, 0, "BAA"}},
         Rows{{0, "BAA"}, {0, "CAA"}} + kEightNegativeScores},
        {"the second keeps the starting name, the first renames",
         {{0, 0, nullptr}, {1, 0, nullptr}, {1, 0, "AAA"}, {0, 0, "BAA"}},
         Rows{{0, "BAA"}, {0, "AAA"}} + kEightNegativeScores},
        {"one game settled before the other's entry opens",
         {{0, 0, nullptr}, {0, 0, "BAA"}, {1, 0, nullptr}, {1, 0, "CAA"}},
         Rows{{0, "BAA"}, {0, "CAA"}} + kEightNegativeScores},
        {"a better score stored between the entry and its name",
         {{0, 0, nullptr}, {1, 5, nullptr}, {1, 5, "CAA"}, {0, 0, "BAA"}},
         Rows{{5, "CAA"}, {0, "BAA"}} + kEightNegativeScores},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeWholeFile(kScoreFilePath, kTenNegativeScores);
        std::vector<SharingRun> runs(2);
        play(runs, c.steps);
        EXPECT_EQ(storedRows(), c.expected);
        EXPECT_EQ(rowsOf(runs[c.steps.back().run].table), c.expected)
            << "the last to save shows what it stored";
        for (SharingRun& run : runs) {
            EXPECT_TRUE(keepHighScores(run.table));
            EXPECT_EQ(storedRows(), c.expected) << "a run that quits keeps the other's entries";
        }
    }
}

// A provisional entry that better scores of another run push out of the ten stays out when
// its name is confirmed: the confirmation writes nothing.
TEST_F(ScoreKeepingTest, EntryPushedOutMeanwhileIsNotBroughtBackByItsName) {
    writeWholeFile(kScoreFilePath,
                   "100\nA\n90\nB\n80\nC\n70\nD\n60\nE\n50\nF\n40\nG\n30\nH\n20\nI\n10\nJ\n");
    std::vector<SharingRun> runs(2);
    play(runs, {{0, 15, nullptr}, {1, 95, nullptr}, {1, 95, "CAA"}});
    const Rows beforeTheName = storedRows();
    ASSERT_EQ(beforeTheName.back(), Row(20, "I"));
    const auto writtenBefore = fs::last_write_time(kScoreFilePath);
    play(runs, {{0, 15, "BAA"}});
    EXPECT_EQ(storedRows(), beforeTheName);
    EXPECT_EQ(fs::last_write_time(kScoreFilePath), writtenBefore);
    EXPECT_EQ(rowsOf(runs[0].table), beforeTheName) << "the menu shows the table as stored";
}

// Another run holding the lock delays a save by at most a second of pauses: a lock let go
// during the wait lets the save through at once, and one held throughout is gone without,
// in one line on standard error. The lock is the one beside the file a linked data.dat
// leads to; a lock file beside the link itself is no one's.
TEST_F(ScoreKeepingTest, SaveWaitsForTheLockBesideTheStoredFileAtMostASecond) {
    constexpr int kPausesInASecond = kMostScoreLockWaitMs / kScoreLockRetryMs;
    constexpr int kNeverLetGo = -1;
    TempDir elsewhere;
    const std::string linkedFile = elsewhere.file("scores.dat");
    const struct {
        const char* what;
        bool linked;
        std::string heldLock;
        int letGoAfterPauses;
        int expectedPauses;
        bool said;
    } cases[] = {
        {"no other run", false, "", kNeverLetGo, 0, false},
        {"let go after three pauses", false, "data.dat.lock", 3, 3, false},
        {"held throughout", false, "data.dat.lock", kNeverLetGo, kPausesInASecond, true},
        {"linked, held beside the linked file", true, linkedFile + ".lock", kNeverLetGo,
         kPausesInASecond, true},
        {"linked, held beside the link", true, "data.dat.lock", kNeverLetGo, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(kScoreFilePath);
        fs::remove(linkedFile);
        writeWholeFile(c.linked ? linkedFile : kScoreFilePath, kTenNegativeScores);
        if (c.linked) {
            fs::create_symlink(linkedFile, kScoreFilePath);
        }
        int lock = -1;
        if (!c.heldLock.empty()) {
            lock = open(c.heldLock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(lock, 0);
            ASSERT_EQ(flock(lock, LOCK_EX), 0);
        }
        clearRecordedDelays();
        setDelayHook([&](Uint32) {
            if (static_cast<int>(recordedDelays().size()) == c.letGoAfterPauses) {
                close(lock);
                lock = -1;
            }
        });
        CapturedStderr messages;
        HighScoreTable table;
        const EnteredScore entered = enterScore(table, 0, kStartingName);
        const std::string said = messages.text();
        setDelayHook(nullptr);
        if (lock >= 0) {
            close(lock);
        }
        EXPECT_TRUE(entered.stored);
        EXPECT_EQ(recordedDelays(), std::vector<Uint32>(c.expectedPauses, kScoreLockRetryMs));
        const std::string heldTooLong = "Couldn't lock the high scores with " +
                                        scoreLockPathFor(kScoreFilePath) +
                                        ": another run held it for a second; going on without it\n";
        EXPECT_EQ(said, c.said ? heldTooLong : "");
        EXPECT_EQ(storedRows(), (Rows{{0, "AAA"}} + kEightNegativeScores + Rows{{-9, "NIN"}}));
        EXPECT_EQ(fs::is_symlink(kScoreFilePath), c.linked);
    }
}

}  // namespace
