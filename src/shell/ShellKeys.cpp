#include "shell/ShellKeys.h"

#include <cstdio>

#include "shell/FullScreen.h"

void ShellKeys::useSettings(const Settings& settings, const std::string& path,
                            SDL_Surface* screen) {
    screen_ = screen;
    path_ = path;
    settings_ = settings;
    sound_.setOn(settings.soundOn);
    sound_.setVolumeStep(settings.volumeStep);
    // Where full screen cannot be had the choice is kept as it was for where it can.
    if (settings.fullScreen && fullScreenAvailable() && !isFullScreen(screen)) {
        toggleFullScreen(screen);
    }
}

bool ShellKeys::take(const SDL_Event& event) {
    if (sound_.takeSoundKey(event)) {
        settings_.soundOn = sound_.isOn();
        settings_.volumeStep = sound_.volumeStep();
        keep();
        return true;
    }
    if (isFullScreenKey(event) && fullScreenAvailable()) {
        if (toggleFullScreen(screen_)) {
            settings_.fullScreen = isFullScreen(screen_);
            keep();
        }
        return true;
    }
    // A screen that waits for the player (the title menu, a pause) flips no more frames:
    // the picture is shown again here, whole or, on the name entry, without the name for
    // the moment until its next frame.
    if (isWindowUncovered(event) && screen_ != nullptr) {
        SDL_Flip(screen_);
        return true;
    }
    return false;
}

// A folder that cannot be written (a card locked against writing) costs only the keeping:
// the player is told once, and the change holds for this run.
void ShellKeys::keep() {
    if (path_.empty()) {
        return;
    }
    std::string why;
    if (!keepSettings(path_, settings_, why) && !toldNotKept_) {
        std::fprintf(stderr, "Settings not kept: %s: %s\n", path_.c_str(), why.c_str());
        toldNotKept_ = true;
    }
}
