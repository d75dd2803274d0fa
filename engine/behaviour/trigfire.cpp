// Firing the role-playing triggers and the level rules around them.
#include "engine/behaviour/trigfire.h"

#include <cstdlib>

#include "engine/base/zrand.h"
#include <cstring>

#include "engine/base/fix.h"
#include "engine/base/msgsink.h"
#include "engine/behaviour/dragon.h"
#include "engine/behaviour/trap.h"
#include "engine/behaviour/trigfile.h"
#include "engine/behaviour/trigframe.h"
#include "engine/behaviour/triglevel.h"
#include "engine/character/trighook.h"
#include "engine/creatures/scriptask.h"
#include "engine/gameplay/wall.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamemine.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"
#include "engine/world/walls.h"

// Game time at which each trigger last asked for its message, kept while Zol_fix_say_repeat is
// set. 0 means not yet, so show_message stores 1 when GameTime itself is 0.
int32_t Say_time[ZOL_MAX_TRIGGERS];
// Nonzero just while zol_trig_fire_now runs the trap chain of a trigger that needs a specific item
// and does not take it.
int Key_trigger_runs;
// Filled by zol_trig_keep_thief2 and compared with the restored trigger 46 in
// zol_trig_state_rules.
static tig_record Thief2_t46;
// Level 7's trigger 46 as loaded, and the texture of its side.
static int Thief2_t46_tex = -1;

// ---- Sides, textures and sounds ----

static int valid_side(int segnum, int side)
{
    return segnum >= 0 && segnum <= Highest_segment_index && segnum < MAX_SEGMENTS && side >= 0 && side < 6;
}

static int valid_trap(int t)
{
    // Chain links end with a negative number, so this test is also the loop end wherever a trap
    // chain is walked.
    return t >= 0 && t < Zol_num_traps;
}
static int valid_trigger(int t)
{
    return t >= 0 && t < Zol_num_triggers;
}

// Puts a level-file texture number on a side. The low 14 bits index the level's texture names and
// the top two bits are carried over unchanged. With Level_tmap_xlate[5] = 120, texture 0x4005
// gives tmap_num2 = 0x4000 | 120 = 0x4078.
void zol_trig_set_side_texture(int segnum, int side, int texture)
{
    if (!valid_side(segnum, side))
        return;
    segment *seg = &Segments[segnum];
    // The untranslated number is kept because alternating triggers compare it with tex_on, and
    // zol_trig_keep_thief2 saves it.
    seg->file_tmap_num2[side] = (uint16_t)texture;
    seg->sides[side].tmap_num2 = 0;
    // Cleared first, so the bit is set again below just for a number that has no translation.
    seg->no_overlay_sides &= (uint8_t) ~(1 << side);
    int n = texture & 0x3FFF;
    const char *name = "none";
    if (n != 0) {
        if (n < Num_level_tmap_names && Level_tmap_xlate[n] > 0) {
            seg->sides[side].tmap_num2 = (uint16_t)((texture & 0xC000) | Level_tmap_xlate[n]);
            name = Level_tmap_names[n];
        } else {
            // A nonzero number without a translation leaves tmap_num2 at 0, which alone would look
            // the same as no overlay; this bit records the difference.
            seg->no_overlay_sides |= (uint8_t)(1 << side);
        }
    }
    zol_trig_log("  texture 2 of seg %d side %d = %d (%s)", segnum, side, texture, name);
}

void zol_trig_switch_sound(int segnum, int side, const fix_vector *pos)
{
    // Drawn before the side is tested, so a call with a bad side still advances the random
    // generator.
    int r = zol_rand();
    if (!valid_side(segnum, side))
        return;
    int sound = (Segments[segnum].sides[side].surface_kind & SIDE_MATERIAL) == 2 ? 3108 : 2001;
    // The volume varies from half to full: for a non-negative r the remainder is 0 to 32768, and
    // adding 0x8000 gives 32768 to 65536, which is 0.5 to 1.0 in 16.16 fixed point.
    digi_link_sound_to_pos(sound, (int16_t)segnum, (int16_t)side, pos, 0, (fix)(r % 32769) + 0x8000);
}

// ---- Firing a trigger ----

