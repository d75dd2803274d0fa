// Level-up and experience.
#include "engine/character/levelup.h"

#include <cstdio>

#include "engine/base/settings.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/character/character.h"
#include "engine/character/charstats.h"
#include "engine/character/derived.h"
#include "engine/character/xpmsg.h"
#include "engine/character/charhooks.h"
#include "engine/spells/spellbook.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// Turns experience into levels, hit points, cleric spells and THAC0, sets a level outright, and
// answers what the next level needs. An award enters at zol_char_award_xp and goes on to
// zol_char_level_up, where rise moves the stored levels by this table. Stored levels count from 0
// and the columns from 1, so stored level s starts at column s + 1 and ends at column s + 2. The
// class number picks the row, and valid_class turns away other numbers, such as that of a missing
// second class. Levels and hit points are written both to Zol_char and to the record from
// char_base; experience goes to Zol_char alone.
const int32_t Xp_table[4][21] = {
    {0,      0,      1500,    3000,    6000,    13000,   27500,   55000,   110000,   225000,   450000,
     675000, 900000, 1125000, 1350000, 1575000, 1800000, 2025000, 2250000, 92475000, 992700000},
    {0,      0,      2500,    5000,    10000,   20000,   40000,   60000,   90000,    135000,   250000,
     375000, 750000, 1125000, 1500000, 1875000, 2250000, 2625000, 3000000, 93375000, 993750000},
    {0,      0,       2000,    4000,    8000,    16000,   32000,   64000,   125000,   250000,   500000,
     750000, 1000000, 1250000, 1500000, 1750000, 2000000, 2250000, 2500000, 82750000, 993000000},
    {0,      0,      1250,   2500,   5000,    10000,   20000,   30000,   70000,    110000,   160000,
     220000, 440000, 660000, 880000, 1100000, 1320000, 1540000, 1760000, 91980000, 992200000},
};

static int valid_class(int c)
{
    return c >= 0 && c <= 3;
}

void zol_char_award_xp(int xp)
{
    // Zero has to stop here, because zol_char_level_up turns an award of 0 into one point.
    if (!Zol_char.valid || xp == 0)
        return;
    zol_char_level_up(xp);
}

// Raises a stored level while the experience reaches the next one.
static int rise(int cls, int16_t *level, int32_t xp)
{
    if (!valid_class(cls))
        return 0;
    // Stored 17 is level 18, the highest; a larger value is pulled back without counting as a
    // rise.
    if (*level > 17) {
        *level = 17;
        return 0;
    }
    int l = *level + 1, start = *level;
    // Passes several levels at once. Class 0 at stored level 0 with 3200 experience starts with l
    // = 1, passes 1500 and 3000, stops at 6000 with l = 3, and is stored as 2, which is level 3.
    while (l < 18 && xp >= Xp_table[cls][l + 1])
        l++;
    *level = (int16_t)(l - 1);
    return *level != start;
}

void zol_char_level_up(int xp)
{
    zol_char &c = Zol_char;
    zol_char *base = char_base();
    int two = valid_class(c.class2);
    int g;
    if (two) {
        // Both classes get half, rounded down but at least 1: an award of 101 gives 50 to each, an
        // award of 1 gives 1 to each.
        g = xp / 2;
        if (g == 0)
            g = 1;
        c.xp1 += g;
        c.xp2 += g;
    } else {
        g = xp == 0 ? 1 : xp;
        c.xp1 += g;
    }
    zol_char_log("experience: +%d for each class, now %d", g, c.xp1);
    zol_xp_log_award(xp, g, c.xp1, c.xp2);
    // Kept because rise overwrites the levels, and the hit points and the log need the span from
    // old to new.
    int old1 = c.level1, old2 = c.level2;
    int up1 = rise(c.class1, &c.level1, c.xp1);
    int up2 = two && rise(c.class2, &c.level2, c.xp2);
    base->level1 = c.level1;
    base->level2 = c.level2;
    if (!up1 && !up2)
        return;
    static const int texts[4] = {642, 643, 644, 647};
    const char *format = engine_text_or(844, "Your character has attained\nnew %s levels!");
    // Goes by class number, not by slot, with a separate message for each class that rose.
    for (int cls = 0; cls < 4; cls++) {
        if (!((up1 && c.class1 == cls) || (up2 && c.class2 == cls)))
            continue;
        char text[160];
        std::snprintf(text, sizeof text, zol_tr_fmt(format), engine_text_or(texts[cls], zol_tr(Char_class_name[cls])));
        zol_char_choice(text, 1, engine_text_or(34, zol_tr("Ok")));
    }
    int H = 0;
    if (up1)
        H += zol_char_level_hit_points(c.class1, old1, c.level1);
    if (up2)
        H += zol_char_level_hit_points(c.class2, old2, c.level2);
    // With two classes the sum is halved and rounded down, even if just one of them rose: 9
    // becomes 4.
    if (two)
        H >>= 1;
    zol_char_log("level: class1 level %d -> %d, class2 level %d -> %d, %d hit points", old1 + 1, c.level1 + 1, old2 + 1,
                 c.level2 + 1, H);
    zol_xp_log_level(old1 + 1, c.level1 + 1, two ? old2 + 1 : 0, two ? c.level2 + 1 : 0, H);
    c.max_hp = (int16_t)(c.max_hp + H);
    base->max_hp = (int16_t)(base->max_hp + H);
    base->hp = (int16_t)(base->hp + H);
    fix &sh = Players[Player_num].shields;
    object *p = ConsoleObject && ConsoleObject->type == OBJ_PLAYER ? ConsoleObject : nullptr;
    if (Zol_fix_level_hit_points) {
        // Shields are 16.16 fixed point. The whole points are taken, nothing below zero, and the
        // gain is added: 12.5 with H = 6 becomes 18.0, the half being dropped. The player's
        // shields, the console object's and c.hp then agree.
        int v = (sh > 0 ? sh >> 16 : 0) + H;
        sh = v << 16;
        if (p)
            p->shields = sh;
        c.hp = (int16_t)v;
    } else {
        sh += H;
        if (p)
            p->shields += H;
        c.hp = (int16_t)(c.hp + H);
    }
    // Comes after the new levels are stored, and runs for a cleric in either slot even when the
    // other class was the one that rose.
    if (c.class1 == 0 || c.class2 == 0)
        zol_spell_grant_cleric();
    zol_char_thac0_refresh();
}

