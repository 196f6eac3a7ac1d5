#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CapturedStderr.h"
#include "FolderListing.h"
#include "ScoreFixtures.h"
#include "TempDir.h"
#include "shell/FileReplacement.h"
#include "shell/HighScoreTable.h"

namespace {

// Ten entries scoring 100, 90, ..., 10 more than the given tenth score.
HighScoreTable fullTableWithTenth(int tenthScore) {
    HighScoreTable table;
    for (int i = 0; i < kMaxHighScores; ++i) {
        table.add(tenthScore + 10 * i, "TEN");
    }
    return table;
}

std::string savedText(const HighScoreTable& table) {
    TempDir folder;
    const std::string path = folder.file("data.dat");
    EXPECT_TRUE(table.save(path.c_str()));
    EXPECT_EQ(namesInFolder(folder.path()), std::vector<std::string>{"data.dat"})
        << "nothing else is left";
    return readWholeFile(path);
}

TEST(HighScoreFile, LoadsRecordsBestFirstWithEqualScoresInFileOrder) {
    EXPECT_EQ(rowsOf(loadedFixture("unordered-records-with-a-tie.dat")),
              (Rows{{500, "EEE"}, {300, "CCC"}, {300, "DDD"}, {100, "AAA"}}));
}

TEST(HighScoreFile, ReadsEveryKindOfLine) {
    const struct {
        const char* fixture;
        Rows rows;
    } cases[] = {
        {"odd-number-of-lines.dat", {{700, "SUE"}}},
        {"long-and-empty-names.dat", {{250, "ALI"}, {150, ""}}},
        {"negative-scores.dat", {{0, "ZER"}, {-5, "NEG"}, {INT_MIN, "MIN"}}},
        {"line-of-80-characters-ends-reading.dat", {{900, "LLL"}}},
        {"carriage-returns.dat", {{120, "AB\r"}, {60, "XYZ"}}},
        {"scores-that-are-not-numbers.dat",
         {{INT_MAX, "EEE"},
          {42, "AAA"},
          {7, "CCC"},
          {5, "HHH"},
          {0, "BBB"},
          {0, "GGG"},
          {-12, "DDD"},
          {INT_MIN, "FFF"}}},
        {"last-line-without-line-feed.dat", {{10, "END"}}},
        {"no-such-file.dat", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        EXPECT_EQ(rowsOf(loadedFixture(c.fixture)), c.rows);
    }
}

TEST(HighScoreFile, KeepsElevenRecordsButSavesOnlyTheBestTen) {
    HighScoreTable table = loadedFixture("eleven-records.dat");
    ASSERT_EQ(table.entries.size(), 11u);
    EXPECT_EQ(table.entries.back().score, 10);
    EXPECT_EQ(table.shownCount(), kMaxHighScores);
    EXPECT_EQ(savedText(table),
              "110\nN11\n100\nN10\n90\nN09\n80\nN08\n70\nN07\n"
              "60\nN06\n50\nN05\n40\nN04\n30\nN03\n20\nN02\n");
}

TEST(HighScoreFile, WritesBackWhatItReadsInTheSameFormat) {
    const struct {
        const char* fixture;
        const char* saved;
    } cases[] = {
        {"negative-scores.dat", "0\nZER\n-5\nNEG\n-2147483648\nMIN\n"},
        {"long-and-empty-names.dat", "250\nALI\n150\n\n"},
        {"carriage-returns.dat", "120\nAB\r\n60\nXYZ\n"},
        {"odd-number-of-lines.dat", "700\nSUE\n"},
        {"no-such-file.dat", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const HighScoreTable table = loadedFixture(c.fixture);
        const std::string text = savedText(table);
        EXPECT_EQ(text, c.saved);

        TempDir folder;
        writeWholeFile(folder.file("data.dat"), text);
        HighScoreTable reread;
        reread.load(folder.file("data.dat").c_str());
        EXPECT_EQ(rowsOf(reread), rowsOf(table));
    }
}

TEST(HighScoreTable, NewScoreMustBeatTheTenth) {
    const HighScoreTable table = fullTableWithTenth(40);
    EXPECT_FALSE(table.qualifies(40));
    EXPECT_TRUE(table.qualifies(41));

    const HighScoreTable negative = fullTableWithTenth(-20);
    EXPECT_TRUE(negative.qualifies(0));
    EXPECT_TRUE(negative.qualifies(-19));
    EXPECT_FALSE(negative.qualifies(-20));
}

TEST(HighScoreTable, MissingTenthEntryCountsAsScoreOfZero) {
    for (const char* fixture : {"no-such-file.dat", "negative-scores.dat"}) {
        SCOPED_TRACE(fixture);
        const HighScoreTable table = loadedFixture(fixture);
        EXPECT_TRUE(table.qualifies(1));
        EXPECT_FALSE(table.qualifies(0));
        EXPECT_FALSE(table.qualifies(-1));
    }
}

TEST(HighScoreTable, NewScoreGoesBelowOlderEqualScores) {
    HighScoreTable table = loadedFixture("eleven-records.dat");
    table.add(50, "NEW");
    table.add(110, "TOP");
    const Rows rows = rowsOf(table);
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[0], Row(110, "N11"));
    EXPECT_EQ(rows[1], Row(110, "TOP"));
    EXPECT_EQ(rows[7], Row(50, "N05"));
    EXPECT_EQ(rows[8], Row(50, "NEW"));
    // Two games entered in one run: the save still writes only the best ten.
    EXPECT_EQ(savedText(table),
              "110\nN11\n110\nTOP\n100\nN10\n90\nN09\n80\nN08\n"
              "70\nN07\n60\nN06\n50\nN05\n50\nNEW\n40\nN04\n");
}

TEST(HighScoreTable, EntersThreeCharactersAndTurnsLineFeedsIntoBlanks) {
    const char unusual[] = {'\t', '\r', static_cast<char>(128), '\0'};
    HighScoreTable table;
    table.add(300, "A\nB");
    table.add(200, "LONGER");
    table.add(100, unusual);
    table.add(50, "\n\n\n");
    EXPECT_EQ(rowsOf(table), (Rows{{300, "A B"}, {200, "LON"}, {100, unusual}, {50, "   "}}));

    // Every record still takes exactly two lines, so the file reads back the same.
    TempDir folder;
    writeWholeFile(folder.file("data.dat"), savedText(table));
    HighScoreTable reread;
    reread.load(folder.file("data.dat").c_str());
    EXPECT_EQ(rowsOf(reread), rowsOf(table));
}

TEST(HighScoreFile, SaveReplacesTheLeftoverOfAnInterruptedSave) {
    TempDir folder;
    const std::string path = folder.file("data.dat");
    writeWholeFile(path, "1\nOLD\n");
    writeWholeFile(replacementPathFor(path), "half a sav");
    ASSERT_TRUE(loadedFixture("odd-number-of-lines.dat").save(path.c_str()));
    EXPECT_EQ(readWholeFile(path), "700\nSUE\n");
    EXPECT_EQ(namesInFolder(folder.path()), std::vector<std::string>{"data.dat"});
}

// A save that cannot be written says so in one line naming the file and the reason, and
// changes nothing that was there.
TEST(HighScoreFile, FailedSaveReportsAndLeavesTheOldFileAlone) {
    TempDir folder;
    const std::string missingFolderPath = folder.file("gone/data.dat");
    const std::string folderInTheWay = folder.file("data.dat");
    ASSERT_EQ(mkdir(folderInTheWay.c_str(), 0755), 0);
    writeWholeFile(folderInTheWay + "/keep", "kept");

    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {missingFolderPath, std::strerror(ENOENT)},
        {folderInTheWay, std::strerror(EISDIR)},
    };
    const HighScoreTable table = loadedFixture("eleven-records.dat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CapturedStderr messages;
        EXPECT_FALSE(table.save(c.path.c_str()));
        EXPECT_EQ(messages.text(),
                  "Couldn't save the high scores to " + c.path + ": " + c.reason + "\n");
    }
    EXPECT_EQ(namesInFolder(folder.path()), std::vector<std::string>{"data.dat"});
    EXPECT_EQ(readWholeFile(folderInTheWay + "/keep"), "kept");
}

// The disk fills up in the middle of the save: the previous scores must survive whole.
TEST(HighScoreFile, FullDiskDuringSaveKeepsThePreviousFile) {
    TempDir folder;
    const std::string path = folder.file("data.dat");
    const std::string previous = "999\nOLD\n";
    writeWholeFile(path, previous);
    const HighScoreTable table = loadedFixture("eleven-records.dat");
    constexpr rlim_t kRoomForAFewBytes = 16;
    // The messages go through a pipe, which the file size limit does not cut short.
    int messagePipe[2];
    ASSERT_EQ(pipe(messagePipe), 0);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        dup2(messagePipe[1], STDERR_FILENO);
        const rlimit limit{kRoomForAFewBytes, kRoomForAFewBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(table.save(path.c_str()) ? 0 : 1);
    }
    close(messagePipe[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the save reports its failure";
    char messages[256] = {};
    EXPECT_GT(read(messagePipe[0], messages, sizeof messages - 1), 0);
    close(messagePipe[0]);
    EXPECT_EQ(std::string(messages),
              "Couldn't save the high scores to " + path + ": " + std::strerror(EFBIG) + "\n");
    EXPECT_EQ(readWholeFile(path), previous);
    EXPECT_EQ(namesInFolder(folder.path()), std::vector<std::string>{"data.dat"});
}

}  // namespace