// The presence bits of a trap chain when the last player left.
static void presence_left(tig_record *t)
{
    int k = t->trap;
    // Chains come from level data and may loop back on themselves; the limit of 51 steps ends the
    // walk in that case.
    for (int n = 0; n < 51 && valid_trap(k); n++) {
        tap_record *p = &Zol_traps[k];
        p->flags &= ~TAP_ACTIVE;
        // -1 marks a trap without a last run; trap_elapsed does not treat it as a clock value.
        p->last_run = -1;
        zol_trap_deactivate(k);
        k = p->next;
    }
    zol_trig_log("  the last player left: the traps from %d stop", t->trap);
}

// 1 when every trap of the chain is used up for good.
static int traps_used_up(int first)
{
    int k = first;
    for (int n = 0; n < 51 && valid_trap(k); n++) {
        // One trap with charges left, a negative charge count or the reload flag is enough to keep
        // the chain alive. An empty chain would count as used up, so show_message checks the first
        // trap before calling.
        if (Zol_traps[k].charges != 0 || (Zol_traps[k].flags & TAP_RELOAD))
            return 0;
        k = Zol_traps[k].next;
    }
    return 1;
}

// Clock units since the trap last ran. With both options set, a clock that restarted at 0x640000
// is corrected: last run 0x63FF00 and clock 0x100 differ by -0x63FE00, and adding 0x640000 gives
// 0x200. Uncorrected, a negative difference becomes a huge unsigned number and counts as a long
// time.
static uint32_t trap_elapsed(const tap_record *p)
{
    int32_t d = zol_trap_clock() - p->last_run;
    if (Zol_fix_time_wrap && Zol_fix_trap_pause && p->last_run != -1 && d < 0)
        d += 0x640000;
    return (uint32_t)d;
}

// The message step; 0 when the trigger stops after it.
static int show_message(int i, tig_record *t, int type)
{
    if (t->message != -1) {
        int show = 1;
        // The repeat limit applies to touches by a player; a message asked for by using the side
        // is shown each time.
        if (Zol_fix_say_repeat && type == TRIG_PLAYER) {
            if (valid_trap(t->trap) && traps_used_up(t->trap)) {
                zol_trig_log("  no message: the traps are used up (Zol_fix_say_repeat)");
                show = 0;
            } else {
                int32_t now = GameTime ? GameTime : 1;
                // 0x1DFFFF is one unit short of 30 seconds (30 * 65536 = 0x1E0000). The unsigned
                // difference also lets the message through when GameTime is now lower than the
                // stored time.
                if (Say_time[i] != 0 && (uint32_t)(GameTime - Say_time[i]) <= 0x1DFFFFu) {
                    zol_trig_log("  no message: shown %.1f s ago (Zol_fix_say_repeat)",
                                 (double)(GameTime - Say_time[i]) / 65536.0);
                    show = 0;
                }
                // Stored even when the message was held back, so the 30 seconds start again with
                // each attempt. Touches at 10, 30 and 50 seconds show it once, at 10.
                Say_time[i] = now;
            }
        }
        if (show) {
            const char *text = zol_trig_say_text(t->message);
            if (text) {
                zol_trig_log("say %d: %s", t->message, text);
                zol_msg_window(text);
                digi_play_sample(3001, F1_0);
            } else {
                zol_trig_log("say %d: no message with this number", t->message);
            }
        }
    }
    if (t->object > 1 && t->object <= Highest_object_index) {
        // The hook may switch this trigger off. The test after it then returns 0, and
        // zol_trig_fire_now stops before it changes textures, items or traps.
        zol_hook_trigger_object(t->object, 3);
        if (!t->on)
            return 0;
    }
    return 1;
}

