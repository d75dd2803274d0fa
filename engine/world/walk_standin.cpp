// Stand-in for the walking-body physics; its step, body and the walking
// controls replace it.
#include "engine/world/walk_standin.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/calltrace.h"
#include "engine/world/object.h"
#include "engine/world/physics_standin.h"

int Zol_player_walk = 1;
uint8_t Zol_player_state;
fixang Zol_look_pitch;
int Zol_bob_phase;

// The walking physics' step replaces this.
void zol_player_physics_sim(object *obj)
{
    call_tracef("zol_player_physics_sim", "%d", (int)(obj - Objects));
    do_physics_sim(obj);
}

// The walking controls' movement log replaces this.
void zol_move_log_line(const char *format, ...)
{
    if (!Call_trace)
        return;
    char text[256];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    Call_trace("zol_move_log_line", text);
}
