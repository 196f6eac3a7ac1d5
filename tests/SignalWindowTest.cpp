// The real program stopped by SIGTERM or SIGINT (a shutdown of the machine, ctrl-C in a
// terminal) on each of its screens, in a real window: it must end as a quit from the
// title menu does, with status 0 and every score of the run saved.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ChildProcess.h"
#include "GameFolder.h"
#include "RealWindow.h"
#include "ScreenComparison.h"

namespace {

// Ten scores below zero: a first game scoring 0 beats them all, so the first visit to
// the title menu asks for a name before any game is played.
const char* const kTenNegativeScores =
    "-1\nONE\n-2\nTWO\n-3\nTRE\n-4\nFOR\n-5\nFIV\n"
    "-6\nSIX\n-7\nSEV\n-8\nEIT\n-9\nNIN\n-10\nTEN\n";
// After one press of "up" on the first letter and the name taken: "BAA" with 0 at the
// top, the tenth old score pushed out.
const char* const kWithTheNewName =
    "0\nBAA\n-1\nONE\n-2\nTWO\n-3\nTRE\n-4\nFOR\n"
    "-5\nFIV\n-6\nSIX\n-7\nSEV\n-8\nEIT\n-9\nNIN\n";

// The score saved under a name, or kNoScore when no record has that name.
constexpr int kNoScore = INT_MIN;
int scoreSavedUnder(const std::string& table, const std::string& name) {
    std::istringstream lines(table);
    std::string score;
    std::string savedName;
    while (std::getline(lines, score) && std::getline(lines, savedName)) {
        if (savedName == name) {
            return std::stoi(score);
        }
    }
    return kNoScore;
}

// The table with the new name, then the game stopped in play entered under "AAA": below
// any older entry of the same score, and the tenth pushed out.
std::string withTheGameInPlay(int score) {
    std::istringstream lines(kWithTheNewName);
    std::string table;
    std::string oldScore;
    std::string oldName;
    bool entered = false;
    int records = 0;
    while (records < 10 && std::getline(lines, oldScore) && std::getline(lines, oldName)) {
        if (!entered && score > std::stoi(oldScore)) {
            table += std::to_string(score) + "\nAAA\n";
            entered = true;
            ++records;
        }
        if (records < 10) {
            table += oldScore + "\n" + oldName + "\n";
            ++records;
        }
    }
    return table;
}

// The splash screens alone take eight seconds; a slow build takes longer.
constexpr int kScreenTimeoutMs = 40000;
constexpr int kExitTimeoutMs = 20000;
// Within the three seconds that a handheld's exit hotkey waits before it kills, with half a
// second to spare. A quiet machine sees a quarter of a second; beside CI's builds and
// emulators the sanitizer build's program, its first run through the saving and quitting
// code paged in from a busy disk, has taken 1.6 s (and up to 2.2 s beside a disk kept
// writing by dd, its table in memory or not).
constexpr int kStopAnsweredWithinMs = 2500;

enum class Screen { NameEntry, TitleMenu, Play };

// The game's full-screen pictures. A screenshot shows the picture it is most like, when
// that one is clearly closer than any other: the text, board and sprites drawn over a
// picture cover only part of it, while a window not yet drawn (black) is about equally
// unlike them all.
const char* const kScreenPictures[] = {"namescreen.png", "intro.png", "menu2.jpg", "menu.png",
                                       "image.jpg"};
// An eighth of the 46 x 35 points that pointsUnlike compares.
constexpr int kClearMarginPoints = 200;

std::ostream& operator<<(std::ostream& out, Screen screen) {
    switch (screen) {
        case Screen::NameEntry: return out << "name entry";
        case Screen::TitleMenu: return out << "title menu";
        case Screen::Play: return out << "play";
    }
    return out;
}

const char* pictureOf(Screen screen) {
    switch (screen) {
        case Screen::NameEntry: return "menu2.jpg";
        case Screen::TitleMenu: return "menu.png";
        case Screen::Play: return "image.jpg";
    }
    return "";
}

class SignalWindowTest : public ::testing::TestWithParam<std::tuple<int, Screen>> {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.started()) << display.describe();
        for (const char* name : kScreenPictures) {
            pictures.emplace_back(IMG_Load((sourceDirectory() + "/Images/" + name).c_str()));
            ASSERT_NE(pictures.back(), nullptr) << name;
        }
    }

    // The picture the window shows now, by the name of its file; "" when there is no
    // screenshot or it is like none of them.
    std::string shownPicture(const std::string& shotName) {
        OwnedSurface shot(driver.screenshot(window, folder.file(shotName)));
        if (shot == nullptr) {
            return "";
        }
        std::vector<int> unlike;
        for (const OwnedSurface& picture : pictures) {
            unlike.push_back(pointsUnlike(shot.get(), picture.get()));
        }
        const int closest = clearlyClosest(unlike, kClearMarginPoints);
        return closest < 0 ? "" : kScreenPictures[closest];
    }

    // Takes screenshots until the window shows the screen; false after the time-out.
    bool waitForScreen(Screen screen, const std::string& shotName) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kScreenTimeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            lastSeen = shownPicture(shotName);
            if (lastSeen == pictureOf(screen)) {
                return true;
            }
            sleepMs(200);
        }
        return false;
    }

    VirtualDisplay display;
    WindowDriver driver{display};
    GameFolder folder;
    std::vector<OwnedSurface> pictures;
    std::string window;
    std::string lastSeen;
};

