// The screen: frame memory, graphics modes, start-up and shut-down of the
// 2D layer, and the hand-over of finished frames to the platform.
#include <cstdlib>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/shutdown.h"
#include "engine/mem/mem.h"
#include "platform/plat.h"

// Sets up the screen in static frame memory and hands finished frames to the platform. gr_init
// allocates the screen record, sets a mode and registers the closing step; gr_set_mode can also be
// called later to change size. The screen's canvas draws into the frame memory, and
// gr_display_start selects which part gr_present shows. Platform access goes through the
// Gr_platform table.
static const char *const GR_SRC = "engine/2d/gr.cpp";

screen *grd_curscreen;
uint8_t gr_frame_memory[GR_FRAME_MEMORY_SIZE];
uint8_t *gr_video_memory = gr_frame_memory;
int gr_display_start;
int gr_refresh_hz = 70;
int gr_installed;
int gr_wait_for_retrace = 1;
static int gr_fade_table_selector;
static int gr_palette_selector;

// The entries can be replaced. Only present is tested for null before its call; the timing entries
// must be set before gr_sync_display.
gr_platform_calls Gr_platform = {plat_present, plat_time_us, plat_sleep_ms, plat_pump};

struct mode_size {
    int16_t w, h;
};

// Indexed by mode number 0 to 12.
static const mode_size modex_sizes[13] = {
    {320, 200}, {320, 200}, {320, 240}, {360, 200}, {360, 240}, {376, 282}, {320, 400},
    {320, 480}, {360, 400}, {360, 480}, {360, 360}, {376, 308}, {376, 564},
};

int gr_vesa_checkmode(int mode)
{
    switch (mode) {
    case 256:
    case 257:
    case 258:
    case 259:
    case 261: return 0;
    default: return 4;
    }
}

static int gr_vesa_setmodea(int mode)
{
    return gr_vesa_checkmode(mode);
}

static int gr_init_A0000(void)
{
    return 0;
}

// The VESA mode number checked for modes 13..18 and 20; 0 for the others.
static int vesa_mode_of(int mode)
{
    switch (mode) {
    case 13: return 256;
    case 14: return 257;
    case 15: return 259;
    case 16: return 261;
    case 17: return 272;
    case 18: return 275;
    case 20: return 258;
    default: return 0;
    }
}

int gr_check_mode(int mode)
{
    if ((mode >= 0 && mode <= 12) || mode == 19)
        return 0;
    // Modes 17 and 18 map to 272 and 275, which the VESA check refuses, so they return 4. Result 0
    // means usable, 11 means not a mode this check knows.
    if (mode >= 13 && mode <= 18)
        return gr_vesa_checkmode(vesa_mode_of(mode));
    return 11;
}

int gr_set_mode(int mode)
{
    // -1 succeeds without changing anything.
    if (mode == -1)
        return 0;
    int vesa = vesa_mode_of(mode);
    if (vesa) {
        int r = gr_vesa_checkmode(vesa);
        if (r == 0)
            r = gr_vesa_setmodea(vesa);
        // Returns before memory or screen are touched, so a refused mode leaves the old one in
        // place.
        if (r)
            return r;
    }
    int w, h, rowsize, hz;
    switch (mode) {
    case 13:
        w = 640;
        h = 400;
        hz = 70;
        break;
    case 14:
        w = 640;
        h = 480;
        hz = 60;
        break;
    case 15:
        w = 800;
        h = 600;
        hz = 60;
        break;
    case 16:
        w = 1024;
        h = 768;
        hz = 60;
        break;
    case 19:
        w = 320;
        h = 100;
        hz = 70;
        break;
    case 20:
        w = 400;
        h = 600;
        hz = 60;
        break;
    case 21:
        w = 160;
        h = 100;
        hz = 70;
        break;
    case 22:
        w = 320;
        h = 400;
        hz = 70;
        break;
    default: {
        // Numbers without a size of their own fall back to the first entry, 320 by 200.
        const mode_size &m = (mode >= 0 && mode <= 12) ? modex_sizes[mode] : modex_sizes[0];
        w = m.w;
        h = m.h;
        hz = (h == 100 || h == 200 || h == 400) ? 70 : 60;
        break;
    }
    }
    rowsize = w;

    std::memset(gr_frame_memory, 0, sizeof gr_frame_memory);
    gr_refresh_hz = hz;
    gr_display_start = 0;

    // Without a screen record only the memory, refresh rate and display start are set.
    if (!grd_curscreen)
        return 0;
    std::memset(grd_curscreen, 0, sizeof(screen));
    grd_curscreen->sc_mode = (uint16_t)mode;
    grd_curscreen->sc_w = (int16_t)w;
    grd_curscreen->sc_h = (int16_t)h;
    // Pixel aspect against a 4:3 display in 16.16 fixed point: 640 by 480 gives 65536, or 1.0, and
    // 320 by 200 gives 78643, about 1.2.
    int64_t aspect = ((int64_t)3 * w * 65536) / ((int64_t)4 * h);
    grd_curscreen->sc_aspect = (fix)(aspect > INT32_MAX ? INT32_MAX : aspect);
    gr_init_bitmap(&grd_curscreen->sc_canvas.cv_bitmap, BM_LINEAR, 0, 0, w, h, rowsize, gr_video_memory);
    // The screen's canvas was just rebuilt, so it is selected again to refresh the gr_var_ copies.
    gr_set_current_canvas(nullptr);
    gr_palette_clear();
    return 0;
}

