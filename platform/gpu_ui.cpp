// Interface picture layer. The display layer reports every picture it draws
// into the 8-bit frame; at present the reported draws are rendered with their
// high-detail images into a layer at the output size, and the composer takes
// the layer wherever the frame still shows exactly what a picture drew, so
// that painted-over draws fall back to the 8-bit picture by themselves.
#include "platform/gpu_ui.h"
#include "platform/gpu_gl.h"
#include "platform/gpu_lookup.h"
#include "platform/gpu_setup.h"
#include "platform/gputex.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Keeps a table of registered pictures and an ordered list of the draws and darkenings made with
// them. gpu_ui_validate replays the list into a reference of expected palette indices, compares
// that with the real frame and drops the entries that no longer show. gpu_ui_render_layer then
// draws the high-detail images of the entries left, so it belongs after validation. List entries
// refer to pictures by table index, which stays valid because pictures leave the table only in
// gpu_ui_release.
gpu_ui_pic Ui_pic[GPU_UI_MAX_PICS];
int Ui_npic;
gpu_ui_op Ui_op[GPU_UI_MAX_OPS];
int Ui_nop;
int Ui_active;
int Ui_scale = 1;
GLuint Ui_ref_tex, Ui_layer_tex, Upal_tex, Uplut_tex;
static GLuint Ui_layer_fbo;
int Ui_layer_w, Ui_layer_h;

// The list the reference was built for (-1 entries: rebuild).
static gpu_ui_op Ui_built[GPU_UI_MAX_OPS];
static int Ui_nbuilt = -1;
// Reference buffers for a frame of Ui_map_w x Ui_map_h: the index each
// pixel is expected to show, the index the picture drew before darkening,
// and the owning entry (number from 1, 0 none).
static int Ui_map_w, Ui_map_h;
static uint8_t *Ui_exp, *Ui_org, *Ui_own, *Ui_ref_data;
// Work row of the reference build: a source column per frame column.
static int *Ui_cols;
static int Ui_built_active;
// Counts accepted draws; a picture's last_use is the count at its latest draw, which orders
// pictures for unloading.
static uint64_t Ui_clock;
// Borrowed, not copied: the palette must stay alive while it is bound.
static const uint8_t *Ui_pal_src;
static uint8_t Uplut_src[768], Uplut_dst[768];
static int Uplut_valid;

static int ui_find(int id)
{
    for (int i = 0; i < Ui_npic; i++)
        if (Ui_pic[i].id == id)
            return i;
    return -1;
}

static char *ui_copy_text(const char *s)
{
    size_t n = strlen(s) + 1;
    char *c = (char *)malloc(n);
    if (c)
        memcpy(c, s, n);
    return c;
}

static bool ui_same_text(const char *a, const char *b)
{
    return (!a && !b) || (a && b && strcmp(a, b) == 0);
}

// Back to state 0, so the next draw of the picture tries to load its file again.
static void ui_unload(gpu_ui_pic &p)
{
    gpu_delete_texture(&p.texture);
    p.hd_width = p.hd_height = 0;
    p.state = 0;
}

// ---- Registering and drawing ----

void plat_gpu_ui_picture(int id, int width, int height, const uint8_t *pixels, const char *path, const char *overlay)
{
    if (!Gpu_ready || width <= 0 || height <= 0 || !pixels || !path)
        return;
    size_t area = (size_t)width * (size_t)height;
    int i = ui_find(id);
    if (i >= 0) {
        gpu_ui_pic &p = Ui_pic[i];
        // The overlay is blended into the high-detail texture at load time, so a new overlay path
        // makes the loaded image useless. The copy is made first, so that running out of memory
        // leaves the old overlay in place.
        if (!ui_same_text(p.overlay, overlay)) {
            char *copy = overlay ? ui_copy_text(overlay) : nullptr;
            if (overlay && !copy)
                return;
            free(p.overlay);
            p.overlay = copy;
            ui_unload(p);
            Ui_nbuilt = -1;
        }
        if (p.width == width && p.height == height && memcmp(p.pixels, pixels, area) == 0)
            return;
        // Only the area decides: going from 40 x 20 to 20 x 40 reuses the block.
        if ((size_t)p.width * (size_t)p.height != area) {
            uint8_t *grown = (uint8_t *)realloc(p.pixels, area);
            if (!grown)
                return;
            p.pixels = grown;
        }
        p.width = width;
        p.height = height;
        memcpy(p.pixels, pixels, area);
        // The list comparison sees only the entries, not the pixels they refer to, so a change of
        // pixels has to force the rebuild itself.
        Ui_nbuilt = -1;
        return;
    }
    if (Ui_npic >= GPU_UI_MAX_PICS)
        return;
    // Assembled in a local and added to the table only once all allocations have succeeded, so the
    // table never holds a half-made picture.
    gpu_ui_pic p = {};
    p.id = id;
    p.width = width;
    p.height = height;
    p.pixels = (uint8_t *)malloc(area);
    p.path = ui_copy_text(path);
    p.overlay = overlay ? ui_copy_text(overlay) : nullptr;
    if (!p.pixels || !p.path || (overlay && !p.overlay)) {
        free(p.pixels);
        free(p.path);
        free(p.overlay);
        return;
    }
    memcpy(p.pixels, pixels, area);
    Ui_pic[Ui_npic++] = p;
    Ui_nbuilt = -1;
}

