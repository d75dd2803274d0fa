// Title pictures, briefing screens and the ending.
#include "engine/game/titles.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/2d/pcx.h"
#include "engine/base/calltrace.h"
#include "engine/base/cfile.h"
#include "engine/base/error.h"
#include "engine/base/key.h"
#include "engine/base/mono.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/base/datafiles.h"
#include "engine/base/translate.h"
#include "engine/data/piggy.h"
#include "engine/data/polydraw.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/gamescreen.h"
#include "engine/game/playsvc.h"
#include "engine/game/gameseq.h"
#include "engine/game/state.h"
#include "engine/game/mission.h"
#include "engine/iff/iff.h"
#include "engine/mem/mem.h"
#include "engine/sound/songs.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/newmenu.h"
#include "platform/plat.h"

// Shows full-screen pictures with palette fades and types briefing text over them, one character
// at a time. do_briefing_screens and do_end_game load a text, pick the table rows for their level
// and pass each to show_briefing_screen, which loads the picture and finds the row's message in
// the text. show_briefing_message then interprets the message, keeping its pen, colours and side
// pictures in the shared Bs. New_pal and Briefing_text are shared too, so one screen must end
// before the next begins. A result of 1 means aborted and stops the remaining screens.
int Skip_briefing_screens;

// Row order matters. The level 0 rows must stay at the front, where do_briefing_screens looks for
// the introduction, and rows of one level play in table order. Several rows may share a picture
// and differ in message and text box. The ending rows number their messages from 1 again because
// they are looked up in the ending's own text.
const briefing_screen Briefing_screens[NUM_BRIEFING_SCREENS] = {
    {"brief01.pcx", 0, 1, 13, 140, 290, 59},      {"brief02.pcx", 0, 2, 27, 34, 257, 177},
    {"brief03.pcx", 0, 3, 20, 22, 257, 177},      {"brief02.pcx", 0, 4, 27, 34, 257, 177},
    {"moon01.pcx", 1, 5, 10, 10, 300, 170},       {"moon01.pcx", 2, 6, 10, 10, 300, 170},
    {"moon01.pcx", 3, 7, 10, 10, 300, 170},       {"venus01.pcx", 4, 8, 15, 15, 300, 200},
    {"venus01.pcx", 5, 9, 15, 15, 300, 200},      {"brief03.pcx", 6, 10, 20, 22, 257, 177},
    {"merc01.pcx", 6, 11, 10, 15, 300, 200},      {"merc01.pcx", 7, 12, 10, 15, 300, 200},
    {"brief03.pcx", 8, 13, 20, 22, 257, 177},     {"mars01.pcx", 8, 14, 10, 100, 300, 200},
    {"mars01.pcx", 9, 15, 10, 100, 300, 200},     {"brief03.pcx", 10, 16, 20, 22, 257, 177},
    {"mars01.pcx", 10, 17, 10, 100, 300, 200},    {"jup01.pcx", 11, 18, 10, 40, 300, 200},
    {"jup01.pcx", 12, 19, 10, 40, 300, 200},      {"brief03.pcx", 13, 20, 20, 22, 257, 177},
    {"jup01.pcx", 13, 21, 10, 40, 300, 200},      {"jup01.pcx", 14, 22, 10, 40, 300, 200},
    {"saturn01.pcx", 15, 23, 10, 40, 300, 200},   {"brief03.pcx", 16, 24, 20, 22, 257, 177},
    {"saturn01.pcx", 16, 25, 10, 40, 300, 200},   {"brief03.pcx", 17, 26, 20, 22, 257, 177},
    {"saturn01.pcx", 17, 27, 10, 40, 300, 200},   {"uranus01.pcx", 18, 28, 100, 100, 300, 200},
    {"uranus01.pcx", 19, 29, 100, 100, 300, 200}, {"uranus01.pcx", 20, 30, 100, 100, 300, 200},
    {"uranus01.pcx", 21, 31, 100, 100, 300, 200}, {"neptun01.pcx", 22, 32, 10, 20, 300, 200},
    {"neptun01.pcx", 23, 33, 10, 20, 300, 200},   {"neptun01.pcx", 24, 34, 10, 20, 300, 200},
    {"pluto01.pcx", 25, 35, 10, 20, 300, 200},    {"pluto01.pcx", 26, 36, 10, 20, 300, 200},
    {"pluto01.pcx", 27, 37, 10, 20, 300, 200},    {"aster01.pcx", -1, 38, 10, 90, 300, 200},
    {"aster01.pcx", -2, 39, 10, 90, 300, 200},    {"aster01.pcx", -3, 40, 10, 90, 300, 200},
    {"end01.pcx", 127, 1, 23, 40, 320, 200},      {"end02.pcx", 126, 1, 5, 5, 300, 200},
    {"end01.pcx", 126, 2, 23, 40, 320, 200},      {"end03.pcx", 126, 3, 5, 5, 300, 200},
};

