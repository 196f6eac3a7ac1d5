// The player's settings between runs: the file's text, read back whatever is in it, the
// shell's keys keeping each change at once, and the start-up applying what was kept.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "CapturedStderr.h"
#include "CountedFlips.h"
#include "TempDir.h"
#include "TestScreen.h"
#include "game/Controls.h"
#include "shell/FileReplacement.h"
#include "shell/FullScreen.h"
#include "shell/Settings.h"
#include "shell/ShellKeys.h"
#include "shell/SoundPlayer.h"
#include "shell/Stepfall.h"

namespace fs = std::filesystem;

namespace {

// The arguments follow the order of the fields, and nothing is checked here: a volume step out of
// range would go straight into the result.
Settings settings(bool fullScreen, bool soundOn, int volumeStep) {
    Settings made;
    made.fullScreen = fullScreen;
    made.soundOn = soundOn;
    made.volumeStep = volumeStep;
    return made;
}

// Puts all three fields into one string, so that a single EXPECT_EQ compares whole settings and a
// failure reads as words: settings(true, false, 0) gives "full screen, sound off, volume step 0".
std::string describe(const Settings& s) {
    return std::string(s.fullScreen ? "full screen" : "window") + ", sound " +
           (s.soundOn ? "on" : "off") + ", volume step " + std::to_string(s.volumeStep);
}

TEST(SettingsFile, GivesBackWhatItKeptAndReadsWhatAPersonMightWrite) {
    for (const Settings& kept : {Settings{}, settings(true, false, 0), settings(false, true, 3)}) {
        // Each field starts out different from the kept value in at least one of the three rounds,
        // so a field that parseSettings failed to set would show: volume step 1, for one, is in
        // none of them.
        Settings read = settings(true, true, 1);
        std::string why;
        ASSERT_TRUE(parseSettings(settingsText(kept), read, why)) << why;
        EXPECT_EQ(describe(read), describe(kept));
    }
    // Pins the defaults as well as the layout: a window, sound on, volume step 5. The tables below
    // lean on these values wherever they expect Settings{}.
    EXPECT_EQ(settingsText(Settings{}),
              "# Stepfall's settings, rewritten by the game whenever they change.\n"
              "full-screen=no\nsound=on\nvolume-step=5\n");
    const struct {
        const char* what;
        const char* text;
        Settings read;
    } cases[] = {
        {"empty", "", Settings{}},
        {"one choice, the rest left as they were", "sound=off\n", settings(false, false, 5)},
        {"blanks, comments, a carriage return, no last line feed",
         "\n# mine\r\n  full-screen = yes \r\n\nvolume-step=2", settings(true, true, 2)},
        {"a name of a later version", "sound=off\ncolour-scheme=dusk\n", settings(false, false, 5)},
        {"the last of a choice given twice", "sound=off\nsound=on\n", Settings{}},
    };
    for (const auto& c : cases) {
        // Starts from the defaults, which is what a choice missing from the text keeps:
        // "sound=off" alone must give a window, sound off and step 5.
        Settings read;
        std::string why;
        EXPECT_TRUE(parseSettings(c.text, read, why)) << c.what << ": " << why;
        EXPECT_EQ(describe(read), describe(c.read)) << c.what;
    }
}

TEST(SettingsFile, ADamagedLineLeavesTheSettingsAsTheyWereAndSaysWhich) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"sound=off\nfull-screen\n", "line 2 is not one of the settings (\"full-screen\")"},
        {"full-screen=maybe\n", "line 1 is not one of the settings (\"full-screen=maybe\")"},
        {"sound=yes\n", "line 1 is not one of the settings (\"sound=yes\")"},
        {"volume-step=6\n", "line 1 is not one of the settings (\"volume-step=6\")"},
        {"volume-step=-1\n", "line 1 is not one of the settings (\"volume-step=-1\")"},
        {"volume-step=12\n", "line 1 is not one of the settings (\"volume-step=12\")"},
        {"\n\nvolume-step=\n", "line 3 is not one of the settings (\"volume-step=\")"},
    };
    for (const auto& c : cases) {
        // Differs from the defaults in all three fields, so a parse that fell back to them on a
        // bad line would be caught as surely as one that kept a wrong value.
        Settings read = settings(true, false, 1);
        std::string why;
        EXPECT_FALSE(parseSettings(c.text, read, why)) << c.text;
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(describe(read), describe(settings(true, false, 1))) << c.text;
    }
}

