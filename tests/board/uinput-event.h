/* One input event written to a device made through the kernel's uinput: the emulated
 * handheld's pad (virtual-pad.c) and the keyboard of the gptokeyb stand-in
 * (portmaster-standins/gptokeyb.c) both report this way. A failed write ends the program,
 * naming the program and the device. */
#ifndef STEPFALL_BOARD_UINPUT_EVENT_H
#define STEPFALL_BOARD_UINPUT_EVENT_H

#include <errno.h>
#include <linux/input.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static inline void writeInputEvent(int device, const char* what, int type, int code, int value) {
    struct input_event event;
    memset(&event, 0, sizeof event);
    event.type = type;
    event.code = code;
    event.value = value;
    if (write(device, &event, sizeof event) != sizeof event) {
        fprintf(stderr, "%s: %s\n", what, strerror(errno));
        exit(1);
    }
}

#endif
