// The real program in a real window, played from the keyboard: a first run that asks
// for a name before any game, a game left with ESC and settled, the quit from the menu,
// and a run stopped by the system in the middle of play. The score file is read back
// after each.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "GameFolder.h"
#include "RealWindow.h"
#include "TestScreen.h"
#include "gfx/Graphics.h"
#include "gfx/ImageLoader.h"
#include "gfx/NumberFormatter.h"

namespace {

struct Record {
    int score;
    std::string name;
};

std::string scoreFileText(const std::vector<Record>& records) {
    std::string text;
    for (const Record& r : records) text += std::to_string(r.score) + "\n" + r.name + "\n";
    return text;
}

// The pictures the program should be showing, drawn here the way the game draws them.
class ExpectedScreens {
public:
    ExpectedScreens() { screen_ = openTestScreen(); }
    ~ExpectedScreens() { closeTestScreen(); }

    SDL_Surface* menu(const std::vector<Record>& rows) {
        SDL_Surface* picture = loader_.loadKeyed("Images/menu.png");
        for (size_t j = 0; j < rows.size() && j < 10; ++j) {
            char number[kNumberTextSize];
            int y = 65 + 14 * static_cast<int>(j);
            graphics_.drawText(picture, rows[j].name.c_str(), 180, y);
            graphics_.drawText(picture, formatter_.format(rows[j].score, number, 10), 230, y);
        }
        return picture;
    }

    SDL_Surface* nameEntry(const std::string& slots, int cursor) {
        SDL_Surface* picture = loader_.load("Images/menu2.jpg");
        for (int i = 0; i < 3; ++i) {
            char text[2] = {slots[i], '\0'};
            graphics_.drawText(picture, text, 60 + 20 * i, 130);
        }
        graphics_.drawText(picture, "[", 50 + 20 * cursor, 130);
        graphics_.drawText(picture, "]", 70 + 20 * cursor, 130);
        return picture;
    }

private:
    SDL_Surface* screen_ = nullptr;
    ImageLoader loader_;
    Graphics graphics_;
    NumberFormatter formatter_;
};

class PlayWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.started()) << display.describe(); }
    void TearDown() override {
        if (HasFailure()) {
            ADD_FAILURE() << describeRealWindowRun(display, game.get());
        }
    }

    // The game in a window of its own; its splash screens are skipped, as these tests
    // begin at the title menu.
    void startGame() {
        auto environment = preloading({splashSkipLibrary()});
        environment.insert(environment.end(),
                           {{"DISPLAY", display.name()}, {"SDL_VIDEODRIVER", "x11"}});
        game = std::make_unique<ChildProcess>(std::vector<std::string>{stepfallBinary()},
                                              folder.path(), environment);
        ASSERT_TRUE(game->start());
        window = driver.findWindow("Stepfall", 40000, *game);
        ASSERT_FALSE(window.empty()) << "no window named Stepfall on " << display.name()
                                     << "; its windows: " << driver.describeWindows();
    }

    // Waits until the window shows the expected picture; saves the last screenshot
    // under the given name in the game folder for a person to look at.
    bool waitForScreen(SDL_Surface* expected, const std::string& shotName, int timeoutMs) {
        bool shown = false;
        for (int waited = 0; waited <= timeoutMs && !shown; waited += 250) {
            SDL_Surface* shot = driver.screenshot(window, folder.file(shotName));
            shown = shot != nullptr && pointsUnlike(shot, expected, 3) == 0;
            SDL_FreeSurface(shot);
            if (!shown) sleepMs(250);
        }
        SDL_FreeSurface(expected);
        return shown;
    }

    void press(const std::string& keys) { ASSERT_TRUE(driver.pressKeys(window, keys)); }

    VirtualDisplay display;
    WindowDriver driver{display};
    GameFolder folder;
    ExpectedScreens expected;
    std::unique_ptr<ChildProcess> game;
    std::string window;
};

TEST_F(PlayWindowTest, FirstRunAsksForANameThenAGameIsPlayedSettledAndTheRunQuits) {
    std::vector<Record> table;
    for (int i = 1; i <= 10; ++i) {
        table.push_back({-10 * i, std::string(3, static_cast<char>('A' + i - 1))});
    }
    writeWholeFile(folder.scoreFile(), scoreFileText(table));
    startGame();

    // Every stored score is below zero, so the very first menu visit asks for a name.
    ASSERT_TRUE(waitForScreen(expected.nameEntry("AAA", 0), "1-name-entry.png", 20000));
    press("Up Right Down Right Up Up space");
    table.insert(table.begin(), Record{0, "B@C"});
    ASSERT_TRUE(waitForScreen(expected.menu(table), "2-menu-with-new-name.png", 5000));

    press("space");
    sleepMs(1000);
    SDL_Surface* playing = driver.screenshot(window, folder.file("3-playing.png"));
    ASSERT_NE(playing, nullptr);
    EXPECT_GT(countPixels(playing, 20, 10, 64, 18, Rgb{0, 0, 0}), 40);  // the status line
    SDL_FreeSurface(playing);
    press("Up Down");
    sleepMs(300);

    // ESC leaves the game; a pause after a fall could swallow it, so press again until
    // the name entry for this game's score comes up (ESC does nothing there).
    bool settled = false;
    for (int attempt = 0; attempt < 3 && !settled; ++attempt) {
        press("Escape");
        settled = waitForScreen(expected.nameEntry("AAA", 0), "4-second-name.png", 4000);
    }
    ASSERT_TRUE(settled);
    press("Up Up Up space");

    // Level 1 has only points bonuses, so the game scored a multiple of 100.
    bool menuShown = false;
    std::vector<Record> expectedTable;
    for (int score = 0; score <= 500 && !menuShown; score += 100) {
        expectedTable = table;
        auto place = score > 0 ? expectedTable.begin() : expectedTable.begin() + 1;
        expectedTable.insert(place, Record{score, "DAA"});
        menuShown = waitForScreen(expected.menu(expectedTable), "5-menu.png", 600);
    }
    ASSERT_TRUE(menuShown);

    press("Escape");
    ASSERT_TRUE(game->waitFor(10000));
    EXPECT_EQ(game->exitStatus(), 0);
    expectedTable.resize(10);
    EXPECT_EQ(readWholeFile(folder.scoreFile()), scoreFileText(expectedTable));
    // Only the splash screens' pauses were skipped; the game's own kept their length.
    EXPECT_NE(game->standardError().find(kSplashScreensSkipped), std::string::npos)
        << game->standardError();
}

TEST_F(PlayWindowTest, StoppedDuringPlayTheRunStillSavesItsTable) {
    std::vector<Record> table = {{300, "CCC"}, {1000, "TOP"}, {200, "BBB"}, {900, "NIN"},
                                 {800, "EIG"}, {700, "SEV"},  {600, "SIX"}, {500, "FIV"},
                                 {400, "FOU"}, {100, "ONE"}};
    writeWholeFile(folder.scoreFile(), scoreFileText(table));
    startGame();
    std::sort(table.begin(), table.end(),
              [](const Record& a, const Record& b) { return a.score > b.score; });
    ASSERT_TRUE(waitForScreen(expected.menu(table), "menu.png", 20000));
    press("space");
    sleepMs(800);
    press("Right");
    game->signal(SIGTERM);
    ASSERT_TRUE(game->waitFor(10000));
    EXPECT_EQ(game->exitStatus(), 0);
    EXPECT_EQ(readWholeFile(folder.scoreFile()), scoreFileText(table));
}

}  // namespace
