// The run log: one timed text file per run, SDL's messages forwarded into
// it, the system and video summaries, and the periodic OpenGL error check.
#include "platform/plat.h"
#include "platform/plat_input.h"
#include "platform/plat_internal.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

// Writes a timed text log for each run and keeps only a limited number of earlier ones.
// plat_log_open notes how the last run ended, deletes old logs, creates the new file and routes
// SDL's messages into it; until it succeeds, plat_log does nothing. Messages are formatted first,
// then split into lines and flushed under Log_lock, and the failure hook is called after the
// unlock. plat_log_write_raw goes around all that and writes to the bare descriptor for the crash
// path. plat_log_close writes the end line that the next run looks for.
#define LOG_PATH_MAX 600
#define LOG_MAX_LISTED 256

static FILE *Log_file;
// Goes with Log_file: both are set and cleared together under the lock. -1 means closed, which
// plat_log_write_raw tests without touching stdio.
static int Log_fd = -1;
static char Log_dir[LOG_PATH_MAX];
static char Log_path[LOG_PATH_MAX];
static char Dump_path[LOG_PATH_MAX];
// The zero point of all times in the log, taken at the start of plat_log_open.
static uint64_t Log_start_counter;
static SDL_SpinLock Log_lock;
static SDL_LogOutputFunction Sdl_default_output;
static void *Sdl_default_data;
static int Gl_errors_reported;
// The first failed write of this log is told once through the hook.
static int Log_write_failed;
static plat_log_failure_fn Log_failure_hook;
static int Log_failure_errno;
static uint64_t Gl_last_check_ms;

static void log_copy(char *dst, size_t dst_len, const char *src)
{
    snprintf(dst, dst_len, "%s", src ? src : "");
}

static double log_seconds(void)
{
    uint64_t freq = SDL_GetPerformanceFrequency();
    if (!freq)
        return 0.0;
    return (double)(SDL_GetPerformanceCounter() - Log_start_counter) / (double)freq;
}