// The image's texels take the overlay over them by its alpha when the two
// have one size.
static void ui_apply_overlay(uint8_t *img, int w, int h, const char *path)
{
    int ow, oh;
    if (!gputex_png_info(path, &ow, &oh)) {
        fprintf(stderr, "GPU: cannot load %s\n", path);
        return;
    }
    if (ow != w || oh != h) {
        fprintf(stderr, "GPU: %s is %dx%d, not %dx%d\n", path, ow, oh, w, h);
        return;
    }
    // The size is checked again after decoding, because the file is opened a second time and the
    // loop below trusts w x h.
    uint8_t *ov = gputex_load_png(path, &ow, &oh);
    if (!ov || ow != w || oh != h) {
        free(ov);
        fprintf(stderr, "GPU: cannot load %s\n", path);
        return;
    }
    size_t n = (size_t)w * (size_t)h;
    for (size_t i = 0; i < n; i++) {
        int a = ov[i * 4 + 3];
        // Blends with rounding and leaves the image's own alpha alone: 100 under 200 at alpha 128
        // gives (12700 + 127 + 25600) / 255 = 150.
        for (int c = 0; c < 3; c++)
            img[i * 4 + c] = (uint8_t)((img[i * 4 + c] * (255 - a) + 127 + ov[i * 4 + c] * a) / 255);
    }
    free(ov);
}

static bool ui_referenced(int pic)
{
    for (int i = 0; i < Ui_nop; i++)
        if (Ui_op[i].pic == pic)
            return true;
    return false;
}

// Unloads the least recently drawn pictures that no entry uses while the
// loaded ones number GPU_UI_MAX_LOADED or more.
static void ui_make_room(void)
{
    int loaded = 0;
    for (int i = 0; i < Ui_npic; i++)
        loaded += Ui_pic[i].state == 1;
    while (loaded >= GPU_UI_MAX_LOADED) {
        // Pictures used by the list are passed over, since the reference and the layer count on
        // their images. If all loaded ones are in use the loop gives up, and the number loaded may
        // then exceed the limit.
        int oldest = -1;
        for (int i = 0; i < Ui_npic; i++)
            if (Ui_pic[i].state == 1 && !ui_referenced(i) &&
                (oldest < 0 || Ui_pic[i].last_use < Ui_pic[oldest].last_use))
                oldest = i;
        if (oldest < 0)
            break;
        ui_unload(Ui_pic[oldest]);
        loaded--;
    }
}

// Loads the picture's high-detail image: a whole multiple of the picture's
// size (by the size its file declares, before decoding), with its overlay.
static void ui_load(gpu_ui_pic &p)
{
    // Set before any check, so each early return leaves the picture marked as tried and later
    // draws do not open the file again. It also keeps ui_make_room from counting or choosing this
    // picture.
    p.state = -1;
    int w, h;
    if (!gputex_png_info(p.path, &w, &h)) {
        fprintf(stderr, "GPU: cannot load %s\n", p.path);
        return;
    }
    // Both sides need the same whole factor: for a 320 x 200 picture, 1280 x 800 passes with 4,
    // while 1280 x 400 is refused.
    if (w % p.width != 0 || h % p.height != 0 || w / p.width != h / p.height) {
        fprintf(stderr, "GPU: %s is %dx%d, not a multiple of %dx%d\n", p.path, w, h, p.width, p.height);
        return;
    }
    int dw, dh;
    uint8_t *img = gputex_load_png(p.path, &dw, &dh);
    if (!img || dw != w || dh != h) {
        free(img);
        fprintf(stderr, "GPU: cannot load %s\n", p.path);
        return;
    }
    if (p.overlay)
        ui_apply_overlay(img, w, h, p.overlay);
    ui_make_room();
    GLuint tex = 0;
    qglGenTextures(1, &tex);
    qglActiveTexture(GL_TEXTURE0);
    qglBindTexture(GL_TEXTURE_2D, tex);
    qglPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Pixel store settings persist in the GL context, so a row length left by another upload would
    // skew this one.
    qglPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    qglTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, img);
    qglGenerateMipmap(GL_TEXTURE_2D);
    qglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    qglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    qglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    qglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    qglBindTexture(GL_TEXTURE_2D, 0);
    free(img);
    p.texture = tex;
    p.hd_width = w;
    p.hd_height = h;
    p.state = 1;
}

