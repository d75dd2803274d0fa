// The caster AI of profiled creatures: fight start, choice rounds, the
// side-step cycle and the questions of the AI frame.
#include "engine/spells/casterai.h"

#include <cstdio>
#include <cstring>

#include "engine/base/fix.h"
#include "engine/base/strutil.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/aiframe.h"
#include "engine/behaviour/lich.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterrelease.h"
#include "engine/spells/casterval.h"
#include "engine/spells/casterweight.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spellmsg.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// Runs the spell fight of profiled creatures as a small state machine kept in each creature's
// caster_ai record. zol_caster_frame starts the fight, holds a weighted choice round once
// next_choice has passed, waits for cast_at and then calls zol_caster_release. choice holds the
// pending spell, or -1 between casts. The throw, fire and move functions work from the same
// record, and an interruption drops the pending spell. Deadlines are GameTime stamps, compared
// through passed and ahead.
int (*Zol_caster_contingency_off)(const object *creature);

namespace {

enum { FLAME_STRIKE = 59 };
constexpr fix FIGHT_PAUSE = 120 * F1_0;

// ---- Times, names and costs ----

// A time has passed: with the wrap repair by the signed difference.
int passed(fix t)
{
    // Right across a wrap while the two times lie less than half the range apart. With t at
    // 0x7FFFFFFF and GameTime one tick later the difference is 1, though a plain comparison sees a
    // large negative GameTime.
    if (Zol_fix_time_wrap)
        return (int32_t)((uint32_t)GameTime - (uint32_t)t) > 0;
    return t < GameTime;
}

fix ahead(fix t)
{
    // Positive while t still lies ahead; unsigned arithmetic keeps the subtraction defined across
    // a wrap.
    return (fix)((uint32_t)t - (uint32_t)GameTime);
}

int objnum(const object *o)
{
    return (int)(o - Objects);
}

const char *name_of(const object *o)
{
    return zol_object_name(o);
}

int melee_type(const object *c)
{
    // A creature without a row in the robot table counts as a melee type.
    return c->id >= N_robot_types || c->id >= MAX_ROBOT_TYPES || Robot_info[c->id].attack_type == 1;
}

int level_key(int spell)
{
    return zol_spell_key(spell, ZOL_SKEY_LEVEL, 1);
}

// The entry's minimum caster level: its own, else twice the spell's level
// less one (none without a "level" key).
int min_level(const caster_entry *e)
{
    if (e->min_level)
        return e->min_level;
    const int k = zol_spell_key(e->spell, ZOL_SKEY_LEVEL, 0);
    // A level 3 spell asks for caster level 5.
    return k > 0 ? 2 * k - 1 : 0;
}

int cost_of(const caster_entry *e)
{
    // A spell costs as many points as its level, so a missing level key costs 1.
    return (e->flags & ZOL_CE_FREE) ? 0 : level_key(e->spell);
}

int cleric_pool(int spell)
{
    // A spell that both classes can use is paid from the mage pool; FLAME_STRIKE is always paid
    // from the cleric pool.
    return spell == FLAME_STRIKE ||
           (zol_spell_word(spell, ZOL_SW_CLERIC_USE) && !zol_spell_word(spell, ZOL_SW_MAGE_USE));
}

int contingency_off(const object *)
{
    return 1;
}

// The cast time of the caster AI, capped at 6 s.
int cast_seconds(int spell)
{
    // Seconds for spells 56 to 61. Spell 59 has 8 here, which the cap below turns into 6.
    static const int added[6] = {2, 4, 5, 8, 1, 4};
    int t;
    if (spell >= 56 && spell <= 61)
        t = added[spell - 56];
    else if (spell >= 0 && spell <= 55)
        t = Cast_time_13[spell];
    else
        t = zol_spell_key(spell, ZOL_SKEY_CAST_TIME, 0);
    return t > 6 ? 6 : t;
}

// ---- Fight start and choice rounds ----

void fight_start(object *c, caster_ai *ai, int row, int level)
{
    const caster_profile *pr = &Caster_types[row];
    const int off = Zol_caster_contingency_off && Zol_caster_contingency_off(c);
    if (off)
        zol_spell_log("caster: obj %d %s has no contingency (switched off)", objnum(c), name_of(c));
    ai->mage_points = zol_creature_spell_points(c, 0);
    // The pool is raised to at least four points a level: at level 5 a pool of 12 becomes 20,
    // while one of 30 stays.
    if (zol_creature_mage_level(c) > 0 || (pr->extra & 2))
        ai->mage_points = ai->mage_points > 4 * level ? ai->mage_points : 4 * level;
    ai->cleric_points = zol_creature_spell_points(c, 1);
    if (zol_creature_cleric_level(c) > 0 || (pr->extra & 2))
        ai->cleric_points = ai->cleric_points > 4 * level ? ai->cleric_points : 4 * level;
    ai->side_steps = 0;
    ai->fight_on = 1;
    ai->choice = -1;
    ai->ready_raised = 0;
    // The first choice comes 0.5 to about 1.44 seconds into the fight, in steps of a sixteenth,
    // which spreads creatures that start together.
    ai->next_choice = GameTime + F1_0 / 2 + (zol_rand() % 16) * (F1_0 / 16);
    ai->out_of_points = zol_caster_out_of_points(c, row, level);
    char names[200] = "";
    int cast = 0;
    const caster_entry *list = Caster_lists[pr->list];
    // A list ends at spell 255 or at its full length, whichever comes first.
    for (int i = 0; !off && i < ZOL_CASTER_LIST_LEN && list[i].spell != 255; i++) {
        const caster_entry *e = &list[i];
        if (!(e->flags & ZOL_CE_CONTINGENCY) || level < min_level(e) || !zol_spell_has_line(e->spell))
            continue;
        if (zol_lich_no_contingency(c))
            continue;
        // Contingency spells take effect at once and take nothing from the pools here.
        zol_spell_creature_self(c, e->spell, zol_caster_level_for(c, e->spell));
        // Only the first spell shows the cast effect, however many are raised.
        if (cast++ == 0)
            zol_spell_cast_effect(e->spell, c);
        const size_t len = std::strlen(names);
        std::snprintf(names + len, sizeof names - len, "%s%s", len ? ", " : "", zol_spell_row_name(e->spell));
    }
    zol_spell_log("caster: obj %d %s notices the player at %.2f: a fight starts, level %d, points %d %d, "
                  "contingency: %s",
                  objnum(c), name_of(c), GameTime / 65536.0, level, ai->mage_points, ai->cleric_points,
                  names[0] ? names : "none");
}

// The entry can be chosen now: not a contingency, a table line, the level
// reached and the cost payable from its pool.
int usable(const caster_ai *ai, const caster_entry *e, int level)
{
    if ((e->flags & ZOL_CE_CONTINGENCY) || !zol_spell_has_line(e->spell) || level < min_level(e))
        return 0;
    return (cleric_pool(e->spell) ? ai->cleric_points : ai->mage_points) >= cost_of(e);
}

// Weighs the usable entries of the creature's list and draws one by chance. When nothing has
// weight, it works out why, a globe or a blocked missile way, and sets the state that
// zol_caster_move turns into movement.
void choice_round(object *c, caster_ai *ai, int row, int level, fix distance, int sees)
{
    ai->out_of_points = zol_caster_out_of_points(c, row, level);
    // Cleared before the weighing and read after it, to learn why no entry got any weight.
    Weight_globe = Weight_way = 0;
    const caster_entry *list = Caster_lists[Caster_types[row].list];
    // Each entry weighed once a round: the weights test missile ways.
    int weight[ZOL_CASTER_LIST_LEN] = {}, use[ZOL_CASTER_LIST_LEN] = {};
    int sum = 0;
    // Paired with the forget call after the loop, which has to run before any of the returns
    // below.
    zol_caster_ways_keep(c);
    for (int i = 0; i < ZOL_CASTER_LIST_LEN && list[i].spell != 255; i++)
        if ((use[i] = usable(ai, &list[i], level)) != 0) {
            weight[i] = zol_caster_entry_weight(c, &list[i], level, distance, sees);
            sum += weight[i];
        }
    zol_caster_ways_forget();
    // Also keeps the modulo below from dividing by zero.
    if (sum <= 0) {
        if (Weight_globe && !ai->out_of_points) {
            if (!ai->globe_melee)
                zol_spell_log("caster: obj %d %s: the Minor Globe of the player stops its spells: it fights in melee",
                              objnum(c), name_of(c));
            ai->globe_melee = 1;
        } else if (ai->globe_melee) {
            zol_spell_log("caster: obj %d %s casts again", objnum(c), name_of(c));
            ai->globe_melee = 0;
        }
        ai->next_choice = GameTime + F1_0;
        if (sees && !ai->out_of_points && Weight_way) {
            // One blocked round is only counted. The second in a row starts a side-step of two
            // seconds and resets the count.
            if (++ai->no_way_count == 1)
                return;
            ai->no_way_count = 0;
            ai->side_step_until = GameTime + 2 * F1_0;
            // side_steps is not reset until the next fight starts, so from the second side-step on
            // the creature walks to the player instead.
            if (++ai->side_steps == 1)
                zol_spell_log("caster: obj %d %s has no free way for a missile to the player: it steps to the side",
                              objnum(c), name_of(c));
            else
                zol_spell_log("caster: obj %d %s has no free way for a missile to the player after %d steps to the "
                              "side: it walks to the player",
                              objnum(c), name_of(c), ai->side_steps);
        }
        return;
    }
    if (ai->globe_melee) {
        zol_spell_log("caster: obj %d %s casts again", objnum(c), name_of(c));
        ai->globe_melee = 0;
    }
    ai->no_way_count = 0;
    // Each entry owns a stretch of the sum as long as its weight. With weights 10, 30, 20 and a
    // roll of 35, the first leaves 25 and the second is chosen, since 30 is more than 25.
    int roll = zol_rand() % sum;
    const caster_entry *chosen = nullptr;
    for (int i = 0; i < ZOL_CASTER_LIST_LEN && list[i].spell != 255 && !chosen; i++) {
        if (!use[i]) // the weights spend no points
            continue;
        const int w = weight[i];
        if (w > roll)
            chosen = &list[i];
        else
            roll -= w;
    }
    if (!chosen) {
        ai->next_choice = GameTime + F1_0;
        return;
    }
    ai->choice = chosen->spell;
    // Kept so that an interruption knows whether the spell costs points.
    ai->choice_flags = chosen->flags;
    ai->cast_at = GameTime + cast_seconds(chosen->spell) * F1_0;
    ai->chosen_at = GameTime;
    ai->ready_raised = 0;
    zol_spell_log("caster: obj %d %s chooses '%s' (%d), distance %.1f, cast at %.2f", objnum(c), name_of(c),
                  zol_spell_name(chosen->spell), chosen->spell, distance / 65536.0, ai->cast_at / 65536.0);
}

// ---- The AI frame and its questions ----

// The hammer may fly: the tests shared by the throw query and the throw.
int may_throw(const object *c, const caster_ai **out)
{
    if (zol_caster_profile_index(c) < 0 || !Zol_creatures_attack || !zol_spell_hammer_on(c) ||
        zol_spell_hammer_weapon() < 0)
        return 0;
    const caster_ai *ai = zol_caster_ai_record(c);
    // No hammer flies while a spell is pending or before the pause since the last throw is over.
    if (!ai || !ai->fight_on || ai->choice != -1 || !passed(ai->throw_again_at) || !zol_creature_sees_player(c))
        return 0;
    fix_vector start, dir;
    int seg;
    if (!zol_caster_throw_line(c, &start, &dir, &seg))
        return 0;
    if (out)
        *out = ai;
    return 1;
}

int is_creature(const object *c)
{
    // The range test matters because callers turn the pointer into an index with objnum.
    return c && c >= Objects && c < Objects + MAX_OBJECTS && c->type == OBJ_ROBOT;
}

} // namespace

