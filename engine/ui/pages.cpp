// The inventory, spell book and statistics pages.
#include "engine/ui/pages.h"

#include <cstdio>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/base/language.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/character/character.h"
#include "engine/character/charstats.h"
#include "engine/character/equip.h"
#include "engine/character/hotkeys.h"
#include "engine/character/levelup.h"
#include "engine/creatures/inventory.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelltable.h"
#include "engine/ui/display.h"
#include "engine/ui/msgwin.h"

// Lays out and draws a ten-cell page of inventory entries or spells, the worn-item boxes, a side
// panel and a statistics page, with separate coordinates for high and low resolution. Inv_browse
// picks what the cells show: 0 the inventory, 1 or 2 the spell list with index Inv_browse - 1.
// zol_pages_upkeep pulls the shared scroll and selection positions back into the lists and builds
// the description line, so it has to run before the drawing functions, which read both as they
// stand. The hit tests and the drawing take their boxes from the same place functions, so they
// agree on where a cell is.
int Inv_browse, Inv_first, Inv_sel;
// The inventory count at the last upkeep; a larger count now means something was added.
static int Inv_known;
// Indexed by spell list, not by page: 0 goes with class 1, 1 with class 0. Both hold places within
// the list, so moving to another list keeps the position in this one.
int Spell_first[2], Spell_sel[2];
// -1 means nothing is held. Inv_held is an inventory index, but Inv_held_spell is a spell number
// as zol_pages_spell_at returns it, not a place in the list.
int Inv_held = -1, Inv_held_spell = -1;
static char Desc_text[101];

// Entry 0 is used in low resolution, entry 1 in high resolution.
const scroll_bar Inv_sbar[2] = {
    {{{46, 3, 7, 7},
      {46, 139, 7, 7},
      {9, 65, 7, 7},
      {46, 10, 7, 129},
      {30, 96, 7, 7},
      {9, 96, 7, 7},
      {30, 122, 7, 7},
      {9, 122, 7, 7}}},
    {{{90, 8, 19, 16},
      {89, 277, 19, 16},
      {451, 51, 17, 12},
      {89, 24, 19, 255},
      {89, 8, 19, 16},
      {449, 13, 19, 16},
      {89, 279, 19, 16},
      {449, 32, 19, 16}}},
};

// Top left corners by worn slot. Worn_hi, Worn_lo and Worn_caption share the slot order of
// Zol_char.worn, so a change of order must be made in all of them.
static const int Worn_hi[12][2] = {{133, 184}, {383, 103}, {133, 103}, {383, 143}, {383, 183}, {133, 143},
                                   {141, 244}, {374, 246}, {132, 326}, {374, 317}, {328, 22},  {384, 22}};
static const int Worn_lo[12][2] = {{67, 92},  {193, 51},  {67, 52},  {191, 72},  {191, 92}, {67, 72},
                                   {73, 123}, {187, 123}, {72, 162}, {186, 162}, {164, 11}, {193, 11}};
static const int Worn_caption[12] = {787, 665, 666, 667, 668, 669, 670, 671, 672, 673, 785, 786};

// Cells run left to right, then down, so even k is the left column and k / 2 the row. Cell 5 is at
// 51, 125 in high resolution (9 + 58 * 2) and at 26, 61 in low, where a table gives the rows
// because their spacing is uneven. k must be 0 to 9.
display_place zol_pages_cell(int k)
{
    if (Zol_hires)
        return display_place{k % 2 ? 51 : 9, 9 + 58 * (k / 2), 32};
    static const int Ys[5] = {2, 31, 61, 90, 119};
    return display_place{k % 2 ? 26 : 5, Ys[k / 2], 16};
}

display_place zol_pages_worn(int s)
{
    const int(*t)[2] = Zol_hires ? Worn_hi : Worn_lo;
    return display_place{t[s][0], t[s][1], Zol_hires ? 32 : 16};
}

// Matches either class of the character and gives 0 when there is no valid one, so callers need no
// check of their own.
static int has_class(int c)
{
    return Zol_char.valid && (Zol_char.class1 == c || Zol_char.class2 == c);
}

