// Preloaded into the real program by the tests that listen to what it plays through SDL's
// disk audio driver. It writes one line into the file named by STEPFALL_SOUND_LOG for
// every effect started: the sound file, and how many bytes of the mix had left the
// program for SDL_DISKAUDIOFILE when the last frame before the game asked for the effect
// was flipped, so that a test can find the effect in the mix and measure how long after
// its frame it came out; and which of the mixer's buffers the effect started in. The
// bytes are counted as the driver hands them to the C library (fwrite), not as the file's
// size grows, which lags behind by whatever the library still holds in its buffer.
//
// SDL_mixer is part of the program, out of a preload's reach, so the effects are followed
// through the SDL calls it makes: each sound's samples are known by the buffer SDL loads
// or converts them into, the game asks for an effect when the mixer locks the audio from
// the game's own thread (nothing else does during play), and the effect starts when the
// audio thread first mixes the start of its samples. Effects asked for in one frame start
// in the same buffer unless the audio thread mixed one between them (a busy machine can
// hold the game's thread that long): the later ones then start a buffer after the first.
#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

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
std::mutex soundFilesLock;
std::map<const void*, std::string> soundFiles;
long mixBytesAtLastFlip = -1;
std::atomic<long> mixBytesAtFlipBeforeRequest{-1};
// The mixer's buffers filled so far, counted around the callback it gives SDL.
long buffersMixed = 0;
void (*mixerCallback)(void*, Uint8*, int) = nullptr;

void countingCallback(void* data, Uint8* stream, int length) {
    ++buffersMixed;
    mixerCallback(data, stream, length);
}

const pthread_t gameThread = pthread_self();

void rememberSamples(const void* samples) {
    const std::lock_guard<std::mutex> hold(soundFilesLock);
    soundFiles[samples] = lastWavOpened;
}

}  // namespace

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

// A sound as read from its file, and as converted to the rate the game mixes at: the
// chunk plays whichever of the two the mixer keeps.
extern "C" SDL_AudioSpec* SDL_LoadWAV_RW(SDL_RWops* source, int freeSource, SDL_AudioSpec* spec,
                                         Uint8** samples, Uint32* length) {
    static const auto real =
        realFunction<SDL_AudioSpec* (*)(SDL_RWops*, int, SDL_AudioSpec*, Uint8**, Uint32*)>(
            "SDL_LoadWAV_RW");
    SDL_AudioSpec* loaded = real(source, freeSource, spec, samples, length);
    if (loaded != nullptr) {
        rememberSamples(*samples);
    }
    return loaded;
}

extern "C" int SDL_ConvertAudio(SDL_AudioCVT* conversion) {
    static const auto real = realFunction<int (*)(SDL_AudioCVT*)>("SDL_ConvertAudio");
    const int result = real(conversion);
    if (result == 0) {
        rememberSamples(conversion->buf);
    }
    return result;
}

extern "C" int SDL_OpenAudio(SDL_AudioSpec* desired, SDL_AudioSpec* obtained) {
    static const auto real = realFunction<int (*)(SDL_AudioSpec*, SDL_AudioSpec*)>("SDL_OpenAudio");
    mixerCallback = desired->callback;
    desired->callback = countingCallback;
    return real(desired, obtained);
}

extern "C" int SDL_Flip(SDL_Surface* screen) {
    static const auto real = realFunction<int (*)(SDL_Surface*)>("SDL_Flip");
    const int result = real(screen);
    mixBytesAtLastFlip = mixBytesLeft.load();
    return result;
}

extern "C" void SDL_LockAudio() {
    static const auto real = realFunction<void (*)()>("SDL_LockAudio");
    if (pthread_equal(pthread_self(), gameThread) != 0) {
        mixBytesAtFlipBeforeRequest = mixBytesAtLastFlip;
    }
    real();
}

extern "C" void SDL_MixAudio(Uint8* mix, const Uint8* samples, Uint32 length, int volume) {
    static const auto real =
        realFunction<void (*)(Uint8*, const Uint8*, Uint32, int)>("SDL_MixAudio");
    std::string file;
    {
        const std::lock_guard<std::mutex> hold(soundFilesLock);
        const auto known = soundFiles.find(samples);
        if (known != soundFiles.end()) {
            file = known->second;
        }
    }
    if (!file.empty()) {
        static FILE* log = std::fopen(std::getenv("STEPFALL_SOUND_LOG"), "w");
        if (log != nullptr) {
            std::fprintf(log, "%s %ld %ld\n", file.c_str(), mixBytesAtFlipBeforeRequest.load(),
                         buffersMixed);
            std::fflush(log);
        }
    }
    real(mix, samples, length, volume);
}
