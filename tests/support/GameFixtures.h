#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "TestScreen.h"
#include "game/Game.h"

// Small one-colour pictures standing in for the game's sprites, so that a test can tell
// on the screen what was drawn where. Made in the screen's format; freed on destruction.
struct SpritePictures {
    explicit SpritePictures(SDL_Surface* screen);
    ~SpritePictures();
    SpritePictures(const SpritePictures&) = delete;
    SpritePictures& operator=(const SpritePictures&) = delete;

    SDL_Surface* player;
    SDL_Surface* portal;
    SDL_Surface* points;
    SDL_Surface* penalty;
    SDL_Surface* extraLife;
    SDL_Surface* enemyRemoval;
    SDL_Surface* enemy1;
    SDL_Surface* enemy2;
    SDL_Surface* enemy3;
    SDL_Surface* background;
};

// Sprite sizes and colours of SpritePictures, and the game's own colours.
constexpr int kSpritePixels = 6;
extern const Rgb kPlayerColour;
extern const Rgb kPortalColour;
extern const Rgb kPointsColour;
extern const Rgb kPenaltyColour;
extern const Rgb kExtraLifeColour;
extern const Rgb kEnemyRemovalColour;
extern const Rgb kEnemyColours[kEnemyCount];
extern const Rgb kBackgroundColour;
extern const Rgb kPlatformFillColour;
extern const Rgb kBlack;

// The colour as a surface shows it once stored in its pixel format.
Rgb onScreen(SDL_Surface* surface, Rgb colour);

// One frame of play with the stand-in pictures, as the loop calls it.
void playFrame(Game& game, SDL_Surface* screen, int frameCounter, const SpritePictures& pictures);

// Lays out a level of a game in progress and then calms it, so that a test sets only what
// it is about: every platform of the board whole, every bonus slot lying visible but out of
// play (so that it neither moves nor draws random numbers), every enemy out of play.
void layOutCalmLevel(Game& game, int level);

// Puts the player on a cell.
void placePlayer(Game& game, int32_t row, int32_t column);

// Puts a bonus in play on a cell, lying out visible.
void placeBonus(Game& game, int slot, BonusKind kind, int32_t row, int32_t column);

// Puts an enemy in play on a cell, out on the board.
void placeEnemy(Game& game, int index, int32_t row, int32_t column);

// Removes a platform for a while, as sinking away does.
void removePlatform(Game& game, int32_t row, int32_t column, int32_t respawnTimer);

// A fingerprint of every field of the game, the whole grid included.
uint64_t digestGame(const Game& game);

// The same without the cells outside the current board, which only a set-up writes: cheap
// enough to take after every pass of a long game.
uint64_t digestPlayState(const Game& game);

// One readable line: level, lives, score, the player's and the enemies' places.
std::string describeGame(const Game& game);
