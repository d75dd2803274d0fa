// The script interpreter.
#include "engine/script/scriptexec.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/datafiles.h"
#include "engine/base/text.h"
#include <strings.h>
#include "engine/base/fix.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/aiimage.h"
#include "engine/behaviour/aiscript.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/trap.h"
#include "engine/behaviour/trigfile.h"
#include "engine/behaviour/trigfire.h"
#include "engine/character/character.h"
#include "engine/character/derived.h"
#include "engine/character/equip.h"
#include "engine/character/itemfacts.h"
#include "engine/character/levelup.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/scenery.h"
#include "engine/frontend/dialogue.h"
#include "engine/frontend/thiefoffer.h"
#include "engine/script/scriptentry.h"
#include "engine/script/scriptfile.h"
#include "engine/script/scriptread.h"
#include "engine/script/scripttrig.h"
#include "engine/sound/digi.h"
#include "engine/movie/movie.h"
#include "engine/spells/casting.h"
#include "engine/spells/spellarea.h"
#include "engine/spells/spellfix.h"
#include "engine/spells/spelltime.h"
#include "engine/ui/hud.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"

// Runs level scripts stored as bytes: a run is a cursor over a script's body plus its speaker, and
// the runs form a stack whose top executes. zol_script_start picks the first label and pushes a
// run; zol_script_continue executes the top until it waits and pops it when it ends. A SAY waits
// for zol_script_reply, a wait statement sets Wait_timer. What a speaker remembers between runs is
// packed in its zol_flags. Every statement must consume exactly its own operands, because the byte
// after them is taken as the next statement.
enum {
    SC_LABEL = 203,
    SC_SEGMENT = 231,
    SC_END = 204,
    SC_STOP = 200,
    SC_SAY = 205,
    SC_SAY_END = 206,
    SC_REPLY = 207,
    SC_IF = 242,
    SC_PLACE_SEG = 227,
    SC_PLACE_ITEM = 228,
};

// Set together with Wait_until by statement 236. Wait_until is a reading of zol_trap_clock: a wait
// of 5 at clock 100 stores 105.
int Wait_timer;
int Wait_until;

// ---- The log, the body and labels ----

void zol_script_logf(const char *fmt, ...)
{
    if (!Zol_script_log)
        return;
    va_list ap;
    va_start(ap, fmt);
    std::printf("script: ");
    std::vprintf(fmt, ap);
    std::printf("\n");
    va_end(ap);
    // Flushed per line, so the last lines are out even if the game stops right after.
    std::fflush(stdout);
}

static int at_end(const script_run *r)
{
    // A cursor outside the body on either side counts as the end, which keeps peek and next from
    // reading there.
    return r->pos < 0 || r->pos >= r->size;
}
static int peek(const script_run *r)
{
    // The -1 lies outside the byte range, so a script that breaks off matches no statement code.
    return at_end(r) ? -1 : r->body[r->pos];
}
static int next(script_run *r)
{
    return at_end(r) ? -1 : r->body[r->pos++];
}
static int objnum(const object *o)
{
    return o ? (int)(o - Objects) : -1;
}

// Present, at least 1 hit point, not dying or exploding, a creature not in
// its dying animation.
static int alive(const object *o)
{
    return o && o->type != OBJ_NONE && o->shields >= F1_0 && !(o->flags & (OF_SHOULD_BE_DEAD | OF_EXPLODING)) &&
           !(o->type == OBJ_ROBOT && o->anim_state == 7);
}

// Position after the first label (plain, or segment label when seg >= 0)
// matching; -1 when none.
static int32_t find_label(const script_run *r, int seg, uint32_t label, int below_1000)
{
    // Searches with a copy, so the caller's cursor stays where it was and must be moved by the
    // caller.
    script_run s = *r;
    for (s.pos = 0; !at_end(&s);) {
        // Looks at every byte for the label code, not only at the starts of statements. After a
        // match the cursor stands past the label's number, which is where execution begins.
        if (s.body[s.pos++] != SC_LABEL)
            continue;
        if (seg >= 0) {
            if (peek(&s) != SC_SEGMENT)
                continue;
            s.pos++;
            if (zol_script_number(&s) == (uint16_t)seg)
                return s.pos;
            continue;
        }
        if (peek(&s) == SC_SEGMENT)
            continue;
        uint16_t n = zol_script_number(&s);
        // With below_1000 the label argument is ignored and the first plain label under 1000 wins;
        // 1000 to 1004 hold the status texts.
        if (below_1000 ? n < 1000 : n == label)
            return s.pos;
    }
    return -1;
}

static int zol_script_goto(script_run *r, uint32_t label)
{
    int32_t at = find_label(r, -1, label, 0);
    // The label is noted even when it doesn't exist. In that case the cursor goes to the end of
    // the body, so the run ends at its next step.
    r->label = label;
    if (at < 0) {
        r->pos = r->size;
        return 0;
    }
    r->pos = at;
    return 1;
}

// ---- Flags, label texts and anger ----

static void set_flag(object *o, int flag, int on)
{
    if (!o)
        return;
    // Object flags are eight neighbouring bits of zol_flags, numbered from 0 at SW_FLAG_SHIFT.
    uint32_t bit = 1u << (SW_FLAG_SHIFT + flag);
    if (on)
        o->zol_flags |= bit;
    else
        o->zol_flags &= ~bit;
}

static int flag_of(const object *o, int flag)
{
    return o && (o->zol_flags & (1u << (SW_FLAG_SHIFT + flag)));
}

// The text of the label shown as a HUD message; 1 when one was shown.
static int show_label_text(script_run *r, uint32_t label, int even_chance)
{
    int32_t at = find_label(r, -1, label, 0);
    if (at < 0)
        return 0;
    // On the losing half nothing is shown and the result is 0, which lets the caller put up the
    // stock line of text 926 instead.
    if (even_chance && zol_rand() % 2)
        return 0;
    // Moves the run's own cursor, so it suits only a start that will be refused.
    r->pos = at;
    char buf[SCRIPT_TEXT_SIZE];
    zol_script_text(r, buf);
    if (!buf[0])
        return 0;
    zol_script_message(r);
    return 1;
}

static void zol_script_end_status(script_run *r)
{
    object *sp = zol_script_speaker(r);
    uint32_t label = 1004;
    // The order is a ranking: flag 2 beats flag 3, which beats flag 1. A speaker with flags 1 and
    // 3 gets label 1003; no speaker, or none of these flags, gets 1004.
    if (sp)
        label = flag_of(sp, 2) ? 1002 : flag_of(sp, 3) ? 1003 : flag_of(sp, 1) ? 1001 : 1004;
    int32_t at = find_label(r, -1, label, 0);
    if (at < 0)
        return;
    r->pos = at;
    // The closing text appears in half of the cases. It's read through a copy, so reading it
    // doesn't move the run.
    if (zol_rand() % 2 == 0) {
        script_run s = *r;
        zol_script_message(&s);
    }
}

int zol_script_anger_level(const object *o)
{
    if (!o || o->type != OBJ_ROBOT)
        return 0;
    // Ail runs parallel to Objects, so the same index finds a creature's record. Anything else has
    // anger 0.
    return Ail[o - Objects].awareness;
}

static void zol_script_set_anger_level(object *o, int v)
{
    // Anger is kept within 0 to 5 and only for creatures.
    if (o && o->type == OBJ_ROBOT)
        Ail[o - Objects].awareness = (uint8_t)(v < 0 ? 0 : v > 5 ? 5 : v);
}

// ---- Starting a run ----

