// Scripted input: the -fescript file, played one frame at a time.
#include "engine/frontend/script.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/shutdown.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/mem/mem.h"
#include "engine/ui/automap.h"
#include "engine/ui/display.h"
#include "engine/ui/newmenu.h"
#include "engine/ui/screenshot.h"
#include "platform/plat.h"
#include "platform/plat_input.h"
#include "platform/plat_joy.h"

// Plays a loaded list of command lines into the shared input state, one frame at a time.
// script_load fills the list, script_frame first finishes what the last command left open (a
// click, a text, a wait) and only then runs new lines through the Commands table. The handlers
// mostly set the scripted mouse, key and text variables, while some call the platform layer
// directly. A frame loop either reads those variables itself or calls zolfe_menu_script_frame,
// which turns them into device events. Nothing runs until script_load has read a file, and
// script_close frees the lines.
char *Script_line[SCRIPT_MAX_LINES];
int Script_n;
int Script_pos;
// Frames still to skip.
static int Script_wait;
int Script_btn;
int Script_rbtn;
int Fe_mx = 320, Fe_my = 240;
static int Script_moved;
static char Script_text[SCRIPT_TEXT_MAX + 1];
// Text still to type and the next character of it.
static int Script_text_pos;
char Script_utf8[5];
// The key that `hold` keeps down and the frames it has left; zolfe_menu_script_frame counts them
// down and sends the key up.
static int Script_hold_key, Script_hold_frames;
float Script_win_x, Script_win_y;
int Script_win_up;
const char *Script_shot;
int Script_in_game;
int Fe_key;
int Fe_quit;
int Fe_frame_count;

// Set at the first load that has a path, even if the file does not open, so the message is printed
// once. script_close leaves it set; script_reset clears it.
static int Loaded;
// The button states last fed to the platform layer.
static int Sent_btn, Sent_rbtn;

// A longer word is cut here. The longest command name, "presentstate", has 12 characters, so a cut
// word of 15 still matches none; a new command name has to stay within the limit.
constexpr int SCRIPT_WORD_MAX = 15; // characters of the command word
constexpr int SCRIPT_REST_MAX = 159;

constexpr int KEY_CODE_LSHIFT = 42;
constexpr int KEY_CODE_LCTRL = 29;

struct script_name {
    const char *name;
    int code;
};

static constexpr script_name Key_names[] = {
    {"esc", 1},     {"enter", 28}, {"space", 57}, {"pgup", 201},  {"pgdn", 209},  {"left", 203},
    {"right", 205}, {"up", 200},   {"down", 208}, {"backsp", 14}, {"f1", 59},     {"f2", 60},
    {"f3", 61},     {"f4", 62},    {"f5", 63},    {"f6", 64},     {"f7", 65},     {"f8", 66},
    {"f9", 67},     {"f10", 68},   {"f11", 87},   {"f12", 88},    {"tab", 15},    {"home", 199},
    {"end", 207},   {"ins", 210},  {"del", 211},  {"lctrl", 29},  {"lshift", 42}, {"lalt", 56},
};
static_assert(sizeof Key_names / sizeof Key_names[0] == 30, "30 key names");

static constexpr script_name Pad_buttons[] = {
    {"a", 0},  {"b", 1},  {"x", 2},   {"y", 3},    {"back", 4},   {"guide", 5},  {"start", 6},   {"ls", 7},
    {"rs", 8}, {"lb", 9}, {"rb", 10}, {"dup", 11}, {"ddown", 12}, {"dleft", 13}, {"dright", 14},
};
static constexpr script_name Pad_axes[] = {
    {"lx", 0}, {"ly", 1}, {"rx", 2}, {"ry", 3}, {"lt", 4}, {"rt", 5},
};

// Compares with case, unlike the command words: "esc" is found, "Esc" gives -1, and key_code then
// takes the key of its first character.
template <size_t N> static int name_code(const script_name (&table)[N], const char *name)
{
    for (const script_name &n : table)
        if (std::strcmp(n.name, name) == 0)
            return n.code;
    return -1;
}

