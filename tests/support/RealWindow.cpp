#include "RealWindow.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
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

namespace {

// Up to how many servers a test starts when one ends or does not answer before the
// program starts, and how long each may take.
constexpr int kServersTried = 3;
constexpr int kServerReadyTimeoutMs = 20000;
constexpr int kAnswerTimeoutMs = 10000;

bool displayNumberTaken(int number) {
    const std::string suffix = std::to_string(number);
    return std::filesystem::exists("/tmp/.X" + suffix + "-lock") ||
           std::filesystem::exists("/tmp/.X11-unix/X" + suffix);
}

std::string indented(const std::string& label, std::string text) {
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    if (text.empty()) {
        return "  " + label + ": (empty)\n";
    }
    std::string out = "  " + label + ":\n    ";
    for (char c : text) {
        out += c;
        if (c == '\n') {
            out += "    ";
        }
    }
    return out + "\n";
}

}  // namespace

// A display number is drawn at random from a wide range rather than the lowest free one:
// an X server that is just shutting down removes its socket file last, and would take the
// socket of a new server given the same number away from it. The server's lock file keeps
// two tests that draw the same number at once apart: the second server ends. A server that
// ends, or does not answer a client in time, is given up for another before the program
// starts.
VirtualDisplay::VirtualDisplay(const std::string& screen) : screen_(screen) {
    std::mt19937 choose(std::random_device{}());
    std::uniform_int_distribution<int> numbers(200, 60000);
    int servers = 0;
    for (int attempt = 0; attempt < 20 && servers < kServersTried && !started_; ++attempt) {
        number_ = numbers(choose);
        if (!displayNumberTaken(number_)) {
            ++servers;
            started_ = startServer();
        }
    }
}

// -noreset: without it the server resets when its last client leaves (here the test's
// short xdotool calls), and the reset drops every connection whose set-up it has not yet
// read; the program, slowed between connecting and sending its set-up on a busy machine,
// then finds no X server and cannot start. The server is ready once a client's
// connection is answered: its socket file appears while it is still setting up.
bool VirtualDisplay::startServer() {
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", name(), "-screen", "0", screen_, "-nolisten", "tcp",
                                 "-noreset"},
        "/");
    if (!server_->start()) {
        return false;
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number_);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerReadyTimeoutMs);
    std::string whyNot;
    while (server_->running() && std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(socket) && answers(&whyNot)) {
            return true;
        }
        sleepMs(50);
    }
    if (server_->running()) {
        whyNot = "no answer within " + std::to_string(kServerReadyTimeoutMs) + " ms" +
                 (whyNot.empty() ? "" : ", last: " + whyNot);
    }
    server_->signal(SIGKILL);
    server_->waitFor(5000);
    givenUp_ += "given up: Xvfb " + name() + ", " + server_->state() +
                (whyNot.empty() ? "" : ", " + whyNot) + "\n" +
                indented("standard error", server_->standardError());
    return false;
}

VirtualDisplay::~VirtualDisplay() {
    if (server_) {
        server_->signal(SIGTERM);
        server_->waitFor(5000);
    }
}

bool VirtualDisplay::answers(std::string* whyNot) const {
    ChildProcess probe({"xdpyinfo", "-display", name()}, "/");
    const int status = runToEnd(probe, kAnswerTimeoutMs);
    if (status != 0 && whyNot != nullptr) {
        *whyNot =
            "xdpyinfo " +
            (status == -1 ? "gave no answer within " + std::to_string(kAnswerTimeoutMs) + " ms"
                          : probe.state()) +
            ": " + probe.standardError();
        while (!whyNot->empty() && whyNot->back() == '\n') {
            whyNot->pop_back();
        }
    }
    return status == 0;
}

std::string VirtualDisplay::describe() {
    std::string text = givenUp_;
    if (!server_) {
        return text + "no X server started\n";
    }
    text += "X server Xvfb " + name() + ": " + server_->state() + "\n" +
            indented("standard error", server_->standardError());
    std::string whyNot;
    text += "display " + name() + " answers a client: ";
    text += answers(&whyNot) ? "yes (xdpyinfo)\n" : "no, " + whyNot + "\n";
    return text;
}

std::string describeRealWindowRun(VirtualDisplay& display, ChildProcess* program) {
    std::string text = "What the display and the program were doing:\n" + display.describe();
    if (program == nullptr) {
        return text + "program: not started\n";
    }
    return text + "program: " + program->state() + "\n" +
           indented("standard error", program->standardError());
}

ReportRealWindowRunOnFailure::~ReportRealWindowRunOnFailure() {
    if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << describeRealWindowRun(display_, &program_);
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

std::string WindowDriver::findWindow(const std::string& title, int timeoutMs,
                                     ChildProcess& program) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline && program.running()) {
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

bool WindowDriver::focus(const std::string& windowId) {
    int status = -1;
    run("xdotool windowfocus --sync " + windowId, 10000, &status);
    return status == 0;
}

WindowDriver::Geometry WindowDriver::geometry(const std::string& windowId) {
    // X=..., Y=..., WIDTH=..., HEIGHT=..., one a line.
    const std::string text = "\n" + run("xdotool getwindowgeometry --shell " + windowId, 5000);
    Geometry geometry;
    const auto value = [&text](const std::string& name) {
        const size_t at = text.find("\n" + name + "=");
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size() + 2);
    };
    geometry.x = value("X");
    geometry.y = value("Y");
    geometry.width = value("WIDTH");
    geometry.height = value("HEIGHT");
    return geometry;
}

SDL_Surface* WindowDriver::screenshot(const std::string& windowId, const std::string& pngPath) {
    int status = -1;
    run("import -window " + windowId + " " + pngPath, 20000, &status);
    if (status != 0) {
        return nullptr;
    }
    return IMG_Load(pngPath.c_str());
}