constexpr fix TITLE_TIME = 3 * F1_0;
// About 0.028 s per character; show_char_delay spends it in two halves, each cut down to 13 whole
// milliseconds.
constexpr fix KEY_DELAY_DEFAULT = 1835;
constexpr fix PAGE_WAIT = 300 * F1_0;
constexpr fix FLASH_FRAME = 917;

// The largest screen text read.
constexpr int32_t SCREEN_TEXT_MAX = 16 * 1024 * 1024;

// The palette of the picture on screen, filled by the picture loaders and used for both fades.
static palette New_pal;
static char *Briefing_text;

// ---- texts ----

// A data file by name through the data folders, else the current folder
// and the hog; a mem block with a zero after the data.
static uint8_t *screen_file(const char *name, int32_t *length)
{
    uint8_t *data = zol_load_file(name, length);
    if (data)
        return data;
    char path[600];
    CFILE *f = cfopen(zol_data_path(name, path, sizeof path), "rb");
    if (!f)
        return nullptr;
    int32_t n = cfilelength(f);
    // The limit is tested before the length is used as an allocation size.
    if (n < 0 || n > SCREEN_TEXT_MAX) {
        cfclose(f);
        return nullptr;
    }
    data = (uint8_t *)mem_malloc((uint32_t)n + 1, "screen text", __FILE__, __LINE__, 0);
    int32_t got = cfread(data, 1, (size_t)n, f);
    cfclose(f);
    // A short read counts as a failure, so callers do not get a partly filled block.
    if (got != n) {
        mem_free(data);
        return nullptr;
    }
    data[n] = 0;
    *length = n;
    return data;
}

// Tries the plain name, then the same name with its extension replaced by .txb, which is taken to
// be scrambled: "a.tex" leads to "a.txb". The caller owns the block and releases it with mem_free;
// length may be null.
char *load_screen_text_or_null(const char *name, int32_t *length)
{
    int32_t len = 0;
    uint8_t *data = screen_file(name, &len);
    int scrambled = 0;
    if (!data) {
        char txb[64];
        str_copy(txb, sizeof txb, name);
        char *dot = std::strrchr(txb, '.');
        if (dot)
            *dot = 0;
        size_t n = std::strlen(txb);
        std::snprintf(txb + n, sizeof txb - n, ".txb");
        data = screen_file(txb, &len);
        scrambled = 1;
    }
    if (!data)
        return nullptr;
    char *text = (char *)data;
    if (scrambled) {
        text_scramble key = text_detect_scramble((const uint8_t *)text, len);
        // Line feeds are left as they are, so the line structure is the same before and after
        // decoding.
        for (int32_t i = 0; i < len; i++)
            if (text[i] != '\n')
                text[i] = (char)text_unscramble_byte((uint8_t)text[i], key);
    }
    if (length)
        *length = len;
    return text;
}

// As load_screen_text_or_null, but a missing text is reported through Error with both names that
// were tried.
char *load_screen_text(const char *name)
{
    char *text = load_screen_text_or_null(name, nullptr);
    if (!text) {
        char txb[64];
        str_copy(txb, sizeof txb, name);
        if (char *dot = std::strrchr(txb, '.'))
            *dot = 0;
        size_t n = std::strlen(txb);
        std::snprintf(txb + n, sizeof txb - n, ".txb");
        Error("Cannot open file %s or %s", name, txb);
    }
    return text;
}

// ---- titles ----

