#include "game/Game.h"

#include <SDL_gfxPrimitives.h>

// Placeholder until the frame rules land: draws the board, the portal and the player.
void Game::runFrame(SDL_Surface* screen, int, SDL_Surface* playerImage, SDL_Surface* portalImage,
                    SDL_Surface*, SDL_Surface*, SDL_Surface*, SDL_Surface*, SDL_Surface*,
                    SDL_Surface*, SDL_Surface*) {
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const Platform& p = platforms[r][c];
            filledEllipseRGBA(screen, p.x, p.y, p.rx, p.ry, 200, 115, 30, 255);
            ellipseRGBA(screen, p.x, p.y, p.rx, p.ry, 0, 0, 0, 255);
        }
    }
    const Platform& exitPlatform = platforms[0][columns - 1];
    graphics.blit(portalImage, screen, 0, 0, exitPlatform.x - 13, exitPlatform.y - 45, portalImage->w, portalImage->h);
    const Platform& under = platforms[playerRow][playerColumn];
    graphics.blit(playerImage, screen, 0, 0, under.x - 5, under.y - 15, playerImage->w, playerImage->h);
    SDL_Flip(screen);
}
