// The built program in a real X window: it opens a 320 x 240 window and shows the
// title card first.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

#include "ChildProcess.h"
#include "GameFolder.h"
#include "RealWindow.h"
#include "TestScreen.h"

namespace {

// How many of the sampled points of the window differ from the picture by more than the
// 16-bit screen's rounding.
int pointsUnlike(SDL_Surface* shot, SDL_Surface* picture) {
    int unlike = 0;
    for (int y = 5; y < 240; y += 17) {
        for (int x = 5; x < 320; x += 19) {
            Rgb a = pixelAt(shot, x, y);
            Rgb b = pixelAt(picture, x, y);
            if (std::abs(a.r - b.r) > 10 || std::abs(a.g - b.g) > 6 || std::abs(a.b - b.b) > 10) {
                ++unlike;
            }
        }
    }
    return unlike;
}

TEST(SplashWindow, OpensA320By240WindowShowingTheTitleCard) {
    VirtualDisplay display;
    ASSERT_TRUE(display.started());
    GameFolder folder;
    ChildProcess game({stepfallBinary()}, folder.path(),
                      {{"DISPLAY", display.name()}, {"SDL_VIDEODRIVER", "x11"}});
    ASSERT_TRUE(game.start());
    WindowDriver driver(display);
    std::string window = driver.findWindow("Stepfall", 15000);
    ASSERT_FALSE(window.empty()) << game.standardError();
    sleepMs(1000);  // well inside the first splash screen's four seconds

    SDL_Surface* shot = driver.screenshot(window, folder.file("splash.png"));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 320);
    EXPECT_EQ(shot->h, 240);
    SDL_Surface* titleCard = IMG_Load((sourceDirectory() + "/Images/namescreen.png").c_str());
    ASSERT_NE(titleCard, nullptr);
    EXPECT_EQ(pointsUnlike(shot, titleCard), 0);
    SDL_FreeSurface(titleCard);
    SDL_FreeSurface(shot);

    game.signal(SIGTERM);
    EXPECT_TRUE(game.waitFor(15000));
}

}  // namespace
