// The drawing routines of the cockpit and status-bar gauges: energy bars
// and numbers, shields, keys, the ship picture with its cloak fade, the
// invulnerability animation, the weapon boxes with their cross-fade, the
// ammunition counters and the status bar's score and lives. Coordinates are
// those of the 320 x 200 interface on the screen page being drawn.
#include <cstdio>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/text.h"
#include "engine/data/piggy.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/weapon.h"
#include "engine/ui/gamecanvas.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/gauges.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gamestate.h"

// Draws the gauges, mostly by composing them on a small canvas or in VR_render_buffer[0] and
// copying the result to the current canvas. What a screen page already shows is remembered per
// page, with -1 asking for a full redraw, while fades and animations are shared by both pages.
// init_gauge_canvases must run first: it fills the row spans and picture numbers and creates the
// canvases. The routines that switch canvas or darkening level put them back before returning.
static int weapon_box_states[2];
// The weapon boxes' state, per box kind: 0 steady, 1 fading out, 2 fading in.
static fix weapon_box_fade_values[2];
static canvas *Canv_LeftEnergyGauge, *Canv_RightEnergyGauge, *Canv_SBEnergyGauge, *Canv_NumericalGauge;
// The state is also the step added to the value: -1 fades out, 2 and -2 pulse, 0 rests. The value
// is used as a darkening level, where lower is darker.
static int cloak_fade_state, cloak_fade_value = 33;
static fix cloak_fade_timer;
static int invulnerable_frame;
static fix invulnerable_time;
// The left edge of the score text last drawn on each page, so that the next one can wipe all of
// it; 301 means none yet.
static int last_x[2] = {301, 301}, last_score_display[2] = {-1, -1};

// All four edges are inclusive. Boxes without spans are copied as plain rectangles.
struct gauge_box {
    int left, top, right, bot;
    const uint8_t (*spans)[2];
    int n_spans;
};

// Row spans (left, right from the box's left edge) of the cockpit boxes.
static uint8_t weapon_window_left[39][2];
static uint8_t weapon_window_right[43][2];

struct span_run {
    uint8_t left, right, rows;
};

static void fill_spans(uint8_t (*out)[2], const span_run *runs, int n)
{
    int row = 0;
    // Each run is written out row by row: {4, 53, 5} sets rows 0 to 4 to 4 and 53. Nothing checks
    // the target's size, so the runs must add up to no more than its rows.
    for (int k = 0; k < n; k++)
        for (int i = 0; i < runs[k].rows; i++, row++) {
            out[row][0] = runs[k].left;
            out[row][1] = runs[k].right;
        }
}

static void build_spans(void)
{
    // The row counts add up to 39 here and 43 below, which are the heights of the two cockpit
    // boxes.
    static const span_run left[] = {{4, 53, 5}, {3, 53, 8}, {2, 53, 8}, {1, 53, 8}, {0, 53, 4}, {0, 52, 1},
                                    {1, 52, 1}, {2, 51, 1}, {3, 51, 1}, {4, 50, 1}, {5, 50, 1}};
    static const span_run right[] = {{6, 53, 1}, {4, 55, 1}, {3, 56, 1},  {2, 57, 1}, {1, 58, 5},
                                     {1, 59, 9}, {1, 60, 8}, {2, 61, 12}, {3, 61, 1}, {4, 60, 1},
                                     {5, 59, 1}, {6, 58, 1}, {9, 53, 1}};
    fill_spans(weapon_window_left, left, 11);
    fill_spans(weapon_window_right, right, 13);
}

// Indexed by weapon kind, plus 2 for the status bar.
static const gauge_box gauge_boxes[4] = {
    {63, 154, 121, 192, weapon_window_left, 39},
    {202, 151, 263, 193, weapon_window_right, 43},
    {34, 153, 87, 195, nullptr, 0},
    {169, 153, 223, 196, nullptr, 0},
};

// The archives' generation the table was found in.
static int Gauges_generation = -1;

static void gauges_find_pictures(void)
{
    Gauges_generation = Piggy_generation;
    for (int i = 0; i < MAX_GAUGE_BMS; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "gauge%02d", i);
        Gauges[i] = (uint16_t)piggy_find_bitmap(name);
    }
}

