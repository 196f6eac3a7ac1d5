#pragma once

#include <cstdint>
#include <vector>

// Only this many of the best scores are shown, compared with and kept in the score file.
constexpr int kMaxHighScores = 10;
// A name has up to three characters.
constexpr int kHighScoreNameLength = 3;

// One line of the high-score list.
struct HighScore {
    int32_t score;
    char name[kHighScoreNameLength + 1];  // up to three characters and a zero byte
};

// True when a scores more than b; equal scores are not ordered.
bool scoreGreater(const HighScore& a, const HighScore& b);

// The best scores, highest first, and the score file that keeps them between runs.
// The table may hold fewer than ten entries (a first run has no score file); it may also
// hold more, as every qualifying game of a run adds one, but only the first ten count.
class HighScoreTable {
public:
    std::vector<HighScore> entries;

    // Appends the records of the score file, then sorts. A missing file adds nothing.
    void load(const char* path);
    // Highest first; entries with equal scores keep their order, so the older stays above.
    void sort();
    // True when the score beats the tenth entry; a missing tenth entry counts as 0.
    bool qualifies(int score) const;
    // Enters a score under the first three characters of name, then sorts.
    void add(int score, const char* name);
    // Gives the entry at index the first three characters of name, as add names a new one;
    // its place in the table stays.
    void rename(int index, const char* name);
    // Writes the best ten, or as many as there are, to the score file. False, with one
    // line on standard error, when the file could not be written; the old file is then
    // left as it was.
    bool save(const char* path) const;

    // How many rows the title menu shows and the score file keeps.
    int shownCount() const;
};
