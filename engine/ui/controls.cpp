// The per-step control record from the engine's pages, and the device
// axes of the game's own pages.
#include "engine/ui/controls.h"

#include <climits>
#include <initializer_list>
#include <cstring>

#include "engine/base/joy.h"
#include "engine/base/key.h"
#include "engine/base/mono.h"
#include "engine/base/mouse.h"
#include "engine/base/timer.h"
#include "engine/ui/actions.h"
#include "engine/ui/kconfig.h"
#include "engine/ui/display.h"
#include "engine/ui/controlmenus.h"

// Pitch and heading carry over from one controls_read_all to the next because their key ramps
// build on them; the other fields start from zero in each call.
control_state Controls;
fix Cruise_speed;
// Kept between calls: for most joystick types the device is read only once per JOYSTICK_READ_TIME,
// and the calls in between reuse these values.
static int joy_axis[4];
// The last scaled joystick readings times the frame time, and their time.
static fix LastReadTime;

// In 16.16 fixed point, 6553 / 65536 is just under 0.1.
constexpr fix JOYSTICK_READ_TIME = 6553; // about a tenth of a second
constexpr fix CRUISE_MAX = 100 * 0x10000;
constexpr uint8_t NONE = 255;

// The inputs of one call.
struct ctl_inputs {
    int h;         // 2 in turbo mode: key times count double
    int use_joy;   // the joystick is consulted
    int use_mouse; // control types 5 and 6
    int cyberman;  // control type 6
    int sens;
    int mouse_axis[2];
    int mouse_buttons;
};

// The reads of the record, and the read in which each key last gave its
// time.
static uint32_t Read_count;
// Indexed by key code; an entry equal to Read_count means that key has already given its time in
// the current read.
static uint32_t Key_read_at[256];

// ---- Item readings ----

// Under a fixed frame rate a key down at any time of a frame counts as down
// for the whole frame, so that what it moves follows the frames, not the
// wall clock; as with real times, only its first reading in a frame gets it.
static fix key_time(const ctl_inputs &in, int item)
{
    int c = kc_keyboard[item].value;
    if (c == NONE)
        return 0;
    // Read before the fixed-rate branch, since a key pressed and let go within the frame shows
    // only as t > 0 there and still earns the whole FrameTime.
    fix t = key_down_time(c);
    if (timer_fixed_fps()) {
        int first = Key_read_at[c] != Read_count;
        Key_read_at[c] = Read_count;
        t = first && (keyd_pressed[c] || t > 0) ? FrameTime : 0;
    }
    // In turbo mode a key held for half a frame already counts as a full one; the limits at the
    // end of controls_read_all still apply.
    return t * in.h;
}

static int key_held(int item)
{
    int c = kc_keyboard[item].value;
    return c != NONE && keyd_pressed[c];
}

static int key_presses(int item)
{
    int c = kc_keyboard[item].value;
    return c == NONE ? 0 : key_down_count(c);
}

static fix joy_button_time(const ctl_inputs &in, int item)
{
    int c = kc_joystick[item].value;
    return in.use_joy && c != NONE ? joy_get_button_down_time(c) : 0;
}

static int joy_button_held(const ctl_inputs &in, int item)
{
    int c = kc_joystick[item].value;
    return in.use_joy && c != NONE && joy_get_button_state(c);
}

static int joy_button_presses(const ctl_inputs &in, int item)
{
    int c = kc_joystick[item].value;
    return in.use_joy && c != NONE ? joy_get_button_down_cnt(c) : 0;
}

// An axis item's reading, negated when its invert item holds 1.
static fix joy_axis_value(const ctl_inputs &in, int item)
{
    int a = kc_joystick[item].value;
    // The range test also turns away an unassigned item, as NONE is 255. The invert flag sits in
    // the item right after its axis, so an axis item must never be the last one of the table.
    if (!in.use_joy || a >= 4)
        return 0;
    return kc_joystick[item + 1].value == 1 ? -joy_axis[a] : joy_axis[a];
}

static fix mouse_axis_value(const ctl_inputs &in, int item)
{
    int a = kc_mouse[item].value;
    if (!in.use_mouse || a >= 2)
        return 0;
    return kc_mouse[item + 1].value == 1 ? -in.mouse_axis[a] : in.mouse_axis[a];
}

static fix mouse_button_time(const ctl_inputs &in, int item)
{
    int c = kc_mouse[item].value;
    return in.use_mouse && c != NONE ? mouse_button_down_time(c) : 0;
}