void gauges_check_pictures(void)
{
    // Picture numbers belong to one loading of the archives, so they are looked up again by name
    // once the generation has moved on.
    if (Gauges_generation != Piggy_generation)
        gauges_find_pictures();
}

void init_gauge_canvases(void)
{
    build_spans();
    gauges_find_pictures();
    // The canvases are created once; a repeated call merely refreshes the spans and picture
    // numbers.
    if (!Canv_LeftEnergyGauge) {
        Canv_LeftEnergyGauge = gr_create_canvas(64, 8);
        Canv_RightEnergyGauge = gr_create_canvas(64, 8);
        Canv_SBEnergyGauge = gr_create_canvas(16, 41);
        Canv_NumericalGauge = gr_create_canvas(19, 22);
    }
}

void close_gauge_canvases(void)
{
    // Addresses of the pointers are listed so that they can be set to null, after which the
    // drawing routines return early and init_gauge_canvases can create the canvases anew.
    canvas **all[] = {&Canv_LeftEnergyGauge, &Canv_RightEnergyGauge, &Canv_SBEnergyGauge, &Canv_NumericalGauge};
    for (canvas **c : all) {
        if (*c)
            gr_free_canvas(*c);
        *c = nullptr;
    }
}

bitmap *gauge_bitmap(int entry)
{
    // Number 0 counts as no picture.
    if (entry < 0 || entry >= MAX_GAUGE_BMS || !Gauges[entry] || Gauges[entry] >= MAX_BITMAP_FILES)
        return nullptr;
    // The picture must be paged in before its data pointer is tested. The result points into
    // GameBitmaps and is not the caller's to free.
    piggy_bitmap_page_in(Gauges[entry]);
    bitmap *bm = &GameBitmaps[Gauges[entry]];
    return bm->bm_data ? bm : nullptr;
}

static void gauge_at(int entry, int x, int y)
{
    if (bitmap *bm = gauge_bitmap(entry))
        gr_bitmapm(x, y, bm);
}

static int color(int r, int g, int b)
{
    return gr_find_closest_color(r, g, b);
}
static int black(void)
{
    return gr_find_closest_color(0, 0, 0);
}

// Draws the canvas's picture onto the current canvas at (x, y), masked.
static void canvas_at(canvas *cv, int x, int y)
{
    gr_bitmapm(x, y, &cv->cv_bitmap);
}

// ---- energy ----

void draw_energy_bar(int energy)
{
    if (!Canv_LeftEnergyGauge)
        return;
    // The full bar is drawn first and its empty part then covered with lines. At energy 50, c is
    // 30: row 0 of the left half is covered from 7 to 38 and of the right half from 25 to 56,
    // leaving 25 lit pixels on either side of the middle.
    int c = energy * 61 / 100;
    canvas *keep = grd_curcanv;
    gr_set_current_canvas(Canv_LeftEnergyGauge);
    // The key colour around the bar lets canvas_at leave the cockpit's pixels alone.
    gr_clear_canvas(TRANSPARENCY_COLOR);
    gauge_at(GAUGE_ENERGY_LEFT, 0, 0);
    gr_setcolor(0);
    static const int left_start[8] = {7, 6, 5, 4, 3, 2, 1, 0};
    if (energy < 100)
        for (int y = 0; y < 8; y++) {
            int x2 = 68 - y - c;
            // The cap follows the slanted inner end of the bar: at energy 0, row 0 would reach 68
            // and is held at 63.
            int cap = y < 2 ? 63 : y < 6 ? 62 : 61;
            if (x2 > cap)
                x2 = cap;
            if (x2 >= left_start[y])
                gr_scanline(left_start[y], x2, y);
        }
    gr_set_current_canvas(Canv_RightEnergyGauge);
    gr_clear_canvas(TRANSPARENCY_COLOR);
    gauge_at(GAUGE_ENERGY_RIGHT, 0, 0);
    gr_setcolor(0);
    if (energy < 100)
        for (int y = 0; y < 8; y++) {
            int x1 = c - 5 + y;
            int floor = y < 2 ? 0 : 1;
            if (x1 < floor)
                x1 = floor;
            if (x1 <= 56 + y)
                gr_scanline(x1, 56 + y, y);
        }
    gr_set_current_canvas(keep);
    canvas_at(Canv_LeftEnergyGauge, 70, 131);
    canvas_at(Canv_RightEnergyGauge, 190, 131);
}

