// Trap chains on the trap clock.
#include "engine/behaviour/trap.h"

#include "engine/base/timer.h"
#include "engine/behaviour/trigfile.h"
#include "engine/behaviour/trigfire.h"
#include "engine/behaviour/triglevel.h"
#include "engine/behaviour/trigframe.h"
#include "engine/character/trighook.h"
#include "engine/data/tblengine.h"
#include "engine/gameplay/wall.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"
#include "engine/world/walls.h"

// Runs chains of trap records: zol_trap_run follows the next links, and for each trap run_one
// tests on, delay, repeat and charges before it applies the effects in a fixed order. The running
// state (flags, charges, last_run) lives in the records of Zol_traps, so a call carries on where
// an earlier one stopped. Traps that count down a delay or were made active are also entered in
// Active_traps; a waiting trap gets further only when zol_trap_run reaches it again.
// Trap_chain_stop is the shared signal that the rest of the chain stays out of this call.
int16_t Active_traps[MAX_ACTIVE_TRAPS];
int Num_active_traps;
int Trap_chain_stop;

int zol_trap_clock(void)
{
    // The product is taken in 64 bits because a 16.16 time times 100 leaves 32 bits after about
    // 327 seconds. The added 360000 is larger than any 16-bit repeat, so a record with last_run 0
    // can run at GameTime 0 already.
    if (Zol_fix_trap_pause)
        return (int)(((int64_t)GameTime * 100) >> 16) + 360000;
    return (int)(((int64_t)timer_get_fixed_seconds() * 100) >> 16);
}

static int valid_side(int segnum, int side)
{
    return segnum >= 0 && segnum <= Highest_segment_index && segnum < MAX_SEGMENTS && side >= 0 && side < 6;
}

// A full list leaves the trap out, and the caller is not told.
static void activate(int trap)
{
    if (Num_active_traps < MAX_ACTIVE_TRAPS)
        Active_traps[Num_active_traps++] = (int16_t)trap;
}

// Closes the gaps in place and keeps the order of the rest. Later entries move down, so a loop
// over Active_traps by index has to allow for the list shrinking while traps run.
void zol_trap_deactivate(int trap)
{
    int n = 0;
    for (int i = 0; i < Num_active_traps; i++)
        if (Active_traps[i] != trap)
            Active_traps[n++] = Active_traps[i];
    Num_active_traps = n;
}

// Sets the type on both faces of the passage, this wall and the one on the neighbour's connecting
// side, so that it is the same from either segment. A side without a neighbour is left alone, even
// when it has a wall.
static void zol_trap_set_wall_type(int segnum, int side, int type)
{
    if (!valid_side(segnum, side))
        return;
    segment *seg = &Segments[segnum];
    int c = seg->children[side];
    if (c < 0 || c > Highest_segment_index)
        return;
    int w = seg->sides[side].wall_num;
    if (w >= 0 && w < Num_walls)
        Walls[w].type = (uint8_t)type;
    int cs = find_connect_side(seg, &Segments[c]);
    if (cs >= 0) {
        int cw = Segments[c].sides[cs].wall_num;
        if (cw >= 0 && cw < Num_walls)
            Walls[cw].type = (uint8_t)type;
    }
    zol_trig_log("  wall type of seg %d side %d = %d (%s)", segnum, side, type, type == WALL_OPEN ? "open" : "closed");
}

static void zol_trap_wall_sound(int segnum, int side, int type)
{
    if (!valid_side(segnum, side) || Num_wall_anims <= 0)
        return;
    const segment *seg = &Segments[segnum];
    int w = seg->sides[side].wall_num;
    if (w < 0 || w >= Num_walls)
        return;
    int anim = Walls[w].clip_num;
    // Without a usable clip the animation is picked from the side's texture numbers, the second
    // one first: 0 and 37 with 10 animations give 7. The remainder of a negative number can be
    // negative, and then segment, side and wall number choose instead.
    if (anim < 0 || anim >= Num_wall_anims) {
        int v = (int16_t)seg->file_tmap_num2[side];
        if (v == 0)
            v = seg->file_tmap_num[side];
        anim = v % Num_wall_anims;
        if (anim < 0)
            anim = (segnum + side + w) % Num_wall_anims;
    }
    if (anim < 0 || anim >= MAX_WALL_ANIMS)
        return;
    int sound = type == WALL_OPEN ? WallAnims[anim].open_sound : WallAnims[anim].close_sound;
    if (sound >= 0 && sound < 5500) {
        fix_vector c;
        compute_center_point_on_side(&c, seg, side);
        digi_link_sound_to_pos(sound, (int16_t)segnum, (int16_t)side, &c, 0, F1_0);
    }
}