static int mouse_button_held(const ctl_inputs &in, int item)
{
    int c = kc_mouse[item].value;
    // The c < 32 test keeps the shift within the width of the button mask.
    return in.use_mouse && c != NONE && c < 32 && (in.mouse_buttons & (1 << c));
}

static int mouse_button_presses(const ctl_inputs &in, int item)
{
    int c = kc_mouse[item].value;
    return in.use_mouse && c != NONE ? mouse_button_down_count(c) : 0;
}

// A device button of the position mouse (control type 6).
static fix cyber_time(const ctl_inputs &in, int button)
{
    return in.cyberman ? mouse_button_down_time(button) : 0;
}

// ---- The joystick ----

// The hat of control type 3 as four virtual buttons.
static void kc_read_fcs_hat(int raw)
{
    int mn[4], cen[4], mx[4];
    joy_get_cal_vals(mn, cen, mx);
    // A maximum below 2 is not divided by. Otherwise the reading becomes a percentage that picks
    // one band: with a maximum of 200, a raw 100 gives 50 and button 11, while a raw 190 gives 95
    // and no button.
    int pct = mx[3] < 2 ? 0 : (int)((int64_t)raw * 100 / mx[3]);
    int button = pct > 88 ? -1 : pct >= 64 ? 7 : pct >= 40 ? 11 : pct >= 16 ? 15 : 19;
    for (int b : {7, 11, 15, 19}) {
        // The old state has to be read before it is overwritten, because the last two arguments
        // are 1 only when the button changes; a direction that stays held is not reported as a new
        // press.
        int was = joy_get_button_state(b);
        if (b == button)
            joy_set_btn_values(b, 1, FrameTime, was ? 0 : 1, 0);
        else
            joy_set_btn_values(b, 0, 0, 0, was ? 1 : 0);
    }
}

static void read_joystick(void)
{
    int raw[JOY_MAX_AXES] = {0};
    int mask = joystick_read_raw_axis(JOY_ALL_AXIS, raw);
    int hat = Config_control_type == CONTROL_THRUSTMASTER_FCS;
    for (int i = 0; i < JOY_MAX_AXES; i++) {
        joy_axis[i] = 0;
        // Axes the driver did not report stay at 0. With the hat type, axis 3 is the hat, so it
        // must not act as a movement axis as well.
        if (!(mask & (1 << i)) || (hat && i == 3))
            continue;
        int r = joy_get_scaled_reading(raw[i], i);
        int thrust = kc_joystick[23].value == i;
        int z = thrust ? 20 : 10, d = thrust ? 108 : 118;
        // Takes the dead zone off and stretches the rest, so that movement starts from 0 at the
        // edge and still reaches 128 at full deflection. With z = 10 and d = 118, a reading of 69
        // gives 59 * 128 / 118 = 64, which the next line turns into half of FrameTime. The axis
        // assigned to thrust has the wider zone of 20.
        int v = r > z ? (r - z) * 128 / d : r < -z ? (r + z) * 128 / d : 0;
        joy_axis[i] = (int)((int64_t)v * FrameTime / 128);
    }
    if (hat && (mask & 8))
        kc_read_fcs_hat(raw[3]);
}

// ---- Ramps and limits ----

// The pitch and heading ramp: a step against the old direction restarts.
static void ramp(fix *value, fix v)
{
    // With no key time the ramp drops to 0 at once, which also discards any joystick or mouse
    // share left from the previous call. With *value at 100, a step of 50 gives 150, and a step of
    // -50 gives -50 rather than 50.
    if (v == 0)
        *value = 0;
    else if ((v > 0 && *value < 0) || (v < 0 && *value > 0))
        *value = v;
    else
        *value += v;
}

static fix clamp(fix v, fix limit)
{
    return v > limit ? limit : v < -limit ? -limit : v;
}

// The change of the cruise speed for a key time (negative: slower).
static fix cruise_step(fix t)
{
    // Tested before FrameTime, so an idle key gives no change even in a frame of zero length. A
    // key down for the whole frame gives 5 * 65536, or 5.0, and for half of it 2.5; the 64-bit
    // product leaves room for the scaling.
    if (t == 0)
        return 0;
    int64_t num = (int64_t)t * 5 * 65536;
    if (FrameTime == 0)
        return num > 0 ? INT_MAX : INT_MIN;
    int64_t q = num / FrameTime;
    return q > INT_MAX ? INT_MAX : q < INT_MIN ? INT_MIN : (fix)q;
}

static fix saturate_add(fix a, fix b)
{
    int64_t s = (int64_t)a + b;
    return s > INT_MAX ? INT_MAX : s < INT_MIN ? INT_MIN : (fix)s;
}