// Brings the game to the screen: the name asked for at the first visit to the menu
// (one "up": the name reads "BAA"), then the menu itself once the name is taken, then
// a game started from the menu. Stopped in play, that game is settled before the run
// ends: its score beats the tenth, now -9, and enters the table under the name as it
// stands.
TEST_P(SignalWindowTest, StoppedProgramEndsWithStatusZeroAndKeepsEveryScore) {
    const auto [signalNumber, screen] = GetParam();
    writeWholeFile(folder.scoreFile(), kTenNegativeScores);
    // The splash screens are skipped: the screens stopped on come after them.
    auto environment = preloading({splashSkipLibrary()});
    environment.insert(environment.end(),
                       {{"DISPLAY", display.name()}, {"SDL_VIDEODRIVER", "x11"}});
    ChildProcess game({stepfallBinary()}, folder.path(), environment);
    ReportRealWindowRunOnFailure report(display, game);
    ASSERT_TRUE(game.start());
    window = driver.findWindow("Stepfall", kScreenTimeoutMs, game);
    ASSERT_FALSE(window.empty()) << "no window named Stepfall on " << display.name();

    ASSERT_TRUE(waitForScreen(Screen::NameEntry, "name-entry.png")) << "showing " << lastSeen;
    ASSERT_TRUE(driver.pressKeys(window, "Up"));
    if (screen == Screen::NameEntry) {
        // The letter must have changed before the signal comes, or it is not yet typed.
        OwnedSurface before(IMG_Load(folder.file("name-entry.png").c_str()));
        OwnedSurface now;
        for (int tries = 0; tries < 50; ++tries) {
            now.reset(driver.screenshot(window, folder.file("name-typed.png")));
            if (now != nullptr && countDifferentPixels(now.get(), before.get()) > 0) {
                break;
            }
            sleepMs(100);
        }
        ASSERT_NE(now, nullptr);
        ASSERT_GT(countDifferentPixels(now.get(), before.get()), 0) << "the letter never changed";
    } else {
        ASSERT_TRUE(driver.pressKeys(window, "space"));
        ASSERT_TRUE(waitForScreen(Screen::TitleMenu, "menu.png")) << "showing " << lastSeen;
        if (screen == Screen::Play) {
            ASSERT_TRUE(driver.pressKeys(window, "space"));
            ASSERT_TRUE(waitForScreen(Screen::Play, "play.png")) << "showing " << lastSeen;
        }
    }

    const auto signalled = std::chrono::steady_clock::now();
    game.signal(signalNumber);
    ASSERT_TRUE(game.waitFor(kExitTimeoutMs)) << "the program did not end";
    const auto endedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - signalled)
                             .count();
    // A handheld's exit hotkey (PortMaster's gptokeyb) kills the program three seconds
    // after its SIGTERM: by then the table must be saved and the program gone.
    EXPECT_LT(endedMs, kStopAnsweredWithinMs) << "ended " << endedMs << " ms after the signal";
    RecordProperty("msFromSignalToEnd", static_cast<int>(endedMs));
    std::printf("%s: ended %lld ms after the signal\n",
                ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                static_cast<long long>(endedMs));
    EXPECT_EQ(game.termSignal(), 0) << "killed by the signal instead of quitting";
    EXPECT_EQ(game.exitStatus(), 0) << game.standardError();
    const std::string saved = readWholeFile(folder.scoreFile());
    if (screen == Screen::Play) {
        const int played = scoreSavedUnder(saved, "AAA");
        ASSERT_NE(played, kNoScore) << "the game in play was not entered:\n" << saved;
        // Standing still on level 1 the score moves only when a points bonus lands on the
        // player, by 100 each time.
        EXPECT_TRUE(played >= 0 && played % 100 == 0) << played;
        EXPECT_EQ(saved, withTheGameInPlay(played));
    } else {
        EXPECT_EQ(saved, kWithTheNewName);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("data.dat.tmp")));
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<int, Screen>>& info) {
    const auto [signalNumber, screen] = info.param;
    const char* screenName = screen == Screen::NameEntry   ? "OnNameEntry"
                             : screen == Screen::TitleMenu ? "OnTitleMenu"
                                                           : "DuringPlay";
    return std::string(signalNumber == SIGTERM ? "Sigterm" : "Sigint") + screenName;
}

INSTANTIATE_TEST_SUITE_P(SignalOnEachScreen, SignalWindowTest,
                         ::testing::Combine(::testing::Values(SIGTERM, SIGINT),
                                            ::testing::Values(Screen::NameEntry, Screen::TitleMenu,
                                                              Screen::Play)),
                         caseName);

