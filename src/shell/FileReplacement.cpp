#include "shell/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// Readable and writable by everyone the umask allows, like a file made by fopen.
constexpr mode_t kNewFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

// Writes everything, going on after a short write. Returns 0 or the error number.
int writeWhole(int fd, const std::string& contents) {
    size_t written = 0;
    while (written < contents.size()) {
        ssize_t count = write(fd, contents.data() + written, contents.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return errno;
        }
        written += static_cast<size_t>(count);
    }
    return 0;
}

// Writes, flushes to the disk and closes the new file. Returns 0 or the error number.
int writeNewFile(const std::string& newPath, const std::string& contents) {
    // A leftover of an interrupted save is dropped, so that the file made here is new.
    unlink(newPath.c_str());
    int fd = open(newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, kNewFileMode);
    if (fd < 0) {
        return errno;
    }
    int error = writeWhole(fd, contents);
    if (error == 0 && fsync(fd) != 0) {
        error = errno;
    }
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

}  // namespace

std::string replacementPathFor(const std::string& path) {
    return path + ".tmp";
}

int replaceFileContents(const std::string& path, const std::string& contents) {
    const std::string newPath = replacementPathFor(path);
    int error = writeNewFile(newPath, contents);
    if (error == 0 && std::rename(newPath.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(newPath.c_str());
    }
    return error;
}
