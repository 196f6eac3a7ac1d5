#pragma once

// The calls each build makes for itself, so that one shell serves the desktop, the
// handheld and the page: src/shell/NativePlatform.cpp for the desktop and the handheld
// program, web/ for the page.

// The pause between two passes of the loop, which sets the game's speed.
void waitForNextPass(int ms);

// Called each time the score table has been saved to data.dat. The page's files are
// gone when its tab closes, so the page copies the table into the browser's own storage
// and returns only once it is kept there; elsewhere the saved file is already on disk.
void keepScoreFile();

// Whether an effect started now would be heard. A browser plays nothing before the
// player's first touch, click or key: the page skips effects until then rather than
// letting them all burst out at once, and while its own sound switch is off.
bool soundCanBeHeardNow();