// Alt+F2 saves between levels; PrintScreen takes a screenshot. 1 when the
// key was one of them.
static int title_special_key(int key)
{
    if (key == (KEY_ALTED | KEY_F2)) {
        // Without a next level there is nothing to save, yet the key still counts as handled, so
        // callers do not take it for an ordinary key press.
        if (Next_level_num) {
            uint8_t keep_pal[768];
            // The save menu draws over the canvas and uses the game palette, so palette, pixels
            // and font are all kept and put back afterwards.
            std::memcpy(keep_pal, gr_current_pal, sizeof keep_pal);
            canvas *copy = gr_create_canvas(grd_curcanv->cv_bitmap.bm_w, grd_curcanv->cv_bitmap.bm_h);
            gr_bm_ubitblt(copy->cv_bitmap.bm_w, copy->cv_bitmap.bm_h, 0, 0, 0, 0, &grd_curcanv->cv_bitmap,
                          &copy->cv_bitmap);
            font *keep_font = grd_curcanv->cv_font;
            gr_clear_canvas(0);
            gr_palette_load(gr_palette);
            state_save_all(1);
            // The palette is blanked before the pixels return, so the picture does not show in the
            // menu's colours; its own palette follows.
            gr_palette_clear();
            gr_bm_ubitblt(copy->cv_bitmap.bm_w, copy->cv_bitmap.bm_h, 0, 0, 0, 0, &copy->cv_bitmap,
                          &grd_curcanv->cv_bitmap);
            gr_free_canvas(copy);
            gr_palette_load(keep_pal);
            gr_set_curfont(keep_font);
        }
        return 1;
    }
    if (key == KEY_PRINT_SCREEN) {
        save_screen_shot(0);
        return 1;
    }
    return 0;
}

// Returns 1 only when one of the fades was interrupted. A picture that cannot be loaded gives 0,
// so the caller carries on as if it had been shown.
int show_title_screen(const char *name, int keys_allowed)
{
    if (!grd_curscreen)
        return 0;
    bitmap title{};
    char path[600];
    int pcx = pcx_read_bitmap(zol_data_path(name, path, sizeof path), &title, BM_LINEAR, New_pal);
    if (pcx != PCX_ERROR_NONE) {
        std::printf("File '%s', PCX load error: %s (%i)\n  (No big deal, just no title screen.)\n", name,
                    pcx_errormsg(pcx), pcx);
        _mprintf(0, "Int3: no title screen %s\n", name);
        return 0;
    }
    gr_set_current_canvas(nullptr);
    gr_palette_clear();
    gr_bitmap(0, 0, &title);
    if (gr_palette_fade_in(New_pal, 32, keys_allowed)) {
        mem_free(title.bm_data);
        return 1;
    }
    gr_palette_load(New_pal);
    fix end = timer_get_fixed_seconds() + TITLE_TIME;
    while (timer_get_fixed_seconds() < end) {
        if (!plat_pump()) {
            if (keys_allowed)
                break;
        }
        int key = key_inkey();
        // A key ends the wait early but is not an abort by itself; the fade-out below still runs
        // and decides the result.
        if (key && !title_special_key(key) && keys_allowed)
            break;
        timer_sleep_ms(1);
    }
    int aborted = gr_palette_fade_out(New_pal, 32, keys_allowed) ? 1 : 0;
    mem_free(title.bm_data);
    return aborted;
}

// ---- briefings ----

int get_briefing_screen(int level)
{
    int found = -1;
    for (int i = 0; i < NUM_BRIEFING_SCREENS; i++) {
        if (Briefing_screens[i].level_num != level) {
            if (found != -1)
                return found;
            continue;
        }
        if (i == NUM_BRIEFING_SCREENS - 1)
            return -1;
        found = i;
    }
    return -1;
}

// Clamps numbers too large for an int, so "99999999999" gives 2147483647; text without a number
// gives 0.
int screen_number(const char *s)
{
    long long n = std::strtoll(s, nullptr, 10);
    return n < INT32_MIN ? INT32_MIN : n > INT32_MAX ? INT32_MAX : (int)n;
}

