// The walking controls' hand-over to the body and the movement log.
#include "engine/world/walkinput.h"

#include <cstdarg>

#include "engine/base/settings.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/playerbody.h"
#include "engine/world/walkphys.h"

// Keeps the values that the walking controls leave for the body's step, and writes the movement
// log. zol_move_log counts its calls even while Move_log is null, and the first counted call after
// a reset puts a MOVEINFO line ahead of its MOVE line. zol_move_log_line adds free text to the
// same stream, and zol_move_log_reset ends the log and sets the count back to 0.
int Zol_move_mode;
int Zol_crouch_key;
fixang Zol_look_pitch;
int Zol_turn_dir;
fix Zol_turn_hold;
fix Zol_turn_full_thrust, Zol_turn_other_thrust;
fix Turn_other_heading;
fix Zol_turn_scale = 49152;

FILE *Move_log;
static int Move_calls; // movement-log calls, from 1

void zol_move_log_reset(void)
{
    // Standard output belongs to the whole program, so it is only let go of here, not closed.
    if (Move_log && Move_log != stdout)
        std::fclose(Move_log);
    Move_log = nullptr;
    Move_calls = 0;
}

void zol_move_log_line(const char *format, ...)
{
    if (!Move_log)
        return;
    va_list ap;
    va_start(ap, format);
    std::vfprintf(Move_log, format, ap);
    va_end(ap);
    // Flushed at once, so the lines written so far survive if the program stops abruptly.
    std::fflush(Move_log);
}

static double f2fl(fix v)
{
    return (double)((float)v / 65536.0f);
}

void zol_move_log(object *obj)
{
    // Counted before the null check, so the number in a MOVE line is the step's number since the
    // reset, not the number of lines written.
    Move_calls++;
    if (!Move_log)
        return;
    const physics_info *pi = &obj->mtype.phys_info;
    if (Move_calls == 1)
        std::fprintf(Move_log,
                     "MOVEINFO mass %.4f drag %.4f max_thrust %.4f max_rotthrust %.4f eye_offset %.4f size %.4f "
                     "flags %02x walk %d fix %d%d%d%d%d%d%d%d%d%d%d improved %d%d\n",
                     f2fl(pi->mass), f2fl(pi->drag), f2fl(Player_ship.max_thrust), f2fl(Player_ship.max_rotthrust),
                     f2fl(zol_player_type_eye_offset()), f2fl(obj->size), pi->flags, Zol_player_walk,
                     Zol_fix_physics_steps, Zol_fix_frame_drag, Zol_fix_stop_decay, Zol_fix_floor_push,
                     Zol_fix_look_return, Zol_fix_fly_bob, Zol_fix_turn_ramp, Zol_fix_jump_exit, Zol_fix_jump_path,
                     Zol_fix_ladder, Zol_fix_wall_slide, Zol_improved_physics, Zol_improved_jump);
    std::fprintf(Move_log,
                 "MOVE %d t %.4f pos %.4f %.4f %.4f seg %d vel %.4f %.4f %.4f floor %.4f state %02x mode %d pitch %d "
                 "fvec %.4f %.4f\n",
                 Move_calls, f2fl(GameTime), f2fl(obj->pos.x), f2fl(obj->pos.y), f2fl(obj->pos.z), obj->segnum,
                 f2fl(pi->velocity.x), f2fl(pi->velocity.y), f2fl(pi->velocity.z), f2fl(Zol_floor_dist),
                 Zol_player_state, Zol_move_mode, (int)Zol_look_pitch, f2fl(obj->orientation.fvec.x),
                 f2fl(obj->orientation.fvec.z));
    std::fflush(Move_log);
}