// Hold Person keeps the speaker from talking; 1 when it talks.
static int held_speaker_talks(object *obj, int script)
{
    if (!(obj->effects & (1u << 14)))
        return 1;
    // The slot may be null, so it is tested before it is read. FX_NO_END marks a hold that time
    // doesn't lift, the only case that leads to the exception for script 160 and to the dispel
    // hints.
    int32_t *end = zol_spell_end_slot(obj, 14);
    int no_end = end && *end == FX_NO_END;
    int n = objnum(obj);
    if (Zol_fix_script_merrow && script == 160 && no_end) {
        zol_script_logf("obj %d: held with no end, talks (Zol_fix_script_merrow)", n);
        return 1;
    }
    // The talk is refused from here on. The first line is shown for every held speaker; the hint
    // after it depends on the setting and on whether a rod is carried.
    const char *name = zol_object_display_name(obj);
    HUD_init_message("%s tries to speak, but nothing happens.", name);
    if (Zol_fix_dispel_peace && no_end) {
        int rod = zol_gear_rod_carried();
        if (rod)
            HUD_init_message("Some magic seems to hold %s completely paralyzed. Perhaps your Rod of Spellbreaking "
                             "can dispel it.",
                             name);
        else
            HUD_init_message("Some magic seems to hold %s completely paralyzed. Perhaps it can be dispelled.", name);
        zol_script_logf("obj %d: held with no end, the hint of Dispel Magic%s", n,
                        rod ? " (the Rod of Spellbreaking)" : "");
    }
    return 0;
}

// The thief trader of the town pays out the thief points of new levels.
static void thief_points_offer(object *obj)
{
    const char *name = zol_object_name(obj);
    if (!name || strcasecmp(name, engine_text(905)) != 0)
        return;
    // Class 3 may stand in either class slot; without it nothing is offered.
    int c1 = Zol_char.class1, c2 = Zol_char.class2;
    if (c1 != 3 && c2 != 3)
        return;
    // Levels are stored from zero, so one is added. When the second class is 3 its level is the
    // one that counts.
    int level = c2 == 3 ? Zol_char.level2 + 1 : Zol_char.level1 + 1;
    int paid = Zol_char.thief_levels_paid;
    if (Zol_fix_dolk_points) {
        // The first payment sets the total and includes one level extra: level 3 with none paid
        // gives (3 - 0 + 1) * 30 = 120. Later ones are added to what is left: level 4 with 2 paid
        // adds 60.
        if (paid == 0 && level > paid)
            Zol_char.thief_points = (level - paid + 1) * 30;
        else if (paid > 0 && paid < level)
            Zol_char.thief_points += (level - paid) * 30;
        zol_script_logf("thief points: level %d, paid %d, %d points (added)", level, paid, Zol_char.thief_points);
        zol_log("Thief points: Dolk, thief level %d, levels paid before %d, %d points to spend\n", level, paid,
                Zol_char.thief_points);
        // Noted before the offer and whatever its result, so the same levels are not added again
        // at the next talk.
        if (paid < level)
            Zol_char.thief_levels_paid = level;
        zol_thief_points_offer();
        return;
    }
    // Level 3 with none paid gives 60 + 20 = 80, level 4 with 2 paid gives 40. The sum replaces
    // the old points instead of adding to them.
    int points = (level - paid) * 20 + (paid == 0 ? 20 : 0);
    if (paid >= level)
        return;
    Zol_char.thief_points = points;
    zol_script_logf("thief points: level %d, paid %d, %d points", level, paid, points);
    zol_log("Thief points: Dolk, thief level %d, levels paid before %d, %d points to spend\n", level, paid, points);
    // The levels count as paid only when the offer reports success; otherwise the next talk works
    // out the same sum again.
    if (zol_thief_points_offer())
        Zol_char.thief_levels_paid = level;
}

int zol_script_start(object *obj, int script, uint32_t mode, int transient)
{
    // Returns 1 only when a run was pushed; the caller must then call zol_script_continue to
    // execute it. A 0 leaves the stack as it was, though a refusal may still show a line or make
    // the speaker hostile.
    int n = obj ? objnum(obj) : -1;
    // A trigger may not break into an open dialogue window.
    if (mode == SM_TRIGGER && zol_dlg_is_open())
        return 0;
    if (script == 0 || !obj) {
        zol_script_logf("* QMV: object %d is NULL or has no script *", n);
        return 0;
    }
    // Transient speakers and scripts above 507 skip this test, as do modes other than talk and
    // arrival.
    if (script <= 507 && (mode == SM_TALK || mode == SM_ARRIVAL) && !transient && !alive(obj)) {
        zol_script_logf("* QMV: object %d is dead *", n);
        return 0;
    }
    if (N_run >= SCRIPT_MAX_RUNS)
        return 0;
    // The slot above the top is filled first and counted only near the end, so each refusal in
    // between simply leaves it to be overwritten.
    script_run *r = &Run[N_run];
    *r = script_run{};
    int32_t size = 0;
    const uint8_t *body = zol_script_body(script, &size);
    if (!body)
        return 0;
    // A script belongs to the level of its tens (55 and 63 to every level).
    if ((script & ~8) != 55 && script <= 507 && script / 10 + 1 != Current_level_num) {
        // Script 255 gives 25 + 1, so it belongs to level 26. Elsewhere the number is erased from
        // the object, and later talks find no script.
        zol_script_logf("obj %d: script %d is not of level %d: no run, hostile", n, script, Current_level_num);
        obj->zol_flags &= ~SW_SCRIPT;
        zol_script_make_hostile(obj);
        return 0;
    }
    Cur_mode = mode;
    r->body = body;
    r->size = size;
    r->script = (uint32_t)script;
    r->obj = n;
    r->sig = (uint32_t)obj->signature;
    r->transient = (uint32_t)transient;
    r->mode = mode;
    // Says that ending the run also has to close the talk; a warp that has already done so clears
    // it.
    r->end_talk = 1;
    if (obj->type == OBJ_ROBOT && obj->shields >= F1_0)
        zol_creature_wake(obj, 0);
    // The starting point by the speaker's flags.
    int seg_start = 0;
    // Flag 2 is tested first and never leads to a run. At best the text of label 1002 appears, and
    // a talk with a creature falls back on the stock line when it doesn't.
    if (flag_of(obj, 2)) {
        if (mode == SM_ARRIVAL)
            show_label_text(r, 1002, 1);
        else if (!show_label_text(r, 1002, 1) && mode == SM_TALK && obj->type == OBJ_ROBOT)
            HUD_init_message("%s", engine_text(926));
        zol_script_logf("obj %d: status %X, no run", n, 1002);
        return 0;
    }
    // Flag 3 needs no charisma roll: an arrival looks for the segment's label, a status request
    // shows label 1003, and a talk goes on to the ordinary start below.
    if (flag_of(obj, 3)) {
        if (mode == SM_ARRIVAL)
            seg_start = 1;
        else if (mode == SM_STATUS) {
            show_label_text(r, 1003, 0);
            return 0;
        }
    } else if (flag_of(obj, 1)) {
        int refused;
        if (mode == SM_ARRIVAL) {
            // A roll of 1 to 20 must not exceed the charisma: 12 passes on 1 to 12, which is 60
            // percent. With Zol_fix_script_walk an arrival isn't refused and no roll is drawn.
            refused = !(Zol_fix_script_walk || Zol_char.cha >= zol_rand() % 20 + 1);
            seg_start = !refused;
        } else {
            // The same odds as for an arrival, but no setting lifts the roll.
            refused = zol_rand() % 20 + 1 > Zol_char.cha;
        }
        if (refused) {
            if (!show_label_text(r, 1001, 1) && mode == SM_TALK && obj->type == OBJ_ROBOT)
                HUD_init_message("%s", engine_text(926));
            return 0;
        }
        if (mode == SM_STATUS) {
            show_label_text(r, 1001, 0);
            return 0;
        }
    } else if (mode == SM_ARRIVAL) {
        seg_start = 1;
    } else if (mode == SM_STATUS) {
        show_label_text(r, 1000, 0);
        return 0;
    }
    if (seg_start) {
        // An arrival starts at the label of the segment the speaker stands in; a script without
        // one for that segment does nothing.
        int32_t at = find_label(r, obj->segnum, 0, 0);
        if (at < 0)
            return 0;
        r->pos = at;
        r->label = 0;
    } else {
        // A resume label of zero means none is stored, so the script begins at its first plain
        // label under 1000.
        uint32_t resume = (obj->zol_flags & SW_RESUME) >> SW_RESUME_SHIFT;
        if (resume) {
            if (!zol_script_goto(r, resume))
                return 0;
        } else {
            int32_t at = find_label(r, -1, 0, 1);
            if (at < 0)
                return 0;
            // find_label gives a position but not the number, so the same scan is repeated to
            // learn it. Statement 223 may later store this number as the resume label.
            script_run s = *r;
            // The current label is the number of that label.
            for (s.pos = 0; !at_end(&s);)
                if (s.body[s.pos++] == SC_LABEL && peek(&s) != SC_SEGMENT) {
                    uint16_t l = zol_script_number(&s);
                    if (l < 1000) {
                        r->label = l;
                        break;
                    }
                }
            r->pos = at;
        }
    }
    // Ends the player's motion, so that he doesn't drift on while the script runs.
    if (ConsoleObject)
        ConsoleObject->mtype.phys_info.velocity = fix_vector{0, 0, 0};
    if (obj->type == OBJ_ROBOT) {
        // Turns the speaker to the player only when the two positions differ, since a point gives
        // no direction to itself.
        if (obj->shields >= F1_0 && script < 330 && ConsoleObject && ConsoleObject != obj &&
            (obj->pos.x != ConsoleObject->pos.x || obj->pos.y != ConsoleObject->pos.y ||
             obj->pos.z != ConsoleObject->pos.z))
            zol_face_point_flat(obj, &ConsoleObject->pos, 0);
        obj->anim_state = 1;
    }
    // Comes after the start was found but before the run is counted, so a held speaker refuses
    // without leaving a run behind.
    if (!held_speaker_talks(obj, script))
        return 0;
    if (mode == SM_TALK && Current_level_num == 1 && obj->type == OBJ_ROBOT)
        thief_points_offer(obj);
    // The first talk counts 1 at its start already, so the script can see it while it runs. The
    // normal end of the run then makes it 2.
    if (Zol_fix_script_merrow && script == 160 && mode == SM_TALK && (obj->zol_flags >> SW_TALKS_SHIFT) == 0) {
        obj->zol_flags |= 1u << SW_TALKS_SHIFT;
        zol_script_logf("obj %d: the first talk of script %d counts 1 (Zol_fix_script_merrow)", n, script);
    }
    N_run++;
    Script_runs_active = N_run;
    // Flag 0 marks the speaker as occupied for the length of the run; the end of the run clears it
    // unless a walk was ordered.
    set_flag(obj, 0, 1);
    r->walked = 0;
    zol_script_logf("run script %d of obj %d (%s) in mode %d at label %X", script, n,
                    obj->type == OBJ_ROBOT ? "creature" : "object", (int)mode, r->label);
    return 1;
}

