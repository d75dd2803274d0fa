// Palette flashes, pause, help, boxed messages, screenshots and the small
// services of play.
#include "engine/game/playsvc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/2d/pcx.h"
#include "engine/base/error.h"
#include "engine/base/key.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/base/datafiles.h"
#include "engine/base/translate.h"
#include "engine/base/zrand.h"
#include "engine/game/game.h"
#include "engine/game/gamecntl.h"
#include "engine/game/newdemo.h"
#include "engine/game/gamescreen.h"
#include "engine/game/gameseq.h"
#include "engine/game/player.h"
#include "engine/gameplay/aipath.h"
#include "engine/gameplay/aiinit.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/weapon.h"
#include "engine/data/tblengine.h"
#include "engine/sound/digi.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/hud.h"
#include "engine/ui/screenshot.h"
#include "engine/ui/actions.h"
#include "engine/ui/newmenu.h"
#include "engine/ui/automap.h"
#include "engine/ui/display.h"
#include "engine/ui/gauges.h"
#include "engine/gameplay/collide.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

// Handles what interrupts or decorates play: palette tints that fade, a pause screen, help,
// screenshots, a cheat menu and a trail of powerups along a path. Shared state is small: one saved
// tint, one saved background behind the message box and a few counters. The pause ties most of it
// together: it stops sound and time, saves and clears the tint, shows the box, waits for a key,
// then undoes these steps. Code that draws over the picture first copies the pixels beneath, then
// blits them back and frees the copy.
static int Redsave, Greensave, Bluesave;
// Number of the next screenshot. It may stand at 100 between calls; save_screen_shot then wraps it
// to 0.
int savenum;
static int test_sound_num;
// High-water mark of live objects, raised by show_free_objects.
static int Max_obj_count_tobe;

constexpr const char *GAME_SRC = "engine/main/game";
static const int Sound_nums[22] = {10, 11, 20, 21, 30, 31, 32, 33, 40, 41, 50,
                                   51, 60, 61, 62, 70, 80, 81, 82, 83, 90, 91};

// ---- palette ----

void reset_palette_add(void)
{
    // Changes the three amounts without stepping the displayed palette, unlike palette_restore and
    // the fade.
    PaletteRedAdd = PaletteGreenAdd = PaletteBlueAdd = 0;
}

// There is a single save slot, so a second save before palette_restore overwrites the first. Save
// before reset_palette_add, or zeros are what gets restored.
void palette_save(void)
{
    Redsave = PaletteRedAdd;
    Greensave = PaletteGreenAdd;
    Bluesave = PaletteBlueAdd;
}

// Puts the saved tint back and applies it at once, so the screen does not wait for the next fade
// step.
void palette_restore(void)
{
    PaletteRedAdd = Redsave;
    PaletteGreenAdd = Greensave;
    PaletteBlueAdd = Bluesave;
    gr_palette_step_up(PaletteRedAdd, PaletteGreenAdd, PaletteBlueAdd);
}

// Moves the value toward zero by amount without crossing it: 5 less 3 gives 2, while -2 with 3
// gives 0. Zero stays zero.
static void toward_zero(int *v, int amount)
{
    if (*v > 0)
        *v = *v > amount ? *v - amount : 0;
    else if (*v < 0)
        *v = -*v > amount ? *v + amount : 0;
}

// Run once a frame, this fades each tint component by about 16 units a second, whatever the frame
// rate.
void diminish_palette_towards_normal(void)
{
    int amount;
    // Below 0x1000 (1/16 second) the fixed-point product would truncate to 0 and fast frames would
    // never fade. A random draw takes one unit instead, with a chance that grows with the frame's
    // length: at 0x800 the draw must fall below 0x4000.
    if (FrameTime < 0x1000)
        amount = zol_rand() < FrameTime * 16 / 2 ? 1 : 0;
    else
        amount = f2i(FrameTime * 16);
    // At FrameTime 0x2000 the amount is 2, so tints of 5, 0 and -1 become 3, 0 and 0.
    toward_zero(&PaletteRedAdd, amount);
    toward_zero(&PaletteGreenAdd, amount);
    toward_zero(&PaletteBlueAdd, amount);
    // Recorded after the fade step, so the demo gets the values that are about to be displayed.
    if (Newdemo_state == ND_STATE_RECORDING && (PaletteRedAdd || PaletteGreenAdd || PaletteBlueAdd))
        newdemo_record_palette_effect(PaletteRedAdd, PaletteGreenAdd, PaletteBlueAdd);
    gr_palette_step_up(PaletteRedAdd, PaletteGreenAdd, PaletteBlueAdd);
}

