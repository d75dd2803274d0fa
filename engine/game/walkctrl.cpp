// The walking controls, their options, the test moves and the movement log.
#include "engine/game/walkctrl.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/error.h"
#include "engine/base/eventlog.h"
#include "engine/base/fix.h"
#include "engine/base/settings.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/base/vecmat.h"
#include "engine/behaviour/usekey.h"
#include "engine/character/character.h"
#include "engine/character/climb.h"
#include "engine/character/combatframe.h"
#include "engine/character/equip.h"
#include "engine/character/hotkeys.h"
#include "engine/character/thief.h"
#include "engine/character/thieflock.h"
#include "engine/character/thiefsearch.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/slew.h"
#include "engine/spells/casting.h"
#include "engine/spells/playerhold.h"
#include "engine/ui/actions.h"
#include "engine/ui/automap.h"
#include "engine/ui/controls.h"
#include "engine/ui/display.h"
#include "engine/ui/hud.h"
#include "engine/ui/kconfig.h"
#include "engine/ui/kconfig_lines.h"
#include "engine/ui/msgwin.h"
#include "engine/world/fvi.h"
#include "engine/world/object.h"
#include "engine/world/playerbody.h"
#include "engine/world/walkphys.h"
#include "platform/plat_input.h"

// Turns keys, gamepad, mouse or joystick axes and scripted test moves into movement amounts in
// Controls, and those into thrust on the player's object. read_flying_controls is the entry for
// each step: it reads the options once, then runs zol_read_controls and walking_thrust, or
// flying_controls when walking is off. Amounts are shares of the frame time, so a fully held key
// gives FrameTime, whatever the frame rate. Toggles, key edges, the turn ramp and the glance
// return live in file statics between reads, and zol_controls_reset puts them back to their start
// values. Along the way, counters gather a log line for every window of 60 reads.
static const char *const CONTROLS_SRC = "engine/main/controls";

// The parsed script. Test_index walks through it, and once it reaches N_test_steps the test flags
// are 0, so only real input counts.
static test_step Test_steps[MAX_TEST_STEPS];
static int N_test_steps;

// Actions of the game's action table read here.
enum {
    // The numbers are indexes into the action table, so they must stay in step with it; the gaps
    // are entries not read here.
    ACT_AUTORUN = 0,
    ACT_JUMP = 1,
    ACT_TURN_LEFT = 2,
    ACT_TURN_RIGHT = 3,
    ACT_SIDESTEP = 4,
    ACT_SLIDE_LEFT = 5,
    ACT_SLIDE_RIGHT = 6,
    ACT_UP = 7,
    ACT_DOWN = 8,
    ACT_ATTACK = 9,
    ACT_MOUSE_LOOK = 10,
    ACT_FORWARD = 11,
    ACT_BACK = 12,
    ACT_NEXT_HOT_KEY = 13,
    ACT_LOOK_UP = 14,
    ACT_LOOK_DOWN = 15,
    ACT_GLANCE_UP = 16,
    ACT_GLANCE_DOWN = 17,
    ACT_USE = 19,
    ACT_RUN = 20,
    ACT_DISARM = 24,
    ACT_SNEAK = 26,
    ACT_SEARCH = 27,
    ACT_PICK_LOCK = 28,
    ACT_CLIMB = 42,
    ACT_CROUCH = 43,
};

// The bits of the test moves.
enum : int32_t {
    T_FORWARD = 0x1,
    T_BACK = 0x2,
    T_LEFT = 0x4,
    T_RIGHT = 0x8,
    T_SLIDE_LEFT = 0x10,
    T_SLIDE_RIGHT = 0x20,
    T_RUN = 0x40,
    T_JUMP = 0x80,
    T_LOOK_UP = 0x100,
    T_LOOK_DOWN = 0x200,
    T_UP = 0x400,
    T_DOWN = 0x800,
    T_USE = 0x1000,
    T_ATTACK = 0x2000,
    T_PICK_LOCK = 0x4000,
    T_SEARCH = 0x8000,
    T_SNEAK = 0x10000,
    T_DISARM = 0x20000,
    T_CLIMB = 0x40000,
    T_CROUCH = 0x80000,
};

// Names are matched without regard to case. "wait" has no bits, so its step only lets time pass.
const test_action Test_action_names[N_TEST_ACTIONS] = {
    {"forward", T_FORWARD},
    {"back", T_BACK},
    {"left", T_LEFT},
    {"right", T_RIGHT},
    {"slideleft", T_SLIDE_LEFT},
    {"slideright", T_SLIDE_RIGHT},
    {"run", T_RUN},
    {"jump", T_JUMP},
    {"lookup", T_LOOK_UP},
    {"lookdown", T_LOOK_DOWN},
    {"up", T_UP},
    {"down", T_DOWN},
    {"use", T_USE},
    {"attack", T_ATTACK},
    {"picklock", T_PICK_LOCK},
    {"search", T_SEARCH},
    {"sneak", T_SNEAK},
    {"disarm", T_DISARM},
    {"climb", T_CLIMB},
    {"crouch", T_CROUCH},
    {"wait", 0},
};

