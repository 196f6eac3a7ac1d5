// The real program on the dummy driver, killed outright (SIGKILL: a power switch, a flat
// battery, a killed browser) at the moments a score is being kept: a score is on disk from
// the moment it enters the table, and a save that cannot be made says so and loses nothing.
// Ten negative scores on disk make the first title menu ask for a name, for a score of 0:
// the same settlement as after a game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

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

// The program in a game folder holding table, preloaded to mark its moments and to play
// the script.
class ProgramRun {
public:
    ProgramRun(const std::string& table, const std::string& script,
               std::vector<std::string> commandBefore = {}) {
        writeWholeFile(folder.scoreFile(), table);
        const bool behindAnotherCommand = !commandBefore.empty();
        std::vector<std::string> command = std::move(commandBefore);
        for (const std::string& word : commandStarting(stepfallBinary())) {
            command.push_back(word);
        }
        game = std::make_unique<ChildProcess>(
            command, folder.path(),
            std::vector<std::pair<std::string, std::string>>{
                // Behind another command (unshare, sh) the library is preloaded by the
                // command's last step, so that the host's own programs never load a
                // library built for the handheld.
                {behindAnotherCommand ? "STEPFALL_PRELOAD" : "LD_PRELOAD", saveMomentsLibrary()},
                {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"},
                {"STEPFALL_MARK_DIR", marks.path()},
                {"STEPFALL_SAVE_SCRIPT", script}});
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

}  // namespace
