// The handheld's zips as a player meets them: each dist/stepfall-ARCH.zip unpacked into an
// empty folder, its program checked for a static link that can load no shared object, then
// started under the processor's emulator with no target root at all, from a folder that
// holds only the program and its pictures. make test-arm builds the zips and runs these.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FolderListing.h"
#include "GameFolder.h"
#include "RealWindow.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kToolTimeoutMs = 60000;
// The splash screens alone take eight seconds; emulated on a loaded machine, far longer.
constexpr int kMenuTimeoutMs = 180000;
constexpr int kEndTimeoutMs = 30000;
constexpr int kPollMs = 100;
constexpr int kLauncherStatus = 7;

struct HandheldTarget {
    const char* arch;
    const char* qemu;
    const char* qemuCpu;
    const char* triplet;
};

const HandheldTarget kTargets[] = {
    {"armel", "qemu-arm-static", "arm926", "arm-linux-gnueabi"},
    {"armhf", "qemu-arm-static", "cortex-a7", "arm-linux-gnueabihf"},
    {"aarch64", "qemu-aarch64-static", "cortex-a53", "aarch64-linux-gnu"},
};

// Symbols of the libraries the program must not carry, by what they would bring.
const struct {
    const char* what;
    const char* pattern;
} kForbiddenSymbols[] = {
    {"ALSA", "^snd_"},
    {"PulseAudio", "^pa_(simple|context|stream|mainloop|threaded_mainloop)_"},
    {"libcaca", "^(caca|cucul)_"},
    {"TIFF", "^_?TIFF"},
    {"WebP", "^WebP"},
    {"X11", "^(_?X[A-Z][A-Za-z]+|xcb_[a-z_]+)$"},
    {"SDL's drivers for them", "^(ALSA|PULSE|X11|DGA|CACA)_(?!bootstrap$)"},
    {"SDL_mixer's music players", "^(Mix_(LoadMUS|PlayMusic|FadeInMusic|HaltMusic)|MusicCMD_|"
                                  "WAVStream_|Timidity_|OGG_|MOD_|FLAC_[a-z])"},
    {"Ogg Vorbis", "^(ov_|vorbis_|ogg_)"},
    {"FLAC", "^FLAC__"},
    {"libmikmod", "^(MikMod_|Player_|Sample_Load|VC_)"},
    {"libmad", "^mad_"},
    {"fluidsynth", "^(new_|delete_)?fluid_"},
    {"the loader of shared objects", "^(dlopen|_dl_open|_dl_map_object_deps)$"},
};

// A host tool's standard output, after it ended with status 0.
std::string outputOf(const std::vector<std::string>& command) {
    ChildProcess tool(command, "/");
    const int status = runToEnd(tool, kToolTimeoutMs);
    EXPECT_EQ(status, 0) << command[0] << ": " << tool.standardError();
    return tool.standardOutput();
}

bool isExecutable(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
}

std::string buildIdIn(const std::string& fileOutput) {
    std::smatch id;
    if (!std::regex_search(fileOutput, id, std::regex("BuildID\\[sha1\\]=([0-9a-f]+)"))) {
        return "";
    }
    return id[1].str();
}

// Every file the program asked to open, as qemu's log of its system calls shows them.
std::vector<std::string> openedFiles(const std::string& log) {
    static const std::regex kOpen(R"re((?:^|\s)(?:open|openat)\((?:[^,"]*,)?"([^"]*)")re");
    std::vector<std::string> paths;
    for (std::sregex_iterator call(log.begin(), log.end(), kOpen), end; call != end; ++call) {
        paths.push_back((*call)[1]);
    }
    return paths;
}

// The program's own files: its pictures, its sounds, its table, the table's replacement
// while it is written, the lock file that runs sharing the table take turns by, its
// settings and their replacement, and its folder ("."), flushed after a replacement's
// rename. Beside them, what the device's kernel gives: /proc/cpuinfo, where libjpeg-turbo
// looks up the processor's features, and device nodes (framebuffer, console, joysticks,
// sound). Nothing else, least of all a library.
bool isItsOwn(const std::string& path) {
    static const std::regex kOwn(
        R"(Images/[a-z0-9]+\.(png|jpg)|Sounds/[a-z0-9-]+\.wav|data\.dat(\.tmp|\.lock)?|)"
        R"(settings\.txt(\.tmp)?|\.|)"
        R"(/proc/cpuinfo|/dev/[a-z0-9/]+)");
    return std::regex_match(path, kOwn);
}