// True once the process catches the signal: SDL has started and turns it into a quit
// request. Before that the signal would simply end the process.
bool catchesSignal(pid_t pid, int signalNumber) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) {
            const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
            return ((caught >> (signalNumber - 1)) & 1) != 0;
        }
    }
    return false;
}

// Starts the program with no display in its folder and stops it with SIGTERM during the
// splash screens, once SDL has started and turns the signal into a quit request; the
// request takes effect on the first visit to the menu. No window is needed.
::testing::AssertionResult stopDuringSplashScreens(ChildProcess& game) {
    if (!game.start()) {
        return ::testing::AssertionFailure() << "the program did not start";
    }
    for (int waited = 0; waited < kScreenTimeoutMs && !catchesSignal(game.pid(), SIGTERM);
         waited += 20) {
        sleepMs(20);
    }
    if (!catchesSignal(game.pid(), SIGTERM)) {
        return ::testing::AssertionFailure()
               << "the signal is never caught: " << game.standardError();
    }
    game.signal(SIGTERM);
    if (!game.waitFor(kScreenTimeoutMs)) {
        return ::testing::AssertionFailure() << "the program did not end";
    }
    return ::testing::AssertionSuccess();
}

// No save of a stopped run can be written (the temporary file's place is taken by a
// folder): the run still ends with status 0, each save says why in one line (as the name
// entry opens, with the name as it stands when the stop reaches it, and at the end of the
// run), and the previous table stays whole.
TEST(SignalWithFailedSave, StoppedProgramWhoseSaveFailsSaysSoAndKeepsThePreviousTable) {
    GameFolder folder;
    writeWholeFile(folder.scoreFile(), kTenNegativeScores);
    ASSERT_TRUE(std::filesystem::create_directory(folder.file("data.dat.tmp")));
    ChildProcess game({stepfallBinary()}, folder.path(), {{"SDL_VIDEODRIVER", "dummy"}});
    ASSERT_TRUE(stopDuringSplashScreens(game));
    EXPECT_EQ(game.exitStatus(), 0);
    const std::string failedSave =
        std::string("Couldn't save the high scores to data.dat: ") + std::strerror(EEXIST) + "\n";
    EXPECT_EQ(game.standardError(), failedSave + failedSave + failedSave);
    EXPECT_EQ(readWholeFile(folder.scoreFile()), kTenNegativeScores);
}

// What a link names, or "" when path is no link.
std::string linkText(const std::string& path) {
    std::error_code error;
    return std::filesystem::read_symlink(path, error).string();
}

// A player's data.dat linked into a synced folder: the stopped run reads the table
// through the link and saves the new one there (the first visit to the menu takes
// the name "AAA" for a score of 0), and the link stays a link.
TEST(SignalWithLinkedScoreFile, StoppedProgramSavesThroughTheLinkAndKeepsIt) {
    GameFolder folder;
    ASSERT_TRUE(std::filesystem::create_directory(folder.file("synced")));
    writeWholeFile(folder.file("synced/scores.dat"), kTenNegativeScores);
    ASSERT_EQ(symlink("synced/scores.dat", folder.scoreFile().c_str()), 0);
    ChildProcess game({stepfallBinary()}, folder.path(), {{"SDL_VIDEODRIVER", "dummy"}});
    ASSERT_TRUE(stopDuringSplashScreens(game));
    EXPECT_EQ(game.exitStatus(), 0);
    EXPECT_EQ(game.standardError(), "");
    EXPECT_EQ(linkText(folder.scoreFile()), "synced/scores.dat");
    EXPECT_EQ(readWholeFile(folder.file("synced/scores.dat")),
              "0\nAAA\n-1\nONE\n-2\nTWO\n-3\nTRE\n-4\nFOR\n"
              "-5\nFIV\n-6\nSIX\n-7\nSEV\n-8\nEIT\n-9\nNIN\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("synced/scores.dat.tmp")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("data.dat.tmp")));
}

// A data.dat in a loop of links leads to no file: the stopped run ends at once with
// status 0 and one line naming data.dat and the reason, and the links stay as they were.
TEST(SignalWithLinkedScoreFile, StoppedProgramWhoseLinksLoopSaysSoAndLeavesThem) {
    GameFolder folder;
    ASSERT_TRUE(std::filesystem::create_directory(folder.file("synced")));
    ASSERT_EQ(symlink("synced/scores.dat", folder.scoreFile().c_str()), 0);
    ASSERT_EQ(symlink("../data.dat", folder.file("synced/scores.dat").c_str()), 0);
    ChildProcess game({stepfallBinary()}, folder.path(), {{"SDL_VIDEODRIVER", "dummy"}});
    ASSERT_TRUE(stopDuringSplashScreens(game));
    EXPECT_EQ(game.exitStatus(), 0);
    EXPECT_EQ(game.standardError(), std::string("Couldn't save the high scores to data.dat: ") +
                                        std::strerror(ELOOP) + "\n");
    EXPECT_EQ(linkText(folder.scoreFile()), "synced/scores.dat");
    EXPECT_EQ(linkText(folder.file("synced/scores.dat")), "../data.dat");
    EXPECT_FALSE(std::filesystem::exists(folder.file("data.dat.tmp")));
}

}  // namespace
