#pragma once

#include <string>
#include <vector>

// A recorded game in tests/replays/: a "#" line saying what it shows, then "seed N",
// "level N", "lives N" and, after "passes", one word per pass: the arrow keys pressed
// before it (U, D, L, R) or "." for none.
struct Replay {
    std::string note;
    unsigned seed = 0;
    int level = 1;
    int lives = 3;
    std::vector<std::string> passes;
};

// The committed replays, by name (the file name without its ending).
extern const char* const kCommittedReplays[5];

// The path of a file of tests/replays/.
std::string replayPath(const std::string& fileName);

Replay readReplay(const std::string& path);

// Queues the key presses of one pass's word.
void pushReplayKeys(const std::string& keys);
