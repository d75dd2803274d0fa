#pragma once
// The engine's reactor (control centre): set up per level (a ghost on a
// boss level), it watches for the player and fires from its guns; its
// destruction opens the doors listed for it and starts the countdown, and
// small fireballs burst from its remains until the countdown ends.
#include "engine/base/vecmat.h"

struct object;

constexpr int MAX_CONTROLCEN_GUNS = 4;
constexpr int CONTROLCEN_WEAPON_NUM = 6;

extern int N_controlcen_guns;
extern fix_vector controlcen_gun_points[MAX_CONTROLCEN_GUNS];
extern fix_vector controlcen_gun_dirs[MAX_CONTROLCEN_GUNS];
extern fix_vector Gun_pos[MAX_CONTROLCEN_GUNS];
extern fix_vector Gun_dir[MAX_CONTROLCEN_GUNS];
extern int Control_center_present;
extern int Control_center_been_hit;
extern int Control_center_player_been_seen;
extern fix Control_center_next_fire_time;
extern int Dead_controlcen_object_num; // -1 none

// At level start: the first reactor of the objects, its guns and shields,
// or a ghost when the level has a boss.
void init_controlcen_for_level(void);
// Each step for the reactor's object.
void do_controlcen_frame(object *obj);
// The reactor died (obj may be null): its doors toggle, the countdown starts.
void do_controlcen_destroyed_stuff(object *obj);
// Each frame: fireballs from the dead reactor while the countdown runs.
void do_controlcen_dead_frame(void);
// The gun whose direction points most toward the target; -1 when even it
// points away.
int calc_best_gun(int num_guns, const fix_vector *gun_pos, const fix_vector *gun_dir, const fix_vector *objpos);
