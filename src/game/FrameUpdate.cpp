#include <SDL.h>

#include "game/BoardCells.h"
#include "game/BonusHandling.h"
#include "game/EnemyRelease.h"
#include "game/Game.h"
#include "game/LevelTiers.h"
#include "game/PendingInput.h"
#include "game/PlatformSinking.h"

namespace {

// After a fall, a capture or a completed level the game stands still for a moment.
constexpr Uint32 kPauseAfterFallMs = 3000;
constexpr Uint32 kPauseAfterCaptureMs = 3000;
constexpr Uint32 kPauseAfterLevelMs = 3000;
constexpr int32_t kLevelCompletedPoints = 500;

// The frame just flipped shows the event: whoever listens hears it now, before any pause.
void tellShown(const Game& game, GameEvent event) {
    if (game.listener != nullptr) {
        game.listener->eventShown(event);
    }
}

// Keys pressed during a pause are thrown away, so that they do not move the player on
// the fresh board; a request to end the program is kept so that the scores are saved.
void pause(const Game& game, Uint32 ms) {
    game.waitThroughPause(ms, game.listener, game.inputFeeder);
    discardPendingInput(game.listener, game.inputFeeder);
}

// Standing where the platform has gone costs a life and lays the whole level out again,
// keeping the score. With no life left the game is lost.
void settleFall(Game& game) {
    if (game.platforms[game.playerRow][game.playerColumn].present) {
        return;
    }
    if (game.lives == 0) {
        tellShown(game, GameEvent::GameOver);
        game.setUpLevel(kLevelLost);
        return;
    }
    tellShown(game, GameEvent::Fall);
    const int32_t keptScore = game.score;
    const int32_t keptLives = game.lives;
    game.setUpLevel(game.level);
    game.score = keptScore;
    game.lives = keptLives - 1;
    pause(game, kPauseAfterFallMs);
}

// An enemy on the player's cell costs a life: the player goes back to a whole start
// platform and the enemy to the exit corner; nothing else changes. Each later enemy is
// checked against where the player then stands. With no life left the game is lost.
void settleCaptures(Game& game) {
    for (Enemy& enemy : game.enemies) {
        const bool onPlayer = enemy.column == game.playerColumn && enemy.row == game.playerRow;
        if (!enemy.visible || !enemy.active || !onPlayer) {
            continue;
        }
        if (game.lives == 0) {
            // A game already lost this frame, by a fall or an earlier enemy, ends once.
            if (game.level != kLevelLost) {
                tellShown(game, GameEvent::GameOver);
            }
            game.setUpLevel(kLevelLost);
            continue;
        }
        tellShown(game, GameEvent::Caught);
        --game.lives;
        makePlatformWhole(startPlatform(game));
        sendEnemyBack(game, enemy);
        game.playerColumn = kStartColumn;
        game.playerRow = startRow(game);
        pause(game, kPauseAfterCaptureMs);
    }
}

// Reaching the exit lays out the next level and is worth points; after the last level
// the set-up ends the game, and the points still count.
void settleCompletion(Game& game) {
    // A player caught on the exit with no life left has lost; the lost game is not
    // credited with the exit's points.
    if (game.level == kLevelLost || !isExitCell(game, game.playerRow, game.playerColumn)) {
        return;
    }
    tellShown(game, game.level == kLastLevel ? GameEvent::GameWon : GameEvent::LevelCompleted);
    pause(game, kPauseAfterLevelMs);
    game.setUpLevel(game.level + 1);
    game.score += kLevelCompletedPoints;
}

}  // namespace

void Game::runFrame(SDL_Surface* screen, int frameCounter, SDL_Surface* playerImage,
                    SDL_Surface* portalImage, SDL_Surface* pointsImage, SDL_Surface* penaltyImage,
                    SDL_Surface* extraLifeImage, SDL_Surface* enemyRemovalImage,
                    SDL_Surface* enemyImage1, SDL_Surface* enemyImage2, SDL_Surface* enemyImage3) {
    const LevelTier* tier = findLevelTier(level);
    if (tier == nullptr) {
        return;  // no level is laid out: there is nothing to play
    }
    sinkAndDrawPlatforms(*this, *tier, screen, frameCounter);
    SDL_Surface* const bonusImages[kBonusKindCount] = {pointsImage, penaltyImage, extraLifeImage,
                                                       enemyRemovalImage};
    handleBonuses(*this, screen, bonusImages, eventsForNextFrame);
    drawSpriteOnCell(*this, screen, portalImage, kExitRow, exitColumn(*this), kPortalOffset);
    drawSpriteOnCell(*this, screen, playerImage, playerRow, playerColumn, kPlayerOffset);
    SDL_Surface* const enemyImages[kEnemyCount] = {enemyImage1, enemyImage2, enemyImage3};
    releaseAndDrawEnemies(*this, screen, enemyImages);
    SDL_Flip(screen);
    eventsForNextFrame.tell(listener);
    settleFall(*this);
    settleCaptures(*this);
    settleCompletion(*this);
}
