// The release of creatures' chosen spells.
#include "engine/spells/casterrelease.h"

#include "engine/base/zrand.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/fireball.h"
#include "engine/spells/casterval.h"
#include "engine/spells/casterweight.h"
#include "engine/spells/casting.h"
#include "engine/spells/cspell.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellapply.h"
#include "engine/spells/spellarea.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spellfacts.h"
#include "engine/spells/spellfix.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spellmissile.h"
#include "engine/spells/spellmsg.h"
#include "engine/spells/spelltable.h"
#include "engine/world/gamestate.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/sound/digi.h"

namespace {

// Carries out spells that were chosen elsewhere, for two kinds of creature record.
// zol_caster_release works on the caster_ai record, tests sight and the missile's way, pays from
// that record's points and sets the next choice time. zol_spell_cspell_cast works on the Cspell
// record, casts its table row and pays from that record's own pools. Both end in
// zol_spell_creature_cast for ordinary spells, which sorts them into self or area casts, the cone,
// and missiles aimed at ConsoleObject. Mind Blast, Flame Strike, the touch and the spells on
// itself branch off earlier, in zol_caster_release.
enum {
    S_BURNING_HANDS = 4,
    S_CHILL = 5,
    S_COLOR_SPRAY = 6,
    S_DISPEL = 13,
    S_HASTE = 21,
    S_HOLD = 22,
    S_PRAYER = 38,
    S_HOLD2 = 52,
    S_DISPEL2 = 55,
    S_FLAME_STRIKE = 59,
    S_MIND_BLAST = 60,
};

// ---- Names, sounds, clips and aims ----

const char *name_of(int spell)
{
    return zol_spell_has_line(spell) ? zol_spell_name(spell) : "?";
}
int level_key(int spell)
{
    return zol_spell_key(spell, ZOL_SKEY_LEVEL, 1);
}
int objnum(const object *o)
{
    return (int)(o - Objects);
}

// Slot 3 is used only when at least four weapon types are loaded, otherwise slot 0, so the index
// does not run past the loaded types.
int missile_weapon(void)
{
    return N_weapon_types < 4 ? 0 : 3;
}

fix missile_speed(int spell)
{
    if (!zol_spell_has_line(spell))
        return 100 * F1_0;
    // The table holds units per second as a real number; times 65536 gives 16.16, so the default
    // 100.0 becomes 6553600.
    return (fix)(zol_spell_key_real(spell, "speed", 100.0) * 65536.0);
}

int cast_sound(int spell)
{
    if (spell < 0 || !zol_spell_has_line(spell))
        return 10;
    return zol_spell_key_int(spell, "cast_sound", 10);
}

void sound_at_creature(int spell, const object *c)
{
    const int s = cast_sound(spell);
    // Sound numbers above 5499 are skipped, so a spell line can silence its cast with a larger
    // number.
    if (s <= 5499)
        digi_link_sound_to_object2(s, (int16_t)objnum(c), 0, F1_0 / 2, 256 * F1_0);
}

void sound_at_point(int spell, const object *where)
{
    const int s = cast_sound(spell);
    if (s <= 5499 && where->segnum >= 0)
        digi_link_sound_to_pos2(s, where->segnum, 0, &where->pos, 0, F1_0 / 2, 256 * F1_0);
}

void announce(const object *c, int spell, int level)
{
    if (ConsoleObject)
        zol_spell_at_player_line(c, spell, level);
}

// The spell's explosion clip when it has frames and time; -1 none.
int blast_clip(int spell)
{
    const int v = zol_spell_key_int(spell, "weapon_vclip", -1);
    // The clip must be inside the table and have both frames and a play time; callers take -1 as
    // "draw nothing" and still apply the spell.
    if (v < 0 || v > 249 || v >= MAX_VCLIPS || Vclip[v].num_frames <= 0 || Vclip[v].play_time <= 0)
        return -1;
    return v;
}

void explosion(int clip, fix_vector pos, int seg, fix size)
{
    // The point may lie outside the level, for instance behind a wall; then no segment is found
    // and no explosion is made.
    const int s = find_point_seg(&pos, seg);
    if (s >= 0)
        object_create_explosion((int16_t)s, &pos, size, clip);
}

// The start of a creature's missiles: 2 units above it, else its own place.
void missile_start(const object *c, fix_vector *start, int *seg)
{
    *start = c->pos;
    start->y += 2 * F1_0;
    *seg = find_point_seg(start, c->segnum);
    if (*seg < 0) {
        *start = c->pos;
        *seg = c->segnum;
    }
}

// Needs ConsoleObject set. When both points coincide there is no direction to normalise, so the
// creature's facing is used instead.
void to_player(const object *c, const fix_vector &from, fix_vector *dir)
{
    vm_vec_sub(dir, &ConsoleObject->pos, &from);
    if (vm_vec_mag(dir) == 0)
        *dir = c->orientation.fvec;
    else
        vm_vec_normalize_quick(dir);
}

// ---- Mind Blast, Flame Strike and Haste ----

void mind_blast(object *c, int level)
{
    object *p = ConsoleObject;
    fix_vector dir;
    to_player(c, c->pos, &dir);
    sound_at_creature(S_MIND_BLAST, c);
    const int clip = blast_clip(S_MIND_BLAST);
    if (clip >= 0)
        for (int k = 1; k <= 4; k++) {
            // The four clips run outward along the aim at 24, 48, 72 and 96 units plus the
            // caster's size, growing from 4 to 10 units.
            fix_vector at;
            vm_vec_scale_add(&at, &c->pos, &dir, k * 24 * F1_0 + c->size);
            explosion(clip, at, c->segnum, (2 + 2 * k) * F1_0);
        }
    const int hostile = zol_creature_is_hostile(c);
    int reached = 0;
    // Area_depth stays raised while the spell is applied and is lowered after the loop; a return
    // added in between would leave it raised.
    Area_depth++;
    for (int i = 0; i <= Highest_object_index && i < MAX_OBJECTS; i++) {
        object *o = &Objects[i];
        if (o == c)
            continue;
        // The player is a candidate whatever the caster's side. Other objects must be robots of
        // the opposite side with neither of the two low flag bits set.
        if (o != p) {
            if (o->type != OBJ_ROBOT || zol_creature_is_hostile(o) == hostile || (o->flags & 3))
                continue;
        }
        fix_vector v;
        vm_vec_sub(&v, &o->pos, &c->pos);
        const fix d = vm_vec_mag(&v);
        // Range is measured between surfaces, not centres: both sizes are taken off before the 120
        // unit limit.
        if (d - o->size - c->size > 120 * F1_0)
            continue;
        // Anything within 4 units of touching is hit whatever its direction. This also covers
        // distance 0, where the vector could not be normalised for the cone test below.
        int in = d <= o->size + c->size + 4 * F1_0;
        if (!in && d > 0) {
            // The dot product is a cosine only for unit vectors. 60999 / 65536 is about 0.931, so
            // the cone reaches some 21 degrees to either side of the aim.
            vm_vec_normalize_quick(&v);
            in = vm_vec_dot(&v, &dir) > 60999;
        }
        if (!in || !zol_spell_clear_line(&c->pos, c->segnum, o))
            continue;
        zol_spell_apply_noted(S_MIND_BLAST, o, c, level);
        reached++;
    }
    Area_depth--;
    zol_spell_log("spell: Mind Blast of obj %d reaches %d creatures", objnum(c), reached);
}

void flame_strike(object *c, int level)
{
    object *p = ConsoleObject;
    if (!p)
        return;
    sound_at_point(S_FLAME_STRIKE, p);
    const int clip = blast_clip(S_FLAME_STRIKE);
    if (clip >= 0)
        for (int k = 0; k < 4; k++) {
            fix_vector at = p->pos;
            // The clips form a column through the player at heights -5, 0, 5 and 10 units.
            at.y += (k * 5 - 5) * F1_0;
            explosion(clip, at, p->segnum, 7 * F1_0);
        }
    Area_depth++;
    zol_spell_apply_noted(S_FLAME_STRIKE, p, c, level);
    Area_depth--;
}

void haste_counter(int level)
{
    Haste_count = level;
    zol_spell_log("spell: Haste counter %d", level);
}

} // namespace

