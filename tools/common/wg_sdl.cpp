// SDL3 window, events and reports of the tools.
#include "tools/common/wg_sdl.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/wait.h>

#include "tools/common/inst_files.h"
#include "tools/common/lc_settings.h"

// Joins SDL to the widget layer: it shows the canvas in a window, turns SDL events into wg_input
// records, and lets worker threads and a test script feed the same event queue. wg_window_turn is
// one round: draw, present, then wg_next_input, which takes the next queued event and runs the
// script only when the queue is empty. A report travels as a heap block owned by its event;
// translate frees it on arrival and wg_sdl_stop frees those still queued. The script state and the
// counters have no lock and belong to the thread that runs the window.
struct wg_window {
    SDL_Window *win;
    int w, h;
};

struct report_block {
    int code;
    int64_t value;
    char text[WG_REPORT_TEXT_MAX];
};

// Held by wg_post_report across its push and by wg_sdl_stop while it clears Report_event, so no
// report enters the queue after the clearing.
static std::mutex Report_lock;
static Uint32 Report_event; // 0 while SDL is not started
static int Reports_seen;
enum { CODES_COUNTED = 16 };
// Indexed by report code; codes outside 0..15 count in Reports_seen alone, which is why the
// script's wait command takes only codes in that range.
static int Code_seen[CODES_COUNTED]; // reports by their code

static char *Script; // the script's text, nullptr when none
static size_t Script_size, Script_pos;
static int Script_done;
// Id of the window opened last; scripted key, mouse and close events carry it.
static Uint32 Script_window;

int wg_sdl_start(void)
{
    // The canvas goes to the window through the system's plain frame buffer,
    // not through a GPU renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS))
        return 0;
    std::lock_guard<std::mutex> hold(Report_lock);
    Report_event = SDL_RegisterEvents(1);
    return Report_event != 0;
}

void wg_sdl_stop(void)
{
    {
        // Reports are shut out before the queue is drained; in the other order a worker could post
        // a block after the drain and nothing would free it.
        std::lock_guard<std::mutex> hold(Report_lock);
        Report_event = 0;
    }
    // Reports still queued give back their blocks. Taken from the queue
    // directly: polling stops at SDL's poll sentinel, before reports that
    // were queued again behind it.
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_EVENT_USER, SDL_EVENT_LAST) == 1)
        if (e.user.data1 && e.user.code == 0x5245)
            std::free(e.user.data1);
    SDL_Quit();
    lc_free_file(Script);
    Script = nullptr;
}

int wg_display_dpi(void)
{
    float scale = SDL_GetDisplayContentScale(SDL_GetPrimaryDisplay());
    // Written as a negated range so that 0, SDL's answer on failure, and NaN both give 96. A scale
    // of 1.5 gives 144.
    if (!(scale >= 0.5f && scale <= 8.0f))
        return 96;
    return (int)(96 * scale + 0.5f);
}

static wg_window *window_make(const char *title, int w, int h, SDL_WindowFlags flags)
{
    wg_window *win = (wg_window *)std::calloc(1, sizeof *win);
    if (!win)
        return nullptr;
    win->win = SDL_CreateWindow(title, w, h, flags);
    if (!win->win) {
        std::free(win);
        return nullptr;
    }
    win->w = w;
    win->h = h;
    Script_window = SDL_GetWindowID(win->win);
    return win;
}

wg_window *wg_window_open(const char *title, int w, int h)
{
    return window_make(title, w, h, 0);
}

wg_window *wg_window_open_resizable(const char *title, int w, int h, int min_w, int min_h)
{
    wg_window *win = window_make(title, w, h, SDL_WINDOW_RESIZABLE);
    if (win)
        SDL_SetWindowMinimumSize(win->win, min_w, min_h);
    return win;
}

void wg_window_close(wg_window *win)
{
    if (!win)
        return;
    SDL_DestroyWindow(win->win);
    std::free(win);
}

