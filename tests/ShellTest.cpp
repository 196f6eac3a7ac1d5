// The whole program in-process, from start-up to the hand-over at quit. The calls that
// would flush the disks, leave the folder and replace the process are stood in for,
// and remembered in the order they came.
#include <SDL.h>
#include <SDL_gfxPrimitives.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeDelay.h"
#include "GameFolder.h"
#include "ShellWithPictures.h"
#include "TestScreen.h"
#include "shell/Stepfall.h"
#include "shell/StoppablePause.h"
#include "shell/TopLevelLoop.h"

namespace {

std::vector<std::string> platformCalls;
// The game's chdir calls are noted and kept from moving the test, from the first test on.
bool chdirWatched = false;
class WatchChdir : public ::testing::Environment {
public:
    void SetUp() override { chdirWatched = true; }
};
::testing::Environment* const watchChdir = ::testing::AddGlobalTestEnvironment(new WatchChdir);
std::string scoreFileAtSync;
// Input that "arrives" while the title menu waits for the player's choice.
std::function<void()> inputWhileMenuWaits;
// What the start-up shows and draws, in order: a frame flipped to the screen, a pause, or
// a stretch of drawing ahead with SDL_gfx (counted once however many calls it makes).
std::vector<std::string> startUpSteps;

void noteDrawingAhead() {
    if (startUpSteps.empty() || startUpSteps.back() != "draw ahead") {
        startUpSteps.push_back("draw ahead");
    }
}

}  // namespace

extern "C" {
void __real_SDL_Quit();
int __real_chdir(const char* path);

void __wrap_sync() {
    platformCalls.push_back("sync");
    scoreFileAtSync = readWholeFile("data.dat");
}

void __wrap_SDL_Quit() {
    platformCalls.push_back("SDL_Quit");
    __real_SDL_Quit();
}

int __wrap_chdir(const char* path) {
    // The process's own move into a folder of its own, made before the tests start, is
    // not the game's.
    if (!chdirWatched) {
        return __real_chdir(path);
    }
    platformCalls.push_back(std::string("chdir ") + path);
    return 0;  // the test stays in its folder
}

int __real_SDL_WaitEvent(SDL_Event* event);

int __wrap_SDL_WaitEvent(SDL_Event* event) {
    if (inputWhileMenuWaits) {
        inputWhileMenuWaits();
        inputWhileMenuWaits = nullptr;
    }
    return __real_SDL_WaitEvent(event);
}

int __real_SDL_Flip(SDL_Surface* screen);

int __wrap_SDL_Flip(SDL_Surface* screen) {
    startUpSteps.push_back("flip");
    return __real_SDL_Flip(screen);
}

int __real_filledEllipseRGBA(SDL_Surface* dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint8 r,
                             Uint8 g, Uint8 b, Uint8 a);

int __wrap_filledEllipseRGBA(SDL_Surface* dst, Sint16 x, Sint16 y, Sint16 rx, Sint16 ry, Uint8 r,
                             Uint8 g, Uint8 b, Uint8 a) {
    noteDrawingAhead();
    return __real_filledEllipseRGBA(dst, x, y, rx, ry, r, g, b, a);
}

int __real_stringRGBA(SDL_Surface* dst, Sint16 x, Sint16 y, const char* s, Uint8 r, Uint8 g,
                      Uint8 b, Uint8 a);

int __wrap_stringRGBA(SDL_Surface* dst, Sint16 x, Sint16 y, const char* s, Uint8 r, Uint8 g,
                      Uint8 b, Uint8 a) {
    noteDrawingAhead();
    return __real_stringRGBA(dst, x, y, s, r, g, b, a);
}

int __wrap_execl(const char* path, const char* arg, ...) {
    platformCalls.push_back(std::string("execl ") + path + " " + arg);
    return -1;  // no console menu on this machine
}
}

