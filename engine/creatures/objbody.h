#pragma once
// Small queries about creatures and model objects that the AI, combat,
// physics and drawing code ask every frame: hostility, flight, animation
// durations and speeds, body size and cylinder (per animation frame where
// the model carries body data), weapon spheres, the distance of the feet to
// the floor and the floor under a point; the per-model caches that keep
// them cheap (cleared at each level start) and the floor line of the object
// log. The model of an object is the world's (obj_model).
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;
struct polymodel;

constexpr fix PLAYER_BODY_RADIUS = 0x28000;      // 2.5
constexpr fix PLAYER_BODY_HALF_HEIGHT = 0x64000; // 6.25
constexpr int PLAYER_BODY_MODEL = 16;
constexpr int FEET_LIFT_FRAMES = 192;

// The hostile bit of zol_flags; zol_creature_is_hostile is false for
// anything but a creature.
int is_hostile(const object *obj);
int zol_creature_is_hostile(const object *obj);
// The type flies or the object has the Flying effect.
int is_flying(const object *obj);
// Duration of animation state 0..18 of a model; 0 without one.
fix state_time(const polymodel *pm, int state);
// Sets the animation state and its first frame; the frame.
int set_anim(object *obj, int state);
// The walking or running speed of an animation state (-1: the object's
// own), with the repaired speeds of some creature kinds, doubled by Haste,
// else halved by Slow.
fix anim_speed(const object *obj, int state);

void zol_get_body_size(const object *obj, fix *radius, fix *half_height);
void zol_get_body_cylinder(const object *obj, fix_vector *centre, fix *radius, fix *half_height);
// Position and radius of a weapon point of a model object; 0 when none.
int get_weapon_sphere(const object *obj, int index, fix_vector *centre, fix *radius);
// Distance of the creature's feet (height below its position) to the
// floor: 8.0 when no floor is found within 8 units, 0 within 0.1 units.
fix creature_floor_dist(object *obj, fix height);
// The floor height under a point near the object; 0 when none found.
int floor_under_point(const object *obj, const fix_vector *point, fix *floor);
// The box of a model frame's points (-1 the rest pose), one frame cached
// per model; 0 when there is none.
int model_points_box(const object *obj, int frame, fix_vector *box_min, fix_vector *box_max);
// How far frame `frame` of a model reaches below its resting bottom (at
// most 100 units), cached per model and frame.
fix model_frame_feet_lift(int render_type, int model, int frame);
// The floor line of a creature model object in the object log.
void creature_floor_log(object *obj, const char *reason);
// Forgets the per-model caches (each level start).
void body_caches_reset(void);
