// The screen of play: render buffers, screen modes, cockpit and window,
// and the drawing of one picture.
#include "engine/game/gamescreen.h"

#include <cstdio>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/palette.h"
#include "engine/base/error.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/base/translate.h"
#include "engine/data/piggy.h"
#include "engine/g3/g3gpu.h"
#include "engine/game/game.h"
#include "engine/game/endlevel.h"
#include "engine/game/newdemo.h"
#include "engine/game/player.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/mem/mem.h"
#include "engine/render/render.h"
#include "engine/spells/playerhold.h"
#include "engine/frontend/descwin.h"
#include "engine/frontend/scroll.h"
#include "engine/frontend/dialogue.h"
#include "engine/ui/gauges.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/hud.h"
#include "engine/ui/controls.h"
#include "engine/ui/display.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

static void fill_background(int x, int y, int w, int h, int dx, int dy);
static void game_draw_hud_stuff(void);

static const char *const GAME_SRC = "engine/main/game";

int VR_eye_offset_changed, VR_low_res, VR_sensitivity, VR_show_hud = 1, Game_simuleyes_flag;
static int VR_switch_eyes, VR_eye_width = 0xB333, VR_eye_offset = -6;
int simuleyes_offset_ratio;
static int simuleyes_adjusted_offset_ratio = -561739;

// No mode has been set at first, so the first set_screen_mode call goes through a full change.
int Screen_mode = -1;
// The cockpit to return to when the rear view ends. check_rear_view stores it just before it
// switches the picture.
static int old_cockpit_mode;
// Rows above the status bar. It stays 0 until set_screen_mode first enters the game with
// VR_render_mode 0, and that 0 is the sign to give the window its starting height.
int max_window_h;
// The mask made by init_cockpit_picture from the cockpit's hole. While it is set,
// game_render_frame_mono copies the view through it instead of as a plain rectangle.
static ibitblt_run *Game_cockpit_copy_code;
// The cockpit mode last drawn on each screen page; -1 matches no mode and so makes update_cockpits
// draw.
int last_drawn_cockpit[2] = {-1, -1};
int force_cockpit_redraw;
// Nonzero renders into the offscreen buffer and copies the result to a page; 0 renders straight
// into page 0.
int Game_double_buffer = 1;
// The tile for the border around a small window. Its pixels are freed by gamescreen_close, and
// without pixels the border functions draw nothing.
bitmap background_bitmap;
int framerate_on;
// A ring of the last 8 real frame times. frame_time_total is kept equal to its sum, so the two
// must change together.
fix frame_time_list[8];
int frame_time_cntr;
fix frame_time_total;
char Framerate_text[16];
fix Show_view_text_timer;

// The steps of grow_window and shrink_window.
constexpr int WINDOW_STEP_W = 24;
// The window is centred, so one step uncovers half of its size on each side: 12 columns left and
// right, 6 rows above and below.
constexpr int WINDOW_STEP_H = 12;
// Holding the rear-view button this long makes its release end the view.
constexpr fix REAR_VIEW_HOLD_TIME = 0x4000;
// Longer countdowns stay hidden: 126 is drawn, 127 is not.
constexpr fix MAX_COUNTDOWN_SHOWN = 126;

// ---- buffers ----

void game_init_render_buffers(int screen_mode, int render_w, int render_h, int use_paging, int render_method,
                              int compatible_menus)
{
    // While a buffer exists the call changes nothing, not even the sizes. gamescreen_close has to
    // come first before other dimensions can take effect.
    if (VR_offscreen_buffer)
        return;
    VR_screen_mode = screen_mode;
    VR_render_width = render_w;
    VR_render_height = render_h;
    VR_use_paging = (uint8_t)use_paging;
    VR_render_mode = render_method;
    VR_compatible_menus = compatible_menus;
    VR_switch_eyes = 0;
    VR_eye_width = 0xB333;
    VR_eye_offset = -6;
    simuleyes_adjusted_offset_ratio = -561739;
    Game_window_w = render_w;
    Game_window_h = render_h;
    // Methods 1 and 2 need two separate pictures, placed one above the other; the rest let both
    // render buffers share the same pixels. At 320x200, method 1 makes a 320x400 buffer whose
    // second picture starts at row 200.
    int stacked = render_method == 1 || render_method == 2;
    int h = stacked ? 2 * render_h : render_h;
    // The buffer has at least 200 rows, even for a lower picture.
    VR_offscreen_buffer = gr_create_canvas(render_w, h > 200 ? h : 200);
    gr_init_sub_canvas(&VR_render_buffer[0], VR_offscreen_buffer, 0, 0, render_w, render_h);
    if (stacked)
        gr_init_sub_canvas(&VR_render_buffer[1], VR_offscreen_buffer, 0, render_h, render_w, render_h);
    else
        gr_init_sub_canvas(&VR_render_buffer[1], VR_offscreen_buffer, 0, 0, render_w, render_h);
    // The view covers the whole picture until init_cockpit fits it to the cockpit mode.
    game_init_render_sub_buffers(0, 0, render_w, render_h);
}

