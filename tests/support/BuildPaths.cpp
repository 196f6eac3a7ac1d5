#include "BuildPaths.h"

std::string sourceDirectory() {
    return STEPFALL_SOURCE_DIR;
}
std::string buildDirectory() {
    return STEPFALL_BUILD_DIR;
}
std::string stepfallBinary() {
    return STEPFALL_BINARY;
}

std::string menuProbeLibrary() {
    return STEPFALL_MENU_PROBE_LIBRARY;
}
std::string scriptedPlayLibrary() {
    return STEPFALL_SCRIPTED_PLAY_LIBRARY;
}
std::string failVideoModeLibrary() {
    return STEPFALL_FAIL_VIDEO_MODE_LIBRARY;
}
std::string splashSkipLibrary() {
    return STEPFALL_SPLASH_SKIP_LIBRARY;
}
std::string saveMomentsLibrary() {
    return STEPFALL_SAVE_MOMENTS_LIBRARY;
}
std::string soundMomentsLibrary() {
    return STEPFALL_SOUND_MOMENTS_LIBRARY;
}
std::string virtualPadLibrary() {
    return STEPFALL_VIRTUAL_PAD_LIBRARY;
}
const char* const kSplashScreensSkipped = "splash skip: skipped pauses of 4000 4000 ms\n";
std::string saveLoopProgram() {
    return STEPFALL_SAVE_LOOP;
}

std::string desktopPackageFile() {
#ifdef STEPFALL_DEB_FILE
    return STEPFALL_DEB_FILE;
#else
    return "";
#endif
}

namespace {

struct HandheldPaths {
    const char* arch;
    const char* zip;
    const char* buildDirectory;
    const char* targetRoot;
};

const HandheldPaths* handheldPaths(const std::string& arch) {
#ifdef STEPFALL_HANDHELD_ARMEL_ZIP
    static const HandheldPaths kTargets[] = {
        {"armel", STEPFALL_HANDHELD_ARMEL_ZIP, STEPFALL_HANDHELD_ARMEL_BUILD_DIR,
         STEPFALL_HANDHELD_ARMEL_ROOT},
        {"armhf", STEPFALL_HANDHELD_ARMHF_ZIP, STEPFALL_HANDHELD_ARMHF_BUILD_DIR,
         STEPFALL_HANDHELD_ARMHF_ROOT},
        {"aarch64", STEPFALL_HANDHELD_AARCH64_ZIP, STEPFALL_HANDHELD_AARCH64_BUILD_DIR,
         STEPFALL_HANDHELD_AARCH64_ROOT},
    };
    for (const HandheldPaths& target : kTargets) {
        if (arch == target.arch) return &target;
    }
#endif
    (void)arch;
    return nullptr;
}

}  // namespace

std::string handheldZip(const std::string& arch) {
    const HandheldPaths* paths = handheldPaths(arch);
    return paths != nullptr ? paths->zip : "";
}

std::string handheldBuildDirectory(const std::string& arch) {
    const HandheldPaths* paths = handheldPaths(arch);
    return paths != nullptr ? paths->buildDirectory : "";
}

std::string handheldTargetRoot(const std::string& arch) {
    const HandheldPaths* paths = handheldPaths(arch);
    return paths != nullptr ? paths->targetRoot : "";
}

std::string portMasterZip() {
#ifdef STEPFALL_PORTMASTER_ZIP
    return STEPFALL_PORTMASTER_ZIP;
#else
    return "";
#endif
}

std::vector<std::pair<std::string, std::string>> preloading(
    const std::vector<std::string>& libraries) {
    std::string list;
    for (const std::string& library : libraries) {
        list += (list.empty() ? "" : ":") + library;
    }
    return {{"LD_PRELOAD", list}, {"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"}};
}
