#pragma once

#include "game/Game.h"
#include "shell/HighScoreTable.h"

// Saves the table to data.dat at once and has the build keep the saved file (the page
// copies it into the browser's storage), so that a score is kept from the moment it
// enters the table, whatever ends the run afterwards. False when the save failed: one
// line on standard error says why, and the previous file is left whole.
bool keepHighScores(const HighScoreTable& table);

// Enters the ended game's score under name when it beats the tenth, saves the table and
// clears the score. A score that does not qualify stays with the game and nothing is
// written. True when the score entered the table.
bool enterFinishedGame(Game& game, HighScoreTable& table, const char* name);
