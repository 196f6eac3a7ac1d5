#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "BuildPaths.h"
#include "TempDir.h"

namespace {

// Built for the handheld, a test runs under the processor's emulator, and so must the
// programs of this build that it starts, the game and the test tools (the handheld's own
// kernel would run them directly); the host's own programs run as they are.
std::vector<std::string> withTargetLauncher(std::vector<std::string> command) {
#ifdef STEPFALL_TARGET_LAUNCHER
    const std::string buildFolder = buildDirectory() + "/";
    if (!command.empty() && command[0].compare(0, buildFolder.size(), buildFolder) == 0) {
        std::vector<std::string> launched;
        std::istringstream words(STEPFALL_TARGET_LAUNCHER);
        for (std::string word; std::getline(words, word, '|');) {
            launched.push_back(word);
        }
        launched.insert(launched.end(), command.begin(), command.end());
        return launched;
    }
#endif
    return command;
}

}  // namespace

std::vector<std::string> commandStarting(const std::string& program) {
    return withTargetLauncher({program});
}

ChildProcess::ChildProcess(std::vector<std::string> command, std::string workingDirectory,
                           std::vector<std::pair<std::string, std::string>> environment)
    : command_(withTargetLauncher(std::move(command))),
      workingDirectory_(std::move(workingDirectory)),
      environment_(std::move(environment)) {
    char outputPattern[] = "/tmp/stepfall-out-XXXXXX";
    char errorPattern[] = "/tmp/stepfall-err-XXXXXX";
    close(mkstemp(outputPattern));
    close(mkstemp(errorPattern));
    outputPath_ = outputPattern;
    errorPath_ = errorPattern;
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        reap(0);
    }
    std::remove(outputPath_.c_str());
    std::remove(errorPath_.c_str());
}

bool ChildProcess::start() {
    pid_ = fork();
    if (pid_ < 0) {
        return false;
    }
    if (pid_ == 0) {
        // A program started from a test runner may inherit ignored signals; the game
        // must see SIGINT and SIGTERM as a player's terminal would deliver them.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        int output = open(outputPath_.c_str(), O_WRONLY | O_TRUNC);
        int error = open(errorPath_.c_str(), O_WRONLY | O_TRUNC);
        int input = open("/dev/null", O_RDONLY);
        dup2(input, 0);
        dup2(output, 1);
        dup2(error, 2);
        if (chdir(workingDirectory_.c_str()) != 0) {
            _exit(126);
        }
        for (const auto& [name, value] : environment_) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        for (std::string& part : command_) {
            argv.push_back(part.data());
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return true;
}

bool ChildProcess::reap(int options) {
    int status = 0;
    pid_t result = waitpid(pid_, &status, options);
    if (result != pid_) {
        return false;
    }
    ended_ = true;
    if (WIFEXITED(status)) {
        exitStatus_ = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        termSignal_ = WTERMSIG(status);
    }
    return true;
}

bool ChildProcess::waitFor(int timeoutMs) {
    if (pid_ <= 0) {
        return false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ended_) {
        if (reap(WNOHANG)) {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void ChildProcess::signal(int signalNumber) {
    if (pid_ > 0 && !ended_) {
        kill(pid_, signalNumber);
    }
}

bool ChildProcess::running() {
    return pid_ > 0 && !ended_ && !reap(WNOHANG);
}

std::string ChildProcess::state() {
    if (pid_ <= 0) {
        return "not started";
    }
    if (running()) {
        return "running";
    }
    if (termSignal_ != 0) {
        return "killed by signal " + std::to_string(termSignal_) + " (" + strsignal(termSignal_) +
               ")";
    }
    return "ended with status " + std::to_string(exitStatus_);
}

std::string ChildProcess::standardOutput() const {
    return readWholeFile(outputPath_);
}
std::string ChildProcess::standardError() const {
    return readWholeFile(errorPath_);
}

int runToEnd(ChildProcess& process, int timeoutMs) {
    if (!process.start() || !process.waitFor(timeoutMs)) {
        return -1;
    }
    return process.exitStatus();
}

bool waitForFileOrEnd(ChildProcess& process, const std::string& path, int timeoutMs) {
    constexpr int kPollMs = 100;
    for (int waited = 0; waited < timeoutMs; waited += kPollMs) {
        if (access(path.c_str(), F_OK) == 0) {
            return true;
        }
        if (!process.running()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return false;
}
