// The engine cursor, mouse motion and button records.
#include "engine/base/mouse.h"

#include <cstdlib>

#include "engine/base/shutdown.h"
#include "engine/base/timer.h"
#include "platform/plat.h"
#include "platform/plat_input.h"

// Keeps one shared record of the cursor, the summed motion and the buttons, which the two handlers
// fill from platform events and the getters read. The handlers are handed to the platform by
// mouse_init and taken back by mouse_close; in between, Mouse_installed opens the getters, which
// give zeros without it. Motion feeds two separate results: a position held inside the limits and
// a delta that grows until it is read. Button events feed the pressed state, the press counts and
// the held times.
static struct {
    fix time_of_last_event;
    uint8_t pressed[MOUSE_MAX_BUTTONS];
    fix time_went_down[MOUSE_MAX_BUTTONS];
    fix time_held_down[MOUSE_MAX_BUTTONS];
    int num_downs[MOUSE_MAX_BUTTONS];
    int num_ups[MOUSE_MAX_BUTTONS];
    int x, y;
    int dx, dy;
    int min_x, min_y, max_x, max_y;
} Mouse;

static int Mouse_installed;

static void clamp_cursor(void)
{
    // The maximum is tested after the minimum, so with limits that cross (a minimum above its
    // maximum) the maximum wins.
    if (Mouse.x < Mouse.min_x)
        Mouse.x = Mouse.min_x;
    if (Mouse.x > Mouse.max_x)
        Mouse.x = Mouse.max_x;
    if (Mouse.y < Mouse.min_y)
        Mouse.y = Mouse.min_y;
    if (Mouse.y > Mouse.max_y)
        Mouse.y = Mouse.max_y;
}

static void clear_buttons(void)
{
    fix now = timer_get_fixed_seconds();
    for (int i = 0; i < MOUSE_MAX_BUTTONS; i++) {
        Mouse.pressed[i] = 0;
        Mouse.time_went_down[i] = now;
        Mouse.time_held_down[i] = 0;
        Mouse.num_downs[i] = 0;
        Mouse.num_ups[i] = 0;
    }
}

void mouse_button_handler(int button, int down)
{
    if (button < 0 || button >= MOUSE_MAX_BUTTONS)
        return;
    fix now = timer_get_fixed_secondsX();
    Mouse.time_of_last_event = now;
    if (down) {
        // A repeated down event for a held button raises the count but keeps the first time. Downs
        // at 2.0 and 2.5 with a release at 3.0 give 1.0 second held and a count of 2.
        if (!Mouse.pressed[button]) {
            Mouse.pressed[button] = 1;
            Mouse.time_went_down[button] = now;
        }
        Mouse.num_downs[button]++;
    } else {
        if (Mouse.pressed[button]) {
            Mouse.time_held_down[button] += now - Mouse.time_went_down[button];
            Mouse.pressed[button] = 0;
        }
        Mouse.num_ups[button]++;
    }
}

void mouse_motion_handler(int dx, int dy, int x, int y)
{
    Mouse.dx += dx;
    Mouse.dy += dy;
    // In relative mode the x and y passed in are ignored and the cursor moves by the deltas;
    // otherwise it jumps to the position given.
    if (plat_mouse_get_relative()) {
        Mouse.x += dx;
        Mouse.y += dy;
    } else {
        Mouse.x = x;
        Mouse.y = y;
    }
    clamp_cursor();
}

int mouse_init(int)
{
    if (Mouse_installed)
        return 3;
    Mouse.x = Mouse.y = Mouse.dx = Mouse.dy = 0;
    Mouse.min_x = 0;
    Mouse.min_y = 0;
    Mouse.max_x = 319;
    Mouse.max_y = 199;
    plat_set_mouse_handlers(mouse_button_handler, mouse_motion_handler);
    plat_mouse_set_relative(1);
    Mouse_installed = 1;
    shutdown_register(mouse_close);
    clear_buttons();
    return 3;
}

void mouse_close(void)
{
    // Shutdown may call this after the program has already closed the mouse; the flag makes the
    // second call do nothing.
    if (!Mouse_installed)
        return;
    plat_set_mouse_handlers(nullptr, nullptr);
    plat_mouse_set_relative(0);
    Mouse_installed = 0;
}

void mouse_set_relative(int on)
{
    int was = plat_mouse_get_relative();
    plat_mouse_set_relative(on);
    // Only a change from relative to absolute warps the pointer: it is put where the engine cursor
    // stands, so the next absolute event does not make the cursor jump.
    if (Mouse_installed && was && !on)
        plat_mouse_warp_frame(Mouse.x, Mouse.y);
}

void mouse_set_limits(int x1, int y1, int x2, int y2)
{
    if (!Mouse_installed)
        return;
    Mouse.min_x = x1;
    Mouse.min_y = y1;
    Mouse.max_x = x2;
    Mouse.max_y = y2;
    clamp_cursor();
}

void mouse_get_pos(int *x, int *y)
{
    *x = Mouse_installed ? Mouse.x : 0;
    *y = Mouse_installed ? Mouse.y : 0;
}

void mouse_get_delta(int *dx, int *dy)
{
    if (!Mouse_installed) {
        *dx = *dy = 0;
        return;
    }
    *dx = Mouse.dx;
    *dy = Mouse.dy;
    // Reading takes the motion, so a second reader would get only what came after the first. The
    // position is not touched.
    Mouse.dx = Mouse.dy = 0;
}

int mouse_get_btns(void)
{
    if (!Mouse_installed)
        return 0;
    int bits = 0;
    // Bit i stands for button i: left and middle held together give 1 + 4 = 5.
    for (int i = 0; i < MOUSE_MAX_BUTTONS; i++)
        if (Mouse.pressed[i])
            bits |= 1 << i;
    return bits;
}

void mouse_set_pos(int x, int y)
{
    if (!Mouse_installed)
        return;
    Mouse.x = x;
    Mouse.y = y;
    clamp_cursor();
    if (!plat_mouse_get_relative())
        plat_mouse_warp_frame(Mouse.x, Mouse.y);
}

// A button held during the flush counts as up afterwards; its release then raises num_ups but adds
// no held time.
void mouse_flush(void)
{
    if (Mouse_installed)
        clear_buttons();
}

int mouse_button_down_count(int button)
{
    if (!Mouse_installed || button < 0 || button >= MOUSE_MAX_BUTTONS)
        return 0;
    // The count is of the presses since the last call for this button or the last flush.
    int n = Mouse.num_downs[button];
    Mouse.num_downs[button] = 0;
    return n;
}

int mouse_button_state(int button)
{
    if (!Mouse_installed || button < 0 || button >= MOUSE_MAX_BUTTONS)
        return 0;
    return Mouse.pressed[button];
}

fix mouse_button_down_time(int button)
{
    if (!Mouse_installed || button < 0 || button >= MOUSE_MAX_BUTTONS)
        return 0;
    return timer_held_time(Mouse.pressed[button], &Mouse.time_went_down[button], &Mouse.time_held_down[button]);
}

void mouse_get_cyberman_pos(int *x, int *y)
{
    *x = 0;
    *y = 0;
}