// Runs one trigger through its tests and then its effects; the order matters, because a return at
// any step leaves the earlier steps done. The index and obj are not checked here: zol_trig_fire
// and zol_trig_check do that first.
void zol_trig_fire_now(int i, int type, object *obj)
{
    tig_record *t = &Zol_triggers[i];
    // With the option set, a trigger that can also be used does not fire on a player's mere touch,
    // except on side 3.
    if (Zol_fix_touch_use && type == TRIG_PLAYER && t->side != 3 && (t->type_mask & TRIG_USE))
        return;
    zol_trig_log("trigger %d (on=%d type=%d mask=%d) seg %d side %d", i, t->on, type, t->type_mask, t->segnum, t->side);
    // A mask of 9 (TRIG_USE | TRIG_PLAYER) accepts type 8 and refuses type 4. Type 0 matches no
    // mask.
    if (!t->on || !(t->type_mask & type))
        return;
    int player_like = obj->type == OBJ_PLAYER || obj->type == OBJ_COOP;
    // Presence triggers keep one bit per player in the flags of the first trap. An entering
    // trigger sets the bit and goes on to fire. A leaving one clears it and ends here, stopping
    // the traps once no bit is left.
    if (player_like && (t->flags & TIG_PRESENCE)) {
        if (!valid_trap(t->trap))
            return;
        tap_record *p = &Zol_traps[t->trap];
        // Player 2 gets 0x800 << 2 = 0x2000; the mask with 3 keeps the bit inside the four
        // presence flags.
        uint32_t bit = TAP_PRESENCE0 << (Player_num & 3);
        if (t->flags & TIG_ENTERING) {
            p->flags |= bit;
        } else {
            p->flags &= ~bit;
            // Another player is still inside, so the traps keep running.
            if (p->flags & (0x800u | 0x1000u | 0x2000u | 0x4000u))
                return;
            presence_left(t);
            return;
        }
    }
    // Stops at 32767 so that the 16-bit count cannot wrap. It counts firings before the delay and
    // the player conditions are tested, and keep_trigger_rule reads 0 as not yet fired.
    if (t->counter != 32767)
        t->counter++;
    // A delay_count of 3 swallows two firings and lets the third through. It then stays at 0, so
    // later firings are not held back.
    if (t->delay_count != 0) {
        t->delay_count--;
        if (t->delay_count != 0)
            return;
    }
    if (obj->type == OBJ_PLAYER) {
        // Played before the masks and item conditions, so the switch is heard even when they
        // refuse the player.
        if (t->trap >= 0 && (t->tex_off >= 0 || (t->flags & TIG_ALTERNATE)))
            zol_trig_switch_sound(t->segnum, t->side, &t->pos);
        if (t->field30 != 0)
            zol_trig_log("  field 0x30 = %u (0xAF3CF, not known)", (unsigned)t->field30);
        if (!zol_hook_player_masks_ok(Player_num, t->class_mask, t->race_mask)) {
            zol_trig_log("  stopped by the player masks");
            return;
        }
        // A negative class means that the condition is not set. The needed item must be carried
        // and the lacking one must not be.
        if ((t->need_class >= 0 && !zol_hook_player_has_item(Player_num, t->need_class, t->need_id)) ||
            (t->lack_class >= 0 && zol_hook_player_has_item(Player_num, t->lack_class, t->lack_id))) {
            zol_trig_log("  stopped by the item conditions (need %d,%d lack %d,%d)", t->need_class, t->need_id,
                         t->lack_class, t->lack_id);
            return;
        }
        if (!show_message(i, t, type))
            return;
    } else if (t->need_class >= 0 || t->lack_class >= 0 || t->player_only[0] >= 0 || t->player_only[1] >= 0 ||
               t->player_only[2] >= 0) {
        return;
    }
    if (t->tex_off >= 0) {
        if (t->flags & TIG_ALTERNATE) {
            if (valid_trap(t->trap)) {
                const tap_record *p = &Zol_traps[t->trap];
                // An alternating trigger waits until its first trap may repeat. Returning here
                // skips the whole firing, so the texture does not flip without its traps being
                // run: with repeat 100 and 40 units elapsed, nothing below happens.
                if (trap_elapsed(p) < p->repeat)
                    return;
            }
            if (valid_side(t->segnum, t->side)) {
                // The cast makes the unsigned stored number comparable with the signed tex_on:
                // 0x8005 is 32773 as stored, but -32763 in the record.
                if ((int16_t)Segments[t->segnum].file_tmap_num2[t->side] == t->tex_on) {
                    zol_trig_log("  Using texoff.");
                    zol_trig_set_side_texture(t->segnum, t->side, t->tex_off);
                } else {
                    zol_trig_log("  Using texon");
                    zol_trig_set_side_texture(t->segnum, t->side, t->tex_on);
                }
            }
        } else {
            zol_trig_set_side_texture(t->segnum, t->side, t->tex_off);
        }
    }
    if (t->sound >= 0 && t->sound < 5500 && valid_side(t->segnum, t->side))
        digi_link_sound_to_pos(t->sound, t->segnum, t->side, &t->pos, 0, F1_0);
    // Taken after the last test that can stop the firing, so a refused or waiting trigger does not
    // cost the player the item.
    if (t->take_item)
        zol_hook_player_take_item(t->need_class, t->need_id);
    int k = t->triggers_on;
    // Follows the triggers_on link of each trigger it reaches: if this one names 5 and 5 names 9,
    // both go on. They are enabled, not fired. A negative link or one to itself ends the chain.
    for (int n = 0; n < 51 && valid_trigger(k); n++) {
        tig_record *o = &Zol_triggers[k];
        if (!o->on)
            zol_trig_log("  trigger %d on", k);
        o->on = 1;
        if (o->tex_on != -1)
            zol_trig_set_side_texture(o->segnum, o->side, o->tex_on);
        if (o->triggers_on == k || o->triggers_on < 0)
            break;
        k = o->triggers_on;
    }
    if (valid_trap(t->trap_on)) {
        tap_record *p = &Zol_traps[t->trap_on];
        p->on = 1;
        if (p->tex_on != -1)
            zol_trig_set_side_texture(p->segnum, p->side, p->tex_on);
        zol_trig_log("  trap %d on", t->trap_on);
    }
    k = t->triggers_off;
    for (int n = 0; n < 51 && valid_trigger(k); n++) {
        tig_record *o = &Zol_triggers[k];
        if (o->on)
            zol_trig_log("  trigger %d off", k);
        o->on = 0;
        // Forgets that the thief found this trigger, since it is now off.
        if (valid_side(o->segnum, o->side))
            Segments[o->segnum].sides[o->side].surface_kind &= (uint8_t)~SIDE_TRIGGER_FOUND;
        if (o->tex_off != -1)
            zol_trig_set_side_texture(o->segnum, o->side, o->tex_off);
        if (o->triggers_off == k || o->triggers_off < 0)
            break;
        k = o->triggers_off;
    }
    if (valid_trap(t->trap_off)) {
        tap_record *p = &Zol_traps[t->trap_off];
        p->on = 0;
        const tap_record *cleared = Zol_fix_disable_trap ? p : valid_trap(i) ? &Zol_traps[i] : nullptr;
        if (cleared && valid_side(cleared->segnum, cleared->side))
            Segments[cleared->segnum].sides[cleared->side].surface_kind &= (uint8_t) ~(SIDE_TRAP_FOUND |
                                                                                       SIDE_TRAP_FLAG);
        if (p->tex_off != -1)
            zol_trig_set_side_texture(p->segnum, p->side, p->tex_off);
        zol_trap_deactivate(t->trap_off);
        zol_trig_log("  trap %d off", t->trap_off);
    }
    if (t->trap != -1) {
        // Set just for the duration of the run and cleared after it, so that traps started in
        // other ways do not see it.
        Key_trigger_runs = t->need_class >= 0 && t->need_id >= 0 && t->take_item == 0;
        zol_trap_run(t->trap, obj);
        Key_trigger_runs = 0;
    }
}

