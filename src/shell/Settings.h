#pragma once

#include <string>

#include "shell/SoundPlayer.h"

// The player's choices, kept between runs in a small text file of the game's own:
//
//     # Stepfall's settings: ...
//     full-screen=no
//     sound=on
//     volume-step=5
//
// one "name=value" line each, in any order; blank lines and lines starting with "#" are
// passed over, and so is a name this version does not know (one a later version keeps).
// A choice the file does not give keeps its default.
struct Settings {
    bool fullScreen = false;
    bool soundOn = true;
    // The handheld's volume buttons' step, 0 (silence) to kVolumeStepCount - 1.
    int volumeStep = kVolumeStepCount - 1;

    bool operator==(const Settings& other) const {
        return fullScreen == other.fullScreen && soundOn == other.soundOn &&
               volumeStep == other.volumeStep;
    }
};

constexpr const char* kSettingsFileName = "settings.txt";
// The folder the settings file is kept in, when a launcher chooses one (the Debian
// package's: the player's configuration folder); otherwise the working folder, beside the
// score table.
constexpr const char* kSettingsFolderVariable = "STEPFALL_SETTINGS_DIR";

// Where this run reads and keeps its settings.
std::string settingsFilePath();

// The file's text for these settings.
std::string settingsText(const Settings& settings);

// Reads the file's text into settings. False when a line is damaged (no "=", or a value
// that is not one of its name's); why then says which line and how, and settings are left
// as they were.
bool parseSettings(const std::string& text, Settings& settings, std::string& why);

// The settings kept at path. A missing file gives the defaults; one that cannot be read or
// is damaged gives the defaults too, and says so in one line on standard error. Never a
// reason not to start.
Settings loadSettings(const std::string& path);

// Keeps the settings at path, replacing the file in one step as the score table is
// replaced. False, with why, when it could not be written.
bool keepSettings(const std::string& path, const Settings& settings, std::string& why);
