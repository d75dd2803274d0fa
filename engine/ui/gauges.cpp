// Scoring, the homing warning, the HUD texts and the cockpit's per-frame
// gauge pass.
#include "engine/ui/gauges.h"

#include <cstdio>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/calltrace.h"
#include "engine/base/text.h"
#include "engine/character/levelup.h"
#include "engine/data/piggy.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/weapon.h"
#include "engine/render/render.h"
#include "engine/spells/playerhold.h"
#include "engine/ui/gamecanvas.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/hud.h"
#include "engine/ui/uihooks.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/sound/digi.h"

// Adds points to the player's score, paces the homing beep and paints flight status by two routes.
// draw_hud rewrites its texts and the reticle on each call, while render_gauges serves the full
// cockpit and status bar and repaints most gauges when a value differs from the one last drawn.
// Those last-drawn values live in the old_ arrays, indexed by the low bit of VR_current_page, and
// also supply the "before" figures for demo recording. Call init_gauges to invalidate them
// whenever the cockpit picture has to be rebuilt. Score awards reach the screen through
// score_display and score_time, which the drawing code counts down.
static void draw_reticle(int big);

// A zero entry is taken to mean the picture is not available; the drawing code tests a few key
// entries before using a group of icons.
uint16_t Gauges[MAX_GAUGE_BMS];
// Second index of the pair is the screen page, since each page holds its own pixels and can lag
// behind the other. -1 stands for "nothing drawn yet".
int old_score[2] = {-1, -1};
static int old_energy[2] = {-1, -1}, old_shields[2] = {-1, -1};
int old_lives[2] = {-1, -1};
static int old_flags[2] = {-1, -1}, old_cloak[2];
// First index is 0 for the primary weapon and 1 for the secondary; the page comes second.
int old_weapon[2][2] = {{-1, -1}, {-1, -1}}, old_ammo_count[2][2] = {{-1, -1}, {-1, -1}};
// Running total of recent awards, shown until score_time runs out and then cleared, so awards
// close together add up into one figure.
int score_display;
fix score_time;
fix Last_warning_beep_time[2];
int Last_homing_warning_shown[2];
static int Color_0_31_0 = -1;

// Sets the remembered values to -1, which no clamped shield figure, life count or cloak state can
// equal, so the next render_gauges pass sees a change and repaints. The pending score display and
// the beep times keep their values.
void init_gauges(void)
{
    for (int i = 0; i < 2; i++) {
        old_score[i] = old_energy[i] = old_shields[i] = old_flags[i] = old_lives[i] = old_cloak[i] = -1;
        old_weapon[0][i] = old_weapon[1][i] = old_ammo_count[0][i] = old_ammo_count[1][i] = -1;
        Last_homing_warning_shown[i] = -1;
    }
}

void update_laser_weapon_info(void)
{
    // Invalidates the box when it shows weapon 0, because a change of laser grade leaves the
    // weapon number the same and would otherwise go unnoticed. Another weapon in the box needs no
    // repaint.
    if (old_weapon[0][VR_current_page & 1] == 0)
        old_weapon[0][VR_current_page & 1] = -1;
}

int vulcan_ammo_rounds(int ammo)
{
    // Multiplies by the 16.16 factor 0xCC180, about 12.756, and drops the fraction: 1000 becomes
    // 12755. The 64-bit product matters, as 32 bits would overflow above 2568.
    return (int)(((int64_t)ammo * 0xCC180) >> 16);
}

static player *me(void)
{
    return &Players[Player_num];
}

// A life and the sound of powerup type 0 for every 50000 crossed.
static int give_lives_for(int before, int after)
{
    // Integer division counts the thresholds passed, so one large award can give several lives:
    // from 49000 to 101000 is 2 - 0 = 2. The sound still plays once.
    int lives = after / LIFE_POINTS - before / LIFE_POINTS;
    if (lives <= 0)
        return 0;
    me()->lives = (uint8_t)(me()->lives + lives);
    int sound = Powerup_info[0].hit_sound;
    if (sound >= 0)
        digi_play_sample(sound, F1_0);
    return lives;
}