// Finds the "$S" line with this number and returns the start of the line after it. If there is
// none, it returns the text's closing zero, which callers can type as an empty message, and not
// null.
const char *briefing_find_message(const char *text, int number)
{
    const char *p = text;
    while (*p) {
        if (p[0] == '$' && p[1] == 'S') {
            const char *q = p + 2;
            while (*q == ' ' || *q == '\t')
                q++;
            int n = screen_number(q);
            // Whatever follows the number on its line is ignored.
            while (*q && *q != '\n')
                q++;
            if (*q)
                q++;
            p = q;
            if (n == number)
                return p;
            continue;
        }
        p++;
    }
    return p;
}

// The state of the message being typed.
struct briefing_state {
    const briefing_screen *bs;
    int x, y;
    // Index 0 or 1 into fg and bg; the text command gives it as 1 or 2.
    int color;
    int flashing;
    // Distance in pixels from the left edge of the text box; 0 turns tabs off.
    int tab_stop;
    // Time per character; 0 types the rest of the page at once.
    fix delay;
    int robot; // creature type of the model view, -1 none
    fix_angles robot_angles;
    canvas *robot_canv;
    char bitmap_name[40]; // animated picture, "" none
    // 0 runs frames 0 to 14 back and forth at 64 x 64; otherwise frames 0 to 10 repeat at 94 x 94.
    int anim_type;
    // door_dir is the frame step, 1 or -1; door_div is the number of calls still to be skipped
    // before the next frame.
    int door_dir, door_div;
    int pal_254_set;
    // Palette indices, not colour values; they are looked up anew for each message.
    int fg[2], bg[2], erase;
    int (*wait)(void);
    // Owned by show_briefing_screen, which frees it and clears have_background on leaving.
    bitmap background;
    int have_background;
};

// show_briefing_message resets the typing state but not robot_canv or the background, so these
// must be released by whoever set them.
static briefing_state Bs;

static void briefing_draw_background(void)
{
    if (Bs.have_background)
        gr_bitmap(0, 0, &Bs.background);
    else
        gr_clear_canvas(0);
}

static void show_bitmap_frame(void)
{
    if (!Bs.bitmap_name[0])
        return;
    // A count of 6 skips six calls and draws on the seventh, so the speed follows the number of
    // frames shown, not the clock.
    if (Bs.door_div > 0) {
        Bs.door_div--;
        return;
    }
    Bs.door_div = 6;
    if (!Bs.pal_254_set) {
        // Blackens entry 254 once per message, in New_pal itself, so the fade-out uses the changed
        // palette as well.
        New_pal[254 * 3] = New_pal[254 * 3 + 1] = New_pal[254 * 3 + 2] = 0;
        gr_palette_load(New_pal);
        Bs.pal_254_set = 1;
    }
    // The frame number is the one written after the name's last '#' (the
    // name itself may hold one), so it stays within its animation.
    char *hash = std::strrchr(Bs.bitmap_name, '#');
    if (!hash)
        return;
    int frame = std::atoi(hash + 1);
    int w, h;
    if (Bs.anim_type == 0) {
        // From 13 the frame goes to 14 and rests there for 64 calls. The next step would be 15, so
        // it is set back to 14, the direction turns and it rests once more before 13 follows.
        // Frame 0 works the same way.
        frame += Bs.door_dir;
        if (frame > 14) {
            frame = 14;
            Bs.door_dir = -1;
        }
        if (frame < 0) {
            frame = 0;
            Bs.door_dir = 1;
        }
        if (frame == 14 || frame == 0)
            Bs.door_div = 64;
        w = h = 64;
    } else {
        frame = frame + 1 > 10 ? 0 : frame + 1;
        w = h = 94;
    }
    // The number is written back into the name, which is the only place the current frame is
    // stored.
    std::snprintf(hash + 1, sizeof Bs.bitmap_name - (size_t)(hash + 1 - Bs.bitmap_name), "%d", frame);
    int n = piggy_find_bitmap(Bs.bitmap_name);
    // A frame that is not found is skipped without drawing, but the count has already moved on.
    if (n <= 0 || n >= MAX_BITMAP_FILES || !GameBitmaps[n].bm_data)
        return;
    piggy_bitmap_page_in(n);
    canvas *keep = grd_curcanv;
    canvas *area = gr_create_sub_canvas(keep, 220, 45, w, h);
    gr_set_current_canvas(area);
    gr_bitmapm(0, 0, &GameBitmaps[n]);
    gr_set_current_canvas(keep);
    gr_free_sub_canvas(area);
}

