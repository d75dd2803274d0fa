// High-resolution interface pictures: which bitmaps have a PNG replacement,
// the forwarding of their draws and of the menu shadows to the GPU's
// interface layer, and the list of the last draws for save and restore.
#include "engine/ui/hdui.h"

#include <cstdio>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/base/subtitles.h"
#include "engine/mem/mem.h"
#include "engine/g3/g3gpu.h"
#include "engine/base/settings.h"
#include "platform/plat.h"
#include "platform/plat_gpu.h"

// Ties 8-bit interface bitmaps to their PNG replacements by pixel address. A loader announces a
// bitmap, which fills a slot here and hands the picture to the GPU layer. A later blit from that
// bitmap finds the slot, moves the rectangle into screen coordinates, draws it on the GPU and
// appends it to the draw list. Menu shadows join the same list as darkenings, so save and restore
// can replay pictures and shadows in order. The change from on to off, noticed in zol_hdui_on,
// empties both the layer and the list.
hdui_slot Hdui_loaded[HDUI_SLOTS];
static int Hdui_next_loaded;
hdui_record Hdui_draw_list[HDUI_LIST];
int Hdui_draw_count;

// Cached answer per picture number: 0 not asked yet, 1 the PNG exists, 255 it does not. A file
// added later is not noticed until zol_hdui_reset.
static uint8_t Has_file[256];
static int Was_on;
static int Nohdui = -1; // -1 not yet tested

void zol_hdui_reset(void)
{
    std::memset(Has_file, 0, sizeof Has_file);
    std::memset(Hdui_loaded, 0, sizeof Hdui_loaded);
    Hdui_next_loaded = 0;
    Hdui_draw_count = 0;
    Was_on = 0;
    Nohdui = -1;
}

// 1 while the replacements are in use.
static int zol_hdui_on(void)
{
    if (Nohdui < 0)
        Nohdui = FindArg("-nohdui") > 0;
    int on = !Nohdui && Zol_gpu_renderer && Zol_upscaled_textures && plat_gpu_available();
    // Only the change of state acts here: turning on binds the current palette, turning off clears
    // the layer and the list, so no old picture stays over the 8-bit frame.
    if (on && !Was_on)
        plat_gpu_ui_bind_palette(gr_current_pal);
    else if (!on && Was_on) {
        plat_gpu_ui_clear();
        Hdui_draw_count = 0;
    }
    Was_on = on;
    return on;
}

static char *png_path(char *buf, size_t size, int n)
{
    const char *hd = zol_hd_dir();
    if (!hd)
        return nullptr;
    std::snprintf(buf, size, "%s/ui/febgnd_%d.png", hd, n);
    return buf;
}

static int has_file(int n)
{
    if (!Has_file[n]) {
        char path[700];
        Has_file[n] = png_path(path, sizeof path, n) && plat_path_exists(path) ? 1 : 255;
    }
    return Has_file[n] == 1;
}

static void forget_hook(const bitmap *bm)
{
    zol_hdui_forget(bm);
}

void zol_hdui_forget(const bitmap *bm)
{
    // Slots are matched by address alone, so one left behind would match another bitmap that later
    // gets the same memory.
    for (hdui_slot &s : Hdui_loaded)
        if (s.pixels && s.pixels == bm->bm_data)
            s = hdui_slot{nullptr, 0, 0, 0};
}

void zol_hdui_loaded(bitmap *bm, int n)
{
    // The GPU call gets a width and pixels but no row size, so rows must follow each other without
    // gaps. The range of n is that of Has_file.
    if (!bm || !bm->bm_data || bm->bm_rowsize != bm->bm_w || n < 0 || n > 255)
        return;
    if (!zol_hdui_on() || !has_file(n))
        return;
    Gr_free_bitmap_hook = forget_hook;
    int slot = -1;
    for (int i = 0; i < HDUI_SLOTS; i++)
        if (Hdui_loaded[i].pixels == bm->bm_data)
            slot = i;
    // Pixels already known keep their slot. Otherwise the slots are filled in a ring, and after 64
    // new bitmaps the next one overwrites slot 0.
    if (slot < 0) {
        slot = Hdui_next_loaded;
        Hdui_next_loaded = (Hdui_next_loaded + 1) % HDUI_SLOTS;
    }
    Hdui_loaded[slot] = hdui_slot{bm->bm_data, bm->bm_w, bm->bm_h, n};
    char path[700], lang[700];
    png_path(path, sizeof path, n);
    const char *over = zol_lang_art_ui(lang, sizeof lang, n);
    plat_gpu_ui_picture(n, bm->bm_w, bm->bm_h, bm->bm_data, path, over);
}

static void record(const hdui_record &r)
{
    if (Hdui_draw_count == HDUI_LIST) {
        std::memmove(&Hdui_draw_list[0], &Hdui_draw_list[1], sizeof(hdui_record) * (HDUI_LIST - 1));
        Hdui_draw_count--;
    }
    Hdui_draw_list[Hdui_draw_count++] = r;
}

// The canvas's place on the screen; 0 when it does not lie in the frame.
static int canvas_on_screen(const canvas *cv, int *x, int *y)
{
    if (!cv || !grd_curscreen)
        return 0;
    const bitmap &s = grd_curscreen->sc_canvas.cv_bitmap;
    const bitmap &d = cv->cv_bitmap;
    if (!s.bm_data || !d.bm_data || s.bm_rowsize <= 0 || d.bm_rowsize != s.bm_rowsize)
        return 0;
    if (d.bm_data < s.bm_data || d.bm_data >= s.bm_data + (ptrdiff_t)s.bm_rowsize * s.bm_h)
        return 0;
    // The canvas shares the screen's pixel buffer and row size, so its byte offset gives its
    // place: with rows of 320 bytes, offset 3210 is x 10, y 10.
    ptrdiff_t off = d.bm_data - s.bm_data;
    *x = (int)(off % s.bm_rowsize);
    *y = (int)(off / s.bm_rowsize);
    return 1;
}

