#include "shell/TopLevelLoop.h"

#include "game/Controls.h"
#include "game/NameEntry.h"
#include "game/PendingInput.h"
#include "shell/Platform.h"
#include "shell/ScoreKeeping.h"
#include "shell/TitleMenu.h"

namespace {

void playFrame(ShellState& shell) {
    Game& game = shell.game;
    const Assets& a = shell.assets;
    game.drawStatus(shell.screen);
    game.runFrame(shell.screen, shell.frameCounter, a.playerImage, a.portalImage, a.pointsImage,
                  a.penaltyImage, a.extraLifeImage, a.enemyRemovalImage, a.enemyImage1,
                  a.enemyImage2, a.enemyImage3);
    game.moveEnemies(shell.frameCounter);
}

void handleKey(Game& game, SDLKey key) {
    switch (key) {
        case SDLK_ESCAPE: game.playing = false; break;
        case SDLK_UP: game.movePlayer('Y', false); break;
        case SDLK_DOWN: game.movePlayer('Y', true); break;
        case SDLK_LEFT: game.movePlayer('X', false); break;
        case SDLK_RIGHT: game.movePlayer('X', true); break;
        default: break;
    }
}

void handleButton(Game& game, Uint8 button) {
    switch (button) {
        case kButtonUp: game.movePlayer('Y', false); break;
        case kButtonDown: game.movePlayer('Y', true); break;
        case kButtonLeft: game.movePlayer('X', false); break;
        case kButtonRight: game.movePlayer('X', true); break;
        case kButtonSelect: game.playing = false; break;
        default: break;  // Start, the diagonals and the rest do nothing in play
    }
}

}  // namespace

void handleLoopEvent(Game& game, const SDL_Event& event, bool& quitPending) {
    switch (event.type) {
        case SDL_KEYDOWN: handleKey(game, event.key.keysym.sym); break;
        case SDL_JOYBUTTONDOWN: handleButton(game, event.jbutton.button); break;
        // Closing the window or stopping the process ends the game in progress as ESC
        // does, and the run then ends like the menu's quit.
        case SDL_QUIT:
            game.playing = false;
            quitPending = true;
            break;
        default: break;
    }
}

void handlePendingInput(Game& game, HighScoreTable& table, ShellKeys& keys, bool& quitRequested) {
    SDL_Event event;
    bool quitPending = false;
    while (pollInput(event, game.inputFeeder)) {
        if (!keys.take(event)) {
            handleLoopEvent(game, event, quitPending);
        }
    }
    // The run ends after this pass, and the ended game is settled here and now: its score
    // enters the table under the name the entry starts with and is saved, with no name
    // entry or menu shown on the way out.
    if (quitPending) {
        enterFinishedGame(game, table, kStartingName);
        quitRequested = true;
    }
}

int nextFrameCounter(int frameCounter) {
    return frameCounter + 1 > kLastFrameCount ? 0 : frameCounter + 1;
}

void runLoopPass(ShellState& shell) {
    if (shell.game.playing) {
        playFrame(shell);
    } else {
        runTitleMenu(shell.game, shell.table, shell.screen, shell.quitRequested);
    }
    handlePendingInput(shell.game, shell.table, shell.keys, shell.quitRequested);
    SDL_Flip(shell.screen);
    waitForNextPass(kLoopPauseMs);
    shell.frameCounter = nextFrameCounter(shell.frameCounter);
    SDL_Surface* background = shell.assets.backgroundImage;
    shell.graphics.blit(background, shell.screen, 0, 0, 0, 0, background->w, background->h);
}
