// The player's spell missiles, the tracked list, the volleys and the aim.
#include "engine/spells/spellmissile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/calltrace.h"
#include "engine/base/msgsink.h"
#include "engine/base/settings.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/behaviour/invis.h"
#include "engine/character/armview.h"
#include "engine/character/character.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/gameplay/aimove.h"
#include "engine/spells/castcheck.h"
#include "engine/spells/casting.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellarea.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelldamage.h"
#include "engine/spells/spellfacts.h"
#include "engine/spells/spellfix.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

// Launches the player's spell missiles, remembers them in a fixed list and sums up their hits.
// Launch and hint share one aim, speed and life: the launch turns them into missile objects and
// enters them in Tracked, while the hint predicts the object they would reach. Hit results arrive
// through zol_spell_volley_add, which gathers entries with the same volley number, time, spell and
// target in the single global Volley. A change in any of these flushes the old volley first, so
// the last one needs a separate zol_spell_volley_flush call to be reported.
tracked_missile Tracked[SPELL_TRACKED];
spell_volley Volley;
int Volley_adds;

enum {
    SPELL_BURNING_HANDS = 4,
    SPELL_CHILL_TOUCH = 5,
    SPELL_COLOR_SPRAY_ID = 6,
    SPELL_CONFUSION = 7,
    SPELL_MAGIC_MISSILE = 33,
    SPELL_MAGICAL_STONE = 34,
    SPELL_MINUTE_METEORS = 37,
    SPELL_PRAYER = 38
};
// 2.0 in 16.16 fixed point: missiles start two units above the player's position along the world y
// axis, whichever way the player looks.
constexpr fix RISE = 0x20000;
constexpr fix DEFAULT_SPEED = 100 * 65536;
// A bit number, not a mask: it is shifted for the test of effects but handed as it is to
// zol_spell_end_effect.
constexpr int FXB_INVISIBILITY = 17;

// ---- Sight lines, homing and the tracked list ----

int zol_spell_clear_line(const fix_vector *point, int seg, const object *target)
{
    // A bad segment number or a null argument counts as a blocked line, so callers treat it as no
    // sight.
    if (!point || !target || seg < 0 || seg > Highest_segment_index)
        return 0;
    fvi_query fq{};
    fq.p0 = point;
    fq.p1 = &target->pos;
    fq.startseg = seg;
    fq.radius = 0;
    fq.self_objnum = (int16_t)(target - Objects);
    fq.ignore_obj_list = nullptr;
    fq.flags = FQ_TRANSWALL;
    fvi_info hit{};
    // Result 0 means the ray of radius 0 met nothing; any other result counts as blocked.
    return find_vector_intersection(&fq, &hit) == 0;
}

// The nearest creature within 60 degrees and 200 units in sight, -1 none.
static int zol_spell_homing_target(const object *from, const fix_vector *dir)
{
    if (!from || !dir)
        return -1;
    // The range limit doubles as the first "best so far": a creature at exactly 200 units fails
    // the strict comparison below, and each match narrows the limit to its own distance.
    fix best = 200 * 65536;
    int result = -1;
    for (int i = 0; i <= Highest_object_index; i++) {
        const object *o = &Objects[i];
        // Creatures that are dying, marked for removal or below one whole point of shields can't
        // be picked.
        if (o->type != OBJ_ROBOT || (o->flags & (OF_SHOULD_BE_DEAD | OF_DESTROYED)) || o->shields < F1_0 ||
            o->anim_state == ANIM_DIE)
            continue;
        fix_vector v;
        vm_vec_sub(&v, &o->pos, &from->pos);
        // One call gives both values needed: the old length is the distance, and v is left as a
        // unit vector for the angle test.
        const fix n = vm_vec_normalize_quick(&v);
        // For unit vectors the dot product is the cosine, and 0x7fff is just under 0.5, the cosine
        // of 60 degrees. The sight ray comes last so that it is traced just for creatures that
        // already pass distance and angle.
        if (n < best && vm_vec_dot(&v, dir) > 0x7fff && zol_spell_clear_line(&from->pos, from->segnum, o)) {
            best = n;
            result = i;
        }
    }
    return result;
}

