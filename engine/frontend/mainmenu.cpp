// The main menu and the hall of fame.
#include "engine/frontend/mainmenu.h"

#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/datafiles.h"
#include "engine/frontend/chargen.h"
#include "engine/frontend/feentry.h"
#include "engine/frontend/feframe.h"
#include "engine/frontend/femenu.h"
#include "engine/frontend/town.h"
#include "engine/frontend/marketstock.h"
#include "engine/frontend/optmenus.h"
#include "engine/frontend/script.h"
#include "engine/frontend/slots.h"
#include "engine/mem/mem.h"
#include "engine/saves/levelstore.h"
#include "engine/saves/missions.h"
#include "engine/sound/music.h"
#include "engine/ui/hdui.h"

static void fe_hall_of_fame(void);

// Holds the row last chosen, not its code, so that the menu reopens on it; fe_menu can leave a
// negative value here.
int Main_menu_choice;
static bitmap *Main_menu_scroll;
static int Scroll_tried;

// Codes name an entry independently of its row, which differs between the short and the long list.
enum main_code { MM_NEW = 0, MM_QUIT = 4, MM_LOAD = 5, MM_SAVE = 6, MM_OPTIONS = 13, MM_HOF = 23, MM_RETURN = 26 };

// The backdrop the text menu engine draws under the main menu.
static void zolfe_main_menu_backdrop(void)
{
    // The flag is set before the load, so a missing picture is tried once and not again at every
    // redraw.
    if (!Scroll_tried) {
        Scroll_tried = 1;
        Main_menu_scroll = fe_febgnd(17, nullptr);
        if (Main_menu_scroll)
            zol_log("Front end: main menu picture scroll2.pcx (FEBGND 17, %d x %d)\n", Main_menu_scroll->bm_w,
                    Main_menu_scroll->bm_h);
    }
    if (Main_menu_scroll)
        fe_blit(Main_menu_scroll, (640 - Main_menu_scroll->bm_w) / 2, 0, 255);
    int w = 0, h = 0;
    fe_string_size(Fe_font_s, fe_text(964), &w, &h);
    // Places the text so that its bottom edge is at 465 whatever its height: 12 pixels high, it
    // starts at 453.
    fe_string_in(Fe_font_s, 0, 465 - h, 640, 0, 2, 0, fe_text(964));
}

// The quit question; 1 when the player quits.
static void quit_question(void)
{
    fe_menu_item items[2] = {};
    items[0].type = items[1].type = FE_MI_COMMAND;
    items[0].label = fe_text(32);
    items[1].label = fe_text(33);
    // Only row 0 quits; any other result, a cancelled menu included, falls through to the main
    // menu.
    if (fe_menu(nullptr, fe_text(195), items, 2, 0, 1) == 0) {
        if (Script_n == 0 && !gr_palette_faded_out)
            gr_palette_fade_out(Fe_pal, 32, 0);
        Fe_quit = 1;
    }
    // Without this the menu would reopen on the quit row.
    Main_menu_choice = 0;
}

static void new_character(void)
{
    Fe_full_list = 0;
    Menu_backdrop = nullptr;
    // With the option off, the town is reset even if creation is then abandoned. With it on, an
    // abandoned creation leaves the town alone, and the reset after success is the only one.
    if (!Zol_fix_chargen_abort)
        fe_town_reset();
    if (!fe_new_character())
        return;
    Fe_have_character = 1;
    fe_town_reset();
    zol_mission_new_character();
    zolstate_new_game();
    // The record belongs to the previous character. Pointer and size are cleared together so that
    // nothing later reads the freed block.
    if (Fe_save_record)
        mem_free(Fe_save_record);
    Fe_save_record = nullptr;
    Fe_save_record_size = 0;
    fe_market_new_character();
    Fe_mode = 4;
}

