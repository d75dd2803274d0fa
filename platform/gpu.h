// Entry points of the OpenGL 3.3 renderer that the window and presentation
// call. Until the renderer is built, platform/gpu_stub.cpp answers them so
// that the platform takes the SDL renderer path.
#pragma once

#include <cstdint>

struct SDL_Window;

// Initialises the renderer on the window whose GL context is current.
// 0 on success, -1 on failure (the caller falls back to the SDL renderer).
int gpu_init(SDL_Window *window);
// Releases the renderer (before the GL context is destroyed).
void gpu_shutdown(void);
// Shows an 8-bit frame with its 6-bit palette on the GL path.
void gpu_present(const uint8_t *frame, int w, int h, int pitch, const uint8_t *palette);
// The frame's rectangle in window units at the last gpu_present, and its size.
void gpu_frame_rect(float *x, float *y, float *w, float *h, int *frame_w, int *frame_h);
// The composed picture of the frame as RGB rows (caller frees with free()),
// or null when the renderer has none to give.
uint8_t *plat_gpu_screenshot(const uint8_t *frame, int w, int h, int pitch, const uint8_t *palette, int *out_w,
                             int *out_h);
// Binds the renderer switch and the output-pass setting, read whenever a
// frame is drawn.
void plat_gpu_bind_settings(int *renderer, int *shader);
// 1 when gpu_init succeeded.
int plat_gpu_available(void);