static void wall_kind(tap_record *p, int type)
{
    zol_trap_set_wall_type(p->segnum, p->side, type);
    zol_trap_wall_sound(p->segnum, p->side, type);
}

static void drop_if_floor(const tap_record *p)
{
    if (p->side == 3)
        zol_hook_drop_objects(p->segnum);
}

// A negative difference turns into a huge unsigned number and so counts as long past. With both
// options on, 0x640000 (65536 seconds in hundredths, the whole span of a 16.16 time) is added
// first: from 32767 to -32768 seconds the difference -6553500 becomes 100, one second. A last_run
// of -1 is left out of this.
static uint32_t elapsed_of(const tap_record *p, int now)
{
    int32_t d = now - p->last_run;
    if (Zol_fix_time_wrap && Zol_fix_trap_pause && p->last_run != -1 && d < 0)
        d += 0x640000;
    return (uint32_t)d;
}

// The effects read TAP_PHASE as the previous run left it, and only the last line flips it. An
// alternating wall with the phase clear therefore closes on the first run and opens on the second.
// The fixed wall types come after the alternating one and win over it; with both set, open wins.
static void wall_effects(int k, tap_record *p)
{
    int w = -1;
    if (valid_side(p->segnum, p->side)) {
        int n = Segments[p->segnum].sides[p->side].wall_num;
        if (n >= 0 && n < Num_walls)
            w = n;
    }
    if (p->flags & TAP_ALTERNATE) {
        if (p->flags & TAP_PHASE) {
            wall_kind(p, WALL_OPEN);
            drop_if_floor(p);
        } else {
            wall_kind(p, WALL_CLOSED);
        }
    }
    if ((p->flags & TAP_OPEN_DOOR) && valid_side(p->segnum, p->side)) {
        segment *seg = &Segments[p->segnum];
        int n = seg->sides[p->side].wall_num, c = seg->children[p->side];
        if (n >= 0 && n < Num_walls && c >= 0 && c <= Highest_segment_index) {
            zol_trig_log("  open door: seg %d side %d wall %d", p->segnum, p->side, n);
            wall_open_door(seg, p->side);
        } else {
            zol_trig_log("  open door: seg %d side %d has no wall", p->segnum, p->side);
        }
        drop_if_floor(p);
    }
    if (p->flags & TAP_CLOSE_DOOR) {
        if (Zol_fix_trap_close_door && w >= 0) {
            zol_trig_log("  close door: seg %d side %d wall %d", p->segnum, p->side, w);
            zol_wall_start_close(&Segments[p->segnum], p->side);
        } else {
            zol_trig_log("  close door: no action");
        }
    }
    if (p->flags & TAP_WALL_CLOSED)
        wall_kind(p, WALL_CLOSED);
    if (p->flags & TAP_WALL_OPEN) {
        wall_kind(p, WALL_OPEN);
        drop_if_floor(p);
    }
    // The test of TAP_ACTIVE keeps a trap that is active already from getting a second entry in
    // the list.
    if ((p->flags & TAP_MAKE_ACTIVE) && !(p->flags & TAP_ACTIVE)) {
        p->flags |= TAP_ACTIVE;
        activate(k);
        zol_trig_log("  trap %d is active now (%d active)", k, Num_active_traps);
    }
    if (p->flags & TAP_LOCK) {
        if (w < 0) {
            zol_trig_log("  lock: seg %d side %d has no wall", p->segnum, p->side);
        } else {
            const char *result;
            // With the phase clear the lock is taken off, with it set the lock is toggled. From a
            // clear phase, successive runs give unlocked, locked, unlocked. While Key_trigger_runs
            // is set, Zol_fix_key_lock allows only unlocking.
            if ((p->flags & TAP_PHASE) && !(Zol_fix_key_lock && Key_trigger_runs)) {
                Walls[w].flags ^= WALL_DOOR_LOCKED;
                result = (Walls[w].flags & WALL_DOOR_LOCKED) ? "locked" : "not locked";
            } else {
                Walls[w].flags &= (uint8_t)~WALL_DOOR_LOCKED;
                result = "not locked";
            }
            zol_trig_log("  lock of seg %d side %d wall %d: %s", p->segnum, p->side, w, result);
        }
    }
    p->flags ^= TAP_PHASE;
}