// ---- boxed message ----

static bitmap *Box_save;
// Top left corner of the box, kept so that clear_boxed_message puts the pixels back where
// show_boxed_message took them.
static int Box_x, Box_y;

// Blits to the canvas current at the time of the call, at coordinates computed for the screen.
// Does nothing when no background is held, so calling it twice is harmless.
void clear_boxed_message(void)
{
    if (!Box_save)
        return;
    // Without a canvas the pixels cannot be put back, but the copy is still freed.
    if (grd_curcanv)
        gr_bm_bitblt(Box_save->bm_w, Box_save->bm_h, Box_x, Box_y, 0, 0, Box_save, &grd_curcanv->cv_bitmap);
    gr_free_bitmap(Box_save);
    // The null marks that no background is held; show and clear both test it before freeing.
    Box_save = nullptr;
}

void show_boxed_message(const char *text)
{
    // An older background is dropped, not drawn back. A caller that wants the old box gone from
    // the picture calls clear_boxed_message first, as do_game_pause does around help.
    if (Box_save) {
        gr_free_bitmap(Box_save);
        Box_save = nullptr;
    }
    // Drawn on the screen: a memory canvas current without one is left alone.
    if (!grd_curscreen || !text)
        return;
    gr_set_current_canvas(nullptr);
    if (Gamefonts[1])
        gr_set_curfont(Gamefonts[1]);
    int w = 0, h = 0, aw = 0;
    if (grd_curcanv->cv_font)
        gr_get_string_size(text, &w, &h, &aw);
    bitmap *screen = &grd_curcanv->cv_bitmap;
    // The text gets 15 pixels of margin on each side, limited to the screen. On a 320 wide screen,
    // text 50 wide gives a box of 80 at x 120; text 300 wide would need 330 and is cut to 320 at x
    // 0.
    int bw = w + 30, bh = h + 30;
    if (bw > screen->bm_w)
        bw = screen->bm_w;
    if (bh > screen->bm_h)
        bh = screen->bm_h;
    Box_x = (screen->bm_w - bw) / 2;
    Box_y = (screen->bm_h - bh) / 2;
    Box_save = gr_create_bitmap(bw, bh);
    // The copy must be taken before the background is drawn. If the allocation failed the box
    // still appears, but clear_boxed_message will have nothing to restore.
    if (Box_save)
        gr_bm_bitblt(bw, bh, 0, 0, Box_x, Box_y, screen, Box_save);
    nm_draw_background(Box_x, Box_y, Box_x + bw - 1, Box_y + bh - 1);
    if (grd_curcanv->cv_font) {
        gr_set_fontcolor(gr_find_closest_color_current(62, 62, 62), -1);
        gr_string((screen->bm_w - w) / 2, (screen->bm_h - h) / 2, text);
    }
    gr_present();
}

// ---- help ----

constexpr int TXT_HELP_KEYS = 739, TXT_HELP_ACTIONS = 746, TXT_HELP_HOTKEYS = 745, TXT_HELP_HOTKEY_ACTION = 752;
constexpr int TXT_HELP_FOOTER = 753, TXT_HELP_TITLE = 754;
constexpr int FIRST_HOT_KEY_ACTION = 30;
constexpr int HELP_ROWS = 7;

