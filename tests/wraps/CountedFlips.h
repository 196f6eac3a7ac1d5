#pragma once

// How many pictures the program has shown (SDL_Flip calls), for the tests linked with
// wraps/CountedFlips.cpp and -Wl,--wrap=SDL_Flip (stepfall_add_test's COUNTS_FLIPS).
extern int countedFlips;
