// The display layer: start-up and close, interface modes with their panels
// and buttons, the view's place and aspect, the frame with the main panel,
// the hot key row and the buttons, the drawing helpers and "Viewstate".
#include "engine/ui/display.h"

#include <cstdio>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/2d/pcx.h"
#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/base/language.h"
#include "engine/base/mouse.h"
#include "engine/base/settings.h"
#include "engine/base/shutdown.h"
#include "engine/base/strutil.h"
#include "engine/base/subtitles.h"
#include "engine/base/timer.h"
#include "engine/base/translate.h"
#include "engine/character/character.h"
#include "engine/character/charstats.h"
#include "engine/character/chartest.h"
#include "engine/character/hotkeys.h"
#include "engine/creatures/inventory.h"
#include "engine/g3/g3.h"
#include "engine/g3/g3gpu.h"
#include "engine/mem/mem.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelltable.h"
#include "engine/ui/automap.h"
#include "engine/ui/dispinput.h"
#include "engine/ui/febgnd.h"
#include "engine/ui/gamecanvas.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/hdui.h"
#include "engine/ui/msgwin.h"
#include "engine/ui/newmenu.h"
#include "engine/ui/pages.h"
#include "engine/ui/uihooks.h"
#include "platform/plat.h"

// Draws the game interface around the rendered 3D view, with one mode number choosing the panel,
// button table and view rectangle together. zol_display_init loads the pictures and selects mode
// 0; every accepted mode change then runs through zol_display_select_mode, which rebuilds the
// panel if needed and places the view and mouse. The 3D pass is bracketed by
// zol_display_begin_render and zol_display_end_render, which swap the screen's aspect and put it
// back. zol_display_frame then takes input and paints in layers: panel, view, page contents, hot
// keys, pressed button, pointer. Zol_hires selects between a 320 x 200 and a 640 x 480 layout
// throughout, and cached pictures are tracked by number so that they are decoded only on a change.
int Zol_interface_mode;
int Zol_immersive;
int Zol_player_portrait;
// On by default; -origui clears this and the next two. While set, a button's pressed picture stays
// up briefly after release, see draw_buttons.
int Zol_fix_button_hold = 1;
int Zol_fix_view_aspect = 1;
int Zol_fix_msg_scroll = 1;

bitmap *Icons_bm, *Cursor_src, *Interface_bm, *Portrait_bm;
static bitmap *Button_sheet;
// Held by value, unlike the other pictures, so closing frees only its pixel data and then clears
// the struct.
static bitmap Patch_bm;
// Interface_entry is the number of the picture in Interface_bm. Setting it to -1 makes the next
// mode change decode the panel again.
int Cursor_size = 31, Interface_entry = -1;
static int Patch_ok, Portrait_loaded = -1;
// Language in force when the sheet was loaded; zol_display_select_mode compares it with
// Zol_language to notice a switch.
static int Button_sheet_lang;

const display_button *Button_list;
int Button_pressed = -1, Button_shown = -1;
fix Button_press_time;
display_rect View;
// Left, top, width and height of the view as last put on the screen. The height counts screen
// lines, so at 640 x 480 it is twice the rendered rows.
int View_dest[4];
int View_dest_set;
// Immersive_held remembers that a pointer page switched immersive off, so that leaving such pages
// can switch it on again.
int Saved_mode, Immersive_held;
// Copies of the last pass's matrix scale, aspect and canvas size, kept for zol_display_print_view
// because the live values change afterwards.
static fix View_scale[3];
static fix View_aspect;
static int View_canvas_h, View_canvas_w;
static fix Saved_aspect;

// ---- Tables ----

static const display_button Main_lo[] = {{8, 154, 19, 17, 30, 39, 9, 39, 5},
                                         {33, 154, 19, 17, 72, 39, 51, 39, 4},
                                         {8, 176, 19, 16, 114, 39, 93, 39, 6},
                                         {33, 176, 19, 16, 156, 39, 135, 39, 20},
                                         {0, 0, 0, 0, 0, 0, 0, 0, 0}};
// Every table ends with a row of zeros, and the loops stop at zero width. A new button must go
// before that row.
static const display_button Main_hi[] = {{16, 305, 43, 38, 74, 2, 29, 2, 5},
                                         {67, 306, 40, 37, 161, 2, 119, 2, 4},
                                         {16, 348, 42, 38, 247, 2, 203, 2, 6},
                                         {67, 348, 41, 38, 334, 2, 291, 2, 20},
                                         {0, 0, 0, 0, 0, 0, 0, 0, 0}};
static const display_button Inv_lo[] = {
    {227, 156, 16, 15, 300, 39, 282, 39, 5},  {249, 156, 17, 15, 423, 39, 318, 39, 1},
    {274, 156, 16, 15, 462, 39, 443, 39, 6},  {296, 156, 15, 15, 423, 20, 423, 2, 20},
    {273, 178, 39, 19, 521, 39, 480, 39, 22}, {227, 178, 39, 17, 514, 21, 480, 39, 21},
    {6, 150, 35, 35, 477, 2, 440, 2, 23},     {0, 0, 0, 0, 0, 0, 0, 0, 0}};