void zol_char_set_level(int level)
{
    zol_char &c = Zol_char;
    zol_char *base = char_base();
    if (!c.valid || !valid_class(c.class1))
        return;
    // Con_bonus is read at 1 to 19, so constitution is held to that range.
    int ci = c.con > 19 ? 19 : c.con;
    if (ci <= 0)
        ci = 1;
    int asked = level;
    if (level > 18)
        level = 18;
    int two = valid_class(c.class2), s, P;
    if (!two) {
        s = level - 1;
        if (s < 0)
            s = 0;
        int L = s + 1;
        // level2 is written too although there is no second class; class2 is what tells whether
        // the slot counts.
        c.level1 = c.level2 = base->level1 = base->level2 = (int16_t)s;
        c.xp1 = Xp_table[c.class1][L];
        c.xp2 = 0;
        // No dice are rolled: each level gives the table's full die and the constitution bonus,
        // whose second row is for class 2.
        P = L * (Hit_die[c.class1] + Con_bonus[c.class1 == 2][ci]);
    } else {
        // Two classes each stand one level below the level asked for: 5 gives s = 3, so both are
        // level 4 with the experience of column 4.
        s = level - 2;
        if (s < 0)
            s = 0;
        int L = s + 1;
        c.level1 = c.level2 = base->level1 = base->level2 = (int16_t)s;
        c.xp1 = Xp_table[c.class1][L];
        c.xp2 = Xp_table[c.class2][L];
        P = (L * (Hit_die[c.class1] + Con_bonus[c.class1 == 2][ci]) +
             L * (Hit_die[c.class2] + Con_bonus[c.class2 == 2][ci])) /
            2;
    }
    int thief = Zol_fix_level_thief ? (c.class1 == 3 || c.class2 == 3)
                                    : ((Char_ui.class_mask ? Char_ui.class_mask() : 0) & 2) != 0;
    // Sets the total instead of adding to it: s = 4 gives 180 points.
    if (thief)
        c.thief_points = 60 + 30 * s;
    c.max_hp = c.hp = base->max_hp = base->hp = (int16_t)P;
    zol_char_thac0_refresh();
    // The shields in play are read for the log and not changed, unlike in zol_char_level_up.
    int in_use = Players[Player_num].shields > 0 ? Players[Player_num].shields >> 16 : 0;
    zol_char_log("level: set to %d: class levels %d/%d, experience %d/%d, %d hit points (in use %d)", asked, s + 1,
                 two ? s + 1 : 0, c.xp1, c.xp2, P, in_use);
}

static int class_next(int cls, int s, int32_t xp, int *r, int *span)
{
    // The limit of 18 keeps s + 2 within the table's 21 columns.
    if (!valid_class(cls) || s < 0 || s > 18)
        return 0;
    *r = Xp_table[cls][s + 2] - xp;
    *span = Xp_table[cls][s + 2] - Xp_table[cls][s + 1];
    // Keeps the division in zol_char_next_level from dividing by zero.
    if (*span == 0)
        *span = 100;
    return 1;
}

int zol_char_next_level(int *remaining, int *percent)
{
    const zol_char &c = Zol_char;
    int r = 0, span = 100, factor = 1, total = c.xp1;
    int rem = 0, pct = 0;
    if (class_next(c.class1, c.level1, c.xp1, &r, &span)) {
        int r2, span2;
        if (class_next(c.class2, c.level2, c.xp2, &r2, &span2)) {
            // An award is split between two classes, so the nearer class needs twice its own
            // shortfall in awards. The span is swapped together with r, or the percentage would
            // mix two classes.
            factor = 2;
            total += c.xp2;
            if (r2 < r)
                r = r2, span = span2;
        }
        rem = r * factor;
        // This is the share still to go, not the share gained: class 0 at stored level 1 with 2000
        // has 1000 of 1500 left, so 66. The product is made in 64 bits because the last columns
        // times 100 overflow an int.
        pct = (int)((int64_t)r * 100 / span);
    }
    if (remaining)
        *remaining = rem;
    if (percent)
        *percent = pct;
    return total;
}

int zol_char_class_xp(int slot, int *cls, int *level, int *xp, int *next)
{
    const zol_char &c = Zol_char;
    // On a return of 0 the outputs are left as they were, so the caller must test the result
    // first.
    if (!c.valid || slot < 0 || slot > 1)
        return 0;
    int k = slot ? c.class2 : c.class1, s = slot ? c.level2 : c.level1;
    if (!valid_class(k) || s < 0 || s > 17)
        return 0;
    if (cls)
        *cls = k;
    if (level)
        *level = s + 1;
    if (xp)
        *xp = slot ? c.xp2 : c.xp1;
    // Gives the experience total at which the next level starts, not what remains.
    if (next)
        *next = s >= 17 ? -1 : Xp_table[k][s + 2];
    return 1;
}