// qemu's log shows the title menu waiting for a choice: after the two splash screens'
// four-second pauses the menu's picture is read again (the first time was the check at
// start-up), and the wait for input begins, which sleeps ten milliseconds at a time.
bool showsTitleMenuWaiting(const std::string& log) {
    const std::string splashPause = "{tv_sec = 4,tv_nsec = 0}";
    size_t at = log.find(splashPause);
    if (at != std::string::npos) at = log.find(splashPause, at + 1);
    if (at != std::string::npos) at = log.find("\"Images/menu.png\"", at);
    return at != std::string::npos &&
           log.find("{tv_sec = 0,tv_nsec = 10000000}", at) != std::string::npos;
}

void PrintTo(const HandheldTarget& target, std::ostream* out) {
    *out << target.arch;
}

class HandheldZipTest : public ::testing::TestWithParam<HandheldTarget> {
protected:
    void SetUp() override {
        const std::string zip = handheldZip(GetParam().arch);
        ASSERT_TRUE(fs::exists(zip)) << zip << " is missing: make handheld builds it";
        fs::create_directory(cardFolder);
        ChildProcess unzip({"unzip", "-q", zip, "-d", cardFolder}, "/");
        ASSERT_EQ(runToEnd(unzip, kToolTimeoutMs), 0) << unzip.standardError();
    }

    // A folder holding only the program, Images/ and Sounds/, from the zip.
    void copyProgramAndPictures(const std::string& folder) {
        fs::copy_file(gameFolder + "/stepfall", folder + "/stepfall");
        fs::copy(gameFolder + "/Images", folder + "/Images");
        fs::copy(gameFolder + "/Sounds", folder + "/Sounds");
    }

    // The program under emulation with no target root: an empty folder as qemu's -L.
    std::vector<std::string> emulated(const std::string& program) {
        return {GetParam().qemu, "-cpu", GetParam().qemuCpu, "-L", emptyRoot.path(),
                "-strace",       program};
    }

    TempDir unpacked;
    TempDir emptyRoot;
    // The card's folder has a blank in its name, as a player's may.
    const std::string cardFolder = unpacked.file("SD card");
    const std::string gameFolder = cardFolder + "/stepfall";
};

TEST_P(HandheldZipTest, HoldsTheFolderAPlayerCopies) {
    EXPECT_EQ(namesInFolder(cardFolder), std::vector<std::string>{"stepfall"});
    EXPECT_EQ(
        namesInFolder(gameFolder),
        (std::vector<std::string>{"Images", "README.txt", "Sounds", "licences", "stepfall",
                                  "stepfall.sh"}));
    EXPECT_TRUE(isExecutable(gameFolder + "/stepfall"));
    EXPECT_TRUE(isExecutable(gameFolder + "/stepfall.sh"));
    for (const char* media : {"Images", "Sounds"}) {
        const std::string committed = sourceDirectory() + "/" + media;
        const std::string zipped = gameFolder + "/" + media;
        ASSERT_FALSE(namesInFolder(committed).empty()) << committed;
        ASSERT_EQ(namesInFolder(zipped), namesInFolder(committed)) << media;
        for (const std::string& name : namesInFolder(committed)) {
            EXPECT_EQ(readWholeFile(zipped + "/" + name), readWholeFile(committed + "/" + name))
                << media << "/" << name;
        }
    }
    EXPECT_NE(readWholeFile(gameFolder + "/README.txt").find(GetParam().arch), std::string::npos);

    // Each library in the program with its copyright file, which names its licence.
    const struct {
        const char* file;
        const char* licence;
    } kLicences[] = {
        {"SDL-1.2.txt", "LGPL-2.1"},
        {"glibc.txt", "LGPL-2.1"},
        {"SDL_image.txt", "zlib"},
        {"SDL_mixer.txt", "zlib"},
        {"SDL_gfx.txt", "zlib"},
        {"zlib.txt", "Jean-loup Gailly"},
        {"libpng.txt", "libpng"},
        {"libjpeg-turbo.txt", "libjpeg-turbo"},
        {"gcc-runtime.txt", "GCC Runtime Library Exception"},
        {"LGPL-2.1", "GNU LESSER GENERAL PUBLIC LICENSE"},
        {"GPL-3", "GNU GENERAL PUBLIC LICENSE"},
    };
    // The game's own licence, as the repository gives it.
    EXPECT_EQ(readWholeFile(gameFolder + "/licences/Stepfall.txt"),
              readWholeFile(sourceDirectory() + "/LICENSE"));
    EXPECT_NE(readWholeFile(gameFolder + "/licences/README.txt")
                  .find("under the zlib licence: Stepfall.txt"),
              std::string::npos);
    std::vector<std::string> expected{"README.txt", "Stepfall.txt"};
    for (const auto& licence : kLicences) {
        expected.push_back(licence.file);
        EXPECT_NE(readWholeFile(gameFolder + "/licences/" + licence.file).find(licence.licence),
                  std::string::npos)
            << licence.file;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesInFolder(gameFolder + "/licences"), expected);
}