void add_points_to_score(int points)
{
    call_tracef("add_points_to_score", "%d", points);
    // The display total and its timer grow before the cheat test, so an award made with cheats on
    // still triggers the on-screen notice, although the score itself stays put.
    score_display += points;
    score_time += SCORE_SHOW_STEP;
    if (score_time > SCORE_SHOW_MAX)
        score_time = SCORE_SHOW_MAX;
    if (points == 0 || Cheats_enabled)
        return;
    zol_char_award_xp(points);
    // Kept from before the addition, because the extra-life test below compares the two scores.
    int before = me()->score;
    me()->score += points;
    if (Newdemo_state == ND_STATE_RECORDING)
        Demo_rec.player_score(points);
    if (me()->score / LIFE_POINTS != before / LIFE_POINTS) {
        int lives = me()->score / LIFE_POINTS - before / LIFE_POINTS;
        if (lives > 0)
            me()->lives = (uint8_t)(me()->lives + lives);
        powerup_basic(20, 20, 20, 0, "%s", Text_string[10] ? Text_string[10] : "");
        int sound = Powerup_info[0].hit_sound;
        if (sound >= 0)
            digi_play_sample(sound, F1_0);
    }
}

// Quiet variant of add_points_to_score: the score, the demo record and extra lives are handled the
// same way, but there is no on-screen total, no experience award and no extra-life message.
void add_bonus_points_to_score(int points)
{
    if (points == 0 || Cheats_enabled)
        return;
    int before = me()->score;
    me()->score += points;
    if (Newdemo_state == ND_STATE_RECORDING)
        Demo_rec.player_score(points);
    give_lives_for(before, me()->score);
}

// Beeps come faster as the missile closes in. The interval is distance / 256, held between 0x1000
// (1/16) and 0x8000 (1/2); a distance of 0x400000 gives 0x4000, or 1/4. Both limits meet the
// formula without a jump, since 0x100000 >> 8 is 0x1000 and 0x800080 >> 8 is 0x8000.
fix homing_beep_interval(fix distance)
{
    if (distance >= 0x800080)
        return 0x8000;
    if (distance < 0x100000)
        return 0x1000;
    return distance >> 8;
}

void play_homing_warning(void)
{
    if (Endlevel_sequence || Player_is_dead)
        return;
    fix distance = me()->homing_distance;
    // A negative distance means nothing is homing on the player; zero still counts as a warning.
    if (distance < 0)
        return;
    int page = VR_current_page & 1;
    if (GameTime - Last_warning_beep_time[page] > homing_beep_interval(distance)) {
        digi_play_sample(SOUND_HOMING_WARNING, F1_0);
        Last_warning_beep_time[page] = GameTime;
    }
}

// ---- HUD texts ----

static int green(int level)
{
    return gr_find_closest_color(0, level, 0);
}

static void hud_bitmap(int entry, int x, int y)
{
    if (bitmap *bm = gauge_bitmap(entry))
        gr_ubitmapm(x, y, bm);
}

// Measures in the current font, so the font has to be selected before any right-aligned text is
// placed.
static int text_width(const char *s)
{
    int w, h, aw;
    gr_get_string_size(s, &w, &h, &aw);
    return w;
}

// The oldest HUD message shown hides the score and lives when long.
static int hud_long_message(void)
{
    return HUD_nmessages > 0 && std::strlen(HUD_messages[hud_first]) > 38;
}

static void hud_show_score(void)
{
    if (hud_long_message())
        return;
    // Looked up on first use and then reused, unlike green(), which searches the palette on each
    // call.
    if (Color_0_31_0 == -1)
        Color_0_31_0 = gr_find_closest_color(0, 62, 0);
    char text[40];
    std::snprintf(text, sizeof text, "%s: %5d", Text_string[52], me()->score);
    gr_set_fontcolor(Color_0_31_0, -1);
    gr_string(grd_curcanv->cv_bitmap.bm_w - text_width(text) - 2, 3, text);
}

