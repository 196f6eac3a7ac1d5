#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "ChildProcess.h"

// An X server of the test's own (Xvfb) on a free display number, stopped when the
// object goes. It never resets: an X server resets itself when its last client leaves,
// and that reset drops a connection still being opened, the program's own among them.
// Its screen is 640 x 480 unless a larger one is asked for.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& screen = "640x480x24");
    ~VirtualDisplay();
    bool started() const { return started_; }
    std::string name() const { return ":" + std::to_string(number_); }

    // Whether a client can open the display now (xdpyinfo); why not in whyNot.
    bool answers(std::string* whyNot = nullptr) const;
    // The server's state and standard error, and the same for any server given up
    // before it, for a failure message.
    std::string describe();

private:
    bool startServer();

    std::string screen_;

    int number_ = 0;
    bool started_ = false;
    std::unique_ptr<ChildProcess> server_;
    std::string givenUp_;
};

// What a person needs when a real-window test has failed: the X server's state and
// standard error, whether its display answers a client, and the program's state and
// standard error (program null: not started).
std::string describeRealWindowRun(VirtualDisplay& display, ChildProcess* program);

// Adds that description to the test's failures as it ends, when it has failed.
class ReportRealWindowRunOnFailure {
public:
    ReportRealWindowRunOnFailure(VirtualDisplay& display, ChildProcess& program)
        : display_(display), program_(program) {}
    ~ReportRealWindowRunOnFailure();
    ReportRealWindowRunOnFailure(const ReportRealWindowRunOnFailure&) = delete;
    ReportRealWindowRunOnFailure& operator=(const ReportRealWindowRunOnFailure&) = delete;

private:
    VirtualDisplay& display_;
    ChildProcess& program_;
};

// Drives a real program window on a virtual display the way a player would: XTEST key
// presses after focusing the window, and screenshots of the window.
class WindowDriver {
public:
    explicit WindowDriver(const VirtualDisplay& display) : display_(display) {}

    // Waits for the program's window with this title; its id, or "" after timeoutMs or
    // once the program has ended.
    std::string findWindow(const std::string& title, int timeoutMs, ChildProcess& program);
    // The names of every window on the display, for a failure message.
    std::string describeWindows();
    // Focuses the window, then presses and releases each key (xdotool key names).
    bool pressKeys(const std::string& windowId, const std::string& keys);
    // Gives the window the keyboard's focus, as a player's click would: SDL reads a pad
    // only for a window that has it.
    bool focus(const std::string& windowId);
    // Where the window is on the screen and how large, or all -1 when it cannot be told.
    struct Geometry {
        int x = -1, y = -1, width = -1, height = -1;
    };
    Geometry geometry(const std::string& windowId);
    // A screenshot of the window as a surface (caller frees), or null.
    SDL_Surface* screenshot(const std::string& windowId, const std::string& pngPath);

private:
    std::string run(const std::string& command, int timeoutMs, int* status = nullptr);
    const VirtualDisplay& display_;
};

// How many points of a grid over the 320 x 240 screen differ between a screenshot and
// the picture expected there by more than the 16-bit screen's rounding.
int pointsUnlike(SDL_Surface* shot, SDL_Surface* expected, int step = 7);

// Milliseconds of real time; the real-window tests wait for the real program.
void sleepMs(int ms);