// ---- Key codes ----

// The character a key code (with the shift bit) types, -1 when none.
static int key_char(int entry)
{
    int c = key_to_ascii(entry);
    return c == 255 ? -1 : c;
}

// The lowest key code that types c unshifted, else the lowest that types it
// shifted (with the shift bit); 0 when no key types it.
static int char_key_code(int c)
{
    // An empty name arrives as 0 and has no key. A negative c has to stop here too, because
    // key_char answers -1 for keys without a character and the first of those would match.
    if (c <= 0)
        return 0;
    // The unshifted pass comes first, so a character that a plain key types does not come back
    // with the shift bit; a capital letter is normally found in the second pass.
    for (int code = 1; code <= 255; code++)
        if (key_char(code) == c)
            return code;
    for (int code = 1; code <= 255; code++)
        if (key_char(code | KEY_SHIFTED) == c)
            return code | KEY_SHIFTED;
    return 0;
}

// "ctrl-" and a key, a key name, or the key of the first character.
static int key_code(const char *name)
{
    // The mask drops the shift bit of the inner key, so "ctrl-a" and "ctrl-A" differ only if
    // different keys type them. "ctrl-f5" gives 63 | 0x400 = 0x43F. A bare "ctrl-" has no key
    // after it and falls through to the key of its "c".
    if (str_caseprefix(name, "ctrl-") && name[5])
        return (key_code(name + 5) & 0xFF) | KEY_CTRLED;
    int code = name_code(Key_names, name);
    // The cast keeps bytes from 0x80 up positive, so they are looked up as characters instead of
    // being refused as negative.
    return code >= 0 ? code : char_key_code((unsigned char)name[0]);
}

// ---- Reading ----

static bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

static const char *skip_space(const char *p)
{
    while (is_space(*p))
        p++;
    return p;
}

// The next word of at most max characters into out (of max + 1 bytes); the
// text after it.
static const char *next_word(const char *p, char *out, int max)
{
    p = skip_space(p);
    int n = 0;
    // A word longer than max is split: the returned pointer stands at its first character not
    // copied.
    while (*p && !is_space(*p) && n < max)
        out[n++] = *p++;
    out[n] = 0;
    return p;
}

// The next integer, kept within int; *ok 0 when none is there.
static const char *next_int(const char *p, int *value, int *ok)
{
    char *end;
    errno = 0;
    long v = std::strtol(p, &end, 10);
    *ok = end != p;
    // Out-of-range numbers stick at the ends, so 3000000000 becomes 2147483647. Without a number
    // *value stays as it was, which is why the callers set it to 0 beforehand.
    if (*ok)
        *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v;
    return end;
}

// X and Y of the rest, 0 where absent.
static void read_xy(const char *rest, int *x, int *y)
{
    int ok;
    *x = *y = 0;
    // Y is read only after a valid X, so "abc 5" gives 0 and 0.
    const char *p = next_int(rest, x, &ok);
    if (ok)
        next_int(p, y, &ok);
}

// ---- Typing ----

// The next character of the text into Script_utf8; outside typed-text mode
// a one-byte character becomes the frame's key instead.
static void type_next(void)
{
    const unsigned char *p = (const unsigned char *)Script_text + Script_text_pos;
    if (!*p)
        return;
    int len = 1;
    // The lead byte gives the length: for the two bytes C3 A9, C3 & E0 is C0, so both are taken
    // together. At most four bytes and the closing zero fill Script_utf8 exactly.
    if ((*p & 0xE0) == 0xC0)
        len = 2;
    else if ((*p & 0xF0) == 0xE0)
        len = 3;
    else if ((*p & 0xF8) == 0xF0)
        len = 4;
    int n = 0;
    // Testing p[n] stops at the end of a text cut inside a character, so the position cannot step
    // past the closing zero.
    do
        Script_utf8[n] = (char)p[n];
    while (++n < len && p[n]);
    Script_utf8[n] = 0;
    Script_text_pos += n;
    // In typed-text mode the character stays in Script_utf8 until script_text_deliver or
    // zolfe_menu_script_frame sends it.
    if (key_text_active())
        return;
    // A character of several bytes has no key here and is dropped; its frame passes without input.
    if (n == 1)
        Fe_key = char_key_code(p[0]);
    Script_utf8[0] = 0;
}

