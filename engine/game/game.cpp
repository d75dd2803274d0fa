// The frame loop, the game clock and the fixed simulation step.
#include "engine/game/game.h"

#include <cstdlib>
#include <cstring>

#include "engine/2d/palette.h"
#include "engine/base/args.h"
#include "engine/base/calltrace.h"
#include "engine/base/error.h"
#include "engine/base/joy.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/objinit.h"
#include "engine/data/tblrpg.h"
#include "engine/frontend/descwin.h"
#include "engine/frontend/feentry.h"
#include "engine/frontend/scroll.h"
#include "engine/game/endlevel.h"
#include "engine/game/gamecntl.h"
#include "engine/game/gamescreen.h"
#include "engine/game/gameseq.h"
#include "engine/game/menu.h"
#include "engine/game/newdemo.h"
#include "engine/game/player.h"
#include "engine/game/playsvc.h"
#include "engine/game/scripted.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/aiinit.h"
#include "engine/gameplay/aimove.h"
#include "engine/gameplay/cntrlcen.h"
#include "engine/gameplay/collide.h"
#include "engine/gameplay/effects.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/objstep.h"
#include "engine/gameplay/switch.h"
#include "engine/gameplay/wall.h"
#include "engine/render/faces.h"
#include "engine/script/scriptframe.h"
#include "engine/sound/digi.h"
#include "engine/sound/footsteps.h"
#include "engine/sound/music.h"
#include "engine/ui/automap.h"
#include "engine/ui/controls.h"
#include "engine/ui/gauges.h"
#include "engine/ui/msgbox.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/physics.h"
#include "engine/world/segment.h"
#include "engine/world/stepinterp.h"
#include "platform/plat.h"

// Runs a game from set-up until it is left: game loops over GameLoop, which draws a picture,
// measures the time since the last one and then moves the world on through game_step. With fixed
// steps on, the measured time is saved up in step_acc and spent in steps of equal length;
// otherwise one step takes the whole measured time. FrameTime carries the length of the current
// step or picture to nearly all of this code, so its value depends on where in GameLoop a function
// runs. Leaving is a long jump from game_leave to the setjmp in game or game_catch_leave. Code
// that stops the clock must pair stop_time with start_time.
static const char *const GAME_SRC = "engine/main/game";

// Has two meanings: the clock reading of the last frame while time runs, and the part of the frame
// already elapsed while timer_paused is above 0.
static fix last_timer_value;
int timer_paused;
int Game_max_fps = 60;
fix fixed_frametime;
// -1 means the option has not been read yet, 0 that no rate was given, and a positive value is the
// forced frame length.
static fix render_frametime = -1;
static int fixed_init;
int Debug_pause;
int Zol_fixed_step = 1;
// Measured time not yet simulated. GameLoop leaves it below one step, or at 0 when it drops the
// rest.
fix step_acc;
// Length of the last measured picture, kept apart because each fixed step overwrites FrameTime.
fix picture_time;

int Zol_direct_start;
int Game_aborted;
int Automap_flag;
int Config_menu_flag;

int Speedtest_on, Speedtest_count;
static int Speedtest_segnum, Speedtest_sidenum;
static fix Speedtest_start_time;
static int32_t Speedtest_frame_start;

// Valid only while the function that called setjmp is still running; Leave_armed records that.
static jmp_buf LeaveGame;
static int Leave_armed;

// Sleeps of the frame-rate limit: 1 ms while more than this is left.
constexpr fix FPS_SLEEP_MARGIN = 131;
// Cloak and invulnerability last 30 s.
constexpr fix POWERUP_TIME = 0x1E0000;
constexpr int SOUND_CLOAK_OFF = 161;
constexpr int SOUND_INVULNERABILITY_OFF = 163;
constexpr int KEY_P = 0x19;

// ---- the clock ----