static int picture_of(const bitmap *src)
{
    for (const hdui_slot &s : Hdui_loaded)
        if (s.pixels && s.pixels == src->bm_data && s.w == src->bm_w && s.h == src->bm_h)
            return s.picture;
    return -1;
}

void zol_hdui_blit_key(bitmap *src, int sx, int sy, int w, int h, canvas *dest, int dx, int dy, int dw, int dh, int key)
{
    if (!zol_hdui_on() || !src || !src->bm_data)
        return;
    int n = picture_of(src);
    int cx, cy;
    if (n < 0 || !canvas_on_screen(dest, &cx, &cy))
        return;
    // Only unscaled draws are clipped, because there one source pixel is one canvas pixel: dx -5,
    // sx 0, w 20 becomes dx 0, sx 5, w 15. A scaled draw goes on with its rectangles unchanged.
    if (w == dw && h == dh) {
        if (dy < 0) {
            sy -= dy;
            h += dy;
            dy = 0;
        }
        if (dx < 0) {
            sx -= dx;
            w += dx;
            dx = 0;
        }
        if (dx + w > dest->cv_bitmap.bm_w)
            w = dest->cv_bitmap.bm_w - dx;
        if (dy + h > dest->cv_bitmap.bm_h)
            h = dest->cv_bitmap.bm_h - dy;
        dw = w;
        dh = h;
    }
    if (w <= 0 || h <= 0 || dw <= 0 || dh <= 0)
        return;
    plat_gpu_ui_draw_key(n, sx, sy, w, h, dx + cx, dy + cy, dw, dh, key);
    hdui_record r{};
    // Stored in screen coordinates, so a replay does not need the canvas, which may be gone by
    // then.
    r = hdui_record{n, sx, sy, w, h, dx + cx, dy + cy, dw, dh, key, {}};
    record(r);
}

void zol_hdui_blit(bitmap *src, int sx, int sy, int w, int h, canvas *dest, int dx, int dy, int dw, int dh)
{
    zol_hdui_blit_key(src, sx, sy, w, h, dest, dx, dy, dw, dh, -1);
}

static void darken(int x0, int y0, int x1, int y1, const uint8_t *map)
{
    if (x1 <= x0 || y1 <= y0)
        return;
    plat_gpu_ui_darken(x0, y0, x1, y1, map);
    hdui_record r{-1, 0, 0, 0, 0, x0, y0, x1 - x0, y1 - y0, -1, {}};
    std::memcpy(r.map, map, sizeof r.map);
    record(r);
}

void zol_hdui_menu_shadow(int x1, int y1, int x2, int y2, int level)
{
    int cx, cy;
    if (!canvas_on_screen(grd_curcanv, &cx, &cy))
        return;
    x1 += cx;
    x2 += cx;
    y1 += cy;
    y2 += cy;
    int strips[12][4];
    for (int i = 0; i < 6; i++) {
        int *c = strips[i * 2], *r = strips[i * 2 + 1];
        // Right and bottom ends are exclusive. Step i moves the column right and the row down by
        // one while both start one pixel nearer the top left corner: for i 0 the column is x2 - 5,
        // for i 5 it is x2.
        c[0] = x2 - 5 + i, c[1] = y1 + 5 - i, c[2] = x2 - 4 + i, c[3] = y2 - 4;
        r[0] = x1 + 5 - i, r[1] = y2 - 5 + i, r[2] = x2 + 1, r[3] = y2 - 4 + i;
    }
    for (const auto &s : strips)
        g3_gpu_view_darken(s[0], s[1], s[2], s[3], level);
    // The darkening of the 3D view above happens even without replacements; the level is checked
    // here because it picks a 256-byte row of the fade table.
    if (!zol_hdui_on() || level < 0 || level >= GR_FADE_LEVELS)
        return;
    for (const auto &s : strips)
        darken(s[0], s[1], s[2], s[3], gr_fade_table + level * 256);
}

void *zol_hdui_save(void)
{
    if (!zol_hdui_on())
        return nullptr;
    uint8_t *block = (uint8_t *)d_malloc_named(4 + sizeof Hdui_draw_list, "hdui save");
    if (!block)
        return nullptr;
    // Block layout: the count in 4 bytes, then the whole list. The caller owns the block until
    // zol_hdui_restore frees it.
    std::memcpy(block, &Hdui_draw_count, 4);
    std::memcpy(block + 4, Hdui_draw_list, sizeof Hdui_draw_list);
    return block;
}

void zol_hdui_restore(void *saved)
{
    if (!saved)
        return;
    uint8_t *block = (uint8_t *)saved;
    if (zol_hdui_on()) {
        int count;
        std::memcpy(&count, block, 4);
        if (count < 0 || count > HDUI_LIST)
            count = 0;
        static hdui_record list[HDUI_LIST];
        std::memcpy(list, block + 4, sizeof list);
        plat_gpu_ui_clear();
        Hdui_draw_count = 0;
        // The replay fills the emptied list again: pictures through record, darkenings through
        // darken, which records them itself.
        for (int i = 0; i < count; i++) {
            const hdui_record &r = list[i];
            if (r.picture >= 0) {
                plat_gpu_ui_draw_key(r.picture, r.sx, r.sy, r.sw, r.sh, r.dx, r.dy, r.dw, r.dh, r.key);
                record(r);
            } else
                darken(r.dx, r.dy, r.dx + r.dw, r.dy + r.dh, r.map);
        }
    }
    mem_free(block);
}
