// The player's message sink of the lower folders.
#include "engine/base/msgsink.h"

// Passes messages to the callbacks of one stored sink. It is kept as a copy, so the caller's
// struct may go away, and a message whose callback is null is dropped.
static msg_sink Sink;
int Zol_msg_count;

void zol_msg_set_sink(const msg_sink *sink)
{
    Sink = sink ? *sink : msg_sink{};
}

void zol_msg(const char *format, ...)
{
    Zol_msg_count++;
    if (!Sink.post)
        return;
    va_list ap;
    va_start(ap, format);
    Sink.post(format, ap);
    va_end(ap);
}

void zol_msg_engine(const char *format, ...)
{
    // Unlike zol_msg, this leaves Zol_msg_count as it is.
    if (!Sink.post_engine)
        return;
    va_list ap;
    va_start(ap, format);
    Sink.post_engine(format, ap);
    va_end(ap);
}

void zol_msg_clear(void)
{
    if (Sink.clear)
        Sink.clear();
}

void zol_msg_window(const char *text)
{
    Zol_msg_count++;
    if (Sink.window)
        Sink.window(text);
}
