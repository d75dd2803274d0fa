// Character creation's rules: tables, dice, bonus points, the ability
// check and the record build.
#include "engine/frontend/chargen.h"

#include <cstdio>
#include <cstring>

#include "engine/base/datafiles.h"
#include "engine/base/language.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/character/character.h"
#include "engine/character/charcombat.h"
#include "engine/character/charsave.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/character/itemfacts.h"
#include "engine/creatures/inventory.h"
#include "engine/data/bmread.h"
#include "engine/frontend/feentry.h"
#include "engine/frontend/feframe.h"
#include "engine/spells/spellbook.h"
#include "engine/ui/display.h"
#include "engine/ui/pages.h"
#include "engine/world/gamestate.h"

// ---- Tables ----

const cg_race Cg_races[CG_RACES] = {
    {"Human",
     "hu",
     'h',
     0,
     {1, 2, 4, 8},
     {3, 3, 3, 3, 3, 3},
     {18, 18, 18, 18, 18, 18},
     {0, 0, 0, 0, 0, 0},
     {25, 13, 24, 12},
     {-1, 1}},
    {"Half Elven",
     "he",
     'h',
     0,
     {1, 2, 3, 4, 5, 6, 8, 9, 12},
     {3, 6, 6, 4, 3, 3},
     {18, 18, 18, 18, 18, 18},
     {0, 0, 0, 0, 0, 0},
     {27, 15, 26, 14},
     {10, 2}},
    {"Elven",
     "el",
     'e',
     2,
     {1, 2, 3, 4, 5, 6, 8},
     {3, 6, 7, 8, 3, 8},
     {18, 19, 18, 18, 18, 18},
     {0, 1, -1, 0, 0, 0},
     {29, 17, 28, 16},
     {9, 3}},
    {"Drow",
     "dr",
     'k',
     3,
     {1, 2, 3, 4, 5, 6, 8},
     {3, 6, 7, 8, 3, 8},
     {18, 19, 18, 18, 18, 18},
     {0, 1, -1, 0, 0, 0},
     {31, 19, 30, 18},
     {8, 4}},
    {"Dwarven",
     "dw",
     'd',
     1,
     {1, 2, 3, 8, 9},
     {8, 3, 11, 3, 3, 3},
     {18, 17, 19, 18, 18, 17},
     {0, 0, 1, 0, 0, -1},
     {33, 21, 32, 20},
     {7, 5}},
    {"Halfling",
     "ha",
     'f',
     4,
     {1, 2, 3, 8},
     {7, 7, 10, 6, 3, 3},
     {18, 19, 18, 18, 17, 18},
     {-1, 1, 0, 0, 0, 0},
     {35, 23, 34, 22},
     {6, -1}},
};

static constexpr uint16_t combos_of(const uint8_t (&masks)[9])
{
    uint16_t bits = 0;
    for (uint8_t m : masks)
        if (m)
            bits = (uint16_t)(bits | (1u << (m - 1)));
    return bits;
}
const uint16_t Race_combos[CG_RACES] = {
    combos_of(Cg_races[0].masks), combos_of(Cg_races[1].masks), combos_of(Cg_races[2].masks),
    combos_of(Cg_races[3].masks), combos_of(Cg_races[4].masks), combos_of(Cg_races[5].masks),
};

const cg_class Cg_classes[4] = {
    {CG_FIGHTER, 'F', 2, 'f', 10, 36, 37, 616, 689, CG_STR, {16, 12, 16, 10, 10, 12}},
    {CG_THIEF, 'T', 3, 't', 6, 42, 43, 619, 690, CG_DEX, {15, 17, 13, 11, 10, 10}},
    {CG_MAGE, 'M', 1, 'm', 4, 40, 41, 618, 691, CG_INT, {10, 15, 10, 16, 13, 12}},
    {CG_CLERIC, 'C', 0, 'c', 8, 38, 39, 617, 692, CG_WIS, {16, 10, 12, 11, 16, 11}},
};

