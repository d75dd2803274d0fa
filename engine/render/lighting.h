#pragma once
// Light that moves: once per frame the light of glowing objects and recent
// muzzle flashes is added to the vertices of the listed segments; the
// headlight of the viewer and the light at an object. The stable mode
// (default) recomputes every vertex each frame and, with improved lighting,
// eases each vertex toward its new value; -origlight brings back the
// release's alternating halves.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

constexpr fix LIGHT_NEAR_LIMIT = 0x40000; // the smallest distance term
constexpr fix HEADLIGHT_RANGE = 0x400000; // 64.0

extern fix Dynamic_light[MAX_VERTICES];
extern int Do_dynamic_light;
extern int Zol_fix_light_stable;
extern fix Beam_brightness;
extern int use_beam;
extern const fix Obj_light_xlate[16];

void set_dynamic_light(void);
void apply_light(fix intensity, int segnum, const fix_vector *pos, int n, const int16_t *vertex_nums);
void cast_muzzle_flash_light(int n, const int16_t *vertex_nums);
fix zol_object_light_value(const object *obj);
fix compute_headlight_light(const fix_vector *rotated_point, fix face_light);
fix compute_seg_dynamic_light(int segnum);
fix compute_object_light(object *obj, const fix_vector *rotated_pos);

// Forgets the easing state, the -origlight reading and the object light
// memory (tests).
void lighting_reset(void);
