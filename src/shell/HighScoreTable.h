#pragma once

#include <cstdint>
#include <vector>

// One line of the high-score list.
struct HighScore {
    int32_t score;
    char name[4];  // up to three characters and a zero byte
};

// True when a scores more than b; equal scores are not ordered.
bool scoreGreater(const HighScore& a, const HighScore& b);

// The best scores, highest first, and the score file that keeps them between runs.
class HighScoreTable {
public:
    std::vector<HighScore> entries;

    void load(const char* path);
    void sort();
    bool qualifies(int score) const;
    void add(int score, const char* name);
    void save(const char* path) const;
};
