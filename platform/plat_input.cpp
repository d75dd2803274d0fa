// SDL input events in the engine's vocabulary: PC set-1 key codes, typed
// code points, mouse buttons and whole-pixel motion; relative mode, grab,
// pointer hold and the -inputlog trace.
#include "platform/plat_input.h"

#include <SDL3/SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/plat.h"
#include "platform/plat_joy.h"

// Turns SDL events into calls of four registered handlers, and keeps the mouse mode, grab and text
// input of the first window in line with what was asked. Each event first settles pending window
// state, then is traced and logged, and only then translated; events without a case of their own
// go to the joystick code. Wheel steps are the exception to the handlers: they pile up until they
// are read. Requests may come before a window exists, because wanted and applied values are kept
// apart and compared again at later events.
static plat_key_handler_fn Key_handler;
static plat_text_handler_fn Text_handler;
static plat_mouse_button_fn Mouse_button_handler;
static plat_mouse_motion_fn Mouse_motion_handler;

// Indexed by SDL scancode; 0 marks a key without a game code. It is filled from Key_map on first
// use, so readers call fill_scancode_table first.
static uint8_t Scancode_table[512];
static int Scancode_table_filled;

// The wanted value is the caller's last request, the applied one what was last passed to the
// window. While they differ, each SDL event tries again.
static int Text_wanted, Text_applied;
// Buttons reported as held, by engine number: 0 left, 1 right, 2 middle. Losing the focus uses it
// to release them.
static int Mouse_down[3];
// Motion below one whole pixel, carried into the next event with its sign.
static float Rel_frac_x, Rel_frac_y;
// The part of a wheel step not yet counted; Wheel_steps holds the whole steps waiting to be read.
static float Wheel_frac;
static int Wheel_steps;
static int Relative_wanted, Relative_applied;
// -1 equals neither off nor on, so the first pass with a window makes the grab call whatever the
// screen mode is.
static int Grab_applied = -1;
static int Grab_dirty = 1;
static int Input_log;

// Log limits of the messages and the trace.
static int Text_logs, Relative_logs, Grab_logs, Refocus_logs, Warp_logs;
// Lines written so far per kind of trace. Past its limit a kind shows up only in the per-second
// summary, if it is counted there.
static int Trace_window, Trace_keys, Trace_motion, Trace_buttons;

// Per-second counters of the trace.
static struct {
    int key_downs, key_repeats, key_ups;
    unsigned keyboard;
    int motions, still_motions;
    double sum_xrel, sum_yrel;
    unsigned mouse;
    int buttons, wheels, warps;
    // Time of the last summary check that was due; 0 means none yet, which lets the next check
    // through at once.
    uint64_t last_ms;
} Sec;

struct key_map_row {
    SDL_Scancode sc;
    uint8_t code;
};

// SDL scancode -> PC set-1 make code (E0 keys as 0x80 | code).
static constexpr key_map_row Key_map[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_PAUSE, 0x61},
    {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3},
};
// Adding or dropping a row stops the build until this count is changed with it.
static_assert(sizeof(Key_map) / sizeof(Key_map[0]) == 103, "the key table has 103 rows");

// Several scancodes may share one code: BACKSLASH and NONUSHASH both give 0x2B. The reverse search
// in plat_key_layout_char depends on which of them comes first.
static void fill_scancode_table(void)
{
    if (Scancode_table_filled)
        return;
    memset(Scancode_table, 0, sizeof Scancode_table);
    for (const key_map_row &r : Key_map)
        if ((int)r.sc > 0 && (int)r.sc < 512)
            Scancode_table[r.sc] = r.code;
    Scancode_table_filled = 1;
}

// Gives 0 for a scancode out of range or not in the table. The up arrow gives 0xC8, which is 0x80
// | 0x48, while keypad 8 gives the bare 0x48.
int plat_scancode_to_key(int sdl_scancode)
{
    fill_scancode_table();
    if (sdl_scancode < 1 || sdl_scancode > 511)
        return 0;
    return Scancode_table[sdl_scancode];
}

static int video_running(void)
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

// Null when video is not running or no window exists. Only the list is freed; the window still
// belongs to SDL.
static SDL_Window *first_window(void)
{
    if (!video_running())
        return nullptr;
    int n = 0;
    SDL_Window **list = SDL_GetWindows(&n);
    SDL_Window *w = (list && n > 0) ? list[0] : nullptr;
    SDL_free(list);
    return w;
}

