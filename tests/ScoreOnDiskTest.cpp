// The real program on the dummy driver, killed outright (SIGKILL: a power switch, a flat
// battery, a killed browser) at the moments a score is being kept: a score is on disk from
// the moment it enters the table, and a save that cannot be made says so and loses nothing.
// Ten negative scores on disk make the first title menu ask for a name, for a score of 0:
// the same settlement as after a game.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BuildPaths.h"
#include "ChildProcess.h"
#include "GameFolder.h"
#include "TempDir.h"
#include "shell/ScoreFileLock.h"

namespace {

constexpr int kMarkTimeoutMs = 60000;
constexpr int kEndTimeoutMs = 30000;
// How long after the name entry opens the kills may come, in milliseconds.
constexpr int kLatestKillMs = 600;
constexpr int kRandomKills = 3;

const char* const kTenNegativeScores =
    "-1\nONE\n-2\nTWO\n-3\nTRE\n-4\nFOR\n-5\nFIV\n"
    "-6\nSIX\n-7\nSEV\n-8\nEIT\n-9\nNIN\n-10\nTEN\n";
// The same with 0 on top under a name, the tenth pushed out.
std::string withZeroUnder(const std::string& name) {
    return "0\n" + name + "\n-1\nONE\n-2\nTWO\n-3\nTRE\n-4\nFOR\n-5\nFIV\n" +
           "-6\nSIX\n-7\nSEV\n-8\nEIT\n-9\nNIN\n";
}
// A tenth score that a game ended at its first passes cannot reach, bonuses and all.
const char* const kTenHighScores =
    "10000\nONE\n9000\nTWO\n8000\nTRE\n7000\nFOR\n6000\nFIV\n"
    "5000\nSIX\n4000\nSEV\n3000\nEIT\n2000\nNIN\n1000\nTEN\n";

using Environment = std::vector<std::pair<std::string, std::string>>;

// The program in a game folder holding table, preloaded to mark its moments and to play
// the script. Given a folder of its own, the program runs there instead, on the table the
// test laid in it, beside other runs.
class ProgramRun {
public:
    ProgramRun(const std::string& table, const std::string& script,
               std::vector<std::string> commandBefore = {}, const std::string& sharedFolder = "",
               const Environment& moreEnvironment = {}) {
        if (sharedFolder.empty()) {
            writeWholeFile(folder.scoreFile(), table);
        }
        const bool behindAnotherCommand = !commandBefore.empty();
        std::vector<std::string> command = std::move(commandBefore);
        for (const std::string& word : commandStarting(stepfallBinary())) {
            command.push_back(word);
        }
        Environment environment{
            // Behind another command (unshare, sh) the library is preloaded by the
            // command's last step, so that the host's own programs never load a
            // library built for the handheld.
            {behindAnotherCommand ? "STEPFALL_PRELOAD" : "LD_PRELOAD", saveMomentsLibrary()},
            {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"},
            {"STEPFALL_MARK_DIR", marks.path()},
            {"STEPFALL_SAVE_SCRIPT", script}};
        environment.insert(environment.end(), moreEnvironment.begin(), moreEnvironment.end());
        game = std::make_unique<ChildProcess>(
            command, sharedFolder.empty() ? folder.path() : sharedFolder, environment);
    }
    ~ProgramRun() {
        if (game->running()) {
            game->signal(SIGKILL);
            game->waitFor(kEndTimeoutMs);
        }
    }

    bool reaches(const std::string& mark) {
        return waitForFileOrEnd(*game, marks.file(mark), kMarkTimeoutMs);
    }
    // When the mark was made, in nanoseconds of the system's clock.
    long long markTime(const std::string& mark) {
        return std::stoll(readWholeFile(marks.file(mark)));
    }
    // Stopping the program on the title menu is its quit choice.
    void quitFromTheMenu() {
        game->signal(SIGTERM);
        ASSERT_TRUE(game->waitFor(kEndTimeoutMs));
        EXPECT_EQ(game->exitStatus(), 0) << game->state() << "\n" << game->standardError();
    }
    void kill() {
        game->signal(SIGKILL);
        ASSERT_TRUE(game->waitFor(kEndTimeoutMs));
        ASSERT_EQ(game->termSignal(), SIGKILL) << game->state();
    }

    GameFolder folder;
    TempDir marks;
    std::unique_ptr<ChildProcess> game;
};

// Killed at a random moment after the name entry opens, before any name is confirmed: the
// table on disk is whole and holds the score under the name the entry starts with.
TEST(ScoreOnDisk, KilledDuringTheNameEntryKeepsTheScoreUnderTheStartingName) {
    std::random_device seed;
    std::mt19937 generator(seed());
    std::uniform_int_distribution<int> moment(0, kLatestKillMs);
    for (int kill = 0; kill < kRandomKills; ++kill) {
        const int afterMs = moment(generator);
        SCOPED_TRACE("killed " + std::to_string(afterMs) + " ms after the name entry opened");
        ProgramRun run(kTenNegativeScores, "");
        ASSERT_TRUE(run.game->start());
        ASSERT_TRUE(run.reaches("name-entry-open")) << run.game->standardError();
        run.game->waitFor(afterMs);
        run.kill();
        EXPECT_EQ(readWholeFile(run.folder.scoreFile()), withZeroUnder("AAA"));
        EXPECT_FALSE(std::ifstream(run.folder.file("data.dat.tmp")).good());
    }
}

// Killed as soon as the title menu shows after the name is confirmed: the name is there.
TEST(ScoreOnDisk, KilledWhenTheMenuShowsKeepsTheConfirmedName) {
    ProgramRun run(kTenNegativeScores, "confirm");
    ASSERT_TRUE(run.game->start());
    ASSERT_TRUE(run.reaches("menu-1")) << run.game->standardError();
    run.kill();
    EXPECT_EQ(readWholeFile(run.folder.scoreFile()), withZeroUnder("BAA"));
}

// A game whose score does not enter the table writes nothing: the file is left as it was,
// to its modification time.
TEST(ScoreOnDisk, GameThatDoesNotQualifyLeavesTheFileUntouched) {
    ProgramRun run(kTenHighScores, "play");
    struct stat before {};
    ASSERT_EQ(stat(run.folder.scoreFile().c_str(), &before), 0);
    ASSERT_TRUE(run.game->start());
    ASSERT_TRUE(run.reaches("menu-2")) << run.game->standardError();
    run.kill();
    struct stat after {};
    ASSERT_EQ(stat(run.folder.scoreFile().c_str(), &after), 0);
    EXPECT_EQ(readWholeFile(run.folder.scoreFile()), kTenHighScores);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// The game's folder made read-only under the program (a card that the system set
// read-only): every save says so in one line, the table on disk stays whole, and the
// game goes on: a game is started, played and settled after the failed saves.
TEST(ScoreOnDisk, FailedSavesSaySoKeepThePreviousTableAndTheGamePlaysOn) {
    const std::string readOnlyFolder =
        "mount --bind \"$PWD\" \"$PWD\" && mount -o remount,bind,ro \"$PWD\" && cd \"$PWD\" && "
        "LD_PRELOAD=\"$STEPFALL_PRELOAD\" exec \"$@\"";
    ProgramRun run(
        kTenNegativeScores, "confirm play",
        {"unshare", "--mount", "--propagation", "private", "sh", "-c", readOnlyFolder, "sh"});
    ASSERT_TRUE(run.game->start());
    if (!run.reaches("menu-1")) {
        if (run.game->standardError().find("mount") != std::string::npos) {
            GTEST_SKIP() << "no mount namespace here: " << run.game->standardError();
        }
        FAIL() << run.game->state() << "\n" << run.game->standardError();
    }
    ASSERT_TRUE(run.reaches("menu-2")) << "a game was played after the failed saves";
    run.kill();
    EXPECT_EQ(readWholeFile(run.folder.scoreFile()), kTenNegativeScores);
    std::istringstream lines(run.game->standardError());
    std::string line;
    int failures = 0;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line, "Couldn't save the high scores to data.dat: Read-only file system");
        ++failures;
    }
    // As each name entry opened, and with each confirmed name: the game after the failed
    // saves scored 0 too, which still beats the ninth negative score of the table.
    EXPECT_EQ(failures, 4);
}

// Two programs in one folder, both in the name entry at once, each with a score of 0
// entered under the starting name. They confirm their names in turn: the table holds
// both, in the order the scores were first stored, and no third entry; both quit from the
// menu and it still does. Through a linked data.dat the linked file holds them, the link
// stays, and the runs meet at the lock beside the linked file.
TEST(ScoreOnDisk, TwoRunsInOneFolderKeepBothNames) {
    const struct {
        const char* what;
        bool linked;
        bool firstConfirmsFirst;
    } cases[] = {
        {"the first to ask confirms first", false, true},
        {"through a link, the second to ask confirms first", true, false},
    };
    const std::string eightLeft =
        "-1\nONE\n-2\nTWO\n-3\nTRE\n-4\nFOR\n-5\nFIV\n-6\nSIX\n-7\nSEV\n-8\nEIT\n";
    const std::string bothProvisional = "0\nAAA\n0\nAAA\n" + eightLeft;
    const std::string bothNamed = "0\nBAA\n0\nCAA\n" + eightLeft;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder shared;
        TempDir elsewhere;
        const std::string stored = c.linked ? elsewhere.file("scores.dat") : shared.scoreFile();
        writeWholeFile(stored, kTenNegativeScores);
        if (c.linked) {
            ASSERT_EQ(symlink(stored.c_str(), shared.scoreFile().c_str()), 0);
        }
        ProgramRun first("", "cue", {}, shared.path(), {{"STEPFALL_NAME_UPS", "1"}});
        ProgramRun second("", "cue", {}, shared.path(), {{"STEPFALL_NAME_UPS", "2"}});
        ASSERT_TRUE(first.game->start());
        ASSERT_TRUE(first.reaches("name-entry-open")) << first.game->standardError();
        ASSERT_TRUE(second.game->start());
        ASSERT_TRUE(second.reaches("name-entry-open")) << second.game->standardError();
        EXPECT_EQ(readWholeFile(stored), bothProvisional);

        ProgramRun& confirmsFirst = c.firstConfirmsFirst ? first : second;
        ProgramRun& confirmsLast = c.firstConfirmsFirst ? second : first;
        for (ProgramRun* run : {&confirmsFirst, &confirmsLast}) {
            writeWholeFile(run->marks.file("cue"), "");
            ASSERT_TRUE(run->reaches("menu-1")) << run->game->standardError();
        }
        EXPECT_EQ(readWholeFile(stored), bothNamed);

        first.quitFromTheMenu();
        second.quitFromTheMenu();
        EXPECT_EQ(readWholeFile(stored), bothNamed);
        EXPECT_EQ(first.game->standardError() + second.game->standardError(), "");
        struct stat link {};
        ASSERT_EQ(lstat(shared.scoreFile().c_str(), &link), 0);
        EXPECT_EQ(S_ISLNK(link.st_mode), c.linked);
        EXPECT_TRUE(std::ifstream(stored + ".lock").good());
        EXPECT_EQ(std::ifstream(shared.file("data.dat.lock")).good(), !c.linked);
    }
}

