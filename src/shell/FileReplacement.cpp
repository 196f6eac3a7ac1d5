#include "shell/FileReplacement.h"

#include <fcntl.h>
#include <limits.h>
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

// Writes the new file and flushes it to the disk; it is left open in fd (or fd is -1) for
// the flush after the rename. Returns 0 or the error number.
int writeNewFile(const std::string& newPath, const std::string& contents, int& fd) {
    // A leftover of an interrupted save is dropped, so that the file made here is new.
    unlink(newPath.c_str());
    fd = open(newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, kNewFileMode);
    if (fd < 0) {
        return errno;
    }
    int error = writeWhole(fd, contents);
    if (error == 0 && fsync(fd) != 0) {
        error = errno;
    }
    return error;
}

// The system follows at most this many links when it opens a path; a longer chain, like
// a loop, cannot be saved through either.
constexpr int kMostLinksFollowed = 40;

// The folder part of a path, with its last slash; empty for a name alone.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where the link at path points, taken from the link's own folder when it is relative.
// Returns 0 or the error number.
int followLink(const std::string& path, std::string& pointedTo) {
    char text[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), text, sizeof text);
    if (length < 0) {
        return errno;
    }
    if (static_cast<size_t>(length) == sizeof text) {
        return ENAMETOOLONG;
    }
    const std::string linked(text, static_cast<size_t>(length));
    pointedTo = !linked.empty() && linked.front() == '/' ? linked : folderOf(path) + linked;
    return 0;
}

// The file that path finally names, every link on the way followed, so that a player's
// link into a synced or backed-up folder stays a link and that folder's file is the one
// kept up to date. A link to nothing names the file it points to, which the save then
// creates, as opening the link for writing would. Anything that cannot be looked at is
// left to the writing and the rename, which report it. Returns 0 or the error number.
int finalTarget(const std::string& path, std::string& target) {
    target = path;
    struct stat status {};
    for (int followed = 0; lstat(target.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
         ++followed) {
        if (followed == kMostLinksFollowed) {
            return ELOOP;
        }
        std::string pointedTo;
        const int error = followLink(target, pointedTo);
        if (error != 0) {
            return error;
        }
        target = pointedTo;
    }
    return 0;
}

// A rename reaches the disk only with the folder that holds the file: until the folder is
// flushed too, a power cut could bring back the previous table. A file system that cannot
// flush a folder (EINVAL) keeps its renames by other means. Returns 0 or the error number.
int flushFolderOf(const std::string& path) {
    const std::string folder = folderOf(path);
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return errno;
    }
    const int error = fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    close(fd);
    return error;
}

}  // namespace

int finalTargetOf(const std::string& path, std::string& target) {
    return finalTarget(path, target);
}

std::string replacementPathFor(const std::string& path) {
    return path + ".tmp";
}

int replaceFileContents(const std::string& path, const std::string& contents) {
    std::string target;
    int error = finalTarget(path, target);
    if (error != 0) {
        return error;
    }
    const std::string newPath = replacementPathFor(target);
    int fd = -1;
    error = writeNewFile(newPath, contents, fd);
    if (error == 0 && std::rename(newPath.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    // On a FAT card the renamed file's entry in the folder gets its length and first
    // cluster only when the file itself is written out again: without this flush, a power
    // cut soon after the save leaves an empty data.dat.
    if (error == 0 && fsync(fd) != 0) {
        error = errno;
    }
    if (fd >= 0 && close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(newPath.c_str());
        return error;
    }
    return flushFolderOf(target);
}