// Needs at least one entry; the callers use it only on a full list.
static void ui_drop_oldest(void)
{
    memmove(Ui_op, Ui_op + 1, (size_t)(Ui_nop - 1) * sizeof Ui_op[0]);
    Ui_nop--;
}

// True when the entry's destination lies wholly within the given rectangle. The sums are 64-bit so
// that large coordinates cannot overflow.
static bool ui_inside(const gpu_ui_op &e, int dx, int dy, int dw, int dh)
{
    return e.dx >= dx && e.dy >= dy && (int64_t)e.dx + e.dw <= (int64_t)dx + dw &&
           (int64_t)e.dy + e.dh <= (int64_t)dy + dh;
}

void plat_gpu_ui_draw_key(int id, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh, int key)
{
    if (!Gpu_ready || !Ui_prog)
        return;
    int i = ui_find(id);
    if (i < 0 || sw < 1 || sh < 1 || dw < 1 || dh < 1 || sx < 0 || sy < 0)
        return;
    gpu_ui_pic &p = Ui_pic[i];
    // The reference build reads the picture's pixels without bounds checks and relies on this
    // test.
    if ((int64_t)sx + sw > p.width || (int64_t)sy + sh > p.height)
        return;
    if (p.state == 0)
        ui_load(p);
    p.last_use = ++Ui_clock;
    // Entries wholly covered by the new destination are removed, darkenings included, which keeps
    // the list short when a screen is redrawn. The order of the rest is kept, because later
    // entries paint over earlier ones.
    int n = 0;
    for (int k = 0; k < Ui_nop; k++)
        if (!ui_inside(Ui_op[k], dx, dy, dw, dh))
            Ui_op[n++] = Ui_op[k];
    Ui_nop = n;
    if (Ui_nop == GPU_UI_MAX_OPS)
        ui_drop_oldest();
    gpu_ui_op &e = Ui_op[Ui_nop++];
    // Entries are compared with memcmp over their full size, so the unused map must be zeroed;
    // bytes left from an earlier darkening would force needless rebuilds.
    e = gpu_ui_op{};
    e.pic = i;
    e.sx = sx;
    e.sy = sy;
    e.sw = sw;
    e.sh = sh;
    e.dx = dx;
    e.dy = dy;
    e.dw = dw;
    e.dh = dh;
    e.key = key;
}

void plat_gpu_ui_draw(int id, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh)
{
    // Key -1 equals no palette index, so every pixel counts as drawn.
    plat_gpu_ui_draw_key(id, sx, sy, sw, sh, dx, dy, dw, dh, -1);
}

void plat_gpu_ui_darken(int x0, int y0, int x1, int y1, const uint8_t *map)
{
    // A darkening acts only on pixels that a picture in the list owns, so with an empty list there
    // is nothing to record. x1 and y1 are exclusive.
    if (!Gpu_ready || Ui_nop == 0 || x1 <= x0 || y1 <= y0 || !map)
        return;
    if (Ui_nop == GPU_UI_MAX_OPS)
        ui_drop_oldest();
    gpu_ui_op &e = Ui_op[Ui_nop++];
    e = gpu_ui_op{};
    e.pic = -1;
    e.dx = x0;
    e.dy = y0;
    e.dw = x1 - x0;
    e.dh = y1 - y0;
    e.key = -1;
    memcpy(e.map, map, 256);
}

void plat_gpu_ui_clear(void)
{
    // The pictures, their textures and the built reference stay, so recording the same list again
    // needs no rebuild.
    Ui_nop = 0;
}

void plat_gpu_ui_bind_palette(const uint8_t *palette)
{
    Ui_pal_src = palette;
}