// Fills the first free slot. The target may be -1, and both object numbers are stored with their
// signatures so that a reused object slot can be told from the original.
int zol_spell_track(int missile, int spell, int level, int target)
{
    if (missile < 0 || missile >= MAX_OBJECTS)
        return 0;
    for (tracked_missile &t : Tracked) {
        if (t.missile_sig)
            continue;
        const object *m = &Objects[missile];
        t.missile = missile;
        // Signature 0 marks a free slot, so a missile whose own signature is 0 is stored as 1;
        // otherwise its entry would be overwritten by the next call.
        t.missile_sig = m->signature ? m->signature : 1;
        t.spell = spell;
        t.level = level;
        t.target = target;
        t.target_sig = target >= 0 && target < MAX_OBJECTS ? Objects[target].signature : 0;
        t.last_pos = m->pos;
        t.last_seg = m->segnum;
        return 1;
    }
    return 0;
}

// ---- The launch ----

static fix spell_speed(int spell)
{
    if (!zol_spell_has_line(spell))
        return DEFAULT_SPEED;
    // The table gives units per second as a real number; 100.0 becomes 6553600 in fixed point.
    return (fix)(zol_spell_key_real(spell, "speed", 100.0) * 65536.0);
}

// Dereferences ConsoleObject unchecked, so callers must test it first. The direction comes from
// the pitched combat view, not from the object's own orientation.
static void player_aim(fix_vector *dir, fix_vector *start, int *seg)
{
    object *p = ConsoleObject;
    fix_matrix m;
    zol_combat_pitched_orient(&m);
    *dir = m.fvec;
    *start = p->pos;
    start->y += RISE;
    *seg = find_point_seg(start, p->segnum);
    // The raised point can lie outside every segment, for example under a low ceiling; the
    // player's own segment then stands in.
    if (*seg < 0)
        *seg = p->segnum;
}

// Without a player, or with a missile count of 0, nothing is launched and the result is still 0.
int zol_spell_launch(int spell, int weapon, int level, int homing)
{
    object *p = ConsoleObject;
    if (!p)
        return 0;
    const fix speed = spell_speed(spell);
    // Casting counts as a hostile act: under the invisibility rules that module decides what
    // follows, otherwise the effect is ended here, before a missile exists.
    if (zol_invis_rules())
        zol_invis_hostile("a spell missile");
    else if (p->effects & (1u << FXB_INVISIBILITY))
        zol_spell_end_effect(p, FXB_INVISIBILITY);
    if (spell == SPELL_COLOR_SPRAY_ID && Zol_fix_color_spray)
        zol_spell_color_cast(p);
    fix_vector aim, start;
    int seg;
    player_aim(&aim, &start, &seg);
    // The target is chosen once, before the loop, so all missiles of one cast home on the same
    // creature.
    const int target = homing ? zol_spell_homing_target(p, &aim) : -1;
    const int count = zol_spell_missiles(spell, level, SPELL_ROLL);
    for (int i = 0; i < count; i++) {
        int s = find_point_seg(&start, p->segnum);
        if (s < 0)
            s = p->segnum;
        fix_vector dir = aim;
        // Several missiles without a target are scattered: one eighth (0x2000) of a random unit
        // vector bends the aim by about 7 degrees at most. The result is normalized again because
        // the velocity below is direction times speed. A single missile, or a homing one, starts
        // exactly along the aim.
        if (count > 1 && target < 0) {
            fix_vector r;
            make_random_vector(&r);
            vm_vec_scale_add2(&dir, &r, 0x2000);
            vm_vec_normalize_quick(&dir);
        }
        // The last argument is 1 for the first missile of the cast and 0 for the rest.
        const int n = zol_create_missile(&dir, &start, s, (int)(p - Objects), weapon, spell, i == 0);
        // A failed creation ends the cast at once; missiles made earlier in the loop stay in
        // flight and tracked.
        if (n < 0)
            return n;
        object *m = &Objects[n];
        vm_vec_copy_scale(&m->mtype.phys_info.velocity, &dir, speed);
        const fix life = zol_spell_missile_life(spell, level);
        zol_missile_set_life(n, life);
        // A fixed cast level above 0 replaces the level the missile was created with; 0 leaves
        // that alone.
        if (Cast_fixed_level > 0)
            zol_missile_set_level(n, Cast_fixed_level);
        // The result is ignored: with all 32 slots taken the missile still flies, but has no entry
        // in Tracked.
        zol_spell_track(n, spell, level, target);
        zol_spell_log("spell: missile obj %d of '%s', speed %.0f, life %.2f, target %d", n, zol_spell_name(spell),
                      speed / 65536.0, life / 65536.0, target);
    }
    (void)seg;
    return 0;
}

// ---- Volleys ----