// Sets the view rectangle, relative to each render buffer. The sub-buffers own no pixels, so they
// hold good only as long as VR_offscreen_buffer does.
void game_init_render_sub_buffers(int x, int y, int w, int h)
{
    for (int i = 0; i < 2; i++)
        gr_init_sub_canvas(&VR_render_sub_buffer[i], &VR_render_buffer[i], x, y, w, h);
}

// 1 when the canvas draws into the pixels of the buffer.
static int draws_into(const canvas *cv, const canvas *buffer)
{
    const uint8_t *base = buffer->cv_bitmap.bm_data;
    const uint8_t *p = cv->cv_bitmap.bm_data;
    // Counted with the row size, not the width, so that padding at the end of rows belongs to the
    // buffer too.
    size_t size = (size_t)buffer->cv_bitmap.bm_rowsize * (size_t)buffer->cv_bitmap.bm_h;
    return base && p >= base && p < base + size;
}

// Frees what the screen of play owns. The render buffers and sub-buffers are windows into the
// freed pixels and may not be drawn into until game_init_render_buffers has run again.
void gamescreen_close(void)
{
    // The current canvas leaves the pixels that go.
    if (VR_offscreen_buffer && grd_curcanv && draws_into(grd_curcanv, VR_offscreen_buffer))
        gr_set_current_canvas(nullptr);
    gr_free_canvas(VR_offscreen_buffer);
    // The null lets game_init_render_buffers build a new buffer.
    VR_offscreen_buffer = nullptr;
    if (Game_cockpit_copy_code)
        d_free(Game_cockpit_copy_code);
    if (background_bitmap.bm_data)
        d_free(background_bitmap.bm_data);
}

// ---- screen modes ----

// A cockpit picture of the tables, or null.
static bitmap *cockpit_picture(int mode)
{
    // Two indexes are checked in turn: the mode into the cockpit table, then the bitmap number
    // found there into the bitmap list.
    if (mode < 0 || mode >= N_COCKPIT_BITMAPS)
        return nullptr;
    int n = cockpit_bitmap[mode];
    if (n < 0 || n >= Num_bitmap_files || n >= MAX_BITMAP_FILES || !GameBitmaps[n].bm_data)
        return nullptr;
    // The picture is paged in before it is handed out, because the callers draw it at once or read
    // its height.
    piggy_bitmap_page_in(n);
    return &GameBitmaps[n];
}

// The screen pages over the screen: page 1 below page 0 with paging.
static void init_screen_pages(int paging)
{
    canvas *screen = &grd_curscreen->sc_canvas;
    int w = grd_curscreen->sc_w, h = grd_curscreen->sc_h;
    gr_init_sub_canvas(&VR_screen_pages[0], screen, 0, 0, w, h);
    // At 320x200 with paging, page 1 starts at row 200. Without paging both pages are the same
    // pixels.
    gr_init_sub_canvas(&VR_screen_pages[1], screen, 0, paging ? h : 0, w, h);
}

static void set_graphics_mode(int mode, const char *message)
{
    // The message goes through "%s" so that a percent sign in a translation is not taken as a
    // format.
    if (gr_set_mode(mode) != 0)
        Error("%s", message);
}

// Asking for the mode already set just selects the current page again. A real change sets the
// graphics mode if it differs, rebuilds the pages, goes back to page 0 and then lays out the
// cockpit, which depends on the sizes set before it.
int set_screen_mode(int mode)
{
    if (mode == SCREEN_MENU) {
        // With VR_compatible_menus a menu can be drawn on the game's own screen, so Screen_mode
        // stays SCREEN_GAME and the later return to the game needs no mode change.
        if (Screen_mode == SCREEN_MENU || (Screen_mode == SCREEN_GAME && VR_compatible_menus)) {
            gr_set_current_canvas(&VR_screen_pages[VR_current_page]);
            return 1;
        }
        Screen_mode = SCREEN_MENU;
        if (!grd_curscreen || grd_curscreen->sc_mode != SM_320x200) {
            set_graphics_mode(SM_320x200, zol_tr("Cannot set screen mode for game!"));
            gr_palette_load(gr_palette);
        }
        init_screen_pages(0);
    } else if (mode == SCREEN_GAME) {
        if (Screen_mode == SCREEN_GAME) {
            gr_set_current_canvas(&VR_screen_pages[VR_current_page]);
            return 1;
        }
        Screen_mode = SCREEN_GAME;
        if (!grd_curscreen || grd_curscreen->sc_mode != VR_screen_mode) {
            if (VR_screen_mode == SM_640x480)
                set_graphics_mode(VR_screen_mode,
                                  zol_tr("Cannot set screen mode for game!\nMake sure that you have a VESA driver "
                                         "loaded\nthat can display 640x480 in 256 colors.\n"));
            else
                set_graphics_mode(VR_screen_mode, zol_tr("Cannot set screen mode for game!"));
        }
        if (VR_render_mode) {
            Cockpit_mode = CM_FULL_SCREEN;
        } else {
            // Just the first entry sizes the window; later ones keep the height the player chose.
            // With a 200-row screen and a 48-row bar, max_window_h becomes 152, and so does
            // Game_window_h the first time.
            int was = max_window_h;
            bitmap *bar = cockpit_picture(CM_STATUS_BAR);
            max_window_h = grd_curscreen->sc_h - (bar ? bar->bm_h : 0);
            if (was == 0)
                Game_window_h = max_window_h;
        }
        init_screen_pages(VR_use_paging);
    } else {
        Error(zol_tr_fmt("Invalid screen mode %d"), mode);
    }
    VR_current_page = 0;
    init_cockpit();
    // init_cockpit ends by setting a null canvas, so the page has to be selected after it.
    gr_set_current_canvas(&VR_screen_pages[0]);
    if (VR_use_paging)
        gr_show_canvas(&VR_screen_pages[0]);
    return 1;
}

