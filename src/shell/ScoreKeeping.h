#pragma once

#include "game/Game.h"
#include "shell/HighScoreTable.h"

// The one keeper of the stored score table (data.dat). Several runs may share it: two
// windows started from one folder, two tabs of the page. So every save reads the table as
// it is stored now, makes this run's own change to it and writes the result, as one step
// among the runs (Platform.h): entries that other runs added stay. After each step the
// run's table is the one it stored or read, so its menu shows the others' scores too.
// A score is kept from the moment it enters the table, whatever ends the run afterwards.

// What this run entered in the stored table, so that the name confirmed later replaces
// that very entry, wherever other runs' entries have moved it.
struct EnteredScore {
    bool entered = false;  // the score beat the stored tenth and went into the table
    bool stored = false;   // and was written to the file
    int score = 0;
    char name[kHighScoreNameLength + 1] = {};
    // Entries with the same score that stood above it when it was stored. Later entries
    // with that score go below it, and none leave from above it, so this finds it again.
    int placeAmongEqualScores = 0;
};

// Enters score under name when it beats the tenth of the stored table, and saves at once.
// A score that does not qualify writes nothing. Either way table is then the stored one.
EnteredScore enterScore(HighScoreTable& table, int score, const char* name);

// Gives the entry made by enterScore the confirmed name, in its place. An entry that
// could not be stored then, or that is gone from the stored table, is entered afresh
// under the confirmed name if it still beats the tenth.
void confirmEnteredName(HighScoreTable& table, const EnteredScore& entered, const char* name);

// Enters the ended game's score under name when it beats the tenth, saves the table and
// clears the score. A score that does not qualify stays with the game and nothing is
// written. True when the score entered the table.
bool enterFinishedGame(Game& game, HighScoreTable& table, const char* name);

// Writes the stored table again as it stands now (the run's own scores are in it already):
// at quit, so that a first run leaves a score file. False when the save failed: one line
// on standard error says why, and the previous file is left whole.
bool keepHighScores(HighScoreTable& table);
