#include "shell/Settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/FileReplacement.h"

namespace {

constexpr const char* kFullScreenName = "full-screen";
constexpr const char* kSoundName = "sound";
constexpr const char* kVolumeStepName = "volume-step";
// A settings file is a few lines; anything much longer is not one.
constexpr size_t kLongestFile = 4096;
// How much of a damaged line the message shows.
constexpr size_t kLineShown = 40;

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool readFlag(const std::string& value, const char* yes, const char* no, bool& flag) {
    if (value == yes || value == no) {
        flag = value == yes;
        return true;
    }
    return false;
}

bool readVolumeStep(const std::string& value, int& step) {
    if (value.size() != 1 || value[0] < '0' || value[0] >= '0' + kVolumeStepCount) {
        return false;
    }
    step = value[0] - '0';
    return true;
}

// One "name=value" line. False when its value is not one of its name's.
bool readLine(const std::string& name, const std::string& value, Settings& settings) {
    if (name == kFullScreenName) {
        return readFlag(value, "yes", "no", settings.fullScreen);
    }
    if (name == kSoundName) {
        return readFlag(value, "on", "off", settings.soundOn);
    }
    if (name == kVolumeStepName) {
        return readVolumeStep(value, settings.volumeStep);
    }
    return true;
}

// The whole file, or false with the system's reason (errno), 0 for too long a file.
bool readWholeFile(const std::string& path, std::string& text, int& error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = errno;
        return false;
    }
    char buffer[kLongestFile + 1];
    const size_t length = std::fread(buffer, 1, sizeof buffer, file);
    error = std::ferror(file) != 0 ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(file);
    if (error == 0 && length > kLongestFile) {
        return false;
    }
    text.assign(buffer, length);
    return error == 0;
}

}  // namespace

std::string settingsFilePath() {
    const char* folder = std::getenv(kSettingsFolderVariable);
    if (folder == nullptr || *folder == '\0') {
        return kSettingsFileName;
    }
    std::string path = folder;
    if (path.back() != '/') {
        path += '/';
    }
    return path + kSettingsFileName;
}

std::string settingsText(const Settings& settings) {
    return std::string("# Stepfall's settings, rewritten by the game whenever they change.\n") +
           kFullScreenName + "=" + (settings.fullScreen ? "yes" : "no") + "\n" + kSoundName + "=" +
           (settings.soundOn ? "on" : "off") + "\n" + kVolumeStepName + "=" +
           std::to_string(settings.volumeStep) + "\n";
}

bool parseSettings(const std::string& text, Settings& settings, std::string& why) {
    Settings read = settings;
    size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos ||
            !readLine(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)), read)) {
            why = "line " + std::to_string(number) + " is not one of the settings (\"" +
                  line.substr(0, kLineShown) + "\")";
            return false;
        }
    }
    settings = read;
    return true;
}

Settings loadSettings(const std::string& path) {
    Settings settings;
    std::string text;
    int error = 0;
    if (!readWholeFile(path, text, error)) {
        if (error != ENOENT) {
            std::fprintf(stderr, "Settings not read, the defaults are used: %s: %s\n", path.c_str(),
                         error != 0 ? std::strerror(error) : "too long");
        }
        return Settings{};
    }
    std::string why;
    if (text.find('\0') != std::string::npos) {
        why = "it is not text";
    }
    if (!why.empty() || !parseSettings(text, settings, why)) {
        std::fprintf(stderr, "Settings damaged, the defaults are used: %s: %s\n", path.c_str(),
                     why.c_str());
        return Settings{};
    }
    return settings;
}

bool keepSettings(const std::string& path, const Settings& settings, std::string& why) {
    const int error = replaceFileContents(path, settingsText(settings));
    if (error != 0) {
        why = std::strerror(error);
        return false;
    }
    return true;
}