// ---- The reference ----

static void ui_free_reference(void)
{
    free(Ui_exp);
    free(Ui_org);
    free(Ui_own);
    free(Ui_ref_data);
    free(Ui_cols);
    Ui_exp = Ui_org = Ui_own = Ui_ref_data = nullptr;
    Ui_cols = nullptr;
    gpu_delete_texture(&Ui_ref_tex);
    Ui_map_w = Ui_map_h = 0;
    Ui_nbuilt = -1;
}

// Replays the list in order into the expected and original indices and the owners, then packs them
// into Ui_ref_tex. Returns 0 when memory or the texture cannot be had, with the buffers freed.
static int ui_build_reference(int w, int h)
{
    size_t n = (size_t)w * (size_t)h;
    if (w != Ui_map_w || h != Ui_map_h || !Ui_exp) {
        ui_free_reference();
        Ui_exp = (uint8_t *)malloc(n);
        Ui_org = (uint8_t *)malloc(n);
        Ui_own = (uint8_t *)malloc(n);
        Ui_ref_data = (uint8_t *)malloc(n * 4);
        Ui_cols = (int *)malloc((size_t)w * sizeof(int));
        if (Ui_exp && Ui_org && Ui_own && Ui_ref_data && Ui_cols)
            Ui_ref_tex = gpu_make_texture(GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, 0);
        // The texture is made only if all the buffers were, so this one test covers both kinds of
        // failure.
        if (!Ui_ref_tex) {
            ui_free_reference();
            return 0;
        }
        Ui_map_w = w;
        Ui_map_h = h;
    }
    memset(Ui_own, 0, n);
    memset(Ui_exp, 0, n);
    memset(Ui_org, 0, n);
    Ui_scale = 1;
    Ui_built_active = 0;
    for (int e = 0; e < Ui_nop; e++) {
        const gpu_ui_op &op = Ui_op[e];
        // Clips to the frame: dx -10 with dw 50 leaves columns 0 to 39.
        int x0 = op.dx > 0 ? op.dx : 0, y0 = op.dy > 0 ? op.dy : 0;
        int64_t x1 = (int64_t)op.dx + op.dw, y1 = (int64_t)op.dy + op.dh;
        if (x1 > w)
            x1 = w;
        if (y1 > h)
            y1 = h;
        if (op.pic < 0) {
            for (int y = y0; y < y1; y++)
                for (int x = x0; x < x1; x++) {
                    size_t p = (size_t)y * w + x;
                    // Only the expected index goes through the map; Ui_org keeps the one from
                    // before. Since the list is replayed in order, a picture drawn after the
                    // darkening is not affected by it.
                    if (Ui_own[p])
                        Ui_exp[p] = op.map[Ui_exp[p]];
                }
            continue;
        }
        const gpu_ui_pic &pic = Ui_pic[op.pic];
        // The source column of each destination column, once per entry.
        for (int x = x0; x < x1; x++)
            Ui_cols[x] = (int)(((int64_t)x - op.dx) * op.sw / op.dw + op.sx);
        for (int y = y0; y < y1; y++) {
            int64_t ty = ((int64_t)y - op.dy) * op.sh / op.dh + op.sy;
            const uint8_t *src = pic.pixels + ty * pic.width;
            uint8_t *exp = Ui_exp + (size_t)y * w, *org = Ui_org + (size_t)y * w, *own = Ui_own + (size_t)y * w;
            for (int x = x0; x < x1; x++) {
                int t = src[Ui_cols[x]];
                // Pixels of the key index are not drawn, so whatever lies beneath keeps its owner
                // and its expected index.
                if (t == op.key)
                    continue;
                exp[x] = org[x] = (uint8_t)t;
                // Entry numbers from 1 to GPU_UI_MAX_OPS fit in a byte; raising that limit above
                // 255 would break this.
                own[x] = (uint8_t)(e + 1);
            }
        }
        if (pic.state == 1) {
            // Texels per frame pixel, rounded to nearest. A 1280 wide image of a 320 wide picture
            // has 640 texels for 160 source columns: drawn 160 wide that gives 4, drawn 320 wide
            // it gives 2. The largest in the list wins.
            int s = (int)(((int64_t)pic.hd_width * op.sw / pic.width + op.dw / 2) / op.dw);
            if (s > Ui_scale)
                Ui_scale = s;
            Ui_built_active = 1;
        }
    }
    // Slot 0 stands for pixels without an owner and stays 0. The green channel is thus 255 only
    // where the owning picture has a loaded image; red holds the expected index and blue the one
    // before darkening.
    uint8_t loaded[GPU_UI_MAX_OPS + 1] = {};
    for (int e = 0; e < Ui_nop; e++)
        loaded[e + 1] = Ui_op[e].pic >= 0 && Ui_pic[Ui_op[e].pic].state == 1 ? 255 : 0;
    for (size_t p = 0; p < n; p++) {
        uint8_t *r = Ui_ref_data + p * 4;
        r[0] = Ui_exp[p];
        r[1] = loaded[Ui_own[p]];
        r[2] = Ui_org[p];
        r[3] = 255;
    }
    qglBindTexture(GL_TEXTURE_2D, Ui_ref_tex);
    qglPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    qglTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, Ui_ref_data);
    qglBindTexture(GL_TEXTURE_2D, 0);
    return 1;
}

