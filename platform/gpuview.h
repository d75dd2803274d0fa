// The 3D view drawn on the GPU, as far as the composition reads it: its
// targets, its size and mode, the frame rectangle that shows it, its
// darkened rectangles and its desaturation.
#pragma once

#include <GL/glcorearb.h>

#include <cstdint>

constexpr int GPU_MAX_DARK = 16;

extern GLuint View_fbo, View_tex, View_depth, Dest_tex, Apply_fbo;
extern int View_w, View_h, View_rgb;
extern int In_view, View_exists;
// The frame rectangle that shows the view (frame pixels).
extern int Dest_x, Dest_y, Dest_w, Dest_h;
// Darkened rectangles (x0, y0, x1, y1) with their fade rows.
extern float Dark_rect[GPU_MAX_DARK][4];
extern int Dark_level[GPU_MAX_DARK];
extern int Dark_n;
extern float View_desat;

// Targets of the ambient-occlusion passes.
extern GLuint Ssao_z_tex, Ssao_z_fbo, Ssao_tex[2], Ssao_fbo[2];
extern int Ssao_w, Ssao_h;

// Ends the open view.
void plat_gpu_end_view(void);
// Frees the view's vertex and command batches.
void gpu_view_release(void);

// Tests: installs a finished view of w x h texels (RGBA, 4 bytes each, when
// rgb is 1; else palette indices), rows bottom to top as the view draws
// them, shown in the frame rectangle (x, y, w, h). 1 when installed.
int gpu_view_install(const void *texels, int w, int h, int rgb, int dest_x, int dest_y, int dest_w, int dest_h);
