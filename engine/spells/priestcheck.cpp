// The "priestcheck" command: the cleric rules run on the player and on the
// first living creature of the level, each check put back before the next.
#include "engine/spells/spelltest.h"

#include <cstdio>
#include <cstring>

#include "engine/character/character.h"
#include "engine/character/charstats.h"
#include "engine/character/derived.h"
#include "engine/character/turnundead.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellapply.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spellfix.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spellmsg.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

namespace {

// Casts spells by number on the live player and a live creature and compares the effect bits, end
// times, hit points and counters with fixed expected values. zol_spell_priest_check first copies
// what it will disturb into S, since before_check restores from S ahead of each check. The checks
// then set flags, levels or forced saves of their own, which must come after before_check or they
// would be wiped. After the turn class scan the command puts the saved state back and returns the
// number of failures.
enum { FB_BLESS = 1, FB_BLIND = 2, FB_DEAF = 4, FB_FREE_ACTION = 12, FB_HOLD = 14, FB_FIND_TRAPS = 20, FB_PFE = 23 };
constexpr uint32_t MF_UNDEAD = 0x1, MF_HUMANOID = 0x2, MF_LIGHT_SENSITIVE = 0x400;

// ---- The state each check starts from ----

// What every check starts from.
struct priest_state {
    // The copies are taken once per command and then only read, so a check that goes wrong cannot
    // spoil the start of the next.
    object player;
    zol_char chr;
    int32_t slots_max[2][9], slots_left[2][9];
    // Points at the live object, null when the level has no suitable creature; the next three
    // fields are filled only when it is set.
    object *creature;
    object creature_obj;
    creature_ai creature_ai_rec;
    monster_info type;
};

priest_state S;

uint32_t bit(int b)
{
    return 1u << b;
}

// Seconds from now to an end time.
double seconds_to(int32_t end)
{
    return zol_time_left(end) / 65536.0;
}

int32_t end_of(object *o, int b)
{
    // An effect without an end slot reads as 0, the same as an end time of 0.
    const int32_t *slot = zol_spell_end_slot(o, b);
    return slot ? *slot : 0;
}

// The end time that a duration of s seconds from now gives.
int32_t now_plus(int s)
{
    // Computed unsigned so that a large GameTime wraps instead of overflowing. The checks compare
    // end times for equality, which works only while GameTime stands still between the cast and
    // the comparison.
    return (int32_t)((uint32_t)GameTime + (uint32_t)s * 65536u);
}

void player_back(void)
{
    // The whole object is copied back first and then stripped of effects, pools and charges, so a
    // player who was blessed or shielded when the command started does not distort the results.
    // Those values return only with the final restore in zol_spell_priest_check.
    object *p = ConsoleObject;
    *p = S.player;
    p->effects = 0;
    std::memset(p->rp_values, 0, sizeof p->rp_values);
    obj_fire_absorb(p) = 0;
    obj_armor_pool(p) = 0;
    p->stoneskin_charges = 0;
    Zol_char = S.chr;
    std::memcpy(Zol_spell_slots_max, S.slots_max, sizeof S.slots_max);
    std::memcpy(Zol_spell_slots_left, S.slots_left, sizeof S.slots_left);
    // -1 leaves saves unforced; a check that needs a certain result sets 1 for a made save or 0
    // for a failed one afterwards.
    Priest_force_save = -1;
}

void creature_back(void)
{
    // Only what the checks change is reset here: effects, their values, hit points and the type
    // record. The rest of the object and its AI record wait for the end of the command.
    object *c = S.creature;
    if (!c)
        return;
    c->effects = 0;
    std::memset(c->rp_values, 0, sizeof c->rp_values);
    c->shields = S.creature_obj.shields;
    Monster_info[c->id] = S.type;
}

void before_check(void)
{
    player_back();
    creature_back();
}

object *first_creature(void)
{
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        // More than one hit point is required, and a creature that is exploding, marked dead or in
        // its dying animation is passed over.
        if (o->type != OBJ_ROBOT || !zol_valid_creature(o) || o->shields <= F1_0 ||
            (o->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD | OF_DESTROYED)) || o->anim_state == ANIM_DIE)
            continue;
        return o;
    }
    return nullptr;
}

