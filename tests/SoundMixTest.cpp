// The real program's sound as it leaves the program: played by a script on a fixed seed
// with SDL's disk audio driver, which writes the mix to a file in real time (44.1 kHz
// stereo, whatever the program asks for). Every effect the program started is found in
// the mix by its own samples, no later than one audio buffer after the frame that showed
// its event, and between the effects the mix is silent. A driver that cannot start
// leaves a game that plays and saves in silence, saying so once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "GameFolder.h"

namespace {

constexpr int kScriptedRunTimeoutMs = 180000;
constexpr int kMixRate = 44100;
constexpr int kGameMixRate = 22050;
constexpr int kMixFrameBytes = 4;  // two channels of 16 bits
// The longest the program may take from a frame's flip to the effect's first sample: one
// buffer of 1,024 sample frames at 22,050 Hz, that is 2,048 frames of the mix.
constexpr long kAllowedDelayFrames = 2048;
// How far around the flip the effect is looked for, so that a late one is measured, not
// lost; a few frames early are allowed for the effect's quiet first samples.
constexpr long kSearchBeforeFrames = 64;
constexpr long kSearchAfterFrames = 4 * kAllowedDelayFrames;
// The game mixes 256 frames at a time, and an effect starts at the beginning of one of its
// buffers: every 512 frames of the mix, at twice the game's rate. Where the first buffer
// begins in the mix differs from run to run (seen: 0 and 256).
constexpr long kMixerBufferFrames = 256 * kMixRate / kGameMixRate;
constexpr size_t kLocatingFrames = 4096;
// The effect's shape in the mix against its file, after both of SDL's rate conversions.
constexpr double kLeastLikeness = 0.95;
// What may be left of an effect in the mix once the effect found there is taken out of it.
constexpr double kMostLeftOver = 0.05;
// Silence: nothing louder than 60 dB under full scale.
constexpr double kLoudestSilence = 32768 / 1000.0;
constexpr double kFullScale = 32767;
// Where effects together pass full scale the mixer clips them at the game's rate, and the
// conversion to the mix's rate then smooths the clipped tops: what the mix holds there
// cannot be told from the files. The left-over is not judged there, nor this many frames
// around (the conversion's filter reaches a few frames either side).
constexpr long kClippedMarginFrames = 32;

#if defined(__SANITIZE_ADDRESS__) || defined(STEPFALL_TARGET_LAUNCHER)
#define SKIP_UNLESS_PLAIN_HOST_BUILD() GTEST_SKIP() << "timed on the plain build of the host"
#else
#define SKIP_UNLESS_PLAIN_HOST_BUILD() (void)0
#endif

// An effect's samples as the mix should hold them, at full volume: SDL's own conversions
// of its file, first to the rate the game mixes at (as SDL_mixer converts it on loading),
// then to the mix's.
std::vector<double> effectAtMixRate(const std::string& path) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    std::vector<double> samples;
    if (SDL_LoadWAV(path.c_str(), &spec, &buffer, &bytes) == nullptr) {
        ADD_FAILURE() << path << ": " << SDL_GetError();
        return samples;
    }
    std::vector<Uint8> converted(buffer, buffer + bytes);
    SDL_FreeWAV(buffer);
    for (int rate : {kGameMixRate, kMixRate}) {
        SDL_AudioCVT cvt;
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, spec.freq, AUDIO_S16SYS, 1, rate);
        cvt.len = static_cast<int>(converted.size());
        converted.resize(converted.size() * std::max(1, cvt.len_mult));
        cvt.buf = converted.data();
        SDL_ConvertAudio(&cvt);
        converted.resize(cvt.len_cvt);
        spec.freq = rate;
    }
    const Sint16* source = reinterpret_cast<const Sint16*>(converted.data());
    samples.assign(source, source + converted.size() / 2);
    return samples;
}

// One channel of the mix file (the two are the same).
std::vector<double> readMix(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<double> left;
    Sint16 frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
        left.push_back(frame[0]);
    }
    return left;
}

