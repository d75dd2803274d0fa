// The use key.
#include "engine/behaviour/usekey.h"

#include "engine/base/calltrace.h"
#include "engine/base/msgsink.h"
#include "engine/behaviour/trigfile.h"
#include "engine/behaviour/trigfire.h"
#include "engine/behaviour/triglevel.h"
#include "engine/behaviour/trigframe.h"
#include "engine/character/trighook.h"
#include "engine/gameplay/wall.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"
#include "engine/world/walls.h"

// A use trigger with the hit side's place but another side number.
static void side_number_repair(int segnum, int side, object *pl)
{
    fix_vector centre;
    compute_center_point_on_side(&centre, &Segments[segnum], side);
    int k = Zol_trigger_seg_table[segnum];
    // The step limit ends the walk even if the links form a loop.
    for (int n = 0; n < 255 && k >= 0 && k < Zol_num_triggers; n++) {
        const tig_record *t = &Zol_triggers[k];
        // Side 3 belongs to the floor triggers, and triggers with the hit side's own number were
        // already handled by zol_trig_check. The distance must be below one unit (0x10000).
        if (t->side != 3 && t->side != side && (t->type_mask & TRIG_USE) && vm_vec_dist(&t->pos, &centre) <= 0xFFFF) {
            zol_trig_log("use: trigger %d has the place of side %d and the side number %d", k, side, t->side);
            zol_trig_fire_now(k, TRIG_USE, pl);
            zol_trig_check_rules(k);
            // Only the first match in the chain fires.
            return;
        }
        if (t->next == k)
            return;
        k = t->next;
    }
}

void zol_player_use(void)
{
    call_trace("zol_player_use");
    object *pl = ConsoleObject;
    if (!pl || pl->type != OBJ_PLAYER)
        return;
    int32_t d = GameTime - Use_last_time;
    // Presses too close to the last accepted one are dropped: after one at 0x10000, the next
    // counts from 0x18000. Testing both signs lets a press through when the clock has jumped far
    // back, as an older game time would otherwise block the key.
    if (d >= -0x7FFF && d <= 0x7FFF)
        return;
    Use_last_time = GameTime;
    fix_vector end = pl->pos;
    vm_vec_scale_add2(&end, &pl->orientation.fvec, 20 * F1_0);
    fvi_query q{&pl->pos, &end, pl->segnum, 0, (int16_t)(pl - Objects), nullptr, 0};
    fvi_info hit{};
    int fate = find_vector_intersection(&q, &hit);
    // The segment that owns the hit side is preferred; the segment of the hit point serves when
    // none is given.
    int segnum = hit.hit_side_segnum >= 0 ? hit.hit_side_segnum : hit.hit_segnum;
    int side = hit.hit_sidenum;
    if (fate != 1 || segnum < 0 || segnum > Highest_segment_index || side < 0 || side > 5) {
        zol_trig_log("use: no side in reach (seg %d, direction %.2f %.2f %.2f)", pl->segnum,
                     pl->orientation.fvec.x / 65536.0, pl->orientation.fvec.y / 65536.0,
                     pl->orientation.fvec.z / 65536.0);
        zol_hook_use_nothing(pl);
        return;
    }
    zol_trig_log("use: seg=%d side=%d", segnum, side);
    // Triggers run before the door is tried, so the door is handled in whatever state they leave
    // it.
    zol_trig_check(segnum, side, TRIG_USE, pl);
    // The bound protects the index into Zol_trigger_seg_table.
    if (Zol_fix_trigger_side && segnum < ZOL_TRIG_SEGS)
        side_number_repair(segnum, side, pl);
    if (Zol_fix_vorn_ombar && Trig_level == 9 && segnum == 585 && side == 4 &&
        zol_hook_player_has_item(Player_num, 16, 103)) {
        const char *text = zol_trig_say_text(15);
        if (text) {
            zol_trig_log("use: the symbol of Ombar of VORN with the Vorngem: say 15: %s", text);
            zol_msg_window(text);
            digi_play_sample(3001, F1_0);
        }
    }
    // Only a result of 3, an opened door, ends the use here. A locked door or a side without one
    // goes on to the wall hook.
    int r = zol_wall_use_door(&Segments[segnum], side, pl, 0);
    if (r) {
        int w = Segments[segnum].sides[side].wall_num;
        if (w >= 0 && w < Num_walls)
            zol_trig_log("use: door wall %d clip %d flags 0x%x keys %d state %d: %s", w, Walls[w].clip_num,
                         Walls[w].flags, Walls[w].keys, Walls[w].state, r == 3 ? "opens" : "locked");
        if (r == 3)
            return;
    }
    zol_hook_use_wall(pl, segnum, side);
}