const int8_t Str_hit[19] = {-5, -3, -3, -2, -2, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 3};
const int8_t Str_damage[19] = {-4, -2, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 7};
const int8_t Dex_armor[19] = {5, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, -1, -2, -3, -4, -4};
const int8_t Con_hp[2][19] = {
    {-3, -2, -2, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2},
    {-3, -2, -2, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5},
};
const int8_t Int_spells[19] = {0, 0, 0, 0, 0, 0, 0, 0, 6, 7, 7, 7, 9, 9, 11, 11, 14, 18, 99};
const int8_t Wis_bonus[4][19] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2, 3},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
};
const int8_t Cha_react[19] = {-7, -6, -5, -4, -3, -2, -1, 0, 0, 0, 0, 0, 1, 2, 3, 5, 6, 7, 8};

// Exceptional strength of a fighter at 18: to-hit and damage by percentile
// band (01..50, 51..75, 76..90, 91..99, 00).
static const struct {
    int top, hit, damage;
} Str_exceptional[5] = {{50, 1, 3}, {75, 2, 3}, {90, 2, 4}, {99, 2, 5}, {100, 3, 6}};

const int8_t Thief_base[5] = {5, 10, 5, 60, 10};
const int8_t Thief_race[5][5] = {
    {0, 0, 10, 10, 15}, {0, 0, 5, 5, 10}, {0, 15, 0, 0, 5}, {0, -10, 0, 0, -15}, {0, 10, -5, -5, 5},
};
#define LOW8 -50, -50, -50, -50, -50, -50, -50, -50
const int8_t Thief_dex[5][19] = {
    {LOW8, -10, -5, 0, 0, 0, 0, 0, 0, 5, 10, 15},  {LOW8, -20, -15, -10, -5, 0, 0, 0, 0, 5, 10, 15},
    {LOW8, -10, -10, -5, 0, 0, 0, 0, 0, 0, 5, 10}, {0},
    {LOW8, -10, -5, 0, 0, 0, 0, 0, 5, 10, 15, 20},
};
#undef LOW8

const int8_t Mage_candidates[13] = {2, 4, 5, 6, 12, 15, 27, 30, 33, 39, 45, 46, 48};
int8_t Start_spell_list[6] = {46, 46, 46, 46, 46, 46};

const cg_alignment Cg_alignments[6] = {
    {"lb4lg_de", 423, 163}, {"lb4ng_de", 422, 202}, {"lb4ln_de", 422, 238},
    {"lb4nu_de", 422, 274}, {"lb4cg_de", 422, 310}, {"lb4cn_de", 422, 347},
};

const int16_t Cg_figure_s3[12][2] = {{26, 208}, {26, 208}, {25, 207}, {26, 206}, {22, 205}, {25, 207},
                                     {24, 205}, {23, 205}, {23, 203}, {23, 204}, {23, 206}, {24, 203}};
const int16_t Cg_figure_s4[12][2] = {{57, 177}, {73, 178}, {57, 176}, {64, 181}, {57, 176}, {66, 178},
                                     {61, 178}, {61, 179}, {42, 177}, {68, 179}, {63, 179}, {70, 176}};

fe_creation Fe_cg;

static int clamp19(int v)
{
    return v < 1 ? 0 : v > 19 ? 18 : v - 1;
}
static int min_i(int a, int b)
{
    return a < b ? a : b;
}

// ---- State, dice, classes ----

void fe_cg_reset(void)
{
    std::memset(&Fe_cg, 0, sizeof Fe_cg);
    Fe_cg.cont = 1;
    Fe_cg.percentile = 1;
}

int fe_cg_die(void)
{
    if (!Zol_fix_creation_luck && zol_char_creation_luck())
        return 6;
    int r;
    do
        r = fe_rand();
    while (r % 6 == 0);
    return r % 6 + 1;
}

