/* Stands in for PortMaster's gptokeyb on the emulated aarch64 handheld, for the board tests
 * only. It is written from PortMaster's documentation of how a port's launcher uses gptokeyb
 * (its command line, the .gptk file's lines, the hotkey exit), not from gptokeyb's code, which
 * is not part of this repository: a machine whose PORTMASTER_DIR holds PortMaster's own
 * gptokeyb runs the boards with that instead.
 *
 *   gptokeyb [-1 NAME | -k NAME | -sudokill NAME] [-c FILE.gptk]
 *
 * Reads every gamepad among /dev/input/event* (without taking it from other readers, as
 * gptokeyb does not) and presses the keys FILE.gptk names for its buttons, d-pad and sticks
 * on a keyboard of its own made through /dev/uinput. A .gptk file holds "button = key" lines
 * in lower case; "#" starts a comment; "deadzone = N" sets how far a stick must lean before it
 * counts; a button the file does not name keeps gptokeyb's documented default key.
 *
 * With a NAME, the hotkey (Select, or the button the environment's HOTKEY names) held with
 * Start ends that program as PortMaster's gptokeyb does: SIGTERM through "pkill -f NAME",
 * then SIGKILL three seconds later to whatever still matches; then this program ends too.
 * While held for that, the hotkey's own key waits: it is pressed and let go when the hotkey
 * is released without Start. The launcher runs the program as its own user (root on the
 * board, or through sudo where PortMaster's ESUDO says so), so -sudokill is -1 here. */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/uinput.h>
#include <poll.h>
#include <regex.h>
#include <signal.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "../uinput-event.h"

/* A button of the pad by its .gptk name, and the key it gives. */
struct Control {
    const char* name;
    const char* defaultKey;
    int key;
};

/* gptokeyb's documented defaults; the sticks' clicks move its mouse, which this stand-in
 * does not have. */
static struct Control controls[] = {
    {"a", "x", 0},
    {"b", "z", 0},
    {"x", "c", 0},
    {"y", "a", 0},
    {"l1", "rightshift", 0},
    {"l2", "home", 0},
    {"l3", NULL, 0},
    {"r1", "leftshift", 0},
    {"r2", "end", 0},
    {"r3", NULL, 0},
    {"back", "esc", 0},
    {"start", "enter", 0},
    {"guide", "enter", 0},
    {"up", "up", 0},
    {"down", "down", 0},
    {"left", "left", 0},
    {"right", "right", 0},
    {"left_analog_up", "w", 0},
    {"left_analog_down", "s", 0},
    {"left_analog_left", "a", 0},
    {"left_analog_right", "d", 0},
    {"right_analog_up", "end", 0},
    {"right_analog_down", "home", 0},
    {"right_analog_left", "left", 0},
    {"right_analog_right", "right", 0},
};
enum { kControlCount = sizeof controls / sizeof controls[0] };

/* Where the pad reports a control: a button, or an axis leaning one way. A d-pad comes as
 * a hat (two axes from -1 to 1) or as four buttons; triggers as axes or buttons. */
enum SourceKind { kButton, kStick, kHalfAxis };

struct Source {
    const char* control;
    enum SourceKind kind;
    int code;
    int sign;
};