// ---- Commands ----

struct script_args {
    const char *line; // the whole line
    const char *rest; // after the command word
    int x, y;
};

static void cmd_wait(const script_args &a)
{
    // The frame that runs the command counts as the first. "wait 3" stores 2, the next two frames
    // count it down to 0, and the next line runs in the fourth.
    Script_wait = a.x > 0 ? a.x - 1 : 0;
}

// The scripted mouse position at the command's X and Y.
static void move_to(const script_args &a)
{
    Fe_mx = a.x;
    Fe_my = a.y;
}

static void cmd_move(const script_args &a)
{
    move_to(a);
    Script_moved = 1;
}

static void cmd_click(const script_args &a)
{
    move_to(a);
    Script_btn = 1;
}

static void cmd_press(const script_args &a)
{
    move_to(a);
    // Unlike a click's 1, the value 2 is not ended by the next script_frame on its own account, so
    // later lines run while the button is down.
    Script_btn = 2;
}

static void cmd_release(const script_args &)
{
    Script_btn = 0;
}

static void cmd_rclick(const script_args &a)
{
    move_to(a);
    Script_rbtn = 1;
}

static void cmd_key(const script_args &a)
{
    char name[SCRIPT_REST_MAX + 1];
    next_word(a.rest, name, SCRIPT_REST_MAX);
    Fe_key = key_code(name);
}

static void cmd_text(const script_args &a)
{
    str_copy(Script_text, sizeof Script_text, a.rest);
    // The position has to be back at 0 before type_next, which types the first character in this
    // same frame; script_frame types the others.
    Script_text_pos = 0;
    type_next();
}

static void cmd_shot(const script_args &a)
{
    // The name is taken from the whole line, after the five characters of "shot ", so it may
    // contain spaces and exceed the 159 characters of the rest. Script_shot points into the stored
    // line, so it must not outlive it; script_close clears it along with the lines.
    if (std::strlen(a.line) > 5)
        Script_shot = a.line + 5;
}

static void cmd_quit(const script_args &)
{
    Fe_quit = 1;
    // The same quit as the window's close: the menus, the pilot box, a demo
    // and the game loop all end on their own path and the run closes in order.
    plat_request_quit();
}

// NAME and V of a pad command; the name's index in the table, -1 none.
template <size_t N> static int pad_args(const script_name (&table)[N], const char *rest, int *value)
{
    // The buffer is as large as the rest of the line, so the name is not cut. A missing V counts
    // as 0.
    char name[SCRIPT_REST_MAX + 1];
    const char *p = next_word(rest, name, SCRIPT_REST_MAX);
    int ok;
    *value = 0;
    next_int(p, value, &ok);
    return name_code(table, name);
}

static void cmd_padbutton(const script_args &a)
{
    int v, b = pad_args(Pad_buttons, a.rest, &v);
    if (b >= 0)
        plat_input_pad_button(b, v);
}

static void cmd_padaxis(const script_args &a)
{
    int v, axis = pad_args(Pad_axes, a.rest, &v);
    if (axis >= 0)
        plat_input_pad_axis(axis, v);
}