int zol_caster_profile(const object *creature)
{
    return zol_caster_profile_index(creature) >= 0;
}

void zol_caster_frame(object *c, fix distance, int)
{
    const int row = zol_caster_profile_index(c);
    if (row < 0)
        return;
    const int n = zol_spell_creature_record(c);
    caster_ai *ai = zol_caster_ai_record(c);
    if (n < 0 || !ai)
        return;
    if (!Zol_creatures_attack || !zol_creature_is_hostile(c) || (c->zol_flags & ZF_FLEEING))
        return;
    // Has to come before last_in_fight is renewed below, or the pause could never run out. After
    // 120 seconds out of combat the next contact is a new fight, with fresh points and contingency
    // spells.
    if (ai->fight_on && passed(ai->last_in_fight + FIGHT_PAUSE)) {
        ai->fight_on = 0;
        ai->choice = -1;
        zol_spell_log("caster: obj %d %s: the fight is over", objnum(c), name_of(c));
    }
    if (!zol_creature_in_fight(c))
        return;
    const int level = zol_caster_level(c);
    ai->last_in_fight = GameTime;
    if (!ai->fight_on)
        fight_start(c, ai, row, level);
    // The sight line only when a round or a release uses it.
    if (ai->choice == -1) {
        if (passed(ai->next_choice))
            choice_round(c, ai, row, level, distance, zol_creature_sees_player(c));
        return;
    }
    // Raised once per cast, within its last second and for creatures that are not melee types.
    // ready_raised stops it from coming back after zol_spell_creature_take_ready has consumed it.
    if (!melee_type(c) && !ai->ready_raised && ahead(ai->cast_at) <= F1_0) {
        ai->ready_raised = 1;
        Cspell[n].ready = 1;
    }
    if (passed(ai->cast_at))
        zol_caster_release(c, distance, zol_creature_sees_player(c));
}