static const display_button Inv_hi[] = {
    {454, 312, 39, 33, 74, 42, 29, 42, 5},    {497, 312, 39, 33, 161, 42, 119, 42, 1},
    {541, 312, 39, 33, 247, 42, 203, 42, 6},  {584, 312, 39, 33, 334, 42, 291, 42, 20},
    {454, 354, 77, 33, 264, 78, 184, 78, 21}, {548, 354, 74, 33, 107, 78, 29, 78, 22},
    {18, 324, 76, 32, 424, 78, 344, 78, 23},  {0, 0, 0, 0, 0, 0, 0, 0, 0}};
static const display_button Map_lo[] = {{227, 156, 39, 17, 50, 2, 9, 2, 1},
                                        {273, 156, 39, 17, 132, 2, 91, 2, 4},
                                        {227, 177, 39, 17, 214, 2, 173, 2, 6},
                                        {273, 177, 39, 17, 296, 2, 255, 2, 20},
                                        {0, 0, 0, 0, 0, 0, 0, 0, 0}};
static const display_button Map_hi[] = {{454, 312, 77, 33, 426, 115, 346, 115, 1},
                                        {546, 312, 77, 33, 108, 115, 29, 115, 4},
                                        {454, 354, 77, 33, 521, 78, 521, 41, 6},
                                        {547, 354, 76, 33, 267, 115, 188, 115, 20},
                                        {0, 0, 0, 0, 0, 0, 0, 0, 0}};
static const display_button Stat_lo[] = {{227, 156, 39, 16, 50, 21, 9, 21, 5},
                                         {274, 156, 38, 16, 131, 21, 91, 21, 4},
                                         {227, 178, 39, 16, 212, 21, 171, 21, 1},
                                         {274, 178, 38, 16, 293, 21, 253, 21, 20},
                                         {0, 0, 0, 0, 0, 0, 0, 0, 0}};
static const display_button Stat_hi[] = {{453, 312, 79, 34, 435, 151, 353, 151, 5},
                                         {545, 312, 79, 34, 111, 151, 29, 151, 4},
                                         {454, 354, 78, 34, 521, 151, 521, 115, 1},
                                         {547, 354, 77, 34, 273, 151, 193, 151, 20},
                                         {0, 0, 0, 0, 0, 0, 0, 0, 0}};

// One row per interface mode, with separate panel numbers, buttons and view for each layout. A
// panel of -1 and null tables mean the mode has no panel picture.
struct mode_row {
    int panel_lo, panel_hi;
    const display_button *lo, *hi;
    display_rect view_lo, view_hi;
};

// Indexed directly by mode. The high-layout view heights count rendered rows, which the frame
// doubles: 139 rows in mode 0 cover 278 screen lines. Modes 3 and 6 share panel 65 there, and the
// same buttons, so moving between them reuses the picture already built.
static const mode_row Modes[9] = {
    {57, 63, Main_lo, Main_hi, {63, 5, 252, 139}, {126, 10, 504, 139}},
    {-1, -1, nullptr, nullptr, {}, {}},
    {-1, -1, nullptr, nullptr, {}, {}},
    {59, 65, Inv_lo, Inv_hi, {225, 6, 88, 78}, {450, 12, 176, 78}},
    {58, 64, Map_lo, Map_hi, {225, 6, 88, 78}, {450, 12, 176, 78}},
    {61, 67, Stat_lo, Stat_hi, {225, 6, 88, 78}, {450, 12, 176, 78}},
    {60, 65, Inv_lo, Inv_hi, {225, 6, 88, 78}, {450, 12, 176, 78}},
    {-1, -1, nullptr, nullptr, {0, 0, 320, 200}, {0, 0, 640, 239}},
    {-1, -1, nullptr, nullptr, {0, 30, 320, 140}, {0, 100, 640, 140}},
};

// The button table of a mode on the current interface, null for none.
static const display_button *zol_display_buttons(int mode)
{
    if (mode < 0 || mode > 8)
        return nullptr;
    return Zol_hires ? Modes[mode].hi : Modes[mode].lo;
}

// A mode outside 0 to 8 gives an all-zero rectangle. The layout is a parameter, so a caller can
// ask about the one not in use.
display_rect zol_display_view_of(int mode, int hires)
{
    if (mode < 0 || mode > 8)
        return display_rect{};
    return hires ? Modes[mode].view_hi : Modes[mode].view_lo;
}

// Does no range check of its own; its caller passes only 0 or 3 to 6.
static int panel_of(int mode)
{
    return Zol_hires ? Modes[mode].panel_hi : Modes[mode].panel_lo;
}

// ---- Drawing helpers ----

int zol_display_rgb(int r, int g, int b)
{
    return gr_find_closest_color(r, g, b);
}