TEST_P(HandheldZipTest, ProgramIsStaticAndCarriesNoUnusedLibraryNorLoader) {
    const std::string program = gameFolder + "/stepfall";
    const std::string described = outputOf({"file", program});
    EXPECT_NE(described.find("ARM"), std::string::npos) << described;
    EXPECT_NE(described.find("statically linked"), std::string::npos) << described;
    const std::string headers = outputOf({"readelf", "-lW", program});
    EXPECT_EQ(headers.find("INTERP"), std::string::npos) << headers;
    EXPECT_EQ(headers.find("DYNAMIC"), std::string::npos) << headers;

    // The zip's program is stripped; its symbols are read in the build it came from.
    const std::string built = handheldBuildDirectory(GetParam().arch) + "/stepfall";
    const std::string builtId = buildIdIn(outputOf({"file", built}));
    EXPECT_FALSE(builtId.empty());
    EXPECT_EQ(buildIdIn(described), builtId) << "the zip holds another program than " << built;
    std::set<std::string> symbols;
    std::istringstream listing(outputOf({std::string(GetParam().triplet) + "-nm", built}));
    for (std::string line; std::getline(listing, line);) {
        symbols.insert(line.substr(line.rfind(' ') + 1));
    }
    ASSERT_GT(symbols.size(), 1000u);
    for (const auto& forbidden : kForbiddenSymbols) {
        const std::regex pattern(forbidden.pattern);
        for (const std::string& symbol : symbols) {
            EXPECT_FALSE(std::regex_search(symbol, pattern)) << forbidden.what << ": " << symbol;
        }
    }
    // Every request to load a shared object ends in the refusal linked in its place.
    EXPECT_EQ(symbols.count("__wrap__dl_open"), 1u);
    // SDL_mixer's mixer is in, with OSS as the audio driver that SDL falls to.
    for (const char* wanted : {"Mix_OpenAudio", "Mix_PlayChannelTimed", "DSP_bootstrap"}) {
        EXPECT_EQ(symbols.count(wanted), 1u) << wanted;
    }
}

TEST_P(HandheldZipTest, ReachesTheTitleMenuWithNoTargetRootAndSavesWhenStopped) {
    TempDir folder;
    copyProgramAndPictures(folder.path());
    // SDL chooses its audio driver itself, as on a device: OSS, whose /dev/dsp is missing.
    std::vector<std::string> command{"env", "-u", "SDL_AUDIODRIVER"};
    const std::vector<std::string> program = emulated("./stepfall");
    command.insert(command.end(), program.begin(), program.end());
    ChildProcess game(command, folder.path(), {{"SDL_VIDEODRIVER", "dummy"}});
    ASSERT_TRUE(game.start());
    bool menuIsUp = false;
    for (int waited = 0; waited < kMenuTimeoutMs && !menuIsUp && game.running();
         waited += kPollMs) {
        sleepMs(kPollMs);
        menuIsUp = showsTitleMenuWaiting(game.standardError());
    }
    ASSERT_TRUE(menuIsUp) << game.standardError();
    // Stopping the program on the title menu is its quit choice: the table is saved.
    game.signal(SIGTERM);
    ASSERT_TRUE(game.waitFor(kEndTimeoutMs));
    const std::string log = game.standardError();
    EXPECT_EQ(game.exitStatus(), 0) << log;
    ASSERT_TRUE(fs::exists(folder.file("data.dat")));
    EXPECT_EQ(readWholeFile(folder.file("data.dat")), "");

    // No sound device here: said once (among qemu's log of the calls), and the game went
    // on in silence.
    const std::regex noSound("No sound: ");
    EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), noSound),
                            std::sregex_iterator()),
              1)
        << log;
    const std::vector<std::string> opened = openedFiles(log);
    EXPECT_NE(std::find(opened.begin(), opened.end(), "Images/namescreen.png"), opened.end());
    EXPECT_NE(std::find(opened.begin(), opened.end(), "/dev/dsp"), opened.end());
    for (const std::string& path : opened) {
        EXPECT_TRUE(isItsOwn(path)) << "opened " << path;
    }
}

