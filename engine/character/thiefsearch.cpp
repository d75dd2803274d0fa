// The search for traps and triggers.
#include "engine/character/thiefsearch.h"

#include "engine/base/calltrace.h"
#include "engine/base/datafiles.h"
#include "engine/base/msgsink.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/trigfile.h"
#include "engine/behaviour/trigfire.h"
#include "engine/character/character.h"
#include "engine/character/charstats.h"
#include "engine/character/scenerytrap.h"
#include "engine/character/thief.h"
#include "engine/character/thieflock.h"
#include "engine/gameplay/wall.h"
#include "engine/spells/spelleffects.h"
#include "engine/world/fvi.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"

// Finds traps and triggers on the sides ahead of the player and offers to disarm them. The toggle
// switches searching on or off and clears the counters; zol_thief_search makes one pass, picks a
// segment with a ray and hands its sides to search_triggers and search_traps. Both keep their
// state in two bytes of the record: the first holds the serial of a failed search, 0xFF for found
// or 0xFE for set aside, the second the serial of a failed disarming or of a find by the spell.
// The counters add up over the passes after a toggle, and report prints them once.
int32_t Search_time = -0x10000;
int Search_found, Search_reach, Search_locked_trigger, Search_locked_trap, Scenery_declined;
static int Search_report;
int Thief_level_num = -1;

constexpr int SKILL_FIND_TRAPS = 2; // the Find/Remove Traps entry of skill
constexpr int ROLL_FIND_TRAPS = 3;
constexpr uint32_t FX_FIND_TRAPS = 1u << 20;
constexpr fix SEARCH_REACH = 40 * F1_0;

// ---- Messages and the harmful traps ----

void zol_thief_message(int n, const char *fallback)
{
    const char *t = engine_text_or(n, zol_tr(fallback));
    zol_msg("%s", t);
    zol_char_log("thief: message %d '%s'", n, t);
}

// Offers Yes first and No second. The callers take the answer 1 as No; every other value goes on
// to the attempt to disarm.
static int ask(int n, const char *fallback)
{
    const char *t = engine_text_or(n, zol_tr(fallback));
    return zol_char_choice(t, 2, engine_text_or(32, "Yes"), engine_text_or(33, "No"));
}

static int valid_side(int segnum, int side)
{
    return segnum >= 0 && segnum <= Highest_segment_index && segnum < MAX_SEGMENTS && side >= 0 && side < 6;
}

// Decides which traps the search cares about. A trap index outside the table, such as the -1 of a
// trigger without a trap, gives 0, so leads_to_harm can pass a trigger's trap fields on without
// testing them.
int zol_thief_trap_harmful(int trap, int stone_only, int segnum, int side)
{
    if (trap < 0 || trap >= Zol_num_traps)
        return 0;
    const tap_record *p = &Zol_traps[trap];
    if (!p->on)
        return 0;
    // With stone_only a trap on a side with SIDE_MATERIAL bits does not count. If the segment or
    // side is out of range, the trap is judged by its effects alone.
    if (stone_only && valid_side(segnum, side) && (Segments[segnum].sides[side].surface_kind & SIDE_MATERIAL) != 0)
        return 0;
    return (p->flags & 0x40) || (p->flags & 0x100) || p->weapon != -1 || p->object != -1 || p->hit_points < 0 ||
           p->gate != -1;
}

// A trigger that leads to a harmful trap (directly or through its
// triggers-on chain).
static int leads_to_harm(int i, int stone_only)
{
    const tig_record *t = &Zol_triggers[i];
    if (t->field30 < 0)
        return 1;
    // A trigger with a trap of its own is judged by that trap alone; the chain is not followed
    // even when the trap is harmless.
    if (t->trap >= 0)
        return zol_thief_trap_harmful(t->trap, stone_only, t->segnum, t->side);
    int k = i;
    // Follows triggers_on from trigger to trigger until a bad index, a link to itself or a trigger
    // that is off. The limit of 51 steps ends a ring, such as 3 to 7 and back to 3.
    for (int n = 0; n < 51; n++) {
        int next = Zol_triggers[k].triggers_on;
        if (next < 0 || next >= Zol_num_triggers || next == k || !Zol_triggers[next].on)
            break;
        k = next;
        const tig_record *o = &Zol_triggers[k];
        if (o->field30 < 0 || zol_thief_trap_harmful(o->trap, stone_only, o->segnum, o->side))
            return 1;
    }
    const tig_record *last = &Zol_triggers[k];
    // Nothing harmful on the way, so the trap_on of the last trigger reached decides; without any
    // link that is trigger i itself.
    return zol_thief_trap_harmful(last->trap_on, stone_only, last->segnum, last->side);
}

