#pragma once

#include <string>
#include <vector>

// The names of everything directly inside a folder, sorted: to see what a save left.
std::vector<std::string> namesInFolder(const std::string& folder);