// The volley spells: Burning Hands, Color Spray, Confusion, Magic Missile,
// Magical Stone, Pesk's Minute Meteors.
static int zol_spell_volley_spell(int spell)
{
    return spell == SPELL_BURNING_HANDS || spell == SPELL_COLOR_SPRAY_ID || spell == SPELL_CONFUSION ||
           spell == SPELL_MAGIC_MISSILE || spell == SPELL_MAGICAL_STONE || spell == SPELL_MINUTE_METEORS;
}

// Collecting needs an open volley number, verbose combat, one of the listed spells and the player
// as caster or target; fights between creatures are not summed up.
int zol_spell_volley_collects(int spell, const object *caster, const object *target)
{
    return Zol_spell_volley != 0 && Zol_verbose_combat && zol_spell_volley_spell(spell) &&
           ((target && target == ConsoleObject) || (caster && caster == ConsoleObject));
}

static int obj_number(const object *o)
{
    return o ? (int)(o - Objects) : -1;
}

// Takes one missile's result, hit or miss. The text is kept from the first entry alone, for the
// case that the volley ends with a single missile.
void zol_spell_volley_add(int spell, const object *caster, const object *target, int hit, int damage, const char *text)
{
    const char *roll = zol_xp_roll_text();
    const int tn = obj_number(target);
    const int tsig = target ? target->signature : 0;
    // The target's signature is part of the key, so a new object in the same slot starts a new
    // volley. The caster is not part of it; the first entry's caster stands for the whole volley.
    if (Volley.volley && (Volley.volley != Zol_spell_volley || Volley.time != GameTime || Volley.spell != spell ||
                          Volley.target != tn || Volley.target_sig != tsig))
        zol_spell_volley_flush();
    if (!Volley.volley) {
        std::memset(&Volley, 0, sizeof Volley);
        Volley.volley = Zol_spell_volley;
        Volley.time = GameTime;
        Volley.spell = spell;
        Volley.caster = caster ? obj_number(caster) : -1;
        Volley.caster_sig = caster ? caster->signature : 0;
        Volley.target = tn;
        Volley.target_sig = tsig;
        std::snprintf(Volley.first_text, sizeof Volley.first_text, "%s", text ? text : "");
        std::snprintf(Volley.first_roll, sizeof Volley.first_roll, "%s", roll ? roll : "");
    }
    const size_t have = std::strlen(Volley.roll_lines);
    const size_t add = roll ? std::strlen(roll) : 0;
    // The 8 leaves room for the " (n) " prefix. With 700 characters held, a roll of 91 still fits
    // and one of 92 is left out whole. The counts below rise regardless, so the totals stay right
    // and the numbering shows a gap.
    if (have + add + 8 <= 799) {
        std::snprintf(Volley.roll_lines + have, sizeof Volley.roll_lines - have, " (%d) %s",
                      Volley.hits + Volley.misses + 1, roll ? roll : "");
    }
    if (hit) {
        Volley.hits++;
        Volley.damage += damage;
    } else
        Volley.misses++;
    Volley_adds++;
}

// An object number alone may have passed to another object since it was stored; the signature must
// match too.
static int slot_matches(int n, int sig)
{
    return n >= 0 && n < MAX_OBJECTS && Objects[n].type != OBJ_NONE && Objects[n].signature == sig;
}

