// The game log over the platform's run log.
#include "engine/base/eventlog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/base/error.h"
#include "engine/base/shutdown.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "platform/plat.h"

#ifndef TARVEN_VERSION
// Used when the build passes no TARVEN_VERSION of its own; zollog_start joins it to the revision
// as string literals, so both must stay literals.
#define TARVEN_VERSION "0.1.0"
#endif
#ifndef TARVEN_REVISION
#define TARVEN_REVISION "unknown"
#endif

#if defined(__clang__)
// Tested before __GNUC__ because clang defines that macro as well and would be reported as GCC.
#define ZOLLOG_COMPILER "clang " __clang_version__
#elif defined(__GNUC__)
#define ZOLLOG_COMPILER "GCC " __VERSION__
#else
#define ZOLLOG_COMPILER "unknown"
#endif

// Writes the run log from start-up summary to end line and counts what it is given. zollog_start
// opens the log, clears the counters and hooks itself into Error, Warning and Int3. While Log_open
// is set, event, loader and box lines go through zollog_write_line, which makes UTF-8 of them. The
// counters run on past their caps so that zollog_end can give true totals. The program's close and
// the exit handler both lead to zollog_end, and whichever comes first clears Log_open.
static int N_warnings;
int N_messages;
int N_box;
static int Error_seen;

static int Log_open;
// Set by zollog_start from the options and kept, because zollog_video installs the crash report a
// second time with it.
static int Quiet;
static int Exit_registered;
// -1 until zollog_frame has read -testcrash, 0 for no test, else the frame to crash at.
static int Crash_frame = -1;
static char Crash_kind[32] = "null";

constexpr int LINE_MAX_UTF8 = 2045; // output limit of the Latin-1 conversion
constexpr int CMDLINE_SIZE = 2048;
constexpr int BOX_LINE_MAX = 1097;

// ---- Lines and their encoding ----

int zollog_is_open(void)
{
    return Log_open;
}

int zollog_is_utf8(const char *text)
{
    // Goes by structure: a lead byte sets how many bytes of 0x80 to 0xBF must follow. The Latin-1
    // text "é!" (0xE9 0x21) fails, since 0xE9 asks for two such bytes and gets 0x21. Pure ASCII
    // and the empty text give 1.
    const unsigned char *p = (const unsigned char *)text;
    while (*p) {
        unsigned char b = *p++;
        int more;
        if (b < 0x80)
            continue;
        if (b >= 0xC0 && b <= 0xDF)
            more = 1;
        else if (b >= 0xE0 && b <= 0xEF)
            more = 2;
        else if (b >= 0xF0 && b <= 0xF7)
            more = 3;
        else
            return 0;
        for (; more > 0; more--, p++)
            if (*p < 0x80 || *p > 0xBF)
                return 0; // the terminator ends the text inside a sequence too
    }
    return 1;
}

int zollog_latin1_to_utf8(const char *text, char *out, int out_size)
{
    if (!out || out_size <= 0)
        return 0;
    // Room for a two-byte character that starts below the limit.
    int limit = LINE_MAX_UTF8;
    // The last character may start at limit - 1 and take two bytes, which with the terminator ends
    // inside `out`. A size of 3 or less leaves a limit of 0 or below, so only the terminator is
    // written.
    if (limit > out_size - 3)
        limit = out_size - 3;
    int o = 0;
    for (const unsigned char *p = (const unsigned char *)text; *p && o < limit; p++) {
        unsigned char b = *p;
        if (b < 0x80) {
            out[o++] = (char)b;
        } else {
            // The top two bits go to the first byte and the low six to the second: 0xE9 becomes
            // 0xC3 0xA9.
            out[o++] = (char)(0xC0 | (b >> 6));
            out[o++] = (char)(0x80 | (b & 0x3F));
        }
    }
    if (o < 0)
        o = 0;
    out[o] = 0;
    return o;
}

void zollog_write_line(const char *text)
{
    if (!text)
        return;
    if (zollog_is_utf8(text)) {
        // The text goes in as an argument, never as the format, so a percent sign in it is printed
        // as it stands.
        plat_log("%s", text);
        return;
    }
    char out[LINE_MAX_UTF8 + 3];
    zollog_latin1_to_utf8(text, out, (int)sizeof out);
    plat_log("%s", out);
}

// ---- Warnings and the end of the log ----

static void zollog_error_hook(const char *kind, const char *text)
{
    if (!kind)
        kind = "";
    if (!text)
        text = "";
    // The prefix compare takes in "Error (in Error)" too. Errors are written without a cap and
    // decide the reason in the end line.
    if (std::strncmp(kind, "Error", 5) == 0) {
        Error_seen = 1;
        plat_log("%s: %s", kind, text);
        return;
    }
    // "Warning" and "Int3" share this count. Number 501 writes the note in place of its text, and
    // later ones are only counted.
    N_warnings++;
    if (N_warnings <= ZOLLOG_MAX_WARNINGS)
        plat_log("%s: %s", kind, text);
    else if (N_warnings == ZOLLOG_MAX_WARNINGS + 1)
        plat_log("More warnings: not written (the count is at the end)");
}

