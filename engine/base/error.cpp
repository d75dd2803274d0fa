// Fatal errors, warnings, assertions and the exit message.
#include "engine/base/error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/shutdown.h"

static void warn_printf(const char *line);

static char exit_message[256];
char warn_message[256];

static error_log_func log_func;
static error_warn_func warn_func = warn_printf;
static error_error_func error_func;
static int in_error;
static int initialized;

// The report: a newline, "Error: " (8 characters) and at most 247 of message.
constexpr int ERROR_PREFIX_LEN = 8;

// The prefix and as much of the message as fits the 256-character line.
// The message is formatted apart first: its arguments may point into the
// line (a hook that reports the line it was given).
static void format_report(char (&line)[256], const char *prefix, const char *fmt, va_list ap)
{
    char msg[256];
    size_t room = sizeof(line) - strlen(prefix);
    vsnprintf(msg, room, fmt, ap);
    snprintf(line, sizeof(line), "%s%s", prefix, msg);
}

static void print_exit_message(void)
{
    if (exit_message[0] != 0)
        printf("%s\n", exit_message);
}

static void warn_printf(const char *line)
{
    printf("%s\n", line);
}

void set_log_func(error_log_func f)
{
    log_func = f;
}
void set_warn_func(error_warn_func f)
{
    warn_func = f;
}
void set_error_func(error_error_func f)
{
    error_func = f;
}
void clear_warn_func(error_warn_func)
{
    warn_func = warn_printf;
}
void error_reset(void)
{
    in_error = 0;
}

void Error(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    format_report(exit_message, "\nError: ", fmt, ap);
    va_end(ap);

    if (log_func != nullptr)
        log_func(in_error ? "Error (in Error)" : "Error", exit_message + ERROR_PREFIX_LEN);

    if (in_error) {
        fprintf(stderr, "%s\n", exit_message);
        fflush(stderr);
        fflush(stdout);
        std::_Exit(1);
    }
    in_error = 1;

    if (error_func != nullptr)
        error_func(exit_message + 1);

    if (!initialized && exit_message[0] != 0)
        printf("%s\n", exit_message);

    // The program's close, while the window is still there; an Error inside
    // it ends at once (above).
    game_shutdown();
    exit(1);
}

void Warning(const char *fmt, ...)
{
    if (warn_func == nullptr && log_func == nullptr)
        return;

    // "Warning: " (9 characters) and at most 246 of message.
    constexpr int prefix = 9;
    va_list ap;
    va_start(ap, fmt);
    format_report(warn_message, "Warning: ", fmt, ap);
    va_end(ap);

    if (log_func != nullptr)
        log_func("Warning", warn_message + prefix);
    if (warn_func != nullptr)
        warn_func(warn_message);
}

void _Assert(int expr, const char *expr_text, const char *filename, int linenum)
{
    if (!expr)
        Error("Assertion failed: %s, file %s, line %d", expr_text, filename, linenum);
}

void _Int3(const char *filename, int linenum)
{
    if (log_func != nullptr) {
        char place[300];
        snprintf(place, sizeof(place), "file %s, line %d", filename, linenum);
        log_func("Int3", place);
    }
    fprintf(stderr, "Int3: file %s, line %d\n", filename, linenum);
}

static int print_exit_text(const char *who, const char *fmt, va_list ap)
{
    int len = vsnprintf(exit_message, sizeof(exit_message), fmt, ap);
    if (len >= (int)sizeof(exit_message))
        Error("Message too long in %s (len=%d, max=%d)", who, len, (int)sizeof(exit_message));
    return len;
}

int set_exit_message(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int len = print_exit_text("set_exit_message", fmt, ap);
    va_end(ap);
    return len;
}

int error_init(const char *fmt, ...)
{
    atexit(print_exit_message);
    if (fmt != nullptr) {
        va_list ap;
        va_start(ap, fmt);
        print_exit_text("error_init", fmt, ap);
        va_end(ap);
    }
    initialized = 1;
    return 0;
}