// ---- The checks on the player ----

void player_checks(object *p)
{
    before_check();
    // Both casts are made at level 3 and the pool must be 36 after each; a pool that added up
    // would show 72 after the second.
    zol_spell_apply(40, p, p, 3);
    const int pool1 = obj_fire_absorb(p);
    zol_spell_apply(40, p, p, 3);
    const int pool2 = obj_fire_absorb(p);
    zol_spell_priest_line("pff_no_stack", pool1 == 36 && pool2 == 36,
                          "pool %d after the first cast, %d after the "
                          "second (36, 36)",
                          pool1, pool2);

    before_check();
    zol_spell_apply(3, p, p, 1);
    const int32_t bless_end = end_of(p, FB_BLESS);
    // Prayer is cast at level 10 over a level 1 Bless, and the end time must still be the one
    // Bless set. The Aid that follows does replace it, with 300 s from now.
    zol_spell_apply(38, p, p, 10);
    const int kept = (p->effects & bit(FB_BLESS)) && end_of(p, FB_BLESS) == bless_end;
    zol_spell_apply(1, p, p, 4);
    const int32_t aid_end = end_of(p, FB_BLESS);
    zol_spell_priest_line("bless_stack", kept && aid_end == now_plus(300),
                          "Prayer keeps the Bless timer: %d; Aid of level 4 sets %.0f s (%.0f)", kept,
                          seconds_to(aid_end), 300.0);

    before_check();
    zol_spell_apply(53, p, p, 2);
    // Both casts happen at the same game time, so a second one that added its duration to the
    // first would miss the expected 360 s.
    zol_spell_apply(53, p, p, 9);
    const int32_t pfe_end = end_of(p, FB_PFE);
    zol_spell_priest_line("pfe_no_stack", pfe_end == now_plus(360), "timer %.0f s (360)", seconds_to(pfe_end));

    const int cure_aid = Zol_fix_cure_aid;
    // Runs with the switch on and then off. With a maximum of 20 and 25 points after Aid, a cure
    // must leave 25 with the switch on and cut to 20 with it off. before_check does not restore
    // the switch, so its old value is kept aside and written back after the loop.
    for (int fix = 1; fix >= 0; fix--) {
        before_check();
        Zol_fix_cure_aid = fix;
        const int max = zol_char_max_hit_points();
        // Aid must start from full hit points, or it might not reach above the maximum and the
        // check would show nothing.
        zol_char_heal(max);
        zol_spell_apply(1, p, p, 1);
        const int aided = zol_char_hit_points();
        zol_spell_apply(10, p, p, 1);
        const int cured = zol_char_hit_points();
        const int ok = fix ? aided > max && cured == aided : aided > max && cured == max;
        zol_spell_priest_line(fix ? "cure_keeps_aid" : "cure_cuts_aid_orig", ok,
                              "%d after Aid, %d after the cure (maximum %d)", aided, cured, max);
    }
    Zol_fix_cure_aid = cure_aid;

    before_check();
    p->effects |= bit(FB_BLIND) | bit(FB_DEAF);
    // Blindness starts without an end, so an end time of 0 after the cast can only come from the
    // cast.
    if (int32_t *slot = zol_spell_end_slot(p, FB_BLIND))
        *slot = FX_NO_END;
    zol_spell_apply(42, p, p, 1);
    // The two effects end differently: deafness must be gone at once, while blindness keeps its
    // bit with the time run out until zol_spell_expire removes it.
    const int blind_zero = (p->effects & bit(FB_BLIND)) && end_of(p, FB_BLIND) == 0 && !(p->effects & bit(FB_DEAF));
    zol_spell_expire(p, 0);
    const int still_blind = (p->effects & bit(FB_BLIND)) != 0;
    zol_spell_priest_line("cure_blind_timer", blind_zero && !still_blind,
                          "blind with timer 0 after the cast: %d; blind after 0x9002C: %d", blind_zero, still_blind);

    before_check();
    // Both effects are set by hand with 100 s left. That keeps them alive through the check and
    // differs from the 1200 s that the last cast must give.
    p->effects |= bit(FB_HOLD) | bit(FB_FREE_ACTION);
    if (int32_t *slot = zol_spell_end_slot(p, FB_HOLD))
        *slot = now_plus(100);
    if (int32_t *slot = zol_spell_end_slot(p, FB_FREE_ACTION))
        *slot = now_plus(100);
    zol_spell_apply(20, p, p, 2);
    const int hold_kept = (p->effects & bit(FB_HOLD)) != 0;
    // The same spell is cast again without Free Action: the first cast must leave the hold alone,
    // this one must end it and start Free Action anew.
    zol_spell_clear_effect(p, bit(FB_FREE_ACTION));
    zol_spell_apply(20, p, p, 2);
    const int hold_ended = !(p->effects & bit(FB_HOLD));
    const int free_on = (p->effects & bit(FB_FREE_ACTION)) && end_of(p, FB_FREE_ACTION) == now_plus(1200);
    zol_spell_priest_line("free_action", hold_kept && hold_ended && free_on,
                          "Hold kept while Free Action is on: %d; ended by the second cast: %d", hold_kept, hold_ended);

    before_check();
    zol_spell_apply(51, p, p, 3);
    const int traps = (p->effects & bit(FB_FIND_TRAPS)) != 0;
    const int32_t traps_end = end_of(p, FB_FIND_TRAPS);
    zol_spell_priest_line("find_traps", traps && traps_end == now_plus(1800), "bit 20 %d, timer %.0f s (1800)", traps,
                          seconds_to(traps_end));

    before_check();
    // Stored levels are one below the real ones: 4 in the first class is the expected 5 for Magic
    // Missile, 1 in the second is the expected 2 for Bless. Each spell must pick the level of its
    // own class, not the higher of the two.
    Zol_char.class1 = 2;
    Zol_char.class2 = 0;
    Zol_char.level1 = 4;
    Zol_char.level2 = 1;
    const int bless_level = zol_spell_player_level(3), missile_level = zol_spell_player_level(33);
    zol_spell_priest_line("caster_level", bless_level == 2 && missile_level == 5, "Bless %d (2), Magic Missile %d (5)",
                          bless_level, missile_level);

    struct slot_row {
        int level, wis, slots[4];
    };
    // The two level 1 rows differ only in wisdom, 12 and 19, so the step from 1 to 4 slots is the
    // wisdom bonus alone. The other rows reach up to the fourth spell level.
    static const slot_row rows[] = {
        {1, 12, {1, 0, 0, 0}}, {1, 19, {4, 0, 0, 0}}, {5, 17, {5, 5, 2, 0}},
        {7, 18, {5, 5, 3, 2}}, {3, 18, {4, 3, 0, 0}},
    };
    for (const slot_row &r : rows) {
        before_check();
        Zol_char.class1 = 0;
        // -1 leaves the character with a single class, so no second class can add slots.
        Zol_char.class2 = -1;
        Zol_char.level1 = (int16_t)(r.level - 1);
        Zol_char.wis = (int16_t)r.wis;
        zol_spell_compute_slots();
        // Row 1 holds the cleric slots; only the first four of its nine spell levels are compared.
        const int32_t *s = Zol_spell_slots_max[1];
        const int ok = s[0] == r.slots[0] && s[1] == r.slots[1] && s[2] == r.slots[2] && s[3] == r.slots[3];
        zol_spell_priest_line("slots", ok, "cleric level %d, wisdom %d: %d %d %d %d (%d %d %d %d)", r.level, r.wis,
                              s[0], s[1], s[2], s[3], r.slots[0], r.slots[1], r.slots[2], r.slots[3]);
    }
}