// Clears slots, rows, bonus and held values (as the roll does).
static void fe_cg_clear_rolls(void)
{
    fe_creation &c = Fe_cg;
    std::memset(c.src, 0, sizeof c.src);
    std::memset(c.row_value, 0, sizeof c.row_value);
    std::memset(c.row_bonus, 0, sizeof c.row_bonus);
    c.bonus_box = 0;
    c.held_value = c.held_bonus = c.holding = 0;
}

void fe_cg_enter_abilities(void)
{
    if (!Fe_cg.slots_stale)
        return;
    fe_cg_clear_rolls();
    Fe_cg.generated = 0;
}

void fe_cg_roll(void)
{
    fe_creation &c = Fe_cg;
    fe_cg_clear_rolls();
    c.bonus_box = 7;
    for (int &s : c.src)
        s = fe_cg_die() + fe_cg_die() + fe_cg_die();
    c.percentile = fe_rand() % 100;
    if (c.race == 5)
        c.percentile = 1;
    c.generated = 1;
    c.slots_stale = 0;
}

int fe_cg_mask_allowed(int race, int mask)
{
    return race >= 0 && race < CG_RACES && mask >= 1 && mask <= 15 && (Race_combos[race] >> (mask - 1)) & 1;
}

// The class list of a mask: up to two class indexes (fighter, thief, mage,
// cleric order); the count.
static int fe_cg_class_list(int mask, int *out)
{
    int n = 0;
    for (int k = 0; k < 4 && n < 2; k++)
        if (mask & Cg_classes[k].bit)
            out[n++] = k;
    return n;
}

void fe_cg_class_names(int mask, char *out, int size)
{
    int list[2];
    int n = fe_cg_class_list(mask, list);
    out[0] = 0;
    for (int i = 0; i < n; i++) {
        size_t len = std::strlen(out);
        std::snprintf(out + len, (size_t)size - len, "%s%s", i ? "/" : "", engine_text(Cg_classes[list[i]].name_text));
    }
}

static int is_fighter_str(int row)
{
    return row == CG_STR && (Fe_cg.class_mask & CG_FIGHTER) && Fe_cg.race != 5;
}

// Percentile steps of 10 from start until one passes 99 (none from 00).
static int percentile_steps(int start)
{
    int n = 0;
    while (start != 0) {
        start += 10;
        n++;
        if (start > 99)
            break;
    }
    return n;
}

int fe_cg_cap(int row, int value)
{
    int adj = Cg_races[Fe_cg.race].mod[row];
    if (!is_fighter_str(row)) {
        int cap = 18 - value + (adj < 0 ? -adj : 0);
        return cap < 0 ? 0 : cap;
    }
    int cap = value + adj >= 19 ? 0 : 18 - value - adj;
    if (adj >= 0)
        cap += percentile_steps(value >= 18 ? Fe_cg.percentile : 1);
    return cap;
}

int fe_cg_final(int row, int value, int points, int *percentile)
{
    int adj = Cg_races[Fe_cg.race].mod[row];
    int pts = min_i(points, fe_cg_cap(row, value));
    int p = 1;
    int f;
    if (is_fighter_str(row)) {
        int room = value + adj >= 18 ? 0 : 18 - value - adj;
        int used = min_i(pts, room);
        f = value + adj + used;
        if (f >= 18) {
            p = value >= 18 ? Fe_cg.percentile : 1;
            for (int extra = pts - used; extra > 0 && p != 0; extra--) {
                p += 10;
                if (p > 99)
                    p = 0;
            }
        }
    } else {
        f = value + adj + pts;
    }
    if (percentile)
        *percentile = p;
    return f;
}

// The lower limit of a row: the race minimum, 9 for a class's prime ability.
static int row_minimum(int row)
{
    int m = Cg_races[Fe_cg.race].min[row];
    for (const cg_class &k : Cg_classes)
        if ((Fe_cg.class_mask & k.bit) && k.prime == row && m < 9)
            m = 9;
    return m;
}