// Without VR_compatible_menus, the detour through the menu is what forces the work: asking for
// SCREEN_GAME while already in it would just reselect the page.
void game_reset_screen_mode(void)
{
    if (VR_screen_mode == SM_320x200)
        gr_set_mode(6);
    set_screen_mode(SCREEN_MENU);
    set_screen_mode(SCREEN_GAME);
}

void vr_reset_display(void)
{
    if (VR_render_mode)
        game_reset_screen_mode();
}

// With paging the current page changes with each picture, so the result should be fetched anew
// rather than kept.
canvas *get_current_game_screen(void)
{
    return &VR_screen_pages[VR_current_page];
}

// ---- cockpit ----

// The window of the status-bar mode, centred above the bar.
static void place_status_bar_window(void)
{
    // A window too tall for the space above the bar, such as one sized for the full screen,
    // becomes the widest one at the top left.
    if (Game_window_h > max_window_h) {
        Game_window_h = max_window_h;
        Game_window_w = VR_render_width;
        game_init_render_sub_buffers(0, 0, Game_window_w, Game_window_h);
        return;
    }
    // A 296x140 window in a 320x152 space is placed at 12, 6.
    game_init_render_sub_buffers((VR_render_width - Game_window_w) / 2, (max_window_h - Game_window_h) / 2,
                                 Game_window_w, Game_window_h);
}

// A cockpit picture's hole: the window and the copy mask that puts the view
// into it. Without the picture the window is the whole buffer.
static void init_cockpit_picture(int mode)
{
    bitmap *bm = cockpit_picture(mode);
    if (!bm || !VR_offscreen_buffer) {
        game_init_render_sub_buffers(0, 0, VR_render_width, VR_render_height);
        return;
    }
    // The picture is drawn into the offscreen buffer so that the hole is searched and the mask
    // built in the buffer's own row layout. Both must happen before a view is rendered over it.
    gr_set_current_canvas(VR_offscreen_buffer);
    gr_bitmap(0, 0, bm);
    bitmap *off = &VR_offscreen_buffer->cv_bitmap;
    uint8_t flags = off->bm_flags;
    // The flag is set for the hole search alone; the buffer's own flags return right after it.
    off->bm_flags = BM_FLAG_TRANSPARENT;
    int minx, miny, maxx, maxy;
    gr_ibitblt_find_hole_size(off, &minx, &miny, &maxx, &maxy);
    off->bm_flags = flags;
    // The bounds are inclusive: columns 0 to 319 make a width of 320.
    int w = maxx + 1 - minx, h = maxy + 1 - miny;
    // A picture with no hole gets no mask, and the window is the whole buffer as if the picture
    // were absent.
    if (w <= 0 || h <= 0) {
        game_init_render_sub_buffers(0, 0, VR_render_width, VR_render_height);
        return;
    }
    Game_cockpit_copy_code = gr_ibitblt_create_mask(off, minx, miny, w, h, off->bm_rowsize);
    // The view is rendered at the buffer's origin with the size of the hole. Where the hole lies
    // is known to the mask, which was made with minx and miny.
    game_init_render_sub_buffers(0, 0, w, h);
}

// Fits the view rectangle to Cockpit_mode, so it has to run after each change of that mode or of
// the window size. It leaves the current canvas null, and callers that draw next must select one.
void init_cockpit(void)
{
    if (Zol_display_active) {
        zol_display_init_cockpit();
        gr_set_current_canvas(nullptr);
        return;
    }
    // These cases override whatever mode the caller has just stored, so toggle_cockpit and
    // grow_window cannot bring up a cockpit picture there.
    if (VR_render_mode || VR_screen_mode || Screen_mode == SCREEN_EDITOR)
        Cockpit_mode = CM_FULL_SCREEN;
    if (Gamefonts[4])
        gr_set_curfont(Gamefonts[4]);
    // The old mask fits the old hole, so it goes before the switch, which may create a new one.
    if (Game_cockpit_copy_code)
        d_free(Game_cockpit_copy_code);
    switch (Cockpit_mode) {
    case CM_FULL_COCKPIT:
    case CM_REAR_VIEW: init_cockpit_picture(Cockpit_mode); break;
    case CM_STATUS_BAR: place_status_bar_window(); break;
    case CM_FULL_SCREEN: game_init_render_sub_buffers(0, 0, VR_render_width, VR_render_height); break;
    // A band of LETTERBOX_H rows across the full width, centred vertically.
    case CM_LETTERBOX:
        game_init_render_sub_buffers(0, (VR_render_height - LETTERBOX_H) / 2, VR_render_width, LETTERBOX_H);
        break;
    }
    gr_set_current_canvas(nullptr);
}

