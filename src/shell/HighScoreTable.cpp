#include "shell/HighScoreTable.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "shell/FileReplacement.h"

namespace {

// The game never writes a line this long: reading stops at the first line of this many
// characters or more, and keeps what it has read so far.
constexpr int kLineBufferSize = 80;
constexpr int kDecimalBase = 10;
constexpr char kLineFeed = '\n';
constexpr char kBlank = ' ';

// Reads a score line the way strtol does: leading blanks, a sign, then digits up to the
// first other character; no digits give 0, and a value beyond 32 bits its nearest limit.
int32_t scoreFromLine(const char* line) {
    long value = std::strtol(line, nullptr, kDecimalBase);
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// An entry under the first three characters of the given text.
HighScore makeEntry(int score, const char* name) {
    HighScore entry{};
    entry.score = score;
    for (int i = 0; i < kHighScoreNameLength && name[i] != '\0'; ++i) {
        entry.name[i] = name[i];
    }
    return entry;
}

// An entry under a name the player typed.
HighScore makeNamedEntry(int score, const char* name) {
    HighScore entry = makeEntry(score, name);
    // A line feed would split the record in two, so it is stored as a blank.
    std::replace(entry.name, entry.name + kHighScoreNameLength, kLineFeed, kBlank);
    return entry;
}

// One record of the score file: the score line, then the name line.
std::string recordText(const HighScore& entry) {
    return std::to_string(entry.score) + kLineFeed + entry.name + kLineFeed;
}

}  // namespace

bool scoreGreater(const HighScore& a, const HighScore& b) {
    return a.score > b.score;
}

void HighScoreTable::load(const char* path) {
    std::ifstream file(path);
    char line[kLineBufferSize];
    int32_t pendingScore = 0;
    bool nextIsScore = true;
    // A line too long for the buffer fails the read, and nothing after it is used.
    while (file.getline(line, kLineBufferSize)) {
        if (nextIsScore) {
            pendingScore = scoreFromLine(line);
        } else {
            entries.push_back(makeEntry(pendingScore, line));
        }
        nextIsScore = !nextIsScore;
    }
    if (!entries.empty()) {
        sort();
    }
}

void HighScoreTable::sort() {
    std::stable_sort(entries.begin(), entries.end(), scoreGreater);
}

bool HighScoreTable::qualifies(int score) const {
    // Before ten games have been entered the empty places count as scores of 0, so
    // that no name is asked for before a game has been played.
    const int tenthScore =
        static_cast<int>(entries.size()) < kMaxHighScores ? 0 : entries[kMaxHighScores - 1].score;
    return score > tenthScore;
}

void HighScoreTable::add(int score, const char* name) {
    entries.push_back(makeNamedEntry(score, name));
    sort();
}

void HighScoreTable::rename(int index, const char* name) {
    HighScore& entry = entries[static_cast<size_t>(index)];
    entry = makeNamedEntry(entry.score, name);
}

bool HighScoreTable::save(const char* path) const {
    std::string contents;
    for (int i = 0; i < shownCount(); ++i) {
        contents += recordText(entries[i]);
    }
    const int error = replaceFileContents(path, contents);
    if (error != 0) {
        std::fprintf(stderr, "Couldn't save the high scores to %s: %s\n", path,
                     std::strerror(error));
        return false;
    }
    return true;
}

int HighScoreTable::shownCount() const {
    return std::min(static_cast<int>(entries.size()), kMaxHighScores);
}