// Reports the open volley and closes it; with none open it does nothing, so repeated calls are
// harmless.
void zol_spell_volley_flush(void)
{
    call_trace("zol_spell_volley_flush");
    if (!Volley.volley)
        return;
    // Works on a copy and closes the global first, so an add or flush reached from the message
    // calls below finds no open volley and can't report this one twice.
    spell_volley v = Volley;
    Volley.volley = 0;
    const int total = v.hits + v.misses;
    const object *caster = slot_matches(v.caster, v.caster_sig) ? &Objects[v.caster] : nullptr;
    const int found = slot_matches(v.target, v.target_sig);
    const object *target = found ? &Objects[v.target] : nullptr;
    const int rays = v.spell == SPELL_COLOR_SPRAY_ID || v.spell == SPELL_CONFUSION;
    const char *name = zol_spell_name(v.spell);
    // With the target gone, a single result still shows its own text and several rays show
    // nothing. Other spells go on to the summary, but without the roll line, which needs a live
    // target.
    if (!found) {
        if (total <= 1) {
            if (v.first_text[0])
                zol_msg("%s", v.first_text);
            return;
        }
        if (rays)
            return;
    } else if (total < 2) {
        if (v.first_text[0])
            zol_msg("%s", v.first_text);
        // One missile is reported like an ordinary hit: its own text, then its own roll.
        if (v.first_roll[0]) {
            char line[1000];
            std::snprintf(line, sizeof line, "%s: %s", name, v.first_roll);
            zol_xp_line_say(caster, target, line);
        }
        return;
    } else if (rays) {
        // Color Spray and Confusion list their rolls without a damage summary.
        char line[1000];
        std::snprintf(line, sizeof line, "%s, %d missiles:%s", name, total, v.roll_lines);
        zol_xp_line_say(caster, target, line);
        return;
    }
    char summary[200];
    if (target && target == ConsoleObject) {
        // A caster that was never given, or whose slot has changed hands, is named as a trap.
        const char *who = caster ? zol_object_display_name(caster) : zol_tr("a trap");
        // Three hits and two misses for 9 damage read "3 of 5 missiles hit, 9 damage"; without
        // misses the shorter form gives just the total.
        if (v.misses)
            std::snprintf(summary, sizeof summary, zol_tr("%s cast %s on you: %d of %d missiles hit, %d damage."), who,
                          name, v.hits, total, v.damage);
        else
            std::snprintf(summary, sizeof summary, zol_tr("%s cast %s on you: %d missiles, %d damage."), who, name,
                          total, v.damage);
    } else {
        const char *tname = target ? zol_object_display_name(target) : "";
        if (v.misses)
            std::snprintf(summary, sizeof summary, zol_tr("You cast %s on %s: %d of %d missiles hit, %d damage."), name,
                          tname, v.hits, total, v.damage);
        else
            std::snprintf(summary, sizeof summary, zol_tr("You cast %s on %s: %d missiles, %d damage."), name, tname,
                          total, v.damage);
    }
    if (summary[0])
        zol_msg("%s", summary);
    if (found) {
        char line[1000];
        std::snprintf(line, sizeof line, "%s, %d missiles:%s Total %d.", name, total, v.roll_lines, v.damage);
        zol_xp_line_say(caster, target, line);
    }
    zol_spell_log("spell: the %d missiles of '%s' on obj %d: %d hit, %d damage", total, zol_spell_row_name(v.spell),
                  v.target, v.hits, v.damage);
}

// ---- The spell in hand and the aim ----

// The spell of an inventory entry in the hand (a scroll or a wand), -1 none.
static int entry_spell(int hand)
{
    if (hand < 0 || hand >= Zol_n_inventory)
        return -1;
    const inventory_entry &e = Zol_inventory[hand];
    if (e.kind == OBJ_SPELL)
        return zol_spell_has_line(e.id) ? e.id : -1;
    // The id is checked against both the loaded count and the table size before it indexes
    // Weapon_item_info.
    if (e.kind == OBJ_WEAPON && e.id < N_weapon_types && e.id < MAX_WEAPON_TYPES) {
        const int row = Weapon_item_info[e.id].text_row;
        char v[32];
        // The buffer is used twice, and the order of the && chain matters: attack_type must be
        // compared before pc_spell overwrites it.
        if (row >= 0 && bm_tbl_get(row, "attack_type", v, sizeof v) && str_caseeq(v, "PROJECTILE") &&
            bm_tbl_get(row, "pc_spell", v, sizeof v)) {
            const int spell = (int)std::strtol(v, nullptr, 10);
            return spell >= 0 && zol_spell_has_line(spell) ? spell : -1;
        }
    }
    return -1;
}

int zol_spell_in_hand(void)
{
    // A readied spell wins over the hand entry; 0 is a valid spell number, hence the test against
    // 0 and not for truth.
    if (Zol_spell_current >= 0)
        return 1;
    return entry_spell(Zol_char.hand.index) >= 0;
}

int zol_spell_ends_at_range(int spell)
{
    if (!Zol_fix_spell_range)
        return 0;
    const spell_range_row *r = zol_spell_range_row(spell);
    // A range below 1 at level 1 counts as no range: base 0 and per_level 0 give 0 and stop here,
    // while base 1 gives 2 and passes.
    if (!r || 2 * (r->base + r->per_level) < 2)
        return 0;
    // Prayer is exempt while Prayer_written is set and its flag setting is off.
    if (spell == SPELL_PRAYER && Prayer_written && !Zol_fix_prayer_flags)
        return 0;
    return zol_spell_is_area(spell);
}

