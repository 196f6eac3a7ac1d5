// Full screen in a real window, with a window manager (openbox) to honour it, on a screen
// of another shape than the game's: F11 makes the window the screen's size with the
// picture as large as it fits, centred and sharp; the choice is kept, so the next run
// starts full screen; F11 again returns to the window; closing the window from full screen
// still quits and saves; a damaged settings file starts with the defaults and says so, and
// Alt+Enter switches too.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "GameWindowTest.h"
#include "TestScreen.h"
#include "shell/Settings.h"

namespace {

// 800 x 480: the 320 x 240 picture fits twice over in height, 640 x 480, with 80 columns
// of black on either side.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 480;
constexpr int kScale = 2;
constexpr int kPictureLeft = (kScreenWidth - 320 * kScale) / 2;
constexpr int kTimeoutMs = 20000;

const std::vector<Record> kTable = {{500, "FIV"}, {400, "FOU"}, {300, "THR"}};

Settings fullScreen(bool on) {
    Settings settings;
    settings.fullScreen = on;
    return settings;
}

class FullScreenWindowTest : public GameWindowTest {
protected:
    FullScreenWindowTest() : GameWindowTest("800x480x24") {}

    void SetUp() override {
        GameWindowTest::SetUp();
        startWindowManager();
        writeWholeFile(folder.scoreFile(), scoreFileText(kTable));
    }
    void TearDown() override {
        if (windowManager) {
            windowManager->signal(SIGTERM);
            windowManager->waitFor(5000);
        }
        GameWindowTest::TearDown();
    }

    // openbox, ready once it has put its mark on the screen's root window.
    void startWindowManager() {
        windowManager = std::make_unique<ChildProcess>(
            std::vector<std::string>{"openbox"}, "/",
            std::vector<std::pair<std::string, std::string>>{{"DISPLAY", display.name()}});
        ASSERT_TRUE(windowManager->start());
        for (int waited = 0; waited < kTimeoutMs; waited += 100) {
            ChildProcess look({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, "/",
                              {{"DISPLAY", display.name()}});
            if (runToEnd(look, 5000) == 0 &&
                look.standardOutput().find("window id") != std::string::npos) {
                return;
            }
            sleepMs(100);
        }
        FAIL() << "openbox did not start: " << windowManager->standardError();
    }

    bool waitForSize(int width, int height) {
        for (int waited = 0; waited < kTimeoutMs; waited += 100) {
            const WindowDriver::Geometry now = driver.geometry(window);
            if (now.width == width && now.height == height) {
                return true;
            }
            sleepMs(100);
        }
        return false;
    }

    // Waits until the whole screen shows the expected picture enlarged twice, each of its
    // pixels a square of one colour, centred between black columns; the last screenshot is
    // kept under shotName.
    bool waitForFullScreen(SDL_Surface* expectedPicture, const std::string& shotName) {
        bool shown = false;
        std::string why;
        for (int waited = 0; waited <= kTimeoutMs && !shown; waited += 250) {
            SDL_Surface* shot = driver.screenshot("root", folder.file(shotName));
            why = shot == nullptr ? "no screenshot" : whyNotShown(shot, expectedPicture);
            shown = why.empty();
            SDL_FreeSurface(shot);
            if (!shown) sleepMs(250);
        }
        SDL_FreeSurface(expectedPicture);
        EXPECT_TRUE(shown) << why;
        return shown;
    }

    static std::string whyNotShown(SDL_Surface* shot, SDL_Surface* expectedPicture) {
        if (shot->w != kScreenWidth || shot->h != kScreenHeight) {
            return "the screenshot is not the screen's size";
        }
        const Rgb black{0, 0, 0};
        const int blackAround =
            countPixels(shot, 0, 0, kPictureLeft, kScreenHeight, black) +
            countPixels(shot, kScreenWidth - kPictureLeft, 0, kPictureLeft, kScreenHeight, black);
        if (blackAround != 2 * kPictureLeft * kScreenHeight) {
            return "not black around the picture";
        }
        SDL_Surface* picture = makeSurfaceLike(expectedPicture);
        int blurred = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                const int left = kPictureLeft + kScale * x;
                const Rgb corner = pixelAt(shot, left, kScale * y);
                blurred += corner != pixelAt(shot, left + 1, kScale * y) ||
                           corner != pixelAt(shot, left, kScale * y + 1) ||
                           corner != pixelAt(shot, left + 1, kScale * y + 1);
                setPixel(picture, x, y, corner);
            }
        }
        const int unlike = pointsUnlike(picture, expectedPicture, 3);
        SDL_FreeSurface(picture);
        if (blurred != 0) {
            return std::to_string(blurred) + " of the picture's pixels are not sharp squares";
        }
        return unlike == 0 ? "" : std::to_string(unlike) + " points unlike the picture";
    }

