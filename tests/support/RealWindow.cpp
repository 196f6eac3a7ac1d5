#include "RealWindow.h"

#include <SDL_image.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TestScreen.h"

int pointsUnlike(SDL_Surface* shot, SDL_Surface* expected, int step) {
    int unlike = 0;
    for (int y = 0; y < 240; y += step) {
        for (int x = 0; x < 320; x += step) {
            Rgb a = pixelAt(shot, x, y);
            Rgb b = pixelAt(expected, x, y);
            if (std::abs(a.r - b.r) > 10 || std::abs(a.g - b.g) > 6 || std::abs(a.b - b.b) > 10) {
                ++unlike;
            }
        }
    }
    return unlike;
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The server chooses a free display number itself and writes it on its standard output
// once it accepts connections. Choosing the number here instead let two tests started at
// the same moment pick the same one: the second server then failed, while its test saw
// the first one's socket and took that display for its own.
namespace {
bool displayNumberTaken(int number) {
    const std::string suffix = std::to_string(number);
    return std::filesystem::exists("/tmp/.X" + suffix + "-lock") ||
           std::filesystem::exists("/tmp/.X11-unix/X" + suffix);
}
}  // namespace

VirtualDisplay::VirtualDisplay(const std::string& screen) {
    // A display number is drawn at random from a wide range rather than the lowest free
    // one: an X server that is just shutting down removes its socket file last, and would
    // take the socket of a new server given the same number away from it.
    constexpr int kStartTimeoutMs = 10000;
    std::mt19937 choose(std::random_device{}());
    std::uniform_int_distribution<int> numbers(200, 60000);
    for (int attempt = 0; attempt < 20 && !started_; ++attempt) {
        number_ = numbers(choose);
        if (displayNumberTaken(number_)) {
            continue;
        }
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", name(), "-screen", "0", screen, "-nolisten", "tcp"},
            "/");
        if (!server_->start()) {
            return;
        }
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number_);
        for (int waited = 0; waited < kStartTimeoutMs && server_->running(); waited += 20) {
            if (std::filesystem::exists(socket)) {
                started_ = true;
                break;
            }
            sleepMs(20);
        }
    }
}

VirtualDisplay::~VirtualDisplay() {
    if (server_) {
        server_->signal(SIGTERM);
        server_->waitFor(5000);
    }
}

std::string WindowDriver::run(const std::string& command, int timeoutMs, int* status) {
    ChildProcess process({"sh", "-c", command}, "/", {{"DISPLAY", display_.name()}});
    int result = runToEnd(process, timeoutMs);
    if (status != nullptr) {
        *status = result;
    }
    std::string output = process.standardOutput();
    while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) {
        output.pop_back();
    }
    return output;
}

std::string WindowDriver::findWindow(const std::string& title, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string ids = run("xdotool search --onlyvisible --name '^" + title + "$'", 5000);
        if (!ids.empty()) {
            return ids.substr(0, ids.find('\n'));
        }
        sleepMs(100);
    }
    return "";
}

std::string WindowDriver::describeWindows() {
    return run("xdotool search --name '' getwindowname %@", 5000);
}

bool WindowDriver::pressKeys(const std::string& windowId, const std::string& keys) {
    int status = -1;
    run("xdotool windowfocus --sync " + windowId + " && xdotool key --delay 60 " + keys, 10000,
        &status);
    return status == 0;
}

SDL_Surface* WindowDriver::screenshot(const std::string& windowId, const std::string& pngPath) {
    int status = -1;
    run("import -window " + windowId + " " + pngPath, 20000, &status);
    if (status != 0) {
        return nullptr;
    }
    return IMG_Load(pngPath.c_str());
}