int zol_caster_throws(const object *creature)
{
    return may_throw(creature, nullptr);
}

int zol_caster_throw(object *c, fix distance)
{
    const caster_ai *seen = nullptr;
    if (!may_throw(c, &seen))
        return 0;
    caster_ai *ai = zol_caster_ai_record(c);
    fix_vector start, dir;
    int seg;
    // may_throw keeps its line to itself, so it is computed again for the missile.
    zol_caster_throw_line(c, &start, &dir, &seg);
    const int w = zol_spell_hammer_weapon();
    const int m = zol_create_missile(&dir, &start, seg, objnum(c), w, -1, 1);
    // The pause of three seconds starts even when no missile could be created.
    ai->throw_again_at = GameTime + 3 * F1_0;
    zol_spell_log("caster: obj %d %s throws its Spiritual Hammer at %.2f, distance %.1f, bonus %+d, missile obj %d",
                  objnum(c), name_of(c), GameTime / 65536.0, distance / 65536.0, zol_spell_hammer_bonus(c, w), m);
    return m >= 0;
}

int zol_caster_touches(const object *creature)
{
    const int row = zol_caster_profile_index(creature);
    return row >= 0 && !(Caster_types[row].extra & 8);
}

int zol_caster_fire(object *c, fix distance)
{
    if (zol_caster_profile_index(c) < 0)
        return 0;
    const caster_ai *ai = zol_caster_ai_record(c);
    // Lets the cast go up to one second before cast_at, the same window in which the ready flag is
    // raised.
    if (!ai || ai->choice < 0 || ahead(ai->cast_at) > F1_0)
        return 0;
    zol_caster_release(c, distance, zol_creature_sees_player(c));
    return 1;
}

