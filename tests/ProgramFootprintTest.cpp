// What the real program costs the machine it runs on, measured on the program itself with
// the dummy video driver: the processor while the title menu waits, the peak resident
// memory of a run that plays, and memcheck's verdict up to the title menu. Each takes tens
// of seconds of real time; the sanitizer build does not run them, as its program carries
// the sanitizers' own memory and valgrind cannot run it, and neither do the handheld's
// builds under emulation.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "ChildProcess.h"
#include "GameFolder.h"
#include "RealWindow.h"
#include "TempDir.h"

namespace {

constexpr int kMenuTimeoutMs = 90000;
constexpr int kEndTimeoutMs = 30000;
constexpr int kIdleMeasureMs = 10000;
constexpr int kSettleMs = 1000;
constexpr double kMaxIdleProcessorShare = 0.02;
constexpr long kMaxPeakResidentKb = 32 * 1024;
constexpr int kScriptedRunTimeoutMs = 120000;

// Under the handheld's processor emulator these would measure the emulator, and valgrind
// cannot run the handheld's program at all.
#if defined(__SANITIZE_ADDRESS__) || defined(STEPFALL_TARGET_LAUNCHER)
#define SKIP_UNLESS_PLAIN_HOST_BUILD() GTEST_SKIP() << "measured on the plain build of the host"
#else
#define SKIP_UNLESS_PLAIN_HOST_BUILD() (void)0
#endif

// Processor time (user and system) the process has used so far, in clock ticks.
long processorTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may hold blanks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long user = 0, system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) user = std::stol(field);
        if (index == 15) {
            system = std::stol(field);
            break;
        }
    }
    return user + system;
}

// The program on the dummy driver, marking when the title menu is up; the splash screens
// are skipped, as nothing here is measured before the menu.
std::vector<std::pair<std::string, std::string>> menuProbeEnvironment(const std::string& mark) {
    auto environment = preloading({menuProbeLibrary(), splashSkipLibrary()});
    environment.insert(environment.end(),
                       {{"SDL_VIDEODRIVER", "dummy"}, {"STEPFALL_MENU_MARK", mark}});
    return environment;
}

TEST(ProgramFootprint, TitleMenuWaitUsesUnderTwoPercentOfAProcessor) {
    SKIP_UNLESS_PLAIN_HOST_BUILD();
    GameFolder folder;
    const std::string mark = folder.file("menu-is-up");
    ChildProcess game({stepfallBinary()}, folder.path(), menuProbeEnvironment(mark));
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(waitForFileOrEnd(game, mark, kMenuTimeoutMs)) << game.standardError();
    sleepMs(kSettleMs);
    const long before = processorTicks(game.pid());
    sleepMs(kIdleMeasureMs);
    const long after = processorTicks(game.pid());
    const double share = double(after - before) / sysconf(_SC_CLK_TCK) / (kIdleMeasureMs / 1000.0);
    std::printf("processor while the title menu waits: %ld ticks of 1/%ld s in %d s = %.2f %%\n",
                after - before, sysconf(_SC_CLK_TCK), kIdleMeasureMs / 1000, 100 * share);
    EXPECT_LT(share, kMaxIdleProcessorShare);
    // Still the title menu: stopping the program now is its quit choice.
    game.signal(SIGTERM);
    ASSERT_TRUE(game.waitFor(kEndTimeoutMs));
    EXPECT_EQ(game.exitStatus(), 0);
    EXPECT_NE(game.standardError().find(kSplashScreensSkipped), std::string::npos)
        << game.standardError();
}