// ---- Skipping, items and objects ----

// Skips from a false IF to the ELSE or END of the depth (byte by byte:
// operands and texts are not skipped).
static void skip_false(script_run *r)
{
    while (!at_end(r)) {
        // The nesting depth is part of the code: at depth 1 ELSE is 244 and END is 249, at depth 2
        // they are 245 and 250. Blocks nested inside are passed over because their numbers differ.
        int c = r->body[r->pos];
        if (c == 243 + r->depth) {
            // The ELSE is consumed so that its branch executes next. An END is left in place,
            // because the statement loop must read it to lower the depth.
            r->pos++;
            return;
        }
        if (c == 248 + r->depth)
            return;
        r->pos++;
    }
}

static void skip_to_end(script_run *r)
{
    // Used when a true branch runs into its ELSE. It stops on the END without consuming it, so
    // that the statement loop lowers the depth.
    int want = 248 + r->depth;
    while (!at_end(r) && r->body[r->pos] != want)
        r->pos++;
}

static int item_kind(int class_byte)
{
    return zol_script_item_kind(class_byte);
}

static int script_object_type(int kind)
{
    return kind;
}

// The count an item is given with: its row's uses, at least 1 (spells 1).
static int default_count(int kind, int id)
{
    // An item without a row also counts as one.
    item_facts f;
    if (kind == OBJ_SPELL || !zol_item_get(kind, id, &f))
        return 1;
    return f.uses > 1 ? f.uses : 1;
}

static int seg_ok(int seg)
{
    return seg >= 0 && seg <= Highest_segment_index;
}

// The first item object of that kind and id lying in the segment.
static object *item_in_segment(int kind, int id, int seg)
{
    if (!seg_ok(seg))
        return nullptr;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        // Items already marked for removal are passed over, so one item can't be taken twice
        // before the engine clears it away.
        if (o->type == kind && o->id == id && o->segnum == seg && !(o->flags & OF_SHOULD_BE_DEAD))
            return o;
    }
    return nullptr;
}

// A new item object at the segment's centre; 0 when it cannot be made.
static int create_item(int kind, int id, int count, int seg)
{
    if (!seg_ok(seg))
        return 0;
    fix_vector c;
    compute_segment_center(&c, &Segments[seg]);
    return zol_create_item(kind, id, count, seg, &c) >= 0;
}

static void carry_one_more(object *sp, int kind, int id)
{
    if (!sp)
        return;
    // An object has room for one kind of item: the same item raises the count, another takes the
    // place of what was carried.
    if (sp->drop_count > 0 && (uint8_t)sp->drop_type == kind && (uint8_t)sp->drop_id == id) {
        sp->drop_count++;
        return;
    }
    sp->drop_type = (int8_t)kind;
    sp->drop_id = (int8_t)id;
    sp->drop_count = 1;
}

// Facing bytes 169..172 turn an object; up is always +y.
static void set_facing(object *o, int facing_byte)
{
    // Byte 169 faces +x, 170 -x, 171 +z and 172 -z; 171 gives index 2, so the right side points to
    // +x. Any other byte leaves the object as it stood.
    int f = facing_byte - 169;
    static const fix F = F1_0;
    static const fix_vector fwd[4] = {{F, 0, 0}, {-F, 0, 0}, {0, 0, F}, {0, 0, -F}};
    static const fix_vector right[4] = {{0, 0, -F}, {0, 0, F}, {F, 0, 0}, {-F, 0, 0}};
    if (!o || f < 0 || f > 3)
        return;
    o->orientation.fvec = fwd[f];
    o->orientation.rvec = right[f];
    o->orientation.uvec = fix_vector{0, F, 0};
}

// Moves an object to the centre of a segment.
static void move_to_segment(object *o, int seg)
{
    if (!o || !seg_ok(seg))
        return;
    fix_vector c;
    compute_segment_center(&c, &Segments[seg]);
    o->pos = c;
    // The relink must go with the new position, or the object would stay listed in its old
    // segment. The velocity is cleared so it doesn't slide out of the centre.
    obj_relink(objnum(o), seg);
    o->mtype.phys_info.velocity = fix_vector{0, 0, 0};
}

static void remove_object(object *o, const char *cause)
{
    // The player object is never removed by a script.
    if (!o || o == ConsoleObject)
        return;
    o->flags |= OF_SHOULD_BE_DEAD;
    zol_creature_remove_cause(o, cause);
}

static const char *Kill_why;