static const char *on_off(int on)
{
    return on ? "on" : "off";
}

// ---- Registration and entry points ----

void plat_set_key_handler(plat_key_handler_fn fn)
{
    Key_handler = fn;
}

void plat_set_text_handler(plat_text_handler_fn fn)
{
    Text_handler = fn;
}

void plat_set_mouse_handlers(plat_mouse_button_fn button_fn, plat_mouse_motion_fn motion_fn)
{
    Mouse_button_handler = button_fn;
    Mouse_motion_handler = motion_fn;
}

// Codes outside 1..255 stop here, so the handler never sees the 0 that stands for an unmapped key,
// and down reaches it as exactly 0 or 1.
void plat_input_key(int code, int down)
{
    if (code >= 1 && code <= 255 && Key_handler)
        Key_handler(code, down != 0);
}

// Decodes UTF-8 by hand and passes one code point per handler call. The lead byte tells how many
// continuation bytes follow; a broken sequence is dropped and decoding resumes at the byte that
// broke it.
void plat_input_text(const char *utf8)
{
    if (!utf8)
        return;
    const uint8_t *p = (const uint8_t *)utf8;
    while (*p) {
        uint8_t b = *p;
        int more;
        uint32_t cp;
        if (b < 0x80) {
            more = 0;
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            more = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3;
            cp = b & 0x07;
        } else {
            p++; // stray continuation byte or 0xF8 and above
            continue;
        }
        p++;
        int ok = 1;
        for (int i = 0; i < more; i++) {
            // The closing zero byte fails this test too, so a sequence cut off at the end of the
            // string is never read past it.
            if ((*p & 0xC0) != 0x80) {
                ok = 0; // drop what came before; go on at this byte
                break;
            }
            // Each continuation byte adds six bits: C3 A9 starts with 0x03, and (0x03 << 6) | 0x29
            // gives 0xE9, the letter é.
            cp = (cp << 6) | (*p & 0x3F);
            p++;
        }
        if (ok && Text_handler)
            Text_handler(cp);
    }
}

void plat_input_mouse_button(int button, int down)
{
    if (Mouse_button_handler)
        Mouse_button_handler(button, down != 0);
}

void plat_input_mouse_motion(int dx, int dy, int x, int y)
{
    if (Mouse_motion_handler)
        Mouse_motion_handler(dx, dy, x, y);
}

void plat_input_mouse_wheel(int steps)
{
    // Steps not yet read saturate instead of wrapping.
    int64_t sum = (int64_t)Wheel_steps + steps;
    Wheel_steps = sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : (int)sum;
}

// Reading empties the counter, so each step is given out once. The fraction in Wheel_frac stays
// for later events.
int plat_mouse_wheel(void)
{
    int s = Wheel_steps;
    Wheel_steps = 0;
    return s;
}

// ---- Mouse mode, grab and text input ----

static void plat_apply_mouse_state(void)
{
    // Without a window nothing is marked as applied and Grab_dirty stays set, so the work waits
    // for a later event.
    SDL_Window *w = first_window();
    if (!w)
        return;
    if (Relative_wanted != Relative_applied) {
        bool ok = SDL_SetWindowRelativeMouseMode(w, Relative_wanted != 0);
        if (Relative_logs < 200) {
            Relative_logs++;
            plat_log("Input: relative mouse mode %s: %s (SDL reports %d)", on_off(Relative_wanted),
                     ok ? "ok" : SDL_GetError(), SDL_GetWindowRelativeMouseMode(w) ? 1 : 0);
        }
        // Only success is recorded. After a failure the values still differ and the next event
        // tries again, which is why the log line has a limit.
        if (ok)
            Relative_applied = Relative_wanted;
    }
    // The grab is not requested by callers: it follows the full-screen state, on in full screen
    // and off in a window.
    int grab = plat_is_fullscreen() ? 1 : 0;
    if (grab != Grab_applied) {
        bool ok = SDL_SetWindowMouseGrab(w, grab != 0);
        if (Grab_logs < 200) {
            Grab_logs++;
            plat_log("Input: mouse grab %s: %s", on_off(grab), ok ? "ok" : SDL_GetError());
        }
        if (ok)
            Grab_applied = grab;
    }
    Grab_dirty = 0;
}

