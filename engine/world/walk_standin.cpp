// Stand-in for the walking-body physics; its step, body and the walking
// controls replace it.
#include "engine/world/walk_standin.h"

#include <cstdarg>

#include "engine/base/calltrace.h"
#include "engine/base/vecmat.h"
#include "engine/data/tblrpg.h"
#include "engine/game/player.h"
#include "engine/render/render.h"
#include "engine/ui/actions.h"
#include "engine/ui/kconfig.h"
#include "engine/ui/kconfig_lines.h"
#include "engine/world/collide.h"
#include "engine/world/object.h"
#include "engine/world/physics.h"

// Holds the walking player's switch, state and view values, hands its movement to the engine
// physics and places its eye. The pitch and bob here are the ones the step interpolation replaces
// while drawing, so an eye computed during that time follows the blended view.
int Zol_player_walk = 1;
uint8_t Zol_player_state;
fixang Zol_look_pitch;
int Zol_bob_phase;

// The walking physics' step replaces this.
void zol_player_physics_sim(object *obj)
{
    // obj must point into Objects, since its number comes from the pointer difference.
    call_tracef("zol_player_physics_sim", "%d", (int)(obj - Objects));
    do_physics_sim(obj);
}

// The walking controls' movement log replaces this.
void zol_move_log_line(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    call_tracev("zol_move_log_line", format, ap);
    va_end(ap);
}

void zol_player_eye(fix_vector *eye)
{
    if (!Zol_player_walk || Player_is_dead || !ConsoleObject) {
        // Clearing the flag keeps the last walking pitch from being applied to another view.
        Use_player_head_angles = 0;
        return;
    }
    fix offset = N_player_types > 0 ? Player_type_info[0].eye_offset : 0;
    if (offset == 0)
        offset = 3 * F1_0;
    // Adds to the point passed in, so the caller must set eye beforehand.
    vm_vec_scale_add2(eye, &ConsoleObject->orientation.uvec, offset);
    Use_player_head_angles = 1;
    Player_head_angles = fix_angles{Zol_look_pitch, 0, 0};
}

void zol_read_controls(void)
{
    static int Seen_type = -1, Seen_sensitivity = -1;
    // Runs on each call, whether or not the settings changed.
    zol_pad_frame();
    if (Zol_control_type != Seen_type || Config_joystick_sensitivity != Seen_sensitivity) {
        Seen_type = Zol_control_type;
        Seen_sensitivity = Config_joystick_sensitivity;
        zol_kconfig_log();
    }
}