// The number after an option, when the option and a value are given.
static int option_number(const char *option, int *value)
{
    int a = FindArg(option);
    // Position 0 means the option is absent, and an option in last place has no value behind it.
    // Both leave *value unset, so callers test the result first.
    if (!a || a + 1 >= Num_args)
        return 0;
    *value = std::atoi(Args[a + 1]);
    return 1;
}

// Waits for a key while the debug pause is on: P ends the pause (and is
// taken), any other key stays for the game and lets one frame through.
static void debug_pause_wait(void)
{
    while (Debug_pause) {
        if (!timer_pump()) {
            Debug_pause = 0;
            break;
        }
        int key = key_peekkey();
        if (key == KEY_P) {
            key_inkey();
            Debug_pause = 0;
            break;
        }
        // Debug_pause stays set here, so the next calc_frame_time waits again.
        if (key)
            break;
        timer_sleep_ms(1);
    }
}

// Sets FrameTime in layers, the later ones winning: measured time, turbo doubling, the clamp, then
// a length forced by an option. last_timer_value must hold a clock reading, so the clock must not
// be stopped here.
void calc_frame_time(void)
{
    if (Game_max_fps > 0) {
        fix min_time = F1_0 / Game_max_fps;
        for (;;) {
            // Unsigned subtraction gives the right elapsed time even when the clock value wraps
            // between the two readings.
            uint32_t elapsed = (uint32_t)timer_get_fixed_seconds() - (uint32_t)last_timer_value;
            if (elapsed >= (uint32_t)min_time)
                break;
            // The margin of 131/65536 s is about 2 ms. Nearer than that to the limit the loop
            // polls the clock instead, since a sleep could overrun it.
            if ((uint32_t)min_time - elapsed > (uint32_t)FPS_SLEEP_MARGIN)
                timer_sleep_ms(1);
        }
    }
    fix now = timer_get_fixed_seconds();
    FrameTime = now - last_timer_value;
    if (FrameTime == 0) {
        if (Function_mode == FMODE_EDITOR || Newdemo_state == ND_STATE_PLAYBACK) {
            RealFrameTime = 0;
            FrameTime = MIN_FRAME_TIME;
        } else {
            _Int3(GAME_SRC, 1298);
            RealFrameTime = 0;
        }
    } else {
        // RealFrameTime takes the doubled time too, but not the clamp below.
        if (Game_turbo_mode)
            FrameTime *= 2;
        RealFrameTime = FrameTime;
    }
    // The lower bound also covers a measured time of 0. Time above the upper bound is lost, not
    // made up later, because last_timer_value still moves on to now.
    if (FrameTime < MIN_FRAME_TIME)
        FrameTime = MIN_FRAME_TIME;
    if (FrameTime > MAX_FRAME_TIME)
        FrameTime = MAX_FRAME_TIME;
    last_timer_value = now;

    // Read once, until game_clock_reset clears the flag. A value of 30 gives 65536 / 30 = 2184 per
    // frame; zero, negative or non-numeric values leave the measured time in use.
    if (!fixed_init) {
        int n;
        if (option_number("-fixedfps", &n) && n > 0)
            fixed_frametime = F1_0 / n;
        fixed_init = 1;
    }
    if (fixed_frametime)
        FrameTime = fixed_frametime;
    if (render_frametime < 0) {
        int n;
        render_frametime = option_number("-renderfps", &n) && n > 0 ? F1_0 / n : 0;
    }
    // Unlike fixed_frametime, this forced length does not turn off the fixed steps of GameLoop; it
    // feeds step_acc there.
    if (render_frametime && !fixed_frametime)
        FrameTime = render_frametime;

    if (Debug_pause) {
        debug_pause_wait();
        // Restarts the measurement so that the time spent waiting does not count towards the next
        // frame.
        last_timer_value = timer_get_fixed_seconds();
    }

    // The longer the frame, the lower the limit, held between 0xF000 (0.9375) and 0xC000 (0.75). A
    // frame of 0x2000, an eighth of a second, gives 0xE000.
    if (FrameTime <= 0x1000)
        Min_trackable_dot = 0xF000;
    else if (FrameTime > 0x3FFF)
        Min_trackable_dot = 0xC000;
    else
        Min_trackable_dot = F1_0 - FrameTime;
}