static int number_x(int v, int x100, int x10, int x1)
{
    // The start is picked by the number of digits, which keeps the number centred: 85 takes x10.
    return v >= 100 ? x100 : v >= 10 ? x10 : x1;
}

void draw_numerical_display(int shields, int energy)
{
    if (!Canv_NumericalGauge)
        return;
    canvas *keep = grd_curcanv;
    gr_set_current_canvas(Canv_NumericalGauge);
    gr_set_curfont(Gamefonts[4]);
    gr_clear_canvas(black());
    if (bitmap *bm = gauge_bitmap(GAUGE_NUMERICAL))
        gr_ubitmap(0, 0, bm);
    gr_set_fontcolor(color(28, 28, 46), -1);
    gr_printf(number_x(shields, 3, 5, 7), 15, "%d", shields);
    gr_set_fontcolor(color(50, 36, 12), -1);
    gr_printf(number_x(energy, 3, 5, 7), 2, "%d", energy);
    gr_set_current_canvas(keep);
    // Copied without a mask, so the canvas's background also wipes the old digits.
    gr_ubitmap(154, 130, &Canv_NumericalGauge->cv_bitmap);
}

void sb_draw_energy_bar(int energy)
{
    if (!Canv_SBEnergyGauge)
        return;
    canvas *keep = grd_curcanv;
    gr_set_current_canvas(Canv_SBEnergyGauge);
    gr_clear_canvas(TRANSPARENCY_COLOR);
    gauge_at(SB_GAUGE_ENERGY, 0, 0);
    // Counted in hundredths of a pixel row of a 41-row bar: energy 50 leaves 2050, which covers
    // rows 0 to 19. At 98 the remainder is 82, less than a row, and nothing is covered.
    int erase = 4100 - 41 * energy;
    if (erase >= 100) {
        gr_setcolor(0);
        gr_rect(0, 0, 15, erase / 100 - 1);
    }
    gr_set_current_canvas(keep);
    canvas_at(Canv_SBEnergyGauge, 98, 155);
    gr_set_curfont(Gamefonts[4]);
    gr_set_fontcolor(color(50, 36, 12), -1);
    gr_printf(number_x(energy, 100, 102, 104), 190, "%d", energy);
}

// ---- shields ----

static int shield_picture(int shields)
{
    // Picture 0 is the full shield and 9 the weakest: 99 gives 0, 45 gives 5 and 0 gives 9. A
    // value of -10 or less would run past the ten pictures.
    return shields >= 100 ? 0 : 9 - shields / 10;
}

void draw_shield_bar(int shields)
{
    gauge_at(GAUGE_SHIELDS + shield_picture(shields), 146, 155);
}
void sb_draw_shield_bar(int shields)
{
    gauge_at(GAUGE_SHIELDS + shield_picture(shields), 123, 163);
}

void sb_draw_shield_num(int shields)
{
    gr_set_curfont(Gamefonts[4]);
    int fill = black();
    int n = cockpit_bitmap[Cockpit_mode % N_COCKPIT_BITMAPS];
    if (n > 0 && n < MAX_BITMAP_FILES && GameBitmaps[n].bm_data) {
        bitmap *bm = &GameBitmaps[n];
        // The number is wiped with the status bar's own colour, taken from its picture, whose last
        // row lies on the screen's last row. A picture 54 rows high on a 200-row screen is read at
        // row 10. Without a usable picture the fill stays black.
        int y = bm->bm_h - VR_render_height + 156;
        if (y >= 0 && y < bm->bm_h && 135 < bm->bm_w)
            fill = gr_gpixel(bm, 135, y);
    }
    gr_setcolor(fill);
    gr_rect(135, 156, 148, 156 + Gamefonts[4]->ft_h);
    gr_set_fontcolor(color(28, 28, 46), -1);
    gr_printf(number_x(shields, 135, 137, 139), 156, "%d", shields);
}

// ---- keys ----