int fe_cg_check(char *out, int size)
{
    const fe_creation &c = Fe_cg;
    for (int r = 0; r < CG_ABILITIES; r++)
        if (!c.row_value[r]) {
            std::snprintf(out, (size_t)size, "%s", engine_text(718));
            return 718;
        }
    for (int r = 0; r < CG_ABILITIES; r++) {
        int v = fe_cg_final(r, c.row_value[r], c.row_bonus[r], nullptr);
        int lo = row_minimum(r), hi = Cg_races[c.race].max[r];
        if (v >= lo && v <= hi)
            continue;
        char classes[64], who[128];
        fe_cg_class_names(c.class_mask, classes, sizeof classes);
        std::snprintf(who, sizeof who, "%s %s", engine_text(693 + c.race), classes);
        const char *form = engine_text(719);
        if (!zol_lang_same_conversions("%s %s %s %d", form))
            form = "%s: %s %s %d";
        std::snprintf(out, (size_t)size, form, who, engine_text(683 + r), engine_text(v < lo ? 720 : 721),
                      v < lo ? lo : hi);
        return 719;
    }
    out[0] = 0;
    return 0;
}

// ---- S3's picks ----

static void drop_held_points(void)
{
    Fe_cg.bonus_box += Fe_cg.held_bonus;
    Fe_cg.held_bonus = Fe_cg.held_value = Fe_cg.holding = 0;
}

static void hold(int value, int bonus)
{
    Fe_cg.held_value = value;
    Fe_cg.held_bonus = bonus;
    Fe_cg.holding = value || bonus;
}

int fe_cg_pick(int spot, int right_down)
{
    fe_creation &c = Fe_cg;
    int help = 0;
    int row = spot - 6;
    bool is_slot = spot >= 0 && spot <= 5, is_row = spot >= 6 && spot <= 11, is_box = spot == 12;
    if (!is_slot && !is_row && !is_box)
        return 0;
    if (c.holding && c.held_value) {
        int v = c.held_value, b = c.held_bonus;
        if (is_box) {
            help = 725;
        } else if (is_row && right_down && c.row_bonus[row]) {
            c.held_bonus += c.row_bonus[row];
            c.row_bonus[row] = 0;
        } else if (is_row) {
            int w = c.row_value[row], old = c.row_bonus[row];
            c.row_value[row] = v;
            c.row_bonus[row] = min_i(b, fe_cg_cap(row, v));
            c.bonus_box += b - c.row_bonus[row];
            if (w) {
                hold(w, old);
            } else {
                c.bonus_box += old;
                hold(0, 0);
            }
        } else {
            c.bonus_box += b;
            int s = c.src[spot];
            c.src[spot] = v;
            hold(s, 0);
        }
    } else if (c.holding) {
        int b = c.held_bonus;
        if (is_box) {
            if (c.bonus_box > 0)
                c.bonus_box--, c.held_bonus++;
            else
                drop_held_points();
        } else if (is_row && right_down && c.row_bonus[row]) {
            c.held_bonus += c.row_bonus[row];
            c.row_bonus[row] = 0;
        } else if (is_row && c.row_value[row]) {
            int add = min_i(b, fe_cg_cap(row, c.row_value[row]) - c.row_bonus[row]);
            if (add <= 0) {
                help = 723;
            } else {
                c.row_bonus[row] += add;
                c.bonus_box += b - add;
                hold(0, 0);
            }
        } else {
            help = is_row ? 724 : 723;
        }
        if (help)
            drop_held_points();
    } else if (is_slot) {
        if (c.src[spot]) {
            hold(c.src[spot], 0);
            c.src[spot] = 0;
        }
    } else if (is_box) {
        if (c.bonus_box > 0) {
            c.bonus_box--;
            hold(0, 1);
        } else {
            help = 722;
        }
    } else if (right_down && c.row_bonus[row]) {
        hold(0, c.row_bonus[row]);
        c.row_bonus[row] = 0;
    } else if (c.row_value[row]) {
        hold(c.row_value[row], c.row_bonus[row]);
        c.row_value[row] = c.row_bonus[row] = 0;
    }
    return help;
}