void zol_thief_level_check(void)
{
    if (Current_level_num == Thief_level_num)
        return;
    Zol_thief_bits &= ~(0x1 | 0x2 | 0x20);
    Thief_level_num = Current_level_num;
    int n = 0;
    for (int i = 0; i < Zol_num_triggers && n < 40; i++) {
        const tig_record *t = &Zol_triggers[i];
        if (!t->on || !leads_to_harm(i, 0))
            continue;
        zol_char_log("thief: trigger %d at seg %d side %d (%.1f %.1f %.1f) leads to a harmful trap", i, t->segnum,
                     t->side, t->pos.x / 65536.0, t->pos.y / 65536.0, t->pos.z / 65536.0);
        n++;
    }
}

// ---- The search key ----

void zol_thief_search_toggle(void)
{
    call_trace("zol_thief_search_toggle");
    if (!ConsoleObject || !Zol_char.valid)
        return;
    zol_thief_level_check();
    // In 16.16 fixed point 0x7FFF is just under half a second, so a second press within that time
    // is ignored. Search_time starts at -0x10000, one second before zero, so a press at time 0
    // already counts.
    int32_t d = GameTime - Search_time;
    if (d >= -0x7FFF && d <= 0x7FFF)
        return;
    Search_time = GameTime;
    // Turns 0xFE back into 0xFF, here and in the traps below, so that what was declined is offered
    // again without a new find roll. The second byte is left alone: a failed disarming stays
    // barred until the serial changes.
    for (int i = 0; i < Zol_num_triggers; i++)
        if ((Zol_triggers[i].thief & 0xFF) == 0xFE)
            Zol_triggers[i].thief = (Zol_triggers[i].thief & ~0xFF) | 0xFF;
    for (int i = 0; i < Zol_num_traps; i++)
        if (Trap_raw[i][3] == 0xFE)
            Trap_raw[i][3] = 0xFF;
    Search_locked_trigger = Search_locked_trap = Search_found = Search_reach = Scenery_declined = 0;
    Zol_thief_bits ^= THIEF_SEARCHING;
    int on = (Zol_thief_bits & THIEF_SEARCHING) != 0;
    Search_report = on;
    zol_char_log("thief: search %s, Find/Remove Traps %d", on ? "on" : "off", Zol_char.skill[SKILL_FIND_TRAPS]);
    if (on)
        zol_thief_message(939, "Searching...");
    else
        zol_thief_message(938, "No longer searching.");
}

// ---- Triggers and traps found and disabled ----

// The Find/Remove Traps roll; 100 under the spell.
static int roll_find(int spell, int *d100)
{
    if (!spell)
        return zol_thief_roll(ROLL_FIND_TRAPS, d100);
    // The spell cannot fail; the number is drawn only for the log and for d100.
    int r = zol_rand() % 100 + 1;
    if (d100)
        *d100 = r;
    zol_char_log("thief: %s %d, d100 %d: %s", "Find/Remove Traps", 100, r, "success");
    return 1;
}

static fix player_dist(const fix_vector *p)
{
    return vm_vec_dist(&ConsoleObject->pos, p);
}

static void disable_side_texture(int segnum, int side, int16_t tex)
{
    if (tex != -1 && valid_side(segnum, side))
        zol_trig_set_side_texture(segnum, side, tex);
}