// Measures in Gamefonts[4], the font text_at draws with, so centring and right alignment agree
// with the result. A missing font or null text measures 0.
int zol_display_text_width(const char *text)
{
    if (!Gamefonts[4] || !text)
        return 0;
    // The size call works on the current canvas's font, so a temporary canvas carries the font and
    // the caller's canvas keeps its own. The old canvas must be put back before returning, since
    // the probe lives on the stack.
    canvas probe{};
    probe.cv_font = Gamefonts[4];
    canvas *old = grd_curcanv;
    grd_curcanv = &probe;
    int w, h, aw;
    gr_get_string_size(text, &w, &h, &aw);
    grd_curcanv = old;
    return w;
}

// gr_rect takes inclusive corners, hence the minus one on both far edges.
static void black_box(int x, int y, int w, int h)
{
    gr_setcolor(zol_display_rgb(0, 0, 0));
    gr_rect(x, y, x + w - 1, y + h - 1);
}

// Copies a rectangle of bm to the current canvas. A source rectangle reaching outside bm draws
// nothing at all, whereas the destination is clipped to the canvas. With masked set, pixels of
// index 255 are left out.
void zol_display_blit(bitmap *bm, int sx, int sy, int w, int h, int x, int y, int masked)
{
    if (!bm || !bm->bm_data || sx < 0 || sy < 0 || w <= 0 || h <= 0 || sx + w > bm->bm_w || sy + h > bm->bm_h)
        return;
    bitmap *dst = &grd_curcanv->cv_bitmap;
    // The unclipped numbers are kept because zol_hdui_blit at the end is given the whole
    // rectangle, not the clipped one.
    int ow = w, oh = h, ox = x, oy = y, osx = sx, osy = sy;
    // Cutting the left edge moves the source start by the same amount: x = -3 with w = 10 and sx =
    // 0 becomes x = 0, w = 7, sx = 3.
    if (x < 0) {
        sx -= x;
        w += x;
        x = 0;
    }
    if (y < 0) {
        sy -= y;
        h += y;
        y = 0;
    }
    if (x + w > dst->bm_w)
        w = dst->bm_w - x;
    if (y + h > dst->bm_h)
        h = dst->bm_h - y;
    if (w <= 0 || h <= 0)
        return;
    // A width equal to both row sizes leaves no room for a horizontal offset, so sx and x are both
    // 0 here and do not appear in the addresses.
    if (!masked && w == bm->bm_rowsize && w == dst->bm_rowsize) {
        // Whole rows of both: one copy.
        std::memcpy(dst->bm_data + (size_t)y * dst->bm_rowsize, bm->bm_data + (size_t)sy * bm->bm_rowsize,
                    (size_t)w * (size_t)h);
    } else {
        for (int j = 0; j < h; j++) {
            const uint8_t *s = bm->bm_data + (size_t)(sy + j) * bm->bm_rowsize + sx;
            uint8_t *d = dst->bm_data + (size_t)(y + j) * dst->bm_rowsize + x;
            if (!masked) {
                std::memcpy(d, s, (size_t)w);
                continue;
            }
            for (int i = 0; i < w; i++)
                if (s[i] != 255)
                    d[i] = s[i];
        }
    }
    // Reached only for opaque copies with some part on the canvas; masked copies and those clipped
    // away entirely are not passed on.
    if (!masked)
        zol_hdui_blit(bm, osx, osy, ow, oh, grd_curcanv, ox, oy, ow, oh);
}

// The sheet holds eight icons per row. Icon 10 is column 2, row 1, so its corner is (64, 32) with
// 32-pixel cells and (32, 16) with 16-pixel ones. An icon outside 1 to 255 still blacks out the
// cell in the low layout, but leaves the high one untouched.
void zol_display_icon(int x, int y, int icon)
{
    int c = Zol_hires ? 32 : 16;
    if (!Zol_hires)
        black_box(x, y, c, c);
    if (icon < 1 || icon > 255 || !Icons_bm)
        return;
    zol_display_blit(Icons_bm, (icon % 8) * c, (icon / 8) * c, c, c, x, y, 1);
}

// Centres the text vertically: in a box 16 high, a font 8 high starts 4 lines down. It leaves
// Gamefonts[4] as the canvas's current font.
static void text_at(int x, int y, int h, const char *text, int colour)
{
    if (!Gamefonts[4] || !text)
        return;
    gr_set_curfont(Gamefonts[4]);
    gr_set_fontcolor(colour, -1);
    gr_string(x, y + (h - Gamefonts[4]->ft_h) / 2, text);
}

// The width is ignored, so long text runs past the box.
void zol_display_text_left(int x, int y, int w, int h, const char *text, int colour)
{
    (void)w;
    text_at(x, y, h, text, colour);
}

void zol_display_text_centre(int x, int y, int w, int h, const char *text, int colour)
{
    text_at(x + (w - zol_display_text_width(text)) / 2, y, h, text, colour);
}