// Times are 16.16 fixed-point seconds: 3072 / 65536 is 3/64 s, and RAMP_FULL is 8 such steps.
constexpr fix RAMP_STEP = 3072;  // 3/64 s
constexpr fix RAMP_FULL = 24576; // 0.375 s
// One less than 9 steps of RAMP_STEP. Past this the hold time stops growing, which keeps it from
// overflowing while a key stays down; the turn is at full speed by then, so nothing changes.
constexpr fix RAMP_HELD_MAX = 27647;
constexpr fix LOOK_RETURN_RATE = 1893;
constexpr fix LEVITATE_CANCEL_HEIGHT = 0x30000;
constexpr int DIAG_WINDOW = 60;
constexpr int DIAG_MAX_LINES = 4000;
constexpr int VIEW_STATE_SWING = 6, VIEW_STATE_DRAW = 11;

// ---- test moves ----

int zol_parse_test_moves(const char *spec, test_step *steps, int max_steps)
{
    // The form is names joined by '+', an optional ':' with a length, and ',' between steps.
    // "forward+run:500ms,wait:10" gives two steps: forward and run for half a second, then nothing
    // for 10 reads. A null or empty text gives no steps, and steps beyond max_steps are dropped.
    int n = 0;
    const char *p = spec;
    while (p && *p && n < max_steps) {
        test_step s{0, 1, 0};
        for (;;) {
            const char *w = p;
            while (*p && *p != '+' && *p != ',' && *p != ':')
                p++;
            size_t len = (size_t)(p - w);
            // The length is compared too, so that "look" does not match "lookup". An unknown name
            // adds no bit but its step still takes up its time.
            for (const test_action &a : Test_action_names)
                if (std::strlen(a.name) == len && str_ncasecmp(w, a.name, len) == 0)
                    s.flags |= a.bit;
            if (*p != '+')
                break;
            p++;
        }
        if (*p == ':') {
            char *end;
            long v = std::strtol(p + 1, &end, 10);
            // With "ms" the length is a time and frames becomes 0, which is how test_flags tells
            // the two kinds apart. 500ms becomes 500 * 65536 / 1000 = 32768, half a second.
            if (end[0] == 'm' && end[1] == 's') {
                int64_t t = (int64_t)v * 65536 / 1000;
                s.frames = 0;
                s.time = fix_saturate64(t);
            } else {
                s.frames = (int32_t)v;
            }
            p = end;
        }
        steps[n++] = s;
        // Anything left after the length is skipped up to the next comma, so one malformed step
        // does not disturb those after it.
        while (*p && *p != ',')
            p++;
        if (*p == ',')
            p++;
    }
    return n;
}

// The place in the script: the current step, the reads spent in it when it is counted in frames,
// and the time spent when it is timed.
static int Test_index, Test_reads;
static fix Test_time;

void zol_test_moves_start(const char *spec)
{
    N_test_steps = zol_parse_test_moves(spec, Test_steps, MAX_TEST_STEPS);
    Test_index = Test_reads = 0;
    Test_time = 0;
}

// This read's test flags, and the step's progress.
static int32_t test_flags(void)
{
    if (Test_index >= N_test_steps)
        return 0;
    // The flags are taken before the step moves on, so the last read of a step still returns that
    // step's moves. At most one step ends per read.
    const test_step &s = Test_steps[Test_index];
    int32_t flags = s.flags;
    if (s.frames) {
        if (++Test_reads >= s.frames) {
            Test_index++;
            Test_reads = 0;
        }
    } else {
        Test_time += FrameTime;
        if (Test_time >= s.time) {
            // The time beyond the step's end carries over to the next timed step, so a row of them
            // does not drift by a part of a frame at each change.
            Test_time -= s.time;
            Test_index++;
        }
    }
    return flags;
}

// ---- options ----

static int Options_read;

