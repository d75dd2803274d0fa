// Saving throws: the class save tables, the numbers of the player,
// creatures and scenery, and the d20 roll with its protections.
#include "engine/spells/spellsave.h"

#include <cstdint>
#include <cstdlib>

#include "engine/behaviour/invis.h"
#include "engine/character/character.h"
#include "engine/character/charstats.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterval.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spelllog.h"
#include "engine/world/object.h"

// Decides whether an object resists a spell or attack: it finds the number the object needs,
// lowers or raises it for protections and penalties, and compares a d20 with it. Players take the
// number from class tables, creatures from a level derived from hit points, and scenery from its
// table row. Save_mod and the test switches are globals that callers set before the throw.
int Save_mod;
int Test_save_fail;
int Priest_force_save = -1;
int Zol_fix_prot_evil = 1;

// Rows are level bands and columns are categories 0 to 4; an entry is the lowest d20 roll that
// saves, so smaller is better.
static const uint8_t Save_cleric[4][5] = {
    {10, 14, 13, 16, 15}, {9, 13, 12, 15, 14}, {7, 11, 10, 13, 12}, {6, 10, 9, 12, 11}};
static const uint8_t Save_mage[3][5] = {{14, 11, 13, 15, 12}, {13, 9, 11, 13, 10}, {11, 7, 9, 11, 8}};
static const uint8_t Save_fighter[6][5] = {{14, 16, 15, 17, 17}, {13, 15, 14, 16, 16}, {11, 13, 12, 13, 14},
                                           {10, 12, 11, 12, 13}, {8, 10, 9, 9, 11},    {7, 9, 8, 8, 10}};
static const uint8_t Save_thief[3][5] = {{13, 14, 12, 16, 15}, {12, 12, 11, 15, 13}, {11, 10, 10, 14, 11}};

constexpr uint32_t FX_BIT_HOLD = 1u << 14;
constexpr uint32_t FX_BIT_PROT_EVIL = 1u << 23;
constexpr uint32_t MONSTER_MAGIC_RESIST = 0x8000;

static int clamp_category(int category)
{
    return category < 0 ? 0 : category > 4 ? 4 : category;
}

// Class table entry of a class (0 cleric, 1 mage, 3 thief, other fighter)
// for level L (from 1, capped at 12) and category 0..4.
static int zol_spell_class_save(int cls, int level, int category)
{
    // The cap at 12 keeps each division inside its table: 11 / 3, 11 / 5, 11 / 4 and 11 / 2 give
    // the last rows 3, 2, 2 and 5.
    int L = level < 1 ? 1 : level > 12 ? 12 : level;
    int c = clamp_category(category);
    switch (cls) {
    case 0: return Save_cleric[(L - 1) / 3][c];
    case 1: return Save_mage[(L - 1) / 5][c];
    case 3: return Save_thief[(L - 1) / 4][c];
    default: return Save_fighter[(L - 1) / 2][c];
    }
}

static int player_table_number(int category)
{
    const zol_char &ch = Zol_char;
    int L = ch.level1 + 1;
    // A class2 outside 0 to 3 means a single class. With two classes both tables are read at the
    // higher level and the lower number wins: a cleric and mage of stored levels 3 and 5 use level
    // 6, and category 0 gives 9 against 13, so 9.
    int two = ch.class2 >= 0 && ch.class2 <= 3;
    if (two && ch.level2 + 1 > L)
        L = ch.level2 + 1;
    int n = zol_spell_class_save(ch.class1, L, category);
    if (two) {
        int m = zol_spell_class_save(ch.class2, L, category);
        if (m < n)
            n = m;
    }
    return n;
}

int zol_spell_player_save_number(int category)
{
    return player_table_number(clamp_category(category));
}

void zol_spell_test_save_fail(int on)
{
    Test_save_fail = on;
}

// A creature's number; *resist gets its magic-resistance amount.
static int creature_number(const object *obj, int category, int *resist)
{
    // An id outside the loaded types counts as 0 hit points and so as level 1. Otherwise 8 hit
    // points make a level: 40 give 5.
    int hp = obj->id < N_robot_types && obj->id < MAX_ROBOT_TYPES ? Monster_info[obj->id].max_hit_points : 0;
    int t = hp < 8 ? 1 : hp / 8;
    if (t > 18)
        t = 18;
    // The table level stops at 12 while t runs to 18, so magic resistance keeps growing: 150 hit
    // points read row 12 but lower the number by 18 / 3 = 6.
    int L = t < 12 ? t : 12;
    int n = zol_creature_cleric_level(obj) >= 1 ? zol_spell_class_save(0, L, category)
                                                : zol_spell_class_save(2, L, category);
    if (obj->id < N_robot_types && obj->id < MAX_ROBOT_TYPES && (Monster_info[obj->id].flags & MONSTER_MAGIC_RESIST)) {
        *resist = t / 3;
        n -= *resist;
    }
    return n;
}