void zol_display_inventory_reset(void)
{
    Inv_first = Inv_sel = Inv_browse = 0;
    // Taking the present count keeps the next upkeep from treating the existing entries as new and
    // jumping to the last page.
    Inv_known = Zol_n_inventory;
    Inv_held = Inv_held_spell = -1;
    Spell_first[0] = Spell_first[1] = Spell_sel[0] = Spell_sel[1] = 0;
}

// Steps inventory, list 1, list 2 and back to the inventory, leaving out a list whose class the
// character lacks. With class 0 alone it alternates between 0 and 2; with neither class it stays
// at 0.
int zol_display_next_browse(int page)
{
    if (!Zol_char.valid)
        return 0;
    if (page == 1)
        return has_class(0) ? 2 : 0;
    if (page == 2)
        return 0;
    if (has_class(1))
        return 1;
    return has_class(0) ? 2 : 0;
}

// place counts from the start of the list, not from the first visible cell. Callers rely on -1 for
// cells past the end of the list.
int zol_pages_spell_at(int list, int place)
{
    if (list < 0 || list > 1 || place < 0 || place >= Zol_spell_book_n[list])
        return -1;
    return Zol_spell_book[list][place];
}

int zol_pages_count(void)
{
    return Inv_browse ? Zol_spell_book_n[Inv_browse - 1] : Zol_n_inventory;
}

int zol_pages_first(void)
{
    return Inv_browse ? Spell_first[Inv_browse - 1] : Inv_first;
}

// Stores the value unchecked for the list being browsed. It must not be negative, since upkeep
// corrects only a start at or past the end.
void zol_pages_set_first(int first)
{
    if (Inv_browse)
        Spell_first[Inv_browse - 1] = first;
    else
        Inv_first = first;
}

// The right and bottom edges are outside, so boxes that touch never both match.
static int in_box(int x, int y, int bx, int by, int size)
{
    return x >= bx && x < bx + size && y >= by && y < by + size;
}

static const char *entry_name(int e)
{
    return e >= 0 && e < Zol_n_inventory ? Zol_inventory[e].name : "";
}