static void hud_show_score_added(void)
{
    if (score_display == 0)
        return;
    // This is where the notice ages in the full cockpit, full screen and letterbox modes. On
    // expiry the total is cleared as well, so the next award starts from zero.
    score_time -= FrameTime;
    if (score_time <= 0) {
        score_time = 0;
        score_display = 0;
        return;
    }
    char text[20];
    int level = score_added_text(text, sizeof text);
    // Doubling turns the 10 to 31 level into a green of 20 to 62, so the figure dims as its time
    // runs out.
    gr_set_fontcolor(green(2 * level), -1);
    gr_string(grd_curcanv->cv_bitmap.bm_w - text_width(text) - 12, grd_curcanv->cv_font->ft_h + 5, text);
}

int score_added_text(char *text, size_t size)
{
    // Brightness follows the time left: a score_time of 0x8000 (one half) gives 10 + 10 = 20. From
    // 1.05 upwards the result is held at 31, and the lower limit matters when the timer is
    // negative.
    int level = (int)(((int64_t)score_time * 20) >> 16) + 10;
    if (level > 31)
        level = 31;
    if (level < 10)
        level = 10;
    if (Cheats_enabled)
        std::snprintf(text, size, "%s", Text_string[516]);
    else
        std::snprintf(text, size, "%5d", score_display);
    return level;
}

// Steady while more than `last` remains, then on and off every half unit of GameTime through bit
// 0x8000.
static int blink_ok(fix left, fix last)
{
    return left > last || (GameTime & 0x8000);
}

