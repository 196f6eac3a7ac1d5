#pragma once

#include <SDL.h>

#include <memory>

#include "game/Game.h"
#include "game/PendingInput.h"
#include "gfx/Graphics.h"
#include "gfx/ImageLoader.h"
#include "gfx/PreparedPictures.h"
#include "shell/Assets.h"
#include "shell/HighScoreTable.h"
#include "shell/ShellKeys.h"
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
    // The shell's own keys (sound, full screen) and the settings they keep; the game's
    // listener, which hands its events on to the sound.
    ShellKeys keys{sound};
    // The pads read in the standard layout, when this run reads them so.
    std::unique_ptr<InputFeeder> pads;
};
