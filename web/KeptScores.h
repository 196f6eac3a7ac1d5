#pragma once

// Mounts the browser's storage and copies the kept score file, if any, into the game's
// folder, before the game first reads it.
void restoreScoreFile();