// The value is set against the right edge first and the label gets what is left. For w = 100 and a
// value 20 wide, the high layout leaves 100 - 20 - 4 - 6 = 70 for the label, the low one 100 - 20
// - 2 - 6 + 3 = 75.
void zol_display_text_pair(int x, int y, int w, int h, const char *label, const char *value, int colour)
{
    int margin = Zol_hires ? 4 : 2;
    int vw = zol_display_text_width(value);
    text_at(x + w - vw - margin, y, h, value, colour);
    int room = w - vw - margin - 6 + (Zol_hires ? 0 : 3);
    if (zol_display_text_width(label) <= room) {
        text_at(x, y, h, label, colour);
        return;
    }
    // With no room left, the label is dropped and the value already drawn stands alone.
    if (room <= 0)
        return;
    canvas *old = grd_curcanv;
    // A label too wide is cut off by drawing it into a sub-canvas as wide as the room, where its
    // position becomes (0, 0). The old canvas must be current again before the sub-canvas is
    // freed.
    canvas *sub = gr_create_sub_canvas(old, x, y, room, h);
    gr_set_current_canvas(sub);
    text_at(0, 0, h, label, colour);
    gr_set_current_canvas(old);
    gr_free_sub_canvas(sub);
}

void zol_display_hp_text(int x, int y, int w, int h, int hp, int max)
{
    // Keeps the percentage below from dividing by zero. The raised maximum is also the one
    // printed.
    if (max < 1)
        max = 1;
    char text[40];
    if (hp <= 0)
        str_copy(text, sizeof text, zol_tr("DEAD"));
    else
        std::snprintf(text, sizeof text, "%d / %d", hp, max);
    // Whole-number percentage, rounded down: up to 25 is red, 26 to 50 yellow, above that green.
    // 51 of 101 gives 50 and is still yellow.
    int p = hp * 100 / max;
    int colour = p < 26 ? zol_display_rgb(63, 0, 0) : p <= 50 ? zol_display_rgb(63, 63, 0) : zol_display_rgb(0, 63, 0);
    zol_display_text_centre(x, y, w, h, text, colour);
}

void zol_display_count_text(int entry, char *out, int size)
{
    out[0] = 0;
    if (entry < 0 || entry >= Zol_n_inventory)
        return;
    const inventory_entry &e = Zol_inventory[entry];
    if (e.kind != 5 && e.kind != 15 && e.kind != 16 && e.kind != 17) {
        str_copy(out, (size_t)size, "???");
        return;
    }
    if (e.kind == 16 && e.id == 102)
        return;
    if (e.count < 0)
        str_copy(out, (size_t)size, Zol_hires ? zol_tr("Many") : "+++");
    else if (e.count >= 2)
        std::snprintf(out, (size_t)size, "%d", e.count);
}

// Replaces each pixel by the palette colour nearest to the average of its three components: (60,
// 30, 0) becomes the closest match to (30, 30, 30). A rectangle not wholly on the canvas is
// skipped, not clipped.
void zol_display_grey_rect(int x, int y, int w, int h)
{
    bitmap *bm = &grd_curcanv->cv_bitmap;
    if (y < 0 || x < 0 || w <= 0 || h <= 0 || x + w > bm->bm_w || y + h > bm->bm_h)
        return;
    for (int j = y; j < y + h; j++) {
        uint8_t *row = bm->bm_data + (size_t)j * bm->bm_rowsize;
        for (int i = x; i < x + w; i++) {
            const uint8_t *c = &gr_palette[row[i] * 3];
            int g = (c[0] + c[1] + c[2]) / 3;
            row[i] = (uint8_t)gr_find_closest_color(g, g, g);
        }
    }
}

// Draws a one-pixel border just inside the given rectangle. To frame something without covering
// it, pass a rectangle one pixel larger on each side, as draw_hot_keys does.
void zol_display_frame_rect(int x, int y, int w, int h, int colour)
{
    gr_setcolor(colour);
    gr_rect(x, y, x + w - 1, y);
    gr_rect(x, y + h - 1, x + w - 1, y + h - 1);
    gr_rect(x, y, x, y + h - 1);
    gr_rect(x + w - 1, y, x + w - 1, y + h - 1);
}

// Uses the pilot's name while no valid character, or only a nameless one, is loaded. The pointer
// refers to live storage and must not be freed.
const char *zol_display_char_name(void)
{
    if (Zol_char.valid && Zol_char.name[0])
        return Zol_char.name;
    return Players[Player_num].pilot_name;
}

// ---- Start-up, close, modes ----

static void free_bm(bitmap **bm)
{
    gr_free_bitmap(*bm);
    *bm = nullptr;
}

// Takes a translated sheet at the base number plus the language index when the data has one,
// otherwise the base sheet; index 2 in the high layout asks for 72. The language is recorded even
// after falling back, so mode changes do not load the sheet again for nothing.
static void load_button_sheet(void)
{
    free_bm(&Button_sheet);
    int n = Zol_hires ? 70 : 78;
    int lang = zol_lang_art_index();
    if (lang && zol_lang_art_has_febgnd(n + lang))
        n += lang;
    Button_sheet = zol_febgnd_decode(n);
    Button_sheet_lang = Zol_language;
}

