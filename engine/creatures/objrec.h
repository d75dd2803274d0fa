#pragma once
// The role-playing layer's records and name tables: the per-level table of
// what each creature type's text line gives (Monster_ext), the names of
// the AI states, AI modes, animation states and effects, the first frame
// of each animation state, and the lookups of item rows and of values in a
// row's text line. The records themselves are engine/data/tabletypes.h's,
// filled by the table reader (engine/data/tblrpg.h).
#include <cstdint>

#include "engine/data/tabletypes.h"
#include "engine/world/object.h"

// Built from the creature types' text lines at each level start.
extern monster_ext Monster_ext[MAX_ROBOT_TYPES];

extern const char *const Ai_state_names[8]; // NONE .. DEAD
extern const char *const Ai_mode_names[7];  // STILL .. OPENDOOR
extern const char *const Fx_name[32];       // the effect word's bits

// AI states, AI modes and animation states by number.
// (The AI states AIS_* are in engine/world/object.h.)
enum { AIM_STILL, AIM_WANDER, AIM_FOL_PATH, AIM_CHASE_OB, AIM_RUN_FROM, AIM_HOME, AIM_OPENDOOR };
enum {
    ANIM_REST,
    ANIM_STAND,
    ANIM_WALK,
    ANIM_SIDLE_R,
    ANIM_SIDLE_L,
    ANIM_RUN,
    ANIM_ATTACK,
    ANIM_ATTACK2,
    ANIM_FLINCH,
    ANIM_DIE,
    ANIM_FIDGET
};
constexpr int N_ANIM_STATES_ALL = 19;

// The first frame of each animation state 0..18, then the frame count:
// state s has the frames from its entry to the next one's, less one.
extern const int16_t Zol_anim_first[N_ANIM_STATES_ALL + 1];

// Bits of the effect word: the bit numbers and their masks.
enum {
    FXB_BLESS = 1,
    FXB_CHILL_TOUCH = 3,
    FXB_DETECT_MAGIC = 6,
    FXB_FEATHER_FALL = 7,
    FXB_PROT_FIRE = 9,
    FXB_RESIST_FIRE = 10,
    FXB_FLYING = 11,
    FXB_HASTE = 13,
    FXB_HOLD = 14,
    FXB_INVULNERABILITY = 18,
    FXB_LEVITATE = 21,
    FXB_PROT_EVIL = 23,
    FXB_REGENERATION = 24,
    FXB_SLEEP = 26,
    FXB_SLOW = 27,
    FXB_STONESKIN = 29,
    FXB_STRENGTH = 30
};
constexpr uint32_t FX_BLESS = 1u << FXB_BLESS;
constexpr uint32_t FX_CHILL_TOUCH = 1u << FXB_CHILL_TOUCH;
constexpr uint32_t FX_DETECT_MAGIC = 1u << FXB_DETECT_MAGIC;
constexpr uint32_t FX_PROT_FIRE = 1u << FXB_PROT_FIRE;
constexpr uint32_t FX_RESIST_FIRE = 1u << FXB_RESIST_FIRE;
constexpr uint32_t FX_FEATHER_FALL = 1u << FXB_FEATHER_FALL;
constexpr uint32_t FX_FLYING = 1u << FXB_FLYING;
constexpr uint32_t FX_HASTE = 1u << FXB_HASTE;
constexpr uint32_t FX_HOLD = 1u << FXB_HOLD;
constexpr uint32_t FX_INVULNERABILITY = 1u << FXB_INVULNERABILITY;
constexpr uint32_t FX_LEVITATE = 1u << FXB_LEVITATE;
constexpr uint32_t FX_PROT_EVIL = 1u << FXB_PROT_EVIL;
constexpr uint32_t FX_REGENERATION = 1u << FXB_REGENERATION;
constexpr uint32_t FX_SLEEP = 1u << FXB_SLEEP;
constexpr uint32_t FX_SLOW = 1u << FXB_SLOW;
constexpr uint32_t FX_STONESKIN = 1u << FXB_STONESKIN;
constexpr uint32_t FX_STRENGTH = 1u << FXB_STRENGTH;

// Creature-type flags of the combat rules (bit n: word n of the type line).
constexpr uint32_t MONSTER_FIRE_IMMUNE = 1u << 5;
constexpr uint32_t MONSTER_ELEC_IMMUNE = 1u << 6;
constexpr uint32_t MONSTER_WEAPON_RESISTANT = 1u << 7;
constexpr uint32_t MONSTER_EXTRAPLANAR = 1u << 8;
constexpr uint32_t MONSTER_FIRE_RESISTANT = 1u << 16;

// The role-playing fields of an object under the layer's names: the attacks
// Stoneskin still absorbs and the fire pool of Protection From Fire.
inline int16_t &obj_stoneskin_hits(object *obj)
{
    return obj->stoneskin_charges;
}
inline int16_t &obj_fire_absorb(object *obj)
{
    return obj->rp_word2;
}
// The AI states of the engine AI data.
inline uint8_t &obj_cur_state(object *obj)
{
    return obj->ctype.ai_info.flags[1];
}
inline uint8_t &obj_goal_state(object *obj)
{
    return obj->ctype.ai_info.flags[2];
}
inline uint8_t obj_cur_state(const object *obj)
{
    return obj->ctype.ai_info.flags[1];
}
// A creature object whose type has a row.
int zol_valid_creature(const object *obj);
// The slot number of an object, and a length or time in units for the logs.
inline int zol_objnum(const object *obj)
{
    return (int)(obj - Objects);
}
inline double zol_units(fix v)
{
    return v / 65536.0;
}

// The name of an animation state: its name, or its number for states
// above 10 (written into buf).
const char *anim_state_name(int state, char *buf, int size);

// The row of an item kind (5 weapon, 15 armour, 16 misc, 17 spell) or
// null for an id beyond its table or another kind.
item_row *item_table_entry(int type, int id);
// tbl_int on a weapon row's line; def for an id outside the table.
int weapon_int(int weapon, const char *key, int def);
// A weapon row with a line whose attack_type is not "projectile".
int weapon_is_melee(int weapon);

// Builds Monster_ext for every creature type from its text line.
void monster_ext_build(void);