// The hot keys' names: each action's keys joined by "/", "-" without one,
// the actions by ",", at most 80 characters.
static void hot_key_names(char *out, size_t size)
{
    // 81 is 80 characters plus the terminator.
    size_t limit = size < 81 ? size : 81, used = 0;
    out[0] = 0;
    for (int a = 0; a < 10 && used + 1 < limit; a++) {
        char names[40];
        zol_action_key_names(FIRST_HOT_KEY_ACTION + a, names, sizeof names, "/");
        int n = std::snprintf(out + used, limit - used, "%s%s", a ? "," : "", names[0] ? names : "-");
        // snprintf returns the length it wanted, not what fitted. With limit 81 and used 78, a 4
        // character piece is cut to 2 and used becomes 82; the loop condition then ends the loop
        // before limit - used can wrap around.
        used = n < 0 ? limit : used + (size_t)n;
    }
}

// Draws a two-column key table over the screen, waits for a key and puts the picture back. It
// keeps its own background copy, separate from Box_save.
void show_help(void)
{
    if (!grd_curcanv)
        return;
    gr_set_current_canvas(nullptr);
    const char *left[HELP_ROWS], *right[HELP_ROWS];
    char hot[96];
    for (int i = 0; i < HELP_ROWS - 1; i++) {
        // The first six rows take texts 739 to 744 on the left and 746 to 751 on the right. The
        // seventh is set apart because its keys can be redefined.
        left[i] = engine_text(TXT_HELP_KEYS + i);
        right[i] = engine_text(TXT_HELP_ACTIONS + i);
    }
    if (zol_hot_keys_are_default()) {
        left[HELP_ROWS - 1] = engine_text(TXT_HELP_HOTKEYS);
    } else {
        // left keeps a pointer into hot, so the buffer has to live until the rows are drawn.
        hot_key_names(hot, sizeof hot);
        left[HELP_ROWS - 1] = hot;
    }
    right[HELP_ROWS - 1] = engine_text(TXT_HELP_HOTKEY_ACTION);
    int hires = Zol_hires;
    int top = hires ? 20 : 10;
    int lw = 0, rw = 0, rh = 0, w, h, aw;
    if (Gamefonts[3])
        gr_set_curfont(Gamefonts[3]);
    // Without a font nothing is measured or written, but the panel is still drawn and the key
    // still awaited.
    int have_font = grd_curcanv->cv_font != nullptr;
    for (int i = 0; i < HELP_ROWS && have_font; i++) {
        gr_get_string_size(left[i], &w, &h, &aw);
        lw = w > lw ? w : lw;
        rh = h > rh ? h : rh;
        gr_get_string_size(right[i], &w, &h, &aw);
        rw = w > rw ? w : rw;
    }
    bitmap *screen = &grd_curcanv->cv_bitmap;
    // Room for the rows, the title, the gaps and a footer line. In low resolution with rows 10
    // high this is 70 + 10 + 10 + 10 + 40 = 140.
    int bw = lw + rw + (hires ? 40 : 30), bh = HELP_ROWS * rh + top + 10 + rh + (hires ? 60 : 40);
    if (bw > screen->bm_w)
        bw = screen->bm_w;
    if (bh > screen->bm_h)
        bh = screen->bm_h;
    int x = (screen->bm_w - bw) / 2, y = (screen->bm_h - bh) / 2;
    bitmap *save = gr_create_bitmap(bw, bh);
    if (save)
        gr_bm_bitblt(bw, bh, 0, 0, x, y, screen, save);
    nm_draw_background(x, y, x + bw - 1, y + bh - 1);
    if (have_font) {
        if (Gamefonts[0])
            gr_set_curfont(Gamefonts[0]);
        gr_get_string_size(engine_text(TXT_HELP_TITLE), &w, &h, &aw);
        gr_string(x + (bw - w) / 2, y + top, engine_text(TXT_HELP_TITLE));
        if (Gamefonts[3])
            gr_set_curfont(Gamefonts[3]);
        // h is now the title's height, from the measurement above, no longer that of a row.
        int row_y = y + top + h + 10;
        for (int i = 0; i < HELP_ROWS; i++) {
            gr_string(x + 20, row_y + i * rh, left[i]);
            gr_string(x + 20 + lw + 10, row_y + i * rh, right[i]);
        }
        gr_string(x + 20, row_y + HELP_ROWS * rh + 10, engine_text(TXT_HELP_FOOTER));
    }
    gr_present();
    // Drops keys already queued, such as the one that opened the help, which would otherwise close
    // it at once. The wait also ends when nm_show_frame returns 0.
    key_flush();
    while (!key_inkey() && nm_show_frame())
        ;
    if (save) {
        gr_bm_bitblt(bw, bh, x, y, 0, 0, save, screen);
        gr_free_bitmap(save);
    }
}