// A missing file is a first run: the defaults, silently. Anything else that cannot be used
// gives the defaults too, never a failed start, and one line says why.
TEST(SettingsFile, AFileThatCannotBeUsedGivesTheDefaultsAndOneLineSaysWhy) {
    TempDir folder;
    const std::string path = folder.file(kSettingsFileName);
    // The text with zero bytes is given its length, 13 for the ten characters of "sound=off\n" and
    // three zeros, because a std::string made from the literal alone would end at the first zero.
    const struct {
        const char* what;
        // Runs only when its case comes up, not when the table is built, and writes through a
        // reference to path, which must therefore outlive the table.
        std::function<void()> make;
        std::string said;
    } cases[] = {
        {"missing", [] {}, ""},
        {"damaged", [&] { writeWholeFile(path, "full-screen=yes\nsound=loud\n"); },
         "Settings damaged, the defaults are used: " + path +
             ": line 2 is not one of the settings (\"sound=loud\")\n"},
        {"not text", [&] { writeWholeFile(path, std::string("sound=off\n\0\0\0", 13)); },
         "Settings damaged, the defaults are used: " + path + ": it is not text\n"},
        {"far too long", [&] { writeWholeFile(path, std::string(5000, '#')); },
         "Settings not read, the defaults are used: " + path + ": too long\n"},
        {"a folder in its place", [&] { fs::create_directory(path); },
         "Settings not read, the defaults are used: " + path + ": Is a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a folder as well as a file, and accepts that nothing is there. Without it the
        // last case would try to make its folder where the overlong file still lies.
        fs::remove_all(path);
        c.make();
        CapturedStderr captured;
        const Settings read = loadSettings(path);
        EXPECT_EQ(captured.text(), c.said);
        EXPECT_EQ(describe(read), describe(Settings{}));
    }
}

TEST(SettingsFile, LivesInTheFolderTheLauncherGivesElseInTheWorkingFolder) {
    // Cleared first, so that a value inherited from whoever started the tests cannot decide the
    // result.
    unsetenv(kSettingsFolderVariable);
    EXPECT_EQ(settingsFilePath(), "settings.txt");
    // Set but empty counts as not set: joining it to the name would give "/settings.txt", at the
    // root of the file system.
    setenv(kSettingsFolderVariable, "", 1);
    EXPECT_EQ(settingsFilePath(), "settings.txt");
    setenv(kSettingsFolderVariable, "/home/player/.config/stepfall", 1);
    EXPECT_EQ(settingsFilePath(), "/home/player/.config/stepfall/settings.txt");
    // A slash already at the end is not doubled.
    setenv(kSettingsFolderVariable, "/home/player/.config/stepfall/", 1);
    EXPECT_EQ(settingsFilePath(), "/home/player/.config/stepfall/settings.txt");
    // The environment belongs to the whole process, so a folder left in it would reach the tests
    // that run later.
    unsetenv(kSettingsFolderVariable);
}

class ShellKeysTest : public ScreenTest {
protected:
    // The sound is stopped before the screen's own tear-down; left to its destructor, it would end
    // only afterwards, since members outlive TearDown.
    void TearDown() override {
        sound.stop();
        ScreenTest::TearDown();
    }
    // Hands the event straight to the keys, past SDL's queue, and returns whether they took it.
    // The zeroed event means no modifier key is held.
    bool take(SDLKey key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        return keys.take(event);
    }
    bool takeButton(Uint8 button) {
        SDL_Event event{};
        event.type = SDL_JOYBUTTONDOWN;
        event.jbutton.button = button;
        return keys.take(event);
    }
    TempDir folder;
    // The order of these members matters: path is made from folder, and keys is bound to sound, so
    // each must be declared after what it uses.
    const std::string path = folder.file(kSettingsFileName);
    SoundPlayer sound;
    ShellKeys keys{sound};
};

// Each change is in the file at once; a key of the game's own changes nothing.
TEST_F(ShellKeysTest, KeepEachChangeOfTheSoundAtOnce) {
    keys.useSettings(settings(false, true, 2), path, screen);
    EXPECT_EQ(sound.volumeStep(), 2);
    // A key that is not the shell's is refused, and neither it nor useSettings itself creates the
    // file.
    EXPECT_FALSE(take(SDLK_SPACE));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(take(SDLK_m));
    EXPECT_EQ(readWholeFile(path), settingsText(settings(false, false, 2)));
    // The volume moves while the sound is off, from 2 to 3, and does not turn it back on.
    EXPECT_TRUE(takeButton(kButtonVolumeUp));
    EXPECT_EQ(readWholeFile(path), settingsText(settings(false, false, 3)));
    EXPECT_TRUE(take(SDLK_m));
    EXPECT_TRUE(takeButton(kButtonVolumeDown));
    EXPECT_TRUE(takeButton(kButtonVolumeDown));
    // Sound on again and two steps down from 3 leave 1.
    EXPECT_EQ(readWholeFile(path), settingsText(settings(false, true, 1)));
    EXPECT_FALSE(fs::exists(replacementPathFor(path))) << "replaced in one step";
}

// A window uncovered, or changed in size as when the window manager makes it full screen
// some time after the switch, shows its picture again: a waiting screen flips no frame.
TEST_F(ShellKeysTest, ShowThePictureAgainWhenTheWindowIsUncoveredOrChangesSize) {
    keys.useSettings(Settings{}, path, screen);
    for (Uint8 type : {SDL_VIDEOEXPOSE, SDL_VIDEORESIZE}) {
        SDL_Event event{};
        event.type = type;
        // Reset for each event, after useSettings, so that only the flips made by this one take
        // are counted.
        countedFlips = 0;
        EXPECT_TRUE(keys.take(event));
        EXPECT_EQ(countedFlips, 1) << "event type " << int(type);
    }
    EXPECT_FALSE(fs::exists(path));
}

// A folder that cannot be written costs only the keeping, said once for the run.
TEST_F(ShellKeysTest, SayOnceWhenTheSettingsCannotBeKept) {
    // The parent folder is never made, so writing fails whoever runs the test; a folder merely
    // marked read-only would not stop root.
    const std::string unwritable = folder.file("no such folder/settings.txt");
    keys.useSettings(Settings{}, unwritable, screen);
    CapturedStderr captured;
    EXPECT_TRUE(take(SDLK_m));
    EXPECT_TRUE(take(SDLK_m));
    EXPECT_TRUE(takeButton(kButtonVolumeDown));
    EXPECT_EQ(captured.text(),
              "Settings not kept: " + unwritable + ": No such file or directory\n");
    // One step below the default, which is the highest step, kVolumeStepCount - 1.
    EXPECT_EQ(sound.volumeStep(), kVolumeStepCount - 2) << "the change holds for the run";
}

// The start-up applies the kept settings before anything is shown.
TEST(SettingsAtStartUp, TheKeptSettingsAreAppliedAndTheDefaultsWhenTheFileIsDamaged) {
    TempDir settingsFolder;
    // Must come before startStepfall, which looks for the settings while it starts.
    setenv(kSettingsFolderVariable, settingsFolder.path().c_str(), 1);
    const std::string path = settingsFolder.file(kSettingsFileName);
    // In the damaged file the first line is good, yet the sound is expected on: one bad line
    // discards the whole file, not just itself.
    const struct {
        const char* what;
        const char* text;
        bool soundOn;
        int volumeStep;
    } cases[] = {
        {"kept", "sound=off\nvolume-step=1\n", false, 1},
        {"damaged", "sound=off\nvolume-step=one\n", true, kVolumeStepCount - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeWholeFile(path, c.text);
        const std::unique_ptr<ShellState> shell = startStepfall(1);
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->sound.isOn(), c.soundOn);
        EXPECT_EQ(shell->sound.volumeStep(), c.volumeStep);
        EXPECT_EQ(shell->game.listener, &shell->keys);
        // Finished before the file is read again, so that a write made at the quit would show as
        // well as one made at the start. A damaged file also keeps its text.
        finishStepfall(*shell);
        EXPECT_EQ(readWholeFile(path), c.text) << "read, not rewritten";
    }
    unsetenv(kSettingsFolderVariable);
}

}  // namespace