void plat_input_window_changed(void)
{
    // Set before the attempt, so that the grab is looked at again later if no window exists yet.
    Grab_dirty = 1;
    plat_apply_mouse_state();
}

void plat_mouse_set_relative(int on)
{
    // Fractions left from the earlier mode must not add a pixel to the first motion of the new
    // one. They are dropped even when the mode does not change.
    Rel_frac_x = 0;
    Rel_frac_y = 0;
    Relative_wanted = on != 0;
    if (Relative_wanted == Relative_applied && !Grab_dirty)
        return;
    plat_apply_mouse_state();
}

int plat_mouse_get_relative(void)
{
    // This is the request, not the window's state; the two differ while no window exists or SDL
    // refuses the mode.
    return Relative_wanted;
}

static void apply_text_input(void)
{
    SDL_Window *w = first_window();
    if (!w || Text_wanted == Text_applied)
        return;
    bool ok = Text_wanted ? SDL_StartTextInput(w) : SDL_StopTextInput(w);
    if (Text_logs < 100) {
        Text_logs++;
        plat_log("Input: text input %s: %s", on_off(Text_wanted), ok ? "ok" : SDL_GetError());
    }
    // Taken as applied whatever SDL answered, so a refused request is not repeated at every event.
    // This value also decides whether text events reach the handler.
    Text_applied = Text_wanted;
}

void plat_text_input(int on)
{
    Text_wanted = on != 0;
    apply_text_input();
}

// Looks up which character the current keyboard layout puts on a game key without modifiers. On a
// French AZERTY layout code 0x10, the Q position, gives 'a'. The answer is 0 without video, for an
// unknown code or for a key without a printable character.
uint32_t plat_key_layout_char(int code)
{
    if (!video_running() || code < 1 || code > 255)
        return 0;
    fill_scancode_table();
    // The lowest scancode with the code wins and ends the search, even when its key has no
    // character: 0x2B is answered by BACKSLASH (49), not NONUSHASH (50).
    for (int sc = 1; sc < 512; sc++) {
        if (Scancode_table[sc] != code)
            continue;
        SDL_Keycode k = SDL_GetKeyFromScancode((SDL_Scancode)sc, SDL_KMOD_NONE, false);
        // Leaves out control characters such as Return (13), DEL, and keys that SDL names by
        // scancode instead of a character, such as F1 or the keypad.
        if (k < 32 || k == 127 || (k & SDLK_SCANCODE_MASK))
            return 0;
        return (uint32_t)k;
    }
    return 0;
}

void plat_set_input_log(int on)
{
    Input_log = on != 0;
}

int plat_input_log(void)
{
    return Input_log;
}

// ---- Trace ----

static int has_focus(void)
{
    return video_running() && SDL_GetKeyboardFocus() != nullptr;
}

// Writes the summary at most once a second. It has no timer: it runs with each event and from
// plat_input_hold_pointer, so the interval is a minimum, not exact.
static void plat_input_second(void)
{
    if (!Input_log)
        return;
    uint64_t now = SDL_GetTicks();
    if (Sec.last_ms != 0 && now - Sec.last_ms < 1000)
        return;
    // A tick count of 0 is stored as 1, because 0 means that no check was due yet.
    Sec.last_ms = now ? now : 1;
    // With nothing counted no line is written, but the second has already started afresh.
    if (!Sec.key_downs && !Sec.key_ups && !Sec.motions && !Sec.buttons && !Sec.wheels && !Sec.warps)
        return;
    plat_log("Input second: keys %d down (%d repeats) %d up (keyboard %u), mouse %d motions (%d with no "
             "relative motion) sum xrel %.1f yrel %.1f (mouse %u), %d buttons, %d wheel, %d warps, "
             "relative %d, grab %d, focus %d",
             Sec.key_downs, Sec.key_repeats, Sec.key_ups, Sec.keyboard, Sec.motions, Sec.still_motions, Sec.sum_xrel,
             Sec.sum_yrel, Sec.mouse, Sec.buttons, Sec.wheels, Sec.warps, Relative_applied, Grab_applied, has_focus());
    // The time and the last device ids outlive the clearing; the counters start again at 0.
    uint64_t keep = Sec.last_ms;
    unsigned kb = Sec.keyboard, mouse = Sec.mouse;
    memset(&Sec, 0, sizeof Sec);
    Sec.last_ms = keep;
    Sec.keyboard = kb;
    Sec.mouse = mouse;
}