// The cause text given to the next kill (null: the statement's).
static void zol_script_kill(object *o, fix amount)
{
    if (!o)
        return;
    const char *why = Kill_why ? Kill_why : "script statement kill (0xA6ACB)";
    if (o->type == OBJ_ROBOT) {
        // Shields are set to the amount and the same amount is then dealt, so the blow matches the
        // shields exactly even when they were below one hit point before.
        o->shields = amount;
        zol_creature_remove_cause(o, why);
        zol_damage_creature_direct(o, nullptr, amount);
    } else if (o == ConsoleObject) {
        // One hit point more than the player has, so no fraction remains.
        zol_damage_player_direct(o, nullptr, o->shields + F1_0);
    } else if (o->type == OBJ_DRESSING) {
        zol_break_dressing(o, nullptr, 1);
    } else {
        remove_object(o, "a script statement kill (0xA6ACB)");
    }
    // Cleared after each kill, so a text set for one doesn't label the next.
    Kill_why = nullptr;
}

static object *object_number(uint16_t n)
{
    // The number is unsigned, so only the upper bounds need a test; callers must handle null.
    return n <= Highest_object_index && n < MAX_OBJECTS ? &Objects[n] : nullptr;
}

static fix sound_volume(int v)
{
    if (v < 1)
        v = 1;
    if (v > 10)
        v = 10;
    // Volume 10 gives the full 65536, 5 gives 65536 / 6 = 10922, and 1 gives 6553. The limits
    // above also keep the divisor from reaching zero.
    return 65536 / (11 - v);
}

// ---- Statements ----

// Anger statements: 194 of the speaker, 195 of the kind around it.
static void set_anger(object *o, int op, uint16_t v, int capped)
{
    int old = zol_script_anger_level(o);
    int nv = zol_script_apply(op, (uint16_t)old, v);
    // The arithmetic is on 16 bit values, so taking more than the creature has is settled as 0
    // here before the sign test.
    if (capped && op == 123 && v > old)
        nv = 0;
    if ((int16_t)nv < 0)
        nv = 0;
    if (nv > 4)
        nv = 5;
    zol_script_set_anger_level(o, nv);
    // Reaching 5 sets flag 2 and makes the creature hostile, unless flag 3 already holds. When
    // anger spreads to an area, creatures with SW_GUARD are left out as well.
    if (nv == 5 && !flag_of(o, 3) && !(capped && (o->zol_flags & SW_GUARD))) {
        set_flag(o, 2, 1);
        zol_script_make_hostile(o);
    }
    // Anger back at 0 takes the hostile flag away, so the creature can be talked to again.
    if (nv == 0)
        set_flag(o, 2, 0);
}

static void give_take(script_run *r, int give)
{
    // Class, id and the optional place are all read before the first return, so the cursor is
    // right even when nothing is handed over. A segment of 0xFFFF means none was given.
    int cls = next(r);
    uint16_t id = zol_script_operand(r);
    int place = 0;
    uint16_t seg = 0xFFFF;
    if (peek(r) == SC_PLACE_SEG || peek(r) == SC_PLACE_ITEM) {
        place = next(r);
        seg = zol_script_operand(r);
    }
    int kind = item_kind(cls);
    zol_script_logf("%s class %d id %d %s seg %d", give ? "give" : "take", kind, id,
                    place == SC_PLACE_SEG    ? "E3"
                    : place == SC_PLACE_ITEM ? "E4"
                                             : "",
                    seg);
    if (kind < 0)
        return;
    // Matches the key swap made on the level: the captain's script names the old key, but the new
    // one changes hands. The id must change before the test of what he carries.
    if (give && Zol_fix_script_guard_key && r->script == 255 && kind == 16 && id == 27) {
        zol_script_logf("give: MISC %d of script %d is MISC %d (Zol_fix_script_guard_key)", 27, 255, 28);
        id = 28;
    }
    // For gold the id is the amount. A take that exceeds the purse takes nothing: 50 asked of 30
    // leaves 30. The character's copy is kept equal to Zol_gold.
    if (kind == 0) {
        int old = Zol_gold;
        if (give)
            Zol_gold += id;
        else if (Zol_gold >= id)
            Zol_gold -= id;
        Zol_char.gold = Zol_gold;
        zol_script_logf("gold %d -> %d", old, Zol_gold);
        return;
    }
    object *sp = zol_script_speaker(r);
    int carries = sp && (uint8_t)sp->drop_type == script_object_type(kind) && (uint8_t)sp->drop_id == id &&
                  sp->drop_count > 0;
    if (give) {
        if (place == SC_PLACE_ITEM) {
            // Code 228 without a segment creates the item from nothing, whatever the speaker
            // carries. With a segment the item must lie there and is picked up from the floor.
            if (seg == 0xFFFF) {
                zol_inventory_add(kind, id, default_count(kind, id));
                zol_gear_script_give((int)r->script, kind, id);
            } else if (object *it = item_in_segment(kind, id, seg)) {
                zol_inventory_add(kind, id, 1);
                it->flags |= OF_SHOULD_BE_DEAD;
            }
            return;
        }
        // The remaining gifts come out of the speaker's own stack, so without the item there is
        // nothing to give.
        if (!carries)
            return;
        if (place == SC_PLACE_SEG) {
            // If the item can't be placed the speaker keeps it, as the count drops only
            // afterwards.
            if (!create_item(kind, id, 1, seg))
                return;
        } else {
            zol_inventory_add(kind, id, default_count(kind, id));
        }
        sp->drop_count--;
        return;
    }
    // This form takes an item lying in a segment and gives it to the speaker; the player's
    // inventory isn't touched.
    if (place == SC_PLACE_ITEM && seg != 0xFFFF) {
        if (object *it = item_in_segment(kind, id, seg)) {
            it->flags |= OF_SHOULD_BE_DEAD;
            zol_creature_remove_cause(it, "a script: take (0x68F45)");
            carry_one_more(sp, kind, id);
        }
        return;
    }
    if (!zol_char_has(kind, id))
        return;
    // Segment 0xFFFE hides the item on a random living creature or piece of dressing that carries
    // nothing. There are as many draws as objects, so the search ends even if none fits.
    if (place == SC_PLACE_SEG && seg == 0xFFFE) {
        int tries = Highest_object_index + 1;
        for (int t = 0; t < tries; t++) {
            int i = zol_rand() % (Highest_object_index + 1);
            object *o = &Objects[i];
            if ((o->type != OBJ_ROBOT && o->type != OBJ_DRESSING) || !alive(o) || o->drop_count > 0)
                continue;
            o->drop_type = (int8_t)script_object_type(kind);
            o->drop_id = (int8_t)id;
            o->drop_count = 1;
            zol_script_logf("%s has it at %d", zol_object_name(o), o->segnum);
            break;
        }
    } else if (place == SC_PLACE_SEG) {
        create_item(kind, id, 1, seg);
    } else {
        carry_one_more(sp, kind, id);
    }
    zol_char_take(kind, id, 1);
}

static void flag_statement(script_run *r, int set)
{
    int flag = next(r);
    // A first byte of 0 to 7 names a flag of an object, and an object operand follows. Any other
    // byte is followed by the number of a global flag.
    if (flag >= 0 && flag <= 7) {
        object *o = zol_script_object_operand(r);
        zol_script_logf("%s flag %d of obj %d", set ? "set" : "clear", flag, objnum(o));
        if (!o)
            return;
        set_flag(o, flag, set);
        // Setting flag 2 has the same effect as full anger: the creature turns hostile unless flag
        // 3 holds.
        if (set && flag == 2 && !flag_of(o, 3))
            zol_script_make_hostile(o);
        if (set && flag == 3)
            zol_creature_alert(o, 5);
        // The anger must fall with the flag, or it would stay at its old level while the creature
        // counts as peaceful.
        if (!set && flag == 2 && o->type == OBJ_ROBOT)
            zol_script_set_anger_level(o, 0);
        return;
    }
    uint16_t n = zol_script_number(r);
    // Global flags up to 32 can't be changed by a script; their statement is read and ignored.
    if (n <= 32)
        return;
    zol_script_set_gflag(n, set);
    zol_script_logf("%s global flag %d", set ? "set" : "clear", n);
    // Flags 33 to 51 are also mission flags 1 to 19: global flag 40 is mission flag 8.
    if (n <= 51)
        zol_mission_set_flag(n - 32, set);
}