// The same mode returns early, so code that has already written Cockpit_mode itself must call
// init_cockpit instead.
void select_cockpit(int mode)
{
    if (mode == Cockpit_mode)
        return;
    Cockpit_mode = mode;
    init_cockpit();
}

// Makes update_cockpits draw page 0 again although the mode has not changed.
void reset_cockpit(void)
{
    force_cockpit_redraw = 1;
    last_drawn_cockpit[0] = -1;
}

void toggle_cockpit(void)
{
    if (Zol_display_active)
        return;
    switch (Cockpit_mode) {
    // A window taller than the space above the bar means full screen. With max_window_h 152, a
    // height of 200 goes to full screen and 140 to the status bar.
    case CM_FULL_COCKPIT: Cockpit_mode = Game_window_h > max_window_h ? CM_FULL_SCREEN : CM_STATUS_BAR; break;
    case CM_STATUS_BAR:
    case CM_FULL_SCREEN:
        // While the rear view is on, these two modes stay as they are.
        if (!Rear_view)
            Cockpit_mode = CM_FULL_COCKPIT;
        break;
    }
    init_cockpit();
    HUD_clear_messages();
}

// From the full cockpit to the status bar with the widest window.
static void leave_full_cockpit(void)
{
    Cockpit_mode = CM_STATUS_BAR;
    Game_window_w = VR_render_width;
    Game_window_h = max_window_h;
    init_cockpit();
    HUD_clear_messages();
}

// Height decides the way: below max_window_h the window grows by one step, at that height the bar
// gives way to full screen. From the full cockpit, leave_full_cockpit already sets the greatest
// height, so the same call goes on to full screen.
void grow_window(void)
{
    if (Zol_display_active)
        return;
    if (Cockpit_mode == CM_FULL_COCKPIT) {
        leave_full_cockpit();
        HUD_init_message("%s", zol_tr("Press F3 to return to Cockpit mode"));
    }
    if (Cockpit_mode == CM_STATUS_BAR) {
        if (Game_window_h >= max_window_h) {
            Cockpit_mode = CM_FULL_SCREEN;
        } else {
            // Both sizes stop at their limits: 296x140 grows to 320x152, and the next call then
            // switches to full screen.
            Game_window_h += WINDOW_STEP_H;
            if (Game_window_h > max_window_h)
                Game_window_h = max_window_h;
            if (Game_window_h > VR_render_height)
                Game_window_h = VR_render_height;
            Game_window_w += WINDOW_STEP_W;
            if (Game_window_w > VR_render_width)
                Game_window_w = VR_render_width;
        }
        init_cockpit();
    }
    HUD_clear_messages();
}

// Full screen and full cockpit first go to the status bar with the window at its greatest height.
// From there each call takes one step off, until the width has reached MIN_GAME_WINDOW_W.
void shrink_window(void)
{
    if (Zol_display_active)
        return;
    if (Cockpit_mode == CM_FULL_COCKPIT) {
        leave_full_cockpit();
        HUD_init_message("%s", zol_tr("Press F3 to return to Cockpit mode"));
    } else if (Cockpit_mode == CM_FULL_SCREEN) {
        Cockpit_mode = CM_STATUS_BAR;
        Game_window_h = max_window_h;
        init_cockpit();
    } else if (Cockpit_mode == CM_STATUS_BAR && Game_window_w > MIN_GAME_WINDOW_W) {
        Game_window_w -= WINDOW_STEP_W;
        if (Game_window_w < MIN_GAME_WINDOW_W)
            Game_window_w = MIN_GAME_WINDOW_W;
        Game_window_h -= WINDOW_STEP_H;
        init_cockpit();
        if (background_bitmap.bm_data) {
            // init_cockpit left a null canvas, and the border is drawn into the current one.
            gr_set_current_canvas(get_current_game_screen());
            const bitmap *win = &VR_render_sub_buffer[0].cv_bitmap;
            // The sub-buffer already holds the new place. Going from 320x152 to 296x140 puts the
            // window at 12, 6, so strips 12 wide and 6 high cover exactly what the old window left
            // behind.
            fill_background(win->bm_x, win->bm_y, Game_window_w, Game_window_h, WINDOW_STEP_W / 2, WINDOW_STEP_H / 2);
        }
    }
    HUD_clear_messages();
}

