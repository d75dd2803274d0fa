#pragma once
// The walking player's physics, once per step for the player's object:
// the first half decides the velocity (crouching, turning, ladders, floor
// contact, gravity, jumps, ground control on floors and slopes,
// levitation), the second moves the body along it through the segments
// with up to eight casts (walls slid along, small steps climbed, scenery
// pushed, objects met), then logs and hands the touched wall to the lava
// rule. Thrust and drag act in whole 1/64 s ticks and several rules count
// 3/64 s sub-steps; the remainders are carried from step to step, so the
// counts follow the time that passed, not the frame rate. One foot is 2.0.
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;

// The player walks (1) or flies like the engine's ship (0, -fly).
extern int Zol_player_walk;

// Repairs of the release's walking rules, 1 by default; -origphys clears
// them (the option reading of the walking controls sets them once).
extern int Zol_fix_physics_steps, Zol_fix_frame_drag, Zol_fix_stop_decay, Zol_fix_floor_push;
extern int Zol_fix_fly_bob, Zol_fix_jump_path, Zol_fix_jump_spell, Zol_fix_jump_exit;
extern int Zol_fix_ladder, Zol_fix_climb_floor, Zol_fix_feather_fall, Zol_fix_fall_land_player;
extern int Zol_fix_fall_sound, Zol_fix_wall_slide, Zol_fix_wall_overlap, Zol_fix_body_radius;
extern int Zol_fix_turn_ramp, Zol_fix_look_return;

// Bits of Zol_player_state.
constexpr uint8_t WALK_CLIMBING = 0x80;
constexpr uint8_t WALK_JUMPING = 0x40;
constexpr uint8_t WALK_FALLING = 0x20;
constexpr uint8_t WALK_INFRAVISION = 0x08;

// Bits of an object's effect word that the walking rules read.
constexpr uint32_t EFFECT_FEATHER_FALL = 0x80;
constexpr uint32_t EFFECT_FLYING = 0x800;
constexpr uint32_t EFFECT_FREE_ACTION = 0x1000;
constexpr uint32_t EFFECT_HASTE = 0x2000;
constexpr uint32_t EFFECT_HOLD_PERSON = 0x4000;
constexpr uint32_t EFFECT_JUMP = 0x80000;
constexpr uint32_t EFFECT_LEVITATE = 0x200000;
constexpr uint32_t EFFECT_SLEEP = 0x4000000;
constexpr uint32_t EFFECT_SLOW = 0x8000000;

// Surface kind of a floor side (bits 0-1 of its surface byte).
constexpr int SURFACE_WATER = 1;

// No floor within reach: the floor distance.
constexpr fix WALK_NO_FLOOR = 0x80000; // 8.0

// The thief's state bits (engine/character/thief.h): the walking body
// reads 0x4 and 0x8 (moving silently), 0x10 (searching) and 0x20 (climbing
// a wall by skill).
extern int Zol_thief_bits;
// The jump skill: each point adds to a jump's horizontal speed (nothing in
// the game raises it; 0 gives the plain jump).
extern int Zol_jump_skill;
// What the walking body asks of the climbing rules; the character hands
// them in at start (null: no side is a ladder, no push while climbing).
struct walk_climb_hooks {
    // The side of the segment with a ladder the player faces, -1 none.
    int (*ladder_side)(object *obj, int seg);
    // The climbing rules of one step: adds to the acceleration.
    void (*climb_frame)(object *obj, fix_vector *climb);
};
extern walk_climb_hooks Walk_climb;

// The walking state.
extern uint8_t Zol_player_state;
extern fix Zol_floor_dist; // height above the support; 8.0 none below
extern int Zol_crouched;
extern int Zol_ladder_seg;   // the ladder climbed, -1 none
extern fix Zol_ladder_exit;  // time left of a ladder's exit move
extern fix Zol_air_time;     // time more than 3.0 above the floor, up to 1.0
extern int Zol_cap_grounded; // on the support at the end of the last floor rules
extern fix Zol_wall_time;    // time since the last wall slide, up to 1.0
extern int Zol_bob_mode;     // movement mode of the view bob this step
extern int Zol_bob_phase;
extern fix Zol_fall_start_y;

// The jump in progress.
extern fix Zol_jump_time, Zol_jump_base_y, Zol_jump_vy;
extern fix_vector Zol_jump_hvel;
extern int Zol_jump_from_climb, Zol_jump_set_vel;
// The release's jump arc: heights above the take-off, one per 1/28 s.
constexpr int JUMP_TABLE_STEPS = 15;
extern const fix Zol_jump_table[JUMP_TABLE_STEPS];

// The move's state carried between steps.
extern int Zol_block_obj, Zol_block_hits; // the object that stopped the casts
extern int Zol_push_obj;                  // the scenery being pushed, -1 none
extern fix Zol_push_time, Zol_push_idle;
extern int Zol_lava_hit_side; // side of the last cast's hit, -1 none

// One step of the walking body; 1 always.
int zol_player_physics_sim(object *obj);
// Moves the object into seg, recording the segment change in the physics'
// segment list (at most 99 entries).
void phys_seglist_add(object *obj, int seg);
// The stop decay while no forward key is held, and its reset while one is.
void zol_stop_decay(object *obj);
void zol_stop_decay_reset(void);
// The vector's components times k, each saturated to the fix range.
void walk_vec_scale_sat(fix_vector *v, fix k);
// Every walking state, accumulator and carried remainder back to its
// start (tests).
void zol_walk_reset(void);