// ---- The control record ----

void controls_read_all(void)
{
    // Must come before the first key_time of the call. Counting up first also makes the first read
    // 1, which differs from the zeros Key_read_at starts with.
    Read_count++;
    fix pitch = Controls.pitch, heading = Controls.heading;
    std::memset(&Controls, 0, sizeof Controls);
    Controls.pitch = pitch;
    Controls.heading = heading;
    control_state &c = Controls;

    ctl_inputs in = {};
    in.h = Game_turbo_mode ? 2 : 1;
    in.sens = Config_joystick_sensitivity;
    int type = Config_control_type;
    fix now = timer_get_fixed_seconds();
    // Subtracted in 64 bits so that a clock that has wrapped to negative gives a large negative
    // difference instead of overflowing.
    int passed = (int64_t)now - LastReadTime >= JOYSTICK_READ_TIME;
    if (type >= CONTROL_JOYSTICK && type <= CONTROL_GRAVIS_GAMEPAD) {
        in.use_joy = 1;
        // The hat type is read in every call, since its virtual buttons are given the FrameTime of
        // the current frame.
        if (type == CONTROL_THRUSTMASTER_FCS || passed) {
            LastReadTime = now;
            read_joystick();
        } else if (LastReadTime > 0 && now < 0) {
            // After the clock wraps to negative, the difference would stay below the interval for
            // a very long time; taking the new time as the base lets readings resume a tenth of a
            // second later.
            LastReadTime = now;
        }
    } else if (passed) {
        LastReadTime = now;
        std::memset(joy_axis, 0, sizeof joy_axis);
    } else if (LastReadTime > 0 && now < 0) {
        LastReadTime = now;
    }

    if (type == CONTROL_MOUSE) {
        int dx, dy;
        mouse_get_delta(&dx, &dy);
        // Mouse movement is scaled so that 35 counts across or 25 counts down equal one whole
        // FrameTime, the most that heading or slide may reach.
        in.mouse_axis[0] = (int)((int64_t)dx * FrameTime / 35);
        in.mouse_axis[1] = (int)((int64_t)dy * FrameTime / 25);
    } else if (type == CONTROL_CYBERMAN) {
        int x, y;
        mouse_get_cyberman_pos(&x, &y);
        // A position rather than a movement: an offset of 128 gives a whole FrameTime for as long
        // as it is held.
        in.mouse_axis[0] = (int)((int64_t)x * FrameTime / 128);
        in.mouse_axis[1] = (int)((int64_t)y * FrameTime / 128);
        in.cyberman = 1;
    }
    if (type == CONTROL_MOUSE || type == CONTROL_CYBERMAN) {
        in.use_mouse = 1;
        in.mouse_buttons = mouse_get_btns();
    }

    // Both modifiers are settled before any movement is added, as they decide where the pitch and
    // heading items go. Item numbers index a separate table for each device: item 8 is a slide
    // modifier on the keyboard but a lift button on the joystick.
    int slide_on = key_held(8) || key_held(9) || joy_button_held(in, 5) || mouse_button_held(in, 5);
    int bank_on = key_held(18) || key_held(19) || joy_button_held(in, 10) || mouse_button_held(in, 10);

    // Pitch, or lift while sliding.
    if (slide_on) {
        c.pitch = 0;
        c.lift += key_time(in, 0) + key_time(in, 1) - key_time(in, 2) - key_time(in, 3);
        c.lift += joy_axis_value(in, 13);
        c.lift += -cyber_time(in, 6) + cyber_time(in, 5);
        c.lift -= mouse_axis_value(in, 13);
    } else {
        // The key share ramps up: with a FrameTime of 1600 a held key adds 100 per call and
        // reaches the pitch limit of 800 after eight calls. Joystick and mouse shares come after
        // ramp(), so they do not build up from call to call.
        fix v = key_time(in, 0) / 16 + key_time(in, 1) / 16 - key_time(in, 2) / 16 - key_time(in, 3) / 16;
        v += cyber_time(in, 6) / 16 - cyber_time(in, 5) / 16;
        ramp(&c.pitch, v);
        // Multiplied before dividing to keep precision; a sensitivity of 8 passes the axis reading
        // through unchanged.
        c.pitch -= in.sens * joy_axis_value(in, 13) / 8;
        c.pitch -= in.sens * mouse_axis_value(in, 13) / 8;
    }

    // Lift.
    c.lift += key_time(in, 14) + key_time(in, 15) - key_time(in, 16) - key_time(in, 17);
    c.lift += joy_axis_value(in, 19);
    c.lift += joy_button_time(in, 8) - joy_button_time(in, 9);
    c.lift += mouse_button_time(in, 8) - mouse_button_time(in, 9);
    c.lift += mouse_axis_value(in, 19);
    c.lift += cyber_time(in, 3) / 2 - cyber_time(in, 4) / 2;

    // Heading, or slide with the slide modifier.
    if (!slide_on && !bank_on) {
        fix v = -key_time(in, 4) / 8 - key_time(in, 5) / 8 + key_time(in, 6) / 8 + key_time(in, 7) / 8;
        v += cyber_time(in, 10) / 8 - cyber_time(in, 9) / 8;
        ramp(&c.heading, v);
        c.heading += in.sens * joy_axis_value(in, 15) / 8;
        c.heading += in.sens * mouse_axis_value(in, 15) / 8;
    } else {
        // Clearing the heading makes its ramp start afresh once both modifiers are released.
        c.heading = 0;
        if (slide_on) {
            c.slide += -key_time(in, 4) - key_time(in, 5) + key_time(in, 6) + key_time(in, 7);
            c.slide += joy_axis_value(in, 15);
            c.slide += -cyber_time(in, 9) + cyber_time(in, 10);
            c.slide += mouse_axis_value(in, 15);
        }
    }

    // Slide.
    c.slide += -key_time(in, 10) - key_time(in, 11) + key_time(in, 12) + key_time(in, 13);
    c.slide -= joy_axis_value(in, 17);
    c.slide += -joy_button_time(in, 6) + joy_button_time(in, 7);
    c.slide += -mouse_button_time(in, 6) + mouse_button_time(in, 7);
    c.slide += mouse_axis_value(in, 17);

    // Bank.
    if (bank_on) {
        // With both modifiers held, these keys feed slide and bank alike. Under a fixed frame rate
        // the slide lines above have then already taken their time, so the keys add nothing here.
        c.bank += key_time(in, 4) + key_time(in, 5) - key_time(in, 6) - key_time(in, 7);
        c.bank += -cyber_time(in, 9) + cyber_time(in, 10);
        c.bank -= in.sens * joy_axis_value(in, 15) / 8;
        c.bank += in.sens * mouse_axis_value(in, 15) / 8;
    }
    c.bank += key_time(in, 20) + key_time(in, 21) - key_time(in, 22) - key_time(in, 23);
    c.bank -= joy_axis_value(in, 21);
    c.bank += joy_button_time(in, 11) - joy_button_time(in, 12);
    c.bank += mouse_button_time(in, 11) - mouse_button_time(in, 12);
    c.bank += mouse_axis_value(in, 21);
    c.bank += cyber_time(in, 7) - cyber_time(in, 8);

    // Thrust.
    c.thrust += key_time(in, 30) + key_time(in, 31) - key_time(in, 32) - key_time(in, 33);
    c.thrust -= joy_axis_value(in, 23);
    c.thrust += joy_button_time(in, 2) - joy_button_time(in, 3);
    c.thrust -= mouse_axis_value(in, 23);
    c.thrust += mouse_button_time(in, 2) - mouse_button_time(in, 3);

    // Buttons.
    c.primary_presses = (uint8_t)(key_presses(24) + key_presses(25) + joy_button_presses(in, 0) +
                                  mouse_button_presses(in, 0));
    c.primary_held = key_held(24) || key_held(25) || joy_button_held(in, 0) || mouse_button_held(in, 0);
    c.secondary_presses = (uint8_t)(key_presses(26) + key_presses(27) + joy_button_presses(in, 1) +
                                    mouse_button_presses(in, 1));
    c.secondary_held = key_held(26) || key_held(27) || joy_button_held(in, 1) || mouse_button_held(in, 1);
    c.flare_presses = (uint8_t)(key_presses(28) + key_presses(29) + joy_button_presses(in, 4) +
                                mouse_button_presses(in, 4));
    c.bomb_presses = (uint8_t)(key_presses(34) + key_presses(35) + joy_button_presses(in, 26) +
                               mouse_button_presses(in, 26));
    c.rear_view_presses = (uint8_t)(key_presses(36) + key_presses(37) + joy_button_presses(in, 25) +
                                    mouse_button_presses(in, 25));
    c.rear_view_held = key_held(36) || key_held(37) || joy_button_held(in, 25) || mouse_button_held(in, 25);
    c.map_presses = (uint8_t)(key_presses(44) + key_presses(45));
    c.map_held = key_held(44) || key_held(45);

    // Cruise.
    Cruise_speed = saturate_add(Cruise_speed, cruise_step(key_time(in, 38)));
    Cruise_speed = saturate_add(Cruise_speed, cruise_step(key_time(in, 39)));
    Cruise_speed = saturate_add(Cruise_speed, cruise_step(-key_time(in, 40)));
    Cruise_speed = saturate_add(Cruise_speed, cruise_step(-key_time(in, 41)));
    // Checked after the speed steps, so a stop key wins over an accelerate key used in the same
    // frame.
    if (key_presses(42) || key_presses(43))
        Cruise_speed = 0;
    if (Cruise_speed > CRUISE_MAX)
        Cruise_speed = CRUISE_MAX;
    if (Cruise_speed < 0)
        Cruise_speed = 0;
    // Cruise fills in only when the other inputs leave thrust at exactly 0, so any manual thrust
    // replaces it for that frame. At 100.0 it gives the whole FrameTime, at 50.0 half of it.
    if (c.thrust == 0)
        c.thrust = (fix)(((int64_t)Cruise_speed * FrameTime >> 16) / 100);

    // Limits.
    if (FrameTime > 0x10000)
        _mprintf(1, "Bogus frame time of %.2f seconds\n", FrameTime / 65536.0);
    // Applied after all devices are summed, so using several at once is no faster than one at
    // full. The limited pitch and heading are also what the next call's ramps start from.
    c.pitch = clamp(c.pitch, FrameTime / 2);
    c.heading = clamp(c.heading, FrameTime);
    c.lift = clamp(c.lift, FrameTime);
    c.slide = clamp(c.slide, FrameTime);
    c.bank = clamp(c.bank, FrameTime);
    c.thrust = clamp(c.thrust, FrameTime);

    // Comes last so that it overrides everything gathered above, the carried pitch and heading
    // included. Cruise_speed is not part of the record and keeps its value.
    if (keyd_pressed[KEY_DELETE])
        std::memset(&Controls, 0, sizeof Controls);
}