// Calls nest: the first one stores the elapsed part of the frame, further ones only count.
void stop_time(void)
{
    if (timer_paused == 0) {
        fix elapsed = timer_get_fixed_seconds() - last_timer_value;
        last_timer_value = elapsed < 0 ? 0 : elapsed;
    }
    timer_paused++;
}

// The last matching call moves the frame's start forward by the length of the stop. With a start
// at 1000 and a stop at 1300, 300 is stored; restarting at 9000 sets 8700, so 300 have again
// elapsed.
void start_time(void)
{
    timer_paused--;
    ASSERT(timer_paused >= 0, "timer_paused >= 0", GAME_SRC);
    if (timer_paused == 0)
        last_timer_value = timer_get_fixed_seconds() - last_timer_value;
}

// Drops the time since the last frame. It is meant for a running clock, as during a stop it would
// overwrite the stored elapsed part.
void reset_time(void)
{
    last_timer_value = timer_get_fixed_seconds();
}

// Makes the next calc_frame_time read the rate options again. last_timer_value is left alone;
// game_set_up and reset_time set it.
void game_clock_reset(void)
{
    fixed_init = 0;
    fixed_frametime = 0;
    render_frametime = -1;
    timer_paused = 0;
    step_acc = 0;
    picture_time = 0;
    Zol_step_running = 0;
    Zol_step_alpha = F1_0;
}

void game_flush_inputs(void)
{
    key_flush();
    joy_flush();
    mouse_flush();
    int dx, dy;
    // The movement is read only to be thrown away, so dx and dy are not used.
    mouse_get_delta(&dx, &dy);
    std::memset(&Controls, 0, sizeof Controls);
}

// ---- leaving ----

[[noreturn]] void game_leave(void)
{
    // The jump skips the rest of every function in between, so none of them may hold an object
    // whose destructor has work to do, or count on code after the call.
    ASSERT(Leave_armed, "LeaveGame set", GAME_SRC);
    std::longjmp(LeaveGame, 1);
}

// Runs fn and returns 1 when it ended through game_leave, 0 when it returned normally. The
// previous jump target is saved and put back, so this also works inside a running game.
int game_catch_leave(void (*fn)(void))
{
    // These locals are not changed between setjmp and the jump, so they still hold their values
    // after it.
    int was_armed = Leave_armed;
    jmp_buf outer;
    std::memcpy(outer, LeaveGame, sizeof outer);
    int left = 0;
    if (setjmp(LeaveGame) == 0) {
        Leave_armed = 1;
        fn();
    } else {
        left = 1;
    }
    std::memcpy(LeaveGame, outer, sizeof outer);
    Leave_armed = was_armed;
    return left;
}

// ---- the step ----

static player *local_player(void)
{
    return &Players[Player_num];
}

// Runs before each step, outside game_step, so cloak and invulnerability also run out during the
// character's death wait.
void game_step_upkeep(void)
{
    player *p = local_player();
    if (FindArg("-invulnerability"))
        p->flags |= PLAYER_FLAGS_INVULNERABLE;
    update_player_stats();
    diminish_palette_towards_normal();
    for (int i = 0; i < N_players && i < MAX_PLAYERS; i++) {
        player *q = &Players[i];
        if ((q->flags & PLAYER_FLAGS_CLOAKED) && GameTime - q->cloak_start > POWERUP_TIME) {
            q->flags &= ~PLAYER_FLAGS_CLOAKED;
            // Every player's cloak expires here, but only the local player hears it.
            if (i == Player_num)
                digi_play_sample(SOUND_CLOAK_OFF, F1_0);
        }
    }
    if ((p->flags & PLAYER_FLAGS_INVULNERABLE) && GameTime - p->invuln_start > POWERUP_TIME) {
        p->flags &= ~PLAYER_FLAGS_INVULNERABLE;
        digi_play_sample(SOUND_INVULNERABILITY_OFF, F1_0);
    }
    remove_obsolete_stuck_objects();
}