int zol_caster_move(const object *c)
{
    const int row = zol_caster_profile_index(c);
    if (row < 0 || (Caster_types[row].extra & 8) || melee_type(c))
        return 0;
    const int extra = Caster_types[row].extra;
    const caster_ai *ai = zol_caster_ai_record(c);
    if (!ai)
        return 0;
    // Before the fight record is on, only profiles with extra bit 4 get a movement answer.
    if (!ai->fight_on)
        return ((extra & 4) && zol_creature_in_fight(c)) ? 2 : 0;
    // Tested before the pending choice, so a creature out of points or stopped by a globe gets 2
    // even with a spell waiting.
    if (ai->out_of_points || ai->globe_melee || (extra & 4))
        return 2;
    if (ai->choice >= 0)
        return 4;
    // Gives 3 during the first side-step and 2 from the second on. Once the two seconds are over,
    // the last line gives 2 or 1 by the same count.
    if (ai->side_step_until && ahead(ai->side_step_until) > 0)
        return ai->side_steps <= 1 ? 3 : 2;
    return ai->side_steps > 1 ? 2 : 1;
}

// ---- Contingency spells ----

void zol_caster_test_contingency(int on)
{
    // A null hook allows contingency spells; contingency_off answers 1 for every creature and so
    // blocks them all.
    Zol_caster_contingency_off = on ? nullptr : contingency_off;
}