static void cmd_hold(const script_args &a)
{
    char name[SCRIPT_REST_MAX + 1];
    const char *p = next_word(a.rest, name, SCRIPT_REST_MAX);
    int frames = 0, ok;
    next_int(p, &frames, &ok);
    // Only the key itself is held: the mask removes the shift and control bits, so "hold ctrl-a 5"
    // holds the a key alone.
    int key = key_code(name) & 0xFF;
    // A key still held by an earlier hold comes up first, unless it is the
    // one that stays down.
    if (Script_hold_key && Script_hold_frames > 0 && (key != Script_hold_key || frames <= 0))
        plat_input_key(Script_hold_key, 0);
    // With "hold up 3" the key goes down in this frame, the next two frames count to 1, and the
    // third one after it sends the key up. A count of 0 or less presses nothing.
    Script_hold_key = key;
    Script_hold_frames = frames;
    if (key && frames > 0)
        plat_input_key(key, 1);
}

static void cmd_gamekeys(const script_args &)
{
    Script_in_game = 1;
}

static void cmd_wheel(const script_args &a)
{
    plat_input_mouse_wheel(a.x);
}

static void cmd_rel(const script_args &a)
{
    plat_input_mouse_motion(a.x, a.y, Fe_mx, Fe_my);
}

static void cmd_mapstate(const script_args &)
{
    zol_automap_print_state();
}

static void cmd_viewstate(const script_args &)
{
    zol_display_print_view();
}

// X and Y of the rest as floats, 0 where absent.
static void window_xy(const char *rest, float *x, float *y)
{
    char *end;
    *x = *y = 0;
    // Window positions are read again from the text because a.x and a.y hold whole numbers only.
    // As in read_xy, Y needs a valid X before it.
    float v = std::strtof(rest, &end);
    if (end == rest)
        return;
    *x = v;
    const char *p = end;
    v = std::strtof(p, &end);
    if (end != p)
        *y = v;
}

static void cmd_winmove(const script_args &a)
{
    float x, y;
    window_xy(a.rest, &x, &y);
    plat_inject_window_mouse(x, y, -1, 0);
}

static void cmd_winclick(const script_args &a)
{
    // The position is kept in the globals because script_frame sends the release one frame later
    // at the same place.
    window_xy(a.rest, &Script_win_x, &Script_win_y);
    // The pointer is moved there first, then button 0 goes down.
    plat_inject_window_mouse(Script_win_x, Script_win_y, -1, 0);
    plat_inject_window_mouse(Script_win_x, Script_win_y, 0, 1);
    Script_win_up = 1;
}

static void cmd_presentstate(const script_args &)
{
    float x, y, w, h;
    int fw, fh, ww, wh;
    plat_get_present_rect(&x, &y, &w, &h, &fw, &fh, &ww, &wh);
    std::printf("Presentstate window=%dx%d frame=%dx%d rect=%.1f,%.1f,%.1fx%.1f\n", ww, wh, fw, fh, x, y, w, h);
    std::fflush(stdout);
}

static void cmd_mousestate(const script_args &)
{
    int x, y;
    mouse_get_pos(&x, &y);
    std::printf("Mousestate relative=%d immersive=%d x=%d y=%d menu=%d\n", plat_mouse_get_relative(), Zol_immersive, x,
                y, nm_pointer_held());
    std::fflush(stdout);
}

// ends_frame decides whether script_frame stops after this command. With false the next line runs
// in the same frame, so "move" followed by "click" takes one frame.
struct script_command {
    const char *name;
    void (*run)(const script_args &a);
    bool ends_frame;
};

static constexpr script_command Commands[] = {
    {"wait", cmd_wait, true},
    {"move", cmd_move, false},
    {"click", cmd_click, true},
    {"press", cmd_press, true},
    {"release", cmd_release, true},
    {"rclick", cmd_rclick, true},
    {"key", cmd_key, true},
    {"text", cmd_text, true},
    {"shot", cmd_shot, true},
    {"quit", cmd_quit, true},
    {"padbutton", cmd_padbutton, true},
    {"padaxis", cmd_padaxis, true},
    {"hold", cmd_hold, false},
    {"gamekeys", cmd_gamekeys, false},
    {"wheel", cmd_wheel, true},
    {"rel", cmd_rel, true},
    {"mapstate", cmd_mapstate, true},
    {"viewstate", cmd_viewstate, true},
    {"winmove", cmd_winmove, true},
    {"winclick", cmd_winclick, true},
    {"presentstate", cmd_presentstate, true},
    {"mousestate", cmd_mousestate, false},
};

