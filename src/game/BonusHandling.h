#pragma once

#include <SDL.h>

#include "game/Game.h"

// The picture of each bonus kind, by its value.
constexpr int kBonusKindCount = 4;
using BonusImages = SDL_Surface* const[kBonusKindCount];

// One frame of every handled bonus slot: waits run out and bonuses move, bonuses on lost
// platforms hide, the player picks up the bonus on their cell, and those in play are drawn.
// Each pick-up is kept in pickedUp, for the frame that shows it.
void handleBonuses(Game& game, SDL_Surface* screen, BonusImages& images, EventsToShow& pickedUp);
