#pragma once
// State shared by the platform's own modules (window, presentation, log,
// crash report). Not for code outside platform/.

#include <SDL3/SDL.h>

#include <cstddef>
#include <cstdint>

struct plat_window_state {
    SDL_Window *window;
    SDL_GLContext gl_context;
    SDL_Renderer *renderer;
    SDL_Texture *frame_texture;
    int frame_tex_w, frame_tex_h;
    int use_gl;
    int frame_w, frame_h;
    int win_w, win_h;
    float sdl_rect_x, sdl_rect_y, sdl_rect_w, sdl_rect_h;
    int borderless;
    int *vga_aspect;
};

extern plat_window_state Plat_win;

// Writes all len bytes to the descriptor, again after an interrupted or a
// partial write; 0 when a write fails otherwise. Async-signal-safe, and it
// leaves errno as it found it.
int plat_write_all(int fd, const void *data, size_t len);

// Writes one message with the log's line format straight to the open log's
// file descriptor, without the lock and without stdio (async-signal-safe);
// nothing when no log is open.
void plat_log_write_raw(const char *text);

// Sanitizer builds: keeps the libraries loaded so far (SDL's graphics
// drivers) loaded to the end, so that the leak checker can name them.
void plat_pin_libraries(void);

// Presentation state released by plat_shutdown.
void plat_present_shutdown(void);
