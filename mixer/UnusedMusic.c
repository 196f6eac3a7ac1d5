/* Stand-ins for SDL_mixer's music, linked ahead of its archive so that the static link
 * leaves out every music player and decoder.
 *
 * The game plays short sound effects from WAV files and no music. Debian's libSDL_mixer.a
 * keeps the effects' mixer (mixer.o) apart from the music (music.o and one object per
 * format), but mixer.o still names the music code: it opens and closes the music player
 * with the audio device, mixes the music into every buffer, sets its volume, and hands
 * Ogg and FLAC sound files to their decoders. Defined here, none of music.o or the
 * decoders' objects is pulled in, and neither are the libraries they need: Ogg Vorbis,
 * FLAC, libmikmod (which wants OpenAL and PulseAudio), libmad (GPL) and fluidsynth (no
 * static archive in Debian).
 *
 * The desktop links the archive this way too: Debian's shared libSDL_mixer brings those
 * libraries and some sixty more (GLib, JACK, OpenAL, ...) into every run, over 3 MB of
 * memory for music the game never plays.
 *
 * What the game keeps: Mix_OpenAudio, the channels, their volume, and sound chunks from
 * WAV (with AIFF and VOC, whose small readers need no library). Music, MIDI sound fonts
 * and Ogg or FLAC chunks fail as on a system whose SDL_mixer was built without them. */
#include <SDL.h>
#include <SDL_mixer.h>

/* The music player: there is none, so none is ever active and there is nothing to mix. */
int volatile music_active = 0;
char* soundfont_paths = NULL;

int open_music(SDL_AudioSpec* mixer) {
    (void)mixer;
    return 0;
}

void close_music(void) {}

void music_mixer(void* udata, Uint8* stream, int len) {
    (void)udata;
    (void)stream;
    (void)len;
}

int Mix_VolumeMusic(int volume) {
    (void)volume;
    return 0;
}

/* Mix_Init's decoders: each one asked for is refused, as a missing library would be. */
#define UNUSED_DECODER(format)                              \
    int Mix_Init##format(void) {                            \
        Mix_SetError("No " #format " music in this build"); \
        return -1;                                          \
    }                                                       \
    void Mix_Quit##format(void) {}

UNUSED_DECODER(FLAC)
UNUSED_DECODER(FluidSynth)
UNUSED_DECODER(MOD)
UNUSED_DECODER(Ogg)

/* Sound chunks in these formats are refused. The source is left to Mix_LoadWAV_RW, which
 * closes it when asked to. */
#define UNUSED_CHUNK_FORMAT(format)                                                        \
    SDL_AudioSpec* Mix_Load##format##_RW(SDL_RWops* src, int freesrc, SDL_AudioSpec* spec, \
                                         Uint8** audio_buf, Uint32* audio_len) {           \
        (void)src;                                                                         \
        (void)freesrc;                                                                     \
        (void)spec;                                                                        \
        (void)audio_buf;                                                                   \
        (void)audio_len;                                                                   \
        Mix_SetError("No " #format " sounds in this build");                               \
        return NULL;                                                                       \
    }

UNUSED_CHUNK_FORMAT(OGG)
UNUSED_CHUNK_FORMAT(FLAC)
