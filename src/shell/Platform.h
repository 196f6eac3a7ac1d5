#pragma once

#include <functional>

// The calls each build makes for itself, so that one shell serves the desktop, the
// handheld and the page: src/shell/NativePlatform.cpp for the desktop and the handheld
// program, web/ for the page.

// The pause between two passes of the loop, which sets the game's speed.
void waitForNextPass(int ms);

// Runs one look at, or change of, the stored score table at path as a single step among
// all the runs that share that table: step reads the file, may write it, and returns true
// when it has written it. On the desktop and the handheld the runs take turns through a
// lock file beside the table. The page's files are gone when its tab closes, and other
// tabs keep the table in the browser's storage too: the page takes its turn among the
// tabs, brings the stored table in from the browser's storage first and, when step has
// written it, keeps it there before the turn ends. Returns what step returned.
bool takeStoredTableTurn(const char* path, const std::function<bool()>& step);
