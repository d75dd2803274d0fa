// The engine's flying controls and slew.
#include "engine/game/slew.h"

#include <cstdlib>

#include "engine/base/joy.h"
#include "engine/base/key.h"
#include "engine/base/mono.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/ui/controls.h"
#include "engine/world/object.h"
#include "engine/world/walkphys.h"

// Turns the control readings into motion in two ways: as thrust for an object under physics, and
// as slew, which moves an object directly. flying_controls sets thrust and leaves the moving to
// the physics. Slew works on the one object given to slew_init, and do_slew_movement refuses any
// other; it keeps the velocity between frames, so the object drifts on until slew_stop or opposite
// input.
object *slew_obj;
// The last stick position that counted as a move; it follows the stick only in steps larger than
// JOY_MOVED.
static int16_t old_joy_x, old_joy_y;

constexpr uint32_t PLAYER_FLAG_FULL_THRUST = 0x1000;
constexpr int SLEW_SPEED = 110;
// A reading of 14 still counts as centred; 15 is the first that passes.
constexpr int JOY_DEAD = 14;
constexpr int JOY_MOVED = 15;
constexpr fix JOY_THRUST = 8192;

// Gives value / ft, but keeps the quotient below 32768, the most a 16.16 number can hold. With
// value 65536 and ft 1 the divisor becomes (65536 >> 15) + 1 = 3, for a result of about 21845. An
// ft of 0 with a value of 0 or more takes the same way, so it doesn't divide by zero.
fix thrust_scale(fix value, fix ft, const char *what)
{
    fix divisor = ft;
    // The product is formed in 64 bits, as ft * 32768 can reach the limits of 32.
    if (ft <= 0x7FFF && (int64_t)value >= (int64_t)ft * 32768) {
        divisor = (value >> 15) + 1;
        _mprintf(0, "Prevented a divide overflow of the %s.\n", what);
    }
    return fix_div(value, divisor);
}

// The control values grow with the frame's length, so they are scaled by the ship's maximum
// divided by that length. Full thrust alone adds ft, and ft * max / ft gives the ship's maximum at
// any frame rate.
void flying_controls(object *obj)
{
    physics_info *pi = &obj->mtype.phys_info;
    fix ft = FrameTime;
    pi->rotthrust = {Controls.pitch, Controls.heading, Controls.bank};
    fix forward = Controls.thrust;
    if (Players[Player_num].flags & PLAYER_FLAG_FULL_THRUST)
        forward += ft;
    const fix_matrix &m = obj->orientation;
    // The copy replaces last frame's thrust; slide and lift are then added, so all three axes must
    // be in before the scaling below.
    vm_vec_copy_scale(&pi->thrust, &m.fvec, forward);
    vm_vec_scale_add2(&pi->thrust, &m.rvec, Controls.slide);
    vm_vec_scale_add2(&pi->thrust, &m.uvec, Controls.lift);
    if (pi->flags & PF_WIGGLE) {
        fix s;
        fix_sincos(GameTime, &s, nullptr);
        // The wiggle goes into the velocity, not the thrust, and swings along the object's up axis
        // with the sine of the game time.
        vm_vec_scale_add2(&pi->velocity, &m.uvec, fix_mul(Player_ship.wiggle, s));
    }
    walk_vec_scale_sat(&pi->thrust, thrust_scale(Player_ship.max_thrust, ft, "thrust"));
    walk_vec_scale_sat(&pi->rotthrust, thrust_scale(Player_ship.max_rotthrust, ft, "rotational thrust"));
}

// Tests the control type too, because an object given to slew_init may have been handed to another
// control since.
static int slewing(void)
{
    return slew_obj && slew_obj->control_type == CT_SLEW;
}

void slew_init(object *obj)
{
    slew_obj = obj;
    obj->control_type = CT_SLEW;
    obj->mtype.phys_info.velocity = {0, 0, 0};
}

// Halts the drift but leaves the control type, so the object can still be slewed. Returns 0 when
// nothing was being slewed.
int slew_stop(void)
{
    if (!slewing())
        return 0;
    slew_obj->mtype.phys_info.velocity = {0, 0, 0};
    return 1;
}

