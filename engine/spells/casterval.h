#pragma once
// The creature casters' values: the NPC table with each type's spell
// levels and points, the caster profiles and their spell lists, the caster
// levels, the per-slot creature spell records and the sleep resistance of
// types by name.
#include <cstdint>

#include "engine/base/fix.h"

struct object;

constexpr int ZOL_NPC_ROWS = 191;
constexpr int ZOL_CASTER_TYPES = 52;
constexpr int ZOL_CASTER_LISTS = 11;
constexpr int ZOL_CASTER_LIST_LEN = 12;
constexpr int ZOL_CASTER_CACHE = 40; // type ids with a cached profile row
constexpr int ZOL_CSPELL_RECORDS = 800;

struct npc_row {
    const char *name;
    int8_t thac0, ac;
    uint8_t mage_level, mage_points, cleric_level, cleric_points;
};
extern const npc_row Npc_table[ZOL_NPC_ROWS];

// Entry flags of a caster list.
enum {
    ZOL_CE_CONTINGENCY = 0x01,
    ZOL_CE_SHORT = 0x02,
    ZOL_CE_HEALING = 0x04,
    ZOL_CE_FREE = 0x08,
    ZOL_CE_HAMMER = 0x10,
    ZOL_CE_TOUCH = 0x20,
};
struct caster_entry {
    uint8_t spell, min_level, weight, flags; // spell 255 ends a list
};
struct caster_profile {
    const char *name;
    int list;  // into Caster_lists
    int level; // 0: from the maximum hit points
    int extra; // 2 pools at least 4 x level, 4 closes in, 8 no touch
};
extern const caster_profile Caster_types[ZOL_CASTER_TYPES];
extern const caster_entry Caster_lists[ZOL_CASTER_LISTS][ZOL_CASTER_LIST_LEN];
// Per type id: 0 not looked up, -1 none, n + 1 for row n.
extern int16_t Caster_row_of[ZOL_CASTER_CACHE];

// The creature's spell record, one per object slot.
struct creature_spell {
    int32_t signature;
    int32_t mage_points, cleric_points;
    int32_t new_points_at, cast_at;
    int32_t choice; // row of the choice table, -1 none, -2 melee
    int32_t ready;
    int32_t events;
    int32_t idle_until;
};
extern creature_spell Cspell[ZOL_CSPELL_RECORDS];

int zol_creature_spell_points(const object *creature, int cleric);
int zol_creature_mage_level(const object *creature);
int zol_creature_cleric_level(const object *creature);
// The row of Caster_types of the creature's type, -1 none (also while the
// CasterAI setting is off).
int zol_caster_profile_index(const object *creature);
int zol_caster_level_for(const object *creature, int spell);
int zol_caster_level(const object *creature);
// The record's index (the object number), reset first for a new owner; -1
// outside the object array.
int zol_spell_creature_record(const object *creature);
// The caster AI's record of a profiled creature, one per object slot.
struct caster_ai {
    int32_t signature;
    int32_t fight_on, last_in_fight;
    int32_t mage_points, cleric_points;
    int32_t choice, choice_flags;
    int32_t cast_at, chosen_at, ready_raised, next_choice;
    int32_t out_of_points;
    int32_t hold_again_at, blast_again_at, throw_again_at;
    int32_t last_cast, no_way_count, globe_melee;
    int32_t side_step_until, chill_again_at, side_steps;
};
extern caster_ai Cai[ZOL_CSPELL_RECORDS];
// The creature's caster AI record, cleared (choice -1) for a new owner;
// null outside the object array.
caster_ai *zol_caster_ai_record(const object *creature);
// 1 when no attack entry of the profile's list is affordable from the
// caster AI record's pools.
int zol_caster_out_of_points(const object *creature, int row, int level);
// Whether a caster's melee hit chills: 1 for anything but a profiled
// creature; a caster at most once in 6 s.
int zol_caster_chill(const object *creature);
int zol_creature_sleep_resists(const object *creature);

// ---- The records and rows as the object layer uses them ----
// A row of the NPC table: THAC0, armour class, the mage and cleric levels
// and the mage and cleric level and points.
struct zol_npc_stats {
    int thac0, armor_class;
    int mage_level, cleric_level;
    int mage[2], cleric[2];
};
// The NPC table's row of a creature type name (without regard to case): 1
// and the row, 0 none.
int zol_npc_row(const char *name, zol_npc_stats *out);
// The caster-profile cache cleared (every table load).
void zol_caster_profile_cache_clear(void);
// Every creature spell and caster AI record cleared (level start).
void zol_caster_records_clear(void);
// ORs event bits into the creature's spell record.
void zol_spell_creature_event(object *creature, int bits);
// The creature's mage and cleric points left (0 outside the array).
void zol_spell_creature_points(const object *obj, int *mage, int *cleric);
// The record of a creature at a level start: its table points, every time
// now, no choice.
void zol_spell_creature_restore(object *creature);
// Puts back the saved point counts; with none left (and table points) new
// points come 540 s less 60 s per spell level later.
void zol_spell_creature_keep_points(object *creature, int mage, int cleric);