// Runs one line; true when it ends the frame's commands.
static bool run_line(const char *line)
{
    char word[SCRIPT_WORD_MAX + 1], rest[SCRIPT_REST_MAX + 1];
    const char *p = next_word(line, word, SCRIPT_WORD_MAX);
    str_copy(rest, sizeof rest, skip_space(p));
    for (const script_command &c : Commands) {
        if (!str_caseeq(word, c.name))
            continue;
        // a.line points at the stored line, while a.rest is a local copy that is gone after the
        // call; a handler that keeps text must copy it, as cmd_text does, or point into a.line, as
        // cmd_shot does.
        script_args a = {line, rest, 0, 0};
        // X and Y are read for each command, also for those that take a name; these get 0 or an
        // unrelated number and ignore it.
        read_xy(rest, &a.x, &a.y);
        c.run(a);
        return c.ends_frame;
    }
    // An unknown command uses up no frame: the next line runs at once.
    std::printf(zol_tr_fmt("Script: unknown command '%s'\n"), line);
    return false;
}

// ---- The module ----

// Frees the lines and stops the script (the close's step).
static void script_close(void)
{
    // Also run by script_reset. Setting the count to 0 after the frees makes a second call
    // harmless.
    for (int i = 0; i < Script_n; i++)
        d_free(Script_line[i]);
    Script_n = 0;
    Script_pos = 0;
    Script_shot = nullptr;
}

void script_reset(void)
{
    script_close();
    Loaded = 0;
    Script_wait = Script_btn = Script_rbtn = Script_moved = 0;
    Fe_mx = 320;
    Fe_my = 240;
    Script_text[0] = 0;
    Script_text_pos = 0;
    Script_utf8[0] = 0;
    Script_hold_key = Script_hold_frames = 0;
    Script_win_x = Script_win_y = 0;
    Script_win_up = 0;
    Script_in_game = 0;
    Fe_key = Fe_quit = Fe_frame_count = 0;
    Sent_btn = Sent_rbtn = 0;
}

void script_load(void)
{
    const char *path = zol_arg_value("-fescript");
    if (!path || Loaded)
        return;
    Loaded = 1;
    // Registered before the first line is allocated, so the close finds whatever was read.
    shutdown_register(script_close);
    std::FILE *f = std::fopen(path, "r");
    if (!f) {
        std::printf(zol_tr_fmt("Cannot open the script %s\n"), path);
        return;
    }
    char buf[SCRIPT_LINE_MAX + 1];
    // A line over 199 characters comes from fgets in pieces, each stored as a line of its own, so
    // script lines have to stay within SCRIPT_LINE_MAX.
    while (Script_n < SCRIPT_MAX_LINES && std::fgets(buf, sizeof buf, f)) {
        size_t len = std::strlen(buf);
        // Spaces at the end go too, so a `text` string cannot end in one. A comment needs its # in
        // the first column.
        while (len && (buf[len - 1] == '\n' || buf[len - 1] == '\r' || buf[len - 1] == ' '))
            buf[--len] = 0;
        if (!len || buf[0] == '#')
            continue;
        char *copy = (char *)d_malloc_named(len + 1, "script line");
        std::memcpy(copy, buf, len + 1);
        Script_line[Script_n++] = copy;
    }
    std::fclose(f);
}

int script_active(void)
{
    // A key held by `hold` does not count here, since its release is handled apart from
    // script_frame.
    return Script_pos < Script_n || Script_wait > 0 || Script_btn || Script_rbtn || Script_win_up ||
           Script_text[Script_text_pos];
}