void zol_controls_read_options(void)
{
    // Set first and cleared only by zol_controls_reset, so the command line is read once until the
    // next reset.
    Options_read = 1;
    if (FindArg("-fly"))
        Zol_player_walk = 0;
    int orig = FindArg("-origphys") != 0;
    if (orig || FindArg("-nofixedstep"))
        Zol_fixed_step = 0;
    if (orig) {
        // With -origphys every switch in this list goes off together, the turn scale goes from
        // 0.75 to 1 and the fixed step is dropped. The options below come later so that they can
        // still change single settings.
        int *const repairs[] = {
            &Zol_fix_face_edge,     &Zol_fix_body_radius,  &Zol_fix_climb_messages, &Zol_fix_climb_weapon,
            &Zol_fix_climb_floor,   &Zol_fix_jump_spell,   &Zol_fix_feather_fall,   &Zol_fix_fall_land_player,
            &Zol_fix_fall_sound,    &Zol_fix_wall_overlap, &Zol_fix_wall_slide,     &Zol_fix_ladder,
            &Zol_fix_jump_path,     &Zol_fix_jump_exit,    &Zol_fix_turn_ramp,      &Zol_fix_fly_bob,
            &Zol_fix_look_return,   &Zol_fix_floor_push,   &Zol_fix_stop_decay,     &Zol_fix_frame_drag,
            &Zol_fix_physics_steps,
        };
        for (int *r : repairs)
            *r = 0;
        Zol_turn_scale = F1_0;
        Zol_improved_jump = Zol_improved_physics = 0;
    }
    if (FindArg("-noclimbputaway"))
        Zol_fix_climb_weapon = 0;
    int a = FindArg("-improved");
    // The value must be exactly two characters, physics first and jump second: "10" turns improved
    // physics on and improved jump off. It is read after -origphys and so overrides the zeros set
    // there.
    if (a && a + 1 < Num_args && Args[a + 1] && std::strlen(Args[a + 1]) == 2) {
        Zol_improved_physics = Args[a + 1][0] == '1';
        Zol_improved_jump = Args[a + 1][1] == '1';
    }
    a = FindArg("-fixedfps");
    if (a && a + 1 < Num_args && Args[a + 1]) {
        int n = std::atoi(Args[a + 1]);
        // The frame time is the whole second divided by the rate: 30 gives 65536 / 30 = 2184. Zero
        // and negative rates are ignored.
        if (n > 0)
            fixed_frametime = F1_0 / n;
    }
    a = FindArg("-testmove");
    if (a && a + 1 < Num_args && Args[a + 1])
        zol_test_moves_start(Args[a + 1]);
    a = FindArg("-movelog");
    if (a && a + 1 < Num_args && Args[a + 1]) {
        const char *path = Args[a + 1];
        Move_log = std::strcmp(path, "-") == 0 ? stdout : std::fopen(path, "wt");
    }
}

// ---- the diagnostic ----

namespace {

// Tallies of one log window. Most count the reads in which a source had an effect; raw_look and
// raw_turn are sums of axis values. writer points at a string literal naming the last code that
// set the pitch, so it is never freed.
struct controls_diag {
    int frames, input_frames, map_frames;
    int look_keys, look_axes, look_pad, return_frames;
    int heading_keys, heading_axes, heading_pad;
    int raw_look, raw_turn, source, mouse_look;
    int up_frames, down_frames, turn_frames;
    int pitch_start;
    float heading_start;
    const char *writer;
};

} // namespace

static controls_diag Cdiag;
// The control type and sensitivity last logged. Starting at -1 makes the first call see a change
// and log the key configuration.
static int Diag_type = -1, Diag_sens = -1;
static int Diag_lines;

static float player_heading(void)
{
    if (!ConsoleObject)
        return 0;
    const fix_vector &f = ConsoleObject->orientation.fvec;
    // The fixed-point scale cancels out in atan2. The result is in degrees from -180 to 180: 0
    // along +z and 90 along +x.
    return (float)(std::atan2((double)f.x, (double)f.z) * 57.29578);
}

static void zol_controls_second_log(void)
{
    int sens = Config_joystick_sensitivity;
    if (Zol_control_type != Diag_type || sens != Diag_sens) {
        Diag_type = Zol_control_type;
        Diag_sens = sens;
        zol_kconfig_log();
    }
    // The first read of a window only notes the starting pitch and heading. Counters that this
    // read has already raised are kept, since the caller tallies before calling.
    if (Cdiag.frames == 0) {
        Cdiag.pitch_start = Zol_look_pitch;
        Cdiag.heading_start = player_heading();
        Cdiag.frames = 1;
        return;
    }
    if (++Cdiag.frames < DIAG_WINDOW)
        return;
    // Windows without input write nothing, and the line count is capped until the next reset so
    // that a long session cannot fill the log.
    if (Cdiag.input_frames > 0 && plat_input_log() && Diag_lines < DIAG_MAX_LINES) {
        Diag_lines++;
        zollog_event("Controls second: %d frames with input (%d automap), keys look up %d down %d turn %d frames, "
                     "look keys %d axes %d pad %d return %d, heading keys %d axes %d pad %d, mouse raw look %d turn "
                     "%d, source %d, mouse look %d, immersive %d, pitch %d to %d (last write: %s), heading %.1f to "
                     "%.1f",
                     Cdiag.input_frames, Cdiag.map_frames, Cdiag.up_frames, Cdiag.down_frames, Cdiag.turn_frames,
                     Cdiag.look_keys, Cdiag.look_axes, Cdiag.look_pad, Cdiag.return_frames, Cdiag.heading_keys,
                     Cdiag.heading_axes, Cdiag.heading_pad, Cdiag.raw_look, Cdiag.raw_turn, Cdiag.source,
                     Cdiag.mouse_look, Zol_immersive, Cdiag.pitch_start, (int)Zol_look_pitch,
                     Cdiag.writer ? Cdiag.writer : "none", (double)Cdiag.heading_start, (double)player_heading());
    }
    // Back to zero frames, so the next read opens a new window with fresh starting values.
    Cdiag = controls_diag{};
}