static void keys_at(int held_base, int off_base, const int (*places)[2])
{
    // The order must match the blue, gold and red pictures, which are addressed by adding i to the
    // first one.
    static const uint32_t key_flags[3] = {PLAYER_FLAGS_BLUE_KEY, PLAYER_FLAGS_GOLD_KEY, PLAYER_FLAGS_RED_KEY};
    for (int i = 0; i < 3; i++)
        gauge_at((Players[Player_num].flags & key_flags[i]) ? held_base + i : off_base + i, places[i][0], places[i][1]);
}

void draw_keys(void)
{
    static const int places[3][2] = {{45, 152}, {44, 162}, {43, 172}};
    keys_at(GAUGE_BLUE_KEY, GAUGE_BLUE_KEY_OFF, places);
}

void sb_draw_keys(void)
{
    static const int places[3][2] = {{11, 153}, {11, 169}, {11, 185}};
    keys_at(SB_GAUGE_BLUE_KEY, SB_GAUGE_BLUE_KEY_OFF, places);
}

// ---- ship ----

int gauge_cloak_fading(void)
{
    return cloak_fade_state != 0;
}

void draw_player_ship(int cloaked, int old_cloaked, int x, int y)
{
    if (!cloaked) {
        cloak_fade_value = 33;
        cloak_fade_state = 0;
    } else if (old_cloaked == 0) {
        // The ship has just been cloaked, so it fades from its present level down to 0.
        cloak_fade_state = -1;
    } else if (old_cloaked == -1) {
        // With the earlier state unknown the ship is shown as already faded out, without playing
        // the fade.
        cloak_fade_value = 0;
    } else if (cloak_fade_state == 0) {
        // Once the fade-out has come to rest, a ship that stays cloaked goes over to the pulse.
        cloak_fade_state = 2;
    }
    cloak_fade_timer -= FrameTime;
    // One step is taken per 1024 time units, so a longer frame takes several. The pulse climbs by
    // 2 until it passes 32, turns at 31, falls until it reaches 0 or less and restarts at 2, with
    // an extra 2048 units of waiting at both turns.
    while (cloak_fade_state && cloak_fade_timer < 0) {
        cloak_fade_timer += 1024;
        cloak_fade_value += cloak_fade_state;
        if (cloak_fade_state == -1 && cloak_fade_value <= 0) {
            cloak_fade_value = 0;
            cloak_fade_state = 0;
        } else if (cloak_fade_state == 2 && cloak_fade_value > 32) {
            cloak_fade_value = 31;
            cloak_fade_state = -2;
            cloak_fade_timer += 2048;
        } else if (cloak_fade_state == -2 && cloak_fade_value <= 0) {
            cloak_fade_value = 2;
            cloak_fade_state = 2;
            cloak_fade_timer += 2048;
        }
    }
    bitmap *bm = gauge_bitmap(GAUGE_SHIPS + Player_num);
    if (!bm)
        return;
    canvas *keep = grd_curcanv;
    gr_set_current_canvas(&VR_render_buffer[0]);
    gr_ubitmap(x, y, bm);
    // With a lowered level gr_rect darkens what lies beneath it instead of filling it. The full
    // level must be restored right after, or later rectangles would darken too.
    Gr_scanline_darkening_level = cloak_fade_value;
    gr_rect(x, y, x + bm->bm_w - 1, y + bm->bm_h - 1);
    Gr_scanline_darkening_level = GR_FADE_LEVELS;
    gr_set_current_canvas(keep);
    gr_bm_ubitbltm(bm->bm_w, bm->bm_h, x, y, x, y, &VR_render_buffer[0].cv_bitmap, &grd_curcanv->cv_bitmap);
}