// render_gauges returns early in full-screen mode, so this function has to record demo changes
// itself. The texts are redrawn on each call; here the old_ values serve the recording alone and
// are updated just while it runs.
static void hud_full_screen_texts(void)
{
    player *p = me();
    int w = grd_curcanv->cv_bitmap.bm_w, h = grd_curcanv->cv_bitmap.bm_h;
    int page = VR_current_page & 1;
    gr_set_fontcolor(green(62), -1);
    // Adding 0x8000 rounds the 16.16 value to the nearest whole number, so 99.5 reads as 100.
    int energy = (p->energy + 0x8000) >> 16;
    gr_printf(2, h - 8, "%s: %i", Text_string[18], energy);
    if (Newdemo_state == ND_STATE_RECORDING && energy != old_energy[page]) {
        // An unknown previous value is recorded as 255 rather than -1.
        Demo_rec.player_energy(old_energy[page] < 0 ? 255 : old_energy[page], energy);
        old_energy[page] = energy;
    }
    int shields = (p->shields + 0x8000) >> 16;
    if (p->shields >= 0)
        gr_printf(2, h - 16, "%s: %i", Text_string[19], shields);
    else
        gr_printf(2, h - 16, "%s: 0", Text_string[19]);
    if (shields < 0)
        shields = 0;
    if (Newdemo_state == ND_STATE_RECORDING && shields != old_shields[page]) {
        Demo_rec.player_shields(old_shields[page] < 0 ? 255 : old_shields[page], shields);
        old_shields[page] = shields;
    }
    char text[80];
    // Folds higher weapon numbers back into the base range, which the text and ammo indexes below
    // rely on.
    int primary = Primary_weapon % MAX_PRIMARY_WEAPONS;
    if (primary == 0) {
        // laser_grade counts from zero, hence the + 1 in the text.
        if (p->flags & PLAYER_FLAGS_QUAD_LASERS)
            std::snprintf(text, sizeof text, "%s %s %i", Text_string[310], Text_string[20], p->laser_grade + 1);
        else
            std::snprintf(text, sizeof text, "%s %i", Text_string[20], p->laser_grade + 1);
    } else if (primary == 1) {
        int rounds = vulcan_ammo_rounds(p->gun_ammo[1]);
        std::snprintf(text, sizeof text, "%s: %i", Text_string[115], rounds);
        if (Newdemo_state == ND_STATE_RECORDING && rounds != old_ammo_count[0][page]) {
            Demo_rec.primary_ammo(old_ammo_count[0][page], rounds);
            old_ammo_count[0][page] = rounds;
        }
    } else {
        std::snprintf(text, sizeof text, "%s", Text_string[114 + primary]);
    }
    gr_string(w - text_width(text) - 5, h - 16, text);
    int secondary = Secondary_weapon % MAX_SECONDARY_WEAPONS;
    std::snprintf(text, sizeof text, "%s %d", Text_string[521 + secondary], p->missile_ammo[secondary]);
    gr_string(w - text_width(text) - 5, h - 8, text);
    if (Newdemo_state == ND_STATE_RECORDING && p->missile_ammo[secondary] != old_ammo_count[1][page]) {
        Demo_rec.secondary_ammo(old_ammo_count[1][page], p->missile_ammo[secondary]);
        old_ammo_count[1][page] = p->missile_ammo[secondary];
    }
    // The blue icon stands in for the whole set; gold and red follow it directly in the table.
    // Each key has a fixed place, so a missing one leaves a gap.
    if (Gauges[KEY_ICON_BLUE]) {
        if (p->flags & PLAYER_FLAGS_BLUE_KEY)
            hud_bitmap(KEY_ICON_BLUE, 2, 24);
        if (p->flags & PLAYER_FLAGS_GOLD_KEY)
            hud_bitmap(KEY_ICON_BLUE + 1, 10, 24);
        if (p->flags & PLAYER_FLAGS_RED_KEY)
            hud_bitmap(KEY_ICON_BLUE + 2, 18, 24);
    }
    // The effect is timed at 30 from its start, and the word blinks over the last 3.
    // Invulnerability below blinks over its last 4.
    if ((p->flags & PLAYER_FLAGS_CLOAKED) && blink_ok(p->cloak_start + 30 * F1_0 - GameTime, 3 * F1_0))
        gr_printf(2, h - 32, "%s", Text_string[27]);
    if ((p->flags & PLAYER_FLAGS_INVULNERABLE) && blink_ok(p->invuln_start + 30 * F1_0 - GameTime, 4 * F1_0))
        gr_printf(2, h - 40, "%s", Text_string[29]);
    if (Newdemo_state == ND_STATE_RECORDING && (int)p->flags != old_flags[page]) {
        Demo_rec.player_flags(old_flags[page] < 0 ? 0xFFFF : (uint32_t)old_flags[page], p->flags);
        old_flags[page] = (int)p->flags;
    }
}

static void hud_show_lives(void)
{
    // The figure counts spare lives, excluding the one in play: 3 lives show as "x 2", and with
    // fewer than 2 there is nothing to show.
    if (hud_long_message() || me()->lives < 2)
        return;
    hud_bitmap(GAUGE_LIVES, 10, 3);
    gr_set_fontcolor(green(40), -1);
    gr_printf(22, 3, "x %d", me()->lives - 1);
}