void do_show_help(void)
{
    show_help();
}

// ---- pause ----

constexpr int TXT_PAUSE = 88, TXT_CANT_PAUSE = 89;

// Returns the key that ended the pause, so the caller can act on it. In multiplayer nothing is
// paused: a message is shown and KEY_PAUSE returned.
int do_game_pause(int allow_menu)
{
    if (Game_mode & GM_MULTI) {
        HUD_k1_message("%s", engine_text(TXT_CANT_PAUSE));
        return KEY_PAUSE;
    }
    digi_pause_all();
    stop_time();
    // Saved before it is zeroed, so the flash in progress resumes from the same strength after the
    // pause.
    palette_save();
    reset_palette_add();
    game_flush_inputs();
    set_screen_mode(0);
    gr_palette_load(gr_palette);
    show_boxed_message(engine_text(TXT_PAUSE));
    int key;
    for (;;) {
        gr_present();
        key = key_getch();
        if (key == KEY_ESC) {
            // Escape ends the pause either way; allow_menu decides whether it also switches to the
            // menu.
            if (allow_menu)
                Function_mode = FMODE_MENU;
            break;
        }
        if (key == KEY_BACKSP) {
            _Int3(GAME_SRC, 2517);
        } else if (key == KEY_F1) {
            // The box is removed before help copies the screen, so help restores the plain picture
            // and the box is then drawn anew with a fresh background.
            clear_boxed_message();
            show_help();
            show_boxed_message(engine_text(TXT_PAUSE));
        } else if (key == KEY_PRINT_SCREEN) {
            save_screen_shot(0);
        } else {
            // A key not handled above ends the pause.
            break;
        }
    }
    clear_boxed_message();
    // Input gathered during the pause is discarded before time restarts, so it does not act on the
    // game.
    game_flush_inputs();
    palette_restore();
    start_time();
    digi_resume_all();
    return key;
}

// ---- screenshots ----

constexpr int TXT_DUMPING_SCREEN = 184;
// One second in fixed point.
constexpr fix SHOT_SHOW_TIME = F1_0;

// The message over the picture: the automap's or a green line on black.
static void shot_message(const char *text, int automap_flag)
{
    if (automap_flag) {
        modex_print_message(32, grd_curcanv ? grd_curcanv->cv_bitmap.bm_h / 2 : 0, text);
        return;
    }
    if (!grd_curcanv || !Gamefonts[4])
        return;
    gr_set_current_canvas(nullptr);
    gr_set_curfont(Gamefonts[4]);
    int w, h, aw;
    gr_get_string_size(text, &w, &h, &aw);
    int x = (grd_curcanv->cv_bitmap.bm_w - w) / 2, y = (grd_curcanv->cv_bitmap.bm_h - h) / 2;
    gr_setcolor(gr_find_closest_color_current(0, 0, 0));
    // A black margin of 2 pixels around the text keeps it readable over any picture.
    gr_rect(x - 2, y - 2, x + w + 2, y + h + 2);
    gr_set_fontcolor(gr_find_closest_color_current(0, 31, 0), -1);
    gr_string(x, y, text);
}