// Size, count and contents must all match. A count of -1 never equals Ui_nop, which is how the
// other functions force a rebuild.
static bool ui_list_built(int w, int h)
{
    return Ui_nbuilt == Ui_nop && Ui_map_w == w && Ui_map_h == h &&
           memcmp(Ui_built, Ui_op, (size_t)Ui_nop * sizeof Ui_op[0]) == 0;
}

// ---- Checking the list against the frame ----

int gpu_ui_validate(const uint8_t *pixels, int w, int h, int pitch)
{
    Ui_active = 0;
    if (Ui_nop == 0 || !pixels || w < 1 || h < 1)
        return 0;
    // Dropping an entry can give its pixels to the entries beneath, so the reference is rebuilt
    // and the list checked again. If the fourth pass still drops something, the reference no
    // longer matches the list, the test at the end fails and the layer stays off for this call.
    for (int pass = 0; pass < 4; pass++) {
        if (!ui_list_built(w, h)) {
            if (!ui_build_reference(w, h))
                return 0;
            memcpy(Ui_built, Ui_op, (size_t)Ui_nop * sizeof Ui_op[0]);
            Ui_nbuilt = Ui_nop;
        }
        int owned[GPU_UI_MAX_OPS] = {}, shown[GPU_UI_MAX_OPS] = {}, matching[GPU_UI_MAX_OPS] = {};
        for (int y = 0; y < h; y++) {
            const uint8_t *row = pixels + (size_t)y * pitch;
            const uint8_t *own = Ui_own + (size_t)y * w, *exp = Ui_exp + (size_t)y * w;
            for (int x = 0; x < w; x++) {
                int e = own[x];
                if (!e)
                    continue;
                owned[e - 1]++;
                // Frame pixels of index 255 count neither for nor against a picture, though they
                // still count as owned.
                if (row[x] != 255) {
                    shown[e - 1]++;
                    matching[e - 1] += row[x] == exp[x];
                }
            }
        }
        // A picture stays while 40 percent of its visible pixels still show
        // it; darkenings follow the picture before them.
        int n = 0, pictures = 0;
        // Starts false so that darkenings with no picture before them are dropped.
        bool keep = false;
        for (int e = 0; e < Ui_nop; e++) {
            if (Ui_op[e].pic >= 0) {
                // With 1000 pixels shown, 400 matching keeps the entry and 399 drops it. An entry
                // that owns no pixel is wholly painted over or outside the frame and goes too; one
                // whose owned pixels are all 255 in the frame passes as 0 >= 0.
                keep = owned[e] > 0 && matching[e] * 10 >= shown[e] * 4;
                pictures += keep;
            }
            if (keep)
                Ui_op[n++] = Ui_op[e];
        }
        if (pictures == 0) {
            Ui_nop = 0;
            return 0;
        }
        if (n == Ui_nop)
            break;
        Ui_nop = n;
    }
    Ui_active = Ui_nop > 0 && ui_list_built(w, h) && Ui_built_active;
    return Ui_active;
}

// ---- Palettes ----

void gpu_ui_update_palette(const uint8_t *screen_palette)
{
    // Without a bound palette the pictures are taken to use the screen's own.
    const uint8_t *src = Ui_pal_src ? Ui_pal_src : screen_palette;
    if (!Upal_tex)
        Upal_tex = gpu_make_texture(GL_RGBA8, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, 0);
    if (!Uplut_tex)
        Uplut_tex = gpu_make_texture(GL_RGBA16F, 256, 1, GL_RGBA, GL_FLOAT, 1);
    if (gpu_sync_curve(Uplut_tex, Uplut_src, Uplut_dst, &Uplut_valid, src, screen_palette)) {
        gpu_upload_palette(Upal_tex, Uplut_src);
        qglBindTexture(GL_TEXTURE_2D, 0);
    }
}

