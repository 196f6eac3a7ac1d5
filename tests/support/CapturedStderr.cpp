#include "CapturedStderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "TempDir.h"

CapturedStderr::CapturedStderr() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "stepfall-stderr-XXXXXX").string();
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        return;
    }
    capturePath = pattern;
    std::fflush(stderr);
    savedDescriptor = dup(STDERR_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
}

CapturedStderr::~CapturedStderr() {
    restore();
    if (!capturePath.empty()) {
        unlink(capturePath.c_str());
    }
}

void CapturedStderr::restore() {
    if (savedDescriptor < 0) {
        return;
    }
    std::fflush(stderr);
    dup2(savedDescriptor, STDERR_FILENO);
    close(savedDescriptor);
    savedDescriptor = -1;
    captured = readWholeFile(capturePath);
}

std::string CapturedStderr::text() {
    restore();
    return captured;
}