// Effects started together, in one of the mixer's buffers, after the frame flipped when
// the mix was flipFrame long. The effects of one frame mostly start together, but not
// always: the audio thread may mix a buffer between two of them.
struct StartedTogether {
    long flipFrame;
    long buffer;
    std::vector<std::string> files;
};

std::vector<StartedTogether> readStarts(const std::string& path) {
    std::vector<StartedTogether> starts;
    std::ifstream in(path);
    std::string file;
    long bytes = 0;
    long buffer = 0;
    while (in >> file >> bytes >> buffer) {
        const long frame = bytes / kMixFrameBytes;
        if (starts.empty() || starts.back().flipFrame != frame || starts.back().buffer != buffer) {
            starts.push_back({frame, buffer, {}});
        }
        starts.back().files.push_back(file);
    }
    return starts;
}

double dot(const std::vector<double>& mix, long at, const std::vector<double>& effect,
           size_t length) {
    double sum = 0;
    for (size_t i = 0; i < length && at + long(i) < long(mix.size()); ++i) {
        sum += mix[at + i] * effect[i];
    }
    return sum;
}

// How alike the mix from `at` on is to the effect: 1 when the same shape, at any level.
double likeness(const std::vector<double>& mix, long at, const std::vector<double>& effect,
                size_t length) {
    std::vector<double> part(mix.begin() + at,
                             mix.begin() + std::min<long>(mix.size(), at + long(length)));
    const double both = dot(mix, at, effect, part.size());
    const double mixEnergy = dot(part, 0, part, part.size());
    const double effectEnergy = dot(effect, 0, effect, part.size());
    return mixEnergy > 0 && effectEnergy > 0 ? both / std::sqrt(mixEnergy * effectEnergy) : 0;
}

// Where each moment's effects, summed, begin in the mix: where the beginning is most
// alike, tried every `step` frames from `phase` on. Each is taken out of the mix once
// found, so that an effect still sounding does not hide the next. -1 where none was tried.
std::vector<long> locateMoments(std::vector<double> mix, const std::vector<StartedTogether>& starts,
                                const std::vector<std::vector<double>>& together, long step,
                                long phase) {
    std::vector<long> found;
    for (size_t index = 0; index < starts.size(); ++index) {
        const StartedTogether& start = starts[index];
        const std::vector<double>& effects = together[index];
        const long earliest = std::max(0L, start.flipFrame - kSearchBeforeFrames);
        const long first = earliest + ((phase - earliest) % step + step) % step;
        // Never as far as the next moment's effects, which may be the same sound: they
        // leave the program only after their own frame.
        long last = start.flipFrame + kSearchAfterFrames;
        if (index + 1 < starts.size()) {
            last = std::min(last, std::max(starts[index + 1].flipFrame,
                                           start.flipFrame + kAllowedDelayFrames + 1));
        }
        last = std::min(last, long(mix.size()) - 1);
        const size_t locating = std::min(effects.size(), kLocatingFrames);
        long best = -1;
        double bestMatch = 0;
        for (long at = first; at <= last; at += step) {
            const double match = likeness(mix, at, effects, locating);
            if (best < 0 || match > bestMatch) {
                best = at;
                bestMatch = match;
            }
        }
        for (size_t i = 0; best >= 0 && i < effects.size() && best + long(i) < long(mix.size());
             ++i) {
            mix[best + i] -= effects[i];
        }
        found.push_back(best);
    }
    return found;
}

// Where the mixer's buffers begin in the mix, as frames past a multiple of a buffer's
// length: where most of the effects found anywhere begin. Found anywhere, a few effects
// sounding over loud ones land a frame or more aside; found only where a buffer begins,
// none can.
long bufferPhase(const std::vector<long>& startsAnywhere) {
    std::map<long, int> count;
    for (long at : startsAnywhere) {
        if (at >= 0) {
            ++count[at % kMixerBufferFrames];
        }
    }
    long phase = 0;
    int mostTimes = 0;
    for (const auto& [remainder, times] : count) {
        if (times > mostTimes) {
            phase = remainder;
            mostTimes = times;
        }
    }
    return phase;
}