static const struct Source kSources[] = {
    {"a", kButton, BTN_SOUTH, 0},
    {"b", kButton, BTN_EAST, 0},
    {"x", kButton, BTN_NORTH, 0},
    {"y", kButton, BTN_WEST, 0},
    {"l1", kButton, BTN_TL, 0},
    {"r1", kButton, BTN_TR, 0},
    {"l2", kButton, BTN_TL2, 0},
    {"r2", kButton, BTN_TR2, 0},
    {"l2", kHalfAxis, ABS_Z, 1},
    {"r2", kHalfAxis, ABS_RZ, 1},
    {"l3", kButton, BTN_THUMBL, 0},
    {"r3", kButton, BTN_THUMBR, 0},
    {"back", kButton, BTN_SELECT, 0},
    {"start", kButton, BTN_START, 0},
    {"guide", kButton, BTN_MODE, 0},
    {"up", kButton, BTN_DPAD_UP, 0},
    {"down", kButton, BTN_DPAD_DOWN, 0},
    {"left", kButton, BTN_DPAD_LEFT, 0},
    {"right", kButton, BTN_DPAD_RIGHT, 0},
    {"up", kHalfAxis, ABS_HAT0Y, -1},
    {"down", kHalfAxis, ABS_HAT0Y, 1},
    {"left", kHalfAxis, ABS_HAT0X, -1},
    {"right", kHalfAxis, ABS_HAT0X, 1},
    {"left_analog_up", kStick, ABS_Y, -1},
    {"left_analog_down", kStick, ABS_Y, 1},
    {"left_analog_left", kStick, ABS_X, -1},
    {"left_analog_right", kStick, ABS_X, 1},
    {"right_analog_up", kStick, ABS_RY, -1},
    {"right_analog_down", kStick, ABS_RY, 1},
    {"right_analog_left", kStick, ABS_RX, -1},
    {"right_analog_right", kStick, ABS_RX, 1},
};
enum { kSourceCount = sizeof kSources / sizeof kSources[0] };

struct KeyName {
    const char* name;
    int code;
};

static const struct KeyName kKeys[] = {
    {"a", KEY_A},
    {"b", KEY_B},
    {"c", KEY_C},
    {"d", KEY_D},
    {"e", KEY_E},
    {"f", KEY_F},
    {"g", KEY_G},
    {"h", KEY_H},
    {"i", KEY_I},
    {"j", KEY_J},
    {"k", KEY_K},
    {"l", KEY_L},
    {"m", KEY_M},
    {"n", KEY_N},
    {"o", KEY_O},
    {"p", KEY_P},
    {"q", KEY_Q},
    {"r", KEY_R},
    {"s", KEY_S},
    {"t", KEY_T},
    {"u", KEY_U},
    {"v", KEY_V},
    {"w", KEY_W},
    {"x", KEY_X},
    {"y", KEY_Y},
    {"z", KEY_Z},
    {"1", KEY_1},
    {"2", KEY_2},
    {"3", KEY_3},
    {"4", KEY_4},
    {"5", KEY_5},
    {"6", KEY_6},
    {"7", KEY_7},
    {"8", KEY_8},
    {"9", KEY_9},
    {"0", KEY_0},
    {"esc", KEY_ESC},
    {"enter", KEY_ENTER},
    {"space", KEY_SPACE},
    {"tab", KEY_TAB},
    {"backspace", KEY_BACKSPACE},
    {"up", KEY_UP},
    {"down", KEY_DOWN},
    {"left", KEY_LEFT},
    {"right", KEY_RIGHT},
    {"home", KEY_HOME},
    {"end", KEY_END},
    {"pageup", KEY_PAGEUP},
    {"pagedown", KEY_PAGEDOWN},
    {"insert", KEY_INSERT},
    {"delete", KEY_DELETE},
    {"leftshift", KEY_LEFTSHIFT},
    {"rightshift", KEY_RIGHTSHIFT},
    {"leftctrl", KEY_LEFTCTRL},
    {"rightctrl", KEY_RIGHTCTRL},
    {"leftalt", KEY_LEFTALT},
    {"rightalt", KEY_RIGHTALT},
    {"f1", KEY_F1},
    {"f2", KEY_F2},
    {"f3", KEY_F3},
    {"f4", KEY_F4},
    {"f5", KEY_F5},
    {"f6", KEY_F6},
    {"f7", KEY_F7},
    {"f8", KEY_F8},
    {"f9", KEY_F9},
    {"f10", KEY_F10},
    {"f11", KEY_F11},
    {"f12", KEY_F12},
    {"minus", KEY_MINUS},
    {"equal", KEY_EQUAL},
    {"comma", KEY_COMMA},
    {"period", KEY_DOT},
    {"slash", KEY_SLASH},
};
enum { kKeyCount = sizeof kKeys / sizeof kKeys[0] };

