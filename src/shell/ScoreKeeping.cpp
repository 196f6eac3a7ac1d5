#include "shell/ScoreKeeping.h"

#include "shell/Platform.h"
#include "shell/ShellState.h"

bool keepHighScores(const HighScoreTable& table) {
    if (!table.save(kScoreFilePath)) {
        return false;
    }
    keepScoreFile();
    return true;
}

bool enterFinishedGame(Game& game, HighScoreTable& table, const char* name) {
    if (!table.qualifies(game.score)) {
        return false;
    }
    table.add(game.score, name);
    keepHighScores(table);
    game.score = 0;
    return true;
}
