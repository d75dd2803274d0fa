#pragma once
// Firing the role-playing triggers: the conditions, the effects in their
// order, the chains switched on and off, and the level rules applied after
// a trigger check, when a door opens and after a load or restore.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/behaviour/trigfile.h"

struct object;

// Game time of each trigger's last message (0 never).
extern int32_t Say_time[ZOL_MAX_TRIGGERS];
// 1 while a trigger that needs an unconsumed key runs its traps.
extern int Key_trigger_runs;

void zol_trig_fire(int trigger, int type, object *obj);
void zol_trig_fire_now(int trigger, int type, object *obj);
void zol_trig_check(int segnum, int side, int type, object *obj);
void zol_trig_touch(int segnum, int side, int type, object *obj);
void zol_trig_object_hit_wall(object *obj, int segnum, int side);
void zol_trig_door_opened(int segnum, int side);
void zol_trig_state_rules(int level, int restore);
void zol_trig_check_rules(int trigger);
void zol_trig_set_side_texture(int segnum, int side, int texture);
void zol_trig_switch_sound(int segnum, int side, const fix_vector *pos);
// Keeps level 7's trigger 46 at a level load.
void zol_trig_keep_thief2(void);
// The n-th trigger, then the n-th trap after them: its two texture fields
// and its segment and side; 0 past the last (the texture preload).
int zol_trig_texture_target(int n, int16_t *tex1, int16_t *tex2, int *segnum, int *sidenum);

// What the thief's searches read of the tables: the n-th trap (whether it
// is on, its segment, side and position) and the n-th trigger (whether it is
// on, the trap it runs, -1 none, its segment and side); 1 while n is one of
// them, else 0.
struct fix_vector;
int zol_trig_trap_info(int n, int *on, int *segnum, int *sidenum, fix_vector *pos);
int zol_trig_trigger_info(int n, int *on, int *trap, int *segnum, int *sidenum);
