// Warps between segments and levels.
#include "engine/behaviour/warp.h"

#include <cstdio>
#include <cstring>

#include "engine/base/calltrace.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/datafiles.h"
#include "engine/base/eventlog.h"
#include "engine/base/translate.h"
#include "engine/behaviour/trighooks.h"
#include "engine/creatures/scriptask.h"
#include "engine/behaviour/triglevel.h"
#include "engine/behaviour/trigframe.h"
#include "engine/character/character.h"
#include "engine/character/charstats.h"
#include "engine/character/trighook.h"
#include "engine/creatures/inventory.h"
#include "engine/mem/mem.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"

// Moves the player through warps, within the loaded level or into another one. zol_trig_warp is
// the core: it refuses what it can before taking gold, then leaves the old level, starts the new
// one and puts the saved player fields back. zol_warp_place does the actual move for the core and
// for the arrival point of a direct start. The hooks in Trig_up are optional, and Trig_level tells
// which level is current. Script teleports and direct starts also reset the two trigger segments
// after a move.
trig_up_hooks Trig_up;

static const char *const Facing_names[4] = {"EAST", "WEST", "NORTH", "SOUTH"};

// Without the hook the count is 0, so zol_trig_warp refuses every level number.
static int level_count(void)
{
    return Trig_up.level_count ? Trig_up.level_count() : 0;
}
static const char *level_name(int n)
{
    // The range is tested before the hook is called, and a null name becomes "", so callers can
    // format the result directly.
    const char *s = Trig_up.level_name && n >= 0 && n < level_count() ? Trig_up.level_name(n) : nullptr;
    return s ? s : "";
}

int zol_warp_lookup(int segnum, int *level, int *segment, int *facing)
{
    // A to_level of -1 marks a segment without a warp. On 0 the three outputs are left untouched.
    if (!Warps_enabled || segnum < 0 || segnum >= 900 || Warps[segnum].to_level == -1)
        return 0;
    *level = Warps[segnum].to_level;
    *segment = Warps[segnum].to_segment;
    *facing = Warps[segnum].facing;
    return 1;
}

// The player to the centre of a segment of this level: 1 when moved.
static int zol_warp_place(int segnum, int facing)
{
    object *pl = ConsoleObject;
    if (!pl)
        return 0;
    // Highest_segment_index belongs to the loaded level, so a warp to another level can be checked
    // here only after that level has started.
    if (segnum < 0 || segnum > Highest_segment_index) {
        zol_trig_log("warp: the level has no segment %d", segnum);
        return 0;
    }
    fix_vector centre;
    compute_segment_center(&centre, &Segments[segnum]);
    fix_vector before = pl->pos;
    // Runs while the player still stands at the old place. The switch decides whether the hook
    // works around the arrival point or the old position.
    zol_hook_warp_displace(pl, segnum, Zol_fix_warp_overlap ? &centre : &before);
    // prev_pos moves along with pos, so the jump does not look like a movement from the old place.
    pl->pos = pl->prev_pos = centre;
    obj_relink((int)(pl - Objects), segnum);
    pl->mtype.phys_info.velocity = fix_vector{0, 0, 0};
    // A facing outside 0 to 3 leaves the orientation as it was.
    if (facing >= 0 && facing <= 3) {
        // Both tables are indexed like Facing_names. Facing 0 (EAST) looks along +x with -z to the
        // right, and up is +y in all four cases, so the three vectors stay at right angles.
        static const fix_vector fwd[4] = {{F1_0, 0, 0}, {-F1_0, 0, 0}, {0, 0, F1_0}, {0, 0, -F1_0}};
        static const fix_vector right[4] = {{0, 0, -F1_0}, {0, 0, F1_0}, {F1_0, 0, 0}, {-F1_0, 0, 0}};
        pl->orientation.fvec = fwd[facing];
        pl->orientation.rvec = right[facing];
        pl->orientation.uvec = fix_vector{0, F1_0, 0};
        zol_trig_log("Facing %s", Facing_names[facing]);
    }
    return 1;
}

