#pragma once
// The table of loaded polygon models: model records from the EGG archives,
// their bytecode and per-frame tables (poses, boxes, bodies), texture
// registration by the data tables, animation tracks, frame boxes and body
// centres, and the drawing of models posed and interpolated.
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
};

extern polymodel Polygon_models[MAX_POLYGON_MODELS];
extern int N_polygon_models;
extern char Pof_names[MAX_POLYGON_MODELS][13];

void init_polygon_models(void);
// Loads one model record with its data (data_len bytes available there)
// into the next slot; the model number, or -1 when it is refused.
int polyobj_load_zol_model(const uint8_t *record, const uint8_t *data, int data_len);
int load_polygon_model(const char *name, int n_textures, int first_texture, robot_info *robot);
int polyobj_find_model(const char *name);
void polyobj_free_all_models(void);
void free_polygon_models(void);

// Bytes of a model operation with opcode `opcode` and the count n at its
// offset 2 (opcodes 1 to 8); -1 for any other opcode.
int64_t polyobj_op_size(int opcode, int n);

// The bytecode check of a load: walks the code from offset `start`, notes
// the highest texture index; fails (0) on an unknown opcode, a nesting 65
// deep, 200000 operations, code past `size`, or a point, texture or
// sub-model number outside its buffer (n_submodels sub-models).
int polyobj_check_bytecode(const uint8_t *code, int32_t size, int32_t start, int n_submodels,
                           int *max_texture);

// ---- Animation tracks, frame boxes and body centres ----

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

fix polyobj_anim_track_update(polyobj_anim_track *track, int key, int model, int frame, int first,
                              int last, fix default_frame_time, int direction_hint, fix now,
                              int *next_frame);
int polyobj_frame_points_box(int model_num, int frame, fix_vector *box_min, fix_vector *box_max);
void polyobj_get_body_center(int model_num, int frame, fix_vector *center);

// ---- Drawing ----

extern fix Polyobj_scale;
extern int Polyobj_scale_model;
extern int Polyobj_hidden_tint;
extern int Simple_model_threshhold_scale;
extern int Zol_fix_model_mapper;

void draw_polygon_model(const fix_vector *pos, const fix_matrix *orient, const fix_angles *anim_angles,
                        int model_num, int flags, fix light, const fix *glow_values,
                        const uint16_t *alt_textures);
void draw_polygon_model_frame_lerp(const fix_vector *pos, const fix_matrix *orient, int model_num,
                                   int frame, int next_frame, fix fraction, int draw_hidden, fix light,
                                   const fix *glow_values, const uint16_t *alt_textures);
void draw_polygon_model_frame(const fix_vector *pos, const fix_matrix *orient, int model_num, int frame,
                              int draw_hidden, fix light, const fix *glow_values,
                              const uint16_t *alt_textures);
void draw_model_picture(int model_num, const fix_angles *angles);
// The blended angle triple of one sub-model (the drawing's interpolation).
fix_angles polyobj_lerp_angles(fix_angles cur, fix_angles target, fix fraction);
