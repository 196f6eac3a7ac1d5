// The desktop package played a little in a real window: unpacked (never installed),
// started through its launcher with a home folder of the test's own, it opens a window
// three times the handheld's screen, shows the title menu, plays a game from the keys,
// and quits from the menu with the score kept in the player's folder. The screenshot of
// play it takes is the one the package's AppStream metadata shows
// (build/desktop/screenshot.png; desktop/screenshot.png is a copy of one).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "GameFolder.h"
#include "RealWindow.h"
#include "ScreenComparison.h"
#include "TestScreen.h"
#include "UnpackedPackage.h"

namespace fs = std::filesystem;

namespace {

constexpr int kScale = 3;
constexpr int kScreenTimeoutMs = 40000;
constexpr int kExitTimeoutMs = 20000;
// Escape is pressed again after a wait longer than the game's pause after a fall.
constexpr int kLeavePresses = 8;
constexpr int kLeaveWaitMs = 5000;
// An eighth of the 46 x 35 points compared: a screen is recognised only when its picture
// is clearly the closest.
constexpr int kClearMarginPoints = 200;

// Ten scores far below zero, beaten by a game of a few hops.
const char* const kTenLowScores =
    "-1000\nONE\n-2000\nTWO\n-3000\nTRE\n-4000\nFOR\n-5000\nFIV\n"
    "-6000\nSIX\n-7000\nSEV\n-8000\nEIT\n-9000\nNIN\n-10000\nTEN\n";

const char* const kScreenPictures[] = {"menu.png", "image.jpg", "menu2.jpg", "intro.png",
                                       "namescreen.png"};

// Like pointsUnlike, for a screenshot of the window enlarged kScale times: the middle
// pixel of each enlarged one is compared.
int pointsUnlikeEnlarged(SDL_Surface* shot, SDL_Surface* picture) {
    constexpr int kStep = 7;
    int unlike = 0;
    for (int y = 0; y < 240; y += kStep) {
        for (int x = 0; x < 320; x += kStep) {
            const Rgb a = pixelAt(shot, x * kScale + kScale / 2, y * kScale + kScale / 2);
            const Rgb b = pixelAt(picture, x, y);
            if (std::abs(a.r - b.r) > 10 || std::abs(a.g - b.g) > 6 || std::abs(a.b - b.b) > 10) {
                ++unlike;
            }
        }
    }
    return unlike;
}

class DesktopPackageWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.started()) << display.describe();
        ASSERT_TRUE(package.unpacked()) << package.unpackError();
        fs::create_directory(home);
        for (const char* name : kScreenPictures) {
            pictures.emplace_back(IMG_Load((sourceDirectory() + "/Images/" + name).c_str()));
            ASSERT_NE(pictures.back(), nullptr) << name;
        }
    }

    // The full-screen picture the window shows now, or "" when none is clearly closest.
    std::string shownPicture(const std::string& shotPath) {
        OwnedSurface shot(driver.screenshot(window, shotPath));
        if (shot == nullptr || shot->w != 320 * kScale || shot->h != 240 * kScale) {
            return "";
        }
        std::vector<int> unlike;
        for (const OwnedSurface& picture : pictures) {
            unlike.push_back(pointsUnlikeEnlarged(shot.get(), picture.get()));
        }
        const int closest = clearlyClosest(unlike, kClearMarginPoints);
        return closest < 0 ? "" : kScreenPictures[closest];
    }

    bool waitForPicture(const std::string& picture, const std::string& shotPath,
                        int timeoutMs = kScreenTimeoutMs) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            lastSeen = shownPicture(shotPath);
            if (lastSeen == picture) {
                return true;
            }
            sleepMs(200);
        }
        return false;
    }

    // The window at three times the handheld's screen needs a screen larger than that.
    VirtualDisplay display{"1024x768x24"};
    WindowDriver driver{display};
    UnpackedPackage package{desktopPackageFile()};
    TempDir players;
    const std::string home = players.file("player home");
    std::vector<OwnedSurface> pictures;
    std::string window;
    std::string lastSeen;
};

TEST_F(DesktopPackageWindowTest, PlayerStartsPlaysAndQuitsWithTheScoreKept) {
    TempDir elsewhere;
    const std::string folder = home + "/.local/share/stepfall";
    fs::create_directories(folder);
    writeWholeFile(folder + "/data.dat", kTenLowScores);
    // The player has set no scaling: the launcher's own is used.
    // The splash screens are not looked at here: they are skipped.
    auto environment = preloading({splashSkipLibrary()});
    environment.insert(environment.end(),
                       {{"DISPLAY", display.name()}, {"SDL_VIDEODRIVER", "x11"}, {"HOME", home}});
    ChildProcess game({"env", "-u", "SDL12COMPAT_WINDOW_SCALING", "-u", "SDL12COMPAT_SCALE_METHOD",
                       "-u", "XDG_DATA_HOME", package.launcher()},
                      elsewhere.path(), environment);
    ReportRealWindowRunOnFailure report(display, game);
    ASSERT_TRUE(game.start());
    window = driver.findWindow("Stepfall", kScreenTimeoutMs, game);
    ASSERT_FALSE(window.empty()) << "no window named Stepfall on " << display.name();

    // The fresh game's score of 0 beats the tenth at the first visit to the menu: the name
    // is asked for at once. One "up" makes it "BAA".
    ASSERT_TRUE(waitForPicture("menu2.jpg", players.file("name.png"))) << "showing " << lastSeen;
    ASSERT_TRUE(driver.pressKeys(window, "Up space"));
    ASSERT_TRUE(waitForPicture("menu.png", players.file("menu.png"))) << "showing " << lastSeen;
    ASSERT_TRUE(driver.pressKeys(window, "space"));
    ASSERT_TRUE(waitForPicture("image.jpg", players.file("play.png"))) << "showing " << lastSeen;
    // A few hops toward the exit, then the picture of play for the package's metadata.
    ASSERT_TRUE(driver.pressKeys(window, "Right Up Right"));
    sleepMs(500);
    const std::string screenshot = buildDirectory() + "/desktop/screenshot.png";
    ASSERT_EQ(shownPicture(screenshot), "image.jpg") << "play ended too soon";

    // Leaving the game asks for the name of its score too, taken as it stands: "AAA".
    // Keys pressed while the game stands still after a fall are thrown away, Escape too,
    // so the player presses it again until the game is left.
    bool left = false;
    for (int presses = 0; presses < kLeavePresses && !left; ++presses) {
        ASSERT_TRUE(driver.pressKeys(window, "Escape"));
        left = waitForPicture("menu2.jpg", players.file("name.png"), kLeaveWaitMs);
    }
    ASSERT_TRUE(left) << "showing " << lastSeen;
    ASSERT_TRUE(driver.pressKeys(window, "space"));
    ASSERT_TRUE(waitForPicture("menu.png", players.file("menu.png"))) << "showing " << lastSeen;
    ASSERT_TRUE(driver.pressKeys(window, "Escape"));
    ASSERT_TRUE(game.waitFor(kExitTimeoutMs));
    EXPECT_EQ(game.exitStatus(), 0) << game.standardError();
    const std::string table = readWholeFile(folder + "/data.dat");
    EXPECT_NE(table.find("\nBAA\n"), std::string::npos) << table;
    EXPECT_NE(table.find("\nAAA\n"), std::string::npos) << table;
    EXPECT_EQ(table.find("NIN"), std::string::npos) << table;
    EXPECT_NE(table.find("\n-8000\nEIT\n"), std::string::npos) << table;
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

}  // namespace