    static SDL_Surface* makeSurfaceLike(SDL_Surface* model) {
        return SDL_CreateRGBSurface(SDL_SWSURFACE, model->w, model->h, 32, 0xff0000, 0xff00, 0xff,
                                    0);
    }
    static void setPixel(SDL_Surface* surface, int x, int y, const Rgb& colour) {
        static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] =
            SDL_MapRGB(surface->format, colour.r, colour.g, colour.b);
    }

    std::string settingsFile() const { return folder.file(kSettingsFileName); }

    // From the title menu in the window: the keys switch to full screen, the menu fills it,
    // the choice is kept, and ESC quits from there.
    void switchToFullScreenThenQuit(const std::string& keys) {
        press(keys);
        ASSERT_TRUE(waitForSize(kScreenWidth, kScreenHeight));
        ASSERT_TRUE(waitForFullScreen(expected.menu(kTable), "2-full-screen-menu.png"));
        EXPECT_EQ(readWholeFile(settingsFile()), settingsText(fullScreen(true)));
        press("Escape");
        ASSERT_TRUE(game->waitFor(10000));
        EXPECT_EQ(game->exitStatus(), 0);
    }

    std::unique_ptr<ChildProcess> windowManager;
};

TEST_F(FullScreenWindowTest, F11SwitchesToFullScreenKeptForTheNextRunAndBackAgain) {
    startGame();
    ASSERT_TRUE(waitForScreen(expected.menu(kTable), "1-window.png", kTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(switchToFullScreenThenQuit("F11"));

    // The next run starts full screen; F11 gives the window back, with the menu in it.
    startGame();
    ASSERT_TRUE(waitForSize(kScreenWidth, kScreenHeight));
    ASSERT_TRUE(waitForFullScreen(expected.menu(kTable), "3-second-run-full-screen.png"));
    press("F11");
    ASSERT_TRUE(waitForSize(320, 240));
    ASSERT_TRUE(waitForScreen(expected.menu(kTable), "4-window-again.png", kTimeoutMs));
    EXPECT_EQ(readWholeFile(settingsFile()), settingsText(fullScreen(false)));

    // Full screen again, the window closed through the window manager quits as ever.
    press("F11");
    ASSERT_TRUE(waitForSize(kScreenWidth, kScreenHeight));
    press("alt+F4");
    ASSERT_TRUE(game->waitFor(10000));
    EXPECT_EQ(game->exitStatus(), 0);
    EXPECT_EQ(readWholeFile(folder.scoreFile()), scoreFileText(kTable));
}

TEST_F(FullScreenWindowTest, ADamagedSettingsFileStartsInTheWindowAndSaysSo) {
    writeWholeFile(settingsFile(), "full-screen=yes\nsound=loud\n");
    startGame();
    ASSERT_TRUE(waitForScreen(expected.menu(kTable), "1-window.png", kTimeoutMs));
    EXPECT_EQ(driver.geometry(window).width, 320);
    EXPECT_NE(game->standardError().find("Settings damaged, the defaults are used: "
                                         "settings.txt: line 2 is not one of the settings "
                                         "(\"sound=loud\")\n"),
              std::string::npos)
        << game->standardError();

    // Alt+Enter switches too, and the next change writes the file whole again; ESC still
    // quits from full screen.
    ASSERT_NO_FATAL_FAILURE(switchToFullScreenThenQuit("alt+Return"));
}

}  // namespace