constexpr int PRIMARY_FUSION = 4;
constexpr int SOUND_FUSION_WARMUP = 11;
constexpr int SOUND_FUSION_CHARGE = 34;
constexpr int AWARENESS_PLAYER_FIRED = 4;

// The fusion cannon's charge while the fire button is held.
static void fusion_charge_step(player *p)
{
    // Below 2 units of energy no charge can start. One under way has a nonzero auto-fire time and
    // goes on until the energy is gone.
    if (p->energy < 2 * F1_0 && Auto_fire_fusion_cannon_time == 0) {
        Global_laser_firing_count = 0;
        return;
    }
    // Starting costs 2 units once, then holding costs 1 unit per second: a charge of one second
    // takes 3 units.
    if (Fusion_charge == 0)
        p->energy -= 2 * F1_0;
    Fusion_charge += FrameTime;
    p->energy -= FrameTime;
    if (p->energy <= 0) {
        p->energy = 0;
        // A time already past makes engine_player_firing release the shot in this same step.
        Auto_fire_fusion_cannon_time = GameTime - 1;
    } else {
        // Lies one tick beyond what engine_player_firing accepts in this step. While charging goes
        // on the time is pushed ahead each step; once that stops, the next step reaches it and
        // fires.
        Auto_fire_fusion_cannon_time = GameTime + FrameTime / 2 + 1;
    }
    // One second of charge gives 65536 >> 11 = 32, two seconds give 64.
    int flash = Fusion_charge >> 11;
    palette_flash_add(flash, 0, 0);
    if (Fusion_charge < 2 * F1_0)
        palette_flash_add(0, 0, flash);
    else
        palette_flash_add(0, flash, 0);
    if (GameTime > Fusion_next_sound_time) {
        // Holding the charge beyond 2 s hurts the player, by a random amount each time the sound
        // is due.
        if (Fusion_charge > 2 * F1_0) {
            digi_play_sample(SOUND_FUSION_WARMUP, F1_0);
            apply_damage_to_player(ConsoleObject, ConsoleObject, zol_rand() * 4);
        } else {
            create_awareness_event(ConsoleObject, AWARENESS_PLAYER_FIRED);
            digi_play_sample(SOUND_FUSION_CHARGE, F1_0);
        }
        Fusion_next_sound_time = GameTime + zol_rand() / 4 + 0x2000;
    }
}

// The engine's player firing: the fire buttons (full: the menu path with
// the object layer on), then on every path the fusion cannon's auto-fire
// and the shots counted.
static void engine_player_firing(int full)
{
    player *p = local_player();
    if (Player_is_dead) {
        Global_missile_firing_count = 0;
        return;
    }
    if (full) {
        // A fire time 2 s (0x20000) or more ahead does not block firing, so a value left from a
        // later game clock cannot lock the weapon.
        if (Next_laser_fire_time <= GameTime || Next_laser_fire_time - GameTime >= 0x20000) {
            if (Controls.primary_held || Controls.primary_presses) {
                int row = Primary_weapon < 5 ? Primary_weapon_to_weapon_info[Primary_weapon] : 0;
                Global_laser_firing_count += Weapon_info[row].fire_count;
            }
        }
        if (Primary_weapon == PRIMARY_FUSION && Global_laser_firing_count)
            fusion_charge_step(p);
    }
    if (Auto_fire_fusion_cannon_time) {
        // Changing the weapon cancels the waiting shot.
        if (Primary_weapon != PRIMARY_FUSION) {
            Auto_fire_fusion_cannon_time = 0;
        } else if (GameTime + FrameTime / 2 >= Auto_fire_fusion_cannon_time) {
            Auto_fire_fusion_cannon_time = 0;
            // The count is cleared here and set to 1 below, so a charge releases one shot however
            // many were counted while the button was held.
            Global_laser_firing_count = 0;
            physics_info *pi = &ConsoleObject->mtype.phys_info;
            pi->rotvel.x += (zol_rand() - 0x4000) / 8;
            pi->rotvel.z += (zol_rand() - 0x4000) / 8;
            fix_vector force;
            make_random_vector(&force);
            // The recoil grows with the charge but never falls below 0x40000: a half-second charge
            // gives 0x20000 and is raised, and from one second on the charge decides.
            fix strength = Fusion_charge * 4;
            if (strength < 0x40000)
                strength = 0x40000;
            vm_vec_scale(&force, strength);
            phys_apply_force(ConsoleObject, &force);
            Global_laser_firing_count = 1;
        }
    }
    if (Global_laser_firing_count) {
        int shots = do_laser_firing_player();
        // Shots that could not be fired yet stay counted for a later step.
        Global_laser_firing_count -= shots;
        if (Global_laser_firing_count < 0)
            Global_laser_firing_count = 0;
    }
}