int wg_window_present(wg_window *win, const wg_canvas *c)
{
    // Asked for on each call, since SDL replaces the window surface when the window changes size.
    SDL_Surface *dst = SDL_GetWindowSurface(win->win);
    if (!dst)
        return 0;
    // src only wraps the canvas pixels, with no copy, so destroying it leaves the canvas its
    // memory. The blit converts to whatever format the window has.
    SDL_Surface *src = SDL_CreateSurfaceFrom(c->w, c->h, SDL_PIXELFORMAT_XRGB8888, c->px, c->w * 4);
    if (!src)
        return 0;
    int ok = SDL_BlitSurface(src, nullptr, dst, nullptr);
    SDL_DestroySurface(src);
    return ok && SDL_UpdateWindowSurface(win->win);
}

// Writes what the window shows as a PPM picture; 1 when written.
static int wg_window_write_ppm(wg_window *win, const char *path)
{
    SDL_Surface *shown = SDL_GetWindowSurface(win->win);
    if (!shown)
        return 0;
    // The window's own pixel format varies, while a PPM needs three bytes a pixel. Rows are
    // written one by one below because pitch may exceed 3 * w.
    SDL_Surface *rgb = SDL_ConvertSurface(shown, SDL_PIXELFORMAT_RGB24);
    if (!rgb)
        return 0;
    int ok = 0;
    if (FILE *f = std::fopen(path, "wb")) {
        ok = std::fprintf(f, "P6\n%d %d\n255\n", rgb->w, rgb->h) > 0;
        for (int y = 0; ok && y < rgb->h; y++)
            ok = std::fwrite((const unsigned char *)rgb->pixels + (size_t)y * rgb->pitch, 3, (size_t)rgb->w, f) ==
                 (size_t)rgb->w;
        if (std::fclose(f) != 0)
            ok = 0;
    }
    SDL_DestroySurface(rgb);
    return ok;
}

int wg_post_report(int code, int64_t value, const char *text)
{
    std::lock_guard<std::mutex> hold(Report_lock);
    if (!Report_event)
        return 0;
    report_block *b = (report_block *)std::calloc(1, sizeof *b);
    if (!b)
        return 0;
    b->code = code;
    b->value = value;
    inst_strlcpy(b->text, text ? text : "", sizeof b->text);
    SDL_Event e;
    SDL_zero(e);
    e.type = Report_event;
    // translate and wg_sdl_stop check for this same value before they treat data1 as a
    // report_block, so the three places must agree.
    e.user.code = 0x5245;
    e.user.data1 = b;
    if (!SDL_PushEvent(&e)) {
        std::free(b);
        return 0;
    }
    return 1;
}

int wg_pref_dir(const char *app, char *out, size_t size)
{
    if (!out || !size)
        return 0;
    out[0] = 0;
    char *path = SDL_GetPrefPath(nullptr, app);
    if (!path)
        return 0;
    size_t n = std::strlen(path);
    // The n > 1 test keeps a bare root separator. The n < size test below leaves room for the
    // terminating zero; when it fails, out stays empty.
    while (n > 1 && (path[n - 1] == '/' || path[n - 1] == '\\'))
        n--;
    int ok = n < size;
    if (ok) {
        std::memcpy(out, path, n);
        out[n] = 0;
    }
    SDL_free(path);
    return ok;
}

// ---- Events ----

