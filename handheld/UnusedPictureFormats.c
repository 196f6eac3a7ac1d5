/* Stand-ins for SDL_image's TIFF and WebP readers, linked ahead of Debian's static
 * libSDL_image.a in both of the handheld's builds that take SDL_image from its archive
 * (the static program and the port's program for a firmware's SDL 2), so that neither
 * carries libtiff, libwebp and what they need (Lerc, JBIG, libdeflate): the game's
 * pictures are PNG and JPEG.
 *
 * SDL_image's list of formats reaches each reader only through the format's IMG_is,
 * IMG_Load and IMG_Init functions. Defined here, the reader's archive member is never
 * pulled in; each says it is unavailable, so SDL_image passes over it as over a picture
 * of another format. */
#include <SDL_image.h>

#define UNUSED_PICTURE_FORMAT(format)                                  \
    int IMG_Init##format(void) {                                       \
        IMG_SetError("No " #format " pictures in the handheld build"); \
        return -1;                                                     \
    }                                                                  \
    void IMG_Quit##format(void) {}                                     \
    int IMG_is##format(SDL_RWops* src) {                               \
        (void)src;                                                     \
        return 0;                                                      \
    }                                                                  \
    SDL_Surface* IMG_Load##format##_RW(SDL_RWops* src) {               \
        (void)src;                                                     \
        IMG_SetError("No " #format " pictures in the handheld build"); \
        return NULL;                                                   \
    }

UNUSED_PICTURE_FORMAT(TIF)
UNUSED_PICTURE_FORMAT(WEBP)