void zol_trig_fire(int trigger, int type, object *obj)
{
    if (valid_trigger(trigger) && obj)
        zol_trig_fire_now(trigger, type, obj);
}

// ---- The triggers of a side ----

void zol_trig_check(int segnum, int side, int type, object *obj)
{
    if (segnum < 0 || segnum > Highest_segment_index) {
        zol_trig_log("illegal trigger seg (%d)", segnum);
        return;
    }
    if (side > 5 || side < 0) {
        zol_trig_log("illegal trigger side (%d)", side);
        return;
    }
    // Larger segment numbers are valid in the level but have no entry in the trigger table.
    if (segnum >= ZOL_TRIG_SEGS)
        return;
    int last = -1;
    int k = Zol_trigger_seg_table[segnum];
    for (int n = 0; n < 50 && valid_trigger(k); n++) {
        if (Zol_triggers[k].side == side) {
            // Recorded for each trigger on this side, whether or not it fires. With a null obj
            // nothing fires, but the level rules below still run for the last one found.
            last = k;
            if (obj)
                zol_trig_fire_now(k, type, obj);
        }
        k = Zol_triggers[k].next;
    }
    // When no trigger lies on the side this passes -1, which matches no rule.
    zol_trig_check_rules(last);
}

void zol_trig_touch(int segnum, int side, int type, object *obj)
{
    if (!obj || segnum < 0 || segnum >= ZOL_TRIG_SEGS || Zol_num_triggers <= 0 || Zol_trigger_seg_table[segnum] < 0)
        return;
    // Side 3 counts as touched just when the object is in this segment itself.
    if (side == 3 && obj->segnum != segnum)
        return;
    zol_trig_check(segnum, side, type, obj);
}

