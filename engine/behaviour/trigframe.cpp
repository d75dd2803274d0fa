// The trigger log and the per-frame trigger step.
#include "engine/behaviour/trigframe.h"

#include <cstdarg>
#include <cstdio>

#include "engine/behaviour/edrick.h"
#include "engine/behaviour/trap.h"
#include "engine/behaviour/trigfile.h"
#include "engine/behaviour/trigfire.h"
#include "engine/behaviour/trighooks.h"
#include "engine/behaviour/triglevel.h"
#include "engine/behaviour/warp.h"
#include "engine/character/trighook.h"
#include "engine/creatures/objframe.h"
#include "engine/mem/mem.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

// Advances the trigger module by one frame: a due talk fires first, then the active traps run,
// then the player's segment is looked at. Floor triggers (side 3) and warps act on entering a
// segment, which is noticed by comparing it with Trig_last_seg; setting that to -1 makes the next
// frame count as an entry again. The level reset clears this state together with the trigger and
// trap tables, so it has to come before a new level's tables are loaded.
int Trig_last_seg = -1, Floor_trigger_seg = -1;
static int Say_last_seg = -1;
int32_t Flame_talk_time = -1;

void zol_trig_log(const char *format, ...)
{
    if (Zol_trig_log != 1)
        return;
    std::fputs("TRIG: ", stdout);
    va_list ap;
    va_start(ap, format);
    std::vprintf(format, ap);
    va_end(ap);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void zol_trig_reset_level(int level)
{
    Flame_talk_time = -1;
    for (int32_t &t : Say_time)
        t = 0;
    for (int16_t &s : Zol_trigger_seg_table)
        s = -1;
    Say_last_seg = -1;
    Zol_num_triggers = Zol_num_traps = 0;
    Num_active_traps = 0;
    Trap_chain_stop = 0;
    zol_trig_free_say();
    Trig_level = level;
    Trig_last_seg = Floor_trigger_seg = -1;
    // With GameTime 0 the difference is 0x10000, beyond the 0x7FFF that zol_player_use ignores, so
    // the first press counts.
    Use_last_time = -0x10000;
}

static int talk_time_reached(void)
{
    // With the wrap repair only -1 means no talk, so a negative time is still valid; without it
    // every negative time means none.
    if (Zol_fix_time_wrap)
        return Flame_talk_time != -1 && zol_time_cmp(GameTime, Flame_talk_time) >= 0;
    return Flame_talk_time >= 0 && GameTime >= Flame_talk_time;
}

static int has_chain(int seg)
{
    return seg >= 0 && seg < ZOL_TRIG_SEGS && Zol_trigger_seg_table[seg] >= 0;
}

void zol_trig_frame(void)
{
    zol_test_place_player();
    if (talk_time_reached()) {
        // Cleared before firing, so one set time gives one talk.
        Flame_talk_time = -1;
        if (Trig_level == 32)
            zol_hook_trigger_object(36, 0);
    }
    for (int i = 0; i < Num_active_traps; i++)
        zol_trap_run(Active_traps[i], nullptr);
    object *pl = ConsoleObject;
    if (!pl || pl->type != OBJ_PLAYER || pl->segnum < 0 || pl->segnum > Highest_segment_index)
        return;
    int seg = pl->segnum;
    if (Zol_fix_say_repeat && seg == Say_last_seg && has_chain(seg)) {
        int k = Zol_trigger_seg_table[seg];
        for (int n = 0; n < 51 && k >= 0 && k < Zol_num_triggers; n++) {
            // While the player stays, the last message time follows the clock. 0 means never, so a
            // GameTime of 0 is stored as 1.
            if (Zol_triggers[k].side == 3 && Say_time[k] != 0)
                Say_time[k] = GameTime ? GameTime : 1;
            k = Zol_triggers[k].next;
        }
    }
    Say_last_seg = seg;
    if (seg == Trig_last_seg)
        return;
    Trig_last_seg = seg;
    if (seg < 900 && Warps_enabled && Warps[seg].to_level != -1) {
        const warp_entry w = Warps[seg];
        if (!(Zol_fix_trigger_repeat && Floor_trigger_seg == seg) && Zol_num_triggers > 0 && has_chain(seg))
            zol_trig_check(seg, 3, TRIG_PLAYER, pl);
        if (w.to_level == -2) {
            if ((w.to_segment < 100 || w.to_segment > 198) && Trig_up.warp_command)
                Trig_up.warp_command(w.to_segment);
            // A command segment counts as entered again each frame; Floor_trigger_seg then keeps
            // its floor triggers from repeating when that repair is on.
            Trig_last_seg = -1;
            Floor_trigger_seg = seg;
            return;
        }
        if (zol_trig_warp(seg, pl, w.to_level, w.to_segment, w.facing, 0)) {
            Trig_last_seg = Floor_trigger_seg = -1;
            return;
        }
        // The warp did not take place, but triggers may have run meanwhile, so player and segment
        // are read and checked again.
        pl = ConsoleObject;
        if (!pl || pl->segnum < 0 || pl->segnum > Highest_segment_index)
            return;
        seg = pl->segnum;
    }
    Floor_trigger_seg = seg;
    if (Zol_num_triggers > 0 && seg < 900 && has_chain(seg))
        zol_trig_check(seg, 3, TRIG_PLAYER, pl);
    if (Trig_level == 27 && seg == 435 && Zol_num_triggers > 19 && zol_edrick_on()) {
        // The record is compared before firing, so a different trigger table leaves number 19
        // alone.
        const tig_record *t = &Zol_triggers[19];
        if (t->segnum == 435 && t->side == 3 && t->message == 14 && t->on) {
            zol_trig_log("the body of Edrick: the floor of seg %d fires trigger %d", 435, 19);
            zol_trig_fire_now(19, TRIG_PLAYER, pl);
        }
    }
}
