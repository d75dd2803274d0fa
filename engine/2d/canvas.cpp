// Canvases: drawing targets with a current colour and font.
#include "engine/2d/gr.h"
#include "engine/mem/mem.h"

// Creates, selects and releases the canvases that drawing goes to. A canvas made by
// gr_create_canvas owns its pixels, and a sub-canvas shares those of its parent.
// gr_set_current_canvas picks the target and copies its colour, pixel pointer and rowsize into the
// gr_var_ globals. Drawing state lives in each canvas, so switching canvases switches colour and
// font as well.
static const char *const CANVAS_SRC = "engine/2d/canvas.cpp";

canvas *grd_curcanv;
// Copies of the current canvas's values: changing bm_data or bm_rowsize later does not reach them
// until the canvas is selected again.
int gr_var_color;
uint8_t *gr_var_bitmap;
int gr_var_bwidth;

canvas *gr_create_canvas(int w, int h)
{
    canvas *cv = (canvas *)mem_malloc(sizeof(canvas), "Unknown", CANVAS_SRC, __LINE__, 1);
    int n = (w > 0 && h > 0) ? w * h : 0;
    // A new canvas starts cleared to colour 0.
    uint8_t *data = (uint8_t *)mem_malloc((uint32_t)(n > 0 ? n : 1), "Unknown", CANVAS_SRC, __LINE__, 1);
    gr_init_canvas(cv, data, BM_LINEAR, w, h);
    return cv;
}

void gr_init_canvas(canvas *cv, uint8_t *pixels, int type, int w, int h)
{
    gr_init_bitmap(&cv->cv_bitmap, type, 0, 0, w, h, w, pixels);
    cv->cv_color = 0;
    cv->cv_drawmode = 0;
    cv->cv_font = nullptr;
    cv->cv_font_fg_color = 0;
    cv->cv_font_bg_color = 0;
}

void gr_init_sub_canvas(canvas *cv, canvas *parent, int x, int y, int w, int h)
{
    const bitmap *p = &parent->cv_bitmap;
    gr_init_bitmap(&cv->cv_bitmap, p->bm_type, p->bm_x + x, p->bm_y + y, w, h, p->bm_rowsize,
                   p->bm_data + x + y * p->bm_rowsize);
    // Colours and font are copied once; later changes in the parent do not reach the sub-canvas.
    cv->cv_color = parent->cv_color;
    cv->cv_drawmode = parent->cv_drawmode;
    cv->cv_font = parent->cv_font;
    cv->cv_font_fg_color = parent->cv_font_fg_color;
    cv->cv_font_bg_color = parent->cv_font_bg_color;
}

canvas *gr_create_sub_canvas(canvas *parent, int x, int y, int w, int h)
{
    canvas *cv = (canvas *)mem_malloc(sizeof(canvas), "Unknown", CANVAS_SRC, __LINE__, 1);
    gr_init_sub_canvas(cv, parent, x, y, w, h);
    return cv;
}

void gr_free_canvas(canvas *cv)
{
    if (!cv)
        return;
    // Frees the pixels too, so a sub-canvas must go to gr_free_sub_canvas instead.
    if (cv->cv_bitmap.bm_data)
        mem_free(cv->cv_bitmap.bm_data);
    mem_free(cv);
}

void gr_free_sub_canvas(canvas *cv)
{
    if (cv)
        mem_free(cv);
}

void gr_set_current_canvas(canvas *cv)
{
    // NULL selects the screen's canvas. Without a screen there is no current canvas afterwards,
    // and the gr_var_ copies keep their old values.
    if (!cv)
        cv = grd_curscreen ? &grd_curscreen->sc_canvas : nullptr;
    grd_curcanv = cv;
    if (!cv)
        return;
    // The unsigned view sends negative colours to 0 as well: -1 reads as 65535. cv_color itself is
    // left alone.
    uint16_t c = (uint16_t)cv->cv_color;
    gr_var_color = c <= 255 ? c : 0;
    gr_var_bitmap = cv->cv_bitmap.bm_data;
    gr_var_bwidth = cv->cv_bitmap.bm_rowsize;
}

void gr_setcolor(int color)
{
    grd_curcanv->cv_color = (int16_t)color;
    gr_var_color = color;
}

void gr_clear_canvas(int color)
{
    gr_setcolor(color);
    // The corners are inclusive, hence the - 1. The clearing colour stays the current colour.
    gr_rect(0, 0, grd_curcanv->cv_bitmap.bm_w - 1, grd_curcanv->cv_bitmap.bm_h - 1);
}

void gr_show_canvas(canvas *cv)
{
    if (!grd_curscreen)
        return;
    // Uses the canvas's position, not its pixel pointer, so only a canvas lying in the screen's
    // frame memory can be shown. Position (0, 200) with a rowsize of 320 starts the display at
    // 64000.
    gr_display_start = cv->cv_bitmap.bm_x + cv->cv_bitmap.bm_y * grd_curscreen->sc_canvas.cv_bitmap.bm_rowsize;
    gr_present();
}