static void search_triggers(int segnum, int side, int spell, int stone_only, int serial)
{
    // The table gives the segment's first trigger and next links the others. k moves on before the
    // body runs, so each continue reaches the following trigger, and the limit of 50 stops a list
    // that loops.
    int k = Zol_trigger_seg_table[segnum];
    for (int n = 0; n < 50 && k >= 0 && k < Zol_num_triggers; n++) {
        int i = k;
        tig_record *t = &Zol_triggers[i];
        k = t->next;
        if (t->side != side || !leads_to_harm(i, stone_only) || player_dist(&t->pos) > SEARCH_REACH)
            continue;
        Search_reach++;
        int low = t->thief & 0xFF, second = (t->thief >> 8) & 0xFF;
        if (low == serial)
            continue;
        // Both 0xFE and 0xFF have bit 0x80 set, so a trigger found earlier needs no second find
        // roll.
        if (!(low & 0x80)) {
            zol_char_log("thief: search trigger %d (seg %d side %d)", i, segnum, side);
            if (!roll_find(spell, nullptr)) {
                t->thief = (t->thief & ~0xFF) | serial;
                continue;
            }
        }
        if (low == 0xFE || second == serial) {
            if (second == serial)
                Search_locked_trigger = 1;
            continue;
        }
        Search_found = 1;
        Segments[segnum].sides[side].surface_kind |= SIDE_TRIGGER_FOUND;
        t->thief = (t->thief & ~0xFF) | 0xFF;
        if (spell) {
            digi_play_sample(3001, F1_0);
            zol_msg("%s", zol_tr("You found a trigger!"));
            zol_char_log("thief: the spell finds trigger %d", i);
            // The spell only points the trigger out. With serial 5 the low 16 bits become 0x05FE,
            // so under that serial later passes neither announce it again nor offer to disarm it,
            // even after a toggle.
            t->thief = (t->thief & ~0xFFFF) | 0xFE | (serial << 8);
            continue;
        }
        zol_char_log("thief: found trigger %d", i);
        if (ask(940, "You found a trigger!\nWould you like to disable it?") == 1) {
            t->thief = (t->thief & ~0xFF) | 0xFE;
            continue;
        }
        if (roll_find(0, nullptr)) {
            if (t->trap >= 0 && t->trap < Zol_num_traps && (Zol_traps[t->trap].flags & TAP_OPEN_DOOR) &&
                valid_side(t->segnum, t->side))
                wall_open_door(&Segments[t->segnum], t->side);
            Segments[segnum].sides[side].surface_kind &= (uint8_t)~SIDE_TRIGGER_FOUND;
            t->on = 0;
            disable_side_texture(t->segnum, t->side, t->tex_off);
            zol_thief_message(943, "You disabled the trigger.");
        } else {
            // The first byte stays 0xFF and the serial goes into the second, so the trigger counts
            // as found but cannot be tried again until the serial changes.
            t->thief = (t->thief & ~0xFF00) | (serial << 8);
            int d = zol_rand() % 100 + 1;
            // Of 100 rolls after a failed disarming, 1 to 95 give only a message and 96 to 100
            // fire the trigger on the player.
            if (d <= 95) {
                zol_thief_message(941, "You failed to disable the trigger.");
            } else {
                zol_thief_message(942, "Ooops!!!");
                zol_trig_fire(i, TRIG_ANY, ConsoleObject);
            }
        }
    }
}

// 1 when the spell found a trap (the rest of the side is skipped).
static int search_traps(int segnum, int side, int spell, int stone_only, int serial)
{
    for (int i = 0; i < Zol_num_traps; i++) {
        tap_record *p = &Zol_traps[i];
        if (!p->on || p->segnum != segnum || p->side != side || !zol_thief_trap_harmful(i, stone_only, segnum, side) ||
            player_dist(&p->pos) > SEARCH_REACH)
            continue;
        // Byte 3 works like the first byte of a trigger's thief field and byte 4 like the second.
        uint8_t *raw = Trap_raw[i];
        Search_reach++;
        if (raw[3] == serial)
            continue;
        int magical = p->object != -1 || p->gate != -1;
        int32_t &skill = Zol_char.skill[SKILL_FIND_TRAPS];
        int32_t kept = skill;
        // roll_find takes no skill argument, so for a magical trap the character's own skill is
        // halved in place, and restore has to bring it back.
        if (magical)
            skill >>= 1;
        // With the switch on the kept value returns. With it off the halved value is doubled, so
        // an odd skill loses a point: 35 becomes 17 and then 34.
        auto restore = [&](void) {
            if (!magical)
                return;
            if (Zol_fix_find_traps_skill)
                skill = kept;
            else
                skill <<= 1;
        };
        if (!(raw[3] & 0x80)) {
            zol_char_log("thief: search trap %d (seg %d side %d)%s", i, segnum, side, magical ? ", magical" : "");
            if (!roll_find(spell, nullptr)) {
                raw[3] = (uint8_t)serial;
                restore();
                continue;
            }
        }
        if (raw[3] == 0xFE || raw[4] == serial) {
            if (raw[4] == serial)
                Search_locked_trap = 1;
            restore();
            continue;
        }
        Search_found = 1;
        Segments[segnum].sides[side].surface_kind |= SIDE_TRAP_FOUND;
        raw[3] = 0xFF;
        if (spell) {
            digi_play_sample(3001, F1_0);
            if (magical)
                digi_play_sample(2130, F1_0);
            zol_msg("%s", zol_tr(magical ? "You found a magical trap!" : "You found a trap!"));
            zol_char_log("thief: the spell finds trap %d", i);
            raw[3] = 0xFE;
            raw[4] = (uint8_t)serial;
            if (Zol_fix_find_traps_skill)
                restore();
            // Ends this side for the pass. Other traps on it are reached in a later pass, when the
            // 0xFE mark skips this one.
            return 1;
        }
        zol_char_log("thief: found trap %d", i);
        int answer = magical ? ask(944, "You found a magical trap!\nWould you like to disable it?")
                             : ask(945, "You found a trap!\nWould you like to disable it?");
        if (answer == 1) {
            raw[3] = 0xFE;
            restore();
            continue;
        }
        int ok = roll_find(0, nullptr);
        // The skill is put back before any trigger is fired below, so what they set off does not
        // run with the halved value.
        restore();
        if (ok) {
            if ((p->flags & TAP_OPEN_DOOR) && valid_side(p->segnum, p->side))
                wall_open_door(&Segments[p->segnum], p->side);
            Segments[segnum].sides[side].surface_kind &= (uint8_t)~SIDE_TRAP_FOUND;
            p->on = 0;
            disable_side_texture(p->segnum, p->side, p->tex_off);
            zol_thief_message(947, "You disabled the trap.");
        } else {
            raw[4] = (uint8_t)serial;
            int d = zol_rand() % 100 + 1;
            if (d > 95) {
                zol_thief_message(942, "Ooops!!!");
                // The trap goes off through its triggers: each one that names it as its own trap
                // is fired, and if none does, only the message appears.
                for (int t = 0; t < Zol_num_triggers; t++)
                    if (Zol_triggers[t].trap == i)
                        zol_trig_fire(t, TRIG_ANY, ConsoleObject);
            } else {
                zol_thief_message(946, "You failed to disable the trap.");
            }
        }
    }
    return 0;
}

