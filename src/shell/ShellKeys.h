#pragma once

#include <SDL.h>

#include <string>

#include "game/GameEvents.h"
#include "shell/Settings.h"
#include "shell/SoundPlayer.h"

// The shell's own keys, which act wherever the game reads input (play, the title menu, the
// name entry, the pauses): M and the handheld's volume buttons for the sound, F11 and
// Alt+Enter for full screen on the desktop. Each change is kept in the settings file at
// once, so that the next run starts as this one was left. A window uncovered or changed in
// size is shown again. As the game's listener it hands
// the game's events on to the sound.
class ShellKeys : public GameListener {
public:
    explicit ShellKeys(SoundPlayer& sound) : sound_(sound) {}

    // At start-up, once the screen is up: applies the kept settings (full screen, sound on
    // or off, the volume step) and keeps every later change at path. Without this call
    // changes are not kept.
    void useSettings(const Settings& settings, const std::string& path, SDL_Surface* screen);

    // Acts on one of the shell's keys. True when the event was one.
    bool take(const SDL_Event& event);

    void eventShown(GameEvent event) override { sound_.eventShown(event); }
    void inputPassedOver(const SDL_Event& event) override { take(event); }

    const Settings& settings() const { return settings_; }

private:
    void keep();

    SoundPlayer& sound_;
    SDL_Surface* screen_ = nullptr;
    Settings settings_;
    std::string path_;
    bool toldNotKept_ = false;
};