void zol_spell_piece_missile(int spell)
{
    if (!zol_spell_has_line(spell) || !ConsoleObject)
        return;
    const int level = Zol_char.valid ? zol_spell_player_level(spell) : 1;
    // Weapon type 2 needs at least three loaded types; with fewer, type 0 is used. Homing is
    // always asked for here.
    zol_spell_launch(spell, N_weapon_types >= 3 ? 2 : 0, level, 1);
}

// True for spells that take no aim at a distant target; Chill Touch joins them when its setting is
// on.
static int self_spell(int spell)
{
    if (spell == SPELL_CHILL_TOUCH && Zol_fix_chill_touch)
        return 1;
    return zol_spell_has_flag(spell, "self_cast_ok") || zol_spell_has_flag(spell, "cast_in_front");
}

// Returns -2 when there is nothing to aim, -1 when the readied spell can't be cast, and otherwise
// the homing target or the result of the path test.
int zol_spell_hint_target(void)
{
    object *p = ConsoleObject;
    int source = 0;
    const int spell = zol_spell_hand_spell(&source);
    if (!p || spell < 0 || self_spell(spell))
        return -2;
    // The cast check applies to source 0 alone; spells from other sources skip it.
    if (source == 0) {
        char text[CAST_TEXT_SIZE];
        if (!zol_spell_can_cast(spell, text))
            return -1;
    }
    fix_vector aim, start;
    int seg;
    player_aim(&aim, &start, &seg);
    int homes = zol_spell_has_flag(spell, "homing");
    // For Magic Missile the flag is not enough: one of the player's two classes must be 1.
    if (homes && spell == SPELL_MAGIC_MISSILE)
        homes = Zol_char.valid && (Zol_char.class1 == 1 || Zol_char.class2 == 1);
    if (homes) {
        const int t = zol_spell_homing_target(p, &aim);
        if (t >= 0)
            return t;
    }
    const int level = Zol_char.valid ? zol_spell_player_level(spell) : 1;
    // Reach is speed times life in fixed point: 100 units per second for 2 seconds gives 200
    // units. Both come from the functions the launch uses, so a change there moves the hint as
    // well.
    const fix reach = fix_mul(spell_speed(spell), zol_spell_missile_life(spell, level));
    fix_vector end = start;
    vm_vec_scale_add2(&end, &aim, reach);
    // The path test takes the player's own sphere as the missile's.
    fix_vector hit;
    return zol_missile_hit_test(p, &end, reach, (int)(p - Objects), p->signature, -1, 0, spell, &hit);
}

// ---- Test missiles ----

static void test_missile(int spell, int from, int to)
{
    // Also catches the -1 that the two callers pass when there is no player.
    if (!zol_spell_has_line(spell) || from < 0 || from > Highest_object_index || to < 0 || to > Highest_object_index ||
        Objects[from].type == OBJ_NONE || Objects[to].type == OBJ_NONE) {
        zol_spell_log("spell: test missile of spell %d at obj %d: no such spell or object", spell, to);
        return;
    }
    object *s = &Objects[from];
    const object *t = &Objects[to];
    const int level = zol_spell_caster_level(s, spell);
    // Weapon type 5 for arrow spells, 2 for others, and 0 if the chosen type isn't loaded.
    int w = zol_spell_has_flag(spell, "cast_with_arrow") ? 5 : 2;
    if (N_weapon_types <= w)
        w = 0;
    fix_vector dir;
    vm_vec_normalized_dir_quick(&dir, &t->pos, &s->pos);
    const int n = zol_create_missile(&dir, &s->pos, s->segnum, from, w, spell, 1);
    if (n < 0) {
        zol_spell_log("spell: test missile of spell %d at obj %d: no missile object", spell, to);
        return;
    }
    vm_vec_copy_scale(&Objects[n].mtype.phys_info.velocity, &dir, spell_speed(spell));
    zol_missile_set_life(n, zol_spell_missile_life(spell, level));
    // Target -1: the missile flies straight along the line between the two objects, even for a
    // homing spell.
    zol_spell_track(n, spell, level, -1);
    zol_spell_log("spell: test missile obj %d of '%s' level %d at obj %d", n, zol_spell_name(spell), level, to);
}

void zol_spell_test_missile_at(int spell, int objnum)
{
    call_tracef("zol_spell_test_missile_at", "%d %d", spell, objnum);
    test_missile(spell, ConsoleObject ? (int)(ConsoleObject - Objects) : -1, objnum);
}

void zol_spell_test_missile_from(int spell, int from)
{
    call_tracef("zol_spell_test_missile_from", "%d %d", spell, from);
    test_missile(spell, from, ConsoleObject ? (int)(ConsoleObject - Objects) : -1);
}