// Returns 1 when a file was written, else 0. The early returns come before stop_time, so from
// there on each path has to reach start_time at the end.
int save_screen_shot(int automap_flag)
{
    if (VR_render_mode)
        return 0;
    if (!grd_curscreen)
        return 0;
    stop_time();
    bitmap *screen = &grd_curscreen->sc_canvas.cv_bitmap;
    // The picture is copied before the message is drawn: the copy is what gets written, and it
    // later wipes the message off the screen.
    bitmap *copy = gr_create_bitmap(screen->bm_w, screen->bm_h);
    if (copy)
        gr_bm_ubitblt(screen->bm_w, screen->bm_h, 0, 0, 0, 0, screen, copy);

    // Numbers run from 0 to 99 and then start over, reusing the old names: with savenum at 100
    // this shot is 0 and savenum becomes 1. The number advances even if writing fails.
    int n = savenum >= 100 ? 0 : savenum;
    savenum = n + 1;
    uint8_t pal[768];
    gr_palette_read(pal);
    char name[24]; // room for any int, which the format check counts on
    std::snprintf(name, sizeof name, "screen%02d.bmp", n);
    int written = copy && zol_write_screenshot_bmp(name, copy);
    // PCX is the fallback when the BMP could not be written, under the same number.
    if (!written && copy) {
        std::snprintf(name, sizeof name, "screen%02d.pcx", n);
        written = pcx_write_bitmap(name, copy, pal) == PCX_ERROR_NONE;
    }
    if (written) {
        char text[120];
        std::snprintf(text, sizeof text, "%s '%s'", engine_text(TXT_DUMPING_SCREEN), name);
        zol_log("Screenshot: %s written\n", name);
        shot_message(text, automap_flag);
        gr_present();
        // Holds the message for a second, sleeping between checks to spare the processor.
        fix until = timer_get_fixed_seconds() + SHOT_SHOW_TIME;
        while (timer_get_fixed_seconds() < until)
            timer_sleep_ms(1);
    } else {
        zol_log("Screenshot: %s could not be written\n", name);
    }
    if (copy) {
        // The automap's message is not wiped here.
        if (!automap_flag && written)
            gr_bm_ubitblt(copy->bm_w, copy->bm_h, 0, 0, 0, 0, copy, screen);
        gr_free_bitmap(copy);
    }
    key_flush();
    start_time();
    return written;
}

// ---- cheats ----

constexpr fix INVULN_CHEAT_START = 0x3E80000;

