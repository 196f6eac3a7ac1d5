#include "ScoreFixtures.h"

Rows rowsOf(const HighScoreTable& table) {
    Rows rows;
    for (const HighScore& entry : table.entries) {
        rows.emplace_back(entry.score, entry.name);
    }
    return rows;
}

HighScoreTable loadedFixture(const std::string& fixture) {
    HighScoreTable table;
    table.load(("tests/fixtures/" + fixture).c_str());
    return table;
}