namespace {

// Read at start-up and sorted; the save at quit writes them best first.
const char* const kTenUnorderedRecords =
    "50\nJJJ\n800\nBBB\n700\nCCC\n600\nDDD\n500\nEEE\n"
    "400\nFFF\n300\nGGG\n200\nHHH\n100\nIII\n900\nAAA\n";
const char* const kTenSortedRecords =
    "900\nAAA\n800\nBBB\n700\nCCC\n600\nDDD\n500\nEEE\n"
    "400\nFFF\n300\nGGG\n200\nHHH\n100\nIII\n50\nJJJ\n";

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previousFolder = here;
        ASSERT_EQ(__real_chdir(folder.path().c_str()), 0);
        platformCalls.clear();
        scoreFileAtSync.clear();
        clearRecordedDelays();
    }
    void TearDown() override {
        setDelayHook(nullptr);
        ASSERT_EQ(__real_chdir(previousFolder.c_str()), 0);
    }
    // Closes the window while the second splash screen is up.
    void closeWindowDuringSplash() {
        setDelayHook([count = 0](Uint32 ms) mutable {
            if (ms == 4000 && ++count == 2) pushQuit();
        });
    }
    GameFolder folder;
    std::string previousFolder;
};

TEST_F(ShellTest, QuitSavesTheTableBeforeShuttingDownThenHandsOverToTheConsoleMenu) {
    writeWholeFile(folder.scoreFile(), kTenUnorderedRecords);
    closeWindowDuringSplash();
    EXPECT_EQ(runStepfall(), 0);  // the hand-over failed, as it does off the handheld
    const std::vector<std::string> expected = {"sync", "SDL_Quit", "chdir /usr/gp2x",
                                               "execl /usr/gp2x/gp2xmenu /usr/gp2x/gp2xmenu"};
    EXPECT_EQ(platformCalls, expected);
    EXPECT_EQ(scoreFileAtSync, kTenSortedRecords);
    EXPECT_EQ(readWholeFile(folder.scoreFile()), kTenSortedRecords);
}

TEST_F(ShellTest, SplashScreensShowFourSecondsEachThenTheLoopPaces) {
    closeWindowDuringSplash();
    runStepfall();
    const std::vector<Uint32>& delays = recordedDelays();
    ASSERT_GE(delays.size(), 3u);
    EXPECT_EQ(delays[0], 4000u);
    EXPECT_EQ(delays[1], 4000u);
    EXPECT_EQ(delays.back(), 50u);
}

// The three calls each platform drives: the start seeds the random generator as asked,
// shows the splash screens and hands the game the pictures drawn on its screen; passes
// run until the quit; the finish saves the table and hands over.
TEST_F(ShellTest, StartPassesAndFinishRunTheProgramAsAPlatformDrivesThem) {
    writeWholeFile(folder.scoreFile(), kTenUnorderedRecords);
    constexpr unsigned kSeed = 1234;
    const std::unique_ptr<ShellState> shell = startStepfall(kSeed);
    ASSERT_NE(shell, nullptr);
    const int firstDraw = std::rand();
    std::srand(kSeed);
    EXPECT_EQ(firstDraw, std::rand());
    EXPECT_EQ(recordedDelays(), (std::vector<Uint32>{4000, 4000}));
    EXPECT_EQ(shell->game.pictures, &shell->playPictures);
    EXPECT_TRUE(shell->playPictures.preparedFor(shell->screen));

    EXPECT_FALSE(runIsOver(*shell));
    inputWhileMenuWaits = [] { pushKeyDown(SDLK_ESCAPE); };
    runLoopPass(*shell);
    EXPECT_TRUE(runIsOver(*shell));
    EXPECT_TRUE(platformCalls.empty());

    EXPECT_EQ(finishStepfall(*shell), 0);
    const std::vector<std::string> expected = {"sync", "SDL_Quit", "chdir /usr/gp2x",
                                               "execl /usr/gp2x/gp2xmenu /usr/gp2x/gp2xmenu"};
    EXPECT_EQ(platformCalls, expected);
    EXPECT_EQ(readWholeFile(folder.scoreFile()), kTenSortedRecords);
}