// ---- the reader ----

namespace {

// The previous held state of the edge-triggered actions.
struct edges {
    // Each field belongs to one pressed() call and is updated only there. The early returns of
    // zol_read_controls skip those calls, so a key first pressed while the automap is up and still
    // down afterwards counts as a new press.
    int autorun, sidestep, mouse_look, jump, pick_lock, search, sneak, next_hot_key;
};

} // namespace

static int Autorun, Sidestep_mode, Mouse_look;
// Turn_ramp is how long the turn key has been held; Turn_time is the signed turn of the last step,
// and its sign tells the next step whether the direction changed.
static fix Turn_ramp, Turn_time;
// Glance_return is set while the pitch comes from a glance key and must swing back to level once
// looking stops.
static int Glance_return, Return_acc;
static edges Prev;

void zol_controls_reset(void)
{
    Zol_move_mode = Zol_crouch_key = 0;
    Zol_look_pitch = 0;
    Zol_turn_dir = 0;
    Zol_turn_hold = Zol_turn_full_thrust = Zol_turn_other_thrust = Turn_other_heading = 0;
    // 49152 is 0.75 in 16.16. Since Options_read is cleared too, the next step reads the options
    // again and -origphys can raise it to 1.
    Zol_turn_scale = 49152;
    N_test_steps = 0;
    Test_index = Test_reads = 0;
    Test_time = 0;
    Options_read = 0;
    zol_move_log_reset();
    Cdiag = controls_diag{};
    Diag_type = Diag_sens = -1;
    Diag_lines = 0;
    Autorun = Sidestep_mode = Mouse_look = 0;
    Turn_ramp = Turn_time = 0;
    Glance_return = Return_acc = 0;
    Prev = edges{};
}

static int32_t Flags; // this read's test flags

static int held(int action, int32_t bit)
{
    // The result is only zero or nonzero, since a test flag comes through as its own bit. Flags
    // must already hold this read's value.
    return zol_action_down(action) || (Flags & bit);
}

// 1 on the press edge of a held state.
static int pressed(int now, int *previous)
{
    // The old state must be stored even when the caller then ignores the edge; otherwise a key
    // still held would count as pressed later.
    int edge = now && !*previous;
    *previous = now;
    return edge;
}

static fix clamp_fix(int64_t v, fix lo, fix hi)
{
    // Taking 64 bits lets callers pass sums that would overflow a fix; the limits are applied
    // before the narrowing.
    return v < lo ? lo : v > hi ? hi : (fix)v;
}

