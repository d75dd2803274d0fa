// The content manager's reports: lines on the console, the progress and the
// last error for the window. The worker thread reports, the window reads:
// both under one lock.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "tools/common/inst_files.h"
#include "tools/common/inst_line.h"
#include "tools/content/content.h"

// Formats reports into fixed buffers, so a longer text is cut. Without Gui they go out as lines.
// With it, progress and errors wait in static buffers that the getters copy out under the lock.
// Errors are stored either way, progress only with Gui. Prog_lo and Prog_hi fit a step's 0 to 100
// into its part of a longer job.
int Prog_lo = 0, Prog_hi = 100;
// A counter, raised and lowered around a call, so that quiet sections can nest.
int Content_quiet = 0;
void (*Content_progress_hook)(void) = nullptr;
const char *(*Content_tr)(const char *text) = nullptr;

static std::mutex Report_lock;
static char Last_error[1024];
static char Progress_text[256];
static int Progress_percent = -1;

const char *content_tr(const char *text)
{
    return Content_tr ? Content_tr(text) : text;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

void content_line(const char *fmt, ...)
{
    if (Gui)
        return;
    va_list ap;
    va_start(ap, fmt);
    inst_vline(fmt, ap);
    va_end(ap);
}

void content_progress(int percent, const char *fmt, ...)
{
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    // With Prog_lo 33 and Prog_hi 66, a step's 50 becomes 33 + 33 * 50 / 100 = 49.
    percent = Prog_lo + (Prog_hi - Prog_lo) * percent / 100;
    char text[256];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, content_tr(fmt), ap);
    va_end(ap);
    if (!Gui) {
        inst_line("PROGRESS %d %s", percent, text);
        return;
    }
    int changed;
    {
        std::lock_guard<std::mutex> hold(Report_lock);
        changed = percent != Progress_percent || strcmp(text, Progress_text) != 0;
        Progress_percent = percent;
        inst_strlcpy(Progress_text, text, sizeof Progress_text);
    }
    // Called after the lock is released: a hook that reads through content_progress_get takes the
    // same lock, and one thread cannot lock a std::mutex twice.
    if (changed && Content_progress_hook)
        Content_progress_hook();
}

// Returns code, so that a caller can report and fail in one return statement.
int content_error(int code, const char *fmt, ...)
{
    char msg[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(msg, sizeof msg, content_tr(fmt), ap);
    va_end(ap);
    {
        std::lock_guard<std::mutex> hold(Report_lock);
        inst_strlcpy(Last_error, msg, sizeof Last_error);
    }
    if (!Gui && !Content_quiet)
        inst_line("ERROR: %s", msg);
    return code;
}

#pragma GCC diagnostic pop

void content_last_error(char *out, size_t size)
{
    std::lock_guard<std::mutex> hold(Report_lock);
    inst_strlcpy(out, Last_error, size);
}

void content_clear_error(void)
{
    std::lock_guard<std::mutex> hold(Report_lock);
    Last_error[0] = 0;
}

void content_progress_get(char *text, size_t size, int *percent)
{
    std::lock_guard<std::mutex> hold(Report_lock);
    inst_strlcpy(text, Progress_text, size);
    *percent = Progress_percent;
}
