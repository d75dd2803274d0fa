#pragma once
// Drawing polygon models: whole or by sub-model, posed by a frame and
// interpolated between two frames, and the picture of a model.
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/base/vecmat.h"

extern fix Polyobj_scale;
extern int Polyobj_scale_model;
extern int Polyobj_hidden_tint;
extern int Simple_model_threshhold_scale;
extern int Zol_fix_model_mapper;
// Repair switch: a magic tint ends with the drawing it tinted.
extern int Zol_fix_magic_tint;

// The tint of the following texture-mapped drawing (0 none, 64 magic).
void zol_set_tint(int tint);
int zol_get_tint(void);

void draw_polygon_model(const fix_vector *pos, const fix_matrix *orient, const fix_angles *anim_angles, int model_num,
                        int flags, fix light, const fix *glow_values, const uint16_t *alt_textures);
void draw_polygon_model_frame_lerp(const fix_vector *pos, const fix_matrix *orient, int model_num, int frame,
                                   int next_frame, fix fraction, int draw_hidden, fix light, const fix *glow_values,
                                   const uint16_t *alt_textures);
void draw_polygon_model_frame(const fix_vector *pos, const fix_matrix *orient, int model_num, int frame,
                              int draw_hidden, fix light, const fix *glow_values, const uint16_t *alt_textures);
// The model's textures, paged in (the list is reused by the next drawing).
struct bitmap;
bitmap **polyobj_texture_list(int model_num);
void draw_model_picture(int model_num, const fix_angles *angles);
// The blended angle triple of one sub-model (the drawing's interpolation).
fix_angles polyobj_lerp_angles(fix_angles cur, fix_angles target, fix fraction);