static int scenery_number(const object *obj, int category)
{
    if (obj->id >= N_dressing_types || obj->id >= MAX_DRESSING_TYPES)
        return 10;
    const scenery_row &row = Dressing_info[obj->id];
    // Category 6 can reach this point because only scenery skips the clamp to 4.
    int six = category == 6;
    int n;
    if (row.explode_sound == 2702)
        n = six ? 2 : 3;
    else if (row.explode_sound == 2218)
        n = six ? 14 : 3;
    else
        n = six ? 9 : 7;
    if (row.flags & 1)
        n /= 2;
    return n;
}

int zol_spell_save_from(object *target, int category, object *source)
{
    // Drawn before the early returns, so a forced result uses up a random number just as a real
    // throw does.
    int roll = std::rand() % 20 + 1;
    if (Priest_force_save >= 0)
        return Priest_force_save;
    if (!target)
        return 0;
    int player = target->type == OBJ_PLAYER;
    // The switch fails each throw until the player is held; the first throw after that clears it
    // and is rolled normally.
    if (Test_save_fail && player) {
        if (!(target->effects & FX_BIT_HOLD)) {
            zol_spell_log("save: obj 0 you: failed (the test command savefail)");
            return 0;
        }
        Test_save_fail = 0;
    }
    int cat = category;
    if (target->type != OBJ_DRESSING)
        cat = clamp_category(category);
    else if (cat < 0)
        cat = 0;
    int N, resist = 0;
    if (player)
        N = zol_char_player_save(cat, roll, player_table_number(cat));
    else if (target->type == OBJ_ROBOT)
        N = creature_number(target, cat, &resist);
    else if (target->type == OBJ_DRESSING)
        N = scenery_number(target, cat);
    else
        N = 10;

    int prot = 0;
    int creature_target = target->type == OBJ_ROBOT;
    if (source && source != target && Zol_fix_prot_evil && source->type == OBJ_ROBOT && (creature_target || player) &&
        (target->effects & FX_BIT_PROT_EVIL))
        prot = 2;
    // Tried only when the first protection gave nothing, so the two never add up to 4.
    if (!prot && source && source->type == OBJ_PLAYER && creature_target && zol_spell_prot_good_vs(target, source)) {
        int al = Zol_char.alignment;
        if (al == 0 || al == 1 || al == 4)
            prot = 2;
    }
    N -= prot;
    int weak = player && source && source != target && zol_invis_weak_vs(source) ? 4 : 0;
    N -= weak;
    // Stays in force for later throws, since nothing here sets it back to 0.
    if (Save_mod) {
        N += Save_mod;
        zol_spell_log("save: the number is %d higher (the penalty of the attack)", Save_mod);
    }
    // Meeting the number is enough: 14 lowered by 2 is saved on a 12. A rolled 1 or 20 gets no
    // special treatment here.
    int saved = roll >= N;
    zol_spell_log("save: obj %d %s, category %d: d20 %d against %d%s%s%s: %s", zol_objnum(target),
                  player ? "you" : zol_object_name(target), cat, roll, N,
                  resist ? " (magic resistance, the number lowered by level / 3)" : "",
                  prot ? " (Protection From Evil, 2 lower)" : "", weak ? " (weak invisibility, 4 lower)" : "",
                  saved ? "saved" : "failed");
    zol_xp_save(roll, N, saved);
    zol_xp_save_mod(resist, "magic resistance");
    zol_xp_save_mod(prot, "Protection From Evil");
    zol_xp_save_mod(weak, "weak invisibility");
    // The other modifiers are reported as bonuses, so the penalty goes in with its sign turned.
    zol_xp_save_mod(-Save_mod, "penalty");
    return saved;
}

int zol_spell_save(object *target, int category)
{
    // Without a source, neither the protections nor weak invisibility can count.
    return zol_spell_save_from(target, category, nullptr);
}
