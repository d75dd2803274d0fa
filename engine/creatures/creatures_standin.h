#pragma once
// Stand-in for the parts of the role-playing object layer not built yet
// (replaced by the non-player characters, the per-level fixes and the new
// gear): what the layer's level start and combat call of them.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/data/tblhooks.h"

struct object;

// ---- Non-player characters and per-level fixes (their modules replace
// these); nothing yet ----
void level_start_npcs(int full);
void level_fixes_tables(int visited);
void level_fixes_objects(int visited);
void lava_textures_lookup(void);
void level_fixes_scenery_shields(void);
void zol_gear_place_flame_tongue(int visited, int restore);
void zol_gear_place_venom(int visited, int restore);
void zol_gear_place_rod(int visited, int restore);

// ---- The new gear tables (the new gear replaces these) ----
extern int Zol_gear_loaded;
extern int Zol_class_gear_loaded;
// The new gear is not added yet (Zol_gear_loaded 0).
void zol_gear_tables(const tblfix_io *io, tbl_text_reader reader);

// ---- The new gear's drops and defences (the new gear replaces these) ----
// A killed creature's gold and gem under the new gear, whether its type
// carries gems: none yet (0, -1, 0).
int zol_gear_gold(int gold, const char *type_name);
int zol_gear_gem(int carrier, int value);
int zol_gear_gem_class(int type);
// The Cloak of Displacement turns an attack aside; the Mirror Shield sends
// a missile back; a missile's special-gear effects: never yet.
int zol_gear_displace(object *target, object *attacker);
int zol_gear_mirror(object *missile, object *target, int spell, int weapon, object *source);
void zol_gear_missile_hit(object *target, object *attacker, int weapon);

// ---- New gear (the gear tables replace these) ----
// The source icon (returned) and the 6-bit tint colour of gear class 0..5's
// icon; 0 for any other class. Gives Gear_icon_tint_answer (icon, red,
// green, blue), all 0 until the gear tables exist (tests set it).
int zol_gear_icon_tint(int index, uint8_t *rgb);
extern int Gear_icon_tint_answer[6][4];
