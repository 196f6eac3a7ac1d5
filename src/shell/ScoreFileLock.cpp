#include "shell/ScoreFileLock.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "shell/FileReplacement.h"

namespace {

// Openable by every player the umask allows, like the score file, so that runs of other
// accounts sharing the folder can take their turns too.
constexpr mode_t kLockFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

// The folder cannot take a new file (read-only, not ours, gone): the save fails there too
// and says why, so the lock has nothing to add.
bool folderRefusesFiles(int error) {
    return error == EROFS || error == EACCES || error == EPERM || error == ENOENT ||
           error == ENOTDIR;
}

}  // namespace

std::string scoreLockPathFor(const std::string& path) {
    std::string target;
    if (finalTargetOf(path, target) != 0) {
        target = path;
    }
    return target + ".lock";
}

ScoreFileLock::ScoreFileLock(const std::string& scorePath) : lockPath(scoreLockPathFor(scorePath)) {
    openLockFile();
    if (fd >= 0) {
        waitForLock();
    }
}

ScoreFileLock::~ScoreFileLock() {
    if (fd >= 0) {
        close(fd);  // the lock goes with the file's last descriptor
    }
}

void ScoreFileLock::openLockFile() {
    fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kLockFileMode);
    // A lock file made by another account may be only readable here; a lock needs no more.
    if (fd < 0 && (errno == EACCES || errno == EPERM)) {
        fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0 && !folderRefusesFiles(errno)) {
        std::fprintf(stderr, "Couldn't lock the high scores with %s: %s; going on without it\n",
                     lockPath.c_str(), std::strerror(errno));
    }
}

// Looks for the lock every few milliseconds, as a blocking wait could last for ever. The
// wait ends when its pauses add up to a second or the clock says a second has passed,
// whichever comes first: a busy machine makes each pause last longer than asked.
void ScoreFileLock::waitForLock() {
    const auto start = std::chrono::steady_clock::now();
    const auto waitedLongEnough = [&](int pausedMs) {
        return pausedMs >= kMostScoreLockWaitMs ||
               std::chrono::steady_clock::now() - start >=
                   std::chrono::milliseconds(kMostScoreLockWaitMs);
    };
    for (int pausedMs = 0;; pausedMs += kScoreLockRetryMs) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            // A file system without locks will not give one however long the run waits.
            std::fprintf(stderr, "Couldn't lock the high scores with %s: %s; going on without it\n",
                         lockPath.c_str(), std::strerror(errno));
            return;
        }
        if (waitedLongEnough(pausedMs)) {
            std::fprintf(stderr,
                         "Couldn't lock the high scores with %s: another run held it for a "
                         "second; going on without it\n",
                         lockPath.c_str());
            return;
        }
        SDL_Delay(kScoreLockRetryMs);
    }
}
