/* Stand-ins for the parts of SDL 1.2 that the handheld's static program never uses
 * (SDL_image's are in UnusedPictureFormats.c, SDL_mixer's in mixer/UnusedMusic.c), linked
 * ahead of their archives so that the static link leaves them out.
 *
 * Debian's archive reaches each backend only through one symbol: SDL's list of video and
 * audio drivers names NAME_bootstrap. Defined here, the backend's archive member is never
 * pulled in, and neither are the libraries it needs:
 *   - ALSA and PulseAudio: Debian has no static archive of either; without them SDL's
 *     own choice of audio driver falls to OSS's /dev/dsp, which handhelds have (on an ALSA
 *     kernel through snd-pcm-oss), and the game's sound plays there;
 *   - the X Window System (X11 and DGA): libX11 loads further shared libraries
 *     (libXcursor) with dlopen at run time, and a shared library loaded into a static
 *     program brings a second C library along; the game draws on the framebuffer
 *     instead, or on the dummy driver in tests;
 *   - libcaca (text-mode video), whose archive needs ncurses archives.
 * Each stand-in says it is unavailable, so SDL passes over it as over a driver whose
 * device is missing. */
#include <SDL.h>

/* The shape of SDL 1.2's VideoBootStrap and AudioBootStrap (both the same). */
struct UnusedBootStrap {
    const char* name;
    const char* desc;
    int (*available)(void);
    void* (*create)(int devindex);
};

static int backendAvailable(void) {
    return 0;
}
static void* createBackend(int devindex) {
    (void)devindex;
    return NULL;
}

#define UNUSED_BACKEND(symbol, driverName)                                         \
    struct UnusedBootStrap symbol = {driverName, "left out of the handheld build", \
                                     backendAvailable, createBackend}

UNUSED_BACKEND(ALSA_bootstrap, "alsa");
UNUSED_BACKEND(PULSE_bootstrap, "pulse");
UNUSED_BACKEND(X11_bootstrap, "x11");
UNUSED_BACKEND(DGA_bootstrap, "dga");
UNUSED_BACKEND(CACA_bootstrap, "caca");
