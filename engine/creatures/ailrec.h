#pragma once
// The creature AI record beside every creature object (Ail, by object
// number) and the set-up of a creature object: model and size from its
// type, the standing animation, a fresh AI record, the Regeneration effect
// of regenerating types, and the state of a creature stored dead or
// fallen. The creature behaviour reads and writes most of the record; the
// combat code writes what a hit or a death changes.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/world/object.h"

// Bytes of the engine AI data that hold the creature's AI states.
constexpr int AI_CUR_STATE = 1;
// (AI_GOAL_STATE and the behaviour bytes AIB_* are in engine/world/object.h.)

// Bits of an object's zol_flags.
constexpr uint32_t ZF_SCRIPT = 0x1FF;
constexpr uint32_t ZF_PEACEFUL = 0x200;
constexpr uint32_t ZF_HOSTILE = 0x400000;
constexpr uint32_t ZF_FLEEING = 0x800000;

struct creature_ai {
    uint8_t awareness;
    uint8_t blocked;
    uint8_t mode;
    uint8_t player_visible;
    uint8_t move_flags;
    uint8_t act; // 0 idle, 1 alerted, 2 in combat
    uint8_t struck;
    uint8_t commit_state;
    uint8_t falling;
    int16_t bump_obj;
    int16_t bump_count;
    int32_t target; // -1 none, 0 the player's object
    fix alert_time;
    fix contact_time;
    fix time_acc;
    fix next_time;
    int32_t morale;
    fix corpse_time;
    fix regrown_hp;
    uint8_t is_corpse;
    fix fall_height;
    fix lava_time;
    int32_t tick_acc;
    fix climb_budget;
    fix step_rest;
    fix_vector move_velocity;
    int32_t moving;
    int32_t log_signature;
    int16_t path[32];
    int16_t path_count;
    int16_t path_index;
    int8_t path_dir;
    int8_t path_kind;
    int16_t walk_goal;
    int32_t path_time;
    int32_t keep_f;
    int32_t keep_g;
    fix cast_time;
    uint8_t fired;
    uint8_t gated;
    uint8_t script_walk;
    uint8_t sight_flag;
    int32_t evade_count;
    fix_vector evade_pos;
    fix_vector evade_dir;
    int16_t follow_point;
    int16_t watch_point;
    fix watch_time;
    fix watch_dist;
    uint8_t path_blocked;
    int16_t path_aux;
    uint8_t path_check;
    uint8_t idle_a, idle_b;
    uint8_t caster_move;
    int32_t caster_far;
    fix caster_time;
    int16_t crowd_obj;
    int16_t crowd_pass;
    fix crowd_time;
    int16_t wall_hits, ceiling_hits, floor_hits, object_hits;
    int16_t last_hit_seg, last_hit_side;
    fix last_wall_time;
    int16_t last_hit_obj;
    fix path_made_time;
    fix fight_time;
    fix join_time;
    uint8_t join_state;
    // The creature behaviour's: the attack sound's times, the regeneration
    // clock, the cycle byte, a drop to the floor and the idle steps.
    fix attack_sound_time;
    fix next_attack_sound;
    int32_t regen_time;
    uint8_t cycle_byte;
    uint8_t floor_dropped;
    // The end of a caster's pause after a retreat that gained nothing.
    fix retreat_wait;
    // The idle steps the AI frame counted.
    int32_t idle_steps;
};

extern creature_ai Ail[MAX_OBJECTS];
// 1 while a creature is gated in: its hostility and awareness are kept.
extern int ail_keep_bits;

// The mean of a creature type's two morale values at the difficulty level
// (a type id below MAX_ROBOT_TYPES).
int creature_type_morale(int id);
// A fresh AI record for a creature object (also when a creature is put
// back on its feet).
void init_creature_ai(object *obj);
// Prepares a creature object at a level start or restore, a gate-in and
// the special set-ups.
void setup_creature(object *obj);