void draw_invulnerable_ship(void)
{
    player *p = &Players[Player_num];
    int sb = Cockpit_mode == CM_STATUS_BAR;
    int x = sb ? 123 : 146, y = sb ? 163 : 155;
    fix left = p->invuln_start + 30 * F1_0 - GameTime;
    // Of the 30 seconds, the last four blink: bit 0x8000 of the time flips every half second,
    // switching between the animation and the plain shield.
    if (left > 4 * F1_0 || (GameTime & 0x8000)) {
        gauge_at(GAUGE_INVULNERABLE + invulnerable_frame, x, y);
        invulnerable_time += FrameTime;
        // A picture stands for 6553 units, about a tenth of a second, so the ten take about a
        // second. A long frame skips ahead by as many as are due.
        while (invulnerable_time > 6553) {
            invulnerable_time -= 6553;
            invulnerable_frame = (invulnerable_frame + 1) % 10;
        }
    } else {
        // Adding half before the shift rounds to the nearest whole shield point; below zero is
        // held at 0 to stay within the pictures.
        int shields = (p->shields + 0x8000) >> 16;
        gauge_at(GAUGE_SHIELDS + shield_picture(shields < 0 ? 0 : shields), x, y);
    }
}

// ---- weapon boxes ----

static void draw_weapon_info_sub(int box, int kind, int weapon)
{
    static const int pic_at[4][2] = {{64, 154}, {234, 154}, {35, 154}, {198, 154}};
    static const int name_at[4][2] = {{87, 157}, {207, 157}, {58, 157}, {171, 157}};
    const gauge_box &g = gauge_boxes[box];
    gr_setcolor(black());
    gr_rect(g.left, g.top, g.right, g.bot);
    int row = kind ? Secondary_weapon_to_weapon_info[weapon % 5] : Primary_weapon_to_weapon_info[weapon % 5];
    if (row < MAX_WEAPON_TYPES) {
        int n = Weapon_info[row].bitmap;
        if (n > 0 && n < MAX_BITMAP_FILES && GameBitmaps[n].bm_data)
            gr_bitmapm(pic_at[box][0], pic_at[box][1], &GameBitmaps[n]);
    }
    gr_set_curfont(Gamefonts[4]);
    gr_set_fontcolor(color(0, 40, 0), -1);
    const char *name = Text_string[(kind ? 119 : 114) + weapon % 5];
    char line[80];
    // The name is copied because splitting it at the line break writes into it; a missing text
    // becomes an empty line.
    std::snprintf(line, sizeof line, "%s", name ? name : "");
    char *second = std::strchr(line, '\n');
    if (second)
        *second++ = 0;
    int x = name_at[box][0], y = name_at[box][1];
    gr_string(x, y, line);
    if (second)
        gr_string(x, y + Gamefonts[4]->ft_h + 1, second);
    if (!kind && weapon == 0) {
        char laser[40];
        std::snprintf(laser, sizeof laser, "%s: 0", Text_string[309] ? Text_string[309] : "");
        // Grades count from 0 but are shown from 1, so grade 0 puts a 1 at this place.
        if (std::strlen(laser) > 5)
            laser[5] = (char)('1' + Players[Player_num].laser_grade);
        gr_string(x, y + 8, laser);
        if (Players[Player_num].flags & PLAYER_FLAGS_QUAD_LASERS)
            gr_string(x, y + 16, Text_string[310]);
    }
}

static void draw_ammo_count(int box, int kind, int count)
{
    gr_set_curfont(Gamefonts[4]);
    int w = Gamefonts[4]->ft_w;
    int sb = box >= 2;
    int x = kind ? (sb ? 180 : 213) : (sb ? 64 : 93);
    int width = kind ? w * 5 / 2 : w * 3;
    gr_setcolor(black());
    gr_rect(x, 171, x + width, 171 + Gamefonts[4]->ft_h);
    gr_set_fontcolor(color(40, 0, 0), -1);
    gr_printf(x, 171, "%03d", count);
}

