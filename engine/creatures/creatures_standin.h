#pragma once
// Stand-in for the parts of the role-playing object layer not built yet
// (replaced by the drawing helpers, creature physics, combat, missiles,
// scenery, the end sequence, the non-player characters, the per-level
// fixes and the new gear): what the layer's records, start-up, level start
// and per-frame step call of them, and what the world model and the
// renderer call.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/data/tblhooks.h"

struct object;

// ---- Object drawing helpers (the drawing helpers replace these) ----
// The height line of a body in the object log; nothing yet.
void log_corpse_height(object *obj, const char *reason);
// Sets a fallen body on the floor; 0 (not moved) yet.
int corpse_on_floor(object *obj);
// 1 for one of the last water splashes (none yet).
int zol_is_water_splash(const object *obj);
// A role-playing polygon object: drawn through the engine's model drawing
// until the layer's own (corpses, foot placement) exists.
void zol_draw_polygon_object(object *obj, fix light, const fix *glow, const uint16_t *textures);
// An item lying in the world and a scenery object shown as a clip: nothing
// is drawn until the layer's drawing exists.
void zol_draw_item(object *obj);
void zol_draw_dressing_vclip(object *obj);
// A missile shown as a clip: the engine's clip weapon drawing.
void zol_draw_missile_vclip(object *obj);
// A sound once at a point (volume capped at 0.5), an explosion of a clip at
// a point, and the blood clip of a hit creature: reported, the clip made
// through the explosions' stand-in.
void sound_at(int sound, int seg, const fix_vector *point, fix volume);
void vclip_at(int seg, const fix_vector *point, fix size, int clip);
void blood(object *obj);

// ---- Creature physics (the creature physics replaces these) ----
// The reach of a creature's weapon and its stop distance; 0 yet.
fix model_weapon_reach(object *obj);
fix creature_stop_dist(object *obj);
// Forgets the weapon reach cache (level start).
void model_reach_reset(void);
// A creature's move of one step.
void zol_creature_physics_sim(object *obj);

// ---- Scenery and its motion (the scenery module replaces these) ----
void dressing_level_reset(void);
void dressing_floor_fix(void);
// The floor line of a scenery object in the object log; nothing yet.
void dressing_floor_log(object *obj, const char *reason);
void dressing_move_frame(void);
// An unbreakable piece of scenery (none yet), and the breaking of a piece
// (reported; nothing breaks yet).
int zol_dressing_unbreakable(const object *piece);
void zol_break_dressing(object *piece, object *breaker, int mode);
// 1 when the solid scenery bodies are on: improved physics, the walking
// player and the role-playing objects.
int zol_solid_on(void);

// ---- The end sequence (its module replaces these) ----
void end_sequence_reset(void);
void end_sequence_frame(void);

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

// ---- The layer's object contacts (its pick-ups, pushes and squashed rats
// replace this) ----
// 1 when the layer handled the pair, which it does for every pair while
// Zol_objects_enabled is 1 (nothing happens yet); 0 lets the engine's pair
// handlers run.
int zol_collide_two_objects(object *a, object *b);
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

// ---- What the walking body uses of the scenery rules and the lava (the
// scenery rules and the lava rule replace these) ----

// The strength needed to push a scenery object: its scenery row's
// pushable value, or 999 (never) when that is 0 or less or the id is out
// of range.
int dressing_pushable(const object *obj);
// Moves a scenery object by the move as far as the scenery rules allow;
// the part moved (0..1.0). Until those rules exist the object moves the
// whole way when the new position lies in a segment.
fix zol_dressing_push(object *obj, const fix_vector *move, int strength);
// The character's strength, 18 when no character exists.
int zol_player_push_strength(void);
// The lava rule after the walking move: the segment and side of the last
// wall it touched (-1 none) and whether the body stands on the floor.
void zol_lava_frame(object *obj, int segnum, int side, int on_floor);

