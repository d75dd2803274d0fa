#pragma once
// Stand-in for the behaviour layer (replaced by the lich's phylactery, the
// named bodies, the creature AI, the role-playing triggers, traps and warps
// and the awareness rules): the lich's altar line and Edrick's body lines,
// the AI frame of a creature, the level's triggers and the arrival point,
// the textures its triggers and traps set, and the calls of walls,
// collisions and stations into the triggers and warps.
#include <cstdint>

#include "engine/base/fix.h"

// The table hooks: parse is the table load's line parser.
void zol_lich_tables(const char *level, int n_dressing, void (*parse)(char *line));
void zol_edrick_tables(const char *level, int n_monster_ai, void (*parse)(char *line));

// ---- The creature AI frame, the level's triggers and warps (replaced by
// the creature AI, the role-playing triggers and the warps) ----
struct object;
// The dragon's own AI: 1 when obj is the living dragon of its level (it
// ran), else 0 without doing anything. No dragon yet: 0.
int zol_dragon_ai_frame(object *obj);
// 1 when obj is that living dragon (its AI moves it). No dragon yet: 0.
int zol_dragon_no_physics(object *obj);
// Loads the level's triggers, traps and warps.
void zol_trig_load_level(const char *level_file, int level_index);
// Puts the player at the arrival segment of the first warp into this level.
void zol_trig_place_at_arrival(void);

// ---- Creature behaviour (awareness, morale, the dragon, the lich, the
// named bodies and the trigger frame replace these); nothing happens yet ----
// The restored dragon: never yet.
int zol_dragon_is(const object *obj);
void zol_dragon_level_setup(int visited);
void zol_dragon_frame(void);
void zol_lich_level_setup(int visited, int restore);
void zol_edrick_level_setup(int visited, int restore);
// Notes the player's segment after a test placement.
void zol_trig_player_placed(void);
// The role-playing trigger frame, once a step from the engine's trigger
// step (after the object layer's test placements); nothing yet.
void zol_trig_frame(void);
// The n-th role-playing trigger, then the n-th trap after them: its two
// texture fields (level texture numbers with the rotation bits 0xc000) and
// its target segment and side. 0 past the last (the triggers and traps
// replace it; none yet).
int zol_trig_texture_target(int n, int16_t *tex1, int16_t *tex2, int *segnum, int *sidenum);
// The role-playing triggers, traps and warps replace these: an object
// touching a wall, a door that opened, and the warp of a segment (none
// until the warps are loaded but Zol_warp_test_segnum, a test's answer: a
// warp to level 0, segment 0).
void zol_trig_object_hit_wall(object *obj, int segnum, int side);
void zol_trig_door_opened(int segnum, int side);
int zol_warp_lookup(int segnum, int *level, int *segment, int *facing);
extern int Zol_warp_test_segnum;

// ---- What combat asks of creature behaviour (the awareness, paths and
// doors, the gate-in and the dragon replace these) ----
struct fix_vector;
// Where the dragon's drops land: 0, no dragon yet.
int zol_dragon_drop_place(const object *creature, fix_vector *point, int *seg);
// The use key: the trigger of the wall the player faces (the use key's
// module replaces it).
void zol_player_use(void);

// ---- What the scenery and the creature physics ask of creature
// behaviour (the lich's phylactery and the AI's door rules replace these) ----
// A broken piece of scenery that may be the lich's phylactery (nothing yet).
void zol_lich_dressing_broken(object *piece, object *breaker);
// The frame at which the dragon is drawn (its own frame yet).
int zol_dragon_draw_frame(const object *dragon, int frame);

// ---- What the soak test asks of creature behaviour (the creature AI and
// its consistency report replace these) ----

// ---- What the character and the effect timers ask of creature behaviour
// (the invisibility rules, the alerts, the paths, the triggers, the dragon
// and the lich replace these; each reports to the call record) ----
// The test hooks of the dragon and the lich's phylactery.
void zol_dragon_test(int n);
void zol_phylactery_test(int n);
// A trigger checked at a segment side by an event kind and an object.
void zol_trig_check(int segnum, int side, int kind, object *obj);
// ---- What the thief skills read of the triggers and traps (the
// role-playing triggers and traps replace these; no tables yet) ----
// Fires one trigger with an activation type (255: the thief's botch).
void zol_trig_fire(int trigger, int type, object *obj);
// The n-th trap: 1 with whether it is on, its segment, side and position;
// 0 past the last.
int zol_trig_trap_info(int n, int *on, int *segnum, int *sidenum, fix_vector *pos);
// The n-th trigger: 1 with whether it is on, the trap it runs (-1 none),
// its segment and side; 0 past the last.
int zol_trig_trigger_info(int n, int *on, int *trap, int *segnum, int *sidenum);

// ---- What the player's combat asks of creature behaviour (the alerts,
// the invisibility rules and the triggers replace these; each reports to
// the call record) ----
// The triggers of a segment side touched by an event kind and an object.
void zol_trig_touch(int segnum, int side, int kind, object *obj);
// ---- What the level states use of the triggers and the traps (the
// role-playing triggers replace these) ----
// The trigger and trap tables as a new .TIG / .TAP image (mem_malloc, the
// caller frees it) with its length; null when no memory. Empty images yet.
uint8_t *zol_trig_write_tig(int *length);
uint8_t *zol_trig_write_tap(int *length);
// Reads such an image back (from_save 1 for a saved state); nothing yet.
void zol_trig_read_tig(const uint8_t *bytes, int length, int from_save);
void zol_trig_read_tap(const uint8_t *bytes, int length, int from_save);
// The older state form's trigger and trap parts after their 32-byte header
// (the per-segment table and the records as in memory); nothing yet.
void zol_trig_read_old_tig(const uint8_t *bytes, int length);
void zol_trig_read_old_tap(const uint8_t *bytes, int length);
// The level's trigger rules after a restore.
void zol_trig_state_rules(int level_index, int restored);
// Replacement texts of the level scripts by the dragon and the lich
// (script, text offset, the script's own text): none yet.
const char *zol_dragon_script_text(int script, int text);
const char *zol_lich_script_text(int script, int text, const char *text_of_script);
// The traps' clock in hundredths of a second (here the timer's).
int zol_trap_clock(void);

// The creature behaviour's own headers, for the callers of the stand-ins
// it replaced.
#include "engine/behaviour/aiattack.h"
#include "engine/behaviour/aiframe.h"
#include "engine/behaviour/aimove.h"
#include "engine/behaviour/aiscript.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/invis.h"
#include "engine/behaviour/morale.h"
#include "engine/behaviour/noise.h"
#include "engine/behaviour/paths.h"

// ---- What the level scripts ask of the warps and the creature AI (the
// role-playing warps and the creature AI replace these; each reports to the
// call record) ----
// The scripts' teleport of the player; 1 when the warp happened, 2 for a
// warp command, 0 none yet.
int zol_trig_script_warp(int level, int segnum, int facing, int forced);
// 2 once when a creature's script walk arrived, 1 walking, 0 none yet.
int zol_script_walk_state(object *creature);
// A creature becomes a prison guard (with the player as its target when
// target is set).
void zol_script_prison_guard(object *creature, int target);
// Whether a creature is brave enough to stand against the player: 0 yet.
int zol_script_creature_brave(const object *creature);
