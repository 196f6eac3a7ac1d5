/* Asks the handheld's static C library for shared objects in the two ways a program can:
 * dlopen, and iconv for a character set whose conversion module is a shared object. Says
 * what each gave. Linked like the handheld's program, a test runs it with a target root
 * that holds both objects, and the answer must be a refusal that opened neither. */
#include <dlfcn.h>
#include <iconv.h>
#include <stdio.h>

int main(void) {
    void* library = dlopen("libc.so.6", RTLD_NOW);
    printf("dlopen: %s\n", library != NULL ? "loaded" : "refused");
    iconv_t conversion = iconv_open("IBM037", "UTF-8");
    printf("iconv: %s\n", conversion != (iconv_t)-1 ? "converts" : "refused");
    return 0;
}