// Advances the world by FrameTime, which the caller must have set. The clock, sound and music move
// first, so they go on even when a script or the end-level sequence cuts the step short.
void game_step(int read_controls)
{
    // An open window takes the player's controls away but does not stop the world; the rest of the
    // step still runs.
    if (zol_scroll_is_open() || zol_desc_is_open()) {
        std::memset(&Controls, 0, sizeof Controls);
        if (zol_desc_is_open())
            zol_desc_frame();
        else
            zol_scroll_frame();
    } else if (!read_controls || zol_script_waiting()) {
        std::memset(&Controls, 0, sizeof Controls);
    } else {
        ReadControls();
    }
    GameTime += FrameTime;
    digi_sync_sounds();
    zolmusic_frame();
    // A nonzero result ends the step before walls, objects, creatures and firing are handled.
    if (zol_script_frame())
        return;
    if (Endlevel_sequence) {
        do_endlevel_frame();
        powerup_grab_cheat_all();
        do_special_effects();
        return;
    }
    int playback = Newdemo_state == ND_STATE_PLAYBACK;
    if (!playback)
        do_exploding_wall_frame();
    if (!(playback && Newdemo_vcr_state == ND_STATE_VCR_PAUSED)) {
        do_special_effects();
        wall_frame_process();
        triggers_frame_process();
        if (Fuelcen_control_center_destroyed) {
            if (Newdemo_state == ND_STATE_RECORDING)
                newdemo_record_control_center_destroyed();
            flash_frame();
        }
    }
    if (playback) {
        newdemo_playback_one_frame();
        if (Newdemo_state != ND_STATE_PLAYBACK) {
            // The frame that ended the playback is a frame of the run too.
            if (zol_frame_done())
                Function_mode = FMODE_EXIT;
            game_leave();
        }
    } else {
        local_player()->homing_distance = -F1_0;
        object_move_all();
        zolfoot_frame(Controls.thrust);
        powerup_grab_cheat_all();
        // Moving the objects can start the end-level sequence, and the rest of the step is then
        // skipped.
        if (Endlevel_sequence)
            return;
        fuelcen_update_all();
        // Creature AI and the fire buttons run only on this path; on the others,
        // engine_player_firing still handles a waiting fusion shot and shots already counted.
        int menu_path = !Zol_direct_start && Zol_objects_enabled;
        if (menu_path)
            do_ai_frame_all();
        engine_player_firing(menu_path);
    }
    if (Do_appearance_effect) {
        if (!Zol_objects_enabled)
            create_player_appearance_effect(ConsoleObject);
        Do_appearance_effect = 0;
    }
}

// ---- one frame ----

