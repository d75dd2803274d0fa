// The spell test of the character test interpreter.
#include "engine/spells/spelltest.h"

#include "engine/character/character.h"
#include "engine/character/charstats.h"
#include "engine/character/derived.h"
#include "engine/creatures/objlog.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casting.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellapply.h"
#include "engine/spells/spellarea.h"
#include "engine/spells/spellframe.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// Runs one spell through the ordinary application code against the player or a chosen creature and
// logs what changed. Each trial snapshots the object and the character record, applies the spell
// once per missile, compares hit points and effect bits with their values from before, then puts
// both snapshots back so that the next trial starts from the same state. Acid burns live in the
// shared Acid table outside those snapshots, so they are removed separately. A trial count below 1
// leaves the result of a single trial in place.
enum { SPELL_BURNING_HANDS = 4, SPELL_HASTE = 21, SPELL_PRAYER = 38 };

static int hit_points(const object *o)
{
    // The player's hit points come from the character record, a creature's from its fixed-point
    // shields, so both end up as whole points.
    return o == ConsoleObject ? zol_char_hit_points() : f2i(o->shields);
}

static void drop_acid(const object *o)
{
    // The signature is compared along with the index, so a burn whose target had the same slot but
    // another signature is left alone.
    for (acid_burn &a : Acid)
        if (a.used && a.target == (int)(o - Objects) && a.target_sig == o->signature)
            a.used = 0;
}

void zol_spell_test(int spell, int level, int target, int trials)
{
    object *p = ConsoleObject;
    if (spell < 0 || spell >= N_spell_types || !zol_spell_has_line(spell) || !p) {
        zol_spell_log("spelltest: spell %d is not in the tables", spell);
        return;
    }
    const int arc = spell == SPELL_BURNING_HANDS && Zol_fix_burning_hands;
    object *t = p;
    // A self-cast spell or a negative target keeps t on the player, and the target number is then
    // not checked.
    if (!zol_spell_self_cast(spell) && target >= 0) {
        if (target > Highest_object_index ||
            (Objects[target].type != OBJ_ROBOT && Objects[target].type != OBJ_PLAYER)) {
            zol_spell_log("spelltest: obj %d is not a creature", target);
            return;
        }
        t = &Objects[target];
    }
    if (level < 1)
        level = 1;
    const int n = trials < 1 ? 1 : trials;
    // Prayer under the prayer rule is applied straight to the target even though its line says
    // AREA.
    const int area = zol_spell_is_area(spell) && !(spell == SPELL_PRAYER && zol_spell_prayer_rule(spell));
    const int tn = (int)(t - Objects);
    const char *name = zol_spell_name(spell);
    long total = 0;
    for (int trial = 1; trial <= n; trial++) {
        const int hp = hit_points(t);
        const uint32_t fx = t->effects;
        // Both copies must be taken before the first application, since the spell may write to
        // either of them.
        const object saved = *t;
        const zol_char saved_char = Zol_char;
        const int apps = arc ? 1 : zol_spell_missiles(spell, level, SPELL_ROLL);
        if (spell == SPELL_HASTE) {
            Haste_count = level;
            zol_spell_log("spell: Haste counter %d", Haste_count);
        }
        const char *suffix = arc ? " (arc)" : zol_spell_is_area(spell) ? " (area)" : "";
        zol_spell_log("spelltest: '%s' (%d) level %d on obj %d %s (level %d), trial %d: %d missiles%s, hit points %d, "
                      "effects 0x%08x",
                      name, spell, level, tn, t == p ? "you" : zol_object_name(t), zol_spell_target_level(t, spell),
                      trial, apps, suffix, hp, fx);
        for (int i = 0; i < apps; i++) {
            if (!arc && area) {
                // The position is copied so that the centre of the area stays fixed while the
                // spell changes the target.
                const fix_vector at = t->pos;
                zol_spell_area(spell, &at, t->segnum, p, level);
            } else
                zol_spell_apply_noted(spell, t, p, level);
        }
        const int now = hit_points(t);
        zol_spell_log("spelltest: result: hit points %d to %d (damage %d), effects 0x%08x to 0x%08x", hp, now, hp - now,
                      fx, t->effects);
        for (int b = 0; b < 32; b++) {
            // Only bits that went from clear to set are listed; with 0x3 before and 0x6 after,
            // just bit 2 is reported.
            if (!(t->effects & (1u << b)) || (fx & (1u << b)))
                continue;
            const int32_t *slot = zol_spell_end_slot(t, b);
            if (!slot)
                zol_spell_log("spelltest:   new effect %s, no timer", zol_spell_fx_name(1u << b));
            else if (*slot == FX_NO_END)
                zol_spell_log("spelltest:   new effect %s, no end", zol_spell_fx_name(1u << b));
            else
                zol_spell_log("spelltest:   new effect %s, %.1f seconds", zol_spell_fx_name(1u << b),
                              zol_time_left(*slot) / 65536.0);
        }
        for (const acid_burn &a : Acid)
            if (a.used && a.target == tn && a.target_sig == t->signature)
                zol_spell_log("spelltest:   '%s' burns for rounds 2 to %d", zol_spell_name(a.spell), a.rounds);
        // This return comes before the restore, so damage, effects and burns stay on the target.
        if (trials < 1)
            return;
        // Healing counts as negative damage: 10 to 14 hit points adds -4 to the total.
        total += hp - now;
        // Burns are matched by the target's signature, so they are dropped while t still is the
        // object they were attached to.
        drop_acid(t);
        *t = saved;
        Zol_char = saved_char;
        // This has to follow the restore of Zol_char, so that the recomputation starts from the
        // restored record.
        if (t == p)
            zol_char_recompute();
    }
    if (n > 1)
        zol_spell_log("spelltest: '%s' level %d: mean damage %.2f over %d trials", name, level, (double)total / n, n);
}
