// The front end's frame pair, clock, backdrop, colour slots, blits, bitmap
// cache, texts, pointer and fonts.
#include "engine/frontend/feframe.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/langart.h"
#include "engine/2d/palette.h"
#include "engine/2d/rle.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/base/datafiles.h"
#include "engine/base/subtitles.h"
#include "engine/base/zrand.h"
#include "engine/data/piggy.h"
#include "engine/frontend/femedia.h"
#include "engine/ui/newmenu.h"
#include "engine/frontend/script.h"
#include "engine/game/scripted.h"
#include "engine/sound/music.h"
#include "engine/ui/febgnd.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/hdui.h"
#include "engine/ui/screenshot.h"
#include "platform/plat.h"
#include "platform/plat_input.h"

// Supplies the front-end screens with their frame loop and drawing tools. fe_frame_begin pumps the
// platform, turns button states into presses and releases and copies the backdrop to the screen;
// the caller draws over it; fe_frame_end adds the pointer, runs a pending fade and presents.
// Drawing works on 8-bit palette indices, so the text functions take colour slots that fe_hue maps
// to the palette of the current backdrop. With a script loaded, time follows the frame count and
// palettes switch without fading.
int Fe_down, Fe_rdown, Fe_press, Fe_release, Fe_rpress, Fe_wheel;
// Button states of the previous frame. Presses are found by comparison with them, so
// fe_frame_begin has to run exactly once per frame.
static int Prev_l, Prev_r;

bitmap *Fe_bg;
uint8_t Fe_pal[768];
int Fe_screen_num = -1;
int Fe_need_fade_in;

// FEBGND picture numbers indexed by screen number: screen 3, for example, shows picture 14.
const int Screen_febgnd[FE_SCREENS] = {10, 0, 26, 14, 1, 12, 2, 3, 4, 5, 18, 19, 16};
const int Screen_menu_bg[FE_SCREENS] = {11, 1, 16, 15, 1, 13, 6, 7, 8, 9, 16, 16, 16};

// Palette index for each colour slot. Slots 8 and 10 are 0 here because their index differs
// between screens; it comes from Hue8 and Hue10, which are indexed by screen.
static const uint8_t Hue_color[11] = {0, 255, 247, 248, 249, 254, 253, 250, 0, 251, 0};
static const uint8_t Hue8[10] = {132, 69, 64, 132, 69, 49, 146, 129, 137, 101};
static const uint8_t Hue10[10] = {188, 233, 224, 188, 233, 241, 193, 231, 201, 238};
// The same slots matched to a picture shown by fe_show_picture; computed at first use and dropped
// when the picture changes.
static uint8_t Hue_picture[11];
static int Hue_picture_valid;

// Borrowed from the sequence given to fe_set_cursor, so it must be reset before those frames are
// freed.
bitmap *Fe_cursor_bm;
static int Fe_cursor_trans = -1;
int Fe_cursor_tip_x, Fe_cursor_tip_y;

font *Fe_font_l, *Fe_font_m, *Fe_font_s;

// The name is the lower-case one after the language letter was chosen. A null bm records a name
// the archive lacks; key is the transparent index or -1.
struct egg_cache_entry {
    char name[16];
    bitmap *bm;
    int key;
};
static egg_cache_entry Egg_cache[FE_EGG_CACHE];
int N_egg_cache;

int fe_scripted(void)
{
    // Once a loaded script is no longer active, mouse and keyboard take over again, while fe_time
    // and the fades still go by Script_n alone.
    return Script_n > 0 && script_active();
}

// ---- the frame ----

