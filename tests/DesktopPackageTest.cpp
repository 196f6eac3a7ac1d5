// The desktop package as a player meets it: unpacked (never installed) into a folder whose
// path has a blank, and started through its launcher from an unrelated working folder
// with a home folder of the test's own. The launcher must give each player a folder of
// their own with the pictures linked in, and start the game there; the game must keep
// the player's table from one start to the next.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "RealWindow.h"
#include "ScreenComparison.h"
#include "TempDir.h"
#include "UnpackedPackage.h"

namespace fs = std::filesystem;

namespace {

using Environment = std::vector<std::string>;

constexpr int kLauncherTimeoutMs = 20000;
constexpr int kMenuTimeoutMs = 60000;
constexpr int kEndTimeoutMs = 30000;
constexpr int kScriptedRunTimeoutMs = 120000;

// Stands in for the game: says where it was started, with which scaling settings, and where
// it is to keep the player's settings.
const char* const kStandInProgram =
    "#!/bin/sh\n"
    "echo \"folder=$(pwd -P)\"\n"
    "echo \"images=$(readlink Images || echo 'not a link')\"\n"
    "echo \"sounds=$(readlink Sounds || echo 'not a link')\"\n"
    "echo \"scaling=${SDL12COMPAT_WINDOW_SCALING-unset} ${SDL12COMPAT_SCALE_METHOD-unset}\"\n"
    "echo \"settings=${STEPFALL_SETTINGS_DIR-unset}\"\n";

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(package.unpacked()) << package.unpackError();
        fs::remove(package.program());
        writeWholeFile(package.program(), kStandInProgram);
        fs::permissions(package.program(), fs::perms::owner_all);
        fs::create_directory(home);
    }

    // Runs the launcher (or the given path to it) with exactly these variables set,
    // besides PATH, from the unrelated working folder. Its exit status.
    int launch(const Environment& variables, const std::string& launcher = "") {
        std::vector<std::string> command{"env", "-i", "PATH=/usr/bin:/bin"};
        command.insert(command.end(), variables.begin(), variables.end());
        command.push_back(launcher.empty() ? package.launcher() : launcher);
        run = std::make_unique<ChildProcess>(command, elsewhere.path());
        return runToEnd(*run, kLauncherTimeoutMs);
    }

    // What the launcher started the stand-in with: where, the scaling, and the settings'
    // folder (by default the usual one under the home folder).
    std::string expectedReport(const std::string& folder, const std::string& scaling,
                               const std::string& settings = "") const {
        return "folder=" + fs::canonical(folder).string() + "\nimages=" + package.pictures() +
               "\nsounds=" + package.sounds() + "\nscaling=" + scaling +
               "\nsettings=" + (settings.empty() ? defaultSettingsFolder() : settings) + "\n";
    }

    std::string defaultFolder() const { return home + "/.local/share/stepfall"; }
    std::string defaultSettingsFolder() const { return home + "/.config/stepfall"; }

    UnpackedPackage package{desktopPackageFile()};
    TempDir players;
    TempDir elsewhere;
    const std::string home = players.file("player home");
    std::unique_ptr<ChildProcess> run;
};

TEST_F(LauncherTest, FirstStartMakesAPrivateFolderUnderHomeWithThePicturesLinked) {
    ASSERT_EQ(launch({"HOME=" + home}), 0) << run->standardError();
    EXPECT_EQ(run->standardOutput(), expectedReport(defaultFolder(), "3 nearest"));
    struct stat folder {};
    ASSERT_EQ(stat(defaultFolder().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::is_empty(elsewhere.path())) << "the working folder it was started from";
}

// A relative or empty XDG_DATA_HOME is not valid and is ignored; a full path is used,
// blanks and all.
TEST_F(LauncherTest, ChoosesTheDataFolderByXdgDataHome) {
    const std::string chosen = players.file("my data");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"XDG_DATA_HOME=" + chosen, chosen + "/stepfall"},
        {"XDG_DATA_HOME=relative data", defaultFolder()},
        {"XDG_DATA_HOME=", defaultFolder()},
    };
    for (const auto& [setting, folder] : cases) {
        ASSERT_EQ(launch({"HOME=" + home, setting}), 0) << setting << run->standardError();
        EXPECT_EQ(run->standardOutput(), expectedReport(folder, "3 nearest")) << setting;
        EXPECT_TRUE(fs::is_empty(elsewhere.path())) << setting;
    }
}

// The settings are kept in the player's configuration folder, made private to the player
// at the first start; a relative or empty XDG_CONFIG_HOME is not valid and is ignored.
TEST_F(LauncherTest, ChoosesTheSettingsFolderByXdgConfigHome) {
    const std::string chosen = players.file("my settings");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"XDG_CONFIG_HOME=" + chosen, chosen + "/stepfall"},
        {"XDG_CONFIG_HOME=relative settings", defaultSettingsFolder()},
        {"XDG_CONFIG_HOME=", defaultSettingsFolder()},
    };
    for (const auto& [setting, folder] : cases) {
        ASSERT_EQ(launch({"HOME=" + home, setting}), 0) << setting << run->standardError();
        EXPECT_EQ(run->standardOutput(), expectedReport(defaultFolder(), "3 nearest", folder))
            << setting;
        struct stat made {};
        ASSERT_EQ(stat(folder.c_str(), &made), 0) << setting;
        EXPECT_EQ(made.st_mode & 0777, 0700u) << setting;
    }
}

