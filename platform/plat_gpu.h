// What the engine calls of the OpenGL renderer: its settings, the palette
// lookups of the 3D view, the interface pictures, the GPU screenshot and the
// one PNG loader. No SDL or GL type appears here. Every call but the two
// bindings and the PNG loader does nothing (or gives 0 or null) while the
// renderer is not ready.
#pragma once

#include <cstdint>

// 1 when the renderer is ready (gpu_init succeeded).
int plat_gpu_available(void);

// Keeps the addresses of the renderer switch and the output-shader setting
// (0 plain, 1 bloom, 2 beam, scanline and mask), read at every present; a
// null address counts as unbound. Works before the renderer starts.
void plat_gpu_bind_settings(int *renderer, int *shader);

// ---- Palette lookups of the 3D view ----

// The fade table: rows x 256 palette indices, rows 1 to 64. Nothing when the
// table is refused or equals the current one.
int plat_gpu_set_fade_table(const uint8_t *table, int rows);
// The 6-bit palette (768 bytes) under which the 3D view is rendered.
void plat_gpu_set_view_palette(const uint8_t *palette);

// ---- Screenshot ----

// The composed picture of the frame as RGB rows, top to bottom, in a block
// the caller frees with free(); null when the renderer has nothing
// GPU-specific to give (the caller then writes the 8-bit frame itself).
uint8_t *plat_gpu_screenshot(const uint8_t *frame, int w, int h, int pitch, const uint8_t *palette, int *out_w,
                             int *out_h);

// ---- Interface pictures ----

// Registers or updates a picture: its 8-bit pixels (copied), the path of its
// high-detail PNG and of an optional overlay PNG.
void plat_gpu_ui_picture(int id, int width, int height, const uint8_t *pixels, const char *path,
                         const char *overlay);
// Records a draw of the picture's source rectangle scaled into the frame's
// destination rectangle; texels of index key are not drawn (-1: all drawn).
void plat_gpu_ui_draw_key(int id, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh, int key);
void plat_gpu_ui_draw(int id, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh);
// Records that the frame rectangle (x0, y0)..(x1, y1), exclusive, was
// darkened through the 256-entry colour map.
void plat_gpu_ui_darken(int x0, int y0, int x1, int y1, const uint8_t *map);
// Empties the draw list.
void plat_gpu_ui_clear(void);
// The 6-bit palette the pictures' source art was drawn in (null: the screen's).
void plat_gpu_ui_bind_palette(const uint8_t *palette);

// ---- PNG files ----

// RGBA pixels (4 bytes a pixel, rows top to bottom) of a PNG file, in a
// block the caller frees with free(); null with sizes 0 when the path is null,
// the file cannot be read or decoded, or a side it declares exceeds 8192
// (refused before any pixel is decoded). Works without the renderer.
uint8_t *gputex_load_png(const char *path, int *width, int *height);
// The size a picture file declares, read from its header alone. 1 when the
// file is a picture the loader reads.
int gputex_png_info(const char *path, int *width, int *height);