// ---- The axes of the game's pages ----

int zol_control_axes(fix *look, fix *turn, fix *slide, fix *up)
{
    zol_kconfig_init();
    fix *out[4] = {look, turn, slide, up};
    for (fix *o : out)
        *o = 0;
    if (Zol_control_type == 5) {
        // Returns before mouse_get_delta, so no movement is fetched here while Zol_immersive is
        // off.
        if (!Zol_immersive)
            return 0;
        int motion[2];
        mouse_get_delta(&motion[0], &motion[1]);
        const uint8_t *row = Zol_kc_settings[ZOL_KC_MOUSE_ROW];
        // The bound of i + 1 keeps the invert setting, stored right after its axis, inside the
        // row.
        for (int i = 0; i + 1 < ZOL_KC_MOUSE_ITEMS; i++) {
            // The label picks the output: 399 is look, 400 turn, 401 slide and 402 up. Values are
            // assigned, not added, so if two entries share a label the later one stands.
            const kc_entry &e = Zol_kc_mouse[i];
            if (e.type != BT_MOUSE_AXIS || e.label < 399 || e.label > 402 || row[i] > 1)
                continue;
            // Without Zol_fix_mouse_float, item 19 is left out and cannot write to its output.
            if (!Zol_fix_mouse_float && i == 19)
                continue;
            fix v = motion[row[i]];
            *out[e.label - 399] = row[i + 1] == 1 ? -v : v;
        }
        return 1;
    }
    if (Zol_control_type >= 1 && Zol_control_type <= 4 && joy_present) {
        int raw[JOY_MAX_AXES] = {0};
        joystick_read_raw_axis(JOY_ALL_AXIS, raw);
        // The control type itself selects the settings row, which is why only types 1 to 4 get
        // here.
        const uint8_t *row = Zol_kc_settings[Zol_control_type];
        for (int i = 0; i + 1 < ZOL_KC_JOY_ITEMS; i++) {
            const kc_entry &e = Zol_kc_joy[i];
            if (e.type != BT_JOY_AXIS || e.label < 399 || e.label > 402 || row[i] > 3)
                continue;
            // Takes the scaled reading as it is, without the dead zone step of read_joystick.
            fix v = joy_get_scaled_reading(raw[row[i]], row[i]);
            *out[e.label - 399] = row[i + 1] == 1 ? -v : v;
        }
        return 2;
    }
    return 0;
}

// Thrust already in Controls is untouched; the next controls_read_all starts from a cruise speed
// of 0.
void reset_cruise(void)
{
    Cruise_speed = 0;
}

void kconfig_center_headset(void) {}