std::vector<std::pair<std::string, std::string>> listeningEnvironment(const GameFolder& folder,
                                                                      const std::string& driver) {
    auto environment = preloading({scriptedPlayLibrary(), soundMomentsLibrary()});
    // A fixed seed, so that one run is like the next.
    environment.insert(environment.end(), {{"STEPFALL_SEED", "20261216"},
                                           {"SDL_VIDEODRIVER", "dummy"},
                                           {"SDL_AUDIODRIVER", driver},
                                           {"SDL_DISKAUDIOFILE", folder.file("mix.raw")},
                                           {"STEPFALL_SOUND_LOG", folder.file("started.txt")}});
    return environment;
}

TEST(SoundMix, EveryEffectLeavesTheProgramWithinOneBufferOfItsFrameAndSilenceIsBetween) {
    SKIP_UNLESS_PLAIN_HOST_BUILD();
    GameFolder folder;
    ChildProcess game(commandStarting(stepfallBinary()), folder.path(),
                      listeningEnvironment(folder, "disk"));
    ASSERT_EQ(runToEnd(game, kScriptedRunTimeoutMs), 0) << game.standardError();
    EXPECT_EQ(game.standardError().find("No sound"), std::string::npos) << game.standardError();

    const std::vector<double> mix = readMix(folder.file("mix.raw"));
    const std::vector<StartedTogether> starts = readStarts(folder.file("started.txt"));
    ASSERT_FALSE(mix.empty());
    std::map<std::string, std::vector<double>> effects;
    std::map<std::string, int> startsOf;
    // Each moment's effects summed.
    std::vector<std::vector<double>> together(starts.size());
    for (size_t index = 0; index < starts.size(); ++index) {
        for (const std::string& file : starts[index].files) {
            ++startsOf[file];
            if (effects.count(file) == 0) {
                effects[file] = effectAtMixRate(folder.file(file));
            }
            const std::vector<double>& effect = effects[file];
            together[index].resize(std::max(together[index].size(), effect.size()));
            for (size_t i = 0; i < effect.size(); ++i) {
                together[index][i] += effect[i];
            }
        }
    }
    const long phase = bufferPhase(locateMoments(mix, starts, together, 1, 0));
    const std::vector<long> at = locateMoments(mix, starts, together, kMixerBufferFrames, phase);
    struct Found {
        const StartedTogether* start;
        std::vector<double> together;
        long at;
    };
    std::vector<Found> found;
    for (size_t index = 0; index < starts.size(); ++index) {
        ASSERT_GE(at[index], 0) << starts[index].files.front() << " at " << starts[index].flipFrame;
        found.push_back({&starts[index], std::move(together[index]), at[index]});
    }
    // What the mix should be with every effect where it was found: their sum. Where the
    // effects' levels together pass full scale (in whatever order the mixer adds them),
    // they may have been clipped.
    std::vector<double> expected(mix.size(), 0);
    std::vector<double> levelsTogether(mix.size(), 0);
    for (const Found& f : found) {
        for (size_t i = 0; i < f.together.size() && f.at + long(i) < long(mix.size()); ++i) {
            expected[f.at + i] += f.together[i];
            levelsTogether[f.at + i] += std::abs(f.together[i]);
        }
    }
    std::vector<double> leftOver(mix.size());
    std::vector<bool> judged(mix.size(), true);
    long clippable = 0;
    for (long i = 0; i < long(mix.size()); ++i) {
        leftOver[i] = mix[i] - expected[i];
        if (levelsTogether[i] > kFullScale) {
            ++clippable;
            const long from = std::max(0L, i - kClippedMarginFrames);
            const long to = std::min(long(mix.size()), i + kClippedMarginFrames + 1);
            std::fill(judged.begin() + from, judged.begin() + to, false);
        }
    }
    // Each moment judged whole, against the mix with every other effect taken out.
    long worstDelay = 0;
    for (const Found& f : found) {
        std::string what = "after the flip at frame " + std::to_string(f.start->flipFrame) + ":";
        for (const std::string& file : f.start->files) {
            what += " " + file;
        }
        std::vector<double> alone;
        for (size_t i = 0; i < f.together.size() && f.at + long(i) < long(leftOver.size()); ++i) {
            alone.push_back(leftOver[f.at + i] + f.together[i]);
        }
        EXPECT_GE(likeness(alone, 0, f.together, alone.size()), kLeastLikeness) << what;
        double mostLeftHere = 0;
        for (size_t i = 0; i < alone.size(); ++i) {
            if (judged[f.at + i]) {
                mostLeftHere = std::max(mostLeftHere, std::abs(leftOver[f.at + i]));
            }
        }
        EXPECT_LE(mostLeftHere / 32768, kMostLeftOver) << what;
        const long delay = f.at - f.start->flipFrame;
        EXPECT_GE(delay, -kSearchBeforeFrames) << what;
        EXPECT_LE(delay, kAllowedDelayFrames) << what;
        worstDelay = std::max(worstDelay, delay);
    }
    // Where an effect was found, what is left is the conversions' small differences;
    // everywhere else the mix is silent.
    std::vector<bool> covered(leftOver.size(), false);
    for (const Found& f : found) {
        for (size_t i = 0; i < f.together.size() && f.at + long(i) < long(leftOver.size()); ++i) {
            covered[f.at + i] = true;
        }
    }
    double mostLeft = 0;
    double loudestBetween = 0;
    for (size_t i = 0; i < leftOver.size(); ++i) {
        if (judged[i]) {
            double& loudest = covered[i] ? mostLeft : loudestBetween;
            loudest = std::max(loudest, std::abs(leftOver[i]));
        }
    }
    EXPECT_LE(mostLeft / 32768, kMostLeftOver) << "a sound no effect accounts for";
    EXPECT_LE(loudestBetween, kLoudestSilence) << "a sound between the effects";
    // The scripted games hop, start, end in the table and confirm names.
    for (const char* file : {"Sounds/hop.wav", "Sounds/game-start.wav", "Sounds/name-done.wav"}) {
        EXPECT_GT(startsOf[file], 0) << file;
    }
    std::printf(
        "%zu moments of sound, %zu kinds of effect; latest start %.1f ms after its "
        "frame; most left over %.4f of full scale, loudest between the effects %.0f; %ld "
        "frames where the effects together may pass full scale; the mixer's buffers begin "
        "%ld frames past a multiple of %ld\n",
        starts.size(), startsOf.size(), worstDelay * 1000.0 / kMixRate, mostLeft / 32768,
        loudestBetween, clippable, phase, kMixerBufferFrames);
    for (const auto& [file, count] : startsOf) {
        std::printf("  %s: %d\n", file.c_str(), count);
    }
}

// A driver that cannot start: the game says so once, plays, saves its table and quits 0.
TEST(SoundMix, WithAnUnavailableDriverTheGamePlaysAndSavesInSilence) {
    GameFolder folder;
    ChildProcess game(commandStarting(stepfallBinary()), folder.path(),
                      listeningEnvironment(folder, "bogus"));
    ASSERT_EQ(runToEnd(game, kScriptedRunTimeoutMs), 0) << game.standardError();
    const std::string said = game.standardError();
    const size_t first = said.find("No sound: ");
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find("No sound", first + 1), std::string::npos) << "said more than once";
    EXPECT_NE(said.find("scripted play: "), std::string::npos) << said;
    EXPECT_NE(readWholeFile(folder.scoreFile()), "") << "the played games saved no score";
    EXPECT_FALSE(std::ifstream(folder.file("started.txt")).good()) << "an effect was started";
}

}  // namespace