// Turns the model a fixed 150 units per call and draws it in its own sub-canvas, then restores the
// caller's canvas so that typing goes on there.
static void show_spinning_robot_frame(void)
{
    if (Bs.robot < 0 || !Bs.robot_canv)
        return;
    Bs.robot_angles.h = (fixang)(Bs.robot_angles.h + 150);
    canvas *keep = grd_curcanv;
    gr_set_current_canvas(Bs.robot_canv);
    draw_model_picture(Robot_info[Bs.robot].model_num, &Bs.robot_angles);
    gr_set_current_canvas(keep);
}

// May be called with no view open. Clearing the pointer keeps a second call from freeing the
// canvas twice.
static void end_robot_view(void)
{
    if (Bs.robot_canv)
        gr_free_sub_canvas(Bs.robot_canv);
    Bs.robot_canv = nullptr;
    Bs.robot = -1;
}

static void briefing_frame_extras(void)
{
    show_spinning_robot_frame();
    show_bitmap_frame();
}

static void briefing_present(void)
{
    gr_present();
    plat_pump();
}

static void show_char_delay(char ch)
{
    char text[2] = {ch, 0};
    int w, h, aw;
    gr_get_string_size(text, &w, &h, &aw);
    // The cursor stands where the character will go, and is painted over in the erase colour
    // before the character is drawn.
    if (Bs.delay && Bs.flashing) {
        gr_set_fontcolor(Bs.fg[Bs.color], -1);
        gr_string(Bs.x + 1, Bs.y, "_");
    }
    // With a delay of 0 the loop does not run, so nothing is presented or animated until the page
    // waits for a key.
    for (int i = 0; i < 2 && Bs.delay; i++) {
        briefing_frame_extras();
        briefing_present();
        timer_sleep_ms((uint32_t)(((int64_t)Bs.delay * 1000 / 2) >> 16));
    }
    if (Bs.flashing) {
        gr_set_fontcolor(Bs.erase, -1);
        gr_string(Bs.x + 1, Bs.y, "_");
    }
    // The dark colour goes down first and the bright one a pixel to its right, which leaves a
    // shadow on the left edge.
    gr_set_fontcolor(Bs.bg[Bs.color], -1);
    gr_string(Bs.x, Bs.y, text);
    gr_set_fontcolor(Bs.fg[Bs.color], -1);
    gr_string(Bs.x + 1, Bs.y, text);
    Bs.x += w;
}

// Skips to just after the end of the current line.
static const char *skip_line(const char *p)
{
    while (*p && *p != '\n')
        p++;
    return *p ? p + 1 : p;
}

// Reads a command's number and moves on to the next line, so anything else on the command's line
// is dropped. A missing number reads as 0.
static int get_number(const char **p)
{
    const char *q = *p;
    while (*q == ' ' || *q == '\t')
        q++;
    int n = screen_number(q);
    *p = skip_line(q);
    return n;
}

// The name after a command, bounded, without trailing blanks or CR.
static void get_name(const char **p, char *out, size_t size)
{
    const char *q = *p;
    while (*q == ' ' || *q == '\t')
        q++;
    size_t n = 0;
    while (q[n] && q[n] != '\n' && q[n] != '\r' && q[n] != ' ')
        n++;
    // Longer names are cut to leave room for the zero: at most 31 characters in a buffer of 32.
    if (n >= size)
        n = size - 1;
    std::memcpy(out, q, n);
    out[n] = 0;
    *p = skip_line(q);
}

static void new_page(void)
{
    briefing_draw_background();
    Bs.x = Bs.bs->text_ulx;
    Bs.y = Bs.bs->text_uly;
}

// Handles every waiting key between two characters. Space or Enter drops the delay until the next
// page restores it, and Escape or a failed plat_pump aborts the message.
static int poll_keys(void)
{
    if (!plat_pump())
        return 1;
    for (int key; (key = key_inkey()) != 0;) {
        if (key == KEY_ESC)
            return 1;
        if (key == KEY_SPACEBAR || key == KEY_ENTER)
            Bs.delay = 0;
        else
            title_special_key(key);
    }
    return 0;
}

