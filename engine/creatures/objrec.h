#pragma once
// The role-playing layer's records and name tables: the per-level table of
// what each creature type's text line gives (Monster_ext), the names of
// the AI states, AI modes, animation states and effects, the first frame
// of each animation state, and the lookups of item rows and of values in a
// row's text line. The records themselves are engine/data/tabletypes.h's,
// filled by the table reader (engine/data/tblrpg.h).
#include <cstdint>

#include "engine/data/tabletypes.h"

// Built from the creature types' text lines at each level start.
extern monster_ext Monster_ext[MAX_ROBOT_TYPES];

extern const char *const Ai_state_names[8];   // NONE .. DEAD
extern const char *const Ai_mode_names[7];    // STILL .. OPENDOOR
extern const char *const Anim_state_names[11]; // REST .. FIDGET
extern const char *const Fx_name[32];         // the effect word's bits

// AI states, AI modes and animation states by number.
enum { AIS_NONE, AIS_REST, AIS_SRCH, AIS_LOCK, AIS_FLIN, AIS_ATAK, AIS_RECO, AIS_DEAD };
enum { AIM_STILL, AIM_WANDER, AIM_FOL_PATH, AIM_CHASE_OB, AIM_RUN_FROM, AIM_HOME, AIM_OPENDOOR };
enum {
    ANIM_REST, ANIM_STAND, ANIM_WALK, ANIM_SIDLE_R, ANIM_SIDLE_L, ANIM_RUN, ANIM_ATTACK, ANIM_ATTACK2,
    ANIM_FLINCH, ANIM_DIE, ANIM_FIDGET
};
constexpr int N_ANIM_STATES_ALL = 19;

// The first frame of each animation state 0..18, then the frame count:
// state s has the frames from its entry to the next one's, less one.
extern const int16_t Zol_anim_first[N_ANIM_STATES_ALL + 1];

// Bits of the effect word used here.
constexpr uint32_t FX_DETECT_MAGIC = 1u << 6;
constexpr uint32_t FX_FLYING = 1u << 11;
constexpr uint32_t FX_HASTE = 1u << 13;
constexpr uint32_t FX_REGENERATION = 1u << 24;
constexpr uint32_t FX_SLEEP = 1u << 26;
constexpr uint32_t FX_SLOW = 1u << 27;

// The name of an animation state: its name, or its number for states
// above 10 (written into buf).
const char *anim_state_name(int state, char *buf, int size);

// The row of an item kind (5 weapon, 15 armour, 16 misc, 17 spell) or
// null for an id beyond its table or another kind.
item_row *item_table_entry(int type, int id);
// The integer value of key in a text-table line; def when the row is
// negative, the key is missing or its value empty.
int tbl_int(int text_row, const char *key, int def);
// tbl_int on a weapon row's line; def for an id outside the table.
int weapon_int(int weapon, const char *key, int def);
// A weapon row with a line whose attack_type is not "projectile".
int weapon_is_melee(int weapon);
// The value of key in the first player type's line; -1 when none.
int player_type_sound(const char *key);

// The pass-through flag of a creature type (bit 13) and of a scenery
// type; 0 for a type outside its table.
int zol_monster_pass_through(int id);
int zol_dressing_pass_through(int id);

// Builds Monster_ext for every creature type from its text line.
void monster_ext_build(void);