void draw_hud(void)
{
    gauges_check_pictures();
    gr_set_curfont(Gamefonts[4]);
    int h = grd_curcanv->cv_bitmap.bm_h;
    if (Rear_view) {
        if (Cockpit_mode != CM_REAR_VIEW) {
            HUD_render_message_frame();
            gr_set_fontcolor(green(62), -1);
            gr_string(GR_STRING_CENTER, h - (Newdemo_state == ND_STATE_PLAYBACK ? 14 : 10), Text_string[311]);
        }
        return;
    }
    // Rear view has ended but the cockpit mode has not changed back yet, so the forward HUD stays
    // off.
    if (Cockpit_mode == CM_REAR_VIEW)
        return;
    if (Cockpit_mode == CM_FULL_COCKPIT || Cockpit_mode == CM_FULL_SCREEN || Cockpit_mode == CM_LETTERBOX) {
        hud_show_score();
        hud_show_score_added();
    }
    // Flashes through bit 0x4000 of GameTime, a quarter on and a quarter off. The full cockpit
    // gets its warning from show_homing_warning in render_gauges instead.
    if ((Cockpit_mode == CM_STATUS_BAR || Cockpit_mode == CM_FULL_SCREEN) && me()->homing_distance >= 0 &&
        (GameTime & 0x4000)) {
        gr_set_fontcolor(green(62), -1);
        gr_string(GR_STRING_CENTER, h - 8, Text_string[306]);
    }
    if (Cockpit_mode == CM_FULL_SCREEN)
        hud_full_screen_texts();
    if ((Cockpit_mode == CM_FULL_COCKPIT || Cockpit_mode == CM_STATUS_BAR || Cockpit_mode == CM_FULL_SCREEN) &&
        !Use_player_head_angles && Gauges[RETICLE_CROSS] && !zol_sleep_view_on())
        draw_reticle(0);
    // Drawn after the reticle, so messages land on top of it.
    HUD_render_message_frame();
    if (Cockpit_mode != CM_STATUS_BAR && Gauges[GAUGE_LIVES])
        hud_show_lives();
}

// ---- cockpit pass ----

void render_gauges(void)
{
    gauges_check_pictures();
    if (Cockpit_mode != CM_FULL_COCKPIT && Cockpit_mode != CM_STATUS_BAR)
        return;
    player *p = me();
    int page = VR_current_page & 1;
    // The gauges go to the game screen's canvas, and the caller's canvas is put back at the end.
    // Any new early return after this point must restore it too.
    canvas *keep = grd_curcanv;
    gr_set_current_canvas(Ui_game.current_game_screen());
    gr_set_curfont(Gamefonts[4]);
    int sb = Cockpit_mode == CM_STATUS_BAR;
    if (Newdemo_state == ND_STATE_RECORDING && p->homing_distance >= 0)
        Demo_rec.homing_distance(p->homing_distance);
    int energy = (p->energy + 0x8000) >> 16;
    int shields = (p->shields + 0x8000) >> 16;
    if (shields < 0)
        shields = 0;
    if (energy != old_energy[page]) {
        if (Newdemo_state == ND_STATE_RECORDING)
            Demo_rec.player_energy(old_energy[page] < 0 ? 255 : old_energy[page], energy);
        if (sb) {
            sb_draw_energy_bar(energy);
        } else {
            draw_energy_bar(energy);
            // The numerical display holds both shields and energy, so a change in either one
            // redraws the pair.
            draw_numerical_display(shields, energy);
        }
        old_energy[page] = energy;
    }
    if (p->flags & PLAYER_FLAGS_INVULNERABLE) {
        draw_invulnerable_ship();
        if (sb)
            sb_draw_shield_num(shields);
        else
            draw_numerical_display(shields, energy);
        // Flipping the low bit stores a value that cannot equal the current shields, for example
        // 101 for 100. Once invulnerability ends, the next pass therefore sees a difference and
        // repaints the normal shield gauge over the ship effect.
        old_shields[page] = shields ^ 1;
    } else if (shields != old_shields[page]) {
        if (Newdemo_state == ND_STATE_RECORDING)
            Demo_rec.player_shields(old_shields[page] < 0 ? 255 : old_shields[page], shields);
        if (sb) {
            sb_draw_shield_bar(shields);
            sb_draw_shield_num(shields);
        } else {
            draw_shield_bar(shields);
            draw_numerical_display(shields, energy);
        }
        old_shields[page] = shields;
    }
    // The keys are part of the flags, so any flag change redraws them, even one that concerns
    // something else.
    if ((int)p->flags != old_flags[page]) {
        if (Newdemo_state == ND_STATE_RECORDING)
            Demo_rec.player_flags(old_flags[page] < 0 ? 0xFFFF : (uint32_t)old_flags[page], p->flags);
        if (sb)
            sb_draw_keys();
        else
            draw_keys();
        old_flags[page] = (int)p->flags;
    }
    if (sb) {
        if (p->lives != old_lives[page]) {
            sb_show_lives();
            old_lives[page] = p->lives;
        }
        if (p->score != old_score[page]) {
            sb_show_score();
            old_score[page] = p->score;
        }
        if (score_time)
            sb_show_score_added();
    } else {
        show_homing_warning();
    }
    int cloaked = (p->flags & PLAYER_FLAGS_CLOAKED) != 0;
    // Besides a change of state, the ship is redrawn on each pass during a fade and in the last 3
    // of the 30 cloak units, when its look changes while the flag does not.
    if (cloaked != old_cloak[page] || gauge_cloak_fading() ||
        (cloaked && GameTime > p->cloak_start + 30 * F1_0 - 3 * F1_0)) {
        if (sb)
            draw_player_ship(cloaked, old_cloak[page], 128, 168);
        else
            draw_player_ship(cloaked, old_cloak[page], 151, 160);
        // Updated after the draw call, which needs the previous state to tell a cloak starting
        // from one ending.
        old_cloak[page] = cloaked;
    }
    draw_weapon_boxes();
    gr_set_current_canvas(keep);
}