// Tiles the picture over the inclusive rectangle, clipped to the canvas.
void copy_background_rect(int left, int top, int right, int bottom)
{
    bitmap *bg = &background_bitmap;
    bitmap *dst = &grd_curcanv->cv_bitmap;
    if (!bg->bm_data || bg->bm_w <= 0 || bg->bm_h <= 0)
        return;
    // Clipping also keeps x and y from going negative, where the remainders below would give
    // negative tile positions.
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    if (right >= dst->bm_w)
        right = dst->bm_w - 1;
    if (bottom >= dst->bm_h)
        bottom = dst->bm_h - 1;
    // An empty rectangle, with bottom above top or right before left, draws nothing. Callers rely
    // on this when the window touches an edge.
    for (int y = top; y <= bottom;) {
        // Tiles are counted from the canvas origin, not from the rectangle, so neighbouring
        // rectangles join without a seam. With a 64-row tile, y 70 starts at tile row 6 and copies
        // up to 58 rows; the next pass starts at tile row 0.
        int ty = y % bg->bm_h;
        int h = bg->bm_h - ty;
        if (h > bottom + 1 - y)
            h = bottom + 1 - y;
        for (int x = left; x <= right;) {
            int tx = x % bg->bm_w;
            int w = bg->bm_w - tx;
            if (w > right + 1 - x)
                w = right + 1 - x;
            gr_bm_ubitblt(w, h, x, y, tx, ty, bg, dst);
            x += w;
        }
        y += h;
    }
}

static void fill_background(int x, int y, int w, int h, int dx, int dy)
{
    if (!background_bitmap.bm_data)
        return;
    // The side strips include the corners, so the top and bottom strips need just the window's
    // width. The edges are inclusive, hence each -1.
    copy_background_rect(x - dx, y - dy, x - 1, y + h + dy - 1);
    copy_background_rect(x + w, y - dy, x + w + dx - 1, y + h + dy - 1);
    copy_background_rect(x, y - dy, x + w - 1, y - 1);
    copy_background_rect(x, y + h, x + w - 1, y + h + dy - 1);
}

// Draws what surrounds the view, and just when the mode differs from the one last drawn on this
// page or force is set. The view itself is copied in later by game_render_frame_mono.
static void update_cockpits(int force)
{
    int page = VR_current_page;
    if (Cockpit_mode == last_drawn_cockpit[page] && !force)
        return;
    // Recorded per page, since with paging the two pages have separate pixels and each needs its
    // own drawing.
    last_drawn_cockpit[page] = Cockpit_mode;
    if (VR_render_mode)
        return;
    gr_set_current_canvas(&VR_screen_pages[page]);
    switch (Cockpit_mode) {
    case CM_FULL_COCKPIT:
    case CM_REAR_VIEW:
        if (bitmap *bm = cockpit_picture(Cockpit_mode))
            gr_ubitmapm(0, 0, bm);
        break;
    case CM_STATUS_BAR: {
        if (bitmap *bm = cockpit_picture(CM_STATUS_BAR))
            gr_ubitmapm(0, max_window_h, bm);
        const bitmap *win = &VR_render_sub_buffer[0].cv_bitmap;
        int x = win->bm_x, y = win->bm_y, w = win->bm_w, h = win->bm_h;
        // Four rectangles tile everything above the bar except the window. For 296x140 at 12, 6
        // they are rows 0 to 5, rows 146 to 151, then columns 0 to 11 and 308 to 319 beside the
        // window. A window filling the space leaves all four empty.
        copy_background_rect(0, 0, VR_render_width - 1, y - 1);
        copy_background_rect(0, y + h, VR_render_width - 1, max_window_h - 1);
        copy_background_rect(0, y, x - 1, y + h - 1);
        copy_background_rect(x + w, y, VR_render_width - 1, y + h - 1);
        break;
    }
    case CM_LETTERBOX: gr_clear_canvas(gr_find_closest_color(0, 0, 0)); break;
    }
    gr_set_current_canvas(&VR_screen_pages[page]);
    // These are the two modes in which render_gauges is called; their gauges start over once the
    // new picture lies on the page.
    if (Cockpit_mode == CM_FULL_COCKPIT || Cockpit_mode == CM_STATUS_BAR)
        init_gauges();
}

// ---- rear view ----

static fix Rear_view_entry_time;
// Set once the button has been held past REAR_VIEW_HOLD_TIME, so that the release ends the view.
static int Rear_view_leave_on_release;

// The rear view ends: the cockpit of before it, the change recorded.
static void rear_view_off(void)
{
    Rear_view = 0;
    Rear_view_leave_on_release = 0;
    // Only the full cockpit is swapped for a rear-view picture. In the other modes Cockpit_mode
    // never changed and there is nothing to restore.
    if (Cockpit_mode == CM_REAR_VIEW && old_cockpit_mode != CM_REAR_VIEW)
        select_cockpit(old_cockpit_mode);
    if (Newdemo_state == ND_STATE_RECORDING)
        newdemo_record_restore_rearview();
}