// Waits for a key or 300 s with the flashing cursor; 1 when aborted.
static int briefing_wait_for_key(void)
{
    fix start = timer_get_fixed_seconds();
    for (;;) {
        fix now = timer_get_fixed_seconds();
        // Running out of time gives the same result as pressing a key, so an unattended briefing
        // moves on.
        if (now - start > PAGE_WAIT)
            return 0;
        if (Bs.flashing) {
            // Half a second per blink: the cursor is hidden for the first quarter second and shown
            // for the second.
            int on = (now % (F1_0 / 2)) > F1_0 / 4;
            gr_set_fontcolor(on ? Bs.fg[Bs.color] : Bs.erase, -1);
            gr_string(Bs.x + 1, Bs.y, "_");
        }
        briefing_frame_extras();
        briefing_present();
        if (!plat_pump())
            return 1;
        int key = key_inkey();
        if (key == KEY_ESC)
            return 1;
        if (key == KEY_BACKSP)
            Int3();
        // A save or screenshot key does not turn the page; the wait goes on.
        if (key && !title_special_key(key))
            return 0;
        timer_sleep_ms((uint32_t)((FLASH_FRAME * 1000) >> 16));
    }
}

static void load_still_picture(const char *name)
{
    char file[48];
    std::snprintf(file, sizeof file, "%s.bbm", name);
    bitmap bm{};
    palette pal;
    char path[600];
    // A picture that cannot be read leaves its area as it was, and the text goes on.
    if (iff_read_bitmap(zol_data_path(file, path, sizeof path), &bm, BM_LINEAR, &pal) != IFF_NO_ERROR || !bm.bm_data)
        return;
    // The picture carries its own palette, so its pixels are matched to the one in use before they
    // are drawn.
    gr_remap_bitmap_good(&bm, pal, -1, -1);
    canvas *keep = grd_curcanv;
    canvas *area = gr_create_sub_canvas(keep, 220, 45, 166, 138);
    gr_set_current_canvas(area);
    gr_bitmap(0, 0, &bm);
    gr_set_current_canvas(keep);
    gr_free_sub_canvas(area);
    mem_free(bm.bm_data);
}

