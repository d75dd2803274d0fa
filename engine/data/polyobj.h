#pragma once
// The table of loaded polygon models: model records from the EGG archives,
// their bytecode (polycode.h) and per-frame tables (poses, boxes, bodies),
// and texture registration by the data tables. Animation tracks and frame
// boxes: polyframe.h; drawing: polydraw.h.
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/base/vecmat.h"
#include "engine/g3/g3.h"

struct robot_info;

constexpr int MAX_POLYGON_MODELS = 256;
constexpr int MAX_MODEL_FRAMES = 100000;
constexpr int MAX_POLYOBJ_TEXTURES = 50;
constexpr int MAX_MODEL_TEXTURES = 49;
constexpr int POLYOBJ_RECORD_SIZE = 218;
constexpr int POLYOBJ_ARRAYS = 19;
// MAX_SUBMODELS and MAX_POLYGON_VECS (the drawing's point buffer, above
// every vertex number of a loaded model's bytecode) come from the 3D library.
// Sub-model flag: drawn only on request.
constexpr uint8_t SUBMODEL_HIDDEN = 0x10;

// Record flags that switch on the optional per-frame arrays.
constexpr uint8_t POF_BODY = 1, POF_WEAPON = 2, POF_SPHERE2 = 4, POF_TORSO = 8;

struct polymodel {
    int32_t n_models;
    int32_t data_size;
    uint8_t *model_data;
    int32_t sm_data[MAX_SUBMODELS];
    fix_vector sm_offset[MAX_SUBMODELS];
    fix_vector sm_norm[MAX_SUBMODELS];
    fix_vector sm_pnt[MAX_SUBMODELS];
    fix sm_rad[MAX_SUBMODELS];
    uint8_t sm_parent[MAX_SUBMODELS];
    fix_vector sm_min[MAX_SUBMODELS], sm_max[MAX_SUBMODELS];
    fix_vector mins, maxs;
    fix rad;
    uint8_t n_textures;
    uint16_t first_texture;
    uint8_t simpler_model;
    int32_t n_frames;
    uint8_t flags;
    uint8_t textures_registered;
    uint8_t improved;
    uint8_t textures_used;
    uint8_t record_textures;
    int32_t record_first_texture;
    uint8_t *smooth_normals;
    uint8_t *data_buffer;
    int32_t data_buffer_size;
    int32_t array_offset[POLYOBJ_ARRAYS];
    int32_t array_size[POLYOBJ_ARRAYS];
    uint8_t record[POLYOBJ_RECORD_SIZE];
    uint8_t *frame_block;
    fix_angles *frame_angles;
    fix_vector *frame_eye;
    fix_vector *frame_mins, *frame_maxs;
    fix_vector *weapon_box_min, *weapon_box_max;
    fix_vector *sphere2_box_min, *sphere2_box_max;
    fix_vector *torso_box_min, *torso_box_max;
    fix_vector *body_center;
    fix *body_height, *body_radius;
    fix_vector *torso_center;
    fix *torso_height, *torso_radius;
    fix_vector *weapon_center;
    fix *weapon_radius;
    fix_vector *sphere2_center;
    fix *sphere2_radius;
    uint8_t *sm_flags;
    uint8_t *sm_children;
    uint8_t frame_flags;
    uint8_t record_byte74, record_byte75;
    int16_t strike_frames[4];
    int32_t anim_speeds[8];
    int32_t state_times[19];
    int32_t record_short76;
    fix_vector extra_point[2];
    uint8_t placeholder_logged; // its red X was logged
};

extern polymodel Polygon_models[MAX_POLYGON_MODELS];
extern int N_polygon_models;
extern char Pof_names[MAX_POLYGON_MODELS][13];

// Model n when it is loaded, or null.
inline const polymodel *model_loaded(int n)
{
    if (n < 0 || n >= N_polygon_models || n >= MAX_POLYGON_MODELS)
        return nullptr;
    const polymodel *pm = &Polygon_models[n];
    return pm->model_data && pm->n_models > 0 ? pm : nullptr;
}

void init_polygon_models(void);
// Loads one model record with its data (data_len bytes available there)
// into the next slot; the model number, or -1 when it is refused.
int polyobj_load_zol_model(const uint8_t *record, const uint8_t *data, int data_len);
int load_polygon_model(const char *name, int n_textures, int first_texture, robot_info *robot);
int polyobj_find_model(const char *name);
void polyobj_free_all_models(void);
void free_polygon_models(void);
