// The game's window: opening with an OpenGL 3.3 context or SDL's renderer,
// borderless full screen and Alt+Enter, the window icon, the event pump and
// the mapping of mouse positions to frame pixels.
#include "platform/gpu.h"
#include "platform/plat.h"
#include "platform/plat_input.h"
#include "platform/plat_joy.h"
#include "platform/plat_internal.h"

#include <SDL3/SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

// Opens the window and its drawing path, then hands input events on until a quit is asked for.
// plat_init tries an OpenGL window and falls back to SDL's renderer; both record themselves in
// Plat_win, whose use_gl later steers mouse mapping and shutdown. The start flags and icon bytes
// are read while the window opens, so they must be set before plat_init. plat_pump keeps quit
// events and Alt+Enter to itself and passes the rest on, with mouse positions turned into frame
// pixels. plat_shutdown clears Plat_win except for the bound aspect option.
plat_window_state Plat_win;

static int Start_windowed;
static int Start_hidden;
// A copy of the icon file, so the caller's bytes need not live until the window opens.
static std::vector<uint8_t> Icon_bytes;
// Stays 1, and keeps plat_pump returning 0, until plat_quit_clear or the next plat_init.
static int Quit_requested;
// 1 after an Alt+Enter press was kept from the input code, so that its release is kept back too.
static int Enter_swallow;
static int Sdl_signal_handlers; // 1 while SDL may turn SIGTERM and SIGINT into quit events
static char Init_error[256];    // SDL's reason of the last failed plat_init

void plat_set_start_windowed(int flag)
{
    Start_windowed = flag;
}

void plat_set_start_hidden(int flag)
{
    Start_hidden = flag;
}

void plat_set_window_icon(const uint8_t *data, size_t size)
{
    if (data && size)
        Icon_bytes.assign(data, data + size);
    else
        Icon_bytes.clear();
}

void plat_bind_vga_aspect(int *option)
{
    // The pointer is kept, not the value: the int must outlive its use here, even across
    // plat_shutdown.
    Plat_win.vga_aspect = option;
}

int plat_is_fullscreen(void)
{
    return Plat_win.borderless;
}

// ---- Window icon ----

