/* The emulated handheld's pad: a gamepad made through the kernel's uinput, shaped as an
 * Xbox 360 pad (the layout SDL 2 knows without a mapping file, and the one many handhelds'
 * own pad drivers copy): face buttons, shoulders, Select, Start, Guide, the d-pad as a
 * hat and two sticks, and four more buttons past them, as many handhelds' pads have: a
 * program that numbers the buttons the GP2X's way finds its X, the 15th, among them.
 *
 *   virtual-pad COMMANDS
 *
 * Reads one command a line from the file COMMANDS (a FIFO the board's start-up feeds) and
 * says on standard output what it did:
 *   press BUTTON [MS]        press, hold MS milliseconds (100 unless given), release
 *   hold BUTTON              press and keep pressed
 *   release BUTTON           let go
 *   tilt STICK AMOUNT [MS]   lean the left stick AMOUNT (of 32767) that way for MS
 *                            milliseconds (100 unless given), then let it spring back
 * BUTTON: a b x y l1 r1 select start guide l3 r3 extra1 extra2 extra3 extra4 up down
 * left right, or a STICK direction (leaning all the way): stick-up stick-down stick-left
 * stick-right. */
#include <errno.h>
#include <fcntl.h>
#include <linux/uinput.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include "uinput-event.h"

struct Button {
    const char* name;
    int code;
};

static const struct Button kButtons[] = {
    {"a", BTN_SOUTH},       {"b", BTN_EAST},      {"x", BTN_NORTH},    {"y", BTN_WEST},
    {"l1", BTN_TL},         {"r1", BTN_TR},       {"select", BTN_SELECT}, {"start", BTN_START},
    {"guide", BTN_MODE},    {"l3", BTN_THUMBL},   {"r3", BTN_THUMBR},
    {"extra1", BTN_TRIGGER_HAPPY1}, {"extra2", BTN_TRIGGER_HAPPY2},
    {"extra3", BTN_TRIGGER_HAPPY3}, {"extra4", BTN_TRIGGER_HAPPY4},
};

/* The d-pad is a hat, as the Xbox 360 pad's driver reports it: an axis from -1 to 1 each
 * way. */
struct HatDirection {
    const char* name;
    int axis;
    int value;
};

static const struct HatDirection kHat[] = {
    {"up", ABS_HAT0Y, -1}, {"down", ABS_HAT0Y, 1}, {"left", ABS_HAT0X, -1}, {"right", ABS_HAT0X, 1},
};

/* The left stick's directions: up and left are its axes' negative ends. */
static const struct HatDirection kStick[] = {
    {"stick-up", ABS_Y, -1},
    {"stick-down", ABS_Y, 1},
    {"stick-left", ABS_X, -1},
    {"stick-right", ABS_X, 1},
};

static const int kStickReach = 32767;
static const int kStickAxes[] = {ABS_X, ABS_Y, ABS_RX, ABS_RY};
static const int kTriggerAxes[] = {ABS_Z, ABS_RZ};

static int pad = -1;

static void fail(const char* what) {
    fprintf(stderr, "virtual-pad: %s: %s\n", what, strerror(errno));
    exit(1);
}

static void emit(int type, int code, int value) {
    writeInputEvent(pad, "virtual-pad: the pad", type, code, value);
}

static void setAxis(int axis, int minimum, int maximum) {
    struct uinput_abs_setup setup;
    memset(&setup, 0, sizeof setup);
    setup.code = axis;
    setup.absinfo.minimum = minimum;
    setup.absinfo.maximum = maximum;
    if (ioctl(pad, UI_SET_ABSBIT, axis) < 0 || ioctl(pad, UI_ABS_SETUP, &setup) < 0) {
        fail("axis");
    }
}