// Runs through the message once: "$" commands act at once, other characters are typed. screen must
// be a valid row of Briefing_screens, as it is not checked. A null wait selects
// briefing_wait_for_key. Returns nonzero when the message was aborted.
int show_briefing_message(int screen, const char *message, int (*wait)(void))
{
    const briefing_screen *bs = &Briefing_screens[screen];
    Bs.bs = bs;
    Bs.wait = wait ? wait : briefing_wait_for_key;
    for (int i = 0; i < 2; i++) {
        static const int fg[2][3] = {{0, 54, 0}, {42, 38, 32}}, bg[2][3] = {{0, 19, 0}, {14, 14, 14}};
        Bs.fg[i] = gr_find_closest_color(fg[i][0], fg[i][1], fg[i][2]);
        Bs.bg[i] = gr_find_closest_color(bg[i][0], bg[i][1], bg[i][2]);
    }
    Bs.erase = gr_find_closest_color(0, 0, 0);
    gr_set_curfont(Gamefonts[4]);
    Bs.color = 0;
    Bs.flashing = 0;
    Bs.tab_stop = 0;
    Bs.delay = KEY_DELAY_DEFAULT;
    Bs.robot = -1;
    Bs.robot_angles = fix_angles{0, 0, 0};
    Bs.bitmap_name[0] = 0;
    Bs.door_dir = 1;
    Bs.door_div = 0;
    Bs.pal_254_set = 0;
    Bs.x = bs->text_ulx;
    Bs.y = bs->text_uly;
    const char *p = message;
    // Starting as if after a line feed lets a ";" at the very beginning count as a comment line.
    char prev = '\n';
    int aborted = 0, joined = 0;
    while (*p && !aborted) {
        char ch = *p++;
        if (ch == '$') {
            char cmd = *p;
            if (!cmd)
                break;
            p++;
            // The next message's header ends this one, after a wait. A message that runs to the
            // end of the text instead returns without waiting.
            if (cmd == 'S') {
                aborted = Bs.wait();
                break;
            }
            switch (cmd) {
            case 'C': {
                int c = get_number(&p);
                // Other numbers leave the colour as it is, which keeps the index within fg and bg.
                if (c == 1 || c == 2)
                    Bs.color = c - 1;
                break;
            }
            case 'F':
                Bs.flashing = !Bs.flashing;
                p = skip_line(p);
                break;
            case 'T': {
                // A column of the box: one beyond it stands at its edge.
                int t = get_number(&p);
                Bs.tab_stop = t > bs->text_width ? bs->text_width : t;
                break;
            }
            case 'R': {
                end_robot_view();
                int type = get_number(&p);
                // The type comes from the text, so both it and its model number are checked before
                // they are used as indices.
                if (type >= 0 && type < N_robot_types && Robot_info[type].model_num >= 0 &&
                    Robot_info[type].model_num < N_polygon_models) {
                    Bs.robot = type;
                    Bs.robot_canv = gr_create_sub_canvas(grd_curcanv, 138, 55, 166, 138);
                }
                break;
            }
            case 'N':
            case 'O': {
                end_robot_view();
                char name[32];
                get_name(&p, name, sizeof name);
                // Starts at "#0"; the first call of show_bitmap_frame advances it, so frame 1 is
                // the first one shown.
                std::snprintf(Bs.bitmap_name, sizeof Bs.bitmap_name, "%s#0", name);
                Bs.anim_type = cmd == 'N' ? 0 : 1;
                Bs.door_div = 0;
                break;
            }
            case 'B': {
                end_robot_view();
                char name[32];
                get_name(&p, name, sizeof name);
                load_still_picture(name);
                break;
            }
            case 'P':
                p = skip_line(p);
                aborted = Bs.wait();
                new_page();
                Bs.delay = KEY_DELAY_DEFAULT;
                end_robot_view();
                break;
            // An unknown command loses only its "$" and letter; the rest of its line is typed as
            // text.
            default: break;
            }
            // Known commands have consumed their whole line, so the next character starts a new
            // one and may open a comment.
            prev = '\n';
            continue;
        }
        if (ch == ';' && prev == '\n') {
            p = skip_line(p);
            continue;
        }
        if (ch == '\\') {
            // Swallows the next line feed, so a line ending in a backslash and the line after it
            // are typed as one. The backslash itself is not shown.
            joined = 1;
            prev = ch;
            continue;
        }
        if (ch == '\n') {
            prev = ch;
            if (joined) {
                joined = 0;
                continue;
            }
            Bs.y += 8;
            Bs.x = bs->text_ulx;
            // In a box starting at 140 with height 59 the limit is 199: lines stand at 140, 148
            // and so on to 196, and the next, at 204, starts a new page. This path clears without
            // waiting, unlike the wrap below.
            if (Bs.y > bs->text_uly + bs->text_height)
                new_page();
            continue;
        }
        // Leaves prev alone, so lines ending in CR and LF behave like those ending in LF.
        if (ch == '\r') {
            continue;
        }
        if (ch == '\t') {
            // Only moves forward: with the box at 20 and a stop of 100, a pen left of 120 jumps to
            // 120, and one already past it stays.
            if (Bs.tab_stop > 0 && Bs.x - bs->text_ulx < Bs.tab_stop)
                Bs.x = bs->text_ulx + Bs.tab_stop;
            prev = ch;
            continue;
        }
        prev = ch;
        show_char_delay(ch);
        if (poll_keys()) {
            aborted = 1;
            break;
        }
        // Tested after drawing, so a line breaks after the character that crosses the edge, even
        // within a word.
        if (Bs.x > bs->text_ulx + bs->text_width) {
            Bs.x = bs->text_ulx;
            Bs.y += 8;
        }
        if (Bs.y > bs->text_uly + bs->text_height) {
            aborted = Bs.wait();
            new_page();
            Bs.delay = KEY_DELAY_DEFAULT;
            end_robot_view();
        }
    }
    end_robot_view();
    return aborted;
}