static int64_t floor_div(int64_t a, int64_t b)
{
    // C++ division drops the fraction towards zero, so negative quotients with a remainder need
    // one less: floor_div(-3, 2) is -2, not -1.
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The integral of the key turn's speed over t of holding.
static int64_t ramp_integral(fix t)
{
    // From RAMP_FULL on the speed is 1, so the integral grows with t itself. The constant joins
    // the two parts without a jump: at 24576 both give 13824.
    if (t > RAMP_FULL - 1)
        return (int64_t)t - 10752;
    // The speed rises by 1/8 with each RAMP_STEP, beginning at 1/8. For t = 4096, q is 1 and r is
    // 1024: the full step gives 192 * 1 * 2 = 384, the rest 2 * 1024 / 8 = 256, together 640.
    int64_t q = t / RAMP_STEP, r = t % RAMP_STEP;
    return 192 * q * (q + 1) + (q + 1) * r / 8;
}

// The keyboard turn of this step in heading units.
static fix key_turn(int dir, fix ft, fix *sideways)
{
    // In sidestep mode the turn keys move sideways instead. The ramp is cleared so that turning
    // starts slowly again when the mode ends.
    if (Sidestep_mode) {
        *sideways = fix_saturate64((int64_t)*sideways + (int64_t)dir * ft);
        Turn_ramp = Turn_time = 0;
        Zol_turn_dir = 0;
        return 0;
    }
    if (dir == 0) {
        Turn_ramp = Turn_time = 0;
        Zol_turn_dir = 0;
        return 0;
    }
    if (Zol_fix_turn_ramp) {
        // Reversing the direction starts the ramp anew. The turn is the difference of the integral
        // between the old and the new hold time, so before rounding the total depends on how long
        // the key is held and not on how that time is cut into frames.
        fix old = (Turn_time != 0 && (Turn_time > 0) != (dir > 0)) ? 0 : Turn_ramp;
        fix now = old + ft;
        Turn_time = (fix)(dir * (ramp_integral(now) - ramp_integral(old)));
        Zol_turn_hold = old;
        Turn_ramp = old > RAMP_HELD_MAX ? old : now;
        Zol_turn_dir = dir;
        int64_t p = (int64_t)Zol_turn_scale * Turn_time;
        // Rounds to the nearest unit, with the sign taken out first so that left and right turns
        // of equal length come out equal.
        return (fix)(p >= 0 ? (p + 0x8000) >> 16 : -((-p + 0x8000) >> 16));
    }
    // The other ramp adds an eighth of the frame time per read up to the whole, so at a steady
    // rate full speed takes 8 reads however long they are. A reversal starts from zero.
    fix keep = (Turn_time != 0 && (Turn_time > 0) == (dir > 0)) ? Turn_time : 0;
    Turn_time = clamp_fix((int64_t)keep + dir * ft / 8, -ft, ft);
    Zol_turn_dir = dir;
    return (fix)floor_div((int64_t)Zol_turn_scale * Turn_time, 65536);
}

static void clear_movement(void)
{
    Controls.pitch = Controls.lift = Controls.heading = 0;
    Controls.slide = Controls.bank = Controls.thrust = 0;
}

static void attack_key(void)
{
    // The view's attack is asked for only when the key is up. The combat frame follows in the same
    // call, so it sees this read's key state.
    zol_combat_attack_key(held(ACT_ATTACK, T_ATTACK) ? 1 : zol_display_view_attack() != 0);
    zol_combat_frame();
}

// The hot key in hand is the last that holds it; the next one with an
// item after it, wrapping around, is pressed.
static void next_hot_key(void)
{
    int in_hand = -1;
    for (int k = 0; k < 10; k++)
        if (zol_char_hot_key_in_hand(k))
            in_hand = k;
    for (int i = 1; i <= 10; i++) {
        // With nothing in hand in_hand is -1 and the search starts at slot 0; with slot 7 it runs
        // 8, 9, 0 and so on. The last round returns to slot 7 itself, which the test below
        // excludes. If no other slot has an item, nothing happens.
        int k = (in_hand + i + 10) % 10;
        if (zol_char_hot_key_item(k) >= 0 && k != in_hand) {
            zol_char_press_hot_key(k);
            return;
        }
    }
}

control_state *zol_read_controls(void)
{
    fix ft = FrameTime;
    // Sensitivity works as eighths: 8 or more gives the look keys the full frame time per read, 4
    // gives half.
    int sens = Config_joystick_sensitivity > 8 ? 8 : Config_joystick_sensitivity;
    fix key_step = (fix)((int64_t)ft * sens / 8);
    object *player = ConsoleObject;
    int look_keys_held = 0;

    // Called exactly once per read and before any held(), because each call moves the script on.
    // The script therefore also runs while the automap is up or the player is held.
    Flags = test_flags();

    if (zol_automap_read_controls()) {
        Zol_move_mode = 0;
        Cdiag.map_frames++;
        if (held(ACT_LOOK_UP, T_LOOK_UP) || held(ACT_LOOK_DOWN, T_LOOK_DOWN))
            Cdiag.input_frames++;
        zol_controls_second_log();
        return &Controls;
    }
    // A held player cannot move, but the attack key and the combat frame still run. The movement
    // is cleared because Controls would otherwise keep the amounts of the last read.
    if (zol_hold_blocks_player()) {
        fix look, turn, slide, lift;
        zol_control_axes(&look, &turn, &slide, &lift);
        zol_pad_frame();
        attack_key();
        Zol_move_mode = 0;
        Turn_other_heading = 0;
        clear_movement();
        zol_controls_second_log();
        return &Controls;
    }

    // Digital movement and the gamepad's.
    int64_t forward = 0, sideways = 0;
    if (held(ACT_FORWARD, T_FORWARD))
        forward += ft;
    if (held(ACT_BACK, T_BACK))
        forward -= ft;
    int right = held(ACT_TURN_RIGHT, T_RIGHT), left = held(ACT_TURN_LEFT, T_LEFT);
    // Opposite keys cancel each other, here and for the slides below.
    int dir = right && !left ? 1 : left && !right ? -1 : 0;
    int slide_left = held(ACT_SLIDE_LEFT, T_SLIDE_LEFT), slide_right = held(ACT_SLIDE_RIGHT, T_SLIDE_RIGHT);
    if (slide_left && !slide_right)
        sideways = -ft;
    else if (slide_right && !slide_left)
        sideways = ft;
    zol_pad_frame();
    forward += floor_div((int64_t)ft * (zol_pad_amount(ACT_FORWARD) - zol_pad_amount(ACT_BACK)), 65536);
    sideways += floor_div((int64_t)ft * (zol_pad_amount(ACT_SLIDE_RIGHT) - zol_pad_amount(ACT_SLIDE_LEFT)), 65536);
    // Key and stick for the same direction add up, so the sum is limited to one full key.
    fix fwd = clamp_fix(forward, -ft, ft), side = clamp_fix(sideways, -ft, ft);

    // Toggles.
    if (pressed(zol_action_down(ACT_SIDESTEP), &Prev.sidestep))
        Sidestep_mode = !Sidestep_mode;
    if (pressed(zol_action_down(ACT_AUTORUN), &Prev.autorun)) {
        Autorun = !Autorun;
        if (Zol_display_active) {
            zol_display_next_message_color(0);
            zol_display_add_message(Autorun ? zol_tr("Auto Run is on.") : zol_tr("Auto Run is off."));
        }
    }
    // The edge is taken even when the display decides the mode, so a key held while the display
    // goes away does not then toggle mouse look.
    int look_toggle = pressed(zol_action_down(ACT_MOUSE_LOOK), &Prev.mouse_look);
    if (Zol_display_active) {
        Mouse_look = Zol_immersive;
    } else if (look_toggle) {
        Mouse_look = !Mouse_look;
        HUD_init_message("%s", Mouse_look ? zol_tr("Immersive Mode") : zol_tr("Non-Immersive Mode"));
    }

    // Keyboard turn.
    fix K = key_turn(dir, ft, &side);
    Turn_other_heading = K;
    if (dir)
        Cdiag.turn_frames++;
    if (K)
        Cdiag.heading_keys++;

    // Mouse and joystick axes.
    fix look, turn, slide, lift;
    int source = zol_control_axes(&look, &turn, &slide, &lift);
    int64_t look_s = fix_saturate64((int64_t)look * sens) / 8;
    int64_t turn_s = fix_saturate64((int64_t)turn * sens) / 8;
    int64_t H = K, L = 0, V = 0;
    // The turn is scaled by the frame time but the look is not: at sensitivity 8, a look of 10
    // gives a pitch change of 10 * 32 = 320.
    if (source == 1 && Mouse_look) {
        H += fix_saturate64(turn_s * ft) / 16;
        L = fix_saturate64(look_s * 32);
        side = fix_saturate64((int64_t)side + fix_saturate64((int64_t)slide * ft) / 16);
        fix up = fix_saturate64((int64_t)lift * ft) / 16;
        V = up == FIX_MIN ? FIX_MAX : -up;
    } else if (source == 2) {
        // Values from -16 to 16 are a dead zone, tested on the raw axis before sensitivity is
        // applied.
        if (std::abs((int64_t)turn) > 16)
            H += fix_saturate64(turn_s * ft) / 128;
        if (std::abs((int64_t)look) > 16)
            L = fix_saturate64(look_s * ft) / 128;
        if (std::abs((int64_t)slide) > 16)
            side = fix_saturate64((int64_t)side + fix_saturate64((int64_t)slide * ft) / 128);
        if (std::abs((int64_t)lift) > 16) {
            fix up = fix_saturate64((int64_t)lift * ft) / 128;
            V = up == FIX_MIN ? FIX_MAX : -up;
        }
    }
    if (source == 1) {
        Cdiag.raw_look += look;
        Cdiag.raw_turn += turn;
    }
    Cdiag.source = source;
    Cdiag.mouse_look = Mouse_look;
    if (H != K)
        Cdiag.heading_axes++;
    if (L)
        Cdiag.look_axes++;

    // Gamepad turn and look.
    int64_t pad_turn = floor_div((int64_t)ft * (zol_pad_amount(ACT_TURN_RIGHT) - zol_pad_amount(ACT_TURN_LEFT)), 65536);
    // Stick turning takes the same scale as the keys and then the sensitivity: full right at scale
    // 49152 and sensitivity 8 gives three quarters of the frame time.
    int64_t pad_h = sens * floor_div(pad_turn * Zol_turn_scale, 65536) / 8;
    int64_t pad_l = floor_div((int64_t)ft * (zol_pad_amount(ACT_LOOK_DOWN) - zol_pad_amount(ACT_LOOK_UP)), 65536) *
                    sens / 8;
    H += pad_h;
    L += pad_l;
    if (pad_h)
        Cdiag.heading_pad++;
    if (pad_l)
        Cdiag.look_pad++;

    // Look and glance keys.
    int64_t key_look = 0;
    int up_key = held(ACT_LOOK_UP, T_LOOK_UP), down_key = held(ACT_LOOK_DOWN, T_LOOK_DOWN);
    int glance_up = zol_action_down(ACT_GLANCE_UP), glance_down = zol_action_down(ACT_GLANCE_DOWN);
    if (up_key)
        key_look -= key_step;
    if (glance_up)
        key_look -= key_step;
    if (down_key)
        key_look += key_step;
    if (glance_down)
        key_look += key_step;
    L += key_look;
    int glance = glance_up || glance_down;
    look_keys_held = up_key || down_key;
    if (up_key || glance_up)
        Cdiag.up_frames++;
    if (down_key || glance_down)
        Cdiag.down_frames++;
    if (key_look)
        Cdiag.look_keys++;

    // The look pitch, or its return after a glance.
    if (L != 0) {
        Glance_return = glance;
        Return_acc = 0;
        int64_t p = (int64_t)Zol_look_pitch + L;
        Zol_look_pitch = (fixang)(p < LOOK_PITCH_MIN ? LOOK_PITCH_MIN : p > LOOK_PITCH_MAX ? LOOK_PITCH_MAX : p);
        Cdiag.writer = "look";
    } else if (Glance_return) {
        // Both rates give 1893 for a frame of 3072. The second has a fixed part per read, so
        // shorter frames return faster: at 1092 it gives 1398, where the first gives 672.
        fix rate = Zol_fix_look_return ? (fix)((int64_t)ft * LOOK_RETURN_RATE / RAMP_STEP)
                                       : (fix)floor_div((int64_t)ft + 4500, 4);
        int p = Zol_look_pitch;
        // Steps towards level from either side and stops at 0 instead of passing it, which also
        // ends the return.
        if (p > 0)
            p = p - rate <= 0 ? 0 : p - rate;
        else if (p < 0)
            p = p + rate >= 0 ? 0 : p + rate;
        if (p == 0)
            Glance_return = 0;
        Zol_look_pitch = (fixang)p;
        Cdiag.writer = "glance return";
        Cdiag.return_frames++;
    }
    if (dir || L || Cdiag.raw_look || Cdiag.raw_turn || look_keys_held)
        Cdiag.input_frames++;
    zol_controls_second_log();

    // Jump and crouch.
    int jump = held(ACT_JUMP, T_JUMP);
    Zol_crouch_key = held(ACT_CROUCH, T_CROUCH);
    // A copy for the whole read: cancelling levitation below clears the player's bit but leaves
    // levfly as it was until the next read.
    uint32_t effects = player ? player->effects : 0;
    int levfly = (effects & (EFFECT_FLYING | EFFECT_LEVITATE)) != 0;
    int walk_jump = Zol_improved_jump && Zol_player_walk;
    if (levfly) {
        if (held(ACT_UP, T_UP) || (walk_jump && jump))
            V += ft;
        if (held(ACT_DOWN, T_DOWN))
            V -= ft;
        else if (walk_jump && Zol_crouch_key)
            V -= ft;
        V += floor_div((int64_t)ft * (zol_pad_amount(ACT_UP) - zol_pad_amount(ACT_DOWN)), 65536);
        // Crouching near the ground, at most 3 units up, ends levitation; higher up it only sinks
        // the player.
        if (walk_jump && Zol_crouch_key && Zol_floor_dist <= LEVITATE_CANCEL_HEIGHT && player &&
            (player->effects & EFFECT_LEVITATE)) {
            player->effects &= ~EFFECT_LEVITATE;
            HUD_init_message("%s", zol_tr("Levitate cancelled."));
        }
    } else {
        // Without flight or levitation the lift gathered from the axes is dropped.
        V = 0;
    }
    // The press edge is evaluated first so that its state stays current. With improved jump, the
    // key already lifts a floating player and must not also start a jump. Unless levitating, the
    // jump happens only when zol_spell_interrupt returns 0.
    if (pressed(jump, &Prev.jump) && player && !(levfly && walk_jump)) {
        if (effects & EFFECT_LEVITATE)
            zol_player_jump(player);
        else if (!zol_spell_interrupt(player, 0))
            zol_player_jump(player);
    }

    // Thief keys, use, climb, disarm, attack, the next hot key.
    if (pressed(held(ACT_PICK_LOCK, T_PICK_LOCK), &Prev.pick_lock))
        zol_thief_open_locks();
    if (pressed(held(ACT_SEARCH, T_SEARCH), &Prev.search))
        zol_thief_search_toggle();
    if (pressed(held(ACT_SNEAK, T_SNEAK), &Prev.sneak))
        zol_thief_move_silently();
    // Use, climb and disarm act on every read while held, unlike the thief keys above, which act
    // once per press.
    if (held(ACT_USE, T_USE))
        zol_player_use();
    if (held(ACT_CLIMB, T_CLIMB) && player)
        zol_thief_climb_key(player);
    if (held(ACT_DISARM, T_DISARM) && Zol_char.hand.index >= 0) {
        int state = zol_combat_view_state();
        // The hand is not emptied while the view is in its swing or draw state; a key still held
        // takes effect once that state is over.
        if (state != VIEW_STATE_SWING && state != VIEW_STATE_DRAW) {
            zol_char_log("KCFG: Disarming");
            zol_char_set_current(-1);
        }
    }
    attack_key();
    if (pressed(zol_action_down(ACT_NEXT_HOT_KEY), &Prev.next_hot_key))
        next_hot_key();

    // The movement mode.
    int run = held(ACT_RUN, T_RUN) || Autorun;
    // Crouching halves the speed and ignores run, so the mode is never 2 here.
    if (Zol_crouched) {
        fwd >>= 1;
        side >>= 1;
        Zol_move_mode = (fwd || side) && !(Zol_player_state & (WALK_FALLING | WALK_JUMPING | WALK_CLIMBING)) ? 1 : 0;
    } else if ((!fwd && !side) || Zol_player_state > 31) {
        Zol_move_mode = 0;
    } else {
        Zol_move_mode = run ? 2 : 1;
        // The run factor of 1.5 comes after the limit above, so running can exceed the frame time:
        // 1092 becomes 1638. Auto run only picks running; it does not move the player by itself.
        if (run) {
            fwd = (fix)floor_div(3 * (int64_t)fwd, 2);
            side = (fix)floor_div(3 * (int64_t)side, 2);
        }
    }

    fix heading = clamp_fix(H, -ft, ft);
    // The part of the turn not made by keys, after the limit. With a frame of 1092, K = 1000 and H
    // = 1500, the heading is 1092 and this is 92.
    Turn_other_heading = heading - K;
    Controls.pitch = 0;
    Controls.lift = fix_saturate64(V);
    Controls.heading = heading;
    Controls.slide = side;
    Controls.bank = 0;
    Controls.thrust = fwd;
    return &Controls;
}

// ---- thrust ----

// The walking branch: the movement times into thrust and rotational thrust.
static void walking_thrust(object *obj)
{
    physics_info *pi = &obj->mtype.phys_info;
    fix ft = FrameTime;
    if (obj->effects & EFFECT_HOLD_PERSON)
        return;
    fix fwd = Controls.thrust, side = Controls.slide;
    // Only forward or backward movement resets the stop decay; sliding alone lets it go on.
    if (fwd)
        zol_stop_decay_reset();
    else
        zol_stop_decay(obj);
    // The rotation is assigned afresh, while the movement below is added to the thrust the object
    // already has.
    pi->rotthrust = {3 * Controls.pitch, 3 * Controls.heading, 0};
    int climbing = (Zol_player_state & WALK_CLIMBING) != 0;
    const fix_matrix &m = obj->orientation;
    if (fwd) {
        fix_vector d{0, 0, 0};
        int have = 1;
        // The order of cases matters: flight follows the look pitch even when climbing, and
        // climbing comes before levitation, which moves level at full length whatever the body's
        // tilt.
        if (obj->effects & EFFECT_FLYING) {
            fix_angles a{Zol_look_pitch, 0, 0};
            fix_matrix pitch, looking;
            vm_angles_2_matrix(&pitch, &a);
            vm_matrix_x_matrix(&looking, &m, &pitch);
            d = looking.fvec;
        } else if (climbing) {
            zol_thief_climb_thrust(obj, fwd, 0);
            have = 0;
        } else if (obj->effects & EFFECT_LEVITATE) {
            d = fix_vector{m.fvec.x, 0, m.fvec.z};
            vm_vec_normalize(&d);
        } else {
            d = m.fvec;
            d.y += m.fvec.y;
        }
        if (have)
            vm_vec_scale_add2(&pi->thrust, &d, fwd);
    }
    if (side) {
        if (climbing) {
            zol_thief_climb_thrust(obj, 0, side);
        } else {
            fix_vector r = m.rvec;
            r.y += m.rvec.y;
            vm_vec_scale_add2(&pi->thrust, &r, side);
            pi->rotthrust.z = side;
        }
    }
    pi->thrust.y += Controls.lift;
    walk_vec_scale_sat(&pi->thrust, thrust_scale(Player_ship.max_thrust, ft, "thrust"));
    walk_vec_scale_sat(&pi->rotthrust, thrust_scale(Player_ship.max_rotthrust, ft, "rotational thrust"));
    Zol_turn_full_thrust = fix_mul(Player_ship.max_rotthrust * 3, Zol_turn_scale);
    // The heading is a share of the frame time, so dividing by it gives a thrust that does not
    // depend on the frame rate: a heading equal to the frame time gives three times the maximum.
    Zol_turn_other_thrust = fix_mul(fix_div(Player_ship.max_rotthrust, ft) * 3, Turn_other_heading);
}

void read_flying_controls(object *obj)
{
    // The thrust code divides by the frame time, so it must be positive.
    ASSERT(FrameTime > 0, "FrameTime > 0", CONTROLS_SRC);
    // This must come before the walking test, since -fly is what turns Zol_player_walk off.
    if (!Options_read)
        zol_controls_read_options();
    if (!Zol_player_walk) {
        flying_controls(obj);
        return;
    }
    zol_read_controls();
    walking_thrust(obj);
}
