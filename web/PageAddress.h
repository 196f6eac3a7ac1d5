#pragma once

// For measuring and testing, the page can be opened with three parameters, which change
// nothing without them:
// - index.html?start-level=N (1 to 15): the first game started from the title menu
//   begins on level N instead of level 1;
// - index.html?seed=N: the random generator is seeded with N instead of the clock, so
//   that the boards come out the same at every load; N is read as the desktop program
//   reads STEPFALL_SEED (shell/StartingSeed.h);
// - index.html?slow-pass-ms=N (1 to 10): every pass takes N milliseconds longer, as the
//   drawing does on a slow machine, to show that the page keeps the beat.

#include <string>

constexpr int kNoStartLevel = 0;
// The seed's parameter, also the name under which a seed that is none is reported.
constexpr const char* kSeedParameter = "seed";

struct PageParameters {
    int startLevel = kNoStartLevel;  // kNoStartLevel, or a level from 1 to 15
    bool seedGiven = false;
    std::string seedText;  // as the address gives it, read by seedOrClock (StartingSeed.h)
    int slowPassMs = 0;    // 0 to 10
};

// The parameters of the page's address, each left as it is without when absent or out
// of its range.
PageParameters readPageParameters();
