// The one place the game talks to SDL_mixer.
#include "shell/SoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstring>

#include "game/Controls.h"
#include "shell/Platform.h"
#include "shell/SdlCompat.h"
#include "shell/SoundEffects.h"

namespace {

// 22,050 sample frames a second, one channel, mixed 256 frames (12 ms) at a time, so that
// an effect started with its frame leaves the program within 1,024 frames (46 ms) of the
// flip even behind the desktop's own buffers (sdl12-compat and SDL 2 hold about three more).
constexpr int kMixRate = 22050;
// The handheld's classic SDL 1.2 changes a sound's rate only by doubling or halving it: the
// effects, drawn at 8,000 frames a second, would come out of a 22,050 mix too fast and too
// high. There they are mixed at twice their own rate. sdl12-compat resamples any rate.
constexpr int kClassicSdlMixRate = 16000;
constexpr int kMixChannels = 1;
constexpr int kMixBufferFrames = 256;
// Effects that can sound at once. When all are sounding a new effect takes the place of
// the one started longest ago: what just happened matters more than the end of an older
// sound.
constexpr int kSoundChannels = 8;
constexpr int kEveryChannel = -1;
constexpr int kPlayOnce = 0;

void sayNoSound(const char* why, const char* detail) {
    std::fprintf(stderr, "No sound: %s%s\n", why, detail);
}

}  // namespace

SoundPlayer::~SoundPlayer() {
    stop();
}

// Audio is started by itself, once the screen is up, so that a machine without sound
// still gets its screen; every sound is loaded now, none during play.
bool SoundPlayer::start() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        sayNoSound("", SDL_GetError());
        return false;
    }
    const int mixRate = runsOnSdlCompat() ? kMixRate : kClassicSdlMixRate;
    if (Mix_OpenAudio(mixRate, AUDIO_S16SYS, kMixChannels, kMixBufferFrames) < 0) {
        sayNoSound("", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    Mix_AllocateChannels(kSoundChannels);
    for (int index = 0; index < kGameEventCount; ++index) {
        const SoundEffect& effect = kSoundEffects[index];
        // Events that share a file share its sound.
        for (int earlier = 0; earlier < index && sounds_[index] == nullptr; ++earlier) {
            if (std::strcmp(kSoundEffects[earlier].path, effect.path) == 0) {
                sounds_[index] = sounds_[earlier];
            }
        }
        if (sounds_[index] == nullptr) {
            sounds_[index] = Mix_LoadWAV_RW(SDL_RWFromFile(effect.path, "rb"), 1);
        }
        if (sounds_[index] == nullptr) {
            const char* path = effect.path;
            stop();
            sayNoSound(path, " could not be read");
            return false;
        }
    }
    applyVolume();
    return true;
}

void SoundPlayer::stop() {
    if (!open_) {
        return;
    }
    for (int index = 0; index < kGameEventCount; ++index) {
        Mix_Chunk* sound = sounds_[index];
        if (sound == nullptr) {
            continue;
        }
        for (Mix_Chunk*& same : sounds_) {
            if (same == sound) {
                same = nullptr;
            }
        }
        Mix_FreeChunk(sound);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

// Silence is not mixed at all; a page not yet allowed to sound skips the effect rather
// than keeping it for later.
void SoundPlayer::eventShown(GameEvent event) {
    Mix_Chunk* sound = sounds_[static_cast<int>(event)];
    if (!open_ || !on_ || volume() == 0 || sound == nullptr || !soundCanBeHeardNow()) {
        return;
    }
    int channel = nextChannel_;
    for (int tried = 0; tried < kSoundChannels && Mix_Playing(channel) != 0; ++tried) {
        channel = (channel + 1) % kSoundChannels;
    }
    if (Mix_Playing(channel) != 0) {
        channel = nextChannel_;
    }
    Mix_PlayChannel(channel, sound, kPlayOnce);
    nextChannel_ = (channel + 1) % kSoundChannels;
}

bool SoundPlayer::takeSoundKey(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_m) {
        toggleOn();
        return true;
    }
    if (event.type == SDL_JOYBUTTONDOWN && event.jbutton.button == kButtonVolumeUp) {
        stepVolumeUp();
        return true;
    }
    if (event.type == SDL_JOYBUTTONDOWN && event.jbutton.button == kButtonVolumeDown) {
        stepVolumeDown();
        return true;
    }
    return false;
}

void SoundPlayer::toggleOn() {
    on_ = !on_;
    applyVolume();
}

void SoundPlayer::setOn(bool on) {
    on_ = on;
    applyVolume();
}

void SoundPlayer::setVolumeStep(int step) {
    volumeStep_ = step >= 0 && step < kVolumeStepCount ? step : kVolumeStepCount - 1;
    applyVolume();
}

void SoundPlayer::stepVolumeUp() {
    if (volumeStep_ < kVolumeStepCount - 1) {
        ++volumeStep_;
    }
    applyVolume();
}

void SoundPlayer::stepVolumeDown() {
    if (volumeStep_ > 0) {
        --volumeStep_;
    }
    applyVolume();
}

// Effects already playing fall silent, or change level, at once.
void SoundPlayer::applyVolume() {
    if (open_) {
        Mix_Volume(kEveryChannel, on_ ? volume() : 0);
    }
}
