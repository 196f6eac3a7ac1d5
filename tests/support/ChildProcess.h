#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// Runs another program for a test: in a chosen folder, with extra environment
// variables, its standard output and error kept in files.
class ChildProcess {
public:
    ChildProcess(std::vector<std::string> command, std::string workingDirectory,
                 std::vector<std::pair<std::string, std::string>> environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool start();
    // Waits up to timeoutMs; true when the program has ended.
    bool waitFor(int timeoutMs);
    void signal(int signalNumber);
    bool running();

    // Exit status, or -1 when killed by a signal or not ended yet.
    int exitStatus() const { return exitStatus_; }
    int termSignal() const { return termSignal_; }
    std::string standardOutput() const;
    std::string standardError() const;
    pid_t pid() const { return pid_; }
    // "running", "ended with status N", "killed by signal N (name)" or "not started",
    // for a failure message.
    std::string state();

private:
    bool reap(int options);

    std::vector<std::string> command_;
    std::string workingDirectory_;
    std::vector<std::pair<std::string, std::string>> environment_;
    std::string outputPath_;
    std::string errorPath_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int exitStatus_ = -1;
    int termSignal_ = 0;
};

// The words that start a program of this build when they come after another command's
// (unshare, sh): the program, behind the emulator where the tests run under one.
std::vector<std::string> commandStarting(const std::string& program);

// Runs a program to its end (at most timeoutMs) and gives its exit status, or -1.
int runToEnd(ChildProcess& process, int timeoutMs);

// Waits until the file at path exists (a probe preloaded into the program marks a moment
// of its run that way). False when the program ends first or the time runs out.
bool waitForFileOrEnd(ChildProcess& process, const std::string& path, int timeoutMs);