static int key_from_sdl(SDL_Keycode k)
{
    switch (k) {
    case SDLK_TAB: return WG_KEY_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return WG_KEY_RETURN;
    case SDLK_ESCAPE: return WG_KEY_ESCAPE;
    case SDLK_UP: return WG_KEY_UP;
    case SDLK_DOWN: return WG_KEY_DOWN;
    case SDLK_LEFT: return WG_KEY_LEFT;
    case SDLK_RIGHT: return WG_KEY_RIGHT;
    case SDLK_HOME: return WG_KEY_HOME;
    case SDLK_END: return WG_KEY_END;
    case SDLK_PAGEUP: return WG_KEY_PAGEUP;
    case SDLK_PAGEDOWN: return WG_KEY_PAGEDOWN;
    default: break;
    }
    // Printable ASCII keeps its own value, with letters in lower case to match what wg_mnemonic
    // returns. Other keys give 0 and translate drops them.
    if (k >= ' ' && k < 0x7F)
        return k >= 'A' && k <= 'Z' ? (int)(k - 'A' + 'a') : (int)k;
    return 0;
}

// 1 when the SDL event became an input.
static int translate(const SDL_Event &e, wg_input *out)
{
    // Events with no counterpart return 0 and wg_next_input goes on to the next one. Only the left
    // mouse button passes, and key releases are ignored.
    std::memset(out, 0, sizeof *out);
    switch (e.type) {
    case SDL_EVENT_QUIT:
    case SDL_EVENT_WINDOW_CLOSE_REQUESTED: out->kind = WG_IN_CLOSE; return 1;
    case SDL_EVENT_WINDOW_EXPOSED: out->kind = WG_IN_EXPOSE; return 1;
    case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
        out->kind = WG_IN_RESIZE;
        out->x = (int)e.window.data1;
        out->y = (int)e.window.data2;
        return 1;
    case SDL_EVENT_KEY_DOWN:
        out->key = key_from_sdl(e.key.key);
        if (!out->key)
            return 0;
        out->kind = WG_IN_KEY;
        out->mods = ((e.key.mod & SDL_KMOD_SHIFT) ? WG_MOD_SHIFT : 0) |
                    ((e.key.mod & SDL_KMOD_CTRL) ? WG_MOD_CTRL : 0) | ((e.key.mod & SDL_KMOD_ALT) ? WG_MOD_ALT : 0);
        return 1;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
        if (e.button.button != SDL_BUTTON_LEFT)
            return 0;
        out->kind = e.type == SDL_EVENT_MOUSE_BUTTON_DOWN ? WG_IN_MOUSE_DOWN : WG_IN_MOUSE_UP;
        out->x = (int)e.button.x;
        out->y = (int)e.button.y;
        return 1;
    case SDL_EVENT_MOUSE_MOTION:
        out->kind = WG_IN_MOUSE_MOVE;
        out->x = (int)e.motion.x;
        out->y = (int)e.motion.y;
        return 1;
    case SDL_EVENT_MOUSE_WHEEL:
        out->kind = WG_IN_WHEEL;
        out->x = (int)e.wheel.mouse_x;
        out->y = (int)e.wheel.mouse_y;
        out->wheel = (int)e.wheel.y;
        return 1;
    default: break;
    }
    // The block ends its life here: its fields are copied into the input, it is freed, and the
    // report is counted. The script commands therefore see a report only once it has been taken
    // from the queue, not when it was posted.
    if (Report_event && e.type == Report_event && e.user.code == 0x5245 && e.user.data1) {
        report_block *b = (report_block *)e.user.data1;
        out->kind = WG_IN_REPORT;
        out->code = b->code;
        out->value = b->value;
        inst_strlcpy(out->text, b->text, sizeof out->text);
        std::free(b);
        Reports_seen++;
        if (out->code >= 0 && out->code < CODES_COUNTED)
            Code_seen[out->code]++;
        return 1;
    }
    return 0;
}

// ---- Scripted input ----

int wg_script_start(const char *path)
{
    // A second start replaces the script and begins at its first line. If the read fails, Script
    // is null and script_step does nothing.
    lc_free_file(Script);
    Script = lc_read_file(path, &Script_size, nullptr);
    Script_pos = 0;
    Script_done = 0;
    return Script != nullptr;
}