// The well's gold: 1 to go on (paid), 0 refused.
static int well_gold(int level)
{
    const char *yes = engine_text_or(32, "Yes"), *no = engine_text_or(33, "No"), *ok = engine_text_or(34, "Ok");
    // Leaving level 0 needs gold, and with exactly 1 piece the player is asked first. Choice 1 is
    // the second button, "No", and refuses; any other result goes on to pay.
    if (Trig_level == 0) {
        if (Zol_gold <= 0) {
            zol_char_choice(zol_tr("Passage in and out of\nHollowdarkmor costs one gold.\nYou will need 2 gold\n"
                                   "pieces to venture into\nthe dungeon and return to\nHarbrimor"),
                            1, ok);
            zollog_event("Well: no gold for the passage into Hollowdarkmor, no warp");
            return 0;
        }
        if (Zol_gold == 1 &&
            zol_char_choice(zol_tr("If you enter the well\nnow you will not have\nenough gold for passage\nback to "
                                   "Harbrimor.\nProceed anyway?"),
                            2, yes, no) == 1) {
            zollog_event("Well: the player does not enter with 1 gold, no warp");
            return 0;
        }
    } else if (level == 0 && Zol_gold <= 0) {
        zol_char_choice(zol_tr("It costs 1 gold piece\nto ascend back to Harbrimor.\nYou do not have any gold.\n"
                               "You will need to search\nthe dungeon for gold"),
                        1, ok);
        zollog_event("Well: no gold for the passage back to the inn, no warp");
        return 0;
    }
    // The running purse and the character record are lowered separately, each stopping at 0.
    if (Zol_gold > 0)
        Zol_gold--;
    if (Zol_char.gold > 0)
        Zol_char.gold--;
    zollog_event("Well: the passage costs 1 gold, %d left", Zol_gold);
    return 1;
}

// The level's file name: its list entry with ".LVL" from the first '.'.
static void level_file_name(int level, char *out, int size)
{
    char name[20];
    str_copy(name, sizeof name, level_name(level));
    // Cutting at the first dot turns an entry such as "A.B.C" into "A.LVL".
    char *dot = std::strchr(name, '.');
    if (dot)
        *dot = 0;
    std::snprintf(out, (size_t)size, "%s.LVL", name);
}

// Fields of the player object that must outlive a level change. They are copied by value before
// the new level starts and written to whatever ConsoleObject is afterwards.
struct kept_player {
    fix shields;
    int16_t stoneskin;
    uint32_t effects;
    int32_t values[N_RP_VALUES];
    uint32_t flags;
};

// Returns 1 only when the player was moved. The order matters: level number, permission, level
// file, segment and only then gold, so that those refusals cost nothing.
int zol_trig_warp(int from_seg, object *obj, int level, int segnum, int facing, int forced)
{
    if (level < 0 || level >= level_count()) {
        zol_trig_log("warp: no level %d", level);
        return 0;
    }
    int is_player = obj && obj == ConsoleObject;
    int current = Trig_level;
    char target[24];
    target[0] = 0;
    if (!forced) {
        if (level == current) {
            // An unforced warp inside a level ends here without payment, except for the player on
            // level 0, who falls through to the gold rule.
            if (!(is_player && level == 0)) {
                zol_trig_log("solo-warp! seg %d to seg %d", from_seg, segnum);
                return zol_warp_place(segnum, facing);
            }
        } else {
            if (!zol_ask_warp_allowed(current, level, segnum, facing))
                return 0;
        }
    }
    // Checks that need nothing changed come before the gold.
    if (level != current) {
        level_file_name(level, target, sizeof target);
        int32_t len = 0;
        // The file is loaded only to prove that it exists, and the buffer is freed at once.
        uint8_t *b = zol_load_file(target, &len);
        if (!b) {
            zol_trig_log("warp: the level file %s is not in the game data", target);
            return 0;
        }
        mem_free(b);
    }
    // A bad segment of the current level goes to zol_warp_place before the gold is taken; it logs
    // the number and returns 0.
    if (level == current && (segnum < 0 || segnum > Highest_segment_index))
        return zol_warp_place(segnum, facing);
    // Only the player pays, and only when one end is level 0: going from 2 to 3 is free, from 0 to
    // 1 costs a piece.
    if (is_player && (current == 0 || level == 0) && !well_gold(level))
        return 0;
    if (level == current) {
        zol_trig_log("solo-warp! seg %d to seg %d", from_seg, segnum);
        return zol_warp_place(segnum, facing);
    }
    const char *cur_name = level_name(current);
    zol_trig_log("Warping to %s, Segment %d.", target, segnum);
    std::printf("Warping to %s, Segment %d.\n", target, segnum);
    std::fflush(stdout);
    if (from_seg < 0)
        zollog_event("Level change: script command teleport PC (DB) of %s to %s segment %d", cur_name, target, segnum);
    else
        zollog_event("Level change: ZOL.WRP line %d,%d %d,%d %d (%s segment %d to %s segment %d)", current, from_seg,
                     level, segnum, facing, cur_name, from_seg, target, segnum);
    // Sounds are stopped before the leave hook and the level start, while the old level is still
    // current.
    digi_stop_all();
    if (Trig_up.audio_flush)
        Trig_up.audio_flush();
    if (Trig_up.warp_leave)
        Trig_up.warp_leave(current);
    kept_player k{};
    if (ConsoleObject) {
        const object *p = ConsoleObject;
        k.shields = p->shields;
        k.stoneskin = p->stoneskin_charges;
        k.effects = p->effects;
        std::memcpy(k.values, p->rp_values, sizeof k.values);
        k.flags = p->zol_flags;
    }
    // The two gold counts are made equal here, before the new level starts.
    if (Zol_char.valid) {
        Zol_char.hp = (int16_t)zol_char_hit_points();
        Zol_char.gold = Zol_gold;
    }
    // The hook counts levels from 1, so level 0 is passed as 1.
    if (Game_flow.start_new_level_sub)
        Game_flow.start_new_level_sub(level + 1, 1);
    if (Trig_up.warp_enter)
        Trig_up.warp_enter(level);
    // Written after warp_enter, so the carried values win over anything the level start or that
    // hook put there. ConsoleObject is read afresh.
    if (ConsoleObject) {
        object *p = ConsoleObject;
        p->shields = k.shields;
        p->stoneskin_charges = k.stoneskin;
        p->effects = k.effects;
        std::memcpy(p->rp_values, k.values, sizeof k.values);
        p->zol_flags = k.flags;
    }
    return zol_warp_place(segnum, facing);
}