// A run that finds the table's lock held (here by the test) waits for it: a lock let go
// after 300 ms lets the save through at once, and one held on is waited for no more than
// a second, after which the run saves without it and says so. Either way the save lands
// whole.
TEST(ScoreOnDisk, SaveWaitsForAHeldLockAtMostASecondAndLandsWhole) {
    constexpr long long kNsPerMs = 1000000;
    constexpr int kHoldMs = 300;
    // The file system stamps a file's time from a coarse clock, a few milliseconds behind.
    constexpr long long kFileClockLagNs = 20 * kNsPerMs;
    // Beyond the second: the save itself and a busy machine's lateness.
    constexpr long long kSaveAndLatenessNs = 500 * kNsPerMs;
    const struct {
        const char* what;
        bool letGo;
    } cases[] = {{"let go after 300 ms", true}, {"held on", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun run(kTenNegativeScores, "");
        const int lock =
            open(run.folder.file("data.dat.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(flock(lock, LOCK_EX), 0);
        ASSERT_TRUE(run.game->start());
        ASSERT_TRUE(run.reaches("lock-wait")) << run.game->standardError();
        const long long waitBegan = run.markTime("lock-wait");
        long long letGoAt = 0;
        if (c.letGo) {
            run.game->waitFor(kHoldMs);
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            letGoAt = now.tv_sec * 1000 * kNsPerMs + now.tv_nsec;
            close(lock);
        }
        ASSERT_TRUE(run.reaches("name-entry-open")) << run.game->standardError();
        if (!c.letGo) {
            close(lock);
        }
        struct stat saved {};
        ASSERT_EQ(stat(run.folder.scoreFile().c_str(), &saved), 0);
        const long long savedAt = saved.st_mtim.tv_sec * 1000 * kNsPerMs + saved.st_mtim.tv_nsec;
        if (c.letGo) {
            EXPECT_GE(savedAt, letGoAt - kFileClockLagNs);
            EXPECT_LT(savedAt - waitBegan, kMostScoreLockWaitMs * kNsPerMs);
            EXPECT_EQ(run.game->standardError(), "");
        } else {
            EXPECT_GE(savedAt - waitBegan, (kMostScoreLockWaitMs - 100) * kNsPerMs);
            EXPECT_LE(savedAt - waitBegan, kMostScoreLockWaitMs * kNsPerMs + kSaveAndLatenessNs);
            EXPECT_EQ(run.game->standardError(),
                      "Couldn't lock the high scores with data.dat.lock: another run held it for "
                      "a second; going on without it\n");
        }
        EXPECT_EQ(readWholeFile(run.folder.scoreFile()), withZeroUnder("AAA"));
        EXPECT_FALSE(std::ifstream(run.folder.file("data.dat.tmp")).good());
        run.kill();
    }
}

}  // namespace