void zol_trig_object_hit_wall(object *obj, int segnum, int side)
{
    if (!obj || (obj->flags & OF_SHOULD_BE_DEAD))
        return;
    int type = 0;
    switch (obj->type) {
    case OBJ_ROBOT: type = TRIG_CREATURE; break;
    case OBJ_PLAYER: type = TRIG_PLAYER; break;
    case OBJ_WEAPON: type = TRIG_WEAPON; break;
    case OBJ_DEBRIS: type = TRIG_OBJECT; break;
    // Type 0 fits no type_mask, so nothing fires, yet zol_trig_check still passes the trigger it
    // finds to the level rules.
    default: type = 0; break;
    }
    zol_trig_touch(segnum, side, type, obj);
}

// ---- The level rules ----

// The stage of level 32's object 36 (bits 24-27 of its flags), -1 when it
// is not there.
static int flame_stage(void)
{
    if (Highest_object_index <= 35 || Objects[36].type == OBJ_NONE)
        return -1;
    return (int)((Objects[36].zol_flags >> 24) & 0xF);
}

void zol_trig_check_rules(int t)
{
    int level = Trig_level;
    if (level == 32 && (t == 32 || t == 33 || t == 26)) {
        int stage = flame_stage();
        // Object 36 talks while its stage is below the limit: trigger 33 at stage 0, trigger 32 at
        // 0 and 1, trigger 26 at 0 to 2. The -1 of a missing object is ruled out by the test
        // below.
        int limit = t == 32 ? 2 : t == 33 ? 1 : 3;
        if (stage >= 0 && stage < limit) {
            zol_trig_log("level rule of flame: trigger %d, object 36 talks", t);
            zol_hook_trigger_object(36, 0);
        }
    }
    // Runs unless both options are set. With both set, zol_trig_state_rules gives trigger 46 its
    // level-file form back instead.
    if (level == 7 && !(Zol_fix_thief2_cache && Zol_fix_trigger_table) && (t == 46 || t == 43)) {
        int lock_seg = t == 46 ? 608 : 610, seg = t == 46 ? 607 : 609;
        if (lock_seg <= Highest_segment_index) {
            int w = Segments[lock_seg].sides[4].wall_num;
            if (w >= 0 && w < Num_walls)
                Walls[w].flags &= (uint8_t)~WALL_DOOR_LOCKED;
        }
        zol_trig_log("level rule of thief2: trigger %d opens the door of seg %d side 5", t, seg);
        if (seg <= Highest_segment_index) {
            int w = Segments[seg].sides[5].wall_num;
            // The door is opened just when the side has a wall and a segment behind it.
            if (w >= 0 && w < Num_walls && Segments[seg].children[5] >= 0) {
                zol_trig_log("  open door: seg %d side %d wall %d", seg, 5, w);
                wall_open_door(&Segments[seg], 5);
            } else {
                zol_trig_log("  open door: seg %d side %d has no wall", seg, 5);
            }
        }
    }
}