// The death wait of the character, or one step.
static void step_or_wait(int read_controls)
{
    // During the wait only the clock, sounds and music advance, with the controls held at zero.
    if (zol_player_death_wait()) {
        std::memset(&Controls, 0, sizeof Controls);
        GameTime += FrameTime;
        digi_sync_sounds();
        zolmusic_frame();
    } else {
        game_step(read_controls);
    }
}

static void after_step_frames(void)
{
    dead_player_frame();
    if (Newdemo_state != ND_STATE_PLAYBACK)
        do_controlcen_dead_frame();
}

static void render_picture(void)
{
    if (force_cockpit_redraw) {
        init_cockpit();
        force_cockpit_redraw = 0;
    }
    game_render_frame();
}

void GameLoop(int render, int read_controls)
{
    // The option is looked up as well because fixed_frametime is still 0 until the first
    // calc_frame_time has read it.
    int fixed = Zol_fixed_step && Zol_objects_enabled && fixed_frametime == 0 && !FindArg("-fixedfps") &&
                (Newdemo_state == ND_STATE_NORMAL || Newdemo_state == ND_STATE_RECORDING);
    if (!fixed) {
        // Clears the fixed-step state so that no old remainder is played out when fixed steps come
        // on again.
        step_acc = 0;
        Zol_step_alpha = F1_0;
        Zol_step_running = 0;
        game_step_upkeep();
        if (render)
            render_picture();
        calc_frame_time();
        after_step_frames();
        step_or_wait(read_controls);
        return;
    }

    Zol_step_running = 1;
    if (render) {
        // Drawing needs the picture's length. Before the first measurement picture_time is 0 and
        // FrameTime is left as it is.
        if (picture_time > 0)
            FrameTime = picture_time;
        zol_step_view_begin();
        // Drawn with the Zol_step_alpha that the previous call worked out, as the steps of this
        // call come later.
        render_picture();
        zol_step_view_end();
    }
    calc_frame_time();
    picture_time = FrameTime;
    step_acc += FrameTime;
    int level = Current_level_num;
    int steps = 0;
    // A picture shorter than a step may run no step at all, and a long one runs several up to the
    // limit.
    for (; steps < MAX_STEPS_PER_PICTURE; steps++) {
        if (step_acc <= FIXED_STEP_TIME - 1)
            break;
        step_acc -= FIXED_STEP_TIME;
        FrameCount++;
        FrameTime = FIXED_STEP_TIME;
        // Must come before anything in this step changes the objects, as it keeps the state the
        // step starts from.
        zol_step_store();
        game_step_upkeep();
        after_step_frames();
        step_or_wait(read_controls);
        // After a change of mode or level, or in the end-level sequence, the remaining time and
        // the stored positions no longer fit, so both are dropped.
        if (Function_mode != FMODE_GAME || Current_level_num != level || Endlevel_sequence) {
            step_acc = 0;
            zol_step_reset();
            break;
        }
    }
    // The step limit was reached with time left over. Dropping it slows the game down instead of
    // letting the backlog grow from picture to picture.
    if (step_acc >= FIXED_STEP_TIME) {
        step_acc = 0;
        Zol_step_alpha = 0;
    } else {
        // The share of the next step already passed: a quarter of a step left over gives 0x4000.
        // The 64-bit product leaves room for the multiplication by F1_0.
        Zol_step_alpha = (fix)(((int64_t)step_acc * F1_0) / FIXED_STEP_TIME);
    }
    // The steps left FrameTime at the step length; the code after GameLoop gets the picture's
    // length back.
    FrameTime = picture_time;
}

// ---- the game ----

// The warning hook of the frame loop: a box with the text, the clock
// stopped while it shows.
static void game_show_warning(const char *text)
{
    // Worked out once before the box, so that stop_time and start_time stay paired even if the
    // mode changes meanwhile. In a multiplayer game the clock runs on.
    int multi_game = (Game_mode & GM_MULTI) && Function_mode == FMODE_GAME;
    if (!multi_game)
        stop_time();
    nm_messagebox(Text_string[44], 1, Text_string[34], "%s", text);
    if (!multi_game)
        start_time();
}