// x and y are the pointer position used to find what the description line names.
void zol_pages_upkeep(int x, int y)
{
    int n = Zol_n_inventory;
    // When the inventory has grown, the page with the last entry is shown: with 23 entries, (22 /
    // 10) * 10 starts it at 20.
    if (Inv_known < n && n >= 1)
        Inv_first = ((n - 1) / 10) * 10;
    Inv_known = n;
    if (Inv_held >= n)
        Inv_held = -1;
    // Clamping to n - 1 gives -1 for an empty inventory, which the next check turns into 0. An
    // index of 0 therefore does not prove that an entry exists, and later code still compares it
    // with n.
    if (Inv_sel >= n)
        Inv_sel = n - 1;
    if (Inv_sel < 0)
        Inv_sel = 0;
    if (Inv_first >= n)
        Inv_first = n >= 1 ? ((n - 1) / 10) * 10 : 0;
    // The same correction for both spell lists, whichever is being browsed, so a list that shrank
    // is in order when its page is opened.
    for (int c = 0; c < 2; c++) {
        int m = Zol_spell_book_n[c];
        if (Spell_first[c] >= m)
            Spell_first[c] = m >= 1 ? ((m - 1) / 10) * 10 : 0;
        if (Spell_sel[c] > m - 1)
            Spell_sel[c] = m - 1;
        if (Spell_sel[c] < 0)
            Spell_sel[c] = 0;
    }
    if (Inv_browse && (!Zol_char.valid || !(has_class(0) || has_class(1))))
        Inv_browse = 0;

    // The text line.
    int m = Zol_interface_mode;
    int inv = m == 3 || m == 6;
    // Cleared first because the function can return without finding a line, and the last frame's
    // text would otherwise stay.
    Desc_text[0] = 0;
    if (!inv)
        Desc_msg_on = 0;
    const char *line = nullptr;
    // The hot key row is searched first and in every interface mode; the cells and worn boxes
    // below count only in modes 3 and 6. The first match ends the search.
    if (zol_display_hot_row_shown())
        for (int k = 0; k < 10 && !line; k++) {
            display_rect p = zol_display_hot_key_place(k);
            if (!in_box(x, y, p.x, p.y, p.w))
                continue;
            int spell = zol_char_hot_key_spell(k), e = zol_char_hot_key_item(k);
            if (spell >= 0)
                line = zol_spell_name(spell);
            else if (e >= 0)
                line = entry_name(e);
        }
    if (inv && !line) {
        for (int k = 0; k < 10 && !line; k++) {
            display_place p = zol_pages_cell(k);
            if (!in_box(x, y, p.x, p.y, p.size))
                continue;
            if (Inv_browse) {
                int s = zol_pages_spell_at(Inv_browse - 1, Spell_first[Inv_browse - 1] + k);
                if (s >= 0)
                    line = zol_spell_name(s);
            } else if (Inv_first + k < n)
                line = entry_name(Inv_first + k);
        }
        // A box holding an inventory item gives the item's name, otherwise the caption of the
        // slot.
        for (int s = 0; s < 12 && !line; s++) {
            display_place p = zol_pages_worn(s);
            if (!in_box(x, y, p.x, p.y, p.size))
                continue;
            const zol_item_ref &w = Zol_char.worn[s];
            if (w.list == 0 && w.index >= 0 && w.index < n)
                line = entry_name(w.index);
            else
                line = engine_text_or(Worn_caption[s], nullptr);
        }
    }
    // Something named under the pointer ends a pending message. An empty name does not count, so
    // the message or the fallbacks below still get their turn.
    if (line && *line) {
        Desc_msg_on = 0;
    } else if (inv) {
        if (Desc_msg_on) {
            // The message is copied as it is and skips the name translation at the end.
            str_copy(Desc_text, sizeof Desc_text, Desc_msg);
            return;
        }
        // With nothing under the pointer, a held item comes first, then a held spell, then the
        // selection of the current list.
        if (Inv_held >= 0)
            line = entry_name(Inv_held);
        else if (Inv_held_spell >= 0)
            line = zol_spell_name(Inv_held_spell);
        else if (Inv_browse) {
            int s = zol_pages_spell_at(Inv_browse - 1, Spell_sel[Inv_browse - 1]);
            line = s >= 0 ? zol_spell_name(s) : nullptr;
        } else if (Inv_sel < n)
            line = entry_name(Inv_sel);
    }
    if (!line)
        return;
    str_copy(Desc_text, sizeof Desc_text, line);
    // The lookup uses the copy in Desc_text. Comparing first also avoids copying the buffer onto
    // itself if the lookup hands back its argument.
    const char *t = zol_tr_name(Desc_text);
    if (t && std::strcmp(t, Desc_text))
        str_copy(Desc_text, sizeof Desc_text, t);
}

// ---- Drawing ----

void zol_pages_right_panel(void)
{
    int x = Zol_hires ? 454 : 227, w = Zol_hires ? 162 : 81, h = Zol_hires ? 12 : 6;
    // Picks the high or low resolution value, so each row's two positions stand side by side.
    auto y = [](int hi, int lo) { return Zol_hires ? hi : lo; };
    zol_display_text_centre(x, y(194, 97), w, h, zol_display_char_name(), zol_display_rgb(48, 48, 48));
    zol_display_hp_text(x, y(216, 108), w, h, zol_char_hit_points(), zol_char_max_hit_points());
    char text[80];
    int yellow = zol_display_rgb(63, 63, 0);
    // The null default lets the built-in label step in when the text table has none.
    const char *ac = engine_text_or(675, nullptr);
    std::snprintf(text, sizeof text, "%s %d", ac ? ac : "AC:", zol_char_armor_class());
    zol_display_text_centre(x, y(238, 119), w, h, text, yellow);
    std::snprintf(text, sizeof text, zol_tr_fmt("%d Exp"), zol_char_next_level(nullptr, nullptr));
    zol_display_text_centre(x, y(260, 130), w, h, text, yellow);
    const char *gold = engine_text_or(674, nullptr);
    std::snprintf(text, sizeof text, "%s %d", gold ? gold : "Gold:", Zol_gold);
    zol_display_text_centre(x, y(282, 141), w, h, text, zol_display_rgb(63, 48, 32));
    // Desc_text is what the last zol_pages_upkeep left.
    if (Zol_hires)
        zol_display_text_centre(10, 376, 416, 14, Desc_text, zol_display_rgb(63, 0, 0));
    else
        zol_display_text_centre(5, 188, 208, 7, Desc_text, zol_display_rgb(63, 0, 0));
}

