#pragma once

#include <string>

// What reading any score file, however damaged, must give: exactly the records the file
// holds as the game reads its lines, best first with equal scores in file order, every
// name at most three characters ended by a zero byte; and the best ten written back and
// read again must come back unchanged.
//
// Reads the file at scoreFilePath (the game's reader takes a path), saves into the
// folder scratchFolder. Returns "" when everything holds, otherwise what went wrong.
// Used both by the fuzzer and by the test that replays its corpus, so it depends on
// nothing but the game's own code.
std::string scoreFileFaults(const std::string& scoreFilePath, const std::string& scratchFolder);

// A folder for saves whose durability does not matter to the test: in memory where the
// machine has such a folder, so that the flush to the disk costs nothing.
std::string fastScratchParent();