// The warning hook's form: the whole line with its "Warning: ".
static void game_warning_hook(const char *line)
{
    static const char prefix[] = "Warning: ";
    if (std::strncmp(line, prefix, sizeof prefix - 1) == 0)
        line += sizeof prefix - 1;
    game_show_warning(line);
}

// The clean-up once the game has been left.
static void game_left(void)
{
    digi_stop_all();
    if (Newdemo_state == ND_STATE_RECORDING || Newdemo_state == ND_STATE_PAUSED)
        newdemo_stop_recording();
    if (Newdemo_state == ND_STATE_PLAYBACK) {
        // Stopping a demo goes back to the menu, unless the program is
        // ending (-frames reached during an autodemo).
        int ending = Function_mode == FMODE_EXIT;
        newdemo_stop_playback();
        if (ending)
            Function_mode = FMODE_EXIT;
    }
    if (Function_mode != FMODE_EDITOR)
        gr_palette_fade_out(gr_palette, 32, 0);
    clear_warn_func(game_warning_hook);
    game_disable_cheats();
}

// A yes/no box of the engine's menu path; 1 when the first answer was chosen.
static int menu_path_confirms(int message)
{
    // The box is shown as if in play and the mode is put back afterwards. Any answer but the first
    // counts as no.
    int keep = Function_mode;
    Function_mode = FMODE_GAME;
    int choice = nm_messagebox(nullptr, 2, Text_string[32], Text_string[33], "%s", Text_string[message]);
    Function_mode = keep;
    return choice == 0;
}

// The end of the loop on the engine's menu path: 1 when the game goes on.
static int menu_path_goes_on(void)
{
    if (Auto_demo && Newdemo_state != ND_STATE_NORMAL) {
        if (!menu_path_confirms(102)) {
            Function_mode = FMODE_GAME;
            return 1;
        }
        Auto_demo = 0;
        newdemo_stop_playback();
        Function_mode = FMODE_MENU;
    }
    // A game that is already over (a refused restore) has nothing to abort.
    if (Newdemo_state != ND_STATE_PLAYBACK && Function_mode != FMODE_EDITOR && Game_mode != GM_GAME_OVER) {
        if (!menu_path_confirms(103)) {
            // Without this the loop in game would find the mode still changed and ask again after
            // the next frame.
            Function_mode = FMODE_GAME;
            return 1;
        }
    }
    return 0;
}

static void game_set_up(void)
{
    do_lunacy_on();
    do_lunacy_off();
    Game_aborted = 0;
    // -1 matches no cockpit, so both are drawn afresh.
    last_drawn_cockpit[0] = last_drawn_cockpit[1] = -1;
    Endlevel_sequence = 0;
    reset_cheat_sequences();
    set_screen_mode(SCREEN_GAME);
    PaletteRedAdd = PaletteGreenAdd = PaletteBlueAdd = 0;
    set_warn_func(game_warning_hook);
    init_cockpit();
    init_gauges();
    Game_suspended = 0;
    keyd_repeat = 1;
    Viewer = ConsoleObject;
    ConsoleObject->control_type = CT_FLYING;
    ConsoleObject->movement_type = MT_PHYSICS;
    physics_info *pi = &ConsoleObject->mtype.phys_info;
    pi->velocity = pi->thrust = pi->rotvel = pi->rotthrust = {0, 0, 0};
    // Set late in the set-up so that the time spent before it does not count towards the first
    // frame.
    last_timer_value = timer_get_fixed_seconds();
    FrameTime = 0;
    fix_object_segs();
    game_flush_inputs();
}