// ---- The layer ----

int gpu_ui_render_layer(int w, int h, int frame_w, int frame_h)
{
    // The target is kept between calls and made anew only when the output size changes. On failure
    // the recorded size is 0.
    if (!Ui_layer_fbo || Ui_layer_w != w || Ui_layer_h != h) {
        gpu_delete_target(&Ui_layer_fbo, &Ui_layer_tex);
        Ui_layer_w = Ui_layer_h = 0;
        Ui_layer_fbo = gpu_make_target(&Ui_layer_tex, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, w, h, 0);
        if (!Ui_layer_fbo)
            return 0;
        Ui_layer_w = w;
        Ui_layer_h = h;
    }
    qglBindFramebuffer(GL_FRAMEBUFFER, Ui_layer_fbo);
    qglViewport(0, 0, w, h);
    qglDisable(GL_DEPTH_TEST);
    qglClearColor(0, 0, 0, 1);
    qglClear(GL_COLOR_BUFFER_BIT);
    qglUseProgram(Ui_prog);
    qglEnable(GL_BLEND);
    // Colours blend by the image's alpha, while the layer's alpha keeps the 1 it was cleared to.
    qglBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    qglActiveTexture(GL_TEXTURE0);
    // A bound sampler object overrides the texture's own filter settings, so it is unbound at the
    // end, or it would go on affecting unit 0.
    qglBindSampler(0, Sampler_rgb[gpu_rgb_sampler(1, 1, 1)]);
    qglUniform1i(Ui_loc[UI_U_TEX], 0);
    qglBindVertexArray(Comp_vao);
    float fw = (float)frame_w, fh = (float)frame_h;
    for (int e = 0; e < Ui_nop; e++) {
        const gpu_ui_op &op = Ui_op[e];
        // Darkenings are not drawn; the layer holds pictures at full brightness, and the reference
        // carries the index before and after darkening.
        if (op.pic < 0 || Ui_pic[op.pic].state != 1)
            continue;
        const gpu_ui_pic &p = Ui_pic[op.pic];
        // Frame coordinates become clip coordinates with y turned over: in a 640 x 480 frame, dx
        // 160 gives -0.5 and dy 120 gives 0.5. No output size enters, so the viewport does the
        // scaling.
        qglUniform4f(Ui_loc[UI_U_RECT], 2.0f * op.dx / fw - 1.0f, 1.0f - 2.0f * op.dy / fh,
                     2.0f * (op.dx + op.dw) / fw - 1.0f, 1.0f - 2.0f * (op.dy + op.dh) / fh);
        // Fractions of the 8-bit picture's size also fit the high-detail image, as it is a whole
        // multiple: sx 80 of 320 is 0.25 in both.
        qglUniform4f(Ui_loc[UI_U_UV], (float)op.sx / p.width, (float)op.sy / p.height, (float)(op.sx + op.sw) / p.width,
                     (float)(op.sy + op.sh) / p.height);
        qglBindTexture(GL_TEXTURE_2D, p.texture);
        qglDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    qglDisable(GL_BLEND);
    qglBindVertexArray(0);
    qglBindSampler(0, 0);
    qglBindTexture(GL_TEXTURE_2D, 0);
    // The layer's framebuffer, viewport and program are still set here and the depth test is still
    // off, so the next drawing has to set its own.
    return 1;
}

void gpu_ui_release(void)
{
    for (int i = 0; i < Ui_npic; i++) {
        gpu_ui_pic &p = Ui_pic[i];
        gpu_delete_texture(&p.texture);
        free(p.pixels);
        free(p.path);
        free(p.overlay);
        p = gpu_ui_pic{};
    }
    Ui_npic = 0;
    Ui_nop = 0;
    ui_free_reference();
    gpu_delete_target(&Ui_layer_fbo, &Ui_layer_tex);
    Ui_layer_w = Ui_layer_h = 0;
    gpu_delete_texture(&Upal_tex);
    gpu_delete_texture(&Uplut_tex);
    // The cached palettes described textures that are now gone, so they are marked invalid along
    // with them.
    Uplut_valid = 0;
    Ui_active = 0;
    Ui_built_active = 0;
    Ui_scale = 1;
}
