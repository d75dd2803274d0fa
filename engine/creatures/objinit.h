#pragma once
// Start-up of the role-playing object layer: its command-line options, the
// object log, the collision pairs the layer lets collide, and the repair
// switches of the creatures, items and scenery (each 1 by default, 0 the
// 1.3 release's behaviour; the switch table of engine/game/fixswitch.h
// clears them from the command line before anything loads).
#include <cstdio>

// Zol_objects_enabled, the switch of the layer, is the shared game state's.
#include "engine/world/gamestate.h"

// The improved creature AI and speeds are off ("-origobj", "-noimprovedai",
// "-noimprovedpaths").
extern int Orig_obj;
extern int Setup_log;                 // "-setuplog"
extern int Zol_creatures_attack;      // 0 with "-noattack"
extern int Zol_idle_anim_near;        // "-idleanim"
extern FILE *Obj_log;                 // "-objlog FILE", or null
extern int Obj_log_frames;            // "-objlogframes"
extern int Obj_log_pos;               // "-objlogpos N": the position log every N frames
extern int Test_kill, Test_kill_wall; // "-testkill N,W"

// The repair switches of the layer.
extern int Zol_fix_corpse_eclip, Zol_fix_corpse_floor, Zol_fix_creature_feet;
extern int Zol_fix_water_splash, Zol_fix_brain, Zol_fix_ai_ticks, Zol_fix_monster_speed, Zol_fix_revive;
extern int Zol_fix_scenery_restore, Zol_fix_partial_stack, Zol_fix_plot_count, Zol_fix_ai_init;
extern int Zol_fix_kobold_weapon, Zol_fix_illithid_scroll, Zol_fix_drow5_shields, Zol_fix_vorn_texture;
extern int Zol_fix_guild_peace, Zol_fix_npc_body, Zol_fix_fall_land, Zol_fix_lava, Zol_fix_creature_crowd;
extern int Zol_fix_wall_circle, Zol_fix_tall_body, Zol_fix_creature_move, Zol_fix_hit_keep;
extern int Zol_fix_burst_vclip, Zol_fix_scenery_floor, Zol_fix_push_rate, Zol_fix_push_wall;
extern int Zol_fix_push_body, Zol_fix_cant_break, Zol_fix_break_spread, Zol_fix_ilvenastrix;
extern int Zol_fix_still_floor, Zol_fix_npc_walk, Zol_fix_door_pair, Zol_fix_fall_active;
extern int Zol_fix_alert_last, Zol_fix_noise_walls, Zol_fix_attack_sound, Zol_fix_fire_once;
extern int Zol_fix_path_follow, Zol_fix_idle_anim, Zol_fix_far_chase, Zol_fix_chase_run;
extern int Zol_fix_caster_melee, Zol_fix_caster_cast, Zol_fix_caster_idle;

// Once at start-up, after the data tables: reads the layer's options,
// opens the object log and, while the layer runs, sets the collision pairs
// (walls with creatures and the player; creatures with creatures, the
// player and scenery; the player with items and scenery). 0.
int zol_objects_init(void);
// Closes the object log (at the program's close and in tests).
void zol_objects_close_log(void);
// Hands the world the layer's bodies, pushes, lava, log and the player's
// hurt (engine/world/rphooks.h); once at start.
void zol_objects_bind_world(void);

// The improved AI: the ImprovedAI setting while Orig_obj is 0.
int improved_ai(void);
// The CasterAI setting while neither -origobj nor -origcasterai is given
// (the options are looked up once, at the first call).
int zol_caster_ai(void);
// Forgets the looked-up options of zol_caster_ai (tests).
void zol_caster_ai_reset(void);
