// The call record of the tests.
#include "engine/base/calltrace.h"

#include <cstdio>

// Passes function names and formatted arguments to a hook, if one is set; without it the reports
// return at once.
call_trace_hook Call_trace;
call_trace_objnum_hook Call_trace_objnum;

void call_trace(const char *name)
{
    if (Call_trace)
        Call_trace(name, "");
}

static void call_tracev(const char *name, const char *format, va_list ap)
{
    if (!Call_trace)
        return;
    // Longer argument text is cut to 255 characters, and the hook gets a buffer that lives only
    // for the call.
    char text[256];
    std::vsnprintf(text, sizeof text, format, ap);
    Call_trace(name, text);
}

void call_tracef(const char *name, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    call_tracev(name, format, ap);
    va_end(ap);
}

int call_trace_obj(const void *obj)
{
    return obj && Call_trace_objnum ? Call_trace_objnum(obj) : -1;
}