// ---- One pass of the search ----

static void report(int spell)
{
    int skill = Zol_char.skill[SKILL_FIND_TRAPS];
    // Both are flags of 0 or 1, so this sum tells kinds and not pieces: five barred traps and one
    // barred trigger give 2.
    int locked = Search_locked_trap + Search_locked_trigger;
    zol_char_log("thief: search result at seg %d: %d traps and triggers in reach, found %d, cannot disable %d",
                 ConsoleObject->segnum, Search_reach, Search_found, locked);
    zol_log("Find Traps: skill %d%s, seg %d: %d traps and triggers in reach, found %d, cannot disable %d\n", skill,
            spell ? " and the spell" : "", ConsoleObject->segnum, Search_reach, Search_found, locked);
    if (Zol_fix_search_report && skill > 0 && !Search_found) {
        const char *m = Search_locked_trap      ? "You found a trap, but you cannot disable it."
                        : Search_locked_trigger ? "You found a trigger, but you cannot disable it."
                                                : "You find no traps here.";
        m = zol_tr(m);
        zol_msg("%s", m);
        zol_char_log("thief: message '%s'", m);
    }
}

void zol_thief_search(void)
{
    object *pl = ConsoleObject;
    if (!pl || !Zol_char.valid)
        return;
    int spell = (pl->effects & FX_FIND_TRAPS) != 0;
    int thief = Zol_char.class1 == 3 || Zol_char.class2 == 3;
    int stone_only = Zol_char.race == 1 && !(Zol_char.flags & 1) && !thief && !spell;
    fix_vector end = pl->pos;
    vm_vec_scale_add2(&end, &pl->orientation.fvec, SEARCH_REACH);
    fvi_query q{&pl->pos, &end, pl->segnum, 0, (int16_t)(pl - Objects), nullptr, 0};
    fvi_info hit{};
    find_vector_intersection(&q, &hit);
    // The segment where the 40-unit ray ends is the only one searched in this pass; if the ray
    // names none, it is the player's own.
    int seg = hit.hit_segnum >= 0 ? hit.hit_segnum : pl->segnum;
    if (seg < 0 || seg > Highest_segment_index)
        return;
    int skill = Zol_char.skill[SKILL_FIND_TRAPS];
    int serial = zol_thief_serial();
    if (spell || skill > 0)
        zol_scenery_trap_search();
    for (int s = 0; s < 6; s++) {
        // The normals point into the segment, so a wall faced squarely gives -1 and one alongside
        // about 0. Above 0x4000, a quarter, the side lies behind the player and is skipped.
        if (vm_vec_dot(&Segments[seg].sides[s].normals[0], &pl->orientation.fvec) > 0x4000)
            continue;
        if (spell || skill > 0) {
            if (seg < ZOL_TRIG_SEGS)
                search_triggers(seg, s, spell, stone_only, serial);
            // A 1 comes back only under the spell, when the racial search is left out anyway.
            if (search_traps(seg, s, spell, stone_only, serial))
                continue;
        }
        if (!spell)
            zol_thief_racial_search(seg, s);
    }
    if (Search_report && (Zol_thief_bits & THIEF_SEARCHING)) {
        report(spell);
        Search_report = 0;
    }
}