// SAY: the text, the replies, the choice.
static int say_statement(script_run *r)
{
    char buf[SCRIPT_TEXT_SIZE];
    zol_script_text(r, buf);
    // An empty text with no other text in the window would give the player nothing to read, so the
    // window isn't opened here and the replies decide below what happens.
    int empty_repair = Zol_fix_script_empty_say && !buf[0] && !zol_dlg_has_text();
    if (!empty_repair) {
        if (!zol_dlg_is_open())
            zol_dlg_open();
        zol_dlg_add_text(buf, 0);
    }
    r->n_replies = 0;
    // Replies may stand inside IF blocks, so the block codes are handled here just as in the main
    // loop. Any byte that fits neither a reply, a block nor the end of the SAY ends the run with
    // 0.
    for (;;) {
        int c = next(r);
        if (c >= 244 && c <= 248) {
            skip_to_end(r);
        } else if (c >= 249 && c <= 253) {
            r->depth--;
        } else if (c == SC_IF) {
            if (!zol_script_if(r))
                skip_false(r);
        } else if (c == SC_REPLY) {
            uint16_t label = zol_script_number(r);
            zol_script_text(r, buf);
            // Replies beyond the limit are still read to keep the cursor right, but they are
            // neither shown nor stored. Labels and shown replies stay in the same order, so a
            // choice can serve as index.
            if (r->n_replies < SCRIPT_MAX_REPLIES) {
                r->replies[r->n_replies++] = label;
                zol_dlg_add_reply(buf);
            }
        } else if (c == SC_SAY_END) {
            break;
        } else {
            std::printf("QMV: * Don't know say code %d (%X) *\n", c, (unsigned)c);
            r->pos = r->size;
            return 0;
        }
    }
    // With no text and no reply there is nothing to wait for; -1 lets the run go straight on.
    if (empty_repair && r->n_replies == 0) {
        zol_script_logf("empty SAY with no reply and no text: no wait (Zol_fix_script_empty_say)");
        return -1;
    }
    if (empty_repair && zol_dlg_restore_text())
        zol_script_logf("empty SAY: the texts of the last wait above the replies (Zol_fix_script_empty_say)");
    zol_dlg_start_choice();
    // Only a run with this mark accepts an answer in zol_script_reply.
    r->waiting = 1;
    return 1;
}

static void stmt_level_hp(script_run *r, int c)
{
    int op = next(r);
    uint16_t v = zol_script_operand(r);
    if (c == 159) {
        // The higher of the two classes counts, and one is added because levels are stored from
        // zero.
        int old = (Zol_char.level1 > Zol_char.level2 ? Zol_char.level1 : Zol_char.level2) + 1;
        int nv = zol_script_apply(op, (uint16_t)old, v);
        zol_script_logf("level %d -> %d", old, nv);
        zol_char_set_level(nv + (Zol_char.class2 >= 0 ? 1 : 0));
        return;
    }
    // The shift drops the fraction, so the script reckons in whole hit points.
    int old = ConsoleObject ? ConsoleObject->shields >> 16 : 0;
    int nv = zol_script_apply(op, (uint16_t)old, v);
    zol_script_logf("hit points %d -> %d", old, nv);
    if (!ConsoleObject)
        return;
    // A loss goes through the damage code instead of being written straight into the shields.
    if (nv < old) {
        zol_damage_player_direct(ConsoleObject, nullptr, (fix)(old - nv) * F1_0);
        return;
    }
    fix want = (fix)nv * F1_0, top = zol_player_max_hit_points();
    // A gain stops at the maximum: 12 of 20 plus 15 asks for 27 and gives 20. The last test keeps
    // shields already above that from being lowered.
    if (want > top)
        want = top;
    if (want > ConsoleObject->shields)
        ConsoleObject->shields = want;
}

// Sounds 211..215; 211 with 0xFFFF plays the flame movie and ends the run.
static int stmt_sound(script_run *r, int c, object *sp)
{
    // A result of 0 ends the run, -1 lets it go on. Each form reads all its operands first,
    // including the optional byte 216 or 217 at its end.
    if (c == 211) {
        uint16_t n = zol_script_number(r), v = zol_script_number(r);
        if (peek(r) == 216)
            r->pos++;
        zol_script_logf("sound %d volume %d", n, v);
        if (n == 0xFFFF) {
            zol_dlg_close();
            zolmovie_flame();
            if (sp) {
                // The run ends here, but the speaker, its signature and the mode are stored so
                // that its script can be started again after the movie.
                After_kind = 3;
                After_obj = objnum(sp);
                After_sig = (uint32_t)sp->signature;
                After_mode = (int)r->mode;
                zol_script_logf("FLAM1.MVE: the script of obj %d runs again", objnum(sp));
            }
            return 0;
        }
        if (n <= 5499)
            digi_play_sample(n, sound_volume(v));
    } else if (c == 212) {
        uint16_t n = zol_script_number(r), v = zol_script_number(r), o = zol_script_number(r);
        uint16_t d = zol_script_number(r);
        // The optional byte 217 makes the sound repeat.
        int loop = peek(r) == 217;
        if (loop)
            r->pos++;
        zol_script_logf("sound %d volume %d at obj %d", n, v, o);
        if (n <= 5499 && object_number(o))
            digi_link_sound_to_object2(n, (int16_t)o, loop, sound_volume(v), (fix)d * 65536);
    } else if (c == 213) {
        uint16_t n = zol_script_number(r), v = zol_script_number(r), seg = zol_script_number(r);
        // Side bytes 173 to 178 stand for sides 0 to 5; anything else fails the range test below
        // and plays nothing.
        int side = next(r) - 173;
        uint16_t d = zol_script_number(r);
        int loop = peek(r) == 217;
        if (loop)
            r->pos++;
        zol_script_logf("sound %d volume %d at seg %d side %d", n, v, seg, side);
        if (n <= 5499 && seg_ok(seg) && side >= 0 && side <= 5) {
            fix_vector c2;
            compute_center_point_on_side(&c2, &Segments[seg], side);
            digi_link_sound_to_pos2(n, (int16_t)seg, (int16_t)side, &c2, loop, sound_volume(v), (fix)d * 65536);
        }
    } else if (c == 214) {
        uint16_t o = zol_script_number(r);
        zol_script_logf("stop the sound of obj %d", o);
        if (object_number(o))
            digi_kill_sound_linked_to_object(o);
    } else {
        uint16_t n = zol_script_number(r), seg = zol_script_number(r);
        int side = next(r) - 173;
        zol_script_logf("stop sound %d of seg %d side %d", n, seg, side);
        if (seg_ok(seg) && side >= 0 && side <= 5)
            digi_kill_sound_linked_to_segment(seg, side, n);
    }
    return -1;
}

