/* How the handheld's program meets the device's console, in this static build only:
 * stand-ins for six SDL calls, put in place with the linker's --wrap (see CMakeLists.txt).
 *
 * SDL's console video (fbcon) sets the framebuffer to the mode the game asks for, and the
 * framebuffers of most of today's ARM Linux handhelds refuse a 320 x 240 x 16 mode: they
 * start at 640 x 480 in 16 or 32 bits and stay there. So the framebuffer is opened at the
 * mode it already has, and the game draws on a 320 x 240 x 16 picture of its own, which
 * each flip copies to the screen enlarged (ScreenScaler). Since the mode never changes,
 * the console finds its own mode again when the game ends. Where the framebuffer already
 * is 320 x 240 x 16, or SDL tells no mode at all (its dummy driver), SDL is used as it
 * is and the game draws on the framebuffer itself. */
#include <SDL.h>
#include <signal.h>
#include <stdlib.h>

#include "ScreenScaler.h"

extern "C" {
int __real_SDL_Init(Uint32 flags);
SDL_Surface* __real_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);
SDL_Surface* __real_SDL_GetVideoSurface(void);
SDL_Surface* __real_SDL_DisplayFormat(SDL_Surface* surface);
int __real_SDL_Flip(SDL_Surface* screen);
void __real_SDL_Quit(void);
}

namespace {

constexpr Uint32 kRedMask565 = 0xf800;
constexpr Uint32 kGreenMask565 = 0x07e0;
constexpr Uint32 kBlueMask565 = 0x001f;

// The framebuffer at its own mode, and the game's picture shown on it; both null while
// the game draws on the framebuffer directly.
SDL_Surface* framebuffer = nullptr;
SDL_Surface* gamePicture = nullptr;
ScreenPlacement placement{};

bool framebufferHasMode(const SDL_VideoInfo* info, int width, int height, int bpp) {
    return info->current_w == width && info->current_h == height && info->vfmt->BitsPerPixel == bpp;
}

}  // namespace

extern "C" {

int __wrap_SDL_Init(Uint32 flags) {
    // The game has no use for a mouse and handhelds have none; without this, SDL's console
    // video refuses to start on a device with no mouse device.
    setenv("SDL_NOMOUSE", "1", 0);
    // SDL's console set-up gives up the program's controlling terminal. When the program
    // leads its terminal session (a menu that starts it with setsid), the kernel answers
    // with a hang-up signal to it, which would end the game before it began.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &previous);
    const int result = __real_SDL_Init(flags);
    sigaction(SIGHUP, &previous, nullptr);
    return result;
}

SDL_Surface* __wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    const bool modeKnown = info != nullptr && info->current_w > 0 && info->current_h > 0;
    if (!modeKnown || bpp != 16 || framebufferHasMode(info, width, height, bpp)) {
        return __real_SDL_SetVideoMode(width, height, bpp, flags);
    }
    const ScreenPlacement at = placeScreen(info->current_w, info->current_h, width, height);
    if (at.factor == 0 || !canScaleTo(info->vfmt->BitsPerPixel)) {
        // A screen too small or of another kind: SDL tries the game's own mode, and says why
        // it cannot.
        return __real_SDL_SetVideoMode(width, height, bpp, flags);
    }
    framebuffer =
        __real_SDL_SetVideoMode(info->current_w, info->current_h, info->vfmt->BitsPerPixel, flags);
    if (framebuffer == nullptr) {
        return nullptr;
    }
    // Around the picture the screen stays black.
    SDL_FillRect(framebuffer, nullptr, SDL_MapRGB(framebuffer->format, 0, 0, 0));
    gamePicture = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, bpp, kRedMask565,
                                       kGreenMask565, kBlueMask565, 0);
    placement = at;
    return gamePicture;
}

SDL_Surface* __wrap_SDL_GetVideoSurface(void) {
    return gamePicture != nullptr ? gamePicture : __real_SDL_GetVideoSurface();
}

// The game's pictures are prepared in the format of the picture it draws on.
SDL_Surface* __wrap_SDL_DisplayFormat(SDL_Surface* surface) {
    if (gamePicture == nullptr) {
        return __real_SDL_DisplayFormat(surface);
    }
    return SDL_ConvertSurface(surface, gamePicture->format, SDL_SWSURFACE);
}

int __wrap_SDL_Flip(SDL_Surface* screen) {
    if (gamePicture == nullptr || screen != gamePicture) {
        return __real_SDL_Flip(screen);
    }
    if (SDL_LockSurface(framebuffer) < 0) {
        return -1;
    }
    scaleScreen(gamePicture, framebuffer, placement);
    SDL_UnlockSurface(framebuffer);
    return __real_SDL_Flip(framebuffer);
}

// SDL releases the framebuffer's surface itself; the game's picture goes with it.
void __wrap_SDL_Quit(void) {
    SDL_FreeSurface(gamePicture);
    gamePicture = nullptr;
    framebuffer = nullptr;
    __real_SDL_Quit();
}

}  // extern "C"