void script_frame(void)
{
    Script_moved = 0;
    Fe_key = 0;
    // One branch runs per frame, so leftovers delay the next line. After "click 10 20" and "key
    // esc" the button is down in the first frame, comes up in the second, and the key follows in
    // the third.
    if (Script_win_up) {
        plat_inject_window_mouse(Script_win_x, Script_win_y, 0, 0);
        Script_win_up = 0;
    } else if (Script_btn == 1 || Script_rbtn) {
        Script_btn = 0;
        Script_rbtn = 0;
    } else if (Script_text[Script_text_pos]) {
        type_next();
    } else if (Script_wait >= 1) {
        Script_wait--;
    } else {
        while (Script_pos < Script_n)
            if (run_line(Script_line[Script_pos++]))
                break;
    }
}

void script_text_deliver(int take_key)
{
    if (!Script_utf8[0])
        return;
    plat_input_text(Script_utf8);
    Script_utf8[0] = 0;
    if (!take_key)
        return;
    // Keys before the typed character are thrown away; those after it stay in the buffer.
    while (int k = key_inkey())
        if (k & KEY_TYPED) {
            Fe_key = k;
            break;
        }
}

// A key stroke of the frame's key, with its modifiers held around it.
static void feed_key(int key)
{
    int code = key & 0xFF;
    // The modifiers go down before the key and come up after it in reverse order, so the stroke is
    // seen with them held.
    if (key & KEY_CTRLED)
        plat_input_key(KEY_CODE_LCTRL, 1);
    if (key & KEY_SHIFTED)
        plat_input_key(KEY_CODE_LSHIFT, 1);
    plat_input_key(code, 1);
    plat_input_key(code, 0);
    if (key & KEY_SHIFTED)
        plat_input_key(KEY_CODE_LSHIFT, 0);
    if (key & KEY_CTRLED)
        plat_input_key(KEY_CODE_LCTRL, 0);
}

int zolfe_menu_script_frame(void)
{
    // Without a script the frame is not counted either.
    if (Script_n <= 0)
        return 1;
    // Written before the new commands run, so the picture shows the frame in which `shot` was
    // read, as drawn since then.
    if (Script_shot) {
        if (zol_write_screenshot(Script_shot))
            std::printf(zol_tr_fmt("Wrote %s (menu frame %d)\n"), Script_shot, Fe_frame_count);
        else
            std::printf(zol_tr_fmt("Cannot write %s\n"), Script_shot);
        Script_shot = nullptr;
    }
    // Counted before script_frame, so a hold begun in this frame keeps its full length, and
    // outside the script_active test, so the key still comes up after the last line.
    if (Script_hold_key && Script_hold_frames > 0 && --Script_hold_frames == 0)
        plat_input_key(Script_hold_key, 0);
    if (script_active()) {
        script_frame();
        if (Script_utf8[0]) {
            plat_input_text(Script_utf8);
            Script_utf8[0] = 0;
        }
        if (Fe_key) {
            // The key is cleared once fed, so a caller that also reads Fe_key does not get it
            // twice.
            feed_key(Fe_key);
            Fe_key = 0;
        }
        if (Script_moved)
            plat_input_mouse_motion(0, 0, Fe_mx, Fe_my);
        int down = Script_btn != 0;
        // Only changes are sent. Values 1 and 2 both count as down, so a `press` held over many
        // frames gives one down event, and `release` gives one up.
        if (down != Sent_btn) {
            plat_input_mouse_button(0, down);
            Sent_btn = down;
        }
        down = Script_rbtn != 0;
        if (down != Sent_rbtn) {
            plat_input_mouse_button(1, down);
            Sent_rbtn = down;
        }
    }
    Fe_frame_count++;
    return Fe_quit ? 0 : 1;
}