TEST(ProgramFootprint, ScriptedRunThroughPlayPeaksUnder32MegabytesResident) {
    SKIP_UNLESS_PLAIN_HOST_BUILD();
    GameFolder folder;
    ChildProcess game({stepfallBinary()}, folder.path(),
                      {{"SDL_VIDEODRIVER", "dummy"}, {"LD_PRELOAD", scriptedPlayLibrary()}});
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitFor(kScriptedRunTimeoutMs));
    EXPECT_EQ(game.exitStatus(), 0);
    // The program is the only child this test process has had.
    rusage children{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
    std::printf("%speak resident memory: %ld kB\n", game.standardError().c_str(),
                children.ru_maxrss);
    std::smatch played;
    const std::string report = game.standardError();
    ASSERT_TRUE(std::regex_search(report, played,
                                  std::regex(R"(scripted play: (\d+) games, (\d+) loop passes)")))
        << report;
    EXPECT_GE(std::stoi(played[1]), 1);
    EXPECT_GE(std::stoi(played[2]), 240);
    EXPECT_GT(children.ru_maxrss, 0);
    EXPECT_LE(children.ru_maxrss, kMaxPeakResidentKb);
}

// SDL_mixer's effects mixer is in the program itself. Debian's shared mixer is not loaded:
// it would bring every music decoder and some sixty libraries below them (GLib, JACK,
// OpenAL, ...) into memory for music the game never plays.
TEST(ProgramFootprint, CarriesTheEffectsMixerAndLoadsNoMusicLibrary) {
    SKIP_UNLESS_PLAIN_HOST_BUILD();
    ChildProcess loaded({"ldd", stepfallBinary()}, "/");
    ASSERT_EQ(runToEnd(loaded, kEndTimeoutMs), 0) << loaded.standardError();
    const std::string libraries = loaded.standardOutput();
    EXPECT_NE(libraries.find("libSDL-1.2"), std::string::npos) << libraries;
    for (const char* music :
         {"libSDL_mixer", "libfluidsynth", "libmikmod", "libvorbisfile", "libFLAC", "libmad"}) {
        EXPECT_EQ(libraries.find(music), std::string::npos) << music << " in\n" << libraries;
    }
    ChildProcess symbols({"nm", "--defined-only", stepfallBinary()}, "/");
    ASSERT_EQ(runToEnd(symbols, kEndTimeoutMs), 0) << symbols.standardError();
    const std::string defined = symbols.standardOutput();
    EXPECT_NE(defined.find(" Mix_PlayChannelTimed\n"), std::string::npos);
    EXPECT_EQ(defined.find(" Mix_LoadMUS"), std::string::npos);
}

TEST(ProgramFootprint, MemcheckFindsNoErrorAndNoLeakUpToTheTitleMenu) {
    SKIP_UNLESS_PLAIN_HOST_BUILD();
    GameFolder folder;
    const std::string mark = folder.file("menu-is-up");
    const std::string log = folder.file("memcheck.log");
    ChildProcess game({"valgrind", "--tool=memcheck", "--leak-check=full",
                       "--errors-for-leak-kinds=definite", "--error-exitcode=99",
                       "--suppressions=" + sourceDirectory() + "/tests/valgrind-suppressions.txt",
                       "--log-file=" + log, stepfallBinary()},
                      folder.path(), menuProbeEnvironment(mark));
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(waitForFileOrEnd(game, mark, kMenuTimeoutMs)) << readWholeFile(log);
    game.signal(SIGTERM);
    ASSERT_TRUE(game.waitFor(kEndTimeoutMs * 4));
    const std::string report = readWholeFile(log);
    std::smatch line;
    for (const char* summary :
         {R"(ERROR SUMMARY: [^\n]*)", R"(definitely lost: [^\n]*)", R"(indirectly lost: [^\n]*)",
          R"(possibly lost: [^\n]*)", R"(still reachable: [^\n]*)",
          R"(All heap blocks were freed[^\n]*)"}) {
        if (std::regex_search(report, line, std::regex(summary))) {
            std::printf("%s\n", line.str().c_str());
        }
    }
    EXPECT_EQ(game.exitStatus(), 0) << report;
    EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
    EXPECT_TRUE(report.find("definitely lost: 0 bytes") != std::string::npos ||
                report.find("All heap blocks were freed") != std::string::npos)
        << report;
}

}  // namespace