// ---- The checks on a creature ----

// The creature's type with the flags of a check.
void creature_kind(object *c, uint32_t set, uint32_t clear)
{
    // Starts from the saved flags, not the current ones, so flags do not pile up between calls.
    // clear is applied last and wins over set. The record belongs to the type, so other creatures
    // of that type change with it until it is put back.
    Monster_info[c->id].flags = (S.type.flags | set) & ~clear;
}

void creature_checks(object *p, object *c)
{
    const int max = Monster_info[c->id].max_hit_points;

    // A light-sensitive creature, so that a failed save shows its damage.
    before_check();
    creature_kind(c, MF_LIGHT_SENSITIVE, 0);
    // With a single hit point left and the save forced to succeed, neither damage nor blindness
    // may appear.
    c->shields = F1_0;
    Priest_force_save = 1;
    fix hp = c->shields;
    zol_spell_apply(31, c, p, 1);
    const double saved_damage = (hp - c->shields) / 65536.0;
    const int saved_blind = (c->effects & bit(FB_BLIND)) != 0;
    zol_spell_priest_line("light_save", saved_damage == 0 && !saved_blind, "saved: damage %.1f, blind %d", saved_damage,
                          saved_blind);

    // Enough hit points that the damage cannot kill it.
    before_check();
    creature_kind(c, MF_LIGHT_SENSITIVE, 0);
    // Raising the hit points to 100 keeps the creature alive, so the blindness can still be read
    // after the damage.
    if (c->shields < 100 * F1_0)
        c->shields = 100 * F1_0;
    Priest_force_save = 0;
    hp = c->shields;
    zol_spell_apply(31, c, p, 1);
    const double damage = (hp - c->shields) / 65536.0;
    const int blind = (c->effects & bit(FB_BLIND)) != 0;
    const int32_t blind_end = end_of(c, FB_BLIND);
    zol_spell_priest_line("light_fail", damage >= 1.0 && blind && blind_end == now_plus(4200),
                          "failed: damage %.1f, blind for %.0f s (4200)", damage, seconds_to(blind_end));

    before_check();
    zol_spell_apply(1, c, p, 1);
    // Puts the creature 5 points above its maximum by hand, so the result does not hang on what
    // Aid gave. With a maximum of 30 it has 35, and ending the effect must bring it back to 30.
    c->shields = (max + 5) * F1_0;
    zol_spell_end_effect(c, FB_BLESS);
    zol_spell_priest_line("bless_end_creature", c->shields == max * F1_0, "%.1f after the end (maximum %d)",
                          c->shields / 65536.0, max);

    before_check();
    creature_kind(c, MF_UNDEAD, 0);
    // One hit point leaves room to heal, so an unchanged value shows that the cure did nothing to
    // an undead.
    c->shields = F1_0;
    zol_spell_apply(11, c, p, 1);
    zol_spell_priest_line("cure_undead", c->shields == F1_0, "%.1f after Cure Serious Wounds (1.0)",
                          c->shields / 65536.0);

    before_check();
    creature_kind(c, 0, MF_UNDEAD);
    c->shields = F1_0;
    zol_spell_apply(11, c, p, 1);
    const fix after = c->shields;
    // The creature starts at 1, so 4 to 18 means 3 to 17 points healed; the last test keeps the
    // cure from passing the maximum.
    zol_spell_priest_line("cure_living", after >= 4 * F1_0 && after <= 18 * F1_0 && after <= max * F1_0,
                          "%.1f after Cure Serious Wounds (4 to 18, at most the maximum %d)", c->shields / 65536.0,
                          max);

    // The holds fail their saves: only the rules decide.
    before_check();
    Priest_force_save = 0;
    // One count serves both casts. The undead must be refused without using it up, because the
    // humanoid needs it next and must bring it to 0.
    Hold_count[1] = 1;
    // Undead with the humanoid flag cleared, then the reverse below, so the two casts differ only
    // in these flags.
    creature_kind(c, MF_UNDEAD, MF_HUMANOID);
    zol_spell_apply(52, c, p, 3);
    const int undead_held = (c->effects & bit(FB_HOLD)) != 0;
    creature_kind(c, MF_HUMANOID, MF_UNDEAD);
    zol_spell_apply(52, c, p, 3);
    const int held = (c->effects & bit(FB_HOLD)) != 0;
    const int32_t hold_end = end_of(c, FB_HOLD);
    zol_spell_priest_line("hold_person", !undead_held && held && hold_end == now_plus(360) && Hold_count[1] == 0,
                          "undead held: %d; humanoid held for %.0f s (360); counter %d (0)", undead_held,
                          held ? seconds_to(hold_end) : 0.0, Hold_count[1]);

    before_check();
    Priest_force_save = 0;
    // The same humanoid and the same failed save as before, but with the count used up: the spell
    // must not take hold.
    Hold_count[1] = 0;
    creature_kind(c, MF_HUMANOID, MF_UNDEAD);
    zol_spell_apply(52, c, p, 3);
    const int held_at_0 = (c->effects & bit(FB_HOLD)) != 0;
    zol_spell_priest_line("hold_person_counter", !held_at_0, "held with the counter at 0: %d (0)", held_at_0);

    before_check();
    int in_range = 1;
    // The count is rolled, so one cast proves little. in_range stays 0 after the first value
    // outside 1 to 4.
    for (int i = 0; i < 20; i++) {
        zol_spell_missiles(52, 3, SPELL_ROLL);
        in_range = in_range && Hold_count[1] >= 1 && Hold_count[1] <= 4;
    }
    zol_spell_priest_line("hold_person_cast", in_range, "20 casts set the counter to 1 to 4: %d", in_range);
}

