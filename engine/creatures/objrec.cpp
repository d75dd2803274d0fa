// The layer's name tables, the per-level creature-type table and the
// lookups in the rows' text lines.
#include "engine/creatures/objrec.h"

#include <cstdio>
#include <cstring>

#include "engine/base/strutil.h"
#include "engine/behaviour/paths.h"
#include "engine/data/bmread.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"

// Keeps the layer's constant name and frame tables and copies values from each creature type's
// text line into Monster_ext, so that later code reads plain fields instead of searching text.
// monster_ext_build reads Robot_info, Monster_info and the model names, so these must be loaded
// before it runs. The item lookups return pointers into the tables themselves, and check an id
// against both the loaded count and the array size.
monster_ext Monster_ext[MAX_ROBOT_TYPES];

const char *const Ai_state_names[8] = {"NONE", "REST", "SRCH", "LOCK", "FLIN", "ATAK", "RECO", "DEAD"};
const char *const Ai_mode_names[7] = {"STILL", "WANDER", "FOL_PATH", "CHASE_OB", "RUN_FROM", "HOME", "OPENDOOR"};
static const char *const Anim_state_names[11] = {"REST",   "STAND",   "WALK",   "SIDLE_R", "SIDLE_L", "RUN",
                                                 "ATTACK", "ATTACK2", "FLINCH", "DIE",     "FIDGET"};
const char *const Fx_name[32] = {
    "Armor",
    "Bless",
    "Blindness",
    "Chill Touch",
    "Deafness",
    "Confusion",
    "Detect Magic",
    "Feather Fall",
    "Fear",
    "Protection From Fire",
    "Resist Fire",
    "Flying",
    "Free Action",
    "Haste",
    "Hold Person",
    "Infravision",
    "Improved Invisibility",
    "Invisibility",
    "Invulnerability",
    "Jump",
    "Find Traps",
    "Levitate",
    "Ulno's Mnemonic Enhancer",
    "Protection From Evil",
    "Regeneration",
    "Shield",
    "Sleep",
    "Slow",
    "Spider Climb",
    "Stoneskin",
    "Strength",
    "Magical Vestment",
};

// WALK (2) has the entries 4 and 20 and so the frames 4 to 19; REST (0) has 0 and 0 and so no
// frames. The last entry, 192, closes state 18.
const int16_t Zol_anim_first[N_ANIM_STATES_ALL + 1] = {0,  0,   4,   20,  24,  28,  44,  60,  76,  84,
                                                       96, 108, 124, 140, 152, 164, 168, 176, 180, 192};

const char *anim_state_name(int state, char *buf, int size)
{
    if (state >= 0 && state <= 10)
        return Anim_state_names[state];
    // Only this path writes buf, so a caller has to use the returned pointer, and keep buf alive
    // as long as it does.
    std::snprintf(buf, (size_t)size, "%d", state);
    return buf;
}

item_row *item_table_entry(int type, int id)
{
    if (id < 0)
        return nullptr;
    switch (type) {
    case 5: return id < N_weapon_types && id < MAX_WEAPON_TYPES ? &Weapon_item_info[id] : nullptr;
    case 15: return id < N_armor_types && id < MAX_ARMOR_TYPES ? &Armor_info[id] : nullptr;
    case 16: return id < N_misc_types && id < MAX_MISC_TYPES ? &Misc_info[id] : nullptr;
    case 17: return id < N_spell_types && id < MAX_SPELL_TYPES ? &Spell_info[id] : nullptr;
    default: return nullptr;
    }
}

static const item_row *weapon_row(int weapon)
{
    return weapon >= 0 && weapon < N_weapon_types && weapon < MAX_WEAPON_TYPES ? &Weapon_item_info[weapon] : nullptr;
}

int weapon_int(int weapon, const char *key, int def)
{
    const item_row *w = weapon_row(weapon);
    return w ? tbl_int(w->text_row, key, def) : def;
}

int weapon_is_melee(int weapon)
{
    const item_row *w = weapon_row(weapon);
    if (!w || w->text_row < 0)
        return 0;
    char v[32];
    // A line that gives no attack_type counts as melee; only a missing row or a missing line gave
    // 0 above.
    return !(bm_tbl_get(w->text_row, "attack_type", v, sizeof v) && str_caseeq(v, "projectile"));
}

int zol_valid_creature(const object *obj)
{
    return obj && obj->type == OBJ_ROBOT && obj->id < N_robot_types && obj->id < MAX_ROBOT_TYPES;
}

// The name of a creature type's model, "" without one.
static const char *type_model_name(int t)
{
    int m = Robot_info[t].model_num;
    return m >= 0 && m < N_polygon_models && m < MAX_POLYGON_MODELS ? Pof_names[m] : "";
}

void monster_ext_build(void)
{
    for (int t = 0; t < N_robot_types && t < MAX_ROBOT_TYPES; t++) {
        const monster_info *mi = &Monster_info[t];
        monster_ext *e = &Monster_ext[t];
        int row = mi->text_row;
        e->damage_dice = tbl_int(row, "damage_dice", 0);
        e->n_damage_dice = tbl_int(row, "#damage_dice", 0);
        e->to_hit_bonus = tbl_int(row, "to_hit_bonus", 0);
        e->damage_bonus = tbl_int(row, "damage_bonus", 0);
        e->regeneration = tbl_int(row, "regeneration", 0);
        e->weapon_type = tbl_int(row, "weapon_type", -1);
        e->spell_level = tbl_int(row, "spell_level", 0);
        // Only the value 1 counts: a door_opening of 2 gives 0, unless the type is flagged
        // humanoid, which gives 1 whatever the line says.
        e->door_opening = tbl_int(row, "door_opening", 0) == 1 || (mi->flags & MONSTER_HUMANOID) ? 1 : 0;
        // A type without a text line is not a person, whatever its model is called.
        e->person = row >= 0 && zol_model_is_person(type_model_name(t)) ? 1 : 0;
        e->monster_hit_vclip = tbl_int(row, "monster_hit_vclip", 9);
        // Not read from the line: each build puts it back to -1 and so drops what the level before
        // left there.
        e->touch_spell = -1;
    }
}