void fe_cg_finish_abilities(void)
{
    fe_creation &c = Fe_cg;
    if (c.holding && c.held_value) {
        for (int &s : c.src)
            if (!s) {
                s = c.held_value;
                break;
            }
    }
    c.bonus_box += c.held_bonus;
    hold(0, 0);
    for (int r = 0; r < CG_ABILITIES; r++) {
        int p;
        c.final_[r] = fe_cg_final(r, c.row_value[r], c.row_bonus[r], &p);
        if (r == CG_STR)
            c.final_percentile = p;
    }
    c.stored_percentile = c.final_percentile;
    int adj = Cg_races[c.race].mod[CG_STR];
    if (!Zol_fix_chargen_percentile && is_fighter_str(CG_STR) && c.final_[CG_STR] == 18 && adj >= 0) {
        int v = c.row_value[CG_STR];
        int room = v + adj >= 18 ? 0 : 18 - v - adj;
        int extra = min_i(c.row_bonus[CG_STR], fe_cg_cap(CG_STR, v)) - room;
        int p = c.percentile + 10 * (extra > 0 ? extra : 0);
        c.stored_percentile = p > 99 ? 0 : p;
    }
}

// ---- S2, S4 and the quick random character ----

int fe_cg_class_toggle(int k)
{
    fe_creation &c = Fe_cg;
    if (k < 0 || k > 3)
        return 0;
    int b = Cg_classes[k].bit;
    if (c.class_mask & b) {
        int rest = c.class_mask & ~b;
        if (rest && !fe_cg_mask_allowed(c.race, rest))
            return 716;
        c.class_mask = rest;
    } else {
        if (!fe_cg_mask_allowed(c.race, c.class_mask | b))
            return 717;
        c.class_mask |= b;
    }
    c.slots_stale = 1;
    return 0;
}

int fe_cg_set_alignment(int argument)
{
    int a = argument - 8;
    if (a < 0 || a > 5)
        return 0;
    if (a == 0 && (Fe_cg.class_mask & CG_THIEF))
        return 0;
    Fe_cg.alignment = a;
    return 1;
}

void fe_cg_enter_portrait(int frames)
{
    if (Fe_cg.portrait >= frames || Fe_cg.portrait < 0)
        Fe_cg.portrait = 0;
    if ((Fe_cg.class_mask & CG_THIEF) && Fe_cg.alignment == 0)
        Fe_cg.alignment = 4;
}

// The quick character's abilities: the class's profile, the integer half
// of two classes' sum.
static void profile_rows(void)
{
    int list[2];
    int n = fe_cg_class_list(Fe_cg.class_mask, list);
    for (int r = 0; r < CG_ABILITIES; r++) {
        int v = Cg_classes[list[0]].profile[r];
        if (n == 2)
            v = (v + Cg_classes[list[1]].profile[r]) / 2;
        Fe_cg.row_value[r] = v;
    }
}

void fe_cg_quick_random(void)
{
    fe_creation &c = Fe_cg;
    if (!c.chosen) {
        c.race = fe_rand() % 6;
        c.sex = fe_rand() % 2;
        c.chosen = 1;
        c.book_open = 1;
        c.class_mask = 0;
    }
    if (!c.class_mask) {
        int m;
        do
            m = fe_rand() % 14 + 1;
        while (!fe_cg_mask_allowed(c.race, m));
        c.class_mask = m;
    }
    fe_cg_clear_rolls();
    c.bonus_box = 7;
    profile_rows();
    c.slots_stale = 0;
    c.generated = 1;
    c.percentile = fe_rand() % 100;
    c.screen_index = 1;
    c.delta = 1;
}