// Returns 1 when the box changed.
static int draw_weapon_box(int kind, int weapon)
{
    int page = VR_current_page & 1;
    int box = kind + (Cockpit_mode == CM_STATUS_BAR ? 2 : 0);
    canvas *keep = grd_curcanv;
    gr_set_current_canvas(&VR_render_buffer[0]);
    int changed = 0;
    int &last = old_weapon[kind][page];
    // An unknown page is drawn at once and without a fade, which also ends any fade under way for
    // this kind.
    if (last == -1) {
        draw_weapon_info_sub(box, kind, weapon);
        last = weapon;
        // Drawing the box has wiped the ammunition count, so it is marked as not shown and gets
        // drawn again.
        old_ammo_count[kind][page] = -1;
        weapon_box_states[kind] = 0;
        changed = 1;
    } else if (weapon != last && weapon_box_states[kind] == 0) {
        weapon_box_states[kind] = 1;
        weapon_box_fade_values[kind] = 33 * F1_0;
    }
    if (weapon_box_states[kind] == 1) {
        // The old weapon stays in the box while it fades out; the new one takes its place when the
        // level reaches 0.
        draw_weapon_info_sub(box, kind, last);
        old_ammo_count[kind][page] = -1;
        // The level moves 68 steps a second, so 33 steps take about half a second in either
        // direction.
        weapon_box_fade_values[kind] -= FrameTime * 68;
        if (weapon_box_fade_values[kind] <= 0) {
            weapon_box_states[kind] = 2;
            weapon_box_fade_values[kind] = 0;
            last = weapon;
        }
        changed = 1;
    } else if (weapon_box_states[kind] == 2) {
        if (weapon != last) {
            // Another change during the fade-in turns it round from the level reached, so the
            // brightness does not jump.
            weapon_box_states[kind] = 1;
        } else {
            draw_weapon_info_sub(box, kind, weapon);
            old_ammo_count[kind][page] = -1;
            weapon_box_fade_values[kind] += FrameTime * 68;
            if (weapon_box_fade_values[kind] >= 33 * F1_0)
                weapon_box_states[kind] = 0;
            changed = 1;
        }
    }
    if (weapon_box_states[kind] != 0) {
        const gauge_box &g = gauge_boxes[box];
        // The box was drawn at full brightness above; this rectangle then darkens it to the
        // current level.
        Gr_scanline_darkening_level = weapon_box_fade_values[kind] >> 16;
        gr_rect(g.left, g.top, g.right, g.bot);
        Gr_scanline_darkening_level = GR_FADE_LEVELS;
    }
    gr_set_current_canvas(keep);
    return changed;
}

static void copy_gauge_box(int box)
{
    const gauge_box &g = gauge_boxes[box];
    bitmap *src = &VR_render_buffer[0].cv_bitmap;
    bitmap *dst = &grd_curcanv->cv_bitmap;
    if (g.spans) {
        // The cockpit windows have curved edges, so they are copied a row at a time: row 0 of the
        // left box is 50 pixels from x 67. The picture around them stays untouched.
        for (int i = 0; i < g.n_spans; i++)
            gr_bm_ubitblt(g.spans[i][1] - g.spans[i][0] + 1, 1, g.left + g.spans[i][0], g.top + i,
                          g.left + g.spans[i][0], g.top + i, src, dst);
    } else {
        gr_bm_ubitblt(g.right - g.left + 1, g.bot - g.top + 1, g.left, g.top, g.left, g.top, src, dst);
    }
}

void draw_weapon_boxes(void)
{
    int page = VR_current_page & 1;
    player *p = &Players[Player_num];
    int sb = Cockpit_mode == CM_STATUS_BAR;
    for (int kind = 0; kind < 2; kind++) {
        int weapon = kind ? Secondary_weapon : Primary_weapon;
        if (draw_weapon_box(kind, weapon) && weapon_box_states[kind] != 1)
            copy_gauge_box(kind + (sb ? 2 : 0));
        // The count waits until the box has come to rest.
        if (weapon_box_states[kind] != 0)
            continue;
        int count;
        if (kind == 0) {
            // Among the primary weapons, number 1 alone has a count to show.
            if (weapon != 1)
                continue;
            count = vulcan_ammo_rounds(p->gun_ammo[1]);
        } else {
            count = p->missile_ammo[weapon % MAX_SECONDARY_WEAPONS];
        }
        // Nothing is drawn or recorded while this page already shows the count.
        if (count == old_ammo_count[kind][page])
            continue;
        // Recording comes before the remembered count is replaced, since it needs both the old and
        // the new one.
        if (Newdemo_state == ND_STATE_RECORDING) {
            if (kind)
                Demo_rec.secondary_ammo(old_ammo_count[kind][page], count);
            else
                Demo_rec.primary_ammo(old_ammo_count[kind][page], count);
        }
        draw_ammo_count(kind + (sb ? 2 : 0), kind, count);
        old_ammo_count[kind][page] = count;
    }
}

