// The shell's sound player on SDL_mixer, on SDL's dummy audio driver: every event starts
// its effect, M and the handheld's volume buttons silence it, and a machine without
// sound, or without the sound files, says so once and plays on in silence.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "CapturedStderr.h"
#include "GameFixtures.h"
#include "InputScript.h"
#include "TempDir.h"
#include "TestScreen.h"
#include "shell/ShellKeys.h"
#include "shell/SoundPlayer.h"
#include "shell/StoppablePause.h"
#include "shell/TopLevelLoop.h"

namespace {

constexpr int kAllChannels = -1;
constexpr int kAskOnly = -1;

class SoundPlayerTest : public ScreenTest {
protected:
    void TearDown() override {
        sound.stop();
        ScreenTest::TearDown();
    }
    // Whether an effect is being mixed now; stops it, so that the next check starts clean.
    bool playing() {
        const bool any = Mix_Playing(kAllChannels) > 0;
        Mix_HaltChannel(kAllChannels);
        return any;
    }
    // One press, handled by the loop's input step.
    void pressKey(SDLKey key) {
        pushKeyDown(key);
        handleInput();
    }
    void pressButton(Uint8 button) {
        pushButtonDown(button);
        handleInput();
    }
    void handleInput() {
        Game game;
        HighScoreTable table;
        bool quitRequested = false;
        ShellKeys keys(sound);
        handlePendingInput(game, table, keys, quitRequested);
    }
    SoundPlayer sound;
};

TEST_F(SoundPlayerTest, EveryEventStartsAnEffect) {
    ASSERT_TRUE(sound.start());
    for (int index = 0; index < kGameEventCount; ++index) {
        SCOPED_TRACE("event " + std::to_string(index));
        sound.eventShown(static_cast<GameEvent>(index));
        EXPECT_TRUE(playing());
    }
}

// With every channel sounding, a new effect takes the place of the one started longest ago.
TEST_F(SoundPlayerTest, ANewEffectTakesThePlaceOfTheOldestWhenEveryChannelSounds) {
    ASSERT_TRUE(sound.start());
    const int channels = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < channels; ++channel) {
        sound.eventShown(GameEvent::GameWon);
    }
    ASSERT_EQ(Mix_Playing(kAllChannels), channels);
    Mix_Chunk* const jingle = Mix_GetChunk(0);
    sound.eventShown(GameEvent::Hop);
    EXPECT_NE(Mix_GetChunk(0), jingle) << "the first jingle gave way to the hop";
    EXPECT_EQ(Mix_GetChunk(1), jingle);
    sound.eventShown(GameEvent::Hop);
    EXPECT_NE(Mix_GetChunk(1), jingle) << "then the second";
    EXPECT_EQ(Mix_Playing(kAllChannels), channels);
}

// M silences sound for the rest of the run, the effect playing included, until it is
// pressed again.
TEST_F(SoundPlayerTest, MTurnsSoundOffAndOnAgain) {
    ASSERT_TRUE(sound.start());
    sound.eventShown(GameEvent::LevelCompleted);
    pressKey(SDLK_m);
    EXPECT_FALSE(sound.isOn());
    EXPECT_EQ(Mix_Volume(0, kAskOnly), 0) << "the effect under way falls silent";
    Mix_HaltChannel(kAllChannels);
    sound.eventShown(GameEvent::Hop);
    EXPECT_FALSE(playing());
    pressKey(SDLK_m);
    EXPECT_TRUE(sound.isOn());
    EXPECT_EQ(Mix_Volume(0, kAskOnly), 128);
    sound.eventShown(GameEvent::Hop);
    EXPECT_TRUE(playing());
}

// The volume buttons walk the table of steps, never past either end; the lowest step is
// silence, and nothing is mixed there.
TEST_F(SoundPlayerTest, TheVolumeButtonsStepThroughTheTable) {
    ASSERT_TRUE(sound.start());
    const struct {
        Uint8 button;
        int volume;
    } presses[] = {{17, 96}, {17, 64}, {17, 32}, {17, 16}, {17, 0},   {17, 0},
                   {16, 16}, {16, 32}, {16, 64}, {16, 96}, {16, 128}, {16, 128}};
    for (const auto& p : presses) {
        SCOPED_TRACE("button " + std::to_string(p.button) + " to " + std::to_string(p.volume));
        pressButton(p.button);
        EXPECT_EQ(sound.volume(), p.volume);
        EXPECT_EQ(Mix_Volume(0, kAskOnly), p.volume);
        sound.eventShown(GameEvent::Hop);
        EXPECT_EQ(playing(), p.volume > 0);
    }
}

// With sound turned off by M the volume buttons still set the level it comes back at.
TEST_F(SoundPlayerTest, TheVolumeSetWhileOffIsTheOneSoundComesBackAt) {
    ASSERT_TRUE(sound.start());
    pressKey(SDLK_m);
    pressButton(17);
    EXPECT_EQ(Mix_Volume(0, kAskOnly), 0);
    pressKey(SDLK_m);
    EXPECT_EQ(Mix_Volume(0, kAskOnly), 96);
}

// The sound keys act wherever the game waits for the player, not only in play: on the title
// menu, in the name entry, and in the standstill after a fall, where the shell's pause
// throws every other press away. Each wait goes on as it would without them.
TEST_F(SoundPlayerTest, TheSoundKeysActWhileTheGameWaits) {
    SpritePictures pictures(screen);
    const struct Case {
        const char* what;
        std::function<void(Game&)> wait;
    } cases[] = {
        {"the title menu",
         [](Game& game) {
             pushPresses({"m", "b17", "space"});
             EXPECT_EQ(game.waitForMenuChoice(), 1) << "a start";
         }},
        {"the name entry",
         [this](Game& game) {
             pushPresses({"m", "b17", "space"});
             game.enterName(screen);
             EXPECT_STREQ(game.name, "AAA");
         }},
        {"the standstill after a fall",
         [&](Game& game) {
             layOutCalmLevel(game, 3);
             game.lives = 2;
             removePlatform(game, 3, 0, 5);
             game.waitThroughPause = waitUnlessStopped;
             pushBatchesDuringPauses({{"m", "b17"}});
             playFrame(game, screen, 1, pictures);
             EXPECT_EQ(game.lives, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundPlayer heard;
        Game game;
        game.listener = &heard;
        c.wait(game);
        EXPECT_FALSE(heard.isOn());
        EXPECT_EQ(heard.volume(), 96);
        EXPECT_EQ(pendingEventCount(), 0);
    }
}

// No sound to be had: one line says why, audio is left alone, and every call after is a
// silent no-op; the screen goes on working.
TEST_F(SoundPlayerTest, WithoutSoundItSaysSoOnceAndStaysSilent) {
    struct Case {
        const char* what;
        const char* driver;
        bool soundsThere;
        std::string said;
    };
    const Case cases[] = {
        {"a driver that cannot start", "bogus", true, "No sound: "},
        {"no sound files", "dummy", false, "No sound: Sounds/hop.wav could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir empty;
        const std::filesystem::path home = std::filesystem::current_path();
        if (!c.soundsThere) {
            ASSERT_EQ(chdir(empty.path().c_str()), 0);
        }
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        CapturedStderr captured;
        EXPECT_FALSE(sound.start());
        const std::string said = captured.text();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(chdir(home.c_str()), 0);
        EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
        EXPECT_FALSE(sound.isOpen());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        sound.eventShown(GameEvent::Hop);
        pressKey(SDLK_m);
        pressButton(16);
        EXPECT_EQ(SDL_Flip(screen), 0);
    }
}

}  // namespace
