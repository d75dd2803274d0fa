// The engine's joystick: calibration, scaled readings, button records.
#include "engine/base/joy.h"

#include "engine/base/timer.h"
#include "platform/plat_joy.h"

// Turns platform joystick events and axis readings into button records and calibrated positions.
// The platform calls the two handlers, which update the records in Joystick; the getters read
// those records and some reset what they return. Axes are instead polled on demand, limited to the
// axes found present, and scaled by the stored calibration. joy_init has to run first, as it
// installs the handlers and finds the axes.
uint8_t joy_present;
uint8_t joy_installed;

static joystick Joystick;
static int Joy_timer_rate;

// Device buttons 4..15 feed these records; 0..3 feed 0..3.
static const uint8_t Button_record[12] = {4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18};

// Acts on changes only, so a repeated report of the same state neither counts again nor restarts
// the hold time.
static void joy_update_button(int b, int state)
{
    joy_button &r = Joystick.buttons[b];
    if (r.ignore || state == r.last_state)
        return;
    fix now = timer_get_fixed_secondsX();
    if (state) {
        r.downcount++;
        r.state = 1;
        r.timedown = now;
    } else {
        // The state can be 0 already if joy_flush ran while the button was down; that release then
        // adds no count and no time.
        if (r.state) {
            r.upcount++;
            r.timeheld += now - r.timedown;
        }
        r.state = 0;
    }
    r.last_state = (uint8_t)state;
}

// Device button 7 feeds record 8, for example; records 7, 11, 15 and 19 are left to the hat.
// Numbers outside 0..15 are ignored.
void joy_button_handler(int button, int down)
{
    int b;
    if (button >= 0 && button < 4)
        b = button;
    else if (button >= 4 && button < 16)
        b = Button_record[button - 4];
    else
        return;
    joy_update_button(b, down ? 1 : 0);
}

// Each call must carry the whole hat state, because a clear bit releases its record.
static void joy_hat_handler(int bits)
{
    joy_update_button(19, (bits & 1) ? 1 : 0);
    joy_update_button(15, (bits & 2) ? 1 : 0);
    joy_update_button(11, (bits & 4) ? 1 : 0);
    joy_update_button(7, (bits & 8) ? 1 : 0);
}

// last_state stays as it is, so a button held through a flush is not counted as a new press until
// it has been released. Clearing `ignore` lets device events reach records set by
// joy_set_btn_values again.
static void clear_records(void)
{
    for (joy_button &r : Joystick.buttons) {
        r.ignore = 0;
        r.state = 0;
        r.timeheld = 0;
        r.downcount = 0;
        r.upcount = 0;
    }
}

static int joy_read_stick_plat(int mask, int *axis)
{
    int raw[4];
    int have = plat_joy_read_axes(raw);
    int read = 0;
    for (int i = 0; i < JOY_MAX_AXES; i++) {
        if ((mask & (1 << i)) && (have & (1 << i))) {
            // Maps -32768..32767 to 0..1023, with 0 at 512, the same range as the default
            // calibration in joy_init.
            axis[i] = (raw[i] + 32768) >> 6;
            read |= 1 << i;
        } else {
            axis[i] = 0;
        }
    }
    return read;
}

static int joy_read_buttons_bios(void)
{
    return (int)(plat_joy_read_buttons() & 15);
}

// A calibration narrower than 5 on either side of the centre. The values
// come from the config file: the differences are taken in 64 bits.
static int cal_narrow(int m, int c, int M)
{
    return (int64_t)c - m < 5 || (int64_t)M - c < 5;
}

static int cal_bad(int i)
{
    return cal_narrow(Joystick.axis_min[i], Joystick.axis_center[i], Joystick.axis_max[i]);
}

int joy_init(void)
{
    if (joy_installed)
        clear_records();
    // Unlike a flush, this forgets what was down, so the next down event counts as a press even
    // without a release before it.
    for (joy_button &r : Joystick.buttons)
        r.last_state = 0;
    if (!joy_installed) {
        joy_present = 0;
        joy_installed = 1;
        Joystick.slow_read = 0;
    }
    // The platform's device at every call: a platform shut down and started
    // again has let it go.
    plat_joy_init();
    plat_set_joy_handlers(joy_button_handler, joy_hat_handler);
    int axis[4];
    Joystick.present_mask = (uint8_t)joy_read_stick_plat(JOY_ALL_AXIS, axis);
    // Only axes 0 and 1 make a joystick present; a device with just the other two does not count.
    joy_present = (Joystick.present_mask & 3) ? 1 : 0;
    // Calibration that is still all zero counts as narrow, so a first start gets the defaults,
    // while usable values set earlier survive.
    for (int i = 0; i < JOY_MAX_AXES; i++) {
        if (cal_bad(i)) {
            Joystick.axis_min[i] = 0;
            Joystick.axis_center[i] = 512;
            Joystick.axis_max[i] = 1023;
        }
    }
    return joy_present;
}

void joy_flush(void)
{
    if (joy_installed)
        clear_records();
}

