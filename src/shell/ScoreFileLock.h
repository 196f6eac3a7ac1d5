#pragma once

#include <string>

// How long a run waits for another run to finish its change of the stored table before it
// goes on without the lock.
constexpr int kMostScoreLockWaitMs = 1000;
// How often it looks again while it waits.
constexpr int kScoreLockRetryMs = 10;

// The lock file beside the score file at path, or beside the file a linked score file
// leads to, so that every run sharing that table meets at the same lock.
std::string scoreLockPathFor(const std::string& path);

// Several runs (two windows, two tabs' worth of programs, a script) may share one score
// file. Each reads, changes and writes it while holding this advisory lock (flock) on the
// lock file beside it, so that no run writes over a change it has not read. The lock is
// held while the object lives; it is waited for at most a second. A lock that cannot be
// had (held that long, or a file system without locks) is gone without: the run says so
// in one line on standard error and goes on, as a run did before runs took turns. Where
// the folder cannot take the lock file, the table cannot be written there either, and the
// save says so itself.
class ScoreFileLock {
public:
    explicit ScoreFileLock(const std::string& scorePath);
    ~ScoreFileLock();
    ScoreFileLock(const ScoreFileLock&) = delete;
    ScoreFileLock& operator=(const ScoreFileLock&) = delete;

private:
    void openLockFile();
    void waitForLock();

    std::string lockPath;
    int fd = -1;
};