// The first splash screen is on the screen, and its pause lets the browser show it, before
// the platforms and the font are drawn ahead for play, which takes a browser most of a
// tenth of a second; the drawing is done before the second splash screen.
TEST_F(ShellTest, FirstSplashScreenShowsBeforePlaysPicturesAreDrawnAhead) {
    startUpSteps.clear();
    setDelayHook([](Uint32 ms) { startUpSteps.push_back("pause " + std::to_string(ms)); });
    const std::unique_ptr<ShellState> shell = startStepfall(1);
    ASSERT_NE(shell, nullptr);
    const std::vector<std::string> expected = {"flip", "pause 4000", "draw ahead", "flip",
                                               "pause 4000"};
    EXPECT_EQ(startUpSteps, expected);
    EXPECT_TRUE(shell->playPictures.preparedFor(shell->screen));
    // Ended as a platform ends a run, which releases the pictures.
    EXPECT_EQ(finishStepfall(*shell), 0);
}

TEST_F(ShellTest, ScoreFileIsCreatedAtQuitWhenThereWasNone) {
    closeWindowDuringSplash();
    EXPECT_EQ(runStepfall(), 0);
    EXPECT_TRUE(std::filesystem::exists(folder.scoreFile()));
    EXPECT_EQ(platformCalls.front(), "sync");
}

// A handheld's exit hotkey (PortMaster's gptokeyb) sends SIGTERM during play and kills
// the program three seconds later. The game in play is settled and entered in the table,
// which is whole on disk, and SDL is shut down, well within that time: here, where the
// loop's 50 ms pauses are instant, the program's own work from the signal to the end.
TEST_F(ShellTest, StoppedDuringPlayTheGameIsSavedWellWithinTheHotkeysThreeSeconds) {
    constexpr int kPlayPasses = 20;
    constexpr long long kWellWithinMs = 1500;
    const std::unique_ptr<ShellState> shell = startStepfall(7);
    ASSERT_NE(shell, nullptr);
    inputWhileMenuWaits = [] { pushKeyDown(SDLK_SPACE); };
    for (int pass = 0; pass <= kPlayPasses; ++pass) {
        runLoopPass(*shell);
    }
    ASSERT_TRUE(shell->game.playing);
    ASSERT_FALSE(std::filesystem::exists(folder.scoreFile()));
    shell->game.score = 1200;  // points the game in play has earned

    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_EQ(raise(SIGTERM), 0);
    while (!runIsOver(*shell)) {
        runLoopPass(*shell);
    }
    EXPECT_EQ(finishStepfall(*shell), 0);
    const long long endedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - signalled)
                                  .count();
    EXPECT_LT(endedMs, kWellWithinMs);
    RecordProperty("msFromSignalToEnd", static_cast<int>(endedMs));
    std::printf("settled, saved and shut down %lld ms after SIGTERM\n", endedMs);
    EXPECT_EQ(readWholeFile(folder.scoreFile()), "1200\nAAA\n");
    EXPECT_EQ(platformCalls.front(), "sync");
}

// The pause after a fall lasts three seconds, as long as the exit hotkey waits before it
// kills: a SIGTERM during it must not wait for its end. Counted from the delay during
// which the signal comes, the program asks for one step of the pause and the loop's own
// pause before it ends, where a whole pause would take it past the kill.
TEST_F(ShellTest, StoppedDuringThePauseAfterAFallTheRunEndsWithoutWaitingItOut) {
    const std::unique_ptr<ShellState> shell = startStepfall(7);
    ASSERT_NE(shell, nullptr);
    inputWhileMenuWaits = [] { pushKeyDown(SDLK_SPACE); };
    runLoopPass(*shell);
    Game& game = shell->game;
    ASSERT_TRUE(game.playing);
    game.score = 300;
    game.platforms[game.playerRow][game.playerColumn].present = false;

    std::vector<Uint32> waitedFromTheSignal;
    setDelayHook([&waitedFromTheSignal](Uint32 ms) {
        if (waitedFromTheSignal.empty() && ms != 50) raise(SIGTERM);
        waitedFromTheSignal.push_back(ms);
    });
    runLoopPass(*shell);
    while (!runIsOver(*shell)) {
        runLoopPass(*shell);
    }
    setDelayHook(nullptr);
    EXPECT_EQ(game.lives, 2) << "the fall was settled";
    EXPECT_EQ(waitedFromTheSignal, (std::vector<Uint32>{kStopCheckMs, 50}));
    EXPECT_EQ(finishStepfall(*shell), 0);
    EXPECT_EQ(readWholeFile(folder.scoreFile()), "300\nAAA\n");
}