// ---- The cast of a creature's spell ----

static void zol_spell_creature_cast(object *c, int spell, int level)
{
    if (!c)
        return;
    object *p = ConsoleObject;
    // The dispel spells take this branch even when the spell table does not mark them as cast on
    // oneself.
    const int dispel = spell == S_DISPEL || spell == S_DISPEL2;
    if (zol_spell_self_cast(spell) || dispel) {
        // Prayer under its own rule skips the area part and falls through to the single apply on
        // the caster below.
        if (!(spell == S_PRAYER && zol_spell_prayer_rule(spell))) {
            const int area = zol_spell_is_area(spell);
            if (area) {
                const spell_rule *rule = zol_spell_rule(spell);
                // Area spells are announced only when their rule spares the caster, or for a
                // dispel; other self and area casts go without the line.
                if ((rule && (rule->flags & ZOL_SR_SPARE_CASTER)) || dispel)
                    announce(c, spell, level);
            }
            // Must come before the area cast, which returns from the function.
            if (spell == S_HASTE && Zol_fix_haste_count)
                haste_counter(level);
            if (area) {
                zol_spell_area(spell, &c->pos, c->segnum, c, level);
                zol_spell_cast_effect(spell, c);
                return;
            }
        }
        zol_spell_apply_noted(spell, c, c, level);
        zol_spell_cast_effect(spell, c);
        return;
    }
    if (!p)
        return;
    // With the switch on, Burning Hands is a cone and makes no missiles; with it off, it goes on
    // below as a fan of 6 missiles.
    if (spell == S_BURNING_HANDS && Zol_fix_creature_burning_hands) {
        announce(c, spell, level);
        fix_vector dir;
        to_player(c, c->pos, &dir);
        sound_at_creature(spell, c);
        zol_spell_burning_hands(c, level, &dir);
        return;
    }
    const int count = spell == S_BURNING_HANDS ? 6 : zol_spell_missiles(spell, level, SPELL_ROLL);
    announce(c, spell, level);
    if (spell == S_COLOR_SPRAY && Zol_fix_color_spray)
        zol_spell_color_cast(c);
    // -1 means no pass value for the missiles. For profiled casters the way is worked out here
    // only to get that value; the answer whether it is free is not used.
    int pass = -1;
    if (zol_caster_profile_index(c) >= 0)
        zol_caster_missile_way(c, spell, &pass);
    fix_vector start, dir;
    int seg;
    missile_start(c, &start, &seg);
    // Aimed from the raised start point, not from the creature's centre, so the line really runs
    // to the player.
    to_player(c, start, &dir);
    sound_at_creature(spell, c);
    const fix speed = missile_speed(spell);
    const fix life = zol_spell_missile_life(spell, level);
    for (int i = 0; i < count; i++) {
        const int n = zol_create_missile(&dir, &start, seg, objnum(c), missile_weapon(), spell, i == 0);
        // When no further missile can be created the loop ends; those already made keep flying,
        // and the cast is still paid for by the caller.
        if (n < 0)
            break;
        // The direction has unit length, so scaling it by the speed gives the velocity directly.
        vm_vec_copy_scale(&Objects[n].mtype.phys_info.velocity, &dir, speed);
        zol_missile_set_life(n, life);
        zol_missile_set_level(n, level);
        if (pass >= 0)
            zol_missile_set_pass(n, pass);
    }
}