void zol_caster_contingency_end(object *c)
{
    if (zol_caster_profile_index(c) < 0)
        return;
    zol_spell_log("caster: the protections of obj %d %s end", objnum(c), name_of(c));
    zol_spell_extra_end_all(c);
    // Goes through all 32 effect bits and spares only regeneration, whatever set the others.
    for (int b = 0; b < 32; b++)
        if (b != FXB_REGENERATION && (c->effects & (1u << b)))
            zol_spell_end_effect(c, b);
}

// ---- The creature spell records and the interruption ----

int zol_spell_creature_caster(const object *c)
{
    if (!is_creature(c))
        return 0;
    return zol_creature_mage_level(c) > 0 || zol_creature_cleric_level(c) > 0;
}

int zol_spell_creature_melee(const object *c)
{
    if (!is_creature(c))
        return 0;
    const int n = zol_spell_creature_record(c);
    // -2 is the mark that zol_spell_creature_weapon_cast leaves for melee.
    return n >= 0 && Cspell[n].choice == -2;
}

int zol_spell_creature_take_ready(object *c)
{
    if (!is_creature(c))
        return 0;
    const int n = zol_spell_creature_record(c);
    if (n < 0)
        return 0;
    // Reading consumes the flag: a second call returns 0 until it is raised again.
    const int r = Cspell[n].ready;
    Cspell[n].ready = 0;
    return r;
}

void zol_spell_creature_weapon_cast(object *c, int melee)
{
    if (!is_creature(c))
        return;
    const int n = zol_spell_creature_record(c);
    if (n >= 0)
        Cspell[n].choice = melee ? -2 : -1;
}

// Cancels the pending spell of a creature that was hit and returns 1 only when there was one. The
// points are lost although nothing was cast.
int zol_creature_cast_interrupt(object *c, int hit)
{
    if (!is_creature(c) || zol_caster_profile_index(c) < 0)
        return 0;
    caster_ai *ai = &Cai[objnum(c)];
    // The record still belongs to another object that used this slot, so its choice must not be
    // charged to this creature.
    if (ai->signature != c->signature) {
        zol_caster_ai_record(c);
        return 0;
    }
    if (ai->choice < 0 || !hit)
        return 0;
    const int spell = ai->choice;
    if (!(ai->choice_flags & ZOL_CE_FREE)) {
        // A reference, so that the subtraction reaches the record: a level 3 mage spell takes a
        // pool of 20 down to 17.
        int &pool = cleric_pool(spell) ? ai->cleric_points : ai->mage_points;
        pool -= level_key(spell);
    }
    const int n = zol_spell_creature_record(c);
    // Left set, the flag would still announce a cast that no longer exists.
    if (n >= 0)
        Cspell[n].ready = 0;
    ai->choice = -1;
    ai->ready_raised = 0;
    // The next choice round has to wait three seconds.
    ai->next_choice = GameTime + 3 * F1_0;
    zol_spell_log("caster: obj %d %s: the cast of '%s' is interrupted, points left %d %d", objnum(c), name_of(c),
                  zol_spell_name(spell), ai->mage_points, ai->cleric_points);
    return 1;
}
