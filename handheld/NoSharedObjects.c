/* The handheld's program is one static executable and must never load a shared object:
 * a library loaded from the device would bring its own C library along, a second one
 * beside the program's, and the two would corrupt each other's memory (the program then
 * aborts at the latest when SDL shuts down, and never hands the console back to its
 * menu).
 *
 * The static C library still holds a loader. The game never asks for it, but C++'s
 * locale support can reach it: named locales convert characters through iconv, which
 * loads a conversion module for any character set it does not hold itself. Every way
 * in, dlopen and the C library's own loading alike, goes through _dl_open; the link
 * sends each call of it here instead (-Wl,--wrap=_dl_open), so _dl_open is never
 * linked into the program, nothing in it reaches the code that maps a library file, and
 * a request for a shared object fails as if the file were missing. */
#include <stddef.h>

void* __wrap__dl_open(const char* file, int mode, const void* caller, long namespaceId, int argc,
                      char* argv[], char* env[]) {
    (void)file;
    (void)mode;
    (void)caller;
    (void)namespaceId;
    (void)argc;
    (void)argv;
    (void)env;
    return NULL;
}