// ---- The record ----

static void give_start_item(int kind, int id)
{
    if (zol_char_has(kind, id))
        return;
    int list, pos;
    if (kind == ITEM_SPELL && zol_spell_book_ref(id, &list, &pos))
        return;
    item_facts f;
    int n = 1;
    if (zol_item_get(kind, id, &f) && !f.stackable && f.uses > 1)
        n = f.uses;
    zol_inventory_add(kind, id, n);
}

static int class_hp(int k, int con)
{
    return Cg_classes[k].hit_die + Con_hp[Cg_classes[k].bit == CG_FIGHTER][clamp19(con)];
}

static void build_skills(zol_char &ch, int thief)
{
    const fe_creation &c = Fe_cg;
    int code = Cg_races[c.race].code;
    int dex = clamp19(c.final_[CG_DEX]);
    if (thief) {
        for (int s = 0; s < 5; s++) {
            int race = c.race == 1 ? (s == 0 ? 5 : 0) : Thief_race[s][code];
            ch.skill[s] = Thief_base[s] + race + Thief_dex[s][dex];
        }
        ch.thief_points = 60;
        ch.thief_flag = 1;
    } else if (c.race == 4) {
        ch.skill[2] = 50;
    }
}

static void build_mage_spells(void)
{
    int8_t cand[13];
    std::memcpy(cand, Mage_candidates, sizeof cand);
    for (int k = 0; k < 13; k++) {
        int j = fe_rand() % 13;
        int8_t t = cand[k];
        cand[k] = cand[j];
        cand[j] = t;
    }
    int intel = Fe_cg.final_[CG_INT];
    int q = min_i(intel, 18) / 3;
    if (q < 0)
        q = 0;
    int8_t six[6];
    if (Zol_fix_start_spells) {
        for (int i = 0; i < 6; i++)
            six[i] = i < q ? cand[i] : (int8_t)CG_FILLER_SPELL;
    } else {
        if (intel > 2)
            for (int i = 0; i < q && i < 6; i++)
                Start_spell_list[i] = cand[i];
        std::memcpy(six, Start_spell_list, sizeof six);
    }
    for (int8_t s : six)
        give_start_item(ITEM_SPELL, s);
}