void zol_trig_door_opened(int segnum, int side)
{
    if (Trig_level != 32 || segnum != 478 || side != 4)
        return;
    // Stages 0 to 2 pass; a missing object (-1) or a later stage leaves the door to close as
    // usual.
    int stage = flame_stage();
    if (stage < 0 || stage > 2 || segnum > Highest_segment_index)
        return;
    segment *seg = &Segments[segnum];
    int w = seg->sides[side].wall_num;
    if (w >= 0 && w < Num_walls)
        Walls[w].flags &= (uint8_t)~WALL_DOOR_AUTO;
    // A door has a wall on each of the two segments it joins, with separate flags, so the
    // automatic closing is cleared on the far side as well.
    int c = seg->children[side];
    if (c >= 0 && c <= Highest_segment_index) {
        int cs = find_connect_side(seg, &Segments[c]);
        if (cs >= 0) {
            int cw = Segments[c].sides[cs].wall_num;
            if (cw >= 0 && cw < Num_walls)
                Walls[cw].flags &= (uint8_t)~WALL_DOOR_AUTO;
        }
    }
    Flame_talk_time = GameTime + 5 * F1_0;
    zol_trig_log("level rule of flame: the door of seg 478 stays open, object 36 talks in 5 seconds");
}

// Must run while the trigger and segment tables still hold the level file's data, before a level
// state replaces them. The texture is reset to -1 first, so a value from an earlier level is not
// used.
void zol_trig_keep_thief2(void)
{
    Thief2_t46_tex = -1;
    if (Trig_level == 7 && Zol_num_triggers > 46) {
        Thief2_t46 = Zol_triggers[46];
        if (valid_side(Thief2_t46.segnum, Thief2_t46.side))
            Thief2_t46_tex = Segments[Thief2_t46.segnum].file_tmap_num2[Thief2_t46.side];
    }
}

// The fields of trigger 46 that its level-file form (or trigger 43) gives.
static void take_fields(tig_record *d, const tig_record *s, int counter)
{
    // Position, segment, side, chain link, on state and item conditions stay with d, so the
    // trigger keeps its place in its segment's chain.
    d->flags = s->flags;
    d->type_mask = s->type_mask;
    d->class_mask = s->class_mask;
    d->race_mask = s->race_mask;
    d->sound = s->sound;
    d->tex_on = s->tex_on;
    d->tex_off = s->tex_off;
    d->delay_count = s->delay_count;
    d->trap = s->trap;
    d->triggers_on = s->triggers_on;
    d->trap_on = s->trap_on;
    d->triggers_off = s->triggers_off;
    d->trap_off = s->trap_off;
    d->object = s->object;
    d->message = s->message;
    if (counter)
        d->counter = s->counter;
}

static void keep_trigger_rule(int n)
{
    tig_record *t = &Zol_triggers[n];
    if (Zol_fix_keep_triggers) {
        // Switches the trigger on again just when it has not fired yet and the low byte of thief
        // is at most 253. One that has fired, or whose low byte is 254 or 255, stays off.
        if (!t->on && t->counter == 0 && (t->thief & 0xFF) <= 253) {
            t->on = 1;
            zol_trig_log("trigger %d of the state is on again (Zol_fix_keep_triggers)", n);
        }
    } else {
        t->on = 0;
    }
}