// Fills a menu from the player's state and writes the choices back on acceptance.
void do_cheat_menu(void)
{
    player *p = &Players[Player_num];
    char score_text[11];
    std::snprintf(score_text, sizeof score_text, "%d", p->score);
    nm_item m[12];
    std::memset(m, 0, sizeof m);
    // "% Energy" and "% Shields": the catalog keeps the words (a "%" before
    // a letter would read as a conversion).
    char energy[40], shields[40];
    std::snprintf(energy, sizeof energy, "%% %s", zol_tr("Energy"));
    std::snprintf(shields, sizeof shields, "%% %s", zol_tr("Shields"));
    const char *const labels[12] = {zol_tr("Invulnerability"),
                                    zol_tr("Immaterial"),
                                    zol_tr("All keys"),
                                    energy,
                                    shields,
                                    zol_tr("Score:"),
                                    score_text,
                                    zol_tr("Laser level 1"),
                                    zol_tr("Laser level 2"),
                                    zol_tr("Laser level 3"),
                                    zol_tr("Laser level 4"),
                                    zol_tr("Missiles")};
    char texts[12][40];
    for (int i = 0; i < 12; i++) {
        // Each item points to its own writable buffer, because the score is an input field whose
        // edited text is read back from texts[6].
        str_copy(texts[i], sizeof texts[i], labels[i]);
        m[i].text = texts[i];
    }
    m[0].type = m[1].type = m[2].type = NM_TYPE_CHECK;
    m[0].value = (p->flags & PLAYER_FLAGS_INVULNERABLE) != 0;
    m[1].value = (p->flags & PLAYER_FLAGS_IMMATERIAL) != 0;
    m[3].type = m[4].type = m[11].type = NM_TYPE_NUMBER;
    // The menu works in whole units, so accepting it drops any fraction: 57.9 is shown as 57 and
    // stored as 57.0.
    m[3].value = f2i(p->energy);
    m[4].value = f2i(p->shields);
    m[11].value = p->missile_ammo[0];
    m[3].max_value = m[4].max_value = m[11].max_value = 200;
    m[5].type = NM_TYPE_TEXT;
    m[6].type = NM_TYPE_INPUT;
    m[6].text_len = 10;
    for (int i = 7; i <= 10; i++) {
        m[i].type = NM_TYPE_RADIO;
        m[i].group = 0;
        // Grades 0 to 3 appear as laser levels 1 to 4. A higher grade marks no button.
        m[i].value = p->laser_grade == i - 7;
    }
    int choice = newmenu_do(zol_tr("Wimp Menu"), nullptr, 12, m, nullptr);
    // A negative result means the menu was left without accepting; the player is unchanged.
    if (choice < 0)
        return;
    if (m[0].value) {
        p->flags |= PLAYER_FLAGS_INVULNERABLE;
        // The start lies 1000 seconds ahead of GameTime, so the time elapsed since it stays
        // negative until then and the effect lasts that much longer.
        p->invuln_start = GameTime + INVULN_CHEAT_START;
    } else {
        p->flags &= ~PLAYER_FLAGS_INVULNERABLE;
    }
    if (m[1].value)
        p->flags |= PLAYER_FLAGS_IMMATERIAL;
    else
        p->flags &= ~PLAYER_FLAGS_IMMATERIAL;
    // The box starts unchecked whatever keys are held, so it can add keys but not take them away.
    if (m[2].value)
        p->flags |= PLAYER_FLAGS_BLUE_KEY | PLAYER_FLAGS_RED_KEY | PLAYER_FLAGS_GOLD_KEY;
    p->energy = i2f(m[3].value);
    p->shields = i2f(m[4].value);
    // Text that does not start with a number gives a score of 0.
    p->score = std::atoi(texts[6]);
    // With no button marked the grade stays as it was.
    for (int i = 7; i <= 10; i++)
        if (m[i].value)
            p->laser_grade = (uint8_t)(i - 7);
    p->missile_ammo[0] = (uint16_t)m[11].value;
    init_gauges();
}

void game_disable_cheats(void)
{
    Game_turbo_mode = 0;
    Cheats_enabled = 0;
    do_lunacy_off();
    Laser_rapid_fire = 0;
    Ugly_robot_cheat = 0;
    Physics_cheat_flag = 0;
}

// ---- nearby powerups ----

static void powerup_grab_cheat(object *player, int objnum)
{
    object *powerup = &Objects[objnum];
    ASSERT(powerup->type == OBJ_POWERUP, "Objects[objnum].type == OBJ_POWERUP", GAME_SRC);
    fix dist = vm_vec_dist_quick(&powerup->pos, &player->pos);
    // Reach is twice the sum of both sizes: sizes 3 and 4 give 14. Powerups already marked as dead
    // are passed over so they are not collected twice.
    if (dist < 2 * (powerup->size + player->size) && !(powerup->flags & OF_SHOULD_BE_DEAD)) {
        fix_vector mid;
        vm_vec_avg(&mid, &powerup->pos, &player->pos);
        collide_player_and_powerup(player, powerup, &mid);
    }
}

// Covers the player's own segment, not its neighbours, by walking its object list to the -1 at the
// end. The next link is read after the grab, so the grab must leave the object in the list.
void powerup_grab_cheat_all(void)
{
    if (!ConsoleObject || ConsoleObject->segnum < 0)
        return;
    for (int n = Segments[ConsoleObject->segnum].objects; n != -1; n = Objects[n].next)
        if (Objects[n].type == OBJ_POWERUP)
            powerup_grab_cheat(ConsoleObject, n);
}

// ---- path marker ----