// One button works in two ways. A short press switches the rear view on until the next press; a
// long one shows it while the button is held.
void check_rear_view(void)
{
    if (Controls.rear_view_presses) {
        if (Rear_view) {
            rear_view_off();
        } else {
            Rear_view = 1;
            Rear_view_leave_on_release = 0;
            Rear_view_entry_time = timer_get_fixed_seconds();
            if (Cockpit_mode == CM_FULL_COCKPIT) {
                old_cockpit_mode = CM_FULL_COCKPIT;
                Cockpit_mode = CM_REAR_VIEW;
                init_cockpit();
            }
            if (Newdemo_state == ND_STATE_RECORDING)
                newdemo_record_rearview();
        }
    } else if (Controls.rear_view_held) {
        // The limit is 0x4000 in 16.16 seconds, a quarter of a second: after 0.1 s the view stays
        // on at release, after 0.4 s the release ends it.
        if (Rear_view && timer_get_fixed_seconds() - Rear_view_entry_time > REAR_VIEW_HOLD_TIME)
            Rear_view_leave_on_release = 1;
    } else if (Rear_view_leave_on_release && Rear_view) {
        rear_view_off();
    }
}

// Ends the view by the same path as the button, so the cockpit returns and a demo being recorded
// notes the change.
void reset_rear_view(void)
{
    if (Rear_view)
        rear_view_off();
}

// ---- one picture ----

static void end_frame_count(void)
{
    if (!Zol_step_running)
        FrameCount++;
}

// Draws one picture from the first source that applies: the end-level sequence, the sleep view or
// the normal world. The first two return before the demo calls, so no frame start is recorded for
// them here.
void game_render_view(fix eye_offset)
{
    if (Endlevel_sequence) {
        render_endlevel_frame(eye_offset);
        end_frame_count();
        return;
    }
    if (zol_sleep_view_on()) {
        zol_sleep_view_draw();
        end_frame_count();
        return;
    }
    // A negative eye offset is not recorded, so a pair of eye pictures with offsets of opposite
    // sign makes one demo frame. The record comes before end_frame_count and so carries the number
    // from before the count.
    if (Newdemo_state == ND_STATE_RECORDING && eye_offset >= 0) {
        newdemo_record_start_frame(FrameCount, FrameTime);
        newdemo_record_viewer_object(Viewer);
    }
    render_frame(eye_offset);
    end_frame_count();
}

// Draws and shows a whole picture. The surroundings go onto the page first, then the view and
// gauges over them.
void game_render_frame(void)
{
    set_screen_mode(SCREEN_GAME);
    update_cockpits(0);
    play_homing_warning();
    if (VR_render_mode == 0)
        game_render_frame_mono();
    // With paging, game_render_frame_mono has already shown the finished page through
    // gr_show_canvas.
    if (!VR_use_paging)
        gr_present();
    // The clock is stopped around the fade so that its duration does not count as game time; the
    // two calls must stay paired.
    stop_time();
    gr_palette_fade_in(gr_palette, 32, 0);
    start_time();
}

// The engine's gauges, with the demo's game mode while one plays.
static void render_gauges_in_game_mode(void (*draw)(void))
{
    int keep = Game_mode;
    if (Newdemo_state == ND_STATE_PLAYBACK)
        Game_mode = Newdemo_game_mode;
    draw();
    // After drawing during playback the mode becomes 0, not the value kept at the start.
    if (Newdemo_state == ND_STATE_PLAYBACK)
        Game_mode = 0;
    else
        Game_mode = keep;
}

void game_render_frame_mono(void)
{
    // Static because it stays the current canvas after being selected, and so must outlive the
    // call.
    static canvas Screen_window;
    canvas *window = &VR_render_sub_buffer[0];
    // The direct window takes the same place on page 0 that the copy would have used.
    if (!Game_double_buffer) {
        const bitmap *b = &VR_render_sub_buffer[0].cv_bitmap;
        gr_init_sub_canvas(&Screen_window, &VR_screen_pages[0], b->bm_x, b->bm_y, b->bm_w, b->bm_h);
        window = &Screen_window;
    }
    gr_set_current_canvas(window);
    if (Zol_display_active) {
        // The display layer takes the engine's sub-buffer whatever Game_double_buffer says. The
        // order below is the stacking order: the view, the HUD, the layer's frame, then dialogue,
        // scroll and description. It returns before the copying, which belongs to the engine's own
        // screen.
        gr_set_current_canvas(&VR_render_sub_buffer[0]);
        zol_display_begin_render();
        game_render_view(0);
        zol_display_end_render();
        game_draw_hud_stuff();
        zol_display_frame();
        zol_dlg_draw();
        zol_scroll_draw();
        zol_desc_draw();
        return;
    }
    game_render_view(0);
    // Without the display layer the GPU view shows where the engine's 3D
    // window lies in the frame.
    const bitmap *view = &VR_render_sub_buffer[0].cv_bitmap;
    g3_gpu_view_dest(view->bm_x, view->bm_y, view->bm_w, view->bm_h);
    game_draw_hud_stuff();
    if (Game_double_buffer) {
        bitmap *src = &VR_render_sub_buffer[0].cv_bitmap;
        if (Game_cockpit_copy_code) {
            // The source is the whole render buffer, not the sub-buffer, because the mask was
            // built with the buffer's row size.
            gr_ibitblt(&VR_render_buffer[0].cv_bitmap, &VR_screen_pages[0].cv_bitmap, Game_cockpit_copy_code);
        } else if (VR_use_paging) {
            // The copy goes to the page not being shown, which is then shown, so a half-copied
            // view is not seen.
            VR_current_page = !VR_current_page;
            canvas *page = &VR_screen_pages[VR_current_page];
            gr_bm_ubitblt(src->bm_w, src->bm_h, src->bm_x, src->bm_y, 0, 0, src, &page->cv_bitmap);
            gr_set_current_canvas(page);
            gr_show_canvas(page);
        } else {
            gr_bm_ubitblt(src->bm_w, src->bm_h, src->bm_x, src->bm_y, 0, 0, src, &VR_screen_pages[0].cv_bitmap);
        }
    }
    // The gauges come after the copy, so the view does not cover them.
    if (Cockpit_mode == CM_FULL_COCKPIT || Cockpit_mode == CM_STATUS_BAR)
        render_gauges_in_game_mode(render_gauges);
}

