#pragma once

#include <set>
#include <string>

#include "BuildPaths.h"
#include "TempDir.h"

// A folder laid out like the game's own: the real program run there finds Images/
// (less the pictures named in leaveOut) and Sounds/, and keeps its data.dat there.
class GameFolder : public TempDir {
public:
    explicit GameFolder(const std::set<std::string>& leaveOut = {});
    std::string scoreFile() const { return file("data.dat"); }
};