// Resets the cached numbers along with the pictures; if they stayed, a later start could take a
// freed portrait or panel for one still loaded. Also runs at shutdown, where zol_display_init
// registers it.
void zol_display_close(void)
{
    Zol_display_active = 0;
    free_bm(&Icons_bm);
    free_bm(&Cursor_src);
    free_bm(&Button_sheet);
    free_bm(&Interface_bm);
    free_bm(&Portrait_bm);
    if (Patch_bm.bm_data)
        mem_free(Patch_bm.bm_data);
    Patch_bm = bitmap{};
    zol_display_pointer_close();
    Interface_entry = -1;
    Portrait_loaded = -1;
    Patch_ok = 0;
}

// Returns 1 once the layer is active, 0 if the index, a needed sheet or the first panel cannot be
// loaded. Icons and cursor already loaded are kept, so after a change of Zol_hires they must be
// released with zol_display_close before starting again.
int zol_display_init(void)
{
    static int registered;
    // Start-up can run more than once, but the close handler must be registered only once.
    if (!registered) {
        registered = 1;
        shutdown_register(zol_display_close);
    }
    Zol_display_active = 0;
    if (!N_febgnd && !zol_febgnd_index_load())
        return 0;
    if (!Icons_bm)
        Icons_bm = zol_febgnd_decode(Zol_hires ? 24 : 23);
    if (!Cursor_src)
        Cursor_src = zol_febgnd_decode(Zol_hires ? 153 : 154);
    Cursor_size = Zol_hires ? 31 : 15;
    load_button_sheet();
    // The size test covers both places draw_buttons reads: a 76 x 32 button taken at (2, 2) and at
    // (2, 36) needs 2 + 76 = 78 columns and 36 + 32 = 68 rows. A failure here is logged and does
    // not stop the start-up.
    if (Zol_hires && !Patch_ok) {
        char path[512];
        if (Patch_bm.bm_data)
            mem_free(Patch_bm.bm_data);
        Patch_bm = bitmap{};
        if (zol_find_file("HRISBTN.PCH", path, sizeof path) &&
            pcx_read_bitmap(path, &Patch_bm, BM_LINEAR, nullptr) == 0 && Patch_bm.bm_w >= 78 && Patch_bm.bm_h >= 68)
            Patch_ok = 1;
        else {
            Patch_ok = 0;
            zol_log("HRISBTN.PCH could not be read: the button SPELLS keeps its images");
        }
    }
    if (!Icons_bm || !Cursor_src || !Button_sheet)
        return 0;
    Icons_bm->bm_flags |= BM_FLAG_TRANSPARENT;
    // The panel holds copies of button pictures, so it has to be rebuilt from the sheet just
    // loaded.
    Interface_entry = -1;
    if (FindArg("-origui")) {
        Zol_fix_button_hold = 0;
        Zol_fix_view_aspect = 0;
        Zol_fix_msg_scroll = 0;
    }
    Button_shown = -1;
    zol_display_input_reset();
    zol_msg_reset();
    // Set before the mode is chosen, because zol_display_select_mode handles the immersive state
    // only while the layer is active. It is taken back below if the panel fails to load.
    Zol_display_active = 1;
    zol_display_select_mode(0);
    if (Interface_bm) {
        mouse_set_relative(Zol_immersive);
        return 1;
    }
    Zol_display_active = 0;
    return 0;
}

// On switching on, the mouse movement is read once and dropped, so that motion from before the
// switch is not used.
void zol_display_set_immersive(int on)
{
    Zol_immersive = on != 0;
    mouse_set_relative(Zol_immersive);
    if (Zol_immersive) {
        int dx, dy;
        mouse_get_delta(&dx, &dy);
    }
}

// Modes that need a free pointer. The map, mode 4, is not among them and may stay immersive.
static int pointer_page(int m)
{
    return m == 3 || m == 5 || m == 6;
}

// Modes 1, 2 and any outside 0 to 8 are refused before anything changes. Otherwise the order
// matters: immersive state, input state, button sheet, panel, and last the view and mouse.
void zol_display_select_mode(int m)
{
    if (m == 1 || m == 2 || m < 0 || m > 8)
        return;
    int old = Zol_interface_mode;
    Zol_interface_mode = m;
    if (Zol_display_active) {
        // Going from mode 0 to 3 while immersive turns it off and sets Immersive_held; 3 to 5
        // changes nothing, as both are pointer pages; 5 to 0 turns it on again.
        if (pointer_page(m) && !pointer_page(old) && Zol_immersive) {
            Zol_immersive = 0;
            mouse_set_relative(0);
            Immersive_held = 1;
        } else if ((m == 0 || m == 4 || m == 7 || m == 8) && Immersive_held) {
            Immersive_held = 0;
            if (!Zol_immersive)
                zol_display_set_immersive(1);
        }
    }
    // Pressed buttons and held entries belong to the old page. A button index left over would pick
    // a row from the wrong table.
    Button_shown = Button_pressed = -1;
    Zol_automap_active = 0;
    Inv_held = Inv_held_spell = -1;
    // Modes 7 and 8 keep this null, which makes draw_buttons do nothing.
    Button_list = nullptr;
    // After a language change the panel number is the same but its button pictures are not, so the
    // number is cleared to force a rebuild.
    if (Button_sheet && Button_sheet_lang != Zol_language) {
        load_button_sheet();
        Interface_entry = -1;
    }
    if (m == 0 || (m >= 3 && m <= 6)) {
        int n = panel_of(m);
        if (Interface_entry != n || !Interface_bm) {
            free_bm(&Interface_bm);
            Interface_bm = zol_febgnd_decode(n);
            Interface_entry = n;
            if (Interface_bm && Button_sheet) {
                // Copies the buttons' normal pictures into the panel itself, so the frame only
                // needs to draw a pressed one on top. A row that does not fit the sheet or the
                // panel is skipped, since the copy below has no bounds check.
                for (const display_button *b = zol_display_buttons(m); b && b->w; b++) {
                    if (b->nx < 0 || b->ny < 0 || b->nx + b->w > Button_sheet->bm_w ||
                        b->ny + b->h > Button_sheet->bm_h || b->x < 0 || b->y < 0 || b->x + b->w > Interface_bm->bm_w ||
                        b->y + b->h > Interface_bm->bm_h)
                        continue;
                    for (int j = 0; j < b->h; j++)
                        std::memcpy(Interface_bm->bm_data + (size_t)(b->y + j) * Interface_bm->bm_rowsize + b->x,
                                    Button_sheet->bm_data + (size_t)(b->ny + j) * Button_sheet->bm_rowsize + b->nx,
                                    (size_t)b->w);
                }
            }
        }
        Button_list = zol_display_buttons(m);
        Button_shown = -1;
    }
    zol_display_init_cockpit();
}

