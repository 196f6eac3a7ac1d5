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
#include "ExpectedScreens.h"
#include "GameWindowTest.h"
#include "RealWindow.h"
#include "TestScreen.h"

namespace {

using PlayWindowTest = GameWindowTest;

TEST_F(PlayWindowTest, FirstRunAsksForANameThenAGameIsPlayedSettledAndTheRunQuits) {
    std::vector<Record> table;
    for (int i = 1; i <= 10; ++i) {
        table.push_back({-10 * i, std::string(3, static_cast<char>('A' + i - 1))});
    }
    writeWholeFile(folder.scoreFile(), scoreFileText(table));
    startGame({}, {kWholeWaySeed});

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

    // ESC leaves the game for the name entry of its score.
    press("Escape");
    ASSERT_TRUE(waitForScreen(expected.nameEntry("AAA", 0), "4-second-name.png", 4000));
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
