// The built program in a real X window: it opens a 320 x 240 window and shows the
// title card first.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>


#include "ChildProcess.h"
#include "GameFolder.h"
#include "RealWindow.h"
#include "TestScreen.h"

namespace {

TEST(SplashWindow, OpensA320By240WindowShowingTheTitleCard) {
    VirtualDisplay display;
    ASSERT_TRUE(display.started()) << display.describe();
    GameFolder folder;
    ChildProcess game({stepfallBinary()}, folder.path(),
                      {{"DISPLAY", display.name()}, {"SDL_VIDEODRIVER", "x11"}});
    ReportRealWindowRunOnFailure report(display, game);
    ASSERT_TRUE(game.start());
    WindowDriver driver(display);
    std::string window = driver.findWindow("Stepfall", 40000, game);
    ASSERT_FALSE(window.empty()) << "no window named Stepfall on " << display.name();
    sleepMs(1000);  // well inside the first splash screen's four seconds

    SDL_Surface* shot = driver.screenshot(window, folder.file("splash.png"));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 320);
    EXPECT_EQ(shot->h, 240);
    SDL_Surface* titleCard = IMG_Load((sourceDirectory() + "/Images/namescreen.png").c_str());
    ASSERT_NE(titleCard, nullptr);
    EXPECT_EQ(pointsUnlike(shot, titleCard, 13), 0);
    SDL_FreeSurface(titleCard);
    SDL_FreeSurface(shot);

    game.signal(SIGTERM);
    EXPECT_TRUE(game.waitFor(15000));
}

}  // namespace