void slew_reset_orient(void)
{
    if (slewing())
        slew_obj->orientation = fix_matrix{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
}

// dont_move holds back new keys and controls only; a velocity from earlier frames still carries
// the object on.
int slew_frame(int dont_move)
{
    return do_slew_movement(slew_obj, !dont_move, 1);
}

// Key scan codes of the editor's slew keys.
enum {
    SK_LBRACKET = 0x1A,
    SK_RBRACKET = 0x1B,
    SK_HOME = 0x47,
    SK_UP = 0x48,
    SK_PAGEUP = 0x49,
    SK_PAD_MINUS = 0x4A,
    SK_LEFT = 0x4B,
    SK_RIGHT = 0x4D,
    SK_PAD_PLUS = 0x4E,
    SK_END = 0x4F,
    SK_DOWN = 0x50,
    SK_PAGEDOWN = 0x51,
};

// Returns 1 when the object moved or turned, else 0. The velocity is kept in the object's own
// axes, so the drift turns with the object.
int do_slew_movement(object *obj, int move, int use_joystick)
{
    if (!obj || obj != slew_obj || obj->control_type != CT_SLEW)
        return 0;
    fix_vector &vel = obj->mtype.phys_info.velocity;
    fix_angles turn{0, 0, 0};
    int editor = Function_mode == FMODE_EDITOR;
    if (move) {
        if (editor) {
            // Held times add to the velocity: 65536 on one key adds 110.0, and equal times on both
            // keys cancel.
            vel.x += (key_down_time(SK_PAGEUP) - key_down_time(SK_HOME)) * SLEW_SPEED;
            vel.y += (key_down_time(SK_PAD_MINUS) - key_down_time(SK_PAD_PLUS)) * SLEW_SPEED;
            vel.z += (key_down_time(SK_UP) - key_down_time(SK_DOWN)) * SLEW_SPEED;
            // Dividing by 8 also keeps the angle within 16 bits: a held time of 65536 becomes
            // 8192, where the plain value would wrap to 0.
            turn.p = (fixang)((key_down_time(SK_LBRACKET) - key_down_time(SK_RBRACKET)) / 8);
            turn.b = (fixang)((key_down_time(SK_END) - key_down_time(SK_PAGEDOWN)) / 8);
            turn.h = (fixang)((key_down_time(SK_RIGHT) - key_down_time(SK_LEFT)) / 8);
        } else {
            vel.x += Controls.slide * SLEW_SPEED;
            vel.y += Controls.lift * SLEW_SPEED;
            vel.z += Controls.thrust * SLEW_SPEED;
            turn.p = (fixang)(Controls.pitch / 8);
            turn.b = (fixang)(Controls.bank / 8);
            turn.h = (fixang)(Controls.heading / 8);
        }
    }
    if (use_joystick && joy_present && editor) {
        int x, y;
        joy_get_pos(&x, &y);
        if (std::abs(x) <= JOY_DEAD)
            x = 0;
        if (std::abs(y) <= JOY_DEAD)
            y = 0;
        // With a button down the stick's y pitches the object; without one it sets the forward
        // speed. The stick turns only where the keys gave no turn.
        if (joy_get_btns()) {
            if (!turn.p)
                turn.p = (fixang)(-(y * FrameTime / 128));
            if (!turn.h)
                turn.h = (fixang)(x * FrameTime / 128);
        } else {
            // The speed is set just when the stick has moved by 16 or more, so a resting stick
            // doesn't overwrite the speed from the keys. A y of -64 gives 64 * 8192, which is 8.0
            // forward.
            if (std::abs(y - old_joy_y) > JOY_MOVED)
                vel.z = -y * JOY_THRUST;
            if (!turn.h)
                turn.h = (fixang)(x * FrameTime / 128);
        }
        // Updated after the comparison above, which needs the old position.
        if (std::abs(x - old_joy_x) > JOY_MOVED)
            old_joy_x = (int16_t)x;
        if (std::abs(y - old_joy_y) > JOY_MOVED)
            old_joy_y = (int16_t)y;
    }
    fix_matrix rotation, turned, back;
    vm_angles_2_matrix(&rotation, &turn);
    vm_matrix_x_matrix(&turned, &obj->orientation, &rotation);
    // The turn is applied before the step, so the object moves along its new axes.
    obj->orientation = turned;
    fix_vector step, world;
    vm_vec_copy_scale(&step, &vel, FrameTime);
    // The transpose of a rotation is its inverse; it takes the step from the object's axes to the
    // world's.
    vm_copy_transpose_matrix(&back, &obj->orientation);
    vm_vec_rotate(&world, &step, &back);
    vm_vec_add2(&obj->pos, &world);
    if (vel.x || vel.y || vel.z || turn.p || turn.b || turn.h) {
        // The position may have crossed into another segment, so the object's segment is brought
        // up to date before the caller goes on.
        update_object_seg(obj);
        return 1;
    }
    return 0;
}
