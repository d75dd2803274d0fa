#pragma once
// Scenery objects in the world: the per-slot motion state beside the
// object array, the level-start reset and the lift of pieces sunk into the
// floor, the queries of the walking player and combat (solid scenery on,
// push strength, unbreakable), the sweep that finds what stands in a moving
// piece's way, the player's direct push with chained pushes and riders,
// the push by velocity, and breaking (which starts the end sequence on
// level 33). The frame-by-frame motion is scenerymove.h's.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/creatures/slotset.h"
#include "engine/world/object.h"

extern uint8_t Dressing_fall[MAX_OBJECTS];
extern int32_t Dressing_sig[MAX_OBJECTS];
extern int32_t Dressing_str[MAX_OBJECTS];
extern fix_vector Dressing_vpush[MAX_OBJECTS];
extern fix_vector Dressing_slide[MAX_OBJECTS];
extern uint8_t Dressing_slid[MAX_OBJECTS];
extern uint8_t Dressing_awake[MAX_OBJECTS]; // 0 rest, 1 test a fall, 2 first settle
extern fix Dressing_vy[MAX_OBJECTS];
extern uint8_t Dressing_moved[MAX_OBJECTS];
extern fix Dressing_move_time[MAX_OBJECTS];
extern fix Dressing_snd_hold[MAX_OBJECTS];
extern uint8_t Dressing_snd_on[MAX_OBJECTS];

// The slots of the push motion set, of the awake pieces and of the
// sounding (moved or still holding their scrape) pieces: the frame's
// passes walk these. Each holds at least the slots whose state is set: the
// setters below add the slot with the state, and code that writes the
// arrays directly calls dressing_lists_sync after.
extern slot_set Dressing_fall_set;
extern slot_set Dressing_awake_set;
extern slot_set Dressing_sound_set;
void dressing_set_fall(int i);
void dressing_set_awake(int i, uint8_t how);
void dressing_set_moved(int i);
void dressing_lists_sync(void);

constexpr int PUSH_NEVER = 999;
constexpr int NO_CHARACTER_STRENGTH = 18;

// Puts the object at the point when that lies in a segment (relinked when
// the segment changes); 0 when it lies in none.
int zol_obj_place(object *obj, const fix_vector *point);

// The strength a push must exceed; 999 for none.
int dressing_pushable(const object *obj);
int zol_player_push_strength(void);
int zol_dressing_unbreakable(const object *piece);

void dressing_level_reset(void);
void dressing_floor_fix(void);
void dressing_floor_log(object *obj, const char *reason);
void dressing_floor_line(object *obj, const char *reason);

// Body radius and half height of a creature or scenery object.
void dressing_body(const object *obj, fix *radius, fix *half_height);
int model_box_bottom(object *obj, fix *bottom);
int dressing_floor_below(object *obj, fix *floor);
// The moving point against the box (widened by radius), in units; t = -1
// for no hit, else the fraction of the move.
void dressing_box_ray(object *box_obj, const fix_vector *box_pos, const fix_vector *point, const fix_vector *move,
                      double radius, double *t);
fix dressing_wall_free(object *obj, const fix_vector *move);
int dressing_sweep(object *mover, const fix_vector *from, const fix_vector *to, fix radius, fix half_height, fix *frac);
fix dressing_move(object *piece, const fix_vector *move, int strength, int depth);

void push_dressing(object *pusher, object *piece, int strength);
fix zol_dressing_push(object *piece, const fix_vector *move, int strength);
// destroyed 1: used up by spell damage (no end sequence, no unbreakable
// rules).
void zol_break_dressing(object *piece, object *breaker, int destroyed);