// Sizes the render buffers to the mode's view and puts the mouse in its middle. In mode 0 that is
// (189, 74) in the low layout and (378, 149) in the high one, where the row count is doubled
// first.
void zol_display_init_cockpit(void)
{
    View = zol_display_view_of(Zol_interface_mode, Zol_hires);
    Ui_game.init_render_sub_buffers(0, 0, View.w, View.h);
    Game_window_w = View.w;
    Game_window_h = View.h;
    if (Zol_hires)
        mouse_set_limits(0, 0, 639, 479);
    else
        mouse_set_limits(0, 0, 319, 199);
    mouse_set_pos(View.x + View.w / 2, View.y + (Zol_hires ? View.h * 2 : View.h) / 2);
}

// The aspect is saved even when the layer is inactive, because zol_display_end_render restores it
// without asking. The two calls must come in pairs.
void zol_display_begin_render(void)
{
    Saved_aspect = grd_curscreen->sc_aspect;
    if (!Zol_display_active)
        return;
    // Aspects are 16.16 fixed point, with 0x10000 as 1.0. The high layout shows each rendered row
    // twice, so the fixed aspect is doubled to keep shapes right.
    if (Zol_fix_view_aspect)
        grd_curscreen->sc_aspect = Zol_hires ? Saved_aspect * 2 : (Zol_fix_lowres_aspect ? Saved_aspect : 0x10000);
    else
        grd_curscreen->sc_aspect = Zol_hires ? 0x26666 : Saved_aspect;
}

// Must run before another pass changes Matrix_scale. The aspect used is copied first and only then
// replaced by the saved one.
void zol_display_end_render(void)
{
    View_scale[0] = Matrix_scale.x;
    View_scale[1] = Matrix_scale.y;
    View_scale[2] = Matrix_scale.z;
    View_aspect = grd_curscreen->sc_aspect;
    View_canvas_h = Canvas_height;
    View_canvas_w = Canvas_width;
    grd_curscreen->sc_aspect = Saved_aspect;
}

// Repeats the last frame's destination; before the first frame there is none and nothing happens.
void zol_display_view_again(void)
{
    if (View_dest_set)
        g3_gpu_view_dest(View_dest[0], View_dest[1], View_dest[2], View_dest[3]);
}

void zol_display_print_view(void)
{
    // The scales are divisors below, so nothing is printed until a pass has filled them in.
    if (!View_dest_set || !View_scale[0] || !View_scale[1])
        return;
    double vw = View.w, vh = View.h;
    // Brings low-layout sizes to the scale of the high one: 320 x 2 = 640 across, and 200 x 2.4 =
    // 480 or 200 x 2 = 400 down.
    if (!Zol_hires) {
        vw *= 2;
        vh *= Zol_fix_lowres_aspect ? 2.4 : 2;
    }
    double sx = View_scale[0], sy = View_scale[1], sz = View_scale[2];
    std::printf("Viewstate mode=%d hires=%d canvas=%dx%d dest=%dx%d view=%.0fx%.0f aspect=%.4f tanx=%.4f tany=%.4f "
                "shape=%.4f\n",
                Zol_interface_mode, Zol_hires, View_canvas_w, View_canvas_h, View_dest[2], View_dest[3], vw, vh,
                View_aspect / 65536.0, sz / sx, sz / sy, (sx * View.w) / (sy * View.h));
    std::fflush(stdout);
}

// ---- The frame ----

display_rect zol_display_hot_key_place(int k)
{
    if (Zol_hires)
        return display_rect{14 + 55 * k, 411, 32, 32};
    static const int Ys[5] = {13, 48, 82, 116, 150};
    return display_rect{k < 5 ? 107 : 161, Ys[k % 5], 16, 16};
}