static uint32_t ico_u32(const uint8_t *p)
{
    // The casts come before the shifts: a byte of 0x80 or more shifted by 24 as an int would reach
    // the sign bit.
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static uint16_t ico_u16(const uint8_t *p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

// Decodes the deepest uncompressed palette image (1, 4 or 8 bits) of an ICO file into top-down
// ARGB. argb needs room for 256 x 256 pixels, the largest size accepted. Returns 0 with both sizes
// 0 when no image fits.
int plat_icon_decode(const uint8_t *data, size_t size, uint32_t *argb, int *out_w, int *out_h)
{
    *out_w = *out_h = 0;
    if (!data || size < 6 || ico_u16(data) != 0 || ico_u16(data + 2) != 1)
        return 0;
    int count = ico_u16(data + 4);
    // The whole directory must lie inside the data, as the loop reads its 16-byte entries without
    // further checks: two entries need 38 bytes.
    if (count < 1 || 6 + (uint64_t)count * 16 > size)
        return 0;
    int best = -1, best_bits = 0;
    uint64_t best_off = 0;
    for (int i = 0; i < count; i++) {
        const uint8_t *e = data + 6 + i * 16;
        uint64_t off = ico_u32(e + 12);
        // off is 64 bits wide, so a stored offset near 4 GiB cannot wrap round this check. A bad
        // entry is skipped and the others still count.
        if (off + 40 > size)
            continue;
        const uint8_t *h = data + off;
        uint32_t hsize = ico_u32(h);
        int bits = ico_u16(h + 14);
        uint32_t compression = ico_u32(h + 16);
        // PNG images drop out here as well: their first four bytes do not read as 40.
        if (hsize != 40 || compression != 0 || (bits != 1 && bits != 4 && bits != 8))
            continue;
        // Among images of equal depth the first one wins, whatever its size.
        if (bits > best_bits) {
            best = i;
            best_bits = bits;
            best_off = off;
        }
    }
    if (best < 0)
        return 0;
    const uint8_t *h = data + best_off;
    int32_t width = (int32_t)ico_u32(h + 4);
    // The stored height counts the colour rows and the mask rows together: 64 for an icon 32
    // pixels high.
    int32_t height2 = (int32_t)ico_u32(h + 8);
    int bits = best_bits;
    uint32_t used = ico_u32(h + 32);
    if (width < 1 || width > 256 || height2 < 2 || height2 / 2 > 256)
        return 0;
    int height = height2 / 2;
    // Zero means a full palette for the depth: 16 colours at 4 bits.
    uint64_t colours = used ? used : (1u << bits);
    if (colours > 256)
        return 0;
    uint64_t pal_off = best_off + 40;
    // Rows are padded to four bytes: 10 pixels at 4 bits are 40 bits, so a row takes 8 bytes.
    uint64_t row = (((uint64_t)bits * width + 31) / 32) * 4;
    uint64_t mask_row = (((uint64_t)width + 31) / 32) * 4;
    uint64_t pix_off = pal_off + colours * 4;
    uint64_t mask_off = pix_off + row * height;
    // The mask comes last, so this one check covers the palette and the colour rows too.
    if (mask_off + mask_row * height > size)
        return 0;
    const uint8_t *pal = data + pal_off;
    for (int y = 0; y < height; y++) {
        // Rows are stored bottom-up.
        const uint8_t *src = data + pix_off + row * (height - 1 - y);
        const uint8_t *mask = data + mask_off + mask_row * (height - 1 - y);
        for (int x = 0; x < width; x++) {
            uint32_t out;
            // A set mask bit means transparent, with the leftmost pixel in the highest bit: x = 9
            // tests 0x40 of byte 1.
            if (mask[x >> 3] & (0x80 >> (x & 7))) {
                out = 0;
            } else {
                int idx;
                // At 4 bits the left pixel is the high half: byte 0x3A gives 3, then 10.
                if (bits == 8)
                    idx = src[x];
                else if (bits == 4)
                    idx = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
                else
                    idx = (src[x >> 3] >> (7 - (x & 7))) & 1;
                // A short palette may lack this index; colour 0 stands in, so that the read stays
                // inside the palette.
                if ((uint64_t)idx >= colours)
                    idx = 0;
                // Palette entries are stored blue, green, red; the fourth byte is ignored and the
                // pixel made opaque.
                const uint8_t *c = pal + idx * 4;
                out = 0xFF000000u | ((uint32_t)c[2] << 16) | ((uint32_t)c[1] << 8) | c[0];
            }
            argb[y * width + x] = out;
        }
    }
    *out_w = width;
    *out_h = height;
    return 1;
}

// The icon is optional: on any failure the window simply keeps the one it has.
static void plat_load_window_icon(void)
{
    if (Icon_bytes.empty() || !Plat_win.window)
        return;
    std::vector<uint32_t> argb(256 * 256);
    int w, h;
    if (!plat_icon_decode(Icon_bytes.data(), Icon_bytes.size(), argb.data(), &w, &h))
        return;
    // The surface uses argb's memory without copying it, so the vector must outlive the surface.
    // Rows are packed at the icon's own width, hence w * 4.
    SDL_Surface *s = SDL_CreateSurfaceFrom(w, h, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4);
    if (!s)
        return;
    SDL_SetWindowIcon(Plat_win.window, s);
    SDL_DestroySurface(s);
}

// ---- Full screen ----

static void plat_go_borderless(void)
{
    SDL_Window *win = Plat_win.window;
    SDL_DisplayID display = SDL_GetDisplayForWindow(win);
    if (!display)
        display = SDL_GetPrimaryDisplay();
    SDL_Rect b;
    // Without bounds nothing has been changed yet, and borderless keeps its value.
    if (!SDL_GetDisplayBounds(display, &b))
        return;
    SDL_SetWindowBordered(win, false);
    SDL_SetWindowResizable(win, false);
    // One row taller than the display, so that it is not taken for an
    // exclusive full-screen window.
    SDL_SetWindowSize(win, b.w, b.h + 1);
    // b.x and b.y are not zero on a display placed right of or below the first one.
    SDL_SetWindowPosition(win, b.x, b.y);
    SDL_RaiseWindow(win);
    Plat_win.borderless = 1;
}

static void plat_leave_borderless(void)
{
    SDL_Window *win = Plat_win.window;
    SDL_DisplayID display = SDL_GetDisplayForWindow(win);
    if (!display)
        display = SDL_GetPrimaryDisplay();
    SDL_SetWindowBordered(win, true);
    SDL_SetWindowResizable(win, true);
    // Going borderless left win_w and win_h alone, so they still hold the windowed size.
    SDL_SetWindowSize(win, Plat_win.win_w, Plat_win.win_h);
    SDL_SetWindowPosition(win, (int)SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          (int)SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    Plat_win.borderless = 0;
}

// ---- Start-up and shutdown ----

#if defined(__SANITIZE_ADDRESS__)
static int pin_library(struct dl_phdr_info *info, size_t, void *)
{
    // RTLD_NOLOAD loads nothing new; it only lets RTLD_NODELETE mark a library already present.
    // The main program has an empty name and is passed over.
    if (info->dlpi_name && info->dlpi_name[0])
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}
#endif

// Sanitizer builds: the graphics libraries that SDL loaded stay loaded until
// the end, so that the leak checker can still name their own allocations.
void plat_pin_libraries(void)
{
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(pin_library, nullptr);
#endif
}

// TARVEN_WINDOW_SIZE as "%dx%d" with both numbers 64..8192.
static int plat_env_window_size(int *w, int *h)
{
    const char *s = getenv("TARVEN_WINDOW_SIZE");
    int a, b;
    // The outputs are written only when both numbers pass: "800x32" leaves the caller's size as it
    // was.
    if (!s || sscanf(s, "%dx%d", &a, &b) != 2 || a < 64 || a > 8192 || b < 64 || b > 8192)
        return 0;
    *w = a;
    *h = b;
    return 1;
}

// When the window, the context or the GPU renderer fails, what was opened is destroyed and
// Plat_win reset, so that plat_init can open a plain window instead.
static int plat_open_gl_window(const char *title, int w, int h)
{
    // SDL reads these attributes when it creates the window and the context, so they must come
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_WindowFlags flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    // Local copies: a size from the environment changes this window but not win_w and win_h.
    int ww = Plat_win.win_w, wh = Plat_win.win_h;
    if (Start_hidden) {
        flags |= SDL_WINDOW_HIDDEN;
        plat_env_window_size(&ww, &wh);
    }
    SDL_Window *win = SDL_CreateWindow(title, ww, wh, flags);
    plat_pin_libraries();
    if (!win)
        return -1;
    // plat_go_borderless takes the window from Plat_win, so it is stored before that call.
    Plat_win.window = win;
    if (!Start_hidden && !Start_windowed)
        plat_go_borderless();
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    plat_pin_libraries();
    bool current = ctx && SDL_GL_MakeCurrent(win, ctx);
    // gpu_init runs only once the context is current.
    if (current && gpu_init(win) != 0) {
        SDL_SetError("the GPU renderer did not start");
        current = false;
    }
    if (current) {
        const char *vsync = getenv("TARVEN_VSYNC");
        // Only a value starting with 0 turns vertical sync off; unset or anything else leaves it
        // on.
        SDL_GL_SetSwapInterval(vsync && vsync[0] == '0' ? 0 : 1);
        Plat_win.gl_context = ctx;
        Plat_win.use_gl = 1;
        plat_load_window_icon();
        SDL_HideCursor();
        return plat_set_frame_size(w, h);
    }
    if (ctx)
        SDL_GL_DestroyContext(ctx);
    SDL_DestroyWindow(win);
    Plat_win.window = nullptr;
    // plat_go_borderless may have set this for the window just destroyed.
    Plat_win.borderless = 0;
    return -1;
}

const char *plat_init_error(void)
{
    return Init_error[0] ? Init_error : "no reason given";
}

// 1 while the video drivers were chosen here without Wayland.
static int Wayland_skipped;

// Keeps SDL's reason of a failed start; -1.
static int plat_init_failed(void)
{
    // SDL's text is copied because later SDL calls may replace it; a long one is cut to fit the
    // buffer.
    if (Wayland_skipped)
        std::snprintf(Init_error, sizeof Init_error,
                      "%s; no Wayland display: WAYLAND_DISPLAY and XDG_RUNTIME_DIR are not set", SDL_GetError());
    else
        std::snprintf(Init_error, sizeof Init_error, "%s", SDL_GetError());
    return -1;
}

// Without a Wayland display named and without the runtime folder a Wayland
// connection cannot succeed, and the Wayland client library would print
// its own complaint while SDL tries: the other drivers that SDL tries by
// itself are tried alone (the offscreen, dummy and evdev drivers are used
// only when asked for by name).
static void plat_skip_unusable_wayland(void)
{
    Wayland_skipped = 0;
    const char *chosen = SDL_GetHint(SDL_HINT_VIDEO_DRIVER);
    const char *display = getenv("WAYLAND_DISPLAY");
    const char *runtime = getenv("XDG_RUNTIME_DIR");
    // Any one of these being non-empty leaves the choice to SDL; an empty variable counts as
    // unset.
    if ((chosen && *chosen) || (display && *display) || (runtime && *runtime))
        return;
    static const char *const Named_only[] = {"wayland", "offscreen", "dummy", "evdev"};
    std::string others;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); i++) {
        const char *name = SDL_GetVideoDriver(i);
        // A null name sets skip at once, and the || below then never reaches strcmp.
        int skip = !name;
        for (const char *n : Named_only)
            skip = skip || std::strcmp(name, n) == 0;
        if (skip)
            continue;
        if (!others.empty())
            others += ",";
        // The names form a comma-separated list that SDL tries in order: wayland, x11 and dummy
        // leave just "x11".
        others += name;
    }
    if (others.empty())
        return;
    // Over an empty SDL_VIDEO_DRIVER too, which would otherwise win.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, others.c_str(), SDL_HINT_OVERRIDE);
    Wayland_skipped = 1;
}

int plat_init(const char *title, int w, int h, int scale)
{
    Init_error[0] = 0;
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_CENTER, "1");
    // Must run before SDL_Init, which picks the video driver.
    plat_skip_unusable_wayland();
    if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS))
        return plat_init_failed();
    Sdl_signal_handlers = 1;
    Quit_requested = 0;
    Enter_swallow = 0;
    Plat_win.win_w = w * scale;
    // The width leads and the height follows from the aspect, rounded to the nearest: a width of
    // 640 at 4:3 gives 480.
    Plat_win.win_h = (int)((float)Plat_win.win_w / plat_frame_aspect(w, h) + 0.5f);
    // Being set is enough, even to an empty value. The error text becomes the reason in the log
    // line below.
    if (getenv("TARVEN_NO_GL"))
        SDL_SetError("TARVEN_NO_GL is set");
    else if (plat_open_gl_window(title, w, h) == 0)
        return 0;

    plat_log("OpenGL 3.3 window not available (%s): the SDL renderer is used", SDL_GetError());
    Plat_win.use_gl = 0;
    SDL_WindowFlags flags = SDL_WINDOW_RESIZABLE;
    if (Start_hidden) {
        flags |= SDL_WINDOW_HIDDEN;
        // Unlike in the OpenGL path, the size goes into Plat_win itself.
        plat_env_window_size(&Plat_win.win_w, &Plat_win.win_h);
    }
    if (!SDL_CreateWindowAndRenderer(title, Plat_win.win_w, Plat_win.win_h, flags, &Plat_win.window,
                                     &Plat_win.renderer)) {
        plat_pin_libraries();
        // Cleared so that a later plat_shutdown destroys neither.
        Plat_win.window = nullptr;
        Plat_win.renderer = nullptr;
        return plat_init_failed();
    }
    plat_pin_libraries();
    if (!Start_hidden && !Start_windowed)
        plat_go_borderless();
    plat_load_window_icon();
    SDL_SetRenderVSync(Plat_win.renderer, 1);
    SDL_HideCursor();
    return plat_set_frame_size(w, h);
}