// Moves 218..222: the speaker, the player, an object, an item, a summons.
static void stmt_move(script_run *r, int c, object *sp)
{
    // In all forms the facing byte is read before any return. Segment 0xFFFF means that the object
    // leaves the level, except for the player, who goes to the prison.
    if (c == 218) {
        uint16_t seg = zol_script_number(r);
        int facing = next(r);
        zol_script_logf("teleport NPC to seg %d facing %d", seg, facing - 169);
        if (!sp)
            return;
        if (seg == 0xFFFF) {
            remove_object(sp, "a script: the object leaves the level (0xA9F58)");
            return;
        }
        move_to_segment(sp, seg);
        set_facing(sp, facing);
    } else if (c == 219) {
        uint16_t level = zol_script_number(r), seg = zol_script_number(r);
        int facing = next(r);
        zol_script_logf("teleport PC to level %d seg %d facing %d", level, seg, facing - 169);
        if (seg == 0xFFFF) {
            zol_script_prison(sp);
        } else if ((int)level == Current_level_num - 1) {
            // The operand counts levels from zero and Current_level_num from one, so 7 on level 8
            // is the same level: the player is moved at once and the talk goes on.
            move_to_segment(ConsoleObject, seg);
            set_facing(ConsoleObject, facing);
            return;
        } else {
            zol_script_request_warp(level, seg, facing - 169, 0);
        }
        // Before a warp the talk is closed here as at the end of a run: flag 0, talk count and
        // window. Clearing end_talk afterwards keeps end_run from counting the same talk twice.
        if (r->end_talk) {
            if (sp) {
                set_flag(sp, 0, r->walked);
                uint32_t talks = sp->zol_flags >> SW_TALKS_SHIFT;
                if (Cur_mode == SM_TALK && talks < 15)
                    sp->zol_flags = (sp->zol_flags & 0x0FFFFFFFu) | ((talks + 1) << SW_TALKS_SHIFT);
            }
            zol_dlg_close();
        }
        r->end_talk = 0;
    } else if (c == 220) {
        object *o = zol_script_object_operand(r);
        uint16_t seg = zol_script_number(r);
        int facing = next(r);
        zol_script_logf("teleport obj %d to seg %d facing %d", objnum(o), seg, facing - 169);
        if (seg == 0xFFFF) {
            remove_object(o, "a script: the object leaves the level (0xA9F58)");
            return;
        }
        move_to_segment(o, seg);
        set_facing(o, facing);
    } else if (c == 221) {
        int kind = item_kind(next(r));
        uint16_t id = zol_script_number(r), from = zol_script_number(r), to = zol_script_number(r);
        // Gold, which is kind 0, and unknown classes can't be moved.
        if (kind <= 0)
            return;
        object *it = item_in_segment(kind, id, from);
        if (!it)
            return;
        if (to == 0xFFFF)
            remove_object(it, "a script: the object leaves the level (0xAA04B)");
        else
            move_to_segment(it, to);
    } else {
        int kind = next(r);
        uint16_t seg = zol_script_number(r);
        int facing = next(r);
        if (kind > 189) {
            zol_script_logf("summon %d: the stub 0xA66B4", kind);
            return;
        }
        int type = zol_script_creature_type(kind);
        int n = type >= 0 && seg_ok(seg) ? zol_gate_in_creature(type, seg) : -1;
        if (n < 0) {
            zol_script_logf("couldn't gate in critter");
            return;
        }
        set_facing(&Objects[n], facing);
        zol_script_logf("summon npc %d (robot %d) seg %d", kind, type, seg);
    }
}

static int stmt_walk_spell_kill(script_run *r, int c, object *sp)
{
    if (c == 229) {
        // The statement lists segments up to byte 230, and the last one that exists on the level
        // becomes the goal.
        int target = -1;
        while (!at_end(r) && peek(r) != 230) {
            uint16_t seg = zol_script_number(r);
            if (seg_ok(seg))
                target = seg;
        }
        if (!at_end(r))
            r->pos++;
        // Keeps flag 0 set when the run ends, so the speaker still counts as occupied while it
        // walks.
        r->walked = 1;
        zol_script_logf("walk to seg %d", target);
        if (sp && sp->type == OBJ_ROBOT && target >= 0) {
            Ail[objnum(sp)].walk_goal = (int16_t)target;
            if (Zol_fix_script_walk)
                zol_script_walk_start(sp, 1);
        }
    } else if (c == 234) {
        uint16_t spell = zol_script_number(r);
        object *to = object_number(zol_script_number(r));
        // A script without a speaker casts as the player, who then uses his own level; any other
        // caster counts as level 1.
        object *from = sp ? sp : ConsoleObject;
        zol_script_logf("spell %d from obj %d at obj %d", spell, objnum(from), objnum(to));
        if (spell <= 50 && to && from)
            zol_spell_hit(spell, to, from, from == ConsoleObject ? Zol_char.level1 + 1 : 1);
    } else if (c == 235) {
        uint16_t spell = zol_script_number(r), seg = zol_script_number(r);
        object *from = sp ? sp : ConsoleObject;
        if (spell > 50 || !from)
            return -1;
        // With the setting the spell spreads from the segment the script names; otherwise it
        // spreads from where the caster stands.
        if (Zol_fix_script_area_seg && seg_ok(seg)) {
            fix_vector cp;
            compute_segment_center(&cp, &Segments[seg]);
            zol_script_logf("area spell %d at the center of segment %d (Zol_fix_script_area_seg)", spell, seg);
            zol_spell_area(spell, &cp, seg, from, 1);
        } else {
            zol_spell_area(spell, &from->pos, from->segnum, from, 1);
        }
        zol_script_logf("area spell %d from obj %d (segment %d)", spell, objnum(from), seg);
    } else {
        // Byte 196 right after the kill code changes its meaning: a trigger is switched off and
        // nothing is killed.
        if (peek(r) == 196) {
            r->pos++;
            uint16_t seg = zol_script_number(r);
            int side = next(r) - 173;
            int t = zol_script_find_trigger(seg, side);
            if (t >= 0) {
                zol_script_logf("trigger seg %d side %d off", seg, side);
                zol_script_switch_trigger(t, 0);
            }
            return -1;
        }
        uint16_t n = zol_script_number(r);
        zol_script_logf("kill obj %d", n);
        if (object *o = object_number(n))
            zol_script_kill(o, o->shields);
    }
    return -1;
}

// Quorim (script 254) becomes hostile after his line about the adventurer;
// the release's script stops there without it.
static void quorim_repair(const script_run *r, object *sp)
{
    static const char line[] = "I am told that it was done by an adventurer.";
    // Size, cursor and the spoken line must all match, so only this one spot of this one script
    // body is changed. The size is compared before the bytes at 3890 are read.
    if (!Zol_fix_script_quorim || !sp || r->script != 254 || r->pos != 3999 || r->size != 4313 ||
        r->body[3890] != 205 || std::memcmp(r->body + 3891, line, sizeof line - 1) != 0)
        return;
    sp->zol_flags |= 1u << (SW_FLAG_SHIFT + 2);
    zol_script_logf("set flag 2 of obj %d (Zol_fix_script_quorim)", objnum(sp));
    if (!(sp->zol_flags & (1u << (SW_FLAG_SHIFT + 3))))
        zol_script_make_hostile(sp);
}

// ---- Abilities, experience and the anger around ----

// The constitution's hit point adjustment (values clamped to 1..19).
static int con_adjust(int con, int fighter)
{
    // Both kinds get -3 at 1, -2 up to 3, -1 up to 6 and 0 up to 14. Above that a fighter gets con
    // - 14, so 17 gives 3, while others stop at 2.
    con = con < 1 ? 1 : con > 19 ? 19 : con;
    if (con == 1)
        return -3;
    if (con <= 3)
        return -2;
    if (con <= 6)
        return -1;
    if (con <= 14)
        return 0;
    if (!fighter)
        return con == 15 ? 1 : 2;
    return con - 14;
}

