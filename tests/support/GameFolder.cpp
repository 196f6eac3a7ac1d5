#include "GameFolder.h"

#include <filesystem>

namespace fs = std::filesystem;

GameFolder::GameFolder(const std::set<std::string>& leaveOut) {
    fs::create_directory(file("Images"));
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceDirectory() + "/Images")) {
        std::string name = entry.path().filename().string();
        if (leaveOut.count(name) == 0) {
            fs::copy_file(entry.path(), file("Images/" + name));
        }
    }
    fs::copy(sourceDirectory() + "/Sounds", file("Sounds"));
}