// The automap, then the game screen back as it was.
static void game_automap(void)
{
    // Setting the screen mode again can change the window size, so it is put back before the
    // cockpit is built.
    int w = Game_window_w, h = Game_window_h;
    do_automap(0);
    Screen_mode = -1;
    set_screen_mode(SCREEN_GAME);
    Game_window_w = w;
    Game_window_h = h;
    init_cockpit();
    last_drawn_cockpit[0] = last_drawn_cockpit[1] = -1;
    if (VR_screen_mode && VR_render_mode)
        game_reset_screen_mode();
}

void game(void)
{
    game_set_up();
    // Every game_leave during the loop lands here, from whatever depth. The set-up runs before
    // this point and so cannot leave through this jump.
    if (setjmp(LeaveGame) != 0) {
        Leave_armed = 0;
        game_left();
        return;
    }
    Leave_armed = 1;
    if (VR_screen_mode && VR_render_mode)
        game_reset_screen_mode();
    for (;;) {
        Automap_flag = 0;
        Config_menu_flag = 0;
        ASSERT(ConsoleObject == &Objects[Players[Player_num].objnum],
               "ConsoleObject == &Objects[Players[Player_num].objnum]", GAME_SRC);
        GameLoop(1, 1);
        // Checked after each frame, so a closed platform or a reached frame limit ends the program
        // once the frame is complete.
        if (!plat_pump() || zol_frame_done()) {
            Function_mode = FMODE_EXIT;
            game_leave();
        }
        zol_player_death_frame();
        if (zolfe_game_frame()) {
            Function_mode = FMODE_MENU;
            game_leave();
        }
        // A direct start does not go through the menu path below, so leaving play ends the
        // program.
        if (Zol_direct_start && Function_mode != FMODE_GAME) {
            Function_mode = FMODE_EXIT;
            game_leave();
        }
        if (Config_menu_flag) {
            // Kept in a local so that the palette is restored exactly when it was saved, whatever
            // the menu does to the game mode.
            int multi = Game_mode & GM_MULTI;
            if (!multi)
                palette_save();
            do_options_menu();
            if (!multi)
                palette_restore();
        }
        if (Automap_flag)
            game_automap();
        if (Function_mode == FMODE_GAME)
            continue;
        if (menu_path_goes_on())
            continue;
        game_leave();
    }
}

// ---- speed test ----

void speedtest_init(void)
{
    // Also called by speedtest_frame between passes, so the start time and frame count are those
    // of the current pass.
    Speedtest_on = 1;
    Speedtest_start_time = timer_get_fixed_seconds();
    Speedtest_segnum = 0;
    Speedtest_sidenum = 0;
    Speedtest_frame_start = FrameCount;
}

void speedtest_frame(void)
{
    // The side looked at advances with the segment and starts over after the last side, so each
    // segment is viewed in one direction only.
    Speedtest_sidenum = Speedtest_segnum % MAX_SIDES_PER_SEGMENT;
    segment *seg = &Segments[Speedtest_segnum];
    fix_vector centre, side_centre, view_dir;
    compute_segment_center(&centre, seg);
    Viewer->pos = centre;
    Viewer->pos.x += 16;
    Viewer->pos.y -= 16;
    Viewer->pos.z += 23;
    // Needed after moving the viewer by hand, so that its segment matches its position. The index
    // is a pointer difference, so Viewer must point into Objects.
    obj_relink((int)(Viewer - Objects), Speedtest_segnum);
    compute_center_point_on_side(&side_centre, seg, Speedtest_sidenum);
    vm_vec_normalized_dir_quick(&view_dir, &side_centre, &Viewer->pos);
    vm_vector_2_matrix(&Viewer->orientation, &view_dir, nullptr, nullptr);
    Speedtest_segnum++;
    // A pass ends after the last segment. A count of 2 gives two passes: the first lowers it to 1
    // and starts again, the second reaches 0 and turns the test off.
    if (Speedtest_segnum > Highest_segment_index) {
        Speedtest_count--;
        if (Speedtest_count == 0)
            Speedtest_on = 0;
        else
            speedtest_init();
    }
}