// One trap of a chain: 1 when the whole call ends here.
static int run_one(int k, object *activator)
{
    tap_record *p = &Zol_traps[k];
    if (!p->on)
        return 0;
    Trap_chain_stop = 0;
    int now = zol_trap_clock();
    if (p->delay != 0 && !(p->flags & TAP_ACTIVE) && p->charges != 0) {
        // The first call only starts the delay and returns 0, so the traps after this one run at
        // once. With a delay of 300 started at 1000, calls up to 1300 end here and the first from
        // 1301 on fires.
        if (!(p->flags & TAP_DELAY_RUNNING)) {
            p->flags |= TAP_DELAY_RUNNING;
            activate(k);
            p->last_run = now;
            zol_trig_log("trap %d: delay of %d clock units starts at %.2f", k, p->delay, GameTime / 65536.0);
            return 0;
        }
        if (elapsed_of(p, now) <= p->delay) {
            Trap_chain_stop = 1;
            return 1;
        }
        zol_trig_log("trap %d: the delay ends at %.2f", k, GameTime / 65536.0);
        zol_trap_deactivate(k);
        // The rest of the chain already had its turn when the delay started, so it is not run
        // again now.
        Trap_chain_stop = 1;
        p->delay = p->delay_reload;
        p->flags &= ~TAP_DELAY_RUNNING;
    } else if (elapsed_of(p, now) < p->repeat) {
        // Too early for a repeat: this trap is passed over, but the chain goes on.
        return 0;
    }
    p->last_run = now;
    // A count of -1 never runs out. With 2 charges two calls fire, and the third only takes the
    // trap off the active list and, with TAP_RELOAD, fills the charges for a later call. last_run
    // is set by then, so that empty call starts the repeat time too.
    if (p->charges > 0) {
        p->charges--;
    } else if (p->charges != -1) {
        p->charges = 0;
        if (p->flags & TAP_ACTIVE) {
            p->flags &= ~TAP_ACTIVE;
            zol_trap_deactivate(k);
        }
        int reload = (p->flags & TAP_RELOAD) != 0;
        if (reload)
            p->charges = p->initial_charges;
        zol_trig_log("trap %d: no charges%s", k, reload ? ", loaded again" : "");
        return 0;
    }
    zol_trig_log("trap %d runs: seg %d side %d flags 0x%x charges %d", k, p->segnum, p->side, (unsigned)p->flags,
                 p->charges);
    if (p->sound == -1)
        zol_trig_switch_sound(p->segnum, p->side, &p->pos);
    else if (p->sound >= 0 && p->sound < 5500 && valid_side(p->segnum, p->side))
        digi_link_sound_to_pos(p->sound, p->segnum, (int16_t)p->side, &p->pos, 0, F1_0);
    if (p->weapon != -1)
        zol_hook_trap_weapon(p->weapon, p->segnum, p->side, &p->pos, &p->dir);
    if (p->object != -1)
        zol_hook_trap_spawn_object(p->object, p->segnum, p->side, &p->pos);
    if (p->flags != 0)
        wall_effects(k, p);
    if (p->gate != -1)
        zol_hook_trap_gate_robot(p->gate, p->gate_arg, p->segnum);
    if (p->tex_on >= 0)
        zol_trig_set_side_texture(p->segnum, p->side, p->tex_on);
    // The light is added once per trap, as adding it on each run would pile up. The flag is set
    // after wall_effects, so a trap with flags 0 skips the wall effects on its first run only.
    if (!(p->flags & TAP_LIGHT_DONE)) {
        if (valid_side(p->segnum, p->side))
            for (uvl &u : Segments[p->segnum].sides[p->side].corner_uvls)
                u.l += p->light;
        p->flags |= TAP_LIGHT_DONE;
    }
    if (p->hit_points != 0 && activator)
        zol_hook_trap_hit_points(activator, p->hit_points);
    return 0;
}

void zol_trap_run(int trap, object *activator)
{
    Trap_chain_stop = 0;
    int k = trap;
    // The step limit ends a chain whose next links form a ring.
    for (int n = 0; n < ZOL_MAX_TRAPS; n++) {
        if (k < 0 || k >= Zol_num_traps)
            return;
        if (run_one(k, activator))
            return;
        int next = Zol_traps[k].next;
        if (Trap_chain_stop || next < 0)
            return;
        k = next;
    }
}