constexpr int MAX_PATH_MARK_POINTS = 100;
// Most points that may be in use in the Point_segs pool once this path is counted.
constexpr int PATH_POOL_LIMIT = 2440;
constexpr fix PATH_MARK_LIFE = 100 * F1_0;

int Last_level_path_created = -1;

// A trail of powerups along a path to the segment, once a level; 1 when
// laid.
static int mark_player_path_to_segment(int segnum)
{
    if (Last_level_path_created == Current_level_num)
        return 0;
    // Set before the path is tried, so a failure also uses up the level's one attempt.
    Last_level_path_created = Current_level_num;
    int16_t count = 0;
    if (create_path_points(ConsoleObject, ConsoleObject->segnum, segnum, Point_segs_free_ptr, &count,
                           MAX_PATH_MARK_POINTS, 0, 0, -1) == -1)
        return 0;
    // With 2400 points in use, a path of 60 makes 2460, over the limit: all paths are reset and no
    // trail is laid.
    if (Point_segs_free_ptr - Point_segs + count > PATH_POOL_LIMIT) {
        ai_reset_all_paths();
        return 0;
    }
    // Point 0, where the path starts, gets no powerup. The points are read straight from the free
    // end of the pool and Point_segs_free_ptr is not advanced, so they are scratch data that a
    // later path may overwrite.
    for (int i = 1; i < count; i++) {
        point_seg *ps = &Point_segs_free_ptr[i];
        int objnum = obj_create(OBJ_POWERUP, POW_ENERGY, ps->segnum, &ps->point, nullptr, Powerup_info[POW_ENERGY].size,
                                CT_POWERUP, MT_NONE, RT_POWERUP);
        if (objnum < 0) {
            _Int3(GAME_SRC, 4599);
            // When no object can be created the trail ends early, yet the result is still 1.
            break;
        }
        object *obj = &Objects[objnum];
        int clip = Powerup_info[POW_ENERGY].clip_id;
        obj->rtype.vclip_info.clip_id = clip;
        // The clip number is checked before it indexes Vclip; one out of range gets a frame time
        // of 0.
        obj->rtype.vclip_info.frame_left = clip >= 0 && clip < MAX_VCLIPS ? Vclip[clip].frame_time : 0;
        obj->rtype.vclip_info.frame_index = 0;
        // The random part spreads the expiry, so the powerups do not all vanish together after 100
        // seconds.
        obj->lifeleft = PATH_MARK_LIFE + zol_rand() * 4;
    }
    return 1;
}

// Lays the trail to the first segment, in index order, with a side whose child is -2. The search
// stops there even if no trail could be laid; without such a side the result is 0.
int create_special_path(void)
{
    for (int s = 0; s <= Highest_segment_index; s++)
        for (int side = 0; side < MAX_SIDES_PER_SEGMENT; side++)
            if (Segments[s].children[side] == -2)
                return mark_player_path_to_segment(s);
    return 0;
}

// ---- small services ----

void fly_init(object *obj)
{
    obj->control_type = CT_FLYING;
    obj->movement_type = MT_PHYSICS;
    physics_info *pi = &obj->mtype.phys_info;
    // Clears linear and turning motion alike, so the object starts at rest with nothing left over
    // from its previous movement.
    pi->velocity = pi->thrust = pi->rotvel = pi->rotthrust = fix_vector{0, 0, 0};
}

void play_test_sound(void)
{
    digi_play_sample(Sound_nums[test_sound_num], F1_0);
}

void advance_sound(void)
{
    // 21 is the last index of Sound_nums and must follow its length.
    if (++test_sound_num > 21)
        test_sound_num = 0;
}

void show_free_objects(void)
{
    // Bit 3 of the frame counter skips the scan for 8 frames out of every 16: frames 0 to 7 count,
    // 8 to 15 do not.
    if (FrameCount & 8)
        return;
    int count = 0;
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type != OBJ_NONE)
            count++;
    if (count > Max_obj_count_tobe)
        Max_obj_count_tobe = count;
}