// The totals of the capped lines, then the end line through `close`.
static void zollog_end(void (*close)(const char *reason))
{
    // Makes a second call harmless: after a normal close the exit handler still runs and finds the
    // log closed.
    if (!Log_open)
        return;
    if (N_messages > ZOLLOG_MAX_MESSAGES || N_warnings > ZOLLOG_MAX_WARNINGS)
        plat_log("Messages: %d of the data loaders, %d warnings (the log has the first %d and %d)", N_messages,
                 N_warnings, ZOLLOG_MAX_MESSAGES, ZOLLOG_MAX_WARNINGS);
    if (N_box > ZOLLOG_MAX_BOX)
        plat_log("Message box: %d lines (the log has the first %d)", N_box, ZOLLOG_MAX_BOX);
    // Must come after the totals, as nothing can follow the end line. `close` is the one
    // difference between the two ways out.
    close(Error_seen ? "exit after an error" : "normal exit");
    Log_open = 0;
}

// A program that ends without its close still ends its log; an exit
// handler writes the file only.
static void zollog_exit_handler(void)
{
    zollog_end(plat_log_close_at_exit);
}

void zollog_at_exit(void)
{
    zollog_end(plat_log_close);
}

// ---- Start-up summary ----

static void zollog_command_line(void)
{
    char line[CMDLINE_SIZE];
    str_copy(line, sizeof line, "Command line:");
    size_t len = std::strlen(line);
    for (int i = 0; i < Num_args && i < MAX_ARGS; i++) {
        const char *a = Args[i];
        if (!a)
            continue;
        // Stops once the line is full. An argument that does not fit is cut by snprintf, which
        // leaves a length of 2047 and ends the loop on the next round.
        if (len > (size_t)LINE_MAX_UTF8)
            break;
        // An argument with a space is quoted so that its bounds stay visible in the log.
        const char *form = std::strchr(a, ' ') ? " \"%s\"" : " %s";
        std::snprintf(line + len, sizeof line - len, form, a);
        len = std::strlen(line);
    }
    plat_log("%s", line);
}

static void zollog_directories(void)
{
    const char *install = zol_install_dir();
    const char *user = zol_user_dir();
    plat_log("Install directory: %s", install ? install : "none (development run)");
    plat_log("User directory: %s", user ? user : "the current directory");

    char msn[ZOL_DIR_LEN + 64];
    if (!zol_find_file("ZOL.MSN", msn, sizeof msn))
        msn[0] = 0;
    int shown = 0;
    for (int i = 0; i < Zol_num_dirs; i++) {
        const char *dir = zol_data_dir(i);
        if (!dir)
            continue;
        size_t n = std::strlen(dir);
        // The path found begins with the directory it was found in, so a prefix compare picks the
        // line to mark. An empty msn, when the file was not found, marks none.
        int has_msn = msn[0] && n > 0 && std::strncmp(msn, dir, n) == 0;
        plat_log("Data directory %d: %s%s", i + 1, dir, has_msn ? " (ZOL.MSN)" : "");
        shown++;
    }
    if (!shown)
        plat_log("Data directory: none");
    const char *hd = zol_hd_dir();
    plat_log("HD directory: %s", hd ? hd : "none");
}

// A run log that cannot be made or written is told once a run on standard
// error; the run goes on without it.
static void zollog_cannot_write(const char *path, int err)
{
    static int told;
    if (told)
        return;
    told = 1;
    char line[ZOL_DIR_LEN + 256];
    std::snprintf(line, sizeof line, zol_tr_fmt("Run log: cannot write %s (%s); the run goes on without it"),
                  path && path[0] ? path : "?", std::strerror(err));
    std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
}

void zollog_start(void)
{
    if (Log_open)
        return;
    if (FindArg("-nolog"))
        return;
    // Without a user directory zol_user_path would give the bare name "logs", a folder in the
    // current directory. Only a run with no install directory may log there.
    if (zol_install_dir() && !zol_user_dir())
        return;

    char dir[ZOL_DIR_LEN + 16];
    zol_user_path(dir, sizeof dir, "logs");
    // Set before the opening so that the hook is already in place if that fails.
    plat_log_set_failure_hook(zollog_cannot_write);
    if (!plat_log_open(dir, 20))
        return;

    Log_open = 1;
    // Cleared before set_log_func below, so warnings raised during the summary are counted.
    N_warnings = N_messages = N_box = Error_seen = 0;
    // atexit cannot be undone, so a second start in the same process must not add the handler
    // again.
    if (!Exit_registered) {
        Exit_registered = 1;
        std::atexit(zollog_exit_handler);
    }
    // Registered before the window opens: the log ends after the platform.
    shutdown_register(zollog_at_exit);
    set_log_func(zollog_error_hook);

    static const char *const quiet_options[] = {"-hidden",     "-frames",   "-fescript", "-playmovie",
                                                "-checklevel", "-musicwav", "-soak"};
    // One option of the list is enough. The loop runs before the crash report is installed, which
    // takes the result.
    Quiet = 0;
    for (const char *opt : quiet_options)
        if (FindArg(opt))
            Quiet = 1;
    plat_crash_install(Quiet);

    plat_log("TARVEN-ZOL %s, %s build%s, compiler %s, built %s", TARVEN_VERSION " (" TARVEN_REVISION ")", "Release",
             " (release)", ZOLLOG_COMPILER, __DATE__);
    zollog_command_line();
    plat_log_system();
    zollog_directories();
}

