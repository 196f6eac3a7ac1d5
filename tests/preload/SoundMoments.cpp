// Preloaded into the real program by the tests that listen to what it plays through SDL's
// disk audio driver. It seeds the game with a fixed number, so that one run is like the
// next, and writes one line into the file named by STEPFALL_SOUND_LOG for every effect
// started: the sound file, and how many bytes of the mix had left the program for
// SDL_DISKAUDIOFILE when the last frame was flipped, so that a test can find the effect in
// the mix and measure how long after its frame it came out. The bytes are counted as the
// driver hands them to the C library (fwrite), not as the file's size grows, which lags
// behind by whatever the library still holds in its buffer.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr unsigned kFixedSeed = 20261216;

template <typename Function>
Function realFunction(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Whether a stream writes the mix file: the same file as SDL_DISKAUDIOFILE names. The
// answer for the last stream asked is kept, as the driver writes through one stream.
bool writesTheMix(FILE* stream) {
    static FILE* lastAsked = nullptr;
    static bool lastAnswer = false;
    if (stream != lastAsked) {
        const char* path = std::getenv("SDL_DISKAUDIOFILE");
        struct stat named {
        }, written{};
        lastAnswer = path != nullptr && stat(path, &named) == 0 &&
                     fstat(fileno(stream), &written) == 0 && named.st_ino == written.st_ino &&
                     named.st_dev == written.st_dev;
        lastAsked = stream;
    }
    return lastAnswer;
}

std::atomic<long> mixBytesLeft{0};

std::string lastWavOpened;
std::map<const Mix_Chunk*, std::string> soundFiles;
long mixBytesAtLastFlip = -1;

}  // namespace

extern "C" void srand(unsigned) noexcept {
    realFunction<void (*)(unsigned)>("srand")(kFixedSeed);
}

// Only the audio thread writes the mix; the other streams are the program's own.
extern "C" size_t fwrite(const void* data, size_t size, size_t count, FILE* stream) {
    static const auto real = realFunction<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
    const size_t written = real(data, size, count, stream);
    if (writesTheMix(stream)) {
        mixBytesLeft += static_cast<long>(written * size);
    }
    return written;
}

extern "C" SDL_RWops* SDL_RWFromFile(const char* file, const char* mode) {
    static const auto real =
        realFunction<SDL_RWops* (*)(const char*, const char*)>("SDL_RWFromFile");
    const size_t length = std::strlen(file);
    if (length > 4 && std::strcmp(file + length - 4, ".wav") == 0) {
        lastWavOpened = file;
    }
    return real(file, mode);
}

extern "C" Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* source, int freeSource) {
    static const auto real = realFunction<Mix_Chunk* (*)(SDL_RWops*, int)>("Mix_LoadWAV_RW");
    Mix_Chunk* chunk = real(source, freeSource);
    soundFiles[chunk] = lastWavOpened;
    return chunk;
}

extern "C" int SDL_Flip(SDL_Surface* screen) {
    static const auto real = realFunction<int (*)(SDL_Surface*)>("SDL_Flip");
    const int result = real(screen);
    mixBytesAtLastFlip = mixBytesLeft.load();
    return result;
}

extern "C" int Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) {
    static const auto real =
        realFunction<int (*)(int, Mix_Chunk*, int, int)>("Mix_PlayChannelTimed");
    static FILE* log = std::fopen(std::getenv("STEPFALL_SOUND_LOG"), "w");
    if (log != nullptr) {
        std::fprintf(log, "%s %ld\n", soundFiles[chunk].c_str(), mixBytesAtLastFlip);
        std::fflush(log);
    }
    return real(channel, chunk, loops, ticks);
}
