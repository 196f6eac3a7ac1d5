#pragma once

#include <string>

// Sends everything written to standard error into a file for as long as it lives, so
// that a test can read the messages the game prints.
class CapturedStderr {
public:
    CapturedStderr();
    ~CapturedStderr();
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    // Ends the capture (if it still runs) and returns what was written.
    std::string text();

private:
    void restore();
    int savedDescriptor = -1;
    std::string capturePath;
    std::string captured;
};