/* gptokeyb's documented dead zone: how far from its centre (of 32767) a stick must lean. */
enum { kDefaultDeadZone = 2000, kAxisReach = 32767 };
/* How long the program named for the hotkey exit has after its SIGTERM. */
enum { kKillAfterTermS = 3 };
/* How often the pads are looked for again while none answers. */
enum { kRescanMs = 1000, kMaxPads = 8 };

static int deadZone = kDefaultDeadZone;
static const char* programToEnd = NULL;
static int hotkeyControl = -1;
static int startControl = -1;
static bool hotkeyHeld = false;
static bool hotkeyUsed = false;

static int keyboard = -1;
static int keyHolders[KEY_MAX + 1];
static bool sourcePressed[kSourceCount];
static bool controlPressed[kControlCount];

/* One pad: its device, and each axis's range, to bring it to -32767..32767. */
struct Pad {
    int fd;
    char path[256];
    int axisMinimum[ABS_MAX + 1];
    int axisMaximum[ABS_MAX + 1];
};

static struct Pad pads[kMaxPads];
static int padCount = 0;

static void fail(const char* what) {
    fprintf(stderr, "gptokeyb: %s: %s\n", what, strerror(errno));
    exit(1);
}

static int controlIndex(const char* name) {
    for (int i = 0; i < kControlCount; ++i) {
        if (strcmp(controls[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

static int keyCode(const char* name) {
    for (int i = 0; i < kKeyCount; ++i) {
        if (strcmp(kKeys[i].name, name) == 0) {
            return kKeys[i].code;
        }
    }
    return -1;
}

static char* trim(char* text) {
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    char* end = text + strlen(text);
    while (end > text && strchr(" \t\r\n", end[-1]) != NULL) {
        *--end = '\0';
    }
    return text;
}

/* One "name = value" line of a .gptk file: a button's key, the dead zone, or a setting of
 * gptokeyb's that this stand-in does not have, which is named on standard error. */
static void readSetting(const char* file, int line, char* name, char* value) {
    const int control = controlIndex(name);
    if (control >= 0) {
        if (strcmp(value, "\"") == 0) {
            controls[control].key = 0;
            return;
        }
        const int key = keyCode(value);
        if (key > 0) {
            controls[control].key = key;
            return;
        }
    } else if (strcmp(name, "deadzone") == 0) {
        char* end = NULL;
        const long zone = strtol(value, &end, 10);
        if (*value != '\0' && *end == '\0' && zone >= 0 && zone < kAxisReach) {
            deadZone = (int)zone;
            return;
        }
    }
    fprintf(stderr, "gptokeyb: %s:%d: \"%s = %s\" is not something this stand-in does\n", file,
            line, name, value);
}

static void readKeyMap(const char* file) {
    FILE* map = fopen(file, "r");
    if (map == NULL) {
        fail(file);
    }
    char text[256];
    for (int line = 1; fgets(text, sizeof text, map) != NULL; ++line) {
        text[strcspn(text, "#")] = '\0';
        char* equals = strchr(text, '=');
        char* name = trim(text);
        if (*name == '\0') {
            continue;
        }
        if (equals == NULL) {
            fprintf(stderr, "gptokeyb: %s:%d: not \"button = key\": %s\n", file, line, name);
            continue;
        }
        *equals = '\0';
        readSetting(file, line, trim(name), trim(equals + 1));
    }
    fclose(map);
}

static void setDefaultKeys(void) {
    for (int i = 0; i < kControlCount; ++i) {
        controls[i].key = controls[i].defaultKey ? keyCode(controls[i].defaultKey) : 0;
    }
}

/* --- The keyboard ---------------------------------------------------------------------- */

static void emit(int type, int code, int value) {
    writeInputEvent(keyboard, "gptokeyb: the keyboard", type, code, value);
}

static void sendKey(int key, int down) {
    emit(EV_KEY, key, down);
    emit(EV_SYN, SYN_REPORT, 0);
}

/* A whole keyboard's keys, as a program that looks for a keyboard expects to find. The
 * device is a mouse too, as gptokeyb's is (a .gptk file may give mouse buttons and move the
 * pointer with a stick): this stand-in never moves it, but a compositor sees a pointer and
 * draws its cursor, as it does beside PortMaster's own gptokeyb. */
static void createKeyboard(void) {
    keyboard = open("/dev/uinput", O_WRONLY | O_NONBLOCK);
    if (keyboard < 0) {
        fail("/dev/uinput");
    }
    if (ioctl(keyboard, UI_SET_EVBIT, EV_KEY) < 0) {
        fail("keyboard keys");
    }
    for (int key = KEY_ESC; key < BTN_MISC; ++key) {
        if (ioctl(keyboard, UI_SET_KEYBIT, key) < 0) {
            fail("keyboard keys");
        }
    }
    if (ioctl(keyboard, UI_SET_KEYBIT, BTN_LEFT) < 0 ||
        ioctl(keyboard, UI_SET_KEYBIT, BTN_RIGHT) < 0 ||
        ioctl(keyboard, UI_SET_EVBIT, EV_REL) < 0 || ioctl(keyboard, UI_SET_RELBIT, REL_X) < 0 ||
        ioctl(keyboard, UI_SET_RELBIT, REL_Y) < 0) {
        fail("mouse");
    }
    struct uinput_setup setup;
    memset(&setup, 0, sizeof setup);
    setup.id.bustype = BUS_VIRTUAL;
    setup.id.vendor = 0x1209;
    setup.id.product = 0x0001;
    snprintf(setup.name, sizeof setup.name, "gptokeyb stand-in keyboard");
    if (ioctl(keyboard, UI_DEV_SETUP, &setup) < 0 || ioctl(keyboard, UI_DEV_CREATE) < 0) {
        fail("keyboard");
    }
}

/* Several buttons may give one key (the d-pad and the stick both give the arrows): the key
 * is down while any of them is. */
static void holdKey(int key, bool pressed) {
    if (key <= 0) {
        return;
    }
    if (pressed) {
        if (keyHolders[key]++ == 0) {
            sendKey(key, 1);
        }
    } else if (keyHolders[key] > 0 && --keyHolders[key] == 0) {
        sendKey(key, 0);
    }
}

/* --- The hotkey exit ------------------------------------------------------------------- */

static void sleepMs(long ms) {
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

static void runPkill(const char* pattern) {
    const pid_t child = fork();
    if (child == 0) {
        execlp("pkill", "pkill", "-f", pattern, (char*)NULL);
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) < 0) {
        fail("pkill");
    }
}

/* SIGKILL to every process but this one whose command line matches, as "pkill -9 -f" would
 * (and, since this program's own command line names the program too, would kill it). */
static void killMatching(const char* pattern) {
    regex_t matcher;
    if (regcomp(&matcher, pattern, REG_EXTENDED | REG_NOSUB) != 0) {
        fprintf(stderr, "gptokeyb: not a pattern: %s\n", pattern);
        return;
    }
    DIR* processes = opendir("/proc");
    if (processes == NULL) {
        fail("/proc");
    }
    const struct dirent* entry;
    while ((entry = readdir(processes)) != NULL) {
        const pid_t pid = (pid_t)atoi(entry->d_name);
        if (pid <= 0 || pid == getpid()) {
            continue;
        }
        char path[64];
        snprintf(path, sizeof path, "/proc/%d/cmdline", (int)pid);
        FILE* file = fopen(path, "r");
        if (file == NULL) {
            continue;
        }
        char line[4096];
        const size_t length = fread(line, 1, sizeof line - 1, file);
        fclose(file);
        for (size_t i = 0; i + 1 < length; ++i) {
            if (line[i] == '\0') {
                line[i] = ' ';
            }
        }
        line[length] = '\0';
        if (length > 0 && regexec(&matcher, line, 0, NULL, 0) == 0) {
            printf("gptokeyb: %s (%d) still runs: killed\n", line, (int)pid);
            kill(pid, SIGKILL);
        }
    }
    closedir(processes);
    regfree(&matcher);
}

static void endProgram(void) {
    /* pkill -f matches this program's own command line as well. */
    signal(SIGTERM, SIG_IGN);
    printf("gptokeyb: hotkey: stopping %s\n", programToEnd);
    fflush(stdout);
    runPkill(programToEnd);
    sleepMs(kKillAfterTermS * 1000L);
    killMatching(programToEnd);
    fflush(stdout);
    exit(0);
}

/* --- The pad --------------------------------------------------------------------------- */

static void controlChanged(int control, bool pressed) {
    if (programToEnd != NULL && control == hotkeyControl) {
        if (pressed) {
            hotkeyHeld = true;
            hotkeyUsed = false;
        } else {
            hotkeyHeld = false;
            if (!hotkeyUsed && controls[control].key > 0 &&
                keyHolders[controls[control].key] == 0) {
                sendKey(controls[control].key, 1);
                sendKey(controls[control].key, 0);
            }
        }
        return;
    }
    if (programToEnd != NULL && hotkeyHeld && control == startControl && pressed) {
        hotkeyUsed = true;
        endProgram();
    }
    holdKey(controls[control].key, pressed);
}

static void sourceChanged(int source, bool pressed) {
    if (sourcePressed[source] == pressed) {
        return;
    }
    sourcePressed[source] = pressed;
    const int control = controlIndex(kSources[source].control);
    bool any = false;
    for (int i = 0; i < kSourceCount; ++i) {
        any = any || (sourcePressed[i] && controlIndex(kSources[i].control) == control);
    }
    if (any != controlPressed[control]) {
        controlPressed[control] = any;
        controlChanged(control, any);
    }
}

/* An axis's position from -32767 to 32767 about the middle of its range. */
static long axisPosition(const struct Pad* pad, int axis, int value) {
    const long minimum = pad->axisMinimum[axis];
    const long maximum = pad->axisMaximum[axis];
    if (maximum <= minimum) {
        return 0;
    }
    return ((2L * value - minimum - maximum) * kAxisReach) / (maximum - minimum);
}

static void padEvent(const struct Pad* pad, const struct input_event* event) {
    for (int i = 0; i < kSourceCount; ++i) {
        const struct Source* source = &kSources[i];
        if (event->code != source->code) {
            continue;
        }
        if (event->type == EV_KEY && source->kind == kButton) {
            sourceChanged(i, event->value != 0);
        } else if (event->type == EV_ABS && source->kind != kButton) {
            const long leaning = axisPosition(pad, event->code, event->value) * source->sign;
            sourceChanged(i, leaning > (source->kind == kStick ? deadZone : 0));
        }
    }
}

static bool hasBit(const unsigned long* bits, int bit) {
    const int width = 8 * sizeof bits[0];
    return (bits[bit / width] >> (bit % width)) & 1;
}

static void openPad(const char* path) {
    for (int i = 0; i < padCount; ++i) {
        if (strcmp(pads[i].path, path) == 0) {
            return;
        }
    }
    const int fd = open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        return;
    }
    unsigned long keys[KEY_MAX / (8 * sizeof(unsigned long)) + 1];
    memset(keys, 0, sizeof keys);
    if (padCount == kMaxPads || ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0 ||
        !hasBit(keys, BTN_GAMEPAD)) {
        close(fd);
        return;
    }
    struct Pad* pad = &pads[padCount++];
    memset(pad, 0, sizeof *pad);
    pad->fd = fd;
    snprintf(pad->path, sizeof pad->path, "%s", path);
    for (int axis = 0; axis <= ABS_MAX; ++axis) {
        struct input_absinfo range;
        if (ioctl(fd, EVIOCGABS(axis), &range) == 0) {
            pad->axisMinimum[axis] = range.minimum;
            pad->axisMaximum[axis] = range.maximum;
        }
    }
    char name[128] = "";
    ioctl(fd, EVIOCGNAME(sizeof name), name);
    printf("gptokeyb: reading %s (%s)\n", path, name);
    fflush(stdout);
}

static void findPads(void) {
    DIR* devices = opendir("/dev/input");
    if (devices == NULL) {
        return;
    }
    const struct dirent* entry;
    while ((entry = readdir(devices)) != NULL) {
        if (strncmp(entry->d_name, "event", 5) == 0) {
            char path[sizeof pads[0].path];
            snprintf(path, sizeof path, "/dev/input/%.200s", entry->d_name);
            openPad(path);
        }
    }
    closedir(devices);
}

static void dropPad(int index) {
    printf("gptokeyb: %s is gone\n", pads[index].path);
    fflush(stdout);
    close(pads[index].fd);
    pads[index] = pads[--padCount];
}

static void readPads(void) {
    for (;;) {
        struct pollfd waiting[kMaxPads];
        for (int i = 0; i < padCount; ++i) {
            waiting[i].fd = pads[i].fd;
            waiting[i].events = POLLIN;
        }
        const int ready = poll(waiting, padCount, kRescanMs);
        if (ready < 0 && errno != EINTR) {
            fail("poll");
        }
        if (ready == 0) {
            findPads();
            continue;
        }
        for (int i = padCount - 1; i >= 0; --i) {
            if (waiting[i].revents & (POLLERR | POLLHUP | POLLNVAL)) {
                dropPad(i);
                continue;
            }
            struct input_event events[64];
            const ssize_t got = read(pads[i].fd, events, sizeof events);
            if (got < 0 && errno == ENODEV) {
                dropPad(i);
                continue;
            }
            for (ssize_t n = 0; n < got / (ssize_t)sizeof events[0]; ++n) {
                padEvent(&pads[i], &events[n]);
            }
        }
    }
}

/* --- The command line ------------------------------------------------------------------ */

static void readArguments(int argc, char** argv) {
    const char* keyMap = NULL;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const bool takesName = strcmp(argument, "-1") == 0 || strcmp(argument, "1") == 0 ||
                               strcmp(argument, "-k") == 0 || strcmp(argument, "-sudokill") == 0;
        if (takesName && i + 1 < argc) {
            programToEnd = argv[++i];
        } else if (strcmp(argument, "-c") == 0) {
            keyMap = i + 1 < argc ? argv[++i] : NULL;
        } else if (strcmp(argument, "xbox360") == 0 || strcmp(argument, "textinput") == 0) {
            fprintf(stderr, "gptokeyb: this stand-in has no %s mode\n", argument);
            exit(2);
        } else {
            fprintf(stderr, "gptokeyb: %s is not something this stand-in does\n", argument);
        }
    }
    setDefaultKeys();
    if (keyMap != NULL) {
        readKeyMap(keyMap);
    }
}

int main(int argc, char** argv) {
    readArguments(argc, argv);
    const char* hotkey = getenv("HOTKEY");
    hotkeyControl = controlIndex(hotkey != NULL && *hotkey != '\0' ? hotkey : "back");
    if (hotkeyControl < 0) {
        fprintf(stderr, "gptokeyb: HOTKEY=%s is no button of the pad's\n", hotkey);
        return 2;
    }
    startControl = controlIndex("start");
    createKeyboard();
    findPads();
    printf("gptokeyb: %d pad(s), hotkey %s%s%s\n", padCount, controls[hotkeyControl].name,
           programToEnd ? " with start ends " : "", programToEnd ? programToEnd : "");
    fflush(stdout);
    readPads();
}
