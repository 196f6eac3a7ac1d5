#pragma once

#include <string>
#include <utility>
#include <vector>

// Where the repository is and where this build keeps what the tests start. CMake hands
// the paths to BuildPaths.cpp alone: no other test object holds the folder the repository
// was cloned into, so the compile cache serves every clone.
std::string sourceDirectory();
std::string buildDirectory();
// The built program.
std::string stepfallBinary();

// The libraries of tests/preload/, preloaded into the real program by the tests.
std::string menuProbeLibrary();
std::string scriptedPlayLibrary();
std::string failVideoModeLibrary();
std::string splashSkipLibrary();
// Marks the moments a score is kept, for the tests that kill the program then.
std::string saveMomentsLibrary();
// Seeds the game with a fixed number and notes each sound effect started, for the tests
// that listen to the mix.
std::string soundMomentsLibrary();
// Gives the program pads that are no device, SDL 2's virtual ones, and presses them as the
// test writes in the file named by STEPFALL_TEST_PAD_SCRIPT (tests/preload/VirtualPad.cpp).
std::string virtualPadLibrary();
// What the splash skip says at the end of a run when the pauses it skipped were the two
// splash screens' four seconds, as they should be.
extern const char* const kSplashScreensSkipped;
// The program that saves two tables in turn for ever (tests/tools/SaveLoop.cpp).
std::string saveLoopProgram();

// The desktop package that make package builds from this build; "" in a build that does
// not make it.
std::string desktopPackageFile();

// For one handheld target ("armel", "armhf", "aarch64"): its zip, the build folder of its static
// program, and the target root that program is linked against. "" in a build that was not
// told where they are (only the host's plain build tests the zips).
std::string handheldZip(const std::string& arch);
std::string handheldBuildDirectory(const std::string& arch);
std::string handheldTargetRoot(const std::string& arch);
// The PortMaster port that make handheld assembles from the aarch64 and armhf programs; ""
// where the handheld's zips are not tested.
std::string portMasterZip();

// The environment that preloads these libraries into the real program. The sanitizer
// build's program would refuse to start with a library loaded ahead of its runtime, which
// these do not need (they replace no allocation function); its leak check stays off.
std::vector<std::pair<std::string, std::string>> preloading(
    const std::vector<std::string>& libraries);