static void createPad(void) {
    pad = open("/dev/uinput", O_WRONLY | O_NONBLOCK);
    if (pad < 0) {
        fail("/dev/uinput");
    }
    if (ioctl(pad, UI_SET_EVBIT, EV_KEY) < 0 || ioctl(pad, UI_SET_EVBIT, EV_ABS) < 0) {
        fail("event kinds");
    }
    for (size_t i = 0; i < sizeof kButtons / sizeof kButtons[0]; ++i) {
        if (ioctl(pad, UI_SET_KEYBIT, kButtons[i].code) < 0) {
            fail("button");
        }
    }
    for (size_t i = 0; i < sizeof kStickAxes / sizeof kStickAxes[0]; ++i) {
        setAxis(kStickAxes[i], -32768, 32767);
    }
    for (size_t i = 0; i < sizeof kTriggerAxes / sizeof kTriggerAxes[0]; ++i) {
        setAxis(kTriggerAxes[i], 0, 255);
    }
    setAxis(ABS_HAT0X, -1, 1);
    setAxis(ABS_HAT0Y, -1, 1);

    struct uinput_setup setup;
    memset(&setup, 0, sizeof setup);
    setup.id.bustype = BUS_USB;
    setup.id.vendor = 0x045e;
    setup.id.product = 0x028e;
    setup.id.version = 0x0114;
    snprintf(setup.name, sizeof setup.name, "Microsoft X-Box 360 pad");
    if (ioctl(pad, UI_DEV_SETUP, &setup) < 0 || ioctl(pad, UI_DEV_CREATE) < 0) {
        fail("create");
    }
}

static void sleepMs(long ms) {
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

/* Sets a button or d-pad direction to pressed (1) or not (0); false for an unknown name. */
static int setButton(const char* name, int pressed) {
    for (size_t i = 0; i < sizeof kButtons / sizeof kButtons[0]; ++i) {
        if (strcmp(name, kButtons[i].name) == 0) {
            emit(EV_KEY, kButtons[i].code, pressed);
            emit(EV_SYN, SYN_REPORT, 0);
            return 1;
        }
    }
    for (size_t i = 0; i < sizeof kHat / sizeof kHat[0]; ++i) {
        if (strcmp(name, kHat[i].name) == 0) {
            emit(EV_ABS, kHat[i].axis, pressed ? kHat[i].value : 0);
            emit(EV_SYN, SYN_REPORT, 0);
            return 1;
        }
    }
    for (size_t i = 0; i < sizeof kStick / sizeof kStick[0]; ++i) {
        if (strcmp(name, kStick[i].name) == 0) {
            emit(EV_ABS, kStick[i].axis, pressed ? kStick[i].value * kStickReach : 0);
            emit(EV_SYN, SYN_REPORT, 0);
            return 1;
        }
    }
    return 0;
}

/* Leans the left stick part of the way, as a thumb resting on it or a worn stick does;
 * false for an unknown direction. */
static int tiltStick(const char* name, long amount, long ms) {
    for (size_t i = 0; i < sizeof kStick / sizeof kStick[0]; ++i) {
        if (strcmp(name, kStick[i].name) == 0) {
            emit(EV_ABS, kStick[i].axis, (int)(kStick[i].value * amount));
            emit(EV_SYN, SYN_REPORT, 0);
            sleepMs(ms);
            emit(EV_ABS, kStick[i].axis, 0);
            emit(EV_SYN, SYN_REPORT, 0);
            return 1;
        }
    }
    return 0;
}

static void runCommand(char* line) {
    char verb[16] = "";
    char button[16] = "";
    long ms = 100;
    long amount = -1;
    const int fields = sscanf(line, "%15s %15s %ld", verb, button, &ms);
    int known = 0;
    if (strcmp(verb, "tilt") == 0) {
        ms = 100;
        if (sscanf(line, "%*s %15s %ld %ld", button, &amount, &ms) >= 2 && amount >= 0 &&
            amount <= kStickReach && ms >= 0 && ms <= 10000) {
            known = tiltStick(button, amount, ms);
        }
    } else if (fields >= 2 && strcmp(verb, "press") == 0 && ms >= 0 && ms <= 10000) {
        known = setButton(button, 1);
        if (known) {
            sleepMs(ms);
            setButton(button, 0);
        }
    } else if (fields == 2 && strcmp(verb, "hold") == 0) {
        known = setButton(button, 1);
    } else if (fields == 2 && strcmp(verb, "release") == 0) {
        known = setButton(button, 0);
    }
    line[strcspn(line, "\n")] = '\0';
    printf(known ? "pad: %s\n" : "pad: not understood: %s\n", line);
    fflush(stdout);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: virtual-pad COMMANDS\n");
        return 2;
    }
    createPad();
    printf("pad: ready\n");
    fflush(stdout);
    /* A FIFO reaches its end whenever its writer closes it: open it again and go on. */
    for (;;) {
        FILE* commands = fopen(argv[1], "r");
        if (commands == NULL) {
            fail(argv[1]);
        }
        char line[128];
        while (fgets(line, sizeof line, commands) != NULL) {
            runCommand(line);
        }
        fclose(commands);
    }
}