void fe_cg_build(void)
{
    fe_creation &c = Fe_cg;
    zol_char &ch = Zol_char;
    int list[2];
    int n = fe_cg_class_list(c.class_mask, list);
    if (!n)
        return;
    zol_char_save_record_reset();
    std::memset(&ch, 0, sizeof ch);
    std::memset(Potion, 0, sizeof Potion);
    std::snprintf(ch.name, sizeof ch.name, "%.*s", CHAR_NAME_MAX, c.name);
    ch.class1 = Cg_classes[list[0]].code;
    ch.class2 = n > 1 ? Cg_classes[list[1]].code : -1;
    ch.class3 = -1;
    ch.race = Cg_races[c.race].code;
    ch.sex = (uint8_t)c.sex;
    ch.caster_flags = (uint8_t)(((c.class_mask & CG_MAGE) ? 2 : 0) + ((c.class_mask & CG_CLERIC) ? 1 : 0));
    ch.record_tag = 21;
    ch.hand = zol_item_ref{0, -1};
    for (zol_item_ref &r : ch.hot_key)
        r = zol_item_ref{0, -1};
    for (zol_item_ref &r : ch.worn)
        r = zol_item_ref{0, -1};
    Last_hot_key = -1;

    int con = c.final_[CG_CON];
    int hp = class_hp(list[0], con);
    if (n > 1)
        hp = (hp + class_hp(list[1], con)) / 2;
    ch.max_hp = ch.hp = (int16_t)hp;

    int str = c.final_[CG_STR];
    ch.hand_dice_sides = 2;
    ch.hand_dice = 1;
    ch.hand_hit = Str_hit[clamp19(str)];
    ch.hand_damage = Str_damage[clamp19(str)];
    if ((c.class_mask & CG_FIGHTER) && str == 18) {
        int p = c.final_percentile == 0 ? 100 : c.final_percentile;
        for (const auto &e : Str_exceptional)
            if (p <= e.top) {
                ch.hand_hit = (int16_t)e.hit;
                ch.hand_damage = (int16_t)e.damage;
                break;
            }
    }
    ch.ac = 10;
    ch.dex_ac = Dex_armor[clamp19(c.final_[CG_DEX])];
    ch.str = (int16_t)str;
    ch.exceptional = (int16_t)c.stored_percentile;
    ch.wis = (int16_t)c.final_[CG_WIS];
    ch.intel = (int16_t)c.final_[CG_INT];
    ch.cha = (int16_t)c.final_[CG_CHA];
    ch.con = (int16_t)con;
    ch.dex = (int16_t)c.final_[CG_DEX];
    build_skills(ch, (c.class_mask & CG_THIEF) != 0);
    ch.gold = 102;
    ch.flags = c.race == 1 ? 1 : 0;
    ch.alignment = (int16_t)c.alignment;
    ch.alignment_spare = -1;
    std::memcpy(ch.base_block, (const uint8_t *)&ch + CHAR_BLOCK_OFFSET, CHAR_BLOCK_SIZE);
    ch.thac0 = 20;
    ch.portrait = c.portrait + (c.sex ? 0 : 14);
    Zol_player_portrait = ch.portrait;

    zol_inventory_clear();
    Known_n_inventory = 0;
    Zol_gold = 102;
    give_start_item(ITEM_MISC, 102);
    for (int i = 0; i < n; i++)
        for (const char_start_item &s : Start_items[Cg_classes[list[i]].code])
            if (s.kind)
                give_start_item(s.kind, s.id);
    if (c.class_mask & CG_MAGE)
        build_mage_spells();
    if (c.class_mask & CG_CLERIC)
        zol_spell_grant_cleric();
    zol_char_inventory_sync();
    zol_display_inventory_reset();
    zol_char_update();
    zol_spell_compute_slots();
    zol_spell_fill_slots();
    ch.valid = 1;

    std::snprintf(Zol_player_archive, sizeof Zol_player_archive, "%c%c%c", Cg_races[c.race].archive, c.sex ? 'f' : 'm',
                  Cg_classes[list[0]].archive);
    std::snprintf(Players[Player_num].pilot_name, sizeof Players[Player_num].pilot_name, "%.8s", ch.name);
    zol_log("Front end: new character '%s': %s %s, class mask %d, STR %d/%02d DEX %d CON %d INT %d WIS %d CHA %d, "
            "%d hit points, archive %s\n",
            ch.name, zol_tr(c.sex ? "Female" : "Male"), zol_tr_sex(Cg_races[c.race].name, c.sex), c.class_mask, str,
            c.final_percentile, ch.dex, ch.con, ch.intel, ch.wis, ch.cha, ch.hp, Zol_player_archive);
}

int fe_make_test_character(int race, int mask, const int *abilities, int percentile)
{
    if (race < 0 || race > 5 || !fe_cg_mask_allowed(race, mask) || !abilities)
        return 0;
    fe_cg_reset();
    Fe_cg.race = race;
    Fe_cg.class_mask = mask;
    Fe_cg.sex = 0;
    for (int r = 0; r < CG_ABILITIES; r++)
        Fe_cg.final_[r] = abilities[r];
    Fe_cg.final_percentile = Fe_cg.stored_percentile = percentile;
    Fe_cg.alignment = (mask & CG_THIEF) ? 4 : 0;
    Fe_cg.portrait = 0;
    std::snprintf(Fe_cg.name, sizeof Fe_cg.name, "Test");
    fe_cg_build();
    return 1;
}

int zol_fe_class_mask(void)
{
    return Fe_cg.class_mask;
}