// list is 0 for the inventory, 1 or 2 for a spell list, the same numbers as Inv_browse; index is a
// place in that list, not a spell number. Worn slots are compared only for list 0.
static int hot_or_worn(int list, int index)
{
    for (const zol_item_ref &r : Zol_char.hot_key)
        if (r.list == list && r.index == index)
            return 1;
    if (list == 0)
        for (const zol_item_ref &r : Zol_char.worn)
            if (r.list == 0 && r.index == index)
                return 1;
    return 0;
}

static void cell_label(display_place p, const char *label, int outline)
{
    int lh = Zol_hires ? 12 : 6;
    zol_display_text_centre(p.x, p.y + (Zol_hires ? 36 : 20), p.size, lh, label, zol_display_rgb(32, 0, 0));
    // The frame lies one pixel outside the box on every side, so it does not cover the icon.
    if (outline)
        zol_display_frame_rect(p.x - 1, p.y - 1, p.size + 2, p.size + 2, zol_display_rgb(48, 48, 48));
}

static void empty_box(display_place p)
{
    // Only low resolution paints the box black; in high resolution nothing is drawn. gr_rect takes
    // inclusive corners, hence the - 1.
    if (!Zol_hires) {
        gr_setcolor(zol_display_rgb(0, 0, 0));
        gr_rect(p.x, p.y, p.x + p.size - 1, p.y + p.size - 1);
    }
}

// Some entries get a fixed icon that overrides their own; a negative stored icon becomes 0. e must
// be a valid inventory index.
static int entry_icon(int e)
{
    const inventory_entry &ie = Zol_inventory[e];
    if (ie.kind == 17)
        return 142;
    if (ie.kind == 16 && ie.id == 102) {
        if (ie.count == 0)
            return 141;
        char v[16];
        // The range and row checks must come before the table read, and v is looked at only if
        // that read succeeded. A plot_item of "0" falls through to the entry's own icon.
        if (ie.id < N_misc_types && Misc_info[ie.id].text_row >= 0 &&
            bm_tbl_get(Misc_info[ie.id].text_row, "plot_item", v, sizeof v) && std::strcmp(v, "0"))
            return 143;
    }
    return ie.icon > 0 ? ie.icon : 0;
}

void zol_pages_inventory(void)
{
    int n = Zol_n_inventory;
    for (int k = 0; k < 10; k++) {
        display_place p = zol_pages_cell(k);
        char label[32] = "";
        if (!Inv_browse) {
            int e = Inv_first + k;
            if (e >= n) {
                empty_box(p);
                cell_label(p, "", 0);
                continue;
            }
            // A held entry leaves its cell blank but keeps its label and selection frame.
            if (e != Inv_held) {
                zol_display_icon(p.x, p.y, entry_icon(e));
                // Icon 199 goes over the entry's icon, so it must be drawn second. An unusable
                // entry gets this mark and is not greyed, even if it is on a hot key or worn.
                if (!zol_char_item_usable(e))
                    zol_display_icon(p.x, p.y, 199);
                else if (hot_or_worn(0, e))
                    zol_display_grey_rect(p.x, p.y, p.size, p.size);
            } else
                empty_box(p);
            zol_display_count_text(e, label, sizeof label);
            cell_label(p, label, e == Inv_sel);
            continue;
        }
        int c = Inv_browse - 1, s = Spell_first[c] + k;
        int spell = zol_pages_spell_at(c, s);
        if (spell < 0) {
            empty_box(p);
            cell_label(p, "", 0);
            continue;
        }
        if (spell != Inv_held_spell) {
            zol_display_icon(p.x, p.y, zol_spell_icon(spell));
            // hot_or_worn needs the place s, while the other calls need the spell number.
            if (!zol_spell_usable(spell))
                zol_display_icon(p.x, p.y, 199);
            else if (hot_or_worn(Inv_browse, s))
                zol_display_grey_rect(p.x, p.y, p.size, p.size);
        } else
            empty_box(p);
        // A translated format must keep the single %d, since snprintf reads its arguments by it.
        std::snprintf(label, sizeof label, Zol_hires ? zol_tr_fmt("Lvl %d") : zol_tr_fmt("L-%d"),
                      zol_spell_level(spell));
        cell_label(p, label, s == Spell_sel[c]);
    }
    // In low resolution the worn boxes appear only in mode 3; high resolution draws them in every
    // mode.
    if (Zol_interface_mode == 3 || Zol_hires)
        for (int s = 0; s < 12; s++) {
            display_place p = zol_pages_worn(s);
            const zol_item_ref &w = Zol_char.worn[s];
            // The item being held is left out here as well, so it does not seem to be still worn.
            if (w.list == 0 && w.index >= 0 && w.index < n && w.index != Inv_held)
                zol_display_icon(p.x, p.y, entry_icon(w.index));
            else
                empty_box(p);
        }
    int count = zol_pages_count();
    int mx, my;
    zol_display_mouse(&mx, &my);
    // Ten entries fit without scrolling, so up to 10 gives a range of 0. Beyond that it is count -
    // 8: 11 entries give 3, 25 give 17.
    zol_scrollbar_draw(&Inv_sbar[Zol_hires ? 1 : 0], zol_pages_first(), count < 11 ? 0 : count - 8, Sbar_active, mx,
                       my);
}

