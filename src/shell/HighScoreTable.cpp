#include "shell/HighScoreTable.h"

// Placeholder until the score file lands: an empty table that never changes.
bool scoreGreater(const HighScore& a, const HighScore& b) { return a.score > b.score; }
void HighScoreTable::load(const char*) {}
void HighScoreTable::sort() {}
bool HighScoreTable::qualifies(int) const { return false; }
void HighScoreTable::add(int, const char*) {}
void HighScoreTable::save(const char*) const {}
