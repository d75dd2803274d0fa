#pragma once
// Robots that grow out of a point: the root sub-model's points start
// shrunk into half the model's box and travel at 3.0 units a second to
// their places while the object spins slowly; when all points of a
// sub-model have arrived its children start from their attachment points.
// At most five objects morph at once; the object gets its control,
// movement and physics back at the end.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/world/object.h"

constexpr int MAX_MORPH_OBJECTS = 5;
constexpr int MORPH_MAX_VECS = 200;
constexpr int MORPH_MAX_SUBMODELS = 10;
constexpr fix MORPH_RATE = 3 * 0x10000;

struct morph_data {
    object *obj; // null when free
    fix_vector point_pos[MORPH_MAX_VECS];
    fix_vector point_step[MORPH_MAX_VECS];
    fix point_time[MORPH_MAX_VECS];
    int submodel_state[MORPH_MAX_SUBMODELS]; // 0 not started, 1 morphing, 2 done
    int points_left[MORPH_MAX_SUBMODELS];
    int first_point[MORPH_MAX_SUBMODELS];
    int active_submodels;
    uint8_t old_control_type;
    uint8_t old_movement_type;
    physics_info old_phys_info;
    int32_t object_signature;
};

// Every slot free (each level start).
void init_morphs(void);
// Starts the object's growth in a free slot; nothing when all are busy.
void morph_start(object *obj);
// One step of the growth; an object without a slot is removed.
void do_morph_frame(object *obj);
void draw_morph_object(object *obj);
// The object's slot, or null (demo playback always uses slot 0).
morph_data *find_morph_data(object *obj);
