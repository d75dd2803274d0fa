#pragma once
// Frame composition and presentation on the GPU path: the 8-bit frame with
// its palette, the 3D view where the frame holds the key colour 255, and the
// interface pictures, composed in one pass scaled into the window, with the
// output shader and its bloom; the GPU screenshot.

#include <GL/glcorearb.h>

#include <cstdint>

extern GLuint Frame_tex;
extern GLuint Post_tex, Post_fbo, Bloom_tex[2], Bloom_fbo[2];
extern int Post_w, Post_h, Bloom_w, Bloom_h;

// Scaling filters of the composer.
enum gpu_scale_filter { GPU_FILTER_GAUSSIAN = 0, GPU_FILTER_NEAREST = 1, GPU_FILTER_BILINEAR = 2 };

// 1 when the frame shows the finished view: a destination rectangle inside
// the frame whose pixels hold 255 at least one in eight; else the
// rectangle is emptied.
int gpu_view_keyed(const uint8_t *pixels, int w, int h, int pitch);
// The output shader the bound settings choose (0 plain, 1 bloom, 2 beam).
int gpu_output_shader(void);

// The output pass's program for the shader 1 or 2 (tests).
GLuint gpu_output_program(int shader);
// The sigma of the frame's gaussian in the last composition (tests).
float gpu_compose_sigma(void);

// Builds the composer, output and blur programs of the fixed set for the
// scaling filter (renderer start; the filter is read here).
void gpu_present_build(void);
// Frees those builds, the screenshot target, the frame texture and the
// settings read at the start (renderer shutdown).
void gpu_present_release(void);
