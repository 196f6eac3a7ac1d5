#pragma once

// The page's pauses: the loop's own, kept as a beat, and every other, waited in full.

// The loop's pause between two passes, counted from the end of the previous one.
void waitForBeat(int ms);

// Any other pause (the splash screens, the standstills, the name entry's), waited in
// full; the next loop pause starts the beat afresh.
void waitInFull(int ms);

// The next loop pause is waited in full: the title menu has waited for the player.
void restartBeat();

// What the page has spent in pauses since it started: a pass's share is the difference
// across it.
struct PauseTally {
    double pausedMs = 0;
    int otherPauses = 0;  // pauses other than the loop's
};
PauseTally pausesSoFar();