// Returns the result of the caster's own apply; what Prayer does to others does not change it.
// Haste sets the counter here without asking the fix switch.
int zol_spell_creature_self(object *c, int spell, int level)
{
    if (!c)
        return 0;
    if (spell == S_HASTE) {
        haste_counter(level);
        return zol_spell_apply(spell, c, c, level);
    }
    const int r = zol_spell_apply(spell, c, c, level);
    if (spell == S_PRAYER)
        for (int i = 0; i <= Highest_object_index && i < MAX_OBJECTS; i++) {
            object *o = &Objects[i];
            // The caster is skipped because it was served above. Others must be hostile robots
            // with at least one point of shields, within 120 units centre to centre and in a clear
            // line.
            if (o == c || o->type != OBJ_ROBOT || !zol_creature_is_hostile(o) || (o->flags & 3) || o->shields < F1_0 ||
                vm_vec_dist(&o->pos, &c->pos) > 120 * F1_0 || !zol_spell_clear_line(&c->pos, c->segnum, o))
                continue;
            zol_spell_apply_noted(spell, o, c, level);
        }
    return r;
}

// ---- The event-driven creature's cast ----

void zol_spell_cspell_cast(object *c)
{
    const int n = zol_spell_creature_record(c);
    if (n < 0)
        return;
    creature_spell *r = &Cspell[n];
    // Negative choices are the states "none" (-1) and "melee" (-2), not rows of the table.
    if (r->choice < 0 || r->choice >= ZOL_CSPELL_ROWS)
        return;
    const int spell = Cspell_table[r->choice].spell;
    int level = 1;
    if (c->id < N_robot_types && c->id < MAX_ROBOT_TYPES) {
        // The level is an eighth of the type's maximum hit points, held to 1 to 18: 30 gives 3, 5
        // gives 1, 200 gives 18.
        level = Monster_info[c->id].max_hit_points / 8;
        level = level < 1 ? 1 : level > 18 ? 18 : level;
    }
    zol_spell_log("cspell: obj %d %s casts '%s' (%d) at level %d, points %d %d", n, zol_object_name(c), name_of(spell),
                  spell, level, r->mage_points, r->cleric_points);
    zol_spell_creature_cast(c, spell, level);
    const int cost = level_key(spell);
    // A spell usable by both classes is paid from the mage pool.
    if (zol_spell_word(spell, ZOL_SW_MAGE_USE))
        r->mage_points -= cost;
    else
        r->cleric_points -= cost;
    // The pause is 4 seconds per spell level plus 0 to 10 random ones: a level 3 spell gives 12 to
    // 22 seconds.
    r->idle_until = GameTime + (zol_rand() % 11 + 4 * level_key(spell)) * F1_0;
    const int melee = c->id < MAX_ROBOT_TYPES && Robot_info[c->id].attack_type == 1;
    r->choice = melee ? -2 : -1;
    // Only when both pools are empty is a refill set, 540 seconds less 60 per caster level: levels
    // adding to 3 wait 360 seconds. Overdrawn pools are put back to 0 first.
    if (r->mage_points < 1 && r->cleric_points < 1) {
        r->mage_points = r->cleric_points = 0;
        r->new_points_at = GameTime + 540 * F1_0 -
                           60 * F1_0 * (zol_creature_mage_level(c) + zol_creature_cleric_level(c));
        zol_spell_log("cspell: obj %d %s has no spell points: new points at %.1f", n, zol_object_name(c),
                      r->new_points_at / 65536.0);
    }
}

