// Preloaded into the real program by a test, on sdl12-compat: gives it pads that are no
// device, SDL 2's virtual joysticks, and presses them as the test says. The test writes
// commands, one line each, to the file named by STEPFALL_TEST_PAD_SCRIPT:
//
//     attach           a pad SDL 2 maps as a game controller (15 buttons, 6 axes)
//     attach-unknown   a joystick SDL 2 has no mapping for
//     tap NAME         a press and release of a, b, back, start, up, down, left, right
//                      (the d-pad) or stick-up, stick-down, stick-left, stick-right (the
//                      left stick pushed all the way)
//
// A pad is attached the moment its line is read: at SDL_Init, before sdl12-compat counts
// the pads (SDL 2's joystick part alone is started first, as sdl12-compat starts it), and
// whenever SDL 1.2's joystick part is started again or the game looks at its pads. A tap
// holds its control down until the game has read it held, then up until the game has read
// it let go, whatever the machine's speed; the next tap waits for that. Each done command
// is told on standard error ("virtual pad: ...").
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "PreloadedInput.h"
#include "VirtualSdl2Pad.h"

namespace {

constexpr Sint16 kStickPushed = 32767;

struct Control {
    const char* name;
    int button;  // or -1 for an axis
    int axis;
    Sint16 pushed;
};
constexpr Control kControls[] = {
    {"a", 0, 0, 0},
    {"b", 1, 0, 0},
    {"back", 4, 0, 0},
    {"start", 6, 0, 0},
    {"up", 11, 0, 0},
    {"down", 12, 0, 0},
    {"left", 13, 0, 0},
    {"right", 14, 0, 0},
    {"stick-left", -1, 0, -kStickPushed},
    {"stick-right", -1, 0, kStickPushed},
    {"stick-up", -1, 1, -kStickPushed},
    {"stick-down", -1, 1, kStickPushed},
};

enum class Phase { Pressing, Releasing };

struct Tap {
    const Control* control;
    Phase phase;
};

sdl2::Sdl2 sdl2Library;
bool sdl2Ready = false;
void* pad = nullptr;  // the game-controller pad, once attached
std::string scriptRead;
std::deque<std::string> commands;
std::deque<Tap> taps;

void say(const std::string& what) {
    std::fprintf(stderr, "virtual pad: %s\n", what.c_str());
}

const Control* controlNamed(const std::string& name) {
    for (const Control& control : kControls) {
        if (name == control.name) {
            return &control;
        }
    }
    return nullptr;
}

// The script's complete lines not read before.
void readScript() {
    const char* path = std::getenv("STEPFALL_TEST_PAD_SCRIPT");
    std::FILE* script = path != nullptr ? std::fopen(path, "r") : nullptr;
    if (script == nullptr) {
        return;
    }
    std::string text;
    char buffer[512];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, script)) > 0;) {
        text.append(buffer, count);
    }
    std::fclose(script);
    size_t end = text.rfind('\n');
    if (end == std::string::npos || end + 1 <= scriptRead.size()) {
        return;
    }
    for (size_t start = scriptRead.size(); start <= end;) {
        const size_t lineEnd = text.find('\n', start);
        commands.push_back(text.substr(start, lineEnd - start));
        start = lineEnd + 1;
    }
    scriptRead = text.substr(0, end + 1);
}

void attach(bool gameController) {
    void* attached =
        sdl2Library.attach(gameController, gameController ? "Virtual pad" : "Virtual stick");
    if (attached == nullptr) {
        say(std::string("could not attach: ") + sdl2Library.getError());
        return;
    }
    if (gameController) {
        pad = attached;
    }
    say(gameController ? "attached a pad" : "attached an unknown joystick");
}

// Attaches what the script asks for, and lines up its taps.
void followScript() {
    readScript();
    while (sdl2Ready && !commands.empty()) {
        const std::string command = commands.front();
        commands.pop_front();
        if (command == "attach" || command == "attach-unknown") {
            attach(command == "attach");
        } else if (command.rfind("tap ", 0) == 0 && controlNamed(command.substr(4)) != nullptr) {
            taps.push_back(Tap{controlNamed(command.substr(4)), Phase::Pressing});
        } else if (!command.empty()) {
            say("no such command: " + command);
        }
    }
}

void setControl(const Control& control, bool held) {
    if (control.button >= 0) {
        sdl2Library.setVirtualButton(pad, control.button, held ? 1 : 0);
    } else {
        sdl2Library.setVirtualAxis(pad, control.axis, held ? control.pushed : 0);
    }
}

// What the game read of a control: the tap moves on once the game has seen its phase.
void gameRead(bool isButton, int number, int value) {
    if (taps.empty()) {
        return;
    }
    Tap& tap = taps.front();
    const Control& control = *tap.control;
    if ((control.button >= 0) != isButton || (isButton ? control.button : control.axis) != number) {
        return;
    }
    const bool held = isButton ? value != 0 : value / (control.pushed / 2) > 0;
    if (tap.phase == Phase::Pressing && held) {
        tap.phase = Phase::Releasing;
    } else if (tap.phase == Phase::Releasing && value == 0) {
        say(std::string("tapped ") + control.name);
        taps.pop_front();
    }
}

void startSdl2Joysticks() {
    sdl2Ready = sdl2Library.find() && sdl2Library.initSubSystem(sdl2::kInitJoystick) == 0;
    if (!sdl2Ready) {
        say("no SDL 2 beneath SDL 1.2");
    }
}

}  // namespace

extern "C" int SDL_Init(Uint32 flags) {
    static const auto realInit = realFunction<int (*)(Uint32)>("SDL_Init");
    static const auto realInitSubSystem = realFunction<int (*)(Uint32)>("SDL_InitSubSystem");
    const int result = realInit(flags & ~SDL_INIT_JOYSTICK);
    if (result < 0) {
        return result;
    }
    startSdl2Joysticks();
    followScript();
    return (flags & SDL_INIT_JOYSTICK) != 0 ? realInitSubSystem(SDL_INIT_JOYSTICK) : result;
}

extern "C" int SDL_InitSubSystem(Uint32 flags) {
    static const auto realInitSubSystem = realFunction<int (*)(Uint32)>("SDL_InitSubSystem");
    if ((flags & SDL_INIT_JOYSTICK) != 0) {
        followScript();
    }
    return realInitSubSystem(flags);
}

extern "C" void SDL_JoystickUpdate() {
    static const auto realUpdate = realFunction<void (*)()>("SDL_JoystickUpdate");
    followScript();
    if (pad != nullptr && !taps.empty()) {
        setControl(*taps.front().control, taps.front().phase == Phase::Pressing);
    }
    realUpdate();
}

extern "C" Uint8 SDL_JoystickGetButton(SDL_Joystick* joystick, int button) {
    static const auto realGetButton =
        realFunction<Uint8 (*)(SDL_Joystick*, int)>("SDL_JoystickGetButton");
    const Uint8 value = realGetButton(joystick, button);
    gameRead(true, button, value);
    return value;
}

extern "C" Sint16 SDL_JoystickGetAxis(SDL_Joystick* joystick, int axis) {
    static const auto realGetAxis =
        realFunction<Sint16 (*)(SDL_Joystick*, int)>("SDL_JoystickGetAxis");
    const Sint16 value = realGetAxis(joystick, axis);
    gameRead(false, axis, value);
    return value;
}