// Takes things down in reverse: the GPU renderer while its context lives, then the context and the
// renderer before their window.
void plat_shutdown(void)
{
    if (Plat_win.use_gl)
        gpu_shutdown();
    plat_present_shutdown();
    if (Plat_win.gl_context)
        SDL_GL_DestroyContext(Plat_win.gl_context);
    if (Plat_win.renderer)
        SDL_DestroyRenderer(Plat_win.renderer);
    if (Plat_win.window)
        SDL_DestroyWindow(Plat_win.window);
    int *aspect = Plat_win.vga_aspect;
    // With the handles zeroed, a second call finds nothing left to destroy.
    memset(&Plat_win, 0, sizeof Plat_win);
    Plat_win.vga_aspect = aspect;
    // SDL_Quit closes every device: the controllers are let go first.
    plat_pad_close();
    plat_joy_close();
    SDL_Quit();
    Sdl_signal_handlers = 0;
}

// Gives SIGTERM and SIGINT back their default action, once per start: after the first quit
// request, another Ctrl+C ends the process at once.
void plat_quit_begun(void)
{
    if (!Sdl_signal_handlers)
        return;
    // SDL's handlers would turn a second signal into a quit event that no
    // loop reads any more.
    Sdl_signal_handlers = 0;
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

// ---- Events ----

// The frame rectangle in window units and the frame size.
static void plat_frame_rect(float *x, float *y, float *w, float *h, int *fw, int *fh)
{
    if (Plat_win.use_gl) {
        gpu_frame_rect(x, y, w, h, fw, fh);
        return;
    }
    *x = Plat_win.sdl_rect_x;
    *y = Plat_win.sdl_rect_y;
    *w = Plat_win.sdl_rect_w;
    *h = Plat_win.sdl_rect_h;
    *fw = Plat_win.frame_w;
    *fh = Plat_win.frame_h;
}

// Undoes the frame's offset and scale: with a 320-pixel frame shown 960 wide from x = 160, window
// x 640 becomes 160. Nothing is clamped, so a point beside the frame gives a value outside it.
void plat_window_to_frame(float *px, float *py)
{
    float rx, ry, rw, rh;
    int fw, fh;
    plat_frame_rect(&rx, &ry, &rw, &rh, &fw, &fh);
    // While the frame rectangle is empty, the whole window is taken as the frame.
    if (rw > 0 && rh > 0 && fw > 0 && fh > 0) {
        *px = (*px - rx) * (float)fw / rw;
        *py = (*py - ry) * (float)fh / rh;
    } else if (Plat_win.win_w > 0 && Plat_win.win_h > 0) {
        *px = *px * (float)Plat_win.frame_w / (float)Plat_win.win_w;
        *py = *py * (float)Plat_win.frame_h / (float)Plat_win.win_h;
    }
}

static bool plat_is_enter(const SDL_KeyboardEvent &k)
{
    return k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER;
}

int plat_pump(void)
{
    plat_log_tick();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_EVENT_QUIT:
            Quit_requested = 1;
            plat_quit_begun();
            break;
        case SDL_EVENT_KEY_DOWN:
            if (plat_is_enter(ev.key) && (ev.key.mod & SDL_KMOD_ALT)) {
                // Holding the keys down toggles once, yet the repeats are still kept from the
                // input code.
                if (!ev.key.repeat && Plat_win.window) {
                    if (Plat_win.borderless)
                        plat_leave_borderless();
                    else
                        plat_go_borderless();
                    plat_input_window_changed();
                }
                Enter_swallow = 1;
                break;
            }
            plat_input_sdl_event(&ev);
            break;
        case SDL_EVENT_KEY_UP:
            // Alt is not tested here, as it may have been let go before Enter.
            if (plat_is_enter(ev.key) && Enter_swallow) {
                Enter_swallow = 0;
                break;
            }
            plat_input_sdl_event(&ev);
            break;
        case SDL_EVENT_MOUSE_MOTION:
            // Converted in place, so the input code sees frame pixels; the relative motion in the
            // event keeps its window units.
            plat_window_to_frame(&ev.motion.x, &ev.motion.y);
            plat_input_sdl_event(&ev);
            break;
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
        case SDL_EVENT_MOUSE_BUTTON_UP:
            plat_window_to_frame(&ev.button.x, &ev.button.y);
            plat_input_sdl_event(&ev);
            break;
        default: plat_input_sdl_event(&ev); break;
        }
    }
    plat_input_hold_pointer();
    return Quit_requested ? 0 : 1;
}

