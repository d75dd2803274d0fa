#pragma once
// Entry points of the OpenGL 3.3 renderer that the platform's window and
// presentation call (platform/ only; the engine's calls are plat_gpu.h).

#include "platform/plat_gpu.h"

#include <cstdint>

struct SDL_Window;

// Initialises the renderer on the window whose GL context is current.
// 0 on success, -1 on failure (the caller falls back to the SDL renderer).
int gpu_init(SDL_Window *window);
// Releases the renderer (before the GL context is destroyed); prints the
// statistics lines first when they are on. A new gpu_init may follow.
void gpu_shutdown(void);
// Shows an 8-bit frame with its 6-bit palette on the GL path.
void gpu_present(const uint8_t *frame, int w, int h, int pitch, const uint8_t *palette);
// The frame's rectangle in window units at the last gpu_present, and its size.
void gpu_frame_rect(float *x, float *y, float *w, float *h, int *frame_w, int *frame_h);