// The player's own scaling wins over the launcher's three times, sharp pixels.
TEST_F(LauncherTest, KeepsThePlayersOwnScaling) {
    const std::vector<std::pair<Environment, std::string>> cases = {
        {{"SDL12COMPAT_WINDOW_SCALING=2", "SDL12COMPAT_SCALE_METHOD=linear"}, "2 linear"},
        {{"SDL12COMPAT_WINDOW_SCALING=1"}, "1 nearest"},
        {{"SDL12COMPAT_WINDOW_SCALING=", "SDL12COMPAT_SCALE_METHOD="}, "3 nearest"},
    };
    for (auto [variables, scaling] : cases) {
        variables.push_back("HOME=" + home);
        ASSERT_EQ(launch(variables), 0) << scaling << run->standardError();
        EXPECT_EQ(run->standardOutput(), expectedReport(defaultFolder(), scaling));
    }
}

// A link left by an installation since removed, or by one elsewhere, is pointed at this
// installation's pictures, or sounds, again.
TEST_F(LauncherTest, PointsALinkLeftByAnotherInstallationAtItsOwnPicturesAndSounds) {
    TempDir otherInstallation;
    for (const char* name : {"Images", "Sounds"}) {
        for (const std::string& oldTarget :
             {players.file(std::string("removed installation/") + name),
              otherInstallation.path()}) {
            SCOPED_TRACE(oldTarget);
            fs::create_directories(defaultFolder());
            fs::remove(defaultFolder() + "/" + name);
            fs::create_directory_symlink(oldTarget, defaultFolder() + "/" + name);
            ASSERT_EQ(launch({"HOME=" + home}), 0) << run->standardError();
            EXPECT_EQ(run->standardOutput(), expectedReport(defaultFolder(), "3 nearest"));
            EXPECT_TRUE(fs::is_empty(otherInstallation.path()));
        }
    }
}

TEST_F(LauncherTest, LeavesAFolderOfThePlayersOwnPicturesAlone) {
    fs::create_directories(defaultFolder() + "/Images");
    writeWholeFile(defaultFolder() + "/Images/char.png", "the player's own");
    ASSERT_EQ(launch({"HOME=" + home}), 0) << run->standardError();
    EXPECT_NE(run->standardOutput().find("images=not a link\n"), std::string::npos);
    EXPECT_EQ(readWholeFile(defaultFolder() + "/Images/char.png"), "the player's own");
}

// Started through a link from elsewhere (a player's own bin folder), it still finds the
// game beside its real self.
TEST_F(LauncherTest, FindsTheGameWhenStartedThroughALink) {
    fs::create_directories(home + "/bin");
    fs::create_symlink(package.launcher(), home + "/bin/stepfall");
    ASSERT_EQ(launch({"HOME=" + home}, home + "/bin/stepfall"), 0) << run->standardError();
    EXPECT_EQ(run->standardOutput(), expectedReport(defaultFolder(), "3 nearest"));
}

// Without a home given as a full path there is no place for the scores: the launcher
// says so and starts nothing, rather than making a folder somewhere unexpected.
TEST_F(LauncherTest, RefusesToStartWithoutAFullPathToTheHomeFolder) {
    for (const Environment& variables : {Environment{}, Environment{"HOME=relative home"},
                                         Environment{"HOME=", "XDG_DATA_HOME=data"}}) {
        EXPECT_EQ(launch(variables), 1);
        EXPECT_EQ(run->standardOutput(), "");
        EXPECT_NE(run->standardError().find("stepfall: HOME is not set to a full path"),
                  std::string::npos)
            << run->standardError();
        EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    }
}

// The game plays on in silence without its sounds, and so the launcher starts it.
TEST_F(LauncherTest, StartsTheGameWithoutLinkingSoundsThatAreGone) {
    fs::remove_all(package.sounds());
    ASSERT_EQ(launch({"HOME=" + home}), 0) << run->standardError();
    EXPECT_EQ(
        run->standardOutput(),
        "folder=" + fs::canonical(defaultFolder()).string() + "\nimages=" + package.pictures() +
            "\nsounds=not a link\nscaling=3 nearest\nsettings=" + defaultSettingsFolder() + "\n");
}

TEST_F(LauncherTest, SaysWhatIsMissingWhenThePicturesAreGone) {
    fs::remove_all(package.pictures());
    EXPECT_EQ(launch({"HOME=" + home}), 1);
    EXPECT_EQ(run->standardOutput(), "");
    EXPECT_EQ(run->standardError(),
              "stepfall: the game's pictures are missing: " + package.pictures() + "\n");
    EXPECT_FALSE(fs::exists(home + "/.local"));
}

