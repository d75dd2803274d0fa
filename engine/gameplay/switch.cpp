// The engine's triggers on walls.
#include "engine/gameplay/switch.h"

#include "engine/base/calltrace.h"
#include "engine/creatures/objframe.h"

#include "engine/2d/palette.h"
#include "engine/base/error.h"
#include "engine/behaviour/trigframe.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/wall.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/segment.h"

// Turns the passage of the local player's object through a walled side into the effects of that
// wall's trigger. check_trigger goes from side to wall to trigger and hands over to
// check_trigger_sub, which changes the player's own state first and then works the linked sides
// through do_links, the one loop behind the do_ wrappers. A result of 1 means the secret exit was
// taken, and check_trigger stops there. Otherwise a one-shot trigger loses its on bit on both
// faces of the doorway. triggers_frame_process stands apart from that path and runs the timers.
static const char *const SWITCH_SRC = "engine/main/switch";

// Robot makers start in single player, or in a multiplayer game with robots.
constexpr int GM_MULTI_NO_MATCEN = 0x02 | 0x04 | 0x20;

enum link_action { LINK_DOORS, LINK_MATCEN, LINK_ILLUSION_ON, LINK_ILLUSION_OFF };

// One action on every side linked to the trigger, in order.
static void do_links(int trigger_num, link_action action)
{
    if (trigger_num < 0 || trigger_num >= MAX_TRIGGERS)
        return;
    const trigger *t = &Triggers[trigger_num];
    // Both the trigger's own count and the array size bound the loop, and a link to a segment
    // outside the level is skipped while the later links still run.
    for (int i = 0; i < t->link_count && i < MAX_WALLS_PER_LINK; i++) {
        int segnum = t->seg[i];
        if (segnum < 0 || segnum > Highest_segment_index)
            continue;
        segment *seg = &Segments[segnum];
        int side = t->side[i];
        switch (action) {
        case LINK_DOORS: wall_toggle(seg, side); break;
        case LINK_MATCEN: trigger_matcen(segnum); break;
        case LINK_ILLUSION_ON: wall_illusion_on(seg, side); break;
        case LINK_ILLUSION_OFF: wall_illusion_off(seg, side); break;
        }
    }
}

void do_link(int8_t trigger_num)
{
    do_links(trigger_num, LINK_DOORS);
}
void do_matcen(int8_t trigger_num)
{
    do_links(trigger_num, LINK_MATCEN);
}
void do_il_on(int8_t trigger_num)
{
    do_links(trigger_num, LINK_ILLUSION_ON);
}
void do_il_off(int8_t trigger_num)
{
    do_links(trigger_num, LINK_ILLUSION_OFF);
}

int check_trigger_sub(int trigger_num, int player_num)
{
    if (trigger_num < 0 || trigger_num >= MAX_TRIGGERS)
        return 0;
    int flags = Triggers[trigger_num].flags;
    // Shields, energy and exits change only when the given player is the local one; the linked
    // sides further down are worked for any player number.
    if (player_num == Player_num) {
        player &p = Players[Player_num];
        if (flags & TRIGGER_SHIELD_DAMAGE)
            p.shields -= Triggers[trigger_num].value;
        if (flags & TRIGGER_EXIT)
            Game_flow.start_endlevel();
        // The secret exit returns before the energy drain and the linked sides, so those bits have
        // no effect beside it; TRIGGER_EXIT above goes on to them.
        if (flags & TRIGGER_SECRET_EXIT) {
            if (Newdemo_state == ND_STATE_RECORDING)
                Newdemo_state = ND_STATE_PAUSED;
            Fuelcen_control_center_destroyed = 0;
            gr_palette_fade_out(gr_palette, 32, 0);
            Game_flow.player_finished_level(1);
            return 1;
        }
        if (flags & TRIGGER_ENERGY_DRAIN)
            p.energy -= Triggers[trigger_num].value;
    }
    if (flags & TRIGGER_CONTROL_DOORS)
        do_links(trigger_num, LINK_DOORS);
    // With one of the barred mode bits set, only GM_MULTI_ROBOTS still lets the makers start.
    if ((flags & TRIGGER_MATCEN) && (!(Game_mode & GM_MULTI_NO_MATCEN) || (Game_mode & GM_MULTI_ROBOTS)))
        do_links(trigger_num, LINK_MATCEN);
    if (flags & TRIGGER_ILLUSION_ON)
        do_links(trigger_num, LINK_ILLUSION_ON);
    if (flags & TRIGGER_ILLUSION_OFF)
        do_links(trigger_num, LINK_ILLUSION_OFF);
    return 0;
}

void check_trigger(segment *seg, int side, int16_t objnum)
{
    call_tracef("check_trigger", "%d %d %d", (int)(seg - Segments), side, objnum);
    if (objnum != Players[Player_num].objnum || Newdemo_state == ND_STATE_PLAYBACK)
        return;
    int wallnum = seg->sides[side].wall_num;
    if (wallnum < 0 || wallnum >= MAX_WALLS)
        return;
    int trigger_num = Walls[wallnum].trigger;
    if (trigger_num < 0 || trigger_num >= MAX_TRIGGERS)
        return;
    if (check_trigger_sub(trigger_num, Player_num))
        return;
    if (!(Triggers[trigger_num].flags & TRIGGER_ONE_SHOT))
        return;
    Triggers[trigger_num].flags &= (int16_t)~TRIGGER_ON;
    int child = seg->children[side];
    // The neighbour's wall can have a trigger record of its own, so clearing just this one would
    // leave the on bit set on the other face.
    int cside = child >= 0 && child <= Highest_segment_index ? find_connect_side(seg, &Segments[child]) : -1;
    _Assert(cside != -1, "cside != -1", SWITCH_SRC, 384);
    int cwall = Segments[child].sides[cside].wall_num;
    if (cwall < 0 || cwall >= MAX_WALLS)
        return;
    int ctrigger = Walls[cwall].trigger;
    if (ctrigger >= 0 && ctrigger < MAX_TRIGGERS)
        Triggers[ctrigger].flags &= (int16_t)~TRIGGER_ON;
}

void triggers_frame_process(void)
{
    call_trace("triggers_frame_process");
    // A time below zero marks a timer that no longer runs: with a FrameTime of 60, a time of 100
    // goes to 40, then to -20, and stays there.
    for (int i = 0; i < Num_triggers && i < MAX_TRIGGERS; i++)
        if (Triggers[i].time >= 0)
            Triggers[i].time -= FrameTime;
    // The role-playing trigger step runs the test placements first.
    zol_trig_frame();
}