void zol_pages_statistics(void)
{
    if (!Zol_char.valid)
        return;
    const bool hi = Zol_hires != 0;
    // Chooses between the high and low resolution value of a coordinate, high first.
    auto v = [hi](int a, int b) { return hi ? a : b; };
    // Centres the portrait in a 100 x 90 box at 32, 22, or a 50 x 45 box at 15, 10 in low
    // resolution. One 64 wide starts at 32 + 18 = 50 in high resolution.
    if (Portrait_bm)
        zol_display_blit(Portrait_bm, 0, 0, Portrait_bm->bm_w, Portrait_bm->bm_h,
                         v(32, 15) + (v(100, 50) - Portrait_bm->bm_w) / 2,
                         v(22, 10) + (v(90, 45) - Portrait_bm->bm_h) / 2, 0);
    int grey = zol_display_rgb(50, 50, 50), gold = zol_display_rgb(63, 48, 32), dim = zol_display_rgb(24, 24, 24);
    int lx = v(20, 11), lw = v(108, 60), lh = v(13, 7);
    char text[80];
    int a = Zol_char.alignment;
    // Alignments 0 to 5 use texts 636 to 641; other values use 639.
    zol_display_text_left(lx, v(131, 63), lw, lh, engine_text_or(a >= 0 && a <= 5 ? 636 + a : 639, ""), grey);
    const char *race;
    // Race 0 with the lowest flag bit set has its own text. It is copied so that its first letter
    // can be made a capital without touching the text table.
    if (Zol_char.race == 0 && (Zol_char.flags & 1)) {
        str_copy(text, sizeof text, engine_text_or(917, "Half-elf"));
        if (text[0] >= 'a' && text[0] <= 'z')
            text[0] = (char)(text[0] - 'a' + 'A');
        race = text;
    } else
        race = engine_text_or(Zol_char.race >= 0 && Zol_char.race <= 4 ? 649 + Zol_char.race : 654, "Human");
    // race may point into text, so it must be drawn before the class lines reuse that buffer.
    zol_display_text_left(lx, v(147, 72), lw, lh, race, grey);
    // The text numbers are not consecutive, so they are listed by class.
    static const int Class_text[4] = {642, 643, 644, 647};
    static const char *const Class_name[4] = {"Cleric", "Mage", "Fighter", "Thief"};
    const int classes[2] = {Zol_char.class1, Zol_char.class2}, levels[2] = {Zol_char.level1, Zol_char.level2};
    for (int i = 0; i < 2; i++) {
        int c = classes[i];
        // A class outside 0 to 3 is skipped, but its row stays blank: the second class does not
        // move up.
        if (c < 0 || c > 3)
            continue;
        // Levels are stored from 0, so a stored 4 is shown as 5.
        std::snprintf(text, sizeof text, hi ? zol_tr_fmt("Lvl %d %s") : " %d %s", levels[i] + 1,
                      engine_text_or(Class_text[c], Class_name[c]));
        zol_display_text_left(lx, v(163, 81) + i * v(16, 9), lw, lh, text, gold);
    }
    static const char *const Ability[6] = {"STR:", "DEX:", "CON:", "INT:", "WIS:", "CHA:"};
    const int values[6] = {Zol_char.str, Zol_char.dex, Zol_char.con, Zol_char.intel, Zol_char.wis, Zol_char.cha};
    for (int i = 0; i < 6; i++) {
        // Two columns of three: i = 4 goes to x 87, y 216 in high resolution and x 43, y 109 in
        // low.
        int x = i < 3 ? v(20, 11) : v(87, 43), y = hi ? 200 + 16 * (i % 3) : 101 + 8 * (i % 3);
        zol_display_text_left(x, y, v(26, 19), lh, engine_text_or(655 + i, Ability[i]), grey);
        std::snprintf(text, sizeof text, "%d", values[i]);
        zol_display_text_left(x + v(27, 19), y, v(14, 9), lh, text, zol_display_rgb(63, 63, 63));
    }
    static const char *const Skill[5] = {"Hide In Shadows", "Move Silently", "Open Locks", "Find/remove traps",
                                         "Climb Walls"};
    const bool english = Zol_language == 0;
    for (int l = 0; l < 5; l++) {
        int y = v(62 + 20 * l, 30 + 11 * l), rh = v(20, 11);
        const char *name = engine_text_or(678 + l, Skill[l]);
        if (!hi && english && l == 3)
            name = zol_tr("Find Traps");
        char value[16];
        std::snprintf(value, sizeof value, "%d%c", (int)Zol_char.skill[l], '%');
        // Class 3 gets the bright colour even for a skill of 0; other characters get it only where
        // the skill is not zero.
        int colour = has_class(3) || Zol_char.skill[l] ? gold : dim;
        // Other languages pass name and value together with the full width (170, or 99 in low
        // resolution). English splits the same width into fixed columns, 120 + 50 or 75 + 24.
        if (!english)
            zol_display_text_pair(v(218, 108), y, v(170, 99), rh, name, value, colour);
        else {
            zol_display_text_left(v(218, 108), y, v(120, 75), rh, name, colour);
            zol_display_text_left(v(338, 183), y, v(50, 24), rh, value, colour);
        }
    }
    for (int j = 0; j < 5; j++) {
        std::snprintf(text, sizeof text, "%d", zol_char_save_number(j));
        // High resolution stacks the five saves in one column; low resolution uses two, so j = 3
        // goes to x 156, y 103.
        if (hi)
            zol_display_text_pair(212, 185 + 13 * j, 185, 13, zol_char_save_name(j, 0), text, gold);
        else
            zol_display_text_pair(j % 2 ? 156 : 102, 91 + 12 * (j / 2), 50, 12, zol_char_save_name(j, 1), text, gold);
    }
    zol_display_text_centre(v(44, 19), v(283, 139), v(96, 56), v(21, 10), engine_text_or(765, "Mage Spells"), gold);
    zol_display_text_centre(v(230, 108), v(283, 139), v(96, 56), v(21, 10), engine_text_or(766, "Cleric Spells"), gold);
    for (int L = 1; L <= 4; L++) {
        int y = v(305 + 20 * (L - 1), 150 + 11 * (L - 1)), rh = v(20, 11);
        for (int c = 0; c < 2; c++) {
            int label_x = c ? v(228, 108) : v(42, 19), value_x = c ? v(328, 165) : v(142, 76);
            std::snprintf(text, sizeof text, "%s %d", engine_text_or(767, "Level"), L);
            char value[16];
            // List 0 belongs to class 1 and list 1 to class 0, so the class number is the reverse
            // of c. The slot arrays count spell levels from 0, hence L - 1.
            if (has_class(c ? 0 : 1)) {
                // The label's colour follows the maximum and the value follows what is left: a
                // level with all its slots used has a bright label beside "none".
                zol_display_text_left(label_x, y, v(99, 56), rh, text, Zol_spell_slots_max[c][L - 1] > 0 ? gold : dim);
                int left = Zol_spell_slots_left[c][L - 1];
                if (left > 0) {
                    std::snprintf(value, sizeof value, "%d", left);
                    zol_display_text_centre(value_x, y, v(48, 24), rh, value, gold);
                } else
                    zol_display_text_centre(value_x, y, v(48, 24), rh, zol_tr("none"), zol_display_rgb(32, 32, 32));
            } else {
                zol_display_text_left(label_x, y, v(99, 56), rh, text, dim);
                zol_display_text_centre(value_x, y, v(48, 24), rh, "n/a", dim);
            }
        }
    }
}
