/* arc4random for the C++ library linked into the port's program. libstdc++'s random
 * device comes in with the rest of the library (the game itself never makes one, its
 * draws are rand's) and calls arc4random, which the C library has only from 2.36: with
 * the C library's own, the program would refuse to start on a firmware with an older one.
 * Defined here from getentropy (2.25), it needs no more than sdl12-compat's 2.34. */
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

uint32_t arc4random(void) {
    uint32_t value;
    if (getentropy(&value, sizeof value) != 0) {
        abort();
    }
    return value;
}