static void push_key(int key_code, SDL_Keymod mod)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.windowID = Script_window;
    e.key.key = (SDL_Keycode)key_code;
    e.key.scancode = SDL_GetScancodeFromKey((SDL_Keycode)key_code, nullptr);
    e.key.mod = mod;
    e.key.down = true;
    SDL_PushEvent(&e);
    e.type = SDL_EVENT_KEY_UP;
    e.key.down = false;
    SDL_PushEvent(&e);
}

static void push_mouse(Uint32 type, float x, float y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    if (type == SDL_EVENT_MOUSE_MOTION) {
        e.motion.windowID = Script_window;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.windowID = Script_window;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.down = type == SDL_EVENT_MOUSE_BUTTON_DOWN;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

struct key_name {
    const char *name;
    SDL_Keycode key;
};
static const key_name Key_names[] = {
    {"tab", SDLK_TAB},   {"return", SDLK_RETURN}, {"escape", SDLK_ESCAPE}, {"space", SDLK_SPACE},
    {"up", SDLK_UP},     {"down", SDLK_DOWN},     {"left", SDLK_LEFT},     {"right", SDLK_RIGHT},
    {"home", SDLK_HOME}, {"end", SDLK_END},       {"pageup", SDLK_PAGEUP}, {"pagedown", SDLK_PAGEDOWN},
};

static void script_key(const char *arg)
{
    SDL_Keymod mod = 0;
    for (;;) {
        if (!std::strncmp(arg, "alt+", 4))
            mod |= SDL_KMOD_LALT, arg += 4;
        else if (!std::strncmp(arg, "shift+", 6))
            mod |= SDL_KMOD_LSHIFT, arg += 6;
        else if (!std::strncmp(arg, "ctrl+", 5))
            mod |= SDL_KMOD_LCTRL, arg += 5;
        else
            break;
    }
    for (const key_name &k : Key_names)
        if (!std::strcmp(arg, k.name)) {
            push_key((int)k.key, mod);
            return;
        }
    // A single character stands for itself, in lower case as key_from_sdl reports it; a longer
    // name that is not in the table pushes nothing.
    if (arg[0] && !arg[1])
        push_key(arg[0] >= 'A' && arg[0] <= 'Z' ? arg[0] - 'A' + 'a' : arg[0], mod);
}

// Runs script lines until one put events in the queue or the script ended.
static void script_step(wg_window *win)
{
    while (Script && !Script_done) {
        // Past the last line one quit event is pushed, and Script_done keeps later calls from
        // pushing another.
        if (Script_pos >= Script_size) {
            Script_done = 1;
            SDL_Event e;
            SDL_zero(e);
            e.type = SDL_EVENT_QUIT;
            SDL_PushEvent(&e);
            return;
        }
        const char *line = Script + Script_pos;
        const char *nl = (const char *)std::memchr(line, '\n', Script_size - Script_pos);
        // len is the whole line even when cmd holds only its first 1023 bytes, so Script_pos lands
        // on the next line. The last line may lack its line feed.
        size_t len = nl ? (size_t)(nl - line) : Script_size - Script_pos;
        Script_pos += len + (nl ? 1 : 0);
        char cmd[1024];
        size_t n = len < sizeof cmd - 1 ? len : sizeof cmd - 1;
        std::memcpy(cmd, line, n);
        cmd[n] = 0;
        if (char *hash = std::strchr(cmd, '#'))
            *hash = 0;
        while (n && (cmd[n - 1] == '\r' || cmd[n - 1] == ' '))
            cmd[--n] = 0;
        char word[16] = "", arg[1000] = "";
        // Blank and comment lines yield no word and are skipped. arg keeps the rest of the line
        // with its blanks, so a shot path may contain them.
        if (std::sscanf(cmd, "%15s %999[^\n]", word, arg) < 1)
            continue;
        int x = 0, y = 0, rows = 0, count = 0, code = -1;
        if (!std::strcmp(word, "key")) {
            script_key(arg);
            return;
        } else if (!std::strcmp(word, "click") && std::sscanf(arg, "%d %d", &x, &y) == 2) {
            push_mouse(SDL_EVENT_MOUSE_MOTION, (float)x, (float)y);
            push_mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, (float)x, (float)y);
            push_mouse(SDL_EVENT_MOUSE_BUTTON_UP, (float)x, (float)y);
            return;
        } else if (!std::strcmp(word, "move") && std::sscanf(arg, "%d %d", &x, &y) == 2) {
            push_mouse(SDL_EVENT_MOUSE_MOTION, (float)x, (float)y);
            return;
        } else if (!std::strcmp(word, "wheel") && std::sscanf(arg, "%d %d %d", &x, &y, &rows) == 3) {
            SDL_Event e;
            SDL_zero(e);
            e.type = SDL_EVENT_MOUSE_WHEEL;
            e.wheel.windowID = Script_window;
            e.wheel.mouse_x = (float)x;
            e.wheel.mouse_y = (float)y;
            e.wheel.y = (float)rows;
            SDL_PushEvent(&e);
            return;
        } else if (!std::strcmp(word, "shot") && arg[0]) {
            // This pushes no events, so the loop goes on to the next line. The picture is what was
            // last presented, and wg_window_turn presents before it asks for input, so a shot
            // shows the effect of the command before it.
            if (!wg_window_write_ppm(win, arg))
                std::fprintf(stderr, "script: cannot write %s\n", arg);
        } else if ((!std::strcmp(word, "reports") && std::sscanf(arg, "%d", &count) == 1) ||
                   (!std::strcmp(word, "wait") && std::sscanf(arg, "%d %d", &code, &count) == 2 && code >= 0 &&
                    code < CODES_COUNTED)) {
            // code is still -1 for the reports command, which selects the total; wait selects the
            // counter of its code. "wait 3 2" passes once Code_seen[3] is 2 or more.
            if ((code < 0 ? Reports_seen : Code_seen[code]) >= count)
                continue;
            // Wait for the worker's events; they are taken one by one.
            Uint64 until = SDL_GetTicks() + 30000;
            SDL_Event e;
            while (SDL_GetTicks() < until) {
                // Handling the event is the job of wg_next_input, so it goes back in the queue and
                // this function returns. If it is a report, translate raises the counters, and the
                // line is tested again when the queue is next empty.
                if (SDL_WaitEventTimeout(&e, 100)) {
                    SDL_PushEvent(&e);
                    Script_pos -= len + (nl ? 1 : 0); // this line again after the event
                    return;
                }
            }
            std::fprintf(stderr, "script: no report %d in 30 s\n", count);
        } else if (!std::strcmp(word, "close")) {
            SDL_Event e;
            SDL_zero(e);
            e.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
            e.window.windowID = Script_window;
            SDL_PushEvent(&e);
            return;
        } else {
            std::fprintf(stderr, "script: unknown line: %s\n", cmd);
        }
    }
}

void wg_next_input(wg_window *win, wg_input *out, int timeout_ms)
{
    SDL_Event e;
    for (;;) {
        if (!SDL_PollEvent(&e)) {
            // With the script held back until the queue is empty, the events of one command are
            // used up before the next line is read.
            script_step(win);
            // This takes events just pushed by the script as well as real ones. The full timeout
            // starts again after each event that translate drops.
            if (!SDL_WaitEventTimeout(&e, timeout_ms)) {
                std::memset(out, 0, sizeof *out);
                out->kind = WG_IN_TIMEOUT;
                return;
            }
        }
        if (translate(e, out))
            return;
    }
}

void wg_window_turn(wg_window *win, wg_ui *ui, wg_canvas *c, wg_input *in)
{
    wg_ui_draw(ui, c);
    wg_window_present(win, c);
    wg_next_input(win, in, 500);
    // Any ended child is taken and its status dropped, so code that needs an exit status must
    // collect it before this runs. WNOHANG keeps the loop from blocking.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}