// Returns 1 only when the screen was aborted. A skipped screen or a picture that cannot be loaded
// gives 0, so the caller goes on to the next row.
static int show_briefing_screen(int index, int keys_allowed)
{
    call_tracef("show_briefing_screen", "%d", index);
    if (Skip_briefing_screens) {
        _mprintf(0, "Skipping briefing screen [%s]\n", Briefing_screens[index].bs_name);
        return 0;
    }
    Bs.background = bitmap{};
    char path[600];
    int pcx = pcx_read_bitmap(zol_data_path(Briefing_screens[index].bs_name, path, sizeof path), &Bs.background,
                              BM_LINEAR, New_pal);
    if (pcx != PCX_ERROR_NONE) {
        std::printf("PCX load error: %s.  File '%s'\n\n", pcx_errormsg(pcx), Briefing_screens[index].bs_name);
        _mprintf(0, "Int3: no briefing picture\n");
        return 0;
    }
    Bs.have_background = 1;
    gr_set_current_canvas(nullptr);
    gr_palette_clear();
    briefing_draw_background();
    if (gr_palette_fade_in(New_pal, 32, keys_allowed)) {
        mem_free(Bs.background.bm_data);
        // Cleared together with the pixels, so briefing_draw_background cannot use the freed
        // picture.
        Bs.have_background = 0;
        return 1;
    }
    // Without a loaded text the message is empty, and the picture just fades in and out.
    const char *message = briefing_find_message(Briefing_text ? Briefing_text : "",
                                                Briefing_screens[index].message_num);
    int result = show_briefing_message(index, message, nullptr);
    if (gr_palette_fade_out(New_pal, 32, keys_allowed))
        result = 1;
    mem_free(Bs.background.bm_data);
    Bs.have_background = 0;
    return result;
}

// Does nothing unless the mission names a briefing text and there is a screen. Keys are flushed
// before and after, so that earlier presses do not turn pages and later ones do not reach what
// follows.
void do_briefing_screens(int level)
{
    call_tracef("do_briefing_screens", "%d", level);
    if (Skip_briefing_screens) {
        _mprintf(0, "Skipping all briefing screens.\n");
        return;
    }
    if (!Briefing_text_filename[0] || !grd_curscreen)
        return;
    songs_play_song(1, 1);
    set_screen_mode(SCREEN_MENU);
    gr_set_current_canvas(nullptr);
    key_flush();
    Briefing_text = load_screen_text(Briefing_text_filename);
    int aborted = 0;
    // Level 1 is preceded by the introduction: the leading level 0 rows, up to the first row of
    // another level.
    if (level == 1)
        for (int i = 0; i < NUM_BRIEFING_SCREENS && Briefing_screens[i].level_num == 0 && !aborted; i++)
            aborted = show_briefing_screen(i, 0);
    for (int i = 0; i < NUM_BRIEFING_SCREENS && !aborted; i++)
        if (Briefing_screens[i].level_num == level)
            aborted = show_briefing_screen(i, 0);
    mem_free(Briefing_text);
    Briefing_text = nullptr;
    key_flush();
}

// Shows the ending rows when there is an ending text and a screen, stopping at the first abort.
// The change to the menu and to game over happens in every case.
void do_end_game(void)
{
    call_trace("do_end_game");
    if (grd_curscreen) {
        set_screen_mode(SCREEN_MENU);
        gr_set_current_canvas(nullptr);
    }
    key_flush();
    if (Ending_text_filename[0] && grd_curscreen) {
        Briefing_text = load_screen_text(Ending_text_filename);
        for (int i = 0; i < NUM_BRIEFING_SCREENS; i++)
            if (Briefing_screens[i].level_num == BRIEFING_ENDING_LEVEL && show_briefing_screen(i, 0))
                break;
        mem_free(Briefing_text);
        Briefing_text = nullptr;
    }
    key_flush();
    Function_mode = FMODE_MENU;
    // Keeps only bits 2 and 32 of the old mode and adds GM_GAME_OVER: 35 keeps 34, while 1 keeps
    // nothing.
    Game_mode = (Game_mode & (2 | 32)) ? (Game_mode & (2 | 32)) | GM_GAME_OVER : GM_GAME_OVER;
}