static display_rect zol_display_hot_key_label(int k)
{
    if (Zol_hires)
        return display_rect{14 + 55 * k, 449, 32, 12};
    static const int Ys[5] = {32, 66, 100, 134, 169};
    return display_rect{k < 5 ? 107 : 161, Ys[k % 5], 16, 6};
}

// The high layout shows the row in modes 0, 3, 4 and 5, the low one only in mode 6, which is the
// one panel mode where the high layout leaves it out.
int zol_display_hot_row_shown(void)
{
    int m = Zol_interface_mode;
    return Zol_hires ? (m == 0 || m == 3 || m == 4 || m == 5) : m == 6;
}

// A spell on a key takes precedence over an item. An empty key needs a black cell only in the low
// layout; in the high one the panel drawn earlier in the frame shows through.
static void draw_hot_keys(void)
{
    int colour = zol_display_rgb(32, 0, 0);
    for (int k = 0; k < 10; k++) {
        display_rect p = zol_display_hot_key_place(k), l = zol_display_hot_key_label(k);
        char label[32] = "";
        int spell = zol_char_hot_key_spell(k), entry = zol_char_hot_key_item(k);
        if (spell >= 0) {
            zol_display_icon(p.x, p.y, zol_spell_icon(spell));
            std::snprintf(label, sizeof label, Zol_hires ? zol_tr_fmt("Lvl %d") : zol_tr_fmt("L-%d"),
                          zol_spell_level(spell));
        } else if (entry >= 0 && entry < Zol_n_inventory) {
            zol_display_icon(p.x, p.y, Zol_inventory[entry].icon > 0 ? Zol_inventory[entry].icon : 0);
            zol_display_count_text(entry, label, sizeof label);
        } else if (!Zol_hires)
            black_box(p.x, p.y, p.w, p.h);
        zol_display_text_centre(l.x, l.y, l.w, l.h, label, colour);
        if (zol_char_hot_key_in_hand(k))
            zol_display_frame_rect(p.x - 1, p.y - 1, p.w + 2, p.h + 2, zol_display_rgb(63, 63, 0));
    }
}

static void draw_main_panel(void)
{
    // A portrait outside 0 to 31 falls back to the first.
    int n = Zol_player_portrait > 31 || Zol_player_portrait < 0 ? 0 : Zol_player_portrait;
    // The added 100 keeps the layouts apart, so changing layout loads the portrait again: number 5
    // is remembered as 105 or 5 and decoded from entry 92 or 124. The number is stored even if
    // decoding fails, which avoids a new attempt every frame.
    int want = Zol_hires ? n + 100 : n;
    if (Portrait_loaded != want) {
        free_bm(&Portrait_bm);
        Portrait_bm = zol_febgnd_decode(Zol_hires ? 87 + n : 119 + n);
        Portrait_loaded = want;
    }
    display_rect box = Zol_hires ? display_rect{10, 34, 100, 90} : display_rect{5, 17, 50, 45};
    if (Portrait_bm)
        zol_display_blit(Portrait_bm, 0, 0, Portrait_bm->bm_w, Portrait_bm->bm_h,
                         box.x + (box.w - Portrait_bm->bm_w) / 2, box.y + (box.h - Portrait_bm->bm_h) / 2, 0);
    int grey = zol_display_rgb(48, 48, 48);
    if (Zol_hires)
        zol_display_text_centre(10, 134, 100, 16, zol_display_char_name(), grey);
    else {
        gr_setcolor(zol_display_rgb(0, 0, 0));
        gr_rect(5, 67, 54, 74);
        zol_display_text_left(6, 67, 49, 8, zol_display_char_name(), grey);
    }
    if (Zol_hires)
        zol_display_hp_text(10, 158, 100, 16, zol_char_hit_points(), zol_char_max_hit_points());
    else
        zol_display_hp_text(5, 79, 50, 8, zol_char_hit_points(), zol_char_max_hit_points());
    int hx = Zol_hires ? 44 : 22, hy = Zol_hires ? 184 : 92;
    // The first match wins: the current spell, the held hammer, then the item in hand.
    if (Zol_spell_current >= 0)
        zol_display_icon(hx, hy, zol_spell_icon(Zol_spell_current));
    else if (zol_spell_hammer_held())
        zol_display_icon(hx, hy, zol_spell_icon(58));
    else if (Zol_char.hand.list == 0 && Zol_char.hand.index >= 0 && Zol_char.hand.index < Zol_n_inventory)
        zol_display_icon(hx, hy, Zol_inventory[Zol_char.hand.index].icon);
    else if (!Zol_hires)
        black_box(hx, hy, 16, 16);
}

// Draws the map first and then the panel over it with masking, so the map shows only where the
// panel has index 255. The aspect is changed just for the map and restored straight after.
static void draw_map_page(void)
{
    display_rect r = Zol_hires ? display_rect{45, 25, 345, 350} : display_rect{30, 20, 160, 160};
    fix aspect = grd_curscreen->sc_aspect;
    if (!Zol_hires && Zol_fix_view_aspect && !Zol_fix_lowres_aspect)
        grd_curscreen->sc_aspect = 0x10000;
    zol_automap_frame(grd_curcanv, r.x, r.y, r.w, r.h);
    grd_curscreen->sc_aspect = aspect;
    zol_display_blit(Interface_bm, r.x, r.y, r.w, r.h, r.x, r.y, 1);
}

