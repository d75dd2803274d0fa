#pragma once
// The interface picture layer: high-detail versions of the interface
// pictures that the display layer draws into the 8-bit frame, rendered at the
// output resolution and shown wherever the frame still shows exactly what a
// picture drew.

#include <GL/glcorearb.h>

#include <cstdint>

constexpr int GPU_UI_MAX_PICS = 64;
constexpr int GPU_UI_MAX_OPS = 64;
// Pictures whose high-detail images may be loaded at once.
constexpr int GPU_UI_MAX_LOADED = 12;

struct gpu_ui_pic {
    int32_t id;
    int32_t width, height;
    uint8_t *pixels;
    char *path;
    char *overlay;
    GLuint texture;
    int32_t hd_width, hd_height;
    int32_t state; // 0 not tried, -1 tried (failed or waiting), 1 loaded
    uint64_t last_use;
};

struct gpu_ui_op {
    int32_t pic; // -1 for a darkening
    int32_t sx, sy, sw, sh;
    int32_t dx, dy, dw, dh;
    int32_t key;
    uint8_t map[256];
};

extern gpu_ui_pic Ui_pic[GPU_UI_MAX_PICS];
extern int Ui_npic;
extern gpu_ui_op Ui_op[GPU_UI_MAX_OPS];
extern int Ui_nop;
// The layer is used this frame.
extern int Ui_active;
// High-detail texels per frame pixel of the built list.
extern int Ui_scale;
extern GLuint Ui_ref_tex, Ui_layer_tex, Upal_tex, Uplut_tex;
extern int Ui_layer_w, Ui_layer_h;

// Checks the draw list against the frame, dropping draws that no longer
// show; 1 when the layer is on.
int gpu_ui_validate(const uint8_t *pixels, int w, int h, int pitch);
// The pictures' source palette and the curve to the screen palette.
void gpu_ui_update_palette(const uint8_t *screen_palette);
// Renders the pictures of the list into the layer at w x h; 0 when the
// layer target cannot be made (the layer is then off for this frame).
int gpu_ui_render_layer(int w, int h, int frame_w, int frame_h);
// Frees every picture, the lists, the textures and the work buffers.
void gpu_ui_release(void);
