#include "GameWindowTest.h"

#include <filesystem>

#include "BuildPaths.h"

namespace fs = std::filesystem;

// The screenshots are kept for a person to look at, in the build folder, one folder per
// test: window-test-shots/<suite>.<test>/.
void GameWindowTest::TearDown() {
    if (HasFailure()) {
        ADD_FAILURE() << describeRealWindowRun(display, game.get());
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path kept = fs::path(buildDirectory()) / "window-test-shots" /
                          (std::string(test->test_suite_name()) + "." + test->name());
    std::error_code ignored;
    fs::remove_all(kept, ignored);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path(), ignored)) {
        if (entry.path().extension() == ".png") {
            fs::create_directories(kept, ignored);
            fs::copy_file(entry.path(), kept / entry.path().filename(), ignored);
        }
    }
}

void GameWindowTest::startGame(const std::vector<std::string>& preloaded,
                               const std::vector<std::pair<std::string, std::string>>& variables) {
    std::vector<std::string> libraries = preloaded;
    libraries.push_back(splashSkipLibrary());
    auto environment = preloading(libraries);
    environment.insert(environment.end(),
                       {{"DISPLAY", display.name()}, {"SDL_VIDEODRIVER", "x11"}});
    environment.insert(environment.end(), variables.begin(), variables.end());
    game = std::make_unique<ChildProcess>(std::vector<std::string>{stepfallBinary()}, folder.path(),
                                          environment);
    ASSERT_TRUE(game->start());
    window = driver.findWindow("Stepfall", 40000, *game);
    ASSERT_FALSE(window.empty()) << "no window named Stepfall on " << display.name()
                                 << "; its windows: " << driver.describeWindows();
}

bool GameWindowTest::waitForScreen(SDL_Surface* expected, const std::string& shotName,
                                   int timeoutMs) {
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