// A field of the character and its base copy (the block from class1 on).
static int16_t *base_copy(int16_t *field)
{
    // The base block mirrors the character's fields from class1 on, so the same byte offset finds
    // the copy. A field beyond the mirrored part gives null, which callers must test.
    size_t off = (size_t)((uint8_t *)field - (uint8_t *)&Zol_char.class1);
    return off + sizeof(int16_t) <= sizeof Zol_char.base_block ? (int16_t *)(Zol_char.base_block + off) : nullptr;
}

static void stmt_ability(int c, int op, uint16_t v)
{
    // The order must follow statement codes 153 to 158, since the code picks the entry.
    int16_t *abil[] = {&Zol_char.str, &Zol_char.dex, &Zol_char.con, &Zol_char.intel, &Zol_char.wis, &Zol_char.cha};
    int16_t *field = abil[c - 153];
    int old = *field;
    int nv = (int16_t)zol_script_apply(op, (uint16_t)old, v);
    *field = (int16_t)nv;
    int16_t *base = base_copy(field);
    // The base gets the change, not the new value, because the two may differ: 16 raised to 17
    // over a base of 14 makes the base 15.
    if (Zol_fix_script_abilities && base)
        *base = (int16_t)(*base + (nv - old));
    zol_script_logf("ability %02X: %d -> %d", c, old, nv);
    int fighter = Zol_char.class1 == 2 || Zol_char.class2 == 2;
    // Reaching 18 from below draws 0 to 99. A later strength statement at 18 adds 10 to a value
    // that isn't zero, and passing 99 gives 0: 85 becomes 95, then 0. The base follows by the same
    // difference.
    if (c == 153 && fighter) {
        int16_t *pct = &Zol_char.exceptional, *bpct = base_copy(pct);
        int before = *pct;
        if (old <= 17 && nv == 18) {
            *pct = (int16_t)(zol_rand() % 100);
        } else if (old == 18 && *pct != 0) {
            *pct = (int16_t)(*pct + 10 > 99 ? 0 : *pct + 10);
        }
        if (Zol_fix_script_abilities && bpct)
            *bpct = (int16_t)(*bpct + (*pct - before));
    } else if (c == 155) {
        // Only the difference between the two adjustments is added: a fighter going from 15 to 17
        // gains 3 - 1 = 2 maximum hit points, whatever his level.
        int d = con_adjust(nv, fighter) - con_adjust(old, fighter);
        Zol_char.max_hp = (int16_t)(Zol_char.max_hp + d);
    }
}

static void stmt_xp(int op, uint16_t v)
{
    int two = Zol_char.class2 >= 0;
    if (op == 122) {
        zol_char_award_xp(v);
        return;
    }
    if (op == 123) {
        // Two classes share the loss, but each loses at least 1: 101 takes 50 from both, and 1
        // takes 1 from both.
        int d = two ? 2 : 1, take = v / d > 1 ? v / d : 1;
        Zol_char.xp1 -= take;
        if (two)
            Zol_char.xp2 -= take;
    } else if (op >= 124 && op <= 126) {
        auto f = [op, v](int32_t x) -> int32_t {
            // A divisor of zero counts as one and leaves the points as they are.
            return op == 124 ? x * (int32_t)v : op == 125 ? x / (v ? v : 1) : (int32_t)v;
        };
        Zol_char.xp1 = f(Zol_char.xp1);
        if (two)
            Zol_char.xp2 = f(Zol_char.xp2);
    } else {
        return;
    }
    // The totals were written directly, so an award of nothing follows to pass them through the
    // usual award code.
    zol_char_award_xp(0);
}

static void stmt_anger_around(script_run *r, object *sp)
{
    int kind = next(r);
    // Byte 202 in place of a radius means the whole level. It must be consumed here, while any
    // other byte belongs to a number that zol_script_number reads.
    uint16_t radius = peek(r) == 202 ? (r->pos++, (uint16_t)0xFFFF) : zol_script_number(r);
    int op = next(r);
    uint16_t v = zol_script_number(r);
    object *centre = sp ? sp : ConsoleObject;
    int type = kind == 202 ? -1 : zol_script_creature_type(kind);
    // Tested only after all operands are read, so an unknown kind doesn't throw the cursor off.
    if (!centre || (kind != 202 && type < 0))
        return;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        if (o->type != OBJ_ROBOT || (type >= 0 && o->id != type))
            continue;
        // The radius is in whole units and is scaled to fixed point; it is measured from the
        // speaker, or from the player when there is none.
        if (radius != 0xFFFF && vm_vec_dist_quick(&o->pos, &centre->pos) > (fix)radius * F1_0)
            continue;
        set_anger(o, op, v, 1);
    }
}

// ---- Executing a run ----

// Statements one call may execute: a script that jumps in a circle
// without waiting ends instead of hanging the game.
constexpr int SCRIPT_STEP_LIMIT = 100000;