// ---- reticle ----

static void draw_reticle(int big)
{
    // These are offsets into consecutive pictures, with 0 as the idle one. Primary uses 1 for
    // ready and 2 for ready quad lasers.
    int cross = 0, primary = 0, secondary = 0;
    player *p = me();
    if (allowed_to_fire_laser() && player_has_weapon(Primary_weapon, 0) == 7) {
        cross = 1;
        primary = (Primary_weapon == 0 && (p->flags & PLAYER_FLAGS_QUAD_LASERS)) ? 2 : 1;
    }
    int missile_ready = allowed_to_fire_missile() && player_has_weapon(Secondary_weapon, 1) == 7;
    // Secondary weapons numbered above 1 light the cross even when they cannot fire; readiness
    // then selects picture 4 over 3.
    if (Secondary_weapon > 1) {
        cross = 1;
        secondary = missile_ready ? 4 : 3;
    } else if (missile_ready) {
        cross = 1;
        // Weapons 0 and 1 alternate with the firing gun: an even Missile_gun picks picture 2, an
        // odd one picture 1.
        secondary = 2 - (Missile_gun & 1);
    }
    int cx = grd_curcanv->cv_bitmap.bm_w / 2, cy = grd_curcanv->cv_bitmap.bm_h / 2;
    // Narrow canvases get the small set unless the caller insists on the big one. Offsets are from
    // the centre: on a 320 by 200 canvas the large cross is drawn at 156, 98.
    if (grd_curcanv->cv_bitmap.bm_w > 200 || big) {
        hud_bitmap(RETICLE_CROSS + cross, cx - 4, cy - 2);
        hud_bitmap(RETICLE_PRIMARY + primary, cx - 15, cy + 6);
        hud_bitmap(RETICLE_SECONDARY + secondary, cx - 12, cy + 1);
    } else {
        hud_bitmap(SML_RETICLE_CROSS + cross, cx - 2, cy - 1);
        hud_bitmap(SML_RETICLE_PRIMARY + primary, cx - 8, cy + 2);
        hud_bitmap(SML_RETICLE_SECONDARY + secondary, cx - 6, cy - 2);
    }
}

// Entry for callers outside the HUD pass. It skips the cockpit-mode, head-angle and sleep-view
// tests that draw_hud makes, and draws in whatever canvas is current.
void show_reticle(int big)
{
    gauges_check_pictures();
    if (Gauges[RETICLE_CROSS])
        draw_reticle(big);
}