// The fields a package manager shows and installs by: a game, whose dependencies are the
// packages of the libraries the program is linked with at run time. SDL_mixer's effects
// mixer is linked into the program itself, so Debian's shared mixer and the music
// libraries it brings are not among them.
TEST(DesktopPackage, ControlFieldsNameAGameAndTheLibrariesItNeeds) {
    ChildProcess fields({"dpkg-deb", "-f", desktopPackageFile(), "Package", "Section", "Depends"},
                        "/");
    ASSERT_EQ(runToEnd(fields, kLauncherTimeoutMs), 0) << fields.standardError();
    const std::string control = fields.standardOutput();
    EXPECT_NE(control.find("Package: stepfall\n"), std::string::npos) << control;
    EXPECT_NE(control.find("Section: games\n"), std::string::npos) << control;
    for (const char* library : {"libsdl1.2debian", "libsdl-image1.2", "libsdl-gfx1.2-5", "libc6"}) {
        EXPECT_NE(control.find(std::string(" ") + library + " ("), std::string::npos)
            << library << " in " << control;
    }
    EXPECT_EQ(control.find("libsdl-mixer"), std::string::npos) << control;
}

// The menu's icon at every size of the theme: a square of that size whose corners are
// see-through and whose middle is not.
TEST(DesktopPackage, IconIsDrawnAtEverySizeWithSeeThroughCorners) {
    UnpackedPackage package{desktopPackageFile()};
    ASSERT_TRUE(package.unpacked()) << package.unpackError();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        OwnedSurface icon(IMG_Load(
            package.installed("usr/share/icons/hicolor/" + name + "/apps/stepfall.png").c_str()));
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_EQ(icon->w, size);
        EXPECT_EQ(icon->h, size);
        const auto alphaAt = [&](int x, int y) {
            SDL_LockSurface(icon.get());
            const Uint8* pixel = static_cast<const Uint8*>(icon->pixels) + y * icon->pitch +
                                 x * icon->format->BytesPerPixel;
            Uint32 value = 0;
            std::memcpy(&value, pixel, icon->format->BytesPerPixel);
            SDL_UnlockSurface(icon.get());
            Uint8 r, g, b, a;
            SDL_GetRGBA(value, icon->format, &r, &g, &b, &a);
            return a;
        };
        EXPECT_EQ(alphaAt(0, 0), 0) << name;
        EXPECT_EQ(alphaAt(size - 1, size - 1), 0) << name;
        EXPECT_EQ(alphaAt(size / 2, size / 2), 255) << name;
    }
}

// The real game from the package, on the dummy driver: the first start reaches the title
// menu and, stopped there, saves its (empty) table in the player's folder; a start played
// by a script puts a score into the table; a third start reaches the menu with that table
// and, stopped, keeps it as it was.
TEST(DesktopPackage, GameStartedThroughTheLauncherKeepsThePlayersTableBetweenStarts) {
    UnpackedPackage package{desktopPackageFile()};
    ASSERT_TRUE(package.unpacked()) << package.unpackError();
    TempDir players;
    TempDir elsewhere;
    const std::string home = players.file("player home");
    fs::create_directory(home);
    const std::string table = home + "/.local/share/stepfall/data.dat";
    const std::string mark = players.file("menu is up");
    const auto start = [&](const std::vector<std::string>& preloaded) {
        auto environment = preloading(preloaded);
        environment.insert(environment.end(), {{"HOME", home},
                                               {"XDG_DATA_HOME", ""},
                                               {"SDL_VIDEODRIVER", "dummy"},
                                               {"STEPFALL_MENU_MARK", mark}});
        return std::make_unique<ChildProcess>(std::vector<std::string>{package.launcher()},
                                              elsewhere.path(), environment);
    };

    for (int stoppedStart = 1; stoppedStart <= 2; ++stoppedStart) {
        const std::string tableBefore = readWholeFile(table);
        fs::remove(mark);
        auto game = start({menuProbeLibrary(), splashSkipLibrary()});
        ASSERT_TRUE(game->start());
        ASSERT_TRUE(waitForFileOrEnd(*game, mark, kMenuTimeoutMs)) << game->standardError();
        game->signal(SIGTERM);
        ASSERT_TRUE(game->waitFor(kEndTimeoutMs));
        EXPECT_EQ(game->termSignal(), 0);
        EXPECT_EQ(game->exitStatus(), 0) << game->standardError();
        EXPECT_EQ(game->standardError().find("No sound"), std::string::npos)
            << "the launched game found no sounds: " << game->standardError();
        ASSERT_TRUE(fs::is_regular_file(table)) << "start " << stoppedStart;
        EXPECT_EQ(readWholeFile(table), tableBefore) << "start " << stoppedStart;
        EXPECT_TRUE(fs::is_empty(elsewhere.path()));
        if (stoppedStart == 1) {
            auto played = start({scriptedPlayLibrary()});
            ASSERT_EQ(runToEnd(*played, kScriptedRunTimeoutMs), 0) << played->standardError();
            ASSERT_NE(readWholeFile(table), "") << "the scripted games left no score";
        }
    }
}

}  // namespace
