#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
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

// Everything under a folder, by its path there: a link as the text it holds, a file as
// its contents, a folder as "/". Links are not followed.
std::map<std::string, std::string> treeOf(const std::string& root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        if (entry.is_symlink()) {
            tree[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            tree[name] = "/";
        } else {
            tree[name] = readWholeFile(entry.path().string());
        }
    }
    return tree;
}

// A player's game folder whose data.dat is a link into a synced folder. Each layout
// makes the folders game/ and synced/ under root and the links of its case; the file
// they finally lead to, when it is there, holds an old table.
const char* const kOldTable = "1\nOLD\n";

void makeFolders(const std::string& root) {
    std::filesystem::create_directories(root + "/game");
    std::filesystem::create_directories(root + "/synced");
}

void link(const std::string& root, const std::string& linkPath, const std::string& text) {
    std::filesystem::create_symlink(text, root + "/" + linkPath);
}

// game/data.dat, then game/link1 ... up to count links, the last one into synced/.
void chainOfLinks(const std::string& root, int count) {
    makeFolders(root);
    writeWholeFile(root + "/synced/scores.dat", kOldTable);
    std::string from = "game/data.dat";
    for (int i = 1; i < count; ++i) {
        link(root, from, "link" + std::to_string(i));
        from = "game/link" + std::to_string(i);
    }
    link(root, from, "../synced/scores.dat");
}

// Saving through the link replaces the file it finally leads to, in one step as ever,
// and leaves every link as it was and nothing else behind. A relative link is read from
// its own folder, not from where the program runs.
TEST(HighScoreFile, SaveThroughALinkReplacesTheFileItLeadsToAndKeepsTheLink) {
    const struct {
        const char* what;
        void (*layOut)(const std::string& root);
        const char* finalFile;
    } cases[] = {
        {"an absolute link",
         [](const std::string& root) {
             makeFolders(root);
             writeWholeFile(root + "/synced/scores.dat", kOldTable);
             link(root, "game/data.dat", root + "/synced/scores.dat");
         },
         "synced/scores.dat"},
        {"a relative link",
         [](const std::string& root) {
             makeFolders(root);
             writeWholeFile(root + "/synced/scores.dat", kOldTable);
             link(root, "game/data.dat", "../synced/scores.dat");
         },
         "synced/scores.dat"},
        {"a chain of relative links, each read from its own folder",
         [](const std::string& root) {
             makeFolders(root);
             std::filesystem::create_directories(root + "/relay/kept");
             writeWholeFile(root + "/relay/kept/scores.dat", kOldTable);
             link(root, "game/data.dat", "../relay/data.dat");
             link(root, "relay/data.dat", "kept/scores.dat");
         },
         "relay/kept/scores.dat"},
        {"a link to a file not there yet, which is made",
         [](const std::string& root) {
             makeFolders(root);
             link(root, "game/data.dat", "../synced/scores.dat");
         },
         "synced/scores.dat"},
        {"forty links, as many as the system follows",
         [](const std::string& root) { chainOfLinks(root, 40); }, "synced/scores.dat"},
    };
    const HighScoreTable table = loadedFixture("eleven-records.dat");
    const std::string tableText = savedText(table);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        c.layOut(folder.path());
        std::map<std::string, std::string> expected = treeOf(folder.path());
        expected[c.finalFile] = tableText;
        EXPECT_TRUE(table.save(folder.file("game/data.dat").c_str()));
        EXPECT_EQ(treeOf(folder.path()), expected);
    }
}

// A loop of links, or a chain longer than the system follows, leads to no file: the save
// fails as others do, in one line naming the file and the reason, and changes nothing.
TEST(HighScoreFile, SaveThroughALoopOrTooLongAChainOfLinksFailsAndChangesNothing) {
    const struct {
        const char* what;
        void (*layOut)(const std::string& root);
    } cases[] = {
        {"a link to itself",
         [](const std::string& root) {
             makeFolders(root);
             link(root, "game/data.dat", "data.dat");
         }},
        {"a loop of two links",
         [](const std::string& root) {
             makeFolders(root);
             link(root, "game/data.dat", "../synced/scores.dat");
             link(root, "synced/scores.dat", "../game/data.dat");
         }},
        {"forty-one links", [](const std::string& root) { chainOfLinks(root, 41); }},
    };
    const HighScoreTable table = loadedFixture("eleven-records.dat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        c.layOut(folder.path());
        const std::map<std::string, std::string> before = treeOf(folder.path());
        const std::string path = folder.file("game/data.dat");
        CapturedStderr messages;
        EXPECT_FALSE(table.save(path.c_str()));
        EXPECT_EQ(messages.text(),
                  "Couldn't save the high scores to " + path + ": " + std::strerror(ELOOP) + "\n");
        EXPECT_EQ(treeOf(folder.path()), before);
    }
}