// Null means that the event is not traced; trace_event uses this as its filter for the events it
// has no case for.
static const char *window_event_name(uint32_t type)
{
    switch (type) {
    case SDL_EVENT_WINDOW_MOVED: return "moved";
    case SDL_EVENT_WINDOW_RESIZED: return "resized";
    case SDL_EVENT_WINDOW_MOUSE_ENTER: return "mouse enter";
    case SDL_EVENT_WINDOW_MOUSE_LEAVE: return "mouse leave";
    case SDL_EVENT_WINDOW_FOCUS_GAINED: return "focus gained";
    case SDL_EVENT_WINDOW_FOCUS_LOST: return "focus lost";
    case SDL_EVENT_WINDOW_ENTER_FULLSCREEN: return "enter full screen";
    case SDL_EVENT_WINDOW_LEAVE_FULLSCREEN: return "leave full screen";
    default: return nullptr;
    }
}

// Counts for the summary without limit, while the detailed lines stop at their limits. It only
// looks at the event and calls no handler.
static void trace_event(const SDL_Event *ev)
{
    switch (ev->type) {
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP: {
        const SDL_KeyboardEvent &k = ev->key;
        if (k.down) {
            Sec.key_downs++;
            if (k.repeat)
                Sec.key_repeats++;
        } else {
            Sec.key_ups++;
        }
        Sec.keyboard = k.which;
        if (Trace_keys < 200) {
            Trace_keys++;
            int sc = (int)k.scancode;
            plat_log("Input key %s: scancode %d (%s), key 0x%x, mod 0x%x, repeat %d, keyboard %u, game code 0x%02x",
                     k.down ? "down" : "up", sc, SDL_GetScancodeName(k.scancode), (unsigned)k.key, (unsigned)k.mod,
                     k.repeat ? 1 : 0, (unsigned)k.which, plat_scancode_to_key(sc));
        }
        break;
    }
    case SDL_EVENT_TEXT_INPUT:
        if (Trace_keys < 200 && ev->text.text) {
            Trace_keys++;
            // Room for 20 bytes at three characters each (a space and two hex digits) plus the
            // terminator. Longer text is cut in the trace only.
            char hex[3 * 20 + 1];
            int len = 0;
            hex[0] = 0;
            // Each step overwrites the terminator of the one before, so é becomes " c3 a9".
            for (const uint8_t *p = (const uint8_t *)ev->text.text; *p && len < 20; p++, len++)
                snprintf(hex + 3 * len, sizeof hex - 3 * len, " %02x", *p);
            plat_log("Input text: UTF-8%s, text input %d", hex, Text_applied);
        }
        break;
    case SDL_EVENT_MOUSE_MOTION: {
        const SDL_MouseMotionEvent &m = ev->motion;
        Sec.motions++;
        if (m.xrel == 0 && m.yrel == 0)
            Sec.still_motions++;
        Sec.sum_xrel += m.xrel;
        Sec.sum_yrel += m.yrel;
        Sec.mouse = m.which;
        if (Trace_motion < 200) {
            Trace_motion++;
            plat_log("Input motion: mouse %u, x %.1f y %.1f (frame pixels), xrel %.2f yrel %.2f, relative %d",
                     (unsigned)m.which, m.x, m.y, m.xrel, m.yrel, Relative_applied);
        }
        break;
    }
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP: {
        const SDL_MouseButtonEvent &b = ev->button;
        Sec.buttons++;
        Sec.mouse = b.which;
        if (Trace_buttons < 200) {
            Trace_buttons++;
            plat_log("Input button %s: mouse %u, button %d, x %.1f y %.1f", b.down ? "down" : "up", (unsigned)b.which,
                     b.button, b.x, b.y);
        }
        break;
    }
    case SDL_EVENT_MOUSE_WHEEL:
        Sec.wheels++;
        Sec.mouse = ev->wheel.which;
        break;
    default: {
        const char *name = window_event_name(ev->type);
        if (name && Trace_window < 300) {
            Trace_window++;
            plat_log("Input window: %s, data %d %d, relative %d, grab %d", name, (int)ev->window.data1,
                     (int)ev->window.data2, Relative_applied, Grab_applied);
        }
        break;
    }
    }
}