int fe_frame_begin(void)
{
    // The rest of the frame still runs after a quit; callers see it through the 0 returned at the
    // end.
    if (!plat_pump())
        Fe_quit = 1;
    int left, right;
    if (fe_scripted()) {
        script_frame();
        script_text_deliver(1);
        left = Script_btn != 0;
        right = Script_rbtn != 0;
        // Real key presses are discarded so that they do not mix with the script's input.
        key_flush();
    } else {
        int b = mouse_get_btns();
        left = b & 1;
        right = (b >> 1) & 1;
        mouse_get_pos(&Fe_mx, &Fe_my);
        Fe_key = key_inkey();
    }
    Fe_wheel = plat_mouse_wheel();
    // Must precede the update of Prev_l. A button held for three frames gives Fe_press in the
    // first, nothing in the next two, and Fe_release in the frame after.
    Fe_release = !left && Prev_l;
    Fe_press = left && !Prev_l;
    Fe_rpress = right && !Prev_r;
    Fe_down = left;
    Fe_rdown = right;
    Prev_l = left;
    Prev_r = right;
    zolmusic_frame();
    fe_speech_frame();
    gr_set_current_canvas(nullptr);
    bitmap *scr = &grd_curcanv->cv_bitmap;
    // The backdrop is copied unscaled, so another screen size gets a cleared screen instead.
    if (Fe_bg && Fe_bg->bm_w == scr->bm_w && Fe_bg->bm_h == scr->bm_h) {
        // One copy is possible only if neither bitmap has padding at the end of its rows.
        if (scr->bm_rowsize == scr->bm_w && Fe_bg->bm_rowsize == Fe_bg->bm_w)
            std::memcpy(scr->bm_data, Fe_bg->bm_data, (size_t)scr->bm_w * scr->bm_h);
        else
            for (int y = 0; y < scr->bm_h; y++)
                std::memcpy(scr->bm_data + (size_t)y * scr->bm_rowsize, Fe_bg->bm_data + (size_t)y * Fe_bg->bm_rowsize,
                            (size_t)scr->bm_w);
        zol_hdui_blit(Fe_bg, 0, 0, Fe_bg->bm_w, Fe_bg->bm_h, grd_curcanv, 0, 0, scr->bm_w, scr->bm_h);
    } else {
        gr_clear_canvas(0);
    }
    return Fe_quit ? 0 : 1;
}

void fe_frame_end(void)
{
    // Drawn last so that it lies over everything; the tip offset puts the pointing pixel, not the
    // bitmap's corner, at the mouse position.
    if (Fe_cursor_bm)
        fe_blit(Fe_cursor_bm, Fe_mx - Fe_cursor_tip_x, Fe_my - Fe_cursor_tip_y, Fe_cursor_trans);
    int scripted = Script_n > 0;
    // The fade waits for a completely drawn frame, so texts and buttons come up together with the
    // backdrop.
    if (Fe_need_fade_in) {
        Fe_need_fade_in = 0;
        if (scripted)
            gr_palette_load(Fe_pal);
        else
            gr_palette_fade_in(Fe_pal, 32, 0);
    }
    gr_present();
    // A request holds for one frame; it is served after the pointer is drawn, so the picture
    // includes it.
    if (Script_shot) {
        if (zol_write_screenshot(Script_shot))
            std::printf("Wrote %s (front end frame %d)\n", Script_shot, Fe_frame_count);
        else
            std::printf("Cannot write %s\n", Script_shot);
        std::fflush(stdout);
        Script_shot = nullptr;
    }
    Fe_frame_count++;
    // A -frames limit counts the front end's frames too and ends it as a quit.
    if (zol_fe_frame_done())
        Fe_quit = 1;
    // Limits an interactive screen to about 125 frames a second; scripted runs go as fast as they
    // can.
    if (!scripted)
        plat_sleep_ms(8);
}

void fe_input_clear(void)
{
    // Fe_down and Prev_l are left alone: a button still held does not count as a new press, but
    // its release is still reported.
    Fe_rpress = Fe_release = Fe_press = Fe_key = Fe_wheel = 0;
}

fix fe_time(void)
{
    // Scripted time is 30 frames a second: frame 45 gives 45 * 65536 / 30 = 98304, or 1.5 seconds.
    // The product needs 64 bits, as it passes the 32-bit range at frame 32768.
    if (Script_n > 0)
        return (fix)((int64_t)Fe_frame_count * 65536 / 30);
    return timer_get_fixed_seconds();
}

int fe_rand(void)
{
    return zol_rand();
}

// ---- backdrop ----

bitmap *fe_febgnd(int p, uint8_t *palette)
{
    return zol_febgnd_load(p, palette);
}

static void palette_fade_out_now(void)
{
    // Leaves an already dark screen alone, so fading twice is harmless.
    if (gr_palette_faded_out)
        return;
    if (Script_n > 0)
        gr_palette_clear();
    else
        gr_palette_fade_out(Fe_pal, 16, 0);
}

void fe_fade_out(void)
{
    palette_fade_out_now();
}

void fe_fade_in(void)
{
    Fe_need_fade_in = 1;
}