// ---- status bar texts ----

void sb_show_score(void)
{
    int page = VR_current_page & 1;
    gr_set_curfont(Gamefonts[4]);
    int h = Gamefonts[4]->ft_h;
    // The label is drawn just on a page that has no score yet; later calls wipe and redraw the
    // digits alone.
    if (old_score[page] == -1) {
        gr_set_fontcolor(color(0, 40, 0), -1);
        gr_printf(237, 158, "%s:", Text_string[52]);
    }
    char text[20];
    std::snprintf(text, sizeof text, "%5d", Players[Player_num].score);
    int w, th, aw;
    gr_get_string_size(text, &w, &th, &aw);
    gr_setcolor(black());
    // The wipe starts at the old text's left edge, so a longer old score leaves no digits behind.
    // With nothing drawn yet, the new text's width is used.
    gr_rect(last_x[page] < 301 ? last_x[page] : 301 - w, 158, 301, 158 + h);
    gr_set_fontcolor(color(0, 62, 0), -1);
    gr_string(299 - w, 158, text);
    last_x[page] = 299 - w;
}

void sb_show_score_added(void)
{
    if (score_display == 0)
        return;
    int page = VR_current_page & 1;
    gr_set_curfont(Gamefonts[4]);
    int h = Gamefonts[4]->ft_h;
    static int x[2] = {301, 301};
    score_time -= FrameTime;
    if (score_time <= 0) {
        gr_setcolor(black());
        gr_rect(x[page], 165, 301, 165 + h);
        score_time = 0;
        score_display = 0;
        last_score_display[page] = -1;
        return;
    }
    // A changed sum is wiped using the position of the text drawn last, so this must come before x
    // is set for the new one.
    if (score_display != last_score_display[page]) {
        gr_setcolor(black());
        gr_rect(x[page], 165, 301, 165 + h);
        last_score_display[page] = score_display;
    }
    char text[20];
    // The returned level sets the green of the text, so the text's brightness follows it.
    int level = score_added_text(text, sizeof text);
    int w, th, aw;
    gr_get_string_size(text, &w, &th, &aw);
    x[page] = 299 - w;
    gr_set_fontcolor(color(0, 2 * level, 0), -1);
    gr_string(x[page], 165, text);
}

void sb_show_lives(void)
{
    int page = VR_current_page & 1;
    gr_set_curfont(Gamefonts[4]);
    if (old_lives[page] == -1) {
        gr_set_fontcolor(color(0, 40, 0), -1);
        gr_printf(237, 186, "%s:", Text_string[308]);
    }
    bitmap *bm = gauge_bitmap(GAUGE_LIVES);
    gr_setcolor(black());
    gr_rect(266, 185, 298, 185 + (bm ? bm->bm_h : Gamefonts[4]->ft_h));
    // Spare lives are shown, not counting the one in play: 3 lives read x 2, and with 1 the wiped
    // area stays empty.
    if (Players[Player_num].lives >= 2) {
        if (bm)
            gr_bitmapm(266, 185, bm);
        gr_set_fontcolor(color(0, 40, 0), -1);
        gr_printf(278, 185, "x %d", Players[Player_num].lives - 1);
    }
}

void show_homing_warning(void)
{
    int page = VR_current_page & 1;
    // Bit 0x4000 of the time flips every quarter second, which makes the lamp blink while the
    // distance is not negative.
    int lit = Players[Player_num].homing_distance >= 0 && (GameTime & 0x4000) && !Endlevel_sequence &&
              Cockpit_mode == CM_FULL_COCKPIT;
    if (lit) {
        // The lamp is drawn just when this page shows another state; a remembered value other than
        // 0 or 1 forces a redraw either way.
        if (Last_homing_warning_shown[page] != 1) {
            gauge_at(GAUGE_HOMING_WARNING_ON, 7, 171);
            Last_homing_warning_shown[page] = 1;
        }
    } else if (Last_homing_warning_shown[page] != 0) {
        gauge_at(GAUGE_HOMING_WARNING_OFF, 7, 171);
        Last_homing_warning_shown[page] = 0;
    }
}