// ---- The caster AI's release ----

void zol_caster_release(object *c, fix distance, int sees)
{
    caster_ai *a = zol_caster_ai_record(c);
    const int n = zol_spell_creature_record(c);
    if (!a || n < 0 || a->choice < 0)
        return;
    const int spell = a->choice, flags = a->choice_flags;
    // Healing goes on the caster itself, so it needs no view of the player.
    if (flags & ZOL_CE_HEALING)
        sees = 1;
    const int cost = (flags & ZOL_CE_FREE) ? 0 : level_key(spell);
    // The pool rule must stay the same as in zol_caster_out_of_points, or the caster would be
    // judged by a pool it does not pay from.
    const int cleric = spell == S_FLAME_STRIKE ||
                       (zol_spell_word(spell, ZOL_SW_CLERIC_USE) && !zol_spell_word(spell, ZOL_SW_MAGE_USE));
    // The choice is dropped before the tests below, so a refused spell is not tried again; a
    // refusal costs no points and allows a new choice after one second.
    Cspell[n].ready = 0;
    a->choice = -1;
    a->ready_raised = 0;
    if (!sees) {
        a->next_choice = GameTime + F1_0;
        zol_spell_log("caster: obj %d %s does not cast '%s': no free line to the player", n, zol_object_name(c),
                      name_of(spell));
        return;
    }
    // Only spells that fly as missiles need a free way; short, healing, touch and self-cast ones,
    // Flame Strike and Mind Blast do not.
    if (!(flags & (ZOL_CE_SHORT | ZOL_CE_HEALING | ZOL_CE_TOUCH)) && spell != S_FLAME_STRIKE && spell != S_MIND_BLAST &&
        !zol_spell_self_cast(spell)) {
        int pass;
        if (!zol_caster_missile_way(c, spell, &pass)) {
            a->next_choice = GameTime + F1_0;
            zol_spell_log("caster: obj %d %s does not cast '%s': the way of its missile is not free", n,
                          zol_object_name(c), name_of(spell));
            return;
        }
    }
    const int level = zol_caster_level_for(c, spell);
    (cleric ? a->cleric_points : a->mage_points) -= cost;
    // Six seconds count from the choice, but at least two must remain: chosen at 100 and released
    // at 103 gives 106, released at 105 gives 107.
    a->next_choice = a->chosen_at + 6 * F1_0;
    if (a->next_choice - GameTime < 2 * F1_0)
        a->next_choice = GameTime + 2 * F1_0;
    zol_spell_log("caster: obj %d %s casts '%s' (%d) at level %d at %.2f, distance %.1f, %.1f seconds after its "
                  "last cast, points left %d %d",
                  n, zol_object_name(c), name_of(spell), spell, level, GameTime / 65536.0, distance / 65536.0,
                  a->last_cast ? (GameTime - a->last_cast) / 65536.0 : 0.0, a->mage_points, a->cleric_points);
    // 0 stands for "has not cast yet", so a cast at time 0 is stored as 1.
    a->last_cast = GameTime ? GameTime : 1;
    a->side_steps = 0;
    // Both hold spells share one 30 second wait.
    if (spell == S_HOLD || spell == S_HOLD2)
        a->hold_again_at = GameTime + 30 * F1_0;
    if (flags & ZOL_CE_TOUCH) {
        // The effect lasts 18 seconds plus 6 per level, so 48 at level 5. Clearing chill_again_at
        // lets the next zol_caster_chill succeed at once.
        zol_spell_set_effect(c, 1u << FXB_CHILL_TOUCH, (6 * level + 18) * F1_0, 0, 0);
        a->chill_again_at = 0;
        zol_spell_message_names(c, c);
        zol_spell_message("The hands of %s glow with cold.", zol_object_name(c));
        zol_spell_cast_effect(spell, c);
    } else if (flags & (ZOL_CE_HEALING | ZOL_CE_HAMMER)) {
        zol_spell_creature_self(c, spell, level);
        zol_spell_cast_effect(spell, c);
    } else if (spell == S_MIND_BLAST) {
        a->blast_again_at = GameTime + 18 * F1_0;
        announce(c, spell, level);
        mind_blast(c, level);
    } else if (spell == S_FLAME_STRIKE) {
        announce(c, spell, level);
        flame_strike(c, level);
    } else {
        zol_spell_creature_cast(c, spell, level);
    }
    // Asked after the payment, so it judges the points that are left.
    a->out_of_points = zol_caster_out_of_points(c, zol_caster_profile_index(c), level);
    if (a->out_of_points)
        zol_spell_log("caster: obj %d %s has no points for a spell of its list: it fights in melee", n,
                      zol_object_name(c));
}
