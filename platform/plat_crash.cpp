// Crash report, stack capture and the program's load address.
#include "platform/plat.h"

#include <dlfcn.h>
#include <execinfo.h>

int plat_stack_trace(void **out, int n)
{
    if (!out || n <= 0)
        return 0;
    // Two more for this function and its caller.
    void *frames[1024 + 2];
    int want = n + 2;
    if (want > (int)(sizeof frames / sizeof frames[0]))
        want = (int)(sizeof frames / sizeof frames[0]);
    int got = backtrace(frames, want);
    int count = 0;
    for (int i = 2; i < got && count < n; i++)
        out[count++] = frames[i];
    return count;
}

uintptr_t plat_module_base(void)
{
    Dl_info info;
    if (dladdr((void *)&plat_module_base, &info) && info.dli_fbase)
        return (uintptr_t)info.dli_fbase;
    return 0;
}
