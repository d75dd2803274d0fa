#pragma once
// What the level scripts and the dragon do to creatures: read and clear
// the alert level, post a prison guard, make a creature hostile, ask
// whether it is brave, and send it walking to a segment (a script walk)
// with the report of its arrival.
struct object;
struct creature_ai;

// Set while a script walk plans its path: every door may be opened and
// the door-pair rule is not applied.
extern int Script_walk_doors;
// The walk rule (1 by default; -origscriptwalk keeps the release's rule).
extern int Zol_fix_script_walk;

// The creature's AI record (the caller reads and clears its alert level);
// null for anything that is not a creature.
creature_ai *zol_script_anger(object *obj);
void zol_script_prison_guard(object *obj, int with_target);
void zol_script_make_hostile(object *obj);
int zol_script_creature_brave(const object *obj);
// Sets the walk goal and plans the path to it.
void zol_script_walk_segment(object *obj, int segment);
void zol_script_walk_start(object *obj, int walk_rule);
// 0 none (or the walk ended), 1 walking, 2 arrived (reported once).
int zol_script_walk_state(object *obj);