// Runs for every event whether or not the trace is on, so keyboards and mice coming and going are
// always in the log.
static void log_device_event(const SDL_Event *ev)
{
    switch (ev->type) {
    case SDL_EVENT_KEYBOARD_ADDED:
    case SDL_EVENT_KEYBOARD_REMOVED: {
        SDL_KeyboardID id = ev->kdevice.which;
        const char *name = SDL_GetKeyboardNameForID(id);
        plat_log("Input: keyboard %u %s ('%s')", (unsigned)id,
                 ev->type == SDL_EVENT_KEYBOARD_ADDED ? "added" : "removed", name && *name ? name : "?");
        break;
    }
    case SDL_EVENT_MOUSE_ADDED:
    case SDL_EVENT_MOUSE_REMOVED: {
        SDL_MouseID id = ev->mdevice.which;
        const char *name = SDL_GetMouseNameForID(id);
        plat_log("Input: mouse %u %s ('%s')", (unsigned)id, ev->type == SDL_EVENT_MOUSE_ADDED ? "added" : "removed",
                 name && *name ? name : "?");
        break;
    }
    default: break;
    }
}

// ---- Events ----

void plat_input_sdl_event(const SDL_Event *ev)
{
    if (!ev)
        return;
    // Settles requests made before the window existed or refused earlier, before this event is
    // translated under the old mode.
    if (Relative_wanted != Relative_applied || Grab_dirty)
        plat_apply_mouse_state();
    if (Text_wanted != Text_applied)
        apply_text_input();
    fill_scancode_table();
    // Traced before the summary check so that this event is counted in it, and before the handlers
    // so that its line precedes theirs.
    if (Input_log)
        trace_event(ev);
    log_device_event(ev);
    plat_input_second();

    switch (ev->type) {
    case SDL_EVENT_WINDOW_FOCUS_LOST:
        // The release of a held button may go to another window once the focus is gone. Sending it
        // now keeps a button from staying down in the engine; buttons not held send nothing.
        for (int b = 0; b < 3; b++) {
            if (Mouse_down[b]) {
                Mouse_down[b] = 0;
                plat_input_mouse_button(b, 0);
            }
        }
        break;
    case SDL_EVENT_WINDOW_ENTER_FULLSCREEN:
    case SDL_EVENT_WINDOW_LEAVE_FULLSCREEN:
        Grab_dirty = 1;
        plat_apply_mouse_state();
        break;
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP: {
        int sc = (int)ev->key.scancode;
        // Auto-repeat is not filtered: a held key arrives as down again and again. Keys without a
        // game code are dropped.
        if (sc >= 1 && sc <= 511 && Scancode_table[sc])
            plat_input_key(Scancode_table[sc], ev->key.down ? 1 : 0);
        break;
    }
    case SDL_EVENT_TEXT_INPUT:
        // Text that arrives while text input is off is ignored.
        if (Text_applied)
            plat_input_text(ev->text.text);
        break;
    case SDL_EVENT_MOUSE_MOTION: {
        float fx = ev->motion.xrel + Rel_frac_x;
        float fy = ev->motion.yrel + Rel_frac_y;
        int dx = (int)fx, dy = (int)fy; // truncated toward zero
        // Keeps what truncation cut off, so slow motion is not lost: three events of 0.6 give 0, 1
        // and 0 pixels and leave 0.8. Going the other way, -1.5 gives -1 and keeps -0.5. The
        // handler is called even for 0, 0, with the position.
        Rel_frac_x = fx - (float)dx;
        Rel_frac_y = fy - (float)dy;
        plat_input_mouse_motion(dx, dy, (int)ev->motion.x, (int)ev->motion.y);
        break;
    }
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP: {
        int b;
        switch (ev->button.button) {
        case SDL_BUTTON_LEFT: b = 0; break;
        case SDL_BUTTON_MIDDLE: b = 2; break;
        case SDL_BUTTON_RIGHT: b = 1; break;
        // Other buttons, such as the side ones, end here and do not reach the joystick code
        // either.
        default: return;
        }
        Mouse_down[b] = ev->button.down ? 1 : 0;
        plat_input_mouse_button(b, Mouse_down[b]);
        break;
    }
    case SDL_EVENT_MOUSE_WHEEL: {
        float v = ev->wheel.y;
        // SDL marks a wheel whose values are reversed (natural scrolling); negating brings both
        // kinds to the same sign.
        if (ev->wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            v = -v;
        v += Wheel_frac;
        // Fine-grained wheels send parts of a step: 0.5 twice gives 0 and then 1, with nothing
        // left over.
        int steps = (int)v;
        Wheel_steps += steps;
        Wheel_frac = v - (float)steps;
        break;
    }
    default: plat_joy_sdl_event(ev); break;
    }
}

// Keeps the pointer captured while relative mode is wanted and the first window has the keyboard
// focus. It restores the mode if the window lost it, hides the cursor and, where the pointer can
// be placed, brings it back to the window's center.
void plat_input_hold_pointer(void)
{
    // Comes before the early returns, so a due summary is written even when no events arrive or
    // relative mode is off.
    plat_input_second();
    if (!Relative_wanted || !video_running())
        return;
    SDL_Window *w = first_window();
    if (!w || SDL_GetKeyboardFocus() != w)
        return;
    // Asks SDL instead of comparing the wanted and applied values, which still agree when the
    // window lost the mode by other means.
    if (!SDL_GetWindowRelativeMouseMode(w)) {
        bool ok = SDL_SetWindowRelativeMouseMode(w, true);
        if (Refocus_logs < 50) {
            Refocus_logs++;
            plat_log("Input: the relative mode was off with the focus: set again, %s", ok ? "ok" : SDL_GetError());
        }
        Relative_applied = 1;
    }
    if (SDL_CursorVisible())
        SDL_HideCursor();
    const char *driver = SDL_GetCurrentVideoDriver();
    // Wayland gives programs no general way to read or set the global pointer position, so the
    // steps below are left to the other drivers.
    if (driver && strcmp(driver, "wayland") == 0)
        return;
    int wx, wy, ww, wh;
    if (!SDL_GetWindowPosition(w, &wx, &wy) || !SDL_GetWindowSize(w, &ww, &wh) || ww <= 0 || wh <= 0)
        return;
    float gx = 0, gy = 0;
    SDL_MouseButtonFlags buttons = SDL_GetGlobalMouseState(&gx, &gy);
    float cx = (float)(wx + ww / 2), cy = (float)(wy + wh / 2);
    // The right and bottom edges are exclusive. Window and pointer are both in desktop
    // coordinates, which is why the global mouse state is read.
    int inside = gx >= wx && gx < wx + ww && gy >= wy && gy < wy + wh;
    // Two pixels of play avoid a warp at every call. For a 640x480 window at 100,50 the center is
    // 420,290, and a pointer at 421.5,289 is left alone.
    if (inside && fabsf(gx - cx) <= 2 && fabsf(gy - cy) <= 2)
        return;
    // A button held outside the window may belong to something else, such as a drag of the title
    // bar, which a warp would disturb.
    if (!inside && buttons)
        return;
    SDL_WarpMouseGlobal(cx, cy);
    if (Input_log)
        Sec.warps++;
    if (Warp_logs < 20) {
        Warp_logs++;
        plat_log("Input: warp of the pointer from %.1f,%.1f to the center %.1f,%.1f (window %d,%d %dx%d, buttons 0x%x)",
                 gx, gy, cx, cy, wx, wy, ww, wh, (unsigned)buttons);
    }
}

// ---- Diagnostics at start ----

void plat_input_log_start(void)
{
    // A new log's trace counts afresh: its first summary comes with its
    // first traced event.
    memset(&Sec, 0, sizeof Sec);
    // The version macros come from the headers at build time, SDL_GetVersion from the library in
    // use; logging both shows a mismatch.
    int v = SDL_GetVersion();
    plat_log("Input: SDL compiled %d.%d.%d, linked %d.%d.%d (%s)", SDL_MAJOR_VERSION, SDL_MINOR_VERSION,
             SDL_MICRO_VERSION, SDL_VERSIONNUM_MAJOR(v), SDL_VERSIONNUM_MINOR(v), SDL_VERSIONNUM_MICRO(v),
             SDL_GetRevision());

    static const char *const env_names[] = {
        "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
        "DISPLAY",          "WAYLAND_DISPLAY",     "SDL_VIDEO_DRIVER",    "LANG",
        "XMODIFIERS",       "GTK_IM_MODULE",
    };
    for (const char *name : env_names) {
        const char *val = getenv(name);
        // A variable set to nothing prints as empty, which keeps it apart from one that is not
        // set.
        plat_log("Input: environment %s=%s", name, val ? val : "(not set)");
    }

    static const char *const hint_names[] = {
        SDL_HINT_MOUSE_RELATIVE_MODE_CENTER,
        SDL_HINT_MOUSE_RELATIVE_WARP_MOTION,
        SDL_HINT_MOUSE_EMULATE_WARP_WITH_RELATIVE,
        SDL_HINT_MOUSE_RELATIVE_SYSTEM_SCALE,
        SDL_HINT_MOUSE_RELATIVE_SPEED_SCALE,
        SDL_HINT_MOUSE_NORMAL_SPEED_SCALE,
        SDL_HINT_MOUSE_RELATIVE_CURSOR_VISIBLE,
        SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH,
        SDL_HINT_MOUSE_AUTO_CAPTURE,
        SDL_HINT_VIDEO_X11_XRANDR,
        SDL_HINT_VIDEO_DRIVER,
        SDL_HINT_KEYCODE_OPTIONS,
        SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT,
        SDL_HINT_VIDEO_FORCE_EGL,
    };
    for (const char *name : hint_names) {
        const char *val = SDL_GetHint(name);
        // Null means that nobody set the hint, so SDL's own default holds; its value is not known
        // here.
        plat_log("Input: hint %s=%s", name, val ? val : "(default)");
    }

    // Displays, windows and the device lists below are only asked for once video is running; the
    // lines above need no video.
    if (!video_running())
        return;
    int n = 0;
    SDL_DisplayID *displays = SDL_GetDisplays(&n);
    // The list is null when the query fails; the loop is then skipped, and freeing null does
    // nothing.
    for (int i = 0; displays && i < n; i++) {
        SDL_Rect b = {0, 0, 0, 0}, u = {0, 0, 0, 0};
        SDL_GetDisplayBounds(displays[i], &b);
        SDL_GetDisplayUsableBounds(displays[i], &u);
        plat_log("Input: display %u bounds %d,%d %dx%d, usable %d,%d %dx%d, content scale %.2f", (unsigned)displays[i],
                 b.x, b.y, b.w, b.h, u.x, u.y, u.w, u.h, (double)SDL_GetDisplayContentScale(displays[i]));
    }
    SDL_free(displays);

    SDL_Window *w = first_window();
    if (w) {
        int x = 0, y = 0, ww = 0, wh = 0;
        SDL_GetWindowPosition(w, &x, &y);
        SDL_GetWindowSize(w, &ww, &wh);
        plat_log("Input: window flags 0x%llx, position %d,%d, size %dx%d, display scale %.2f, pixel density %.2f",
                 (unsigned long long)SDL_GetWindowFlags(w), x, y, ww, wh, (double)SDL_GetWindowDisplayScale(w),
                 (double)SDL_GetWindowPixelDensity(w));
    }

    n = 0;
    SDL_KeyboardID *kbs = SDL_GetKeyboards(&n);
    // A failed query logs 0 keyboards, the same as an empty list.
    plat_log("Input: %d keyboards", kbs ? n : 0);
    for (int i = 0; kbs && i < n; i++) {
        const char *name = SDL_GetKeyboardNameForID(kbs[i]);
        plat_log("Input: keyboard %u '%s'", (unsigned)kbs[i], name && *name ? name : "?");
    }
    SDL_free(kbs);
    n = 0;
    SDL_MouseID *mice = SDL_GetMice(&n);
    plat_log("Input: %d mice", mice ? n : 0);
    for (int i = 0; mice && i < n; i++) {
        const char *name = SDL_GetMouseNameForID(mice[i]);
        plat_log("Input: mouse %u '%s'", (unsigned)mice[i], name && *name ? name : "?");
    }
    // Only the list is freed, as with the keyboards; the names belong to SDL.
    SDL_free(mice);
}
