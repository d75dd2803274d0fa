#pragma once
// What the triggers, traps, warps and the use key ask of the role-playing
// layer: the player's items and masks, an object's script, the traps'
// weapons, spells, creatures and hit points, the creatures moved off an
// arrival point, and the talk/use ray. Every hook does nothing (and
// answers 0) while Zol_objects_enabled is 0.
#include "engine/base/vecmat.h"

struct object;

int zol_hook_player_has_item(int player, int kind, int id);
void zol_hook_player_take_item(int kind, int id);
int zol_hook_player_masks_ok(int player, int class_mask, int race_mask);
void zol_hook_script_event(int code);
int zol_player_climb_skill(void);
int zol_player_script_class(void);
int zol_player_script_race(void);
int zol_player_script_sex(void);
// Runs the object's script: mode non-zero the talk mode (3), else 0.
void zol_hook_trigger_object(int objnum, int mode);
void zol_hook_trap_weapon(int weapon, int segnum, int side, const fix_vector *point, const fix_vector *dir);
void zol_hook_trap_spawn_object(int spell, int segnum, int side, const fix_vector *point);
int zol_hook_trap_gate_robot(int type, int argument, int segnum);
void zol_hook_trap_hit_points(object *activator, int n);
void zol_hook_drop_objects(int segnum);
void zol_hook_warp_displace(object *arriving, int segnum, const fix_vector *point);
void zol_hook_use_wall(object *obj, int segnum, int side);
void zol_hook_use_nothing(object *obj);