void plat_request_quit(void)
{
    Quit_requested = 1;
    plat_quit_begun();
}

void plat_quit_clear(void)
{
    // Pumping goes on after this, but SIGTERM and SIGINT keep their default action.
    Quit_requested = 0;
}

// Queues a mouse event in window units; the next plat_pump maps it to the frame like a real one. A
// negative button means motion, 0 to 2 left, right and middle.
bool plat_inject_window_mouse(float x, float y, int button, int down)
{
    // SDL numbers the middle button before the right one, so the index needs this table.
    static const uint8_t sdl_buttons[3] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    if (button > 2)
        return false;
    SDL_Event ev;
    memset(&ev, 0, sizeof ev);
    SDL_WindowID id = Plat_win.window ? SDL_GetWindowID(Plat_win.window) : 0;
    if (button < 0) {
        ev.type = SDL_EVENT_MOUSE_MOTION;
        ev.motion.timestamp = SDL_GetTicksNS();
        ev.motion.windowID = id;
        ev.motion.x = x;
        ev.motion.y = y;
    } else {
        ev.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
        ev.button.timestamp = SDL_GetTicksNS();
        ev.button.windowID = id;
        ev.button.button = sdl_buttons[button];
        ev.button.down = down != 0;
        ev.button.clicks = 1;
        ev.button.x = x;
        ev.button.y = y;
    }
    return SDL_PushEvent(&ev);
}

void plat_mouse_warp_frame(int x, int y)
{
    SDL_Window *win = Plat_win.window;
    // Without the keyboard focus the pointer is left alone.
    if (!win || SDL_GetKeyboardFocus() != win)
        return;
    float rx, ry, rw, rh;
    int fw, fh;
    plat_frame_rect(&rx, &ry, &rw, &rh, &fw, &fh);
    if (rw <= 0 || rh <= 0 || fw <= 0 || fh <= 0)
        return;
    // The reverse of plat_window_to_frame, aimed at the pixel's middle: at three times the size, x
    // 10 goes to 31.5 and maps back to 10.5, still pixel 10.
    SDL_WarpMouseInWindow(win, rx + ((float)x + 0.5f) * rw / (float)fw, ry + ((float)y + 0.5f) * rh / (float)fh);
}

// ---- Time ----

uint64_t plat_time_us(void)
{
    return SDL_GetTicksNS() / 1000;
}

void plat_sleep_ms(uint32_t ms)
{
    SDL_Delay(ms);
}
