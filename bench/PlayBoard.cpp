#include "PlayBoard.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "gfx/ImageLoader.h"
#include "shell/Assets.h"
#include "shell/Stepfall.h"
#include "shell/TopLevelLoop.h"

namespace {
int longPauses = 0;
std::function<void(Uint32)> pauseHook;
}  // namespace

extern "C" void __wrap_SDL_Delay(Uint32 ms) {
    if (ms > static_cast<Uint32>(kLoopPauseMs)) {
        ++longPauses;
    }
    if (pauseHook) {
        pauseHook(ms);
    }
}

void setPauseHook(std::function<void(Uint32)> hook) {
    pauseHook = std::move(hook);
}

int longPausesAsked() {
    return longPauses;
}
void clearLongPauses() {
    longPauses = 0;
}

PlayBoard::PlayBoard()
    : shell_(std::make_unique<ShellState>()), boardAtStart_(std::make_unique<Game>()) {}

PlayBoard::~PlayBoard() {
    shell_->sound.stop();
    releaseAssets(shell_->assets);
    if (sdlStarted_) {
        SDL_Quit();
    }
}

bool PlayBoard::open() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The pictures are found relative to the repository root, as the tests find them.
    if (chdir(STEPFALL_SOURCE_DIR) != 0) {
        std::perror(STEPFALL_SOURCE_DIR);
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "Couldn't start SDL: %s\n", SDL_GetError());
        return false;
    }
    sdlStarted_ = true;
    ShellState& shell = *shell_;
    shell.screen = SDL_SetVideoMode(kScreenWidth, kScreenHeight, kScreenBitsPerPixel, 0);
    if (shell.screen == nullptr) {
        std::fprintf(stderr, "Couldn't set video mode: %s\n", SDL_GetError());
        return false;
    }
    if (!loadPictures(shell)) {
        return false;
    }
    preparePlayPictures(shell);
    // With its sound, as the program plays: audio started on its own after the screen (on
    // SDL's dummy audio driver unless another is named), the game's events heard.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!shell.sound.start()) {
        return false;
    }
    shell.game.listener = &shell.sound;
    std::srand(kMeasuredSeed);
    shell.game.playing = true;
    shell.game.setUpLevel(kMeasuredLevel);
    *boardAtStart_ = shell.game;
    restore(0);
    return true;
}

void PlayBoard::restore(int frameCounter) {
    shell_->game = *boardAtStart_;
    shell_->frameCounter = frameCounter;
    std::srand(kMeasuredSeed);
    clearLongPauses();
}

bool PlayBoard::stayedInPlay() const {
    return shell_->game.playing && shell_->game.level == kMeasuredLevel && longPausesAsked() == 0;
}

void runBarePass(ShellState& shell) {
    SDL_Surface* background = shell.assets.backgroundImage;
    shell.graphics.blit(background, shell.screen, 0, 0, 0, 0, background->w, background->h);
    SDL_Flip(shell.screen);
    SDL_Flip(shell.screen);
}
