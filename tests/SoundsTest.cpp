// The sounds in Sounds/ are played by tools/make-sounds.py and loaded by the game at
// start-up. These tests check that the script still gives exactly the committed files,
// and that each file is what the game and its players can live with: mono 16-bit at a
// modest rate, soft (its loudest sample at least 3 dB under full scale), short (under
// 0.6 s, the jingles under 1.5 s), starting at once, and all of them small.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "BuildPaths.h"
#include "ChildProcess.h"
#include "TempDir.h"
#include "shell/SoundEffects.h"

namespace {

namespace fs = std::filesystem;

constexpr int kHighestRate = 22050;
constexpr double kHighestPeak = 0.7079;  // -3 dBFS
constexpr double kLongestEffectS = 0.6;
constexpr double kLongestJingleS = 1.5;
constexpr uintmax_t kMostBytesInAll = 100000;
// What a player can hear as the effect's start: its first hundredth of a second.
constexpr double kStartS = 0.01;
constexpr double kAudibleInStart = 0.01;

bool isJingle(GameEvent event) {
    return event == GameEvent::LevelCompleted || event == GameEvent::GameOver ||
           event == GameEvent::GameWon;
}

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(Sounds, TheScriptGivesExactlyTheCommittedFiles) {
    TempDir out;
    ChildProcess script(
        {"/usr/bin/python3", sourceDirectory() + "/tools/make-sounds.py", out.path()}, out.path());
    ASSERT_EQ(runToEnd(script, 60000), 0) << script.standardError();
    const std::string committed = sourceDirectory() + "/Sounds";
    ASSERT_EQ(filesIn(out.path()), filesIn(committed));
    for (const std::string& name : filesIn(committed)) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(readWholeFile(out.file(name)) == readWholeFile(committed + "/" + name))
            << "the script gives other bytes: run tools/make-sounds.py and commit Sounds/";
    }
}

// Every file the game plays is there, and Sounds/ holds nothing the game does not play.
TEST(Sounds, EveryEffectFitsTheGame) {
    std::set<std::string> played;
    for (const SoundEffect& effect : kSoundEffects) {
        played.insert(fs::path(effect.path).filename().string());
    }
    EXPECT_EQ(filesIn("Sounds"), played);
    uintmax_t bytesInAll = 0;
    for (const SoundEffect& effect : kSoundEffects) {
        SCOPED_TRACE(effect.path);
        SDL_AudioSpec spec;
        Uint8* buffer = nullptr;
        Uint32 bytes = 0;
        ASSERT_NE(SDL_LoadWAV(effect.path, &spec, &buffer, &bytes), nullptr) << SDL_GetError();
        EXPECT_EQ(spec.format, AUDIO_S16LSB);
        EXPECT_EQ(spec.channels, 1);
        EXPECT_LE(spec.freq, kHighestRate);
        const Sint16* samples = reinterpret_cast<const Sint16*>(buffer);
        const size_t count = bytes / sizeof(Sint16);
        int peak = 0;
        int peakInStart = 0;
        for (size_t i = 0; i < count; ++i) {
            const int level = std::abs(static_cast<int>(samples[i]));
            peak = std::max(peak, level);
            if (i < static_cast<size_t>(kStartS * spec.freq)) {
                peakInStart = std::max(peakInStart, level);
            }
        }
        SDL_FreeWAV(buffer);
        const double seconds = double(count) / spec.freq;
        EXPECT_LT(seconds, isJingle(effect.event) ? kLongestJingleS : kLongestEffectS);
        EXPECT_LE(peak / 32768.0, kHighestPeak);
        EXPECT_GT(peakInStart / 32768.0, kAudibleInStart) << "begins with silence";
        EXPECT_GT(peak, 0);
    }
    for (const std::string& name : filesIn("Sounds")) {
        bytesInAll += fs::file_size("Sounds/" + name);
    }
    EXPECT_LT(bytesInAll, kMostBytesInAll);
    std::printf("Sounds/: %zu files, %ju bytes\n", filesIn("Sounds").size(), bytesInAll);
}

}  // namespace