// Corrects tables after a level or a level state is loaded. The early returns skip the closing log
// line, and logged is cleared where a case writes its own.
void zol_trig_state_rules(int level, int restore)
{
    int logged = 1;
    switch (level) {
    case 2:
    case 6: {
        int n = level == 2 ? 1 : 34;
        if (Zol_num_triggers <= n)
            return;
        keep_trigger_rule(n);
        logged = !Zol_fix_keep_triggers;
        break;
    }
    case 7: {
        if (Zol_num_triggers <= 46)
            return;
        tig_record *t = &Zol_triggers[46];
        if (Zol_fix_thief2_cache && Zol_fix_trigger_table) {
            logged = 0;
            // The saved record is used just if the trigger still sits on the same side and its
            // trap or flags differ from the level file's; a trigger that already matches is left
            // alone.
            if (t->segnum == Thief2_t46.segnum && t->side == Thief2_t46.side &&
                (t->trap != Thief2_t46.trap || t->flags != Thief2_t46.flags)) {
                // Read before take_fields overwrites them; the test below needs the copied
                // trigger's textures.
                int16_t old_on = t->tex_on, old_off = t->tex_off;
                take_fields(t, &Thief2_t46, 0);
                zol_trig_log("thief2: trigger 46 of the state is the copy of trigger 43, the level file is back "
                             "(first trap %d)",
                             t->trap);
                if (Thief2_t46_tex >= 0 && valid_side(t->segnum, t->side)) {
                    int16_t cur = (int16_t)Segments[t->segnum].file_tmap_num2[t->side];
                    // The level file's texture comes back just if the side still shows one of the
                    // copied trigger's textures. Any other texture is left in place.
                    if (cur == old_on || cur == old_off)
                        zol_trig_set_side_texture(t->segnum, t->side, Thief2_t46_tex);
                }
            }
        } else {
            // Makes trigger 46 act as trigger 43, counter included; the door rule in
            // zol_trig_check_rules goes with this branch. Index 43 is valid because the count is
            // above 46.
            take_fields(t, &Zol_triggers[43], 1);
            Zol_triggers[43].on = 1;
            t->on = 1;
        }
        break;
    }
    case 21:
        if (Zol_num_triggers > 20)
            Zol_triggers[20].object = 42;
        zol_dragon_level_rules(restore);
        break;
    case 22: {
        if (!Zol_fix_cell_doors)
            return;
        // Pairs of segment and side.
        static const int cells[8][2] = {{408, 5}, {401, 2}, {399, 5}, {394, 5}, {490, 5}, {492, 5}, {493, 5}, {495, 5}};
        int changed = 0;
        for (const auto &c : cells) {
            if (c[0] > Highest_segment_index)
                continue;
            int w = Segments[c[0]].sides[c[1]].wall_num;
            // Just doors whose keys value is 1 are changed, to 4, so running the rule again on the
            // same walls changes nothing.
            if (w >= 0 && w < Num_walls && Walls[w].type == WALL_DOOR && Walls[w].keys == 1) {
                Walls[w].keys = 4;
                changed++;
            }
        }
        zol_trig_log("level rule of drow3: %d cell doors open only by their traps", changed);
        logged = 0;
        break;
    }
    case 25:
        if (zol_ask_guard_key() < 0)
            return;
        zol_ask_guard_key_trigger();
        break;
    case 32:
        // The highest index used below is 33, so this one test covers all three triggers.
        if (Zol_num_triggers <= 33)
            return;
        Zol_triggers[26].on = Zol_triggers[32].on = Zol_triggers[33].on = 1;
        break;
    default: return;
    }
    if (logged)
        zol_trig_log("level rule of the %s (0x5A855), level %d", restore ? "restore" : "load", level);
}

// ---- Queries of the triggers and traps ----

int zol_trig_texture_target(int n, int16_t *tex1, int16_t *tex2, int *segnum, int *sidenum)
{
    if (n < 0)
        return 0;
    if (n < Zol_num_triggers) {
        const tig_record *t = &Zol_triggers[n];
        *tex1 = t->tex_on;
        *tex2 = t->tex_off;
        *segnum = t->segnum;
        *sidenum = t->side;
        return 1;
    }
    n -= Zol_num_triggers;
    if (n < Zol_num_traps) {
        const tap_record *p = &Zol_traps[n];
        *tex1 = p->tex_on;
        *tex2 = p->tex_off;
        *segnum = p->segnum;
        *sidenum = p->side;
        return 1;
    }
    return 0;
}

// Each output pointer may be null to skip that value. A bad index returns 0 and writes nothing.
int zol_trig_trap_info(int n, int *on, int *segnum, int *sidenum, fix_vector *pos)
{
    if (n < 0 || n >= Zol_num_traps)
        return 0;
    const tap_record &t = Zol_traps[n];
    if (on)
        *on = t.on;
    if (segnum)
        *segnum = t.segnum;
    if (sidenum)
        *sidenum = t.side;
    if (pos)
        *pos = t.pos;
    return 1;
}

int zol_trig_trigger_info(int n, int *on, int *trap, int *segnum, int *sidenum)
{
    if (n < 0 || n >= Zol_num_triggers)
        return 0;
    const tig_record &t = Zol_triggers[n];
    if (on)
        *on = t.on;
    if (trap)
        *trap = t.trap;
    if (segnum)
        *segnum = t.segnum;
    if (sidenum)
        *sidenum = t.side;
    return 1;
}
