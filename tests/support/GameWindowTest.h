#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "ExpectedScreens.h"
#include "GameFolder.h"
#include "RealWindow.h"

// A seed whose first board has the way from the start right four platforms and up three
// whole, with no bonus on it: on it a hop lands, and no fall comes for the first 130
// passes. The emulated handhelds play the same board.
inline const std::pair<std::string, std::string> kWholeWaySeed{"STEPFALL_SEED", "1724"};

// The real program in a window of its own on a virtual display, started in a game folder
// of the test's own with its splash screens skipped (the tests begin at the title menu),
// and driven as a player would. What the display and the program were doing is added to a
// failure; the screenshots taken are kept in the build folder (window-test-shots/).
class GameWindowTest : public ::testing::Test {
protected:
    explicit GameWindowTest(const std::string& screen = "640x480x24") : display(screen) {}
    void SetUp() override { ASSERT_TRUE(display.started()) << display.describe(); }
    void TearDown() override;

    // Starts the program with these libraries preloaded besides the splash skip, and these
    // variables set, and waits for its window.
    void startGame(const std::vector<std::string>& preloaded = {},
                   const std::vector<std::pair<std::string, std::string>>& variables = {});

    // Waits until the window shows the expected picture (freed here); saves the last
    // screenshot under the given name in the game folder for a person to look at.
    bool waitForScreen(SDL_Surface* expected, const std::string& shotName, int timeoutMs);

    void press(const std::string& keys) { ASSERT_TRUE(driver.pressKeys(window, keys)); }

    VirtualDisplay display;
    WindowDriver driver{display};
    GameFolder folder;
    ExpectedScreens expected;
    std::unique_ptr<ChildProcess> game;
    std::string window;
};