int zol_trig_script_warp(int level, int segnum, int facing, int forced)
{
    if (!ConsoleObject)
        return 0;
    // These two level values mean a command, not a place. Segment numbers 100 to 198 are not
    // passed on, so 150 does nothing while 199 reaches the hook; the result is 2 in both cases.
    if (level == 0xFFFF || level == -2) {
        if ((segnum < 100 || segnum > 198) && Trig_up.warp_command)
            Trig_up.warp_command(segnum);
        return 2;
    }
    int moved = zol_trig_warp(-1, ConsoleObject, level, segnum, facing, forced);
    // With -1 no segment counts as already handled, so the arrival segment is not taken for the
    // one last visited.
    if (moved)
        Trig_last_seg = Floor_trigger_seg = -1;
    return moved;
}

int zol_trig_place_at_arrival(void)
{
    call_tracef("zol_trig_place_at_arrival", "%d", Trig_level);
    object *pl = ConsoleObject;
    if (!pl || Trig_level == 0)
        return 0;
    int32_t len = 0;
    uint8_t *b = zol_load_file("ZOL.WRP", &len);
    if (!b)
        return 0;
    const char *p = (const char *)b, *end = p + len;
    int n[5], found = 0;
    while (zol_warp_read_line(&p, end, n))
        if (n[2] == Trig_level && n[0] != Trig_level && n[0] >= 0 && n[0] < level_count() && n[3] >= 0 &&
            n[3] <= Highest_segment_index) {
            found = 1;
            break;
        }
    // The numbers already sit in n, so the file can go before they are used.
    mem_free(b);
    if (!found)
        return 0;
    int before = pl->segnum;
    zol_warp_place(n[3], n[4]);
    Trig_last_seg = Floor_trigger_seg = -1;
    zollog_event("Level start: segment %d as the ZOL.WRP line %d,%d %d,%d %d from %s (the player object is in "
                 "segment %d)",
                 n[3], n[0], n[1], n[2], n[3], n[4], level_name(n[0]), before);
    return 1;
}

int zol_trig_player_placed(void)
{
    const object *pl = ConsoleObject;
    // On -1 the trigger segments keep their old values.
    if (!pl || pl->segnum < 0 || pl->segnum > Highest_segment_index)
        return -1;
    Floor_trigger_seg = Trig_last_seg = pl->segnum;
    return pl->segnum;
}