// Loads FEBGND picture p as the backdrop with its palette into Fe_pal;
// a missing picture gives the black palette with readable text colours.
static int load_backdrop(int p)
{
    uint8_t pal[768];
    bitmap *bm = zol_febgnd_load(p, pal);
    // The old backdrop is released even if the new one failed to load, so Fe_bg is then null and
    // frames are drawn on a cleared screen.
    if (Fe_bg) {
        zol_hdui_forget(Fe_bg);
        gr_free_bitmap(Fe_bg);
    }
    Fe_bg = bm;
    if (!bm) {
        zol_log("Front end: cannot load picture %d of FEBGND\n", p);
        std::memset(Fe_pal, 0, sizeof Fe_pal);
        // Byte 741 is entry 247 (247 * 3), and 27 bytes cover entries 247 to 255. That is the
        // range most text slots use, so texts show as grey on black.
        std::memset(Fe_pal + 741, 48, 27);
    } else {
        std::memcpy(Fe_pal, pal, sizeof Fe_pal);
    }
    std::memcpy(gr_palette, Fe_pal, sizeof Fe_pal);
    return bm != nullptr;
}

int fe_load_screen(int n)
{
    if (n < 0 || n >= FE_SCREENS)
        return 0;
    // The current screen is not loaded again; if the palette was faded out, it only needs fading
    // back in.
    if (n == Fe_screen_num && Fe_bg) {
        if (gr_palette_faded_out)
            Fe_need_fade_in = 1;
        return 1;
    }
    // Has to run before load_backdrop, which overwrites the Fe_pal that the fade starts from.
    palette_fade_out_now();
    gr_palette_clear();
    int ok = load_backdrop(Screen_febgnd[n]);
    // Recorded even after a failed load. Fe_bg is null then, so the next call for this screen
    // tries again.
    Fe_screen_num = n;
    Fe_need_fade_in = 1;
    return ok;
}

void fe_show_picture(int p)
{
    load_backdrop(p);
    // With -1, fe_hue matches its slots to this picture's palette. No fade is requested here;
    // callers that want one set it themselves.
    Fe_screen_num = -1;
    Hue_picture_valid = 0;
}

// ---- colour slots ----

