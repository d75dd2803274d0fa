#pragma once
// What the engine calls of the OpenGL renderer: its settings, the palette
// lookups of the 3D view, the 3D views and their polygons, the texture
// objects with their high-detail requests, the effect texels, the interface
// pictures, the GPU screenshot and the one PNG loader. No SDL or GL type
// appears here. Every call but the two bindings, the effect-texel helpers and
// the PNG loader does nothing (or gives 0 or null) while the renderer is not
// ready.

#include <cstdint>

// 1 when the renderer is ready (gpu_init succeeded).
int plat_gpu_available(void);
// 1 when the renderer is ready and its OpenGL driver rasterises on the CPU
// (llvmpipe and the like).
int plat_gpu_draws_on_cpu(void);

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

// ---- 3D views ----

// One vertex: the canvas position times the view depth z, and z (so that
// x / z and y / z are the canvas position); texture coordinates in texture
// repeats; the light 0..1; the place within its quad (0..1 each) and the
// quad's four corner lights (lq[0] below 0: the corner lights are off).
struct plat_gpu_vertex {
    float x, y, z;
    float u, v, l;
    float s, t;
    float lq[4];
};
static_assert(sizeof(plat_gpu_vertex) == 48, "the scene program's vertex layout");

// Modes of a polygon.
enum { GPU_MODE_TEXTURED = 0, GPU_MODE_FLAT = 1, GPU_MODE_DARKEN = 2 };

// The draw record of one polygon.
struct plat_gpu_poly {
    int32_t mode;
    int32_t texture;      // mode 0
    int32_t lit;          // lit by the vertex light
    int32_t transparent;  // index 255 (8-bit view) or alpha below 0.5 (RGB view) not drawn
    int32_t clamp;        // texture coordinates clamp to the edge (else repeat)
    int32_t colour;       // palette index (mode 1) or fade row (mode 2)
    int32_t heat;         // infravision heat class 0..3 (RGB view with infravision)
    int32_t fx;           // the texture carries effect texels
    int32_t fx_row;       // effect animation row
    int32_t fx_fine;      // 0 none, n > 0: the row (n - 1) / 256
    int32_t dim;          // dim level (lit only, capped at 15)
    int32_t dim_fx;       // effect texels dimmed too
    int32_t tint;         // the drawing tint; the tint ramp applies at 64
    int32_t no_occlusion; // exempt from ambient occlusion
    int32_t blend;        // alpha blending (RGB view, without fx)
};

// Flags of a view.
enum {
    GPU_VIEW_DEPTH_TEST = 1, // the depth buffer decides visibility (else the drawing order)
    GPU_VIEW_RGB = 2,        // RGBA textures (else 8-bit indices)
    GPU_VIEW_ANISO = 4,      // anisotropic texture filtering
    GPU_VIEW_AO = 8,         // ambient occlusion
};

// Opens a view of view_w x view_h texels (each capped at 8192) whose
// vertices are given in canvas pixels of canvas_w x canvas_h, cleared to the
// palette colour clear. Finished high-detail textures are uploaded first.
// 1 when the view is open; 0 when not ready, for a size of 0 or less, or when
// its targets cannot be made.
int plat_gpu_begin_view(int canvas_w, int canvas_h, int view_w, int view_h, int flags, int clear);
// Adds a polygon of 3 to 128 vertices to the view; others are ignored.
void plat_gpu_draw(const plat_gpu_vertex *vertices, int count, const plat_gpu_poly *poly);
// Draws what is batched and clears the depth (before the weapon view).
void plat_gpu_clear_depth(void);
// Draws what is batched and closes the view for the next present.
void plat_gpu_end_view(void);
// The frame rectangle that shows the view; w or h of 0 or less stores an
// empty one. Empties the darkened rectangles.
void plat_gpu_set_view_dest(int x, int y, int w, int h);
// Adds a darkened rectangle (x0 < x1, y0 < y1, frame pixels) with its fade
// row while fewer than 16 are stored; the count after the call.
int plat_gpu_view_darken(int x0, int y0, int x1, int y1, int level);
// Infravision's heat view on (1) or off (0); returns what was set.
int plat_gpu_set_infravision(int on);
// How far the view is drawn grey, 0..1 (clamped).
void plat_gpu_set_view_desaturate(float amount);
// The 3D view's x, y and z scale (the ambient-occlusion geometry); a value
// not above 0 counts as 1.
void plat_gpu_set_view_scale(float x, float y, float z);

// ---- Texture objects ----

// One source picture of a high-detail request: the path of its high-detail
// file (may be null), its size in source texels, its RGBA pixels (null: no
// picture) and its 8-bit palette indices (may be null).
struct gputex_image {
    const char *path;
    int32_t w, h;
    const uint8_t *rgba;
    const uint8_t *indices;
};

// A high-detail load: the base picture, an overlay composed over it (no
// RGBA pixels: none) with its quarter turns and its cut-out colour 254, the
// high-detail factor, the size cap (0 none), an 8-bit effect map and whether
// the base keeps the file's alpha. The queue copies it.
struct gputex_request {
    gputex_image base;
    gputex_image overlay;
    int32_t rotation;
    int32_t cutout;
    int32_t scale;
    int32_t size_cap;
    const uint8_t *fx_map;
    int32_t fx_w, fx_h;
    int32_t soft_alpha;
};

// An 8-bit texture (nearest, clamped) of w x h palette indices (may be null);
// 0 when not ready or for a size of 0 or less.
int plat_gpu_texture_create(int width, int height, const uint8_t *indices);
// Re-specifies an 8-bit texture with new indices.
void plat_gpu_texture_update(int name, int width, int height, const uint8_t *indices);
// An RGBA texture (4 bytes a texel, rows top first) of the given kind (bit 0:
// magnified with linear filtering); transparent texels take the colour of
// their surroundings. 0 when not ready, for a bad size or null pixels.
int plat_gpu_texture_create_rgba(int width, int height, const uint8_t *pixels, int kind);
void plat_gpu_texture_delete(int name);
// Queues a high-detail replacement of an RGBA texture (the request is
// copied); any older request of the texture is forgotten.
void plat_gpu_texture_load_hd(int name, const gputex_request *request);
// Unfinished high-detail work: queued and running loads, plus 1 when
// finished ones wait for upload.
int plat_gpu_hd_pending(void);
// Memory held by the RGBA textures.
int64_t plat_gpu_texture_bytes(void);

// ---- Effect texels ----

// The effect code (1..8) of a palette index, 0 for an ordinary colour.
int plat_gpu_fx_code(int index);
// Writes the effect codes of the 8-bit source map (map_w x map_h) into the
// alpha of the RGBA pixels (w x h) as 255 - 8 x code; texels of alpha 0 stay
// transparent. An enlarged texture gets a smoothed effect shape.
void plat_gpu_fx_mark(uint8_t *pixels, int w, int h, const uint8_t *map, int map_w, int map_h);

// ---- Screenshot ----

// The composed picture of the frame as RGB rows, top to bottom, in a block
// the caller frees with free(); null when the renderer has nothing
// GPU-specific to give (the caller then writes the 8-bit frame itself).
uint8_t *plat_gpu_screenshot(const uint8_t *frame, int w, int h, int pitch, const uint8_t *palette, int *out_w,
                             int *out_h);

// ---- Interface pictures ----

// Registers or updates a picture: its 8-bit pixels (copied), the path of its
// high-detail PNG and of an optional overlay PNG.
void plat_gpu_ui_picture(int id, int width, int height, const uint8_t *pixels, const char *path, const char *overlay);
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
