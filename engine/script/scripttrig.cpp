// The script's side of the triggers.
#include "engine/script/scripttrig.h"

#include <cstdint>

#include "engine/behaviour/trigfile.h"
#include "engine/behaviour/trigfire.h"
#include "engine/script/scriptexec.h"
#include "engine/world/segment.h"

// Finds and switches triggers by following index links through Zol_triggers. Both walks check each
// index with valid_trigger before using it, so -1 or any other index outside the table ends a
// chain.
static int valid_trigger(int t)
{
    return t >= 0 && t < Zol_num_triggers && t < ZOL_MAX_TRIGGERS;
}

int zol_script_find_trigger(int segnum, int side)
{
    if (segnum >= 0 && segnum <= Highest_segment_index && segnum < ZOL_TRIG_SEGS) {
        int k = Zol_trigger_seg_table[segnum];
        // The count also ends a chain whose links loop back on themselves.
        for (int n = 0; n < 50 && valid_trigger(k); n++) {
            if (Zol_triggers[k].side == side)
                return k;
            k = Zol_triggers[k].next;
        }
    }
    zol_script_logf("trigger not found: seg %d side %d", segnum, side);
    return -1;
}

void zol_script_switch_trigger(int t, int on)
{
    for (int n = 0; n < 50 && valid_trigger(t); n++) {
        tig_record *g = &Zol_triggers[t];
        g->on = on ? 1 : 0;
        int tex = on ? g->tex_on : g->tex_off;
        // With texture -1 or a bad segment or side, only the texture is skipped; the flag stays
        // set and the walk goes on.
        if (tex != -1 && g->segnum >= 0 && g->segnum <= Highest_segment_index && g->side >= 0 && g->side <= 5)
            zol_trig_set_side_texture(g->segnum, g->side, tex);
        // Switching off follows its own links, so it may reach other triggers than switching on.
        t = on ? g->triggers_on : g->triggers_off;
    }
}

// The mask block: flags, type mask, a kept word, the needed item's class
// and id, a kept word.
int zol_script_trigger_mask6(int t)
{
    return valid_trigger(t) ? (uint16_t)Zol_triggers[t].kept29 : 0;
}
