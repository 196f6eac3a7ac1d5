#pragma once

#include <SDL.h>

#include "game/Game.h"
#include "gfx/Graphics.h"
#include "gfx/ImageLoader.h"
#include "gfx/PreparedPictures.h"
#include "shell/Assets.h"
#include "shell/HighScoreTable.h"
#include "shell/SoundPlayer.h"

constexpr const char* kScoreFilePath = "data.dat";

// Everything the program keeps for the whole run.
struct ShellState {
    Game game;
    HighScoreTable table;
    bool quitRequested = false;
    int frameCounter = 0;
    SDL_Surface* screen = nullptr;
    Assets assets;
    ImageLoader imageLoader;
    Graphics graphics;
    // Drawn ahead at start-up on the screen, for the game's passes of play.
    PreparedPictures playPictures;
    // The game's sound effects, heard as the game shows their events.
    SoundPlayer sound;
};