// 0 ended, 1 waits (SAY or wait), 2 started a nested run.
static int zol_script_exec(script_run *r)
{
    for (int steps = 0; !at_end(r); steps++) {
        // The count starts anew with each call, so a script that waits now and then can run for
        // any length of time.
        if (steps >= SCRIPT_STEP_LIMIT) {
            zol_script_logf("script %u: %d statements without a wait, the run ends", (unsigned)r->script, steps);
            return 0;
        }
        int at = r->pos;
        int c = next(r);
        // Looked up anew for every statement, since the one before may have removed the speaker.
        // Each use below has to allow for null.
        object *sp = zol_script_speaker(r);
        if (c == 159 || c == 160) {
            stmt_level_hp(r, c);
        } else if (c >= 153 && c <= 158) {
            int op = next(r);
            uint16_t v = zol_script_operand(r);
            stmt_ability(c, op, v);
        } else if (c >= 179 && c <= 189) {
            if (sp) {
                // Code 188 only empties the shields; the death follows in end_run, which kills a
                // speaker below one hit point. The other codes set an animation state, so 179 is
                // state 0 and 186 is state 7.
                if (c == 188)
                    sp->shields = 0;
                else
                    sp->anim_state = (int16_t)(c - 179);
            }
        } else if (c == 190) {
            char buf[SCRIPT_TEXT_SIZE];
            zol_script_text(r, buf);
            // Only a talk may open the window for this text. In other modes it joins a window that
            // is already open, or else appears as a HUD message.
            if (!zol_dlg_is_open() && Cur_mode == SM_TALK)
                zol_dlg_open();
            if (zol_dlg_is_open()) {
                zol_dlg_add_text(buf, 1);
            } else if (buf[0]) {
                HUD_init_message("%s", buf);
                zol_script_logf("message \"%s\"", buf);
            }
        } else if (c == 191 || c == 192) {
            give_take(r, c == 191);
        } else if (c == 193) {
            int op = next(r);
            uint16_t v = zol_script_operand(r);
            stmt_xp(op, v);
        } else if (c == 194) {
            int op = next(r);
            uint16_t v = zol_script_operand(r);
            if (sp && sp->type == OBJ_ROBOT)
                set_anger(sp, op, v, 0);
            zol_script_logf("anger of obj %d = %d", objnum(sp), zol_script_anger_level(sp));
        } else if (c == 195) {
            stmt_anger_around(r, sp);
        } else if (c == 196) {
            uint16_t seg = zol_script_number(r);
            int side = next(r) - 173;
            int t = zol_script_find_trigger(seg, side);
            // A trigger that is on fires at once with the speaker, or the player, as its cause.
            // One that is off is only switched on and doesn't fire yet.
            if (t >= 0 && Zol_triggers[t].on) {
                zol_script_logf("trigger seg %d side %d (%s)", seg, side, "fire");
                zol_trig_check(seg, side, TRIG_CREATURE, sp ? sp : ConsoleObject);
            } else if (t >= 0) {
                zol_script_logf("trigger seg %d side %d (%s)", seg, side, "switch on");
                zol_script_switch_trigger(t, 1);
            }
        } else if (c >= 211 && c <= 215) {
            if (stmt_sound(r, c, sp) == 0)
                return 0;
        } else if (c >= 218 && c <= 222) {
            stmt_move(r, c, sp);
        } else if (c == 229 || c == 234 || c == 235 || c == 237) {
            stmt_walk_spell_kill(r, c, sp);
        } else if (c == 197 || c == 198) {
            flag_statement(r, c == 197);
        } else if (c == 199) {
            uint16_t l = zol_script_number(r);
            // A missing label moves the cursor to the end, so the loop stops and the run ends.
            zol_script_logf("goto %X", l);
            zol_script_goto(r, l);
        } else if (c == SC_STOP || c == SC_END) {
            // Only a STOP can need this repair, and it must come before the closing text, which
            // depends on the speaker's flags.
            if (c == SC_STOP)
                quorim_repair(r, sp);
            zol_script_end_status(r);
            return 0;
        } else if (c == SC_SAY) {
            // A positive result waits for the player, 0 ends the run, and -1 goes on with the next
            // statement.
            int w = say_statement(r);
            if (w > 0)
                return 1;
            if (w == 0)
                return 0;
        } else if (c == 223) {
            object *o = sp;
            if (peek(r) == 21)
                o = zol_script_object_operand(r);
            // With an operator the stored label is computed; without one, the label the run is in
            // now is stored, so the next talk begins there again.
            int op = peek(r);
            if (op >= 122 && op <= 126) {
                r->pos++;
                uint16_t v = zol_script_operand(r);
                if (o) {
                    uint32_t old = (o->zol_flags & SW_RESUME) >> SW_RESUME_SHIFT;
                    uint32_t nv = zol_script_apply(op, (uint16_t)old, v) & 0x3FFu;
                    o->zol_flags = (o->zol_flags & ~SW_RESUME) | (nv << SW_RESUME_SHIFT);
                }
            } else if (sp) {
                sp->zol_flags = (sp->zol_flags & ~SW_RESUME) | ((r->label & 0x3FFu) << SW_RESUME_SHIFT);
            }
            zol_script_logf("resume of obj %d = %X", objnum(o),
                            o ? (unsigned)((o->zol_flags & SW_RESUME) >> SW_RESUME_SHIFT) : 0u);
        } else if (c == 224) {
            object *o = zol_script_object_operand(r);
            int op = next(r);
            uint16_t v = zol_script_operand(r);
            if (o) {
                uint32_t old = (o->zol_flags & SW_COUNTER) >> SW_COUNTER_SHIFT;
                // The counter has four bits, so 15 plus 1 becomes 0.
                uint32_t nv = zol_script_apply(op, (uint16_t)old, v) & 0xFu;
                o->zol_flags = (o->zol_flags & ~SW_COUNTER) | (nv << SW_COUNTER_SHIFT);
            }
        } else if (c == 236) {
            uint16_t n = zol_script_number(r);
            Wait_timer = 1;
            Wait_until = zol_trap_clock() + n;
            zol_script_logf("wait %d", n);
            return 1;
        } else if (c == 238) {
            uint16_t n = zol_script_number(r);
            zol_script_logf("call the script of obj %d", n);
            // The cursor is already past the call, so this run goes on behind it once the called
            // one has ended. If the stack is full or the start is refused, it simply continues
            // here.
            if (N_run < SCRIPT_MAX_RUNS && n <= Highest_object_index && n < MAX_OBJECTS) {
                object *o = &Objects[n];
                if (zol_script_start(o, (int)(o->zol_flags & SW_SCRIPT), SM_CALL, 0))
                    return 2;
            }
        } else if (c == SC_IF) {
            // A true condition needs nothing more: the branch follows directly.
            if (!zol_script_if(r))
                skip_false(r);
        } else if (c >= 244 && c <= 248) {
            // An ELSE is met here only at the end of a branch that was executed, so the other
            // branch is skipped.
            skip_to_end(r);
        } else if (c >= 249 && c <= 253) {
            r->depth--;
        } else {
            std::printf("QMV: * Don't know statement code %d (%X) * at 0x%X of script %u\n", c, (unsigned)c,
                        (unsigned)at, (unsigned)r->script);
            // The length of an unknown statement can't be told, so there is no next statement to
            // go to and the run ends.
            return 0;
        }
    }
    return 0;
}

// ---- Ending, continuing and replies ----

static void end_run(void)
{
    // Must be called with at least one run on the stack; it always takes off the top one.
    script_run *r = &Run[N_run - 1];
    object *sp = zol_script_speaker(r);
    if (sp && r->end_talk) {
        set_flag(sp, 0, r->walked);
        uint32_t talks = sp->zol_flags >> SW_TALKS_SHIFT;
        // The count stops at 15, the most its four bits hold. Calls and triggers don't count as
        // talks.
        if (Cur_mode == SM_TALK && talks < 15)
            sp->zol_flags = (sp->zol_flags & 0x0FFFFFFFu) | ((talks + 1) << SW_TALKS_SHIFT);
        zol_dlg_close();
        // Carries out a death the script only prepared, such as by statement 188, and only if the
        // speaker isn't dying already.
        if ((sp->type == OBJ_ROBOT || sp->type == OBJ_DRESSING) && sp->shields < F1_0 &&
            !(sp->flags & (OF_SHOULD_BE_DEAD | OF_EXPLODING)) && !(sp->type == OBJ_ROBOT && sp->anim_state == 7)) {
            // Raised to one hit point, so that the kill has something to take away.
            Kill_why = "script: below 1 hit point at the end of a run (0xAC033)";
            zol_script_kill(sp, F1_0);
        }
    } else if (!sp && r->end_talk) {
        zol_dlg_close();
    }
    // Removes the object that zol_script_run_id made for this run.
    if (sp && r->transient)
        sp->flags |= OF_SHOULD_BE_DEAD;
    zol_script_logf("end of script %u of obj %d", (unsigned)r->script, (int)r->obj);
    N_run--;
    Script_runs_active = N_run;
    // A called script has put its own mode in Cur_mode. Without this the caller's talk would no
    // longer count as one.
    if (Zol_fix_script_run_mode && N_run > 0)
        Cur_mode = Run[N_run - 1].mode;
}

int zol_script_continue(void)
{
    // After a called run ends, its caller becomes the top and goes on in the same loop. The result
    // is the number of runs still open, so 0 means that all have ended.
    while (N_run > 0) {
        script_run *r = &Run[N_run - 1];
        int res = zol_script_exec(r);
        if (res == 1)
            break;
        if (res == 2)
            continue;
        end_run();
    }
    return N_run;
}

void zol_script_reply(int k)
{
    if (N_run <= 0)
        return;
    script_run *r = &Run[N_run - 1];
    // Drops an answer that comes while the run isn't waiting in a SAY.
    if (!r->waiting)
        return;
    r->waiting = 0;
    if (r->n_replies > 0) {
        // k counts from zero, and one past the last reply is taken as the last. A negative k means
        // that none was chosen.
        if (k >= 0) {
            if (k >= r->n_replies)
                k = r->n_replies - 1;
            zol_script_logf("reply %d -> label %X", k + 1, r->replies[k]);
            zol_script_goto(r, r->replies[k]);
        } else {
            // Without a choice the run ends as by a STOP, and a run that had called it continues
            // below. With no replies at all, the run just goes on after its SAY.
            zol_script_end_status(r);
            end_run();
            if (N_run <= 0)
                return;
        }
    }
    zol_script_continue();
}

void zol_script_reset_runs(void)
{
    // Runs are dropped without end_run, so speakers keep their flag 0 and no kill or removal takes
    // place. A pending wait is cancelled too.
    N_run = 0;
    Script_runs_active = 0;
    Cur_mode = 0;
    Wait_timer = 0;
}