// ---- Turn classes ----

// A turn class is a kind of 0 to 8, or 15 for a creature that cannot be
// turned, with no bit but the may-be-tried bit beside it.
void turn_classes(void)
{
    int failed = 0;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        // A negative answer means there is nothing to judge for this object, so it is skipped.
        const int bits = zol_combat_priest_turn_bits(o);
        if (bits < 0)
            continue;
        const int kind = bits & 0x0f;
        // The low four bits are the kind and 0x10 is the bit allowed beside it. 0x13 passes as
        // kind 3 and 0x0f passes as 15, while 0x09 fails on its kind and 0x25 on the extra bit
        // 0x20.
        if ((bits & ~0x1f) == 0 && (kind <= 8 || kind == 15))
            continue;
        failed = 1;
        zol_spell_priest_line("turn_class", 0, "obj %d %s: bits 0x%02x", i, zol_object_name(o), bits);
    }
    // Failures are reported one line per creature, a pass with a single line for the level.
    if (!failed)
        zol_spell_priest_line("turn_class", 1, "all creatures of the level");
}

} // namespace

// ---- The command ----

int zol_spell_priest_check(void)
{
    object *p = ConsoleObject;
    // Nothing has been saved or changed yet, so this return needs no restore. It reports 1, which
    // the caller sees as a failure.
    if (!p || !Zol_char.valid) {
        zol_char_log("priestcheck: FAIL setup: no player or no character");
        return 1;
    }
    Priest_failures = 0;
    S.player = *p;
    S.chr = Zol_char;
    std::memcpy(S.slots_max, Zol_spell_slots_max, sizeof S.slots_max);
    std::memcpy(S.slots_left, Zol_spell_slots_left, sizeof S.slots_left);
    // before_check leaves the hold counters alone, so they are kept here and written back at the
    // end.
    const int hold_counts[2] = {Hold_count[0], Hold_count[1]};
    S.creature = first_creature();
    if (S.creature) {
        S.creature_obj = *S.creature;
        S.creature_ai_rec = Ail[S.creature - Objects];
        S.type = Monster_info[S.creature->id];
    }

    player_checks(p);
    if (S.creature)
        creature_checks(p, S.creature);
    else
        zol_char_log("priestcheck: no creature in the level: the creature checks were not run");
    turn_classes();

    // Everything as it was before the checks.
    *p = S.player;
    // The character is copied back before zol_char_recompute, so that the derived values come from
    // the restored character and not from the last check's.
    Zol_char = S.chr;
    std::memcpy(Zol_spell_slots_max, S.slots_max, sizeof S.slots_max);
    std::memcpy(Zol_spell_slots_left, S.slots_left, sizeof S.slots_left);
    zol_char_recompute();
    Priest_force_save = -1;
    Hold_count[0] = hold_counts[0];
    Hold_count[1] = hold_counts[1];
    // Here the whole creature returns, with its effects and its AI record, unlike in
    // creature_back. The type is written back through the id that the checks left unchanged.
    if (object *c = S.creature) {
        Monster_info[c->id] = S.type;
        *c = S.creature_obj;
        Ail[c - Objects] = S.creature_ai_rec;
    }
    // S outlives the command, so the pointer is dropped: the object slot may hold something else
    // by the next run.
    S.creature = nullptr;
    zol_char_log("priestcheck: %d failed", Priest_failures);
    return Priest_failures;
}
