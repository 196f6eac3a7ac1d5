#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "ChildProcess.h"

// An X server of the test's own (Xvfb) on a free display number, stopped when the
// object goes. Its screen is 640 x 480 unless a larger one is asked for.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& screen = "640x480x24");
    ~VirtualDisplay();
    bool started() const { return started_; }
    std::string name() const { return ":" + std::to_string(number_); }

private:
    int number_ = 0;
    bool started_ = false;
    std::unique_ptr<ChildProcess> server_;
};

// Drives a real program window on a virtual display the way a player would: XTEST key
// presses after focusing the window, and screenshots of the window.
class WindowDriver {
public:
    explicit WindowDriver(const VirtualDisplay& display) : display_(display) {}

    // Waits for a window with this title; its id, or "" after timeoutMs.
    std::string findWindow(const std::string& title, int timeoutMs);
    // The names of every window on the display, for a failure message.
    std::string describeWindows();
    // Focuses the window, then presses and releases each key (xdotool key names).
    bool pressKeys(const std::string& windowId, const std::string& keys);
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
