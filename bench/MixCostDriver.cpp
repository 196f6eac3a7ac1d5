// Mixes the game's sound for callgrind, which counts the instructions of mixSound alone:
//   mix-cost-driver EFFECTS SECONDS
// Audio is opened by the game's own SoundPlayer, at its rate, format and buffer size.
// EFFECTS copies of the hop's effect then play at once, each looping, and SECONDS of sound
// are mixed, one buffer at a time, by the mixing function SDL_mixer gave SDL, called here
// on the main thread while SDL's audio thread is paused. With EFFECTS 0 the mixer mixes
// silence, as it does between the game's effects.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shell/SoundPlayer.h"

namespace {

using AudioCallback = void (*)(void* userdata, Uint8* stream, int length);
AudioCallback mixerCallback = nullptr;
void* mixerUserdata = nullptr;
int mixerBufferFrames = 0;

}  // namespace

// SDL_mixer hands its mixing function to SDL here; it is kept, and SDL opens the device.
extern "C" int SDL_OpenAudio(SDL_AudioSpec* desired, SDL_AudioSpec* obtained) {
    using OpenAudio = int (*)(SDL_AudioSpec*, SDL_AudioSpec*);
    static const auto sdlOpenAudio = reinterpret_cast<OpenAudio>(dlsym(RTLD_NEXT, "SDL_OpenAudio"));
    mixerCallback = desired->callback;
    mixerUserdata = desired->userdata;
    const int status = sdlOpenAudio(desired, obtained);
    mixerBufferFrames = (obtained != nullptr ? obtained : desired)->samples;
    return status;
}

// What callgrind counts: the mixing of this many buffers.
extern "C" __attribute__((noinline)) void mixSound(Uint8* buffer, int bufferBytes, int buffers) {
    for (int count = 0; count < buffers; ++count) {
        mixerCallback(mixerUserdata, buffer, bufferBytes);
    }
}

int main(int argc, char** argv) {
    if (argc != 3 || chdir(STEPFALL_SOURCE_DIR) != 0) {
        std::fprintf(stderr, "usage: %s EFFECTS SECONDS\n", argv[0]);
        return 2;
    }
    const int effects = std::atoi(argv[1]);
    const double seconds = std::atof(argv[2]);
    SoundPlayer player;
    if (!player.start() || mixerCallback == nullptr) {
        return 1;
    }
    SDL_PauseAudio(1);
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_Chunk* hop = Mix_LoadWAV("Sounds/hop.wav");
    if (hop == nullptr) {
        std::fprintf(stderr, "%s\n", Mix_GetError());
        return 1;
    }
    Mix_AllocateChannels(effects > MIX_CHANNELS ? effects : MIX_CHANNELS);
    for (int effect = 0; effect < effects; ++effect) {
        if (Mix_PlayChannel(-1, hop, -1) < 0) {
            std::fprintf(stderr, "%s\n", Mix_GetError());
            return 1;
        }
    }
    const int frameBytes = (format & 0xFF) / 8 * channels;
    const int bufferFrames = mixerBufferFrames;
    const int buffers = static_cast<int>(seconds * rate / bufferFrames + 0.5);
    std::vector<Uint8> buffer(static_cast<size_t>(bufferFrames) * frameBytes);
    mixSound(buffer.data(), static_cast<int>(buffer.size()), buffers);
    std::printf("mixed %d buffers of %d frames: %.3f s at %d Hz, %d channel(s), %d bits, %d "
                "effect(s) playing\n",
                buffers, bufferFrames, static_cast<double>(buffers) * bufferFrames / rate, rate,
                channels, format & 0xFF, effects);
    Mix_HaltChannel(-1);
    Mix_FreeChunk(hop);
    return 0;
}