static const char *object_type_name(int type)
{
    // Indexed by object type, so the order must follow the type numbers. Types such as -1 or 10
    // fall back to entry 0. The names stay in English here, as draw_window_label translates them.
    static const char *const names[] = {"Unknown", "Fireball", "Robot",   "Hostage", "Player",
                                        "Weapon",  "Camera",   "Powerup", "Debris",  "Control Center"};
    return type >= 0 && type < 10 ? names[type] : names[0];
}

static const char *control_type_name(int ctype)
{
    switch (ctype) {
    case CT_NONE: return "Stopped";
    case CT_AI: return "AI";
    case CT_FLYING: return "Flying";
    case CT_SLEW: return "Slew";
    case 6: return "Flythrough";
    case CT_MORPH: return "Morphing";
    default: return "Unknown";
    }
}

static void draw_window_label(void)
{
    if (Show_view_text_timer <= 0 || !Viewer)
        return;
    // The time runs down just while the label is really drawn; without a viewer it stands still.
    Show_view_text_timer -= FrameTime;
    gr_set_fontcolor(gr_find_closest_color(62, 0, 0), -1);
    gr_printf(GR_STRING_CENTER, 45, zol_tr_fmt("%s View - %s"), zol_tr(object_type_name(Viewer->type)),
              zol_tr(control_type_name(Viewer->control_type)));
}

// Returns 1 if the countdown was drawn and 0 if there was nothing to show.
int render_countdown_gauge(void)
{
    if (Endlevel_sequence || !Fuelcen_control_center_destroyed)
        return 0;
    if (Fuelcen_seconds_left < 0 || Fuelcen_seconds_left > MAX_COUNTDOWN_SHOWN)
        return 0;
    int y = Cockpit_mode == CM_STATUS_BAR && Game_window_w >= 19 ? 20 : 25;
    gr_set_curfont(Gamefonts[4]);
    gr_set_fontcolor(gr_find_closest_color(0, 126, 0), -1);
    gr_printf(GR_STRING_CENTER, y, zol_tr_fmt("T-%d s"), Fuelcen_seconds_left);
    return 1;
}

void ftoa(char *buf, fix value)
{
    // The fraction is cut, not rounded, to two digits: 0x18000 gives 1 and 0x8000 * 100 / 65536 =
    // 50, so "1.50". The buffer must hold at least 12 bytes.
    std::snprintf(buf, 12, "%d.%02d", value >> 16, (int)(((value & 0xFFFF) * 100) / 65536));
}

void show_framerate(void)
{
    // The entry about to be overwritten leaves the sum as the new one enters, so the ring need not
    // be added up each time.
    frame_time_total += RealFrameTime - frame_time_list[frame_time_cntr];
    frame_time_list[frame_time_cntr] = RealFrameTime;
    frame_time_cntr = (frame_time_cntr + 1) % 8;
    // Eight frames divided by their total time: 8 frames of 1/32 s take 0.25 s and give 32.00.
    // Until the ring has filled, its zero entries make the rate read too high, 256.00 after the
    // first such frame.
    fix rate = fix_div(8 * F1_0, frame_time_total);
    char number[12];
    ftoa(number, frame_time_total > 0 ? rate : FIX_MAX);
    std::snprintf(Framerate_text, sizeof Framerate_text, zol_tr_fmt("FPS: %s "), number);
    if (!Gamefonts[4])
        return;
    gr_set_curfont(Gamefonts[4]);
    gr_set_fontcolor(gr_find_closest_color(0, 62, 0), -1);
    gr_string(grd_curcanv->cv_bitmap.bm_w - 50, grd_curcanv->cv_bitmap.bm_h - 20, Framerate_text);
}

// Measures the first count characters, at most 255, by way of a terminated copy.
static int string_width(const char *text, int count)
{
    char part[256];
    int n = 0;
    for (; n < count && n < (int)sizeof part - 1 && text[n]; n++)
        part[n] = text[n];
    part[n] = 0;
    int w, h, aw;
    gr_get_string_size(part, &w, &h, &aw);
    return w;
}

