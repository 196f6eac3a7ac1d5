#include "shell/ScoreKeeping.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "shell/Platform.h"
#include "shell/ShellState.h"

namespace {

constexpr int kNotFound = -1;

// True when the stored table can be read, or there is none yet. A file that is there but
// cannot be read must not be taken for an empty table and written over.
bool storedTableReadable() {
    std::FILE* file = std::fopen(kScoreFilePath, "r");
    if (file == nullptr) {
        return errno == ENOENT;
    }
    std::fclose(file);
    return true;
}

// One step among the runs: the stored table is read into table, change makes this run's
// change to it and says whether there is anything to write, and the result is saved.
// A stored table that cannot be read leaves the change to the run's own table, as a run
// kept its table before runs shared one. True when the table was written.
template <typename Change>
bool changeStoredScores(HighScoreTable& table, Change change) {
    return takeStoredTableTurn(kScoreFilePath, [&] {
        if (storedTableReadable()) {
            HighScoreTable stored;
            stored.load(kScoreFilePath);
            table = stored;
        }
        return change(table) && table.save(kScoreFilePath);
    });
}

// The index of the entry with this score that has place entries of the same score above
// it, or kNotFound.
int findAmongEqualScores(const HighScoreTable& table, int score, int place) {
    int seen = 0;
    for (size_t i = 0; i < table.entries.size(); ++i) {
        if (table.entries[i].score == score && seen++ == place) {
            return static_cast<int>(i);
        }
    }
    return kNotFound;
}

int countScore(const HighScoreTable& table, int score) {
    int count = 0;
    for (const HighScore& entry : table.entries) {
        count += entry.score == score ? 1 : 0;
    }
    return count;
}

}  // namespace

EnteredScore enterScore(HighScoreTable& table, int score, const char* name) {
    EnteredScore entered;
    entered.score = score;
    std::strncpy(entered.name, name, kHighScoreNameLength);
    entered.stored = changeStoredScores(table, [&](HighScoreTable& stored) {
        if (!stored.qualifies(score)) {
            return false;
        }
        // A new entry goes below every entry of the same score already there.
        entered.placeAmongEqualScores = countScore(stored, score);
        stored.add(score, name);
        entered.entered = true;
        return true;
    });
    return entered;
}

void confirmEnteredName(HighScoreTable& table, const EnteredScore& entered, const char* name) {
    if (!entered.entered) {
        return;
    }
    changeStoredScores(table, [&](HighScoreTable& stored) {
        const int index = entered.stored ? findAmongEqualScores(stored, entered.score,
                                                                entered.placeAmongEqualScores)
                                         : kNotFound;
        // Another run's entry of the same score under the same starting name may stand
        // beside it: only the one this run stored is renamed.
        if (index != kNotFound && std::strcmp(stored.entries[index].name, entered.name) == 0) {
            stored.rename(index, name);
            return true;
        }
        if (!stored.qualifies(entered.score)) {
            return false;  // pushed out by better scores of other runs meanwhile
        }
        stored.add(entered.score, name);
        return true;
    });
}

bool enterFinishedGame(Game& game, HighScoreTable& table, const char* name) {
    if (!enterScore(table, game.score, name).entered) {
        return false;
    }
    game.score = 0;
    return true;
}

bool keepHighScores(HighScoreTable& table) {
    return changeStoredScores(table, [](HighScoreTable&) { return true; });
}