// The C library linked like the program's refuses shared objects without opening one, even
// where the device has them: here a target root with libc.so.6 and iconv's modules.
TEST_P(HandheldZipTest, RequestsForSharedObjectsAreRefusedWithoutOpeningOne) {
    const std::string root = handheldTargetRoot(GetParam().arch);
    ASSERT_TRUE(fs::exists(root)) << root;
    ChildProcess requests(
        {GetParam().qemu, "-cpu", GetParam().qemuCpu, "-L", root, "-strace",
         handheldBuildDirectory(GetParam().arch) + "/handheld/shared_object_requests"},
        "/");
    EXPECT_EQ(runToEnd(requests, kEndTimeoutMs), 0) << requests.standardError();
    EXPECT_EQ(requests.standardOutput(), "dlopen: refused\niconv: refused\n");
    const std::vector<std::string> opened = openedFiles(requests.standardError());
    // iconv did look for its modules in the root.
    const std::string modules =
        std::string("/usr/lib/") + GetParam().triplet + "/gconv/gconv-modules.cache";
    EXPECT_NE(std::find(opened.begin(), opened.end(), modules), opened.end())
        << requests.standardError();
    for (const std::string& path : opened) {
        EXPECT_FALSE(std::regex_search(path, std::regex(R"(\.so(\.|$))"))) << "opened " << path;
    }
}

// The video drivers as the program meets them where it cannot show anything, ending at
// once with status 1: the framebuffer driver is built in and looks for its device (the
// one named, missing here, then the usual places), X11 is left out and opens nothing.
TEST_P(HandheldZipTest, VideoDriverThatCannotOpenEndsTheProgramWithStatusOne) {
    TempDir folder;
    copyProgramAndPictures(folder.path());
    const std::string missingFramebuffer = folder.file("fb0");
    auto runWith = [&](const char* driver) {
        ChildProcess game(
            emulated("./stepfall"), folder.path(),
            {{"SDL_VIDEODRIVER", driver}, {"SDL_FBDEV", missingFramebuffer}, {"DISPLAY", ":0"}});
        EXPECT_EQ(runToEnd(game, kEndTimeoutMs), 1) << driver << ": " << game.standardError();
        return openedFiles(game.standardError());
    };
    EXPECT_EQ(runWith("x11"), std::vector<std::string>{"data.dat"});
    // The driver would take a framebuffer of the host's for the device's.
    if (fs::exists("/dev/fb0") || fs::exists("/dev/fb/0")) {
        GTEST_SKIP() << "this machine has a framebuffer";
    }
    const std::vector<std::string> opened = runWith("fbcon");
    EXPECT_NE(std::find(opened.begin(), opened.end(), missingFramebuffer), opened.end());
    for (const std::string& path : opened) {
        EXPECT_TRUE(path == missingFramebuffer || isItsOwn(path)) << "opened " << path;
    }
}

TEST_P(HandheldZipTest, LauncherStartsTheProgramInItsOwnFolder) {
    // A stand-in for the program that tells where it was started and with what.
    writeWholeFile(gameFolder + "/stepfall",
                   "#!/bin/sh\npwd > started-in\necho \"$@\" >> started-in\nexit 7\n");
    TempDir elsewhere;
    ChildProcess launcher({gameFolder + "/stepfall.sh", "one", "two"}, elsewhere.path());
    EXPECT_EQ(runToEnd(launcher, kToolTimeoutMs), kLauncherStatus) << launcher.standardError();
    EXPECT_EQ(readWholeFile(gameFolder + "/started-in"),
              fs::canonical(gameFolder).string() + "\none two\n");
}

INSTANTIATE_TEST_SUITE_P(Targets, HandheldZipTest, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<HandheldTarget>& target) {
                             return std::string(target.param.arch);
                         });

}  // namespace
