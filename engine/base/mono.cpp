// Debug output to standard error, switched by TARVEN_MONO.
#include "engine/base/mono.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Reads TARVEN_MONO on the first minit call and keeps the answer in a flag that gates the prints;
// before that call the flag is 0, so prints are dropped.
static int Mono_initialized;
static int Mono_to_stderr;

int minit(void)
{
    if (!Mono_initialized) {
        Mono_initialized = 1;
        const char *v = getenv("TARVEN_MONO");
        // atoi gives 0 for text that is not a number, so "yes" leaves the output off.
        Mono_to_stderr = (v && *v && atoi(v) != 0) ? 1 : 0;
    }
    return Mono_to_stderr;
}

void mopen(int, int, int, int, int, const char *) {}

void _mprintf(int, const char *fmt, ...)
{
    if (!Mono_to_stderr || !fmt)
        return;
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
}