// ---- Event, loader and box lines ----

int zollog_event(const char *format, ...)
{
    if (!Log_open || !format)
        return 0;
    char line[1024];
    va_list ap;
    va_start(ap, format);
    // Cuts the line at 1023 characters. The check of Log_open comes first, so without a log
    // nothing is formatted.
    std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    zollog_write_line(line);
    return 0;
}

void zollog_message(const char *text)
{
    if (!Log_open || !text)
        return;
    // Counted before the cap is tested: message 3000 is the last one written, 3001 gives the note
    // and the rest only add to the total.
    N_messages++;
    if (N_messages <= ZOLLOG_MAX_MESSAGES)
        zollog_write_line(text);
    else if (N_messages == ZOLLOG_MAX_MESSAGES + 1)
        zollog_write_line("More messages of the data loaders: not written (the count is at the end)");
}

void zollog_box_message(const char *text)
{
    if (!Log_open || !text || !text[0])
        return;
    // Empty texts were turned away above and do not count. Past the cap there is no note here;
    // zollog_end reports the total.
    N_box++;
    if (N_box > ZOLLOG_MAX_BOX)
        return;
    // An arrow that starts at the last allowed place, 1096, ends at 1098, so the buffer has one
    // byte for it and one for the terminator.
    char line[BOX_LINE_MAX + 2];
    int n = 0;
    for (const char *p = "Message: "; *p; p++)
        line[n++] = *p;
    for (const char *p = text; *p && n < BOX_LINE_MAX; p++) {
        // Character 127 is written as "->", which makes two characters of one.
        if ((unsigned char)*p == 127) {
            line[n++] = '-';
            line[n++] = '>';
        } else {
            line[n++] = *p;
        }
    }
    line[n] = 0;
    zollog_write_line(line);
}

void zollog_video(void)
{
    if (!Log_open)
        return;
    plat_log_video();
    plat_crash_install(Quiet);
}

// ---- The test crash ----

static volatile int Overflow_sink;

// A recursion that takes about 16 KB of stack per level, until the stack ends.
__attribute__((noinline, no_sanitize("address", "undefined"))) static int zollog_overflow(int depth)
{
    // volatile keeps the block and the writes to its two ends, so each level really uses its
    // stack.
    volatile char block[16384];
    block[0] = (char)depth;
    block[sizeof block - 1] = (char)depth;
    Overflow_sink = block[0];
    // Never true, since a char cannot hold that value, but it gives the function a formal way to
    // return.
    if (Overflow_sink == 0x7FFFFFFF)
        return 0;
    // Adding the block after the call keeps it from being a tail call, which could be turned into
    // a loop that uses no stack.
    return zollog_overflow(depth + 1) + block[0] + block[sizeof block - 1];
}

static void zollog_read_crash_option(void)
{
    // Set before the search, so that a run without the option looks for it once and not on each
    // frame.
    Crash_frame = 0;
    int i = FindArg("-testcrash");
    if (!i || i + 1 >= Num_args || !Args[i + 1])
        return;
    Crash_frame = std::atoi(Args[i + 1]);
    // The kind is optional: "-testcrash 120 divide" sets both, while in "-testcrash 120 -nolog"
    // the next word is an option and the kind stays "null".
    if (i + 2 < Num_args && Args[i + 2] && Args[i + 2][0] != '-')
        str_copy(Crash_kind, sizeof Crash_kind, Args[i + 2]);
}

void zollog_frame(int frame)
{
    if (Crash_frame < 0)
        zollog_read_crash_option();
    if (Crash_frame < 1 || frame != Crash_frame)
        return;
    // Written before the crash, so the log shows that it was asked for. A kind that matches none
    // of the names below ends in the null write.
    plat_log("Test crash (%s) at frame %d", Crash_kind, frame);
    if (std::strcmp(Crash_kind, "abort") == 0)
        plat_crash_test(PLAT_CRASH_ABORT);
    else if (std::strcmp(Crash_kind, "error") == 0)
        Error("Test error at frame %d", frame);
    else if (std::strcmp(Crash_kind, "overflow") == 0)
        zollog_overflow(0);
    else if (std::strcmp(Crash_kind, "divide") == 0)
        plat_crash_test(PLAT_CRASH_DIVIDE_BY_ZERO);
    else
        plat_crash_test(PLAT_CRASH_NULL_WRITE);
}

void zollog_reset(void)
{
    // Log_open and Exit_registered are left alone: an open log stays open and the exit handler is
    // not registered twice.
    N_warnings = N_messages = N_box = Error_seen = 0;
    Crash_frame = -1;
    str_copy(Crash_kind, sizeof Crash_kind, "null");
}