static int nearest_in_fe_pal(int r, int g, int b)
{
    int best = 0;
    int best_d = 0x7fffffff;
    for (int i = 0; i < 256; i++) {
        int dr = Fe_pal[i * 3] - r, dg = Fe_pal[i * 3 + 1] - g, db = Fe_pal[i * 3 + 2] - b;
        int d = dr * dr + dg * dg + db * db;
        // Squared distance is enough for comparing; on a tie the lowest index stays.
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

static void picture_hues(void)
{
    uint8_t pal[768];
    // Picture 10 is the backdrop of screen 0 and serves as the colour reference. Each slot's
    // colour is read from its palette and the nearest entry of Fe_pal is stored.
    bitmap *ref = zol_febgnd_load(10, pal);
    if (!ref) {
        for (int s = 0; s < 10; s++)
            Hue_picture[s] = s == 8 ? 132 : Hue_color[s];
        Hue_picture[10] = 0;
    } else {
        gr_free_bitmap(ref);
        for (int s = 0; s <= 10; s++) {
            // 188 and 132 are the screen 0 entries of Hue10 and Hue8, as Hue_color has no index
            // for these two slots.
            int e = s == 10 ? 188 : s == 8 ? 132 : Hue_color[s];
            Hue_picture[s] = (uint8_t)nearest_in_fe_pal(pal[e * 3], pal[e * 3 + 1], pal[e * 3 + 2]);
        }
    }
    Hue_picture_valid = 1;
}

static int hue_on_screen(int s, int slot)
{
    if (slot < 0 || slot > 10)
        return 0;
    // s indexes tables of ten entries; fe_hue passes 0 to 9 only.
    if (slot == 8)
        return Hue8[s];
    if (slot == 10)
        return Hue10[s];
    return Hue_color[slot];
}

int fe_hue(int slot)
{
    int s = Fe_screen_num;
    if (s >= 0 && s <= 9)
        return hue_on_screen(s, slot);
    if (s == -1 && Fe_bg) {
        if (!Hue_picture_valid)
            picture_hues();
        return Hue_picture[slot >= 0 && slot <= 10 ? slot : 0];
    }
    // Screens from 10 up, and a missing picture, use the colours of screen 0.
    return hue_on_screen(0, slot);
}

// ---- blits ----

// Clips a copy of w x h from (sx, sy) of bm to (dx, dy) of the screen;
// false when nothing is left.
static bool clip(const bitmap *bm, int *sx, int *sy, int *w, int *h, int *dx, int *dy)
{
    const bitmap *scr = &grd_curscreen->sc_canvas.cv_bitmap;
    // Cutting at the left or top moves source and destination together: with dx -5 and w 20, w
    // becomes 15, sx 5 and dx 0. The source is handled first because that shifts the destination;
    // the destination steps can then only raise sx and sy.
    if (*sx < 0) {
        *w += *sx;
        *dx -= *sx;
        *sx = 0;
    }
    if (*sy < 0) {
        *h += *sy;
        *dy -= *sy;
        *sy = 0;
    }
    if (*dx < 0) {
        *w += *dx;
        *sx -= *dx;
        *dx = 0;
    }
    if (*dy < 0) {
        *h += *dy;
        *sy -= *dy;
        *dy = 0;
    }
    // The right and bottom limits come after the shifts, since they depend on the final origins. A
    // rectangle fully outside ends with w or h at 0 or below.
    if (*sx + *w > bm->bm_w)
        *w = bm->bm_w - *sx;
    if (*sy + *h > bm->bm_h)
        *h = bm->bm_h - *sy;
    if (*dx + *w > scr->bm_w)
        *w = scr->bm_w - *dx;
    if (*dy + *h > scr->bm_h)
        *h = scr->bm_h - *dy;
    return *w > 0 && *h > 0;
}

// Does no bounds checks and relies on clip having run. A negative key copies whole rows, otherwise
// pixels equal to key are left out.
static void copy_rows(const bitmap *bm, int sx, int sy, int w, int h, int dx, int dy, int key)
{
    bitmap *scr = &grd_curscreen->sc_canvas.cv_bitmap;
    for (int y = 0; y < h; y++) {
        const uint8_t *s = bm->bm_data + (size_t)(sy + y) * bm->bm_rowsize + sx;
        uint8_t *d = scr->bm_data + (size_t)(dy + y) * scr->bm_rowsize + dx;
        if (key < 0) {
            std::memcpy(d, s, (size_t)w);
        } else {
            for (int x = 0; x < w; x++)
                if (s[x] != key)
                    d[x] = s[x];
        }
    }
}

void fe_blit_part(bitmap *bm, int sx, int sy, int w, int h, int dx, int dy, int key)
{
    if (!bm || !bm->bm_data || !grd_curscreen)
        return;
    // Clipping works on copies because the high-resolution layer below is given the unclipped
    // rectangle.
    int csx = sx, csy = sy, cw = w, ch = h, cdx = dx, cdy = dy;
    if (!clip(bm, &csx, &csy, &cw, &ch, &cdx, &cdy))
        return;
    copy_rows(bm, csx, csy, cw, ch, cdx, cdy, key);
    zol_hdui_blit_key(bm, sx, sy, w, h, &grd_curscreen->sc_canvas, dx, dy, w, h, key);
}

void fe_blit(bitmap *bm, int x, int y, int key)
{
    if (bm)
        fe_blit_part(bm, 0, 0, bm->bm_w, bm->bm_h, x, y, key);
}

// Erases what was drawn in a rectangle by copying the same part of the backdrop over it.
void fe_restore(int x, int y, int w, int h)
{
    if (Fe_bg)
        fe_blit_part(Fe_bg, x, y, w, h, x, y, -1);
}

void fe_rect(int x, int y, int w, int h, int color)
{
    if (!grd_curscreen)
        return;
    bitmap *scr = &grd_curscreen->sc_canvas.cv_bitmap;
    // The size shrinks by the part cut off: x -4 with w 10 becomes x 0 with w 6. memset writes
    // without checks, so all four edges are cut first.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (x + w > scr->bm_w)
        w = scr->bm_w - x;
    if (y + h > scr->bm_h)
        h = scr->bm_h - y;
    if (w <= 0 || h <= 0)
        return;
    for (int r = 0; r < h; r++)
        std::memset(scr->bm_data + (size_t)(y + r) * scr->bm_rowsize + x, color, (size_t)w);
}

// ---- archive bitmaps ----

static bitmap *expand_egg(int index)
{
    // The pixels may not be in memory yet, so bm_data is tested only after paging in.
    piggy_bitmap_page_in(index);
    const bitmap *src = &GameBitmaps[index];
    if (!src->bm_data || src->bm_w <= 0 || src->bm_h <= 0)
        return nullptr;
    bitmap *bm = gr_create_bitmap(src->bm_w, src->bm_h);
    if (!bm)
        return nullptr;
    if (src->bm_flags & BM_FLAG_RLE) {
        // Packed layout: 4 bytes, then one length byte per row, then the rows one after another.
        // With 16 rows the first row's data starts at byte 20.
        const uint8_t *p = src->bm_data + 4 + src->bm_h;
        for (int y = 0; y < src->bm_h; y++) {
            int len = src->bm_data[4 + y];
            gr_rle_decode(p, len, bm->bm_data + (size_t)y * bm->bm_rowsize, bm->bm_w);
            p += len;
        }
    } else {
        for (int y = 0; y < src->bm_h; y++)
            std::memcpy(bm->bm_data + (size_t)y * bm->bm_rowsize, src->bm_data + (size_t)y * src->bm_rowsize,
                        (size_t)src->bm_w);
    }
    return bm;
}

// Returns the named archive bitmap from a cache, expanding it on first use. The cache keeps
// ownership: callers must not free the result, and the same name gives the same pointer while it
// is cached.
bitmap *fe_egg_bitmap(const char *name, int *key)
{
    if (key)
        *key = -1;
    if (!name)
        return nullptr;
    char lower[12];
    int n = 0;
    for (; name[n] && n < 11; n++)
        lower[n] = (char)std::tolower((unsigned char)name[n]);
    lower[n] = 0;
    int art = zol_lang_art_index();
    // A name ending in "e" may have a variant per language. With index 1, "panele" becomes
    // "panelf"; if the archive lacks that, the "e" is put back.
    if (n >= 2 && lower[n - 1] == 'e' && art != 0) {
        static const char Letters[] = "efgi123";
        if (art > 0 && art < (int)sizeof Letters - 1)
            lower[n - 1] = Letters[art];
        if (!zol_lang_art_has_egg(lower))
            lower[n - 1] = 'e';
    }
    for (int i = 0; i < N_egg_cache; i++)
        if (!std::strcmp(Egg_cache[i].name, lower)) {
            if (key)
                *key = Egg_cache[i].key;
            return Egg_cache[i].bm;
        }
    // Index 0 means not found.
    int index = piggy_find_bitmap(lower);
    bitmap *bm = index > 0 ? expand_egg(index) : nullptr;
    int k = -1;
    if (bm) {
        zol_lang_art_egg(bm, lower);
        k = (GameBitmaps[index].bm_flags & BM_FLAG_TRANSPARENT) ? 255 : -1;
    } else {
        zol_log("Front end: no bitmap '%s' in the archive\n", lower);
    }
    if (key)
        *key = k;
    // Past the cache's room every call expands the bitmap anew; those
    // copies are kept too (the callers never free them).
    if (N_egg_cache < FE_EGG_CACHE) {
        // Failed lookups are stored as well, so a missing name is searched and logged once while
        // there is room.
        egg_cache_entry &e = Egg_cache[N_egg_cache++];
        str_copy(e.name, sizeof e.name, lower);
        e.bm = bm;
        e.key = k;
    } else if (bm) {
        static bitmap **Extra;
        static int N_extra, Extra_room;
        if (N_extra == Extra_room) {
            int room = Extra_room ? Extra_room * 2 : 64;
            bitmap **grown = (bitmap **)std::realloc(Extra, sizeof(bitmap *) * (size_t)room);
            // The old array stays valid when realloc fails, and the caller still gets its bitmap.
            if (!grown)
                return bm;
            Extra = grown;
            Extra_room = room;
        }
        Extra[N_extra++] = bm;
    }
    return bm;
}

// ---- texts ----

void fe_string_size(font *f, const char *text, int *w, int *h)
{
    *w = *h = 0;
    // Without a font or text the size stays 0 by 0, so callers can compute positions without a
    // check.
    if (!f || !text)
        return;
    gr_set_current_canvas(nullptr);
    gr_set_curfont(f);
    int aw;
    gr_get_string_size(text, w, h, &aw);
}

// Splits a text into lines of at most 255 characters; calls fn for each.
template <typename Fn> static int each_line(const char *text, Fn fn)
{
    int n = 0;
    const char *p = text;
    for (;;) {
        const char *e = p;
        // The limit of 255 leaves room for the closing zero in line.
        while (*e && *e != '\n' && e - p < 255)
            e++;
        char line[256];
        size_t len = (size_t)(e - p);
        std::memcpy(line, p, len);
        line[len] = 0;
        fn(n, line);
        n++;
        if (!*e)
            break;
        // A line break is skipped, but a cut at the length limit loses nothing: 300 characters
        // give lines of 255 and 45. An empty text still counts as one empty line, and so does the
        // end after a final line break.
        p = *e == '\n' ? e + 1 : e;
    }
    return n;
}

static int line_width(const char *line)
{
    int w = 0, h = 0, aw = 0;
    if (*line)
        gr_get_string_size(line, &w, &h, &aw);
    return w;
}

static void draw_line(int x, int y, int slot, int shadow, const char *line)
{
    if (!*line)
        return;
    // A negative shadow slot means none. The shadow goes first, one pixel down and right, so the
    // text covers it.
    if (shadow >= 0) {
        gr_set_fontcolor(fe_hue(shadow), -1);
        gr_string(x + 1, y + 1, line);
    }
    gr_set_fontcolor(fe_hue(slot), -1);
    gr_string(x, y, line);
}

void fe_string_in(font *f, int x, int y, int w, int h, int slot, int shadow, const char *text)
{
    if (!f || !text || !*text)
        return;
    gr_set_current_canvas(nullptr);
    gr_set_curfont(f);
    int step = f->ft_h + 1;
    // A first pass that only counts, since vertical centring needs the number of lines before any
    // is drawn.
    int lines = each_line(text, [](int, const char *) {});
    // With h 0 the text starts at y. Otherwise it is centred: 3 lines of step 11 in a height of
    // 100 start (100 - 33) / 2 = 33 pixels below y.
    int top = h ? y + (h - lines * step) / 2 : y;
    each_line(text, [&](int i, const char *line) {
        draw_line(x + (w - line_width(line)) / 2, top + i * step, slot, shadow, line);
    });
}

void fe_string(font *f, int x, int y, int slot, int shadow, const char *text)
{
    if (!f || !text)
        return;
    if (x == FE_CENTER) {
        fe_string_in(f, 0, y, 640, 0, slot, shadow, text);
        return;
    }
    gr_set_current_canvas(nullptr);
    gr_set_curfont(f);
    int step = f->ft_h + 1;
    each_line(text, [&](int i, const char *line) { draw_line(x, y + i * step, slot, shadow, line); });
}

const char *fe_text(int n)
{
    return engine_text(n);
}

// Falls back to a shared game font when the file is missing or unreadable, so the result must not
// be closed without comparing it with Gamefonts, as close_fonts does.
font *fe_font_load(const char *name)
{
    char path[600];
    if (!zol_find_file(name, path, sizeof path)) {
        zol_log("Front end: no font file %s\n", name);
        return Gamefonts[4];
    }
    font *f = gr_init_font(path);
    return f ? f : Gamefonts[4];
}

// ---- pointer ----

void fe_set_cursor(fe_sequence *seq, int n)
{
    if (!seq || seq->count <= 0) {
        Fe_cursor_bm = nullptr;
        return;
    }
    // Any frame number out of range, negative ones included, selects the last frame.
    if (n < 0 || n >= seq->count)
        n = seq->count - 1;
    bitmap *bm = seq->frames[n];
    Fe_cursor_bm = bm;
    Fe_cursor_trans = seq->transparent;
    Fe_cursor_tip_x = Fe_cursor_tip_y = 0;
    if (Zol_fe_original_input || !bm)
        return;
    uint8_t clear = (uint8_t)(seq->transparent & 0xff);
    // Searches column by column, so the tip is the topmost opaque pixel of the leftmost column
    // that has one. A fully clear bitmap keeps the tip at 0, 0.
    for (int x = 0; x < bm->bm_w; x++)
        for (int y = 0; y < bm->bm_h; y++)
            if (bm->bm_data[(size_t)y * bm->bm_rowsize + x] != clear) {
                Fe_cursor_tip_x = x;
                Fe_cursor_tip_y = y;
                return;
            }
}

void fe_frame_reset(void)
{
    if (Fe_bg)
        gr_free_bitmap(Fe_bg);
    Fe_bg = nullptr;
    Fe_screen_num = -1;
    Fe_need_fade_in = 0;
    // The slots matched to the old picture no longer apply; fe_hue computes them again when
    // needed.
    Hue_picture_valid = 0;
    Fe_cursor_bm = nullptr;
    // A button held across the reset counts as a new press in the next frame.
    Prev_l = Prev_r = 0;
    Fe_down = Fe_rdown = 0;
    fe_input_clear();
    N_egg_cache = 0;
}
