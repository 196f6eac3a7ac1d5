#include "shell/Stepfall.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "game/Controls.h"
#include "game/PlayPictures.h"
#include "shell/JoystickInput.h"
#include "shell/ScoreKeeping.h"
#include "shell/SdlCompat.h"
#include "shell/Settings.h"
#include "shell/StartingSeed.h"
#include "shell/StoppablePause.h"
#include "shell/TopLevelLoop.h"

namespace {

constexpr int kSplashScreenMs = 4000;
constexpr const char* kWindowTitle = "Stepfall";
constexpr const char* kConsoleMenuFolder = "/usr/gp2x";
constexpr const char* kConsoleMenuProgram = "/usr/gp2x/gp2xmenu";

void showSplashScreen(ShellState& shell, SDL_Surface* picture) {
    shell.graphics.blit(picture, shell.screen, 0, 0, 0, 0, picture->w, picture->h);
    SDL_Flip(shell.screen);
    SDL_Delay(kSplashScreenMs);
}

// Sets up SDL, the screen and the pictures. False when the program cannot run.
bool startUp(ShellState& shell) {
    chooseSdlCompatDefaults();
    // Pads left alone are not even looked for.
    const Uint32 subsystems = SDL_INIT_VIDEO | (joystickIgnored() ? 0 : SDL_INIT_JOYSTICK);
    if (SDL_Init(subsystems) < 0) {
        // A player whose device cannot start SDL at all is told why, not left with nothing.
        std::fprintf(stderr, "Couldn't start SDL: %s\n", SDL_GetError());
        return false;
    }
    shell.screen = SDL_SetVideoMode(kScreenWidth, kScreenHeight, kScreenBitsPerPixel, 0);
    if (shell.screen == nullptr) {
        std::fprintf(stderr, "Couldn't set video mode: %s\n", SDL_GetError());
        return false;
    }
    SDL_WM_SetCaption(kWindowTitle, kWindowTitle);
    shell.pads = setUpJoystick();
    shell.game.inputFeeder = shell.pads.get();
    if (!loadPictures(shell)) {
        releaseAssets(shell.assets);
        SDL_Quit();
        return false;
    }
    SDL_ShowCursor(0);
    SDL_EnableKeyRepeat(kKeyRepeatDelayMs, kKeyRepeatIntervalMs);
    return true;
}

}  // namespace

bool loadPictures(ShellState& shell) {
    return loadAssets(shell.imageLoader, shell.assets);
}

void preparePlayPictures(ShellState& shell) {
    prepareScreenCopies(shell.assets, shell.screen);
    shell.playPictures.prepare(shell.screen, playPicturesWanted());
    shell.game.pictures = &shell.playPictures;
}

std::unique_ptr<ShellState> startStepfall(unsigned seed) {
    std::srand(seed);
    // The game grid is large; it lives on the heap rather than the stack.
    auto shell = std::make_unique<ShellState>();
    shell->game.waitThroughPause = waitUnlessStopped;
    shell->table.load(kScoreFilePath);
    if (!startUp(*shell)) {
        return nullptr;
    }
    // Sound is started on its own: a machine without any still plays, in silence.
    shell->sound.start();
    // The choices of the last run, full screen among them, before anything is shown.
    const std::string settingsPath = settingsFilePath();
    shell->keys.useSettings(loadSettings(settingsPath), settingsPath, shell->screen);
    shell->game.listener = &shell->keys;
    showSplashScreen(*shell, shell->assets.nameScreenImage);
    // Drawing ahead takes a moment on a slow device and most of a tenth of a second in a
    // browser; the player spends it looking at the first splash screen, not at nothing.
    preparePlayPictures(*shell);
    showSplashScreen(*shell, shell->assets.introImage);
    return shell;
}

bool runIsOver(const ShellState& shell) {
    return shell.quitRequested;
}

int finishStepfall(ShellState& shell) {
    keepHighScores(shell.table);
    sync();
    shell.sound.stop();
    SDL_Quit();
    chdir(kConsoleMenuFolder);
    execl(kConsoleMenuProgram, kConsoleMenuProgram, static_cast<char*>(nullptr));
    // Still here: the menu program is not on this machine. The pictures are released
    // only so that nothing is left behind for leak checkers.
    releaseAssets(shell.assets);
    return 0;
}

int runStepfall() {
    const std::unique_ptr<ShellState> shell =
        startStepfall(startingSeed(static_cast<unsigned>(std::time(nullptr))));
    if (shell == nullptr) {
        return kCannotRunStatus;
    }
    while (!runIsOver(*shell)) {
        runLoopPass(*shell);
    }
    return finishStepfall(*shell);
}
