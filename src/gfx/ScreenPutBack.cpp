/*
 * Copies the whole screen to a temporary surface, runs the caller's drawing, then copies the saved
 * pixels back and frees the temporary surface.
 */
#include "gfx/ScreenPutBack.h"

#include "gfx/Graphics.h"

bool drawOnScreenThenPutBack(SDL_Surface* screen, const std::function<void(SDL_Surface*)>& draw) {
    if (screen == nullptr) {
        return false;
    }
    const SDL_PixelFormat* format = screen->format;
    SDL_Surface* saved =
        SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, screen->h, format->BitsPerPixel,
                             format->Rmask, format->Gmask, format->Bmask, 0);
    // Checked before draw runs, since without the saved copy the screen could not be restored.
    if (saved == nullptr) {
        return false;
    }
    Graphics graphics;
    graphics.blit(screen, saved, 0, 0, 0, 0, screen->w, screen->h);
    draw(screen);
    graphics.blit(saved, screen, 0, 0, 0, 0, screen->w, screen->h);
    SDL_FreeSurface(saved);
    return true;
}
