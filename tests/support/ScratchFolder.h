#pragma once

#include <string>
#include <vector>

// A fresh, empty folder under the system's temporary folder, removed with everything in
// it when the test is done.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return folder; }
    // The path of a file or folder directly inside.
    std::string pathOf(const std::string& name) const;
    // The names of everything directly inside, sorted.
    std::vector<std::string> names() const;

private:
    std::string folder;
};

// The whole contents of a file; empty when it cannot be read.
std::string readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::string& contents);