static void draw_buttons(void)
{
    if (!Button_list)
        return;
    // When there is nothing further to browse, the button with action 23 takes its pictures from
    // the patch instead of the sheet. If it is being pressed the function ends there, or the
    // sheet's pressed picture would cover it.
    if (Zol_hires && Patch_ok && Inv_browse && zol_display_next_browse(Inv_browse) == 0) {
        for (int i = 0; Button_list[i].w; i++) {
            const display_button &b = Button_list[i];
            if (b.action != 23)
                continue;
            if (Button_pressed == i) {
                zol_display_blit(&Patch_bm, 2, 2, b.w, b.h, b.x, b.y, 0);
                return;
            }
            zol_display_blit(&Patch_bm, 2, 36, b.w, b.h, b.x, b.y, 0);
        }
    }
    // A button held down is drawn at once. After release, Button_shown keeps the picture up for
    // 0x3FFF in 16.16 seconds, about a quarter of a second, so a quick click is still seen.
    int row = Button_pressed;
    if (row < 0 && Zol_fix_button_hold && Button_shown >= 0 && timer_get_fixed_seconds() - Button_press_time <= 0x3FFF)
        row = Button_shown;
    if (row >= 0) {
        const display_button &b = Button_list[row];
        zol_display_blit(Button_sheet, b.px, b.py, b.w, b.h, b.x, b.y, 0);
    }
}

// Writes each source row rep times: with rep = 2, row 3 lands on y + 6 and y + 7. Only the bottom
// edge is checked, so the caller must keep x + w inside the screen and h within the source.
void zol_display_view_copy(const bitmap *src, bitmap *scr, int x, int y, int w, int h, int rep)
{
    if (w <= 0 || !src->bm_data)
        return;
    for (int i = 0; i < h; i++) {
        const uint8_t *from = src->bm_data + (size_t)i * src->bm_rowsize;
        for (int k = 0; k < rep; k++) {
            int row = y + i * rep + k;
            if (row >= scr->bm_h)
                return;
            std::memcpy(scr->bm_data + (size_t)row * scr->bm_rowsize + x, from, (size_t)w);
        }
    }
}

void zol_display_frame(void)
{
    zol_lang_sync();
    if (!Zol_display_active)
        return;
    // While a menu holds the pointer, the mouse mode is left alone.
    if (!nm_pointer_held())
        mouse_set_relative(Zol_immersive);
    int mx, my;
    mouse_get_pos(&mx, &my);
    // Input comes before any drawing because a click can change the mode; reading the mode
    // afterwards keeps panel, view and page in step.
    zol_display_input(mx, my);

    gr_set_current_canvas(&VR_screen_pages[0]);
    int m = Zol_interface_mode;
    // Without a panel picture the page is cleared instead, so nothing of the last frame remains
    // around the view.
    if ((m == 0 || (m >= 3 && m <= 6)) && Interface_bm)
        zol_display_blit(Interface_bm, 0, 0, Interface_bm->bm_w, Interface_bm->bm_h, 0, 0, 0);
    else
        gr_clear_canvas(zol_display_rgb(0, 0, 0));

    // The view: rendered rows doubled on the 640 x 480 interface.
    bitmap *src = &VR_render_sub_buffer[0].cv_bitmap;
    bitmap *scr = &grd_curcanv->cv_bitmap;
    // Input may have just changed View, while the buffer holds what was rendered before, so the
    // smaller of the two sizes is used.
    int w = src->bm_w < View.w ? src->bm_w : View.w;
    int h = src->bm_h < View.h ? src->bm_h : View.h;
    if (View.x + w > scr->bm_w)
        w = scr->bm_w - View.x;
    int dh = Zol_hires ? 2 * h : h;
    // The same destination goes to the GPU path and into View_dest, from which
    // zol_display_view_again can repeat it.
    g3_gpu_view_dest(View.x, View.y, w, dh);
    View_dest[0] = View.x;
    View_dest[1] = View.y;
    View_dest[2] = w;
    View_dest[3] = dh;
    View_dest_set = 1;
    zol_display_view_copy(src, scr, View.x, View.y, w, h, Zol_hires ? 2 : 1);

    if (m == 0) {
        draw_main_panel();
        zol_msg_draw();
    } else if (m >= 3 && m <= 6) {
        zol_pages_right_panel();
        if (m == 4)
            draw_map_page();
        else if (m == 5)
            zol_pages_statistics();
        else
            zol_pages_inventory();
    }
    if (zol_display_hot_row_shown())
        draw_hot_keys();
    draw_buttons();
    // Last, so that the pointer lies on top of everything drawn above.
    zol_display_frame_pointer();
}

// Immersive mode overrides the View_attack setting.
int zol_display_view_attack(void)
{
    return View_attack && !Zol_immersive;
}