// Under PortMaster the launcher sets STEPFALL_IGNORE_JOYSTICK=1: the pad's raw events
// never reach SDL's queue, whatever their kind, while keys and a request to stop still
// do. Any other value, or none, leaves the handheld's joystick as it always was.
TEST_F(ShellTest, JoystickEventsAreKeptOffTheQueueOnlyWhenTheEnvironmentSaysOne) {
    const struct {
        const char* value;
        bool ignored;
    } cases[] = {{nullptr, false}, {"1", true}, {"0", false}, {"", false}, {"yes", false}};
    const Uint8 joystickEvents[] = {SDL_JOYAXISMOTION, SDL_JOYBALLMOTION, SDL_JOYHATMOTION,
                                    SDL_JOYBUTTONDOWN, SDL_JOYBUTTONUP};
    const Uint8 otherEvents[] = {SDL_KEYDOWN, SDL_KEYUP, SDL_QUIT};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "unset" : std::string("\"") + c.value + "\"");
        if (c.value == nullptr) {
            unsetenv("STEPFALL_IGNORE_JOYSTICK");
        } else {
            setenv("STEPFALL_IGNORE_JOYSTICK", c.value, 1);
        }
        const std::unique_ptr<ShellState> shell = startStepfall(1);
        ASSERT_NE(shell, nullptr);
        // SDL passes every event its joystick and keyboard make through this filter.
        const SDL_EventFilter filter = SDL_GetEventFilter();
        auto queued = [filter](Uint8 type) {
            SDL_Event event{};
            event.type = type;
            return filter == nullptr || filter(&event) != 0;
        };
        for (Uint8 type : joystickEvents) {
            EXPECT_EQ(queued(type), !c.ignored) << "event type " << int(type);
        }
        for (Uint8 type : otherEvents) {
            EXPECT_TRUE(queued(type)) << "event type " << int(type);
        }
        EXPECT_EQ(finishStepfall(*shell), 0);
    }
    unsetenv("STEPFALL_IGNORE_JOYSTICK");
}

// Start on the menu and a direction pressed right after it reach the game in the same
// pass: the new game's player has moved before its first frame is drawn.
class MenuToPlayTest : public ShellWithPicturesTest {
protected:
    // chdir is wrapped in this file, so the test moves itself, past the wrap, into a game
    // folder of its own, where the menu looks at the stored table.
    void SetUp() override {
        ShellWithPicturesTest::SetUp();
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previousFolder = here;
        ASSERT_EQ(__real_chdir(folder.path().c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(__real_chdir(previousFolder.c_str()), 0);
        ShellWithPicturesTest::TearDown();
    }
    GameFolder folder;
    std::string previousFolder;
};

TEST_F(MenuToPlayTest, DirectionPressedRightAfterStartMovesTheNewGamesPlayerAtOnce) {
    pushKeyDown(SDLK_RIGHT);  // queued before the menu: thrown away, not the choice
    inputWhileMenuWaits = [] {
        pushKeyDown(SDLK_SPACE);
        pushKeyDown(SDLK_RIGHT);
    };
    runLoopPass(*shell);
    EXPECT_TRUE(shell->game.playing);
    EXPECT_EQ(shell->game.level, 1);
    EXPECT_EQ(shell->game.playerColumn, 1);
    EXPECT_EQ(shell->game.playerRow, shell->game.rows - 1);
    EXPECT_FALSE(shell->quitRequested);
}

// The start-up draws play's pictures ahead on the screen it has made and hands them to the
// game, whose passes then copy them.
class StartUpPicturesTest : public ShellWithPicturesTest {};

TEST_F(StartUpPicturesTest, PlayPicturesArePreparedOnTheScreenAndHandedToTheGame) {
    EXPECT_EQ(shell->game.pictures, &shell->playPictures);
    EXPECT_TRUE(shell->playPictures.preparedFor(screen));
}

}  // namespace