void fe_main_menu(void)
{
    fe_load_screen(0);
    static const struct {
        int code, text;
    } Short_list[] = {{MM_LOAD, 323}, {MM_NEW, 0}, {MM_OPTIONS, 325}, {MM_HOF, 328}, {MM_QUIT, 2}},
      Long_list[] = {{MM_LOAD, 323},    {MM_SAVE, 436}, {MM_NEW, 0}, {MM_RETURN, 782},
                     {MM_OPTIONS, 325}, {MM_HOF, 328},  {MM_QUIT, 2}};
    bool full = Fe_have_character || Fe_full_list;
    int n = full ? 7 : 5;
    fe_menu_item items[7] = {};
    int codes[7];
    for (int i = 0; i < n; i++) {
        items[i].type = FE_MI_COMMAND;
        items[i].label = fe_text(full ? Long_list[i].text : Short_list[i].text);
        codes[i] = full ? Long_list[i].code : Short_list[i].code;
    }
    zol_log("Front end: main menu, %d items%s\n", n, full ? ", Save Game, Return to Game" : "");
    Menu_backdrop = zolfe_main_menu_backdrop;
    // The remembered row may come from the longer list: row 6 does not exist among 5 entries, so
    // the menu then starts at row 0.
    int start = Main_menu_choice >= 0 && Main_menu_choice < n ? Main_menu_choice : 0;
    int r = fe_menu("", fe_text(963), items, n, start, 0);
    Main_menu_choice = r;
    // The program may be closing from inside the menu; the result must then not be acted on.
    if (Fe_quit) {
        Menu_backdrop = nullptr;
        return;
    }
    // Leaving the menu without a choice gives a negative row, which asks the quit question.
    int code = r >= 0 ? codes[r] : MM_QUIT;
    switch (code) {
    case MM_NEW: new_character(); break;
    case MM_LOAD: {
        int m = fe_load_game(0);
        // Zero means no game was loaded, and the current mode stays.
        if (m)
            Fe_mode = m;
        break;
    }
    case MM_SAVE: fe_save_game(); break;
    case MM_RETURN: Fe_mode = 4; break;
    case MM_OPTIONS: fe_options_menu(); break;
    case MM_HOF:
        Menu_backdrop = nullptr;
        fe_hall_of_fame();
        break;
    case MM_QUIT: quit_question(); break;
    default: break;
    }
    Menu_backdrop = nullptr;
}

// Splits in place: breaks become zeros and lines points into text, which must outlive it. CR LF
// counts as one break and empty lines are kept, so "A\r\n\r\nB" gives "A", "" and "B". Text beyond
// max lines is ignored.
int fe_hof_split(char *text, char **lines, int max)
{
    int n = 0;
    char *p = text;
    while (*p && n < max) {
        lines[n++] = p;
        while (*p && *p != '\n' && *p != '\r')
            p++;
        if (*p == '\r' && p[1] == '\n')
            *p++ = 0;
        if (*p)
            *p++ = 0;
    }
    return n;
}

// The hall of fame from ZQHOF.TXT; returns when it ends.
static void fe_hall_of_fame(void)
{
    Menu_backdrop = nullptr;
    int32_t len = 0;
    uint8_t *file = zol_load_file("ZQHOF.TXT", &len);
    if (!file)
        return;
    // One byte more than the file, for the terminator the split relies on.
    char *text = (char *)d_malloc((size_t)len + 1);
    if (!text) {
        mem_free(file);
        return;
    }
    std::memcpy(text, file, (size_t)len);
    text[len] = 0;
    mem_free(file);
    static char *lines[HOF_MAX_LINES];
    int n = fe_hof_split(text, lines, HOF_MAX_LINES);
    fe_fade_out();
    gr_palette_clear();
    fe_show_picture(160);
    fe_fade_in();
    zolmusic_play(2, -1, 100);
    fe_input_clear();
    Fe_cursor_bm = nullptr;
    fix start = fe_time();
    int h = Fe_font_m ? Fe_font_m->ft_h : 0;
    fix end_time = 0;
    bool ending = false;
    while (fe_frame_begin()) {
        fix now = fe_time();
        // Times have 16 fraction bits, so the text rises 60 pixels per second: after 2.5 seconds,
        // 163840, y0 is 470 - 150 = 320. The product needs 64 bits, as 32 would overflow after
        // about nine minutes.
        int y0 = 470 - (int)(((int64_t)(now - start) * 60) >> 16);
        for (int i = 0; i < n; i++) {
            int y = y0 + i * h;
            // Draws a line only when it fits wholly between the limits; empty ones still take up
            // their height.
            if (y > 4 && y <= 470 - h && lines[i][0])
                fe_string_in(Fe_font_m, 112, y, 416, 0, 7, -1, lines[i]);
        }
        fe_frame_end();
        if (Fe_key)
            break;
        if (y0 + n * h < 0) {
            if (!ending) {
                ending = true;
                // 655360 is ten seconds; the picture and music stay that long after the last line
                // has left the top.
                end_time = now + 655360;
            } else if (now >= end_time) {
                break;
            }
        }
    }
    zolmusic_stop();
    // Freed only after the loop, because the line pointers lead into this block.
    mem_free(text);
    fe_input_clear();
}