// Splits text too wide for the canvas less 16 pixels into two centred lines. The break falls at
// the first character that does not fit, even inside a word, and the second line is not split
// again.
void draw_centered_text(int y, const char *text)
{
    int limit = grd_curcanv->cv_bitmap.bm_w - 16;
    int len = (int)std::strlen(text);
    int cut = len;
    // On a 320-pixel canvas the limit is 304. With characters 8 wide, 39 of them take 312, so cut
    // becomes 38 and a 50-character text is drawn as 38 and 12.
    for (int i = 1; i <= len; i++) {
        if (string_width(text, i) > limit) {
            cut = i - 1;
            break;
        }
    }
    // If not even the first character fits, the text is drawn whole on one line.
    if (cut >= len || cut <= 0) {
        gr_string(GR_STRING_CENTER, y, text);
        return;
    }
    char first[256];
    // The second line starts at n, not at cut, so characters that the buffer could not take move
    // down instead of being lost.
    int n = cut < (int)sizeof first - 1 ? cut : (int)sizeof first - 1;
    std::memcpy(first, text, (size_t)n);
    first[n] = 0;
    gr_string(GR_STRING_CENTER, y, first);
    int w, h, aw;
    gr_get_string_size(first, &w, &h, &aw);
    gr_string(GR_STRING_CENTER, y + h + 1, text + n);
}

// The line of a demo being recorded or played, at the bottom of the view.
static void draw_demo_line(void)
{
    if (Newdemo_state != ND_STATE_RECORDING && Newdemo_state != ND_STATE_PLAYBACK)
        return;
    int h = grd_curcanv->cv_bitmap.bm_h;
    int y = h - 2 - (grd_curcanv->cv_font ? grd_curcanv->cv_font->ft_h : 0);
    if (Cockpit_mode == CM_FULL_COCKPIT)
        y -= 15;
    else if (Cockpit_mode == CM_LETTERBOX)
        y -= 7;
    gr_set_fontcolor(gr_find_closest_color(54, 0, 0), -1);
    if (Newdemo_state == ND_STATE_RECORDING) {
        gr_string(GR_STRING_CENTER, y, Text_string[182] ? Text_string[182] : "");
    } else if (Newdemo_vcr_state != 8) {
        char line[160];
        std::snprintf(line, sizeof line, "%s (%d%% %s)", Text_string[181] ? Text_string[181] : "",
                      newdemo_get_percent_done(), Text_string[514] ? Text_string[514] : "");
        gr_string(GR_STRING_CENTER, y, line);
    }
}

// The cruise speed of the player's view.
static void draw_cruise_line(void)
{
    if (Viewer != ConsoleObject || Cruise_speed <= 0)
        return;
    int h = grd_curcanv->cv_bitmap.bm_h;
    int x = 20, y = 12;
    if (Cockpit_mode == CM_STATUS_BAR || Cockpit_mode == CM_FULL_SCREEN) {
        x = 3;
        // Multiplayer puts the line higher: in a view of 152 rows it is at 104 instead of 128.
        y = h - ((Game_mode & GM_MULTI) ? 48 : 24);
    }
    gr_set_fontcolor(gr_find_closest_color(0, 62, 0), -1);
    gr_printf(x, y, "%s %2d%%", Text_string[183] ? Text_string[183] : "", f2i(Cruise_speed));
}

// Draws the text over the view, into the canvas the caller has selected. Without Gamefonts[4]
// nothing appears, including the message for a dead player, which otherwise comes last and so lies
// on top.
static void game_draw_hud_stuff(void)
{
    if (!Gamefonts[4])
        return;
    if (Debug_pause && Gamefonts[1]) {
        gr_set_curfont(Gamefonts[1]);
        gr_set_fontcolor(gr_find_closest_color(62, 62, 62), -1);
        gr_string(GR_STRING_CENTER, 42, zol_tr("Debug Pause - Press P to exit"));
    }
    gr_set_curfont(Gamefonts[4]);
    draw_window_label();
    draw_demo_line();
    render_countdown_gauge();
    gr_set_curfont(Gamefonts[4]);
    draw_cruise_line();
    if (framerate_on)
        show_framerate();
    if (!Zol_display_active)
        render_gauges_in_game_mode(draw_hud);
    if (Player_is_dead)
        player_dead_message();
}

// Puts the player at the centre of the segment, facing the given side. seg must point into
// Segments, because its index is found by pointer difference.
void move_player_2_segment(segment *seg, int side)
{
    object *obj = ConsoleObject;
    // The position comes first, since the direction is measured from it to the centre of the side.
    compute_segment_center(&obj->pos, seg);
    fix_vector side_centre, dir;
    compute_center_point_on_side(&side_centre, seg, side);
    vm_vec_sub(&dir, &side_centre, &obj->pos);
    vm_vector_2_matrix(&obj->orientation, &dir, nullptr, nullptr);
    ASSERT((unsigned)(seg - Segments) < MAX_SEGMENTS, "(unsigned) (seg-Segments)<MAX_SEGMENTS", GAME_SRC);
    // The object still belongs to its former segment until it is relinked here.
    obj_relink((int)(obj - Objects), (int)(seg - Segments));
}