// Formats the time prefix "[%9.3f] " without stdio, for the crash path.
static int plat_log_format_time(char *dst, int dst_len)
{
    uint64_t freq = SDL_GetPerformanceFrequency();
    // Rounded as printf rounds the other lines' times.
    uint64_t ms = freq ? ((SDL_GetPerformanceCounter() - Log_start_counter) * 1000 + freq / 2) / freq : 0;
    char digits[32];
    int n = 0;
    uint64_t v = ms;
    // At least one digit before the point.
    do {
        // Digits are gathered lowest first and written out backwards below: 12345 ms becomes "12",
        // the point and "345".
        digits[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v && n < 30);
    // Four digits are the least the layout needs, three after the point and one before: 5 ms is
    // filled up to 0005 and prints as 0.005.
    while (n < 4)
        digits[n++] = '0';
    char body[40];
    int len = 0;
    for (int i = n - 1; i >= 3; i--)
        body[len++] = digits[i];
    body[len++] = '.';
    for (int i = 2; i >= 0; i--)
        body[len++] = digits[i];
    // Pads the number to nine characters as %9.3f does, so the usual prefix is 12 characters long:
    // "[    0.005] ". The continuation lines are indented by the same 12.
    int pad = len < 9 ? 9 - len : 0;
    int need = 1 + pad + len + 2;
    // The extra one is for the terminating zero. When the buffer is too small nothing is written
    // and the length is 0.
    if (need + 1 > dst_len)
        return 0;
    int o = 0;
    dst[o++] = '[';
    for (int i = 0; i < pad; i++)
        dst[o++] = ' ';
    memcpy(dst + o, body, len);
    o += len;
    dst[o++] = ']';
    dst[o++] = ' ';
    dst[o] = 0;
    return o;
}

// Splits a message into lines: the first with the time prefix, the rest
// indented by the prefix's width. emit(line, len, first) writes one line.
template <typename Emit> static void log_split(const char *text, Emit emit)
{
    const char *p = text;
    bool first = true;
    // A final newline ends the loop without an extra empty line: "a\r\nb\n" gives "a" and "b".
    // Empty lines in the middle are kept, and empty text gives no line.
    while (*p) {
        const char *nl = strchr(p, '\n');
        size_t len = nl ? (size_t)(nl - p) : strlen(p);
        size_t shown = len;
        if (shown > 0 && p[shown - 1] == '\r')
            shown--;
        if (first && shown == 0) {
            // An empty first line is dropped; the rest continue it.
            first = false;
        } else {
            emit(p, shown, first);
            first = false;
        }
        if (!nl)
            break;
        p = nl + 1;
    }
}

// The line writer; the caller holds the lock. 1 when this write is the
// first of the log to fail (a full disk, a file size limit).
static int log_write_text(const char *text)
{
    // Tested again under the lock, because the file may have been closed since the caller looked.
    if (!Log_file)
        return 0;
    // Taken once, so that the whole message carries a single time.
    double t = log_seconds();
    int failed = 0;
    log_split(text, [t, &failed](const char *line, size_t len, bool first) {
        int n;
        if (first)
            n = fprintf(Log_file, "[%9.3f] %.*s\n", t, (int)len, line);
        else
            n = fprintf(Log_file, "            %.*s\n", (int)len, line);
        if (n < 0)
            failed = 1;
    });
    // Flushed after each message, so the text has left the process before a crash can lose it and
    // raw lines written to the descriptor come after it.
    if (fflush(Log_file) != 0)
        failed = 1;
    if (!failed || Log_write_failed)
        return 0;
    Log_write_failed = 1;
    // Kept for the hook, which runs only after the unlock, when errno may have changed.
    Log_failure_errno = errno;
    return 1;
}

void plat_log_set_failure_hook(plat_log_failure_fn hook)
{
    Log_failure_hook = hook;
}

// Tells the hook (outside the lock: it may write to standard error).
static void log_tell_failure(void)
{
    if (Log_failure_hook)
        Log_failure_hook(Log_path, Log_failure_errno);
}

int plat_write_all(int fd, const void *data, size_t len)
{
    const char *p = (const char *)data;
    int saved_errno = errno;
    int ok = 1;
    while (len > 0) {
        ssize_t w = write(fd, p, len);
        if (w < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes also counts as a failure; trying again could loop forever.
        if (w <= 0) {
            ok = 0;
            break;
        }
        p += w;
        len -= (size_t)w;
    }
    errno = saved_errno;
    return ok;
}

void plat_log_write_raw(const char *text)
{
    // Copied once, so the whole message goes to one descriptor value. The time is formatted by
    // hand and the lines go out through write, since stdio's own lock might be held by the
    // interrupted code.
    int fd = Log_fd;
    if (fd < 0 || !text)
        return;
    char prefix[48];
    int plen = plat_log_format_time(prefix, sizeof prefix);
    log_split(text, [fd, prefix, plen](const char *line, size_t len, bool first) {
        if (first)
            plat_write_all(fd, prefix, (size_t)plen);
        else
            plat_write_all(fd, "            ", 12);
        plat_write_all(fd, line, len);
        plat_write_all(fd, "\n", 1);
    });
}

int plat_log_is_open(void)
{
    return Log_file != nullptr;
}

const char *plat_log_path(void)
{
    return Log_file ? Log_path : "";
}

const char *plat_log_dir(void)
{
    return Log_file ? Log_dir : "";
}

const char *plat_dump_path(void)
{
    return Log_file ? Dump_path : "";
}

void plat_log(const char *fmt, ...)
{
    if (!Log_file)
        return;
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // The message is already formatted, so the spinlock covers just the splitting and writing.
    // Text beyond 2047 characters was cut by vsnprintf.
    SDL_LockSpinlock(&Log_lock);
    int failed = log_write_text(buf);
    SDL_UnlockSpinlock(&Log_lock);
    // After the unlock, since SDL's spinlock is not recursive and a hook that logs would wait for
    // itself. Log_write_failed is already set, so such a message does not call the hook again for
    // this log.
    if (failed)
        log_tell_failure();
}

void plat_log_error(const char *fmt, ...)
{
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    size_t n = strlen(buf);
    // There is no early return here: standard error gets the message even when no log is open, and
    // log_write_text then does nothing.
    fputs(buf, stderr);
    if (n > 0 && buf[n - 1] != '\n')
        fputc('\n', stderr);
    fflush(stderr);
    SDL_LockSpinlock(&Log_lock);
    int failed = log_write_text(buf);
    SDL_UnlockSpinlock(&Log_lock);
    if (failed)
        log_tell_failure();
}

static const char *log_priority_name(SDL_LogPriority priority)
{
    switch ((int)priority) {
    case 1: return "trace";
    case 2: return "verbose";
    case 3: return "debug";
    case 4: return "info";
    case 5: return "warning";
    case 6: return "error";
    case 7: return "critical";
    default: return "?";
    }
}

static void SDLCALL log_sdl_output(void *, int category, SDL_LogPriority priority, const char *message)
{
    plat_log("SDL %s: %s", log_priority_name(priority), message ? message : "");
    // Passes the message on to the output that was in place before, so SDL's usual console output
    // goes on. The local copy makes the test and the call use the same pointer.
    SDL_LogOutputFunction next = Sdl_default_output;
    if (next)
        next(Sdl_default_data, category, priority, message);
}

// ---- OpenGL error check ----

static void log_gl_check(const char *place)
{
    // glGetError has no defined result without a current context, so the check is skipped then.
    if (!Log_file || !SDL_GL_GetCurrentContext())
        return;
    typedef unsigned int (*gl_get_error_fn)(void);
    gl_get_error_fn get_error = (gl_get_error_fn)SDL_GL_GetProcAddress("glGetError");
    if (!get_error)
        return;
    // glGetError returns and clears one error at a time, hence the loop. The limit of 8 ends it
    // with a driver that never gets back to 0.
    for (int i = 0; i < 8; i++) {
        unsigned int err = get_error();
        if (!err)
            break;
        // The first 50 errors get a line each, the next one gets the closing notice, and later
        // ones are only counted.
        if (Gl_errors_reported < 50)
            plat_log("OpenGL error 0x%04X (%s)", err, place);
        else if (Gl_errors_reported == 50)
            plat_log("OpenGL: more errors, not reported");
        Gl_errors_reported++;
    }
}

void plat_log_tick(void)
{
    if (!Log_file)
        return;
    uint64_t now = SDL_GetTicks();
    if (now - Gl_last_check_ms < 5000)
        return;
    Gl_last_check_ms = now;
    log_gl_check("check every 5 seconds");
}

// ---- Opening and closing ----

static int log_name_less(const char *a, const char *b)
{
    // Plain text order matches time order because the stamp runs from year to second with fixed
    // widths. '.' sorts before '_', so a plain name comes before its "_2" sibling.
    return strcmp(a, b) < 0;
}

static bool log_file_exists(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

// Replaces the last four characters of a path by ".dmp".
static void log_dump_name(const char *path, char *dst, size_t dst_len)
{
    size_t n = strlen(path);
    size_t keep = n >= 4 ? n - 4 : 0;
    snprintf(dst, dst_len, "%.*s.dmp", (int)keep, path);
}

// The note about a previous run that has no end line ("" when none).
static void log_previous_note(const char *path, const char *name, char *note, size_t note_len)
{
    note[0] = 0;
    FILE *f = fopen(path, "rb");
    if (!f)
        return;
    // One byte more than is read, for the terminating zero; static keeps the 8 KB off the stack.
    static char tail[8192 + 1];
    size_t got = 0;
    if (fseek(f, 0, SEEK_END) == 0) {
        long size = ftell(f);
        long from = size > 8192 ? size - 8192 : 0;
        if (size >= 0 && fseek(f, from, SEEK_SET) == 0)
            got = fread(tail, 1, 8192, f);
    }
    fclose(f);
    // Zero bytes inside the file would end the strstr searches early, so they become spaces.
    for (size_t i = 0; i < got; i++)
        if (!tail[i])
            tail[i] = ' ';
    tail[got] = 0;
    // The text must match what log_end writes. An empty log has neither mark and gets the note
    // about an unclean end, while one that cannot be opened gets no note.
    if (strstr(tail, "Session end:"))
        return;
    if (strstr(tail, "CRASH"))
        snprintf(note, note_len, "Note: the previous session (%s) ended with a crash.", name);
    else
        snprintf(note, note_len,
                 "Note: the previous session (%s) did not end cleanly: its log has no end line. "
                 "The program was stopped, the system stopped, or the game still runs.",
                 name);
}

int plat_log_open(const char *dir, int keep)
{
    if (Log_file)
        return 1;
    Log_start_counter = SDL_GetPerformanceCounter();
    // At 520 characters the longest name still fits: 520 + 1 for the slash + 26 for the stamp + 3
    // for "_99" + 4 for ".log" is 554, under LOG_PATH_MAX.
    if (!dir || !dir[0] || strlen(dir) > 520)
        return 0;
    log_copy(Log_dir, sizeof Log_dir, dir);
    SDL_CreateDirectory(Log_dir);

    // The earlier logs, oldest first (their names hold their time stamps).
    static char names[LOG_MAX_LISTED][256];
    // The sort moves these pointers instead of the 256-byte names. Both arrays are static, as the
    // names alone take 64 KB.
    static const char *order[LOG_MAX_LISTED];
    int count = 0;
    if (DIR *d = opendir(Log_dir)) {
        while (struct dirent *e = readdir(d)) {
            if (count >= LOG_MAX_LISTED)
                break;
            size_t len = strlen(e->d_name);
            // 11 is the prefix's 7 plus the suffix's 4, so the two cannot overlap and d_name + len
            // - 4 stays inside the name.
            if (len < 11 || len >= sizeof names[0] || strncmp(e->d_name, "tarven-", 7) != 0 ||
                strcmp(e->d_name + len - 4, ".log") != 0)
                continue;
            char full[LOG_PATH_MAX + 256];
            snprintf(full, sizeof full, "%s/%s", Log_dir, e->d_name);
            struct stat st;
            // Directories are passed over because remove() below would delete an empty one.
            if (stat(full, &st) != 0 || S_ISDIR(st.st_mode))
                continue;
            log_copy(names[count], sizeof names[count], e->d_name);
            order[count] = names[count];
            count++;
        }
        closedir(d);
    }
    std::sort(order, order + count, log_name_less);

    char note[1024] = "";
    // Must come before the deletion, which with keep at 1 takes the newest earlier log as well.
    if (count > 0) {
        char full[LOG_PATH_MAX + 256];
        snprintf(full, sizeof full, "%s/%s", Log_dir, order[count - 1]);
        log_previous_note(full, order[count - 1], note, sizeof note);
    }
    // The 1 makes room for the log about to be created: with 10 logs and keep at 10, one goes and
    // nine stay beside the new one. With fewer logs the result is 0 or negative and nothing is
    // deleted; for keep at 0 or below, i < count bounds the loop.
    int remove_n = count - keep + 1;
    for (int i = 0; i < remove_n && i < count; i++) {
        char full[LOG_PATH_MAX + 256];
        char dump[LOG_PATH_MAX + 256];
        snprintf(full, sizeof full, "%s/%s", Log_dir, order[i]);
        log_dump_name(full, dump, sizeof dump);
        remove(full);
        // The crash dump shares its log's name and goes with it. Where there is none the call just
        // fails, which is ignored.
        remove(dump);
    }

    time_t now = time(nullptr);
    struct tm lt;
    localtime_r(&now, &lt);
    char stamp[64];
    strftime(stamp, sizeof stamp, "tarven-%Y-%m-%d_%H-%M-%S", &lt);
    if (snprintf(Log_path, sizeof Log_path, "%s/%s.log", Log_dir, stamp) >= (int)sizeof Log_path)
        return 0;
    // Runs started in the same second share a stamp, so the second one becomes "_2", and so on up
    // to "_99".
    for (int i = 2; i <= 99 && log_file_exists(Log_path); i++)
        if (snprintf(Log_path, sizeof Log_path, "%s/%s_%d.log", Log_dir, stamp, i) >= (int)sizeof Log_path)
            return 0;
    FILE *f = fopen(Log_path, "w");
    if (!f) {
        Log_failure_errno = errno;
        // Called before Log_path is cleared, so the hook still gets the name that failed.
        if (Log_failure_hook)
            Log_failure_hook(Log_path, Log_failure_errno);
        Log_path[0] = 0;
        return 0;
    }
    Log_write_failed = 0;
    log_dump_name(Log_path, Dump_path, sizeof Dump_path);
    // From here on other threads can log, so the failure flag and the dump path are set
    // beforehand.
    SDL_LockSpinlock(&Log_lock);
    Log_file = f;
    Log_fd = fileno(f);
    SDL_UnlockSpinlock(&Log_lock);

    char when[64];
    strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &lt);
    plat_log("Session start: %s (local time)", when);
    plat_log("Log file: %s", Log_path);
    if (note[0])
        plat_log("%s", note);

    // The previous output is saved before it is replaced; log_sdl_output forwards to it and
    // plat_log_close puts it back.
    SDL_GetLogOutputFunction(&Sdl_default_output, &Sdl_default_data);
    SDL_SetLogOutputFunction(log_sdl_output, nullptr);
    return 1;
}

// The end line, then the file is closed under the lock.
static void log_end(const char *reason)
{
    // Written while the log is still open, since plat_log drops messages once Log_file is null.
    // log_previous_note searches for "Session end:" in the next run, so the two texts must change
    // together.
    plat_log("Session end: %s", reason ? reason : "normal");
    SDL_LockSpinlock(&Log_lock);
    FILE *f = Log_file;
    // Both are cleared before fclose, because plat_log_write_raw takes no lock and must not find a
    // descriptor that is already closed.
    Log_file = nullptr;
    Log_fd = -1;
    fclose(f);
    SDL_UnlockSpinlock(&Log_lock);
}

void plat_log_close(const char *reason)
{
    if (!Log_file)
        return;
    log_gl_check("at the end");
    log_end(reason);
    // SDL messages that arrive between the closing and this call still reach the default output,
    // as plat_log merely returns.
    SDL_SetLogOutputFunction(Sdl_default_output, Sdl_default_data);
    Sdl_default_output = nullptr;
    Sdl_default_data = nullptr;
}

void plat_log_close_at_exit(const char *reason)
{
    if (!Log_file)
        return;
    // No GL check and SDL keeps its log output: the file alone is written.
    log_end(reason);
}

// ---- System and video summaries ----

static void log_trim(char *s)
{
    size_t n = strlen(s);
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\n' || s[n - 1] == '\r'))
        s[--n] = 0;
    // The end is already cut, so n is the new length and the + 1 moves the terminating zero too: "
    // ab \n" shrinks to n = 4, lead is 2 and three bytes move. A blank string is empty by now and
    // stays so.
    size_t lead = strspn(s, " \t");
    if (lead)
        memmove(s, s + lead, n - lead + 1);
}

// The processor's brand string: CPUID's extended leaves, else /proc/cpuinfo.
static void log_cpu_brand(char *dst, size_t dst_len)
{
    dst[0] = 0;
#if defined(__x86_64__) || defined(__i386__)
    unsigned int a, b, c, d;
    // The brand string needs the extended leaves up to 0x80000004. Three leaves of four 4-byte
    // registers give 48 characters, and the 49th byte ends the string.
    if (__get_cpuid(0x80000000u, &a, &b, &c, &d) && a >= 0x80000004u) {
        char brand[49];
        for (unsigned int leaf = 0; leaf < 3; leaf++) {
            __get_cpuid(0x80000002u + leaf, &a, &b, &c, &d);
            memcpy(brand + leaf * 16 + 0, &a, 4);
            memcpy(brand + leaf * 16 + 4, &b, 4);
            memcpy(brand + leaf * 16 + 8, &c, 4);
            memcpy(brand + leaf * 16 + 12, &d, 4);
        }
        brand[48] = 0;
        log_copy(dst, dst_len, brand);
        log_trim(dst);
    }
#endif
    // Reached on other processors too, and when the brand was blank after trimming. Only the first
    // "model name" line is used; a system without one ends up as "unknown".
    if (!dst[0]) {
        if (FILE *f = fopen("/proc/cpuinfo", "r")) {
            char line[512];
            while (fgets(line, sizeof line, f)) {
                if (strncmp(line, "model name", 10) == 0) {
                    if (char *colon = strchr(line, ':')) {
                        log_copy(dst, dst_len, colon + 1);
                        log_trim(dst);
                    }
                    break;
                }
            }
            fclose(f);
        }
    }
    if (!dst[0])
        log_copy(dst, dst_len, "unknown");
}

void plat_log_system(void)
{
    struct utsname u;
    if (uname(&u) == 0) {
        const char *arch = u.machine;
        // Common machine names are shortened; the last case takes i386 to i686 by skipping the
        // digit after the 'i'. Others are logged as uname gives them.
        if (strcmp(u.machine, "x86_64") == 0)
            arch = "x64";
        else if (strcmp(u.machine, "aarch64") == 0)
            arch = "ARM64";
        else if (u.machine[0] == 'i' && strcmp(u.machine + 2, "86") == 0)
            arch = "x86";
        plat_log("System: %s %s (%s), %s", u.sysname, u.release, u.version, arch);
    }
    char brand[64];
    log_cpu_brand(brand, sizeof brand);
    plat_log("CPU: %s, %d logical cores, %d MB memory", brand, SDL_GetNumLogicalCPUCores(), SDL_GetSystemRAM());
    // SDL packs its version as major * 1000000 + minor * 1000 + micro, so 1002003 would print as
    // 1.2.3.
    int v = SDL_GetVersion();
    plat_log("SDL: %d.%d.%d (%s)", v / 1000000, (v / 1000) % 1000, v % 1000, SDL_GetRevision());
}

void plat_log_video(void)
{
    const char *driver = SDL_GetCurrentVideoDriver();
    plat_log("Video driver: %s", driver ? driver : "none");
    int ndisp = 0;
    SDL_DisplayID *displays = SDL_GetDisplays(&ndisp);
    SDL_DisplayID primary = SDL_GetPrimaryDisplay();
    for (int i = 0; displays && i < ndisp; i++) {
        const char *name = SDL_GetDisplayName(displays[i]);
        const SDL_DisplayMode *mode = SDL_GetDesktopDisplayMode(displays[i]);
        plat_log("Display %d: %s, %dx%d at %.0f Hz, content scale %.2f%s", i + 1, name ? name : "?", mode ? mode->w : 0,
                 mode ? mode->h : 0, mode ? (double)mode->refresh_rate : 0.0,
                 (double)SDL_GetDisplayContentScale(displays[i]), displays[i] == primary ? " (primary)" : "");
    }
    SDL_free(displays);

    int nwin = 0;
    SDL_Window **windows = SDL_GetWindows(&nwin);
    SDL_Window *win = (windows && nwin > 0) ? windows[0] : nullptr;
    // Frees the array alone; the window in win belongs to SDL and stays valid.
    SDL_free(windows);
    if (win) {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(win, &w, &h);
        SDL_GetWindowSizeInPixels(win, &pw, &ph);
        SDL_WindowFlags flags = SDL_GetWindowFlags(win);
        plat_log("Window: %dx%d (%dx%d pixels)%s%s%s", w, h, pw, ph,
                 (flags & SDL_WINDOW_FULLSCREEN) ? ", full screen" : "",
                 (flags & SDL_WINDOW_BORDERLESS) ? ", borderless" : "", (flags & SDL_WINDOW_HIDDEN) ? ", hidden" : "");
        // SDL's own renderer may make the window an OpenGL one too.
        SDL_Renderer *r = SDL_GetRenderer(win);
        if (!(flags & SDL_WINDOW_OPENGL) || r) {
            const char *rname = r ? SDL_GetRendererName(r) : nullptr;
            plat_log("Renderer: SDL renderer %s (no OpenGL 3.3: the GPU renderer is off)", rname ? rname : "?");
        }
    }
    // The strings can be asked for only with a current context. A missing function or a null
    // string is logged as "?", because %s must not get a null pointer.
    if (SDL_GL_GetCurrentContext()) {
        typedef const unsigned char *(*gl_get_string_fn)(unsigned int);
        gl_get_string_fn get_string = (gl_get_string_fn)SDL_GL_GetProcAddress("glGetString");
        auto str = [get_string](unsigned int name) -> const char * {
            const unsigned char *s = get_string ? get_string(name) : nullptr;
            return s ? (const char *)s : "?";
        };
        plat_log("OpenGL: %s, %s", str(0x1F00), str(0x1F01));
        plat_log("OpenGL version: %s, GLSL %s", str(0x1F02), str(0x8B8C));
        plat_log("GPU renderer available: %s", plat_gpu_available() ? "yes" : "no");
    }
    // Outside the conditions above, so the input lines are written even without a window or an
    // OpenGL context.
    plat_input_log_start();
}