void joy_get_cal_vals(int *axis_min, int *axis_center, int *axis_max)
{
    for (int i = 0; i < JOY_MAX_AXES; i++) {
        axis_min[i] = Joystick.axis_min[i];
        axis_center[i] = Joystick.axis_center[i];
        axis_max[i] = Joystick.axis_max[i];
    }
}

void joy_set_cal_vals(const int *axis_min, const int *axis_center, const int *axis_max)
{
    for (int i = 0; i < JOY_MAX_AXES; i++) {
        Joystick.axis_min[i] = axis_min[i];
        Joystick.axis_center[i] = axis_center[i];
        Joystick.axis_max[i] = axis_max[i];
    }
}

// The stick must be at rest, since its current position becomes the centre. Axes that give no
// reading keep a centre of 0.
void joy_set_cen(void)
{
    for (int i = 0; i < JOY_MAX_AXES; i++)
        Joystick.axis_center[i] = 0;
    if (!joy_installed) {
        Joystick.present_mask = 0;
        joy_present = 0;
        return;
    }
    int axis[4];
    int read = joy_read_stick_plat(JOY_ALL_AXIS, axis);
    for (int i = 0; i < JOY_MAX_AXES; i++)
        if (read & (1 << i))
            Joystick.axis_center[i] = axis[i];
    Joystick.present_mask = (uint8_t)read;
    joy_present = (read & 3) ? 1 : 0;
}

void joy_set_slow_reading(int flags)
{
    // Flags add up over calls; this does not clear earlier ones.
    Joystick.slow_read |= (uint8_t)flags;
    joy_set_cen();
}

int joy_get_present_mask(void)
{
    return Joystick.present_mask;
}

void joy_set_timer_rate(int rate)
{
    Joy_timer_rate = rate;
}

// Axes not asked for or not present read 0; the returned mask tells a real 0 from a missing axis.
int joystick_read_raw_axis(int mask, int *axis)
{
    for (int i = 0; i < JOY_MAX_AXES; i++)
        axis[i] = 0;
    if (!joy_installed)
        return 0;
    int want = mask & Joystick.present_mask;
    if (!want)
        return 0;
    return joy_read_stick_plat(want, axis);
}

int joy_get_scaled_reading(int raw, int axis)
{
    if (axis < 0 || axis >= JOY_MAX_AXES)
        return 0;
    int m = Joystick.axis_min[axis], c = Joystick.axis_center[axis], M = Joystick.axis_max[axis];
    // Also keeps both divisors below at 5 or more.
    if (cal_narrow(m, c, M))
        return 0;
    int64_t d = (int64_t)raw - c;
    // Each side has its own scale, so an off-centre stick still reaches both ends. With 0, 512,
    // 1023 a raw 256 gives -64, and 1023 gives 128, which is then held to 127.
    int64_t v = d < 0 ? (d * 128) / ((int64_t)c - m) : (d * 128) / ((int64_t)M - c);
    if (v < -128)
        v = -128;
    if (v > 127)
        v = 127;
    return (int)v;
}

void joy_get_pos(int *x, int *y)
{
    *x = *y = 0;
    if (!joy_installed || !joy_present)
        return;
    int axis[4];
    int read = joystick_read_raw_axis(3, axis);
    if (read & 1)
        *x = joy_get_scaled_reading(axis[0], 0);
    if (read & 2)
        *y = joy_get_scaled_reading(axis[1], 1);
}

int joy_get_btns(void)
{
    if (!joy_installed || !joy_present)
        return 0;
    return joy_read_buttons_bios();
}

int joy_get_button_state(int btn)
{
    if (!joy_installed || !joy_present || btn < 0 || btn >= JOY_MAX_BUTTONS)
        return 0;
    return Joystick.buttons[btn].state;
}

// Reading resets the count, so two callers polling the same button would take presses from each
// other.
int joy_get_button_down_cnt(int btn)
{
    if (btn < 0 || btn >= JOY_MAX_BUTTONS)
        return 0;
    int n = Joystick.buttons[btn].downcount;
    Joystick.buttons[btn].downcount = 0;
    return n;
}

fix joy_get_button_down_time(int btn)
{
    if (btn < 0 || btn >= JOY_MAX_BUTTONS)
        return 0;
    joy_button &r = Joystick.buttons[btn];
    // A button still down is charged up to now and its start moved to now, so no time is counted
    // twice: held for 3 seconds and asked after 1 and after 3, it gives 1 and then 2.
    if (r.state && !r.ignore) {
        fix now = timer_get_fixed_secondsX();
        r.timeheld += now - r.timedown;
        r.timedown = now;
    }
    fix t = r.timeheld;
    r.timeheld = 0;
    return t;
}

void joy_set_btn_values(int btn, int state, fix held_time, int downcount, int upcount)
{
    if (btn < 0 || btn >= JOY_MAX_BUTTONS)
        return;
    joy_button &r = Joystick.buttons[btn];
    // Device events skip this record from here on, until joy_flush or another joy_init clears the
    // mark.
    r.ignore = 1;
    r.state = (uint8_t)state;
    r.timeheld = held_time;
    r.downcount = (uint8_t)downcount;
    r.upcount = (uint8_t)upcount;
}
