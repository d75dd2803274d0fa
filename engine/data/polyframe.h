#pragma once
// Animation tracks of posed models (the frame time learnt from the frames
// a caller shows), the box of a frame's points and the body centres.
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/base/vecmat.h"

struct polyobj_anim_track {
    int32_t key;
    int16_t model;
    int16_t frame;
    int16_t direction;
    uint16_t steps;
    fix last_change;
    fix first_step_time;
    fix frame_time;
};
static_assert(sizeof(polyobj_anim_track) == 24, "animation track");

fix polyobj_anim_track_update(polyobj_anim_track *track, int key, int model, int frame, int first, int last,
                              fix default_frame_time, int direction_hint, fix now, int *next_frame);
int polyobj_frame_points_box(int model_num, int frame, fix_vector *box_min, fix_vector *box_max);
void polyobj_get_body_center(int model_num, int frame, fix_vector *center);