// What a save made under a fault left behind, as the process that made it saw it.
struct SaveUnderFault {
    int exitStatus = -1;  // 0 saved, 1 failed, 2 the fault could not be brought about
    std::string messages;
    std::string fileAfter;
    std::string namesAfter;
};

// Everything a pipe brings until it is closed.
std::string readAll(int descriptor) {
    std::string text;
    char buffer[256];
    ssize_t count = 0;
    while ((count = read(descriptor, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(count));
    }
    return text;
}

// Saves the table over folder/data.dat in a child process that first brings about the
// fault (causeFault writes the previous file itself, as a full disk must be made
// before it). The messages and what the child finds afterwards come back through
// pipes, which neither a file size limit nor a disk of the child's own cuts short.
SaveUnderFault saveUnderFault(const HighScoreTable& table, const std::string& folder,
                              bool (*causeFault)(const std::string& folder)) {
    int messagePipe[2];
    int reportPipe[2];
    if (pipe(messagePipe) != 0 || pipe(reportPipe) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(messagePipe[0]);
        close(reportPipe[0]);
        if (!causeFault(folder)) {
            _exit(2);
        }
        dup2(messagePipe[1], STDERR_FILENO);
        const std::string path = folder + "/data.dat";
        const bool saved = table.save(path.c_str());
        std::string report;
        for (const std::string& name : namesInFolder(folder)) {
            report += name + " ";
        }
        report += "\n" + readWholeFile(path);
        (void)!write(reportPipe[1], report.data(), report.size());
        _exit(saved ? 0 : 1);
    }
    close(messagePipe[1]);
    close(reportPipe[1]);
    SaveUnderFault outcome;
    outcome.messages = readAll(messagePipe[0]);
    const std::string report = readAll(reportPipe[0]);
    close(messagePipe[0]);
    close(reportPipe[0]);
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        outcome.exitStatus = WEXITSTATUS(status);
    }
    const size_t split = report.find('\n');
    if (split != std::string::npos) {
        outcome.namesAfter = report.substr(0, split);
        outcome.fileAfter = report.substr(split + 1);
    }
    return outcome;
}

const char* const kPreviousTable = "999\nOLD\n";

// Room for a few bytes only: the write of the new table is cut short.
bool fileSizeLimit(const std::string& folder) {
    constexpr rlim_t kRoomForAFewBytes = 16;
    writeWholeFile(folder + "/data.dat", kPreviousTable);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kRoomForAFewBytes, kRoomForAFewBytes};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// The folder may be read but not written. The superuser may write anywhere, so a child
// running as the superuser gives that up first.
bool readOnlyFolder(const std::string& folder) {
    constexpr uid_t kNobody = 65534;
    writeWholeFile(folder + "/data.dat", kPreviousTable);
    const mode_t readAndEnter = S_IRUSR | S_IXUSR | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH;
    return chmod(folder.c_str(), readAndEnter) == 0 && (getuid() != 0 || setuid(kNobody) == 0);
}

// A disk of one page, full with the previous table: in a mount namespace of the child's
// own, a small memory file system laid over the folder.
bool fullDisk(const std::string& folder) {
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return false;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("stepfall-full-disk", folder.c_str(), "tmpfs", 0, "size=4k") != 0) {
        return false;
    }
    writeWholeFile(folder + "/data.dat", kPreviousTable);
    return readWholeFile(folder + "/data.dat") == kPreviousTable;
}

// The save cannot finish: the previous table must survive whole, with nothing left
// beside it, and one line says which file could not be saved and why.
TEST(HighScoreFile, SaveThatCannotBeWrittenKeepsThePreviousFileAndSaysWhy) {
    const struct {
        const char* fault;
        bool (*causeFault)(const std::string&);
        int reason;
    } cases[] = {
        {"file size limit", fileSizeLimit, EFBIG},
        {"read-only folder", readOnlyFolder, EACCES},
        {"full disk", fullDisk, ENOSPC},
    };
    const HighScoreTable table = loadedFixture("eleven-records.dat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        TempDir folder;
        const SaveUnderFault outcome = saveUnderFault(table, folder.path(), c.causeFault);
        ASSERT_NE(outcome.exitStatus, 2) << "the fault could not be brought about here";
        EXPECT_EQ(outcome.exitStatus, 1) << "the save reports its failure";
        EXPECT_EQ(outcome.messages, "Couldn't save the high scores to " + folder.file("data.dat") +
                                        ": " + std::strerror(c.reason) + "\n");
        EXPECT_EQ(outcome.fileAfter, kPreviousTable);
        EXPECT_EQ(outcome.namesAfter, "data.dat ");
        chmod(folder.path().c_str(), S_IRWXU);
    }
}

}  // namespace