int gr_close(void)
{
    if (gr_installed) {
        // Cleared first, so a second call, such as the shutdown step after an explicit close, does
        // nothing.
        gr_installed = 0;
        gr_palette_fade_out(gr_palette, 32, 0);
        gr_palette_set_gamma(0);
        // Compared before the record is freed, because the screen's canvas lies inside it.
        if (grd_curcanv == &grd_curscreen->sc_canvas)
            grd_curcanv = nullptr;
        mem_free(grd_curscreen);
        grd_curscreen = nullptr;
    }
    return 0;
}

static void gr_close_step(void)
{
    gr_close();
}

int gr_init(int mode)
{
    if (gr_installed)
        return 1;
    if (gr_init_A0000())
        return 10;
    gr_palette_read(gr_pal_default);
    gr_palette_clear();
    // A failed gr_init leaves the record allocated; the next attempt picks it up here.
    if (!grd_curscreen)
        grd_curscreen = (screen *)mem_malloc(sizeof(screen), "Unknown", GR_SRC, __LINE__, 1);
    std::memset(grd_curscreen, 0, sizeof(screen));
    int r = gr_set_mode(mode);
    // The mode's error code is passed on, and gr_installed stays 0, so gr_init can be tried again.
    if (r) {
        gr_palette_fade_out(gr_palette, 32, 0);
        gr_palette_set_gamma(0);
        return r;
    }
    canvas *sc = &grd_curscreen->sc_canvas;
    sc->cv_color = 0;
    sc->cv_drawmode = 0;
    sc->cv_font = nullptr;
    sc->cv_font_fg_color = 0;
    sc->cv_font_bg_color = 0;
    gr_set_current_canvas(sc);
    gr_installed = 1;
    gr_fade_table_selector = 0;
    gr_palette_selector = 0;
    shutdown_register(gr_close_step);
    return 0;
}

void gr_present(void)
{
    if (!grd_curscreen || grd_curscreen->sc_w <= 0 || grd_curscreen->sc_h <= 0)
        return;
    int w = grd_curscreen->sc_w, h = grd_curscreen->sc_h;
    int rowsize = grd_curscreen->sc_canvas.cv_bitmap.bm_rowsize;
    int64_t offset = gr_display_start;
    // Checks that the last shown pixel lies in frame memory, and otherwise shows from the start.
    // At 320 by 200 with rowsize 320 the frame ends at offset + 64000.
    if (offset < 0 || w + offset + (int64_t)rowsize * (h - 1) > GR_FRAME_MEMORY_SIZE)
        offset = 0;
    if (Gr_platform.present)
        Gr_platform.present(gr_video_memory + offset, w, h, rowsize, gr_dac_palette);
}

void gr_sync_display(void)
{
    uint64_t period = gr_refresh_hz > 0 ? (uint64_t)(1000000 / gr_refresh_hz) : 14285;
    uint64_t now = Gr_platform.time_us();
    // Waits for the next multiple of the refresh period on the platform clock. At 70 Hz the period
    // is 14285 microseconds, so a call at 20000 waits until 28570; a call exactly on a multiple
    // waits a full period.
    uint64_t target = (now / period + 1) * period;
    Gr_platform.pump();
    while (Gr_platform.time_us() < target)
        Gr_platform.sleep_ms(1);
}

void gr_vesa_setstart(int x, int y)
{
    int rowsize = grd_curscreen ? grd_curscreen->sc_canvas.cv_bitmap.bm_rowsize : 0;
    // Both coordinates are cut to 16 unsigned bits. Without a screen the rowsize is 0 and y has no
    // effect.
    gr_display_start = (uint16_t)x + (uint16_t)y * rowsize;
    gr_present();
}

void gr_modex_setstart(int x, int y, int)
{
    gr_vesa_setstart(x, y);
}
