// The per-spell effects and the gates before them.
#include "engine/spells/spellapply.h"

#include <cstdio>
#include <cstring>

#include "engine/base/msgsink.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/dragon.h"
#include "engine/behaviour/invis.h"
#include "engine/behaviour/morale.h"
#include "engine/character/character.h"
#include "engine/character/charstats.h"
#include "engine/character/derived.h"
#include "engine/character/itemuse.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/spells/blindfear.h"
#include "engine/spells/casting.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/playerhold.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellarea.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelldamage.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spellfix.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spellmsg.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/sound/digi.h"

// Carries out one spell on one target. zol_spell_apply turns away unfit targets, works out the
// target's level and passes the cast through the gates for allies, dragons, protection, globe and
// mirror images; what is left goes to effect(), which switches on the spell id and falls back on
// the Timed table for spells that just start a timer. The result is the damage done, or 0. The
// hold, sleep, slow and haste effects draw on counters that must be set before the first target of
// a cast, and the messages use names that zol_spell_apply sets just before the effect.
acid_burn Acid[SPELL_ACID];
int Hammer_hand, Hammer_hand_type, Hammer_hand_id;

// Masks for the flags word of Monster_info, read through creature_flags.
constexpr uint32_t MF_UNDEAD = 0x1, MF_NO_SCARE = 0x8, MF_NO_SLEEP = 0x10, MF_EXTRAPLANAR = 0x100, MF_BLIND = 0x200,
                   MF_LIGHT_SENSITIVE = 0x400;
// These are bit numbers in an object's effects word, not masks, so they go through bit() before
// any test. Several effects are used by plain number further down: 3 chill touch, 6 detect magic,
// 11 flying, 15 infravision, 19 jump and 23 Protection From Evil.
enum {
    FB_ARMOR = 0,
    FB_BLESS = 1,
    FB_BLIND = 2,
    FB_DEAF = 4,
    FB_CONFUSION = 5,
    FB_PROT_FIRE = 9,
    FB_HASTE = 13,
    FB_HOLD = 14,
    FB_FREE_ACTION = 12,
    FB_IMP_INVIS = 16,
    FB_INVIS = 17,
    FB_ULNO = 22,
    FB_REGEN = 24,
    FB_SLEEP = 26,
    FB_SLOW = 27,
    FB_STONESKIN = 29,
    FB_STRENGTH = 30,
    FB_FEAR = 8
};
// 3932160 in 16.16, the same value as the 0x3c0000 that spaces the acid rounds.
constexpr fix MINUTE = 60 * F1_0;

// ---- Target levels, durations and the rule ----

static int is_player(const object *o)
{
    return o && o->type == OBJ_PLAYER;
}
static uint32_t bit(int b)
{
    // Unsigned, since bit 31 is in use (Magical Vestment) and would not fit a signed shift.
    return 1u << b;
}
static int minutes(fix d)
{
    // Rounds down: 150 seconds read as 2 minutes and 45 seconds as 0, which is why hold_person has
    // a separate text in seconds.
    return (int)(d / MINUTE);
}

// The level a target counts as in saves, level limits and pool costs. For the player it depends on
// the spell too, because a character with two classes may cast it at either level.
int zol_spell_target_level(const object *target, int spell)
{
    if (!target)
        return 1;
    if (target->type == OBJ_ROBOT) {
        if (!zol_valid_creature(target))
            return 1;
        // Taken from the full hit points, so wounds do not lower it: 45 points make level 5, 5
        // points are raised to level 1 and 200 points are cut to 18.
        int l = Monster_info[target->id].max_hit_points / 8;
        return l < 1 ? 1 : l > 18 ? 18 : l;
    }
    if (is_player(target))
        return Zol_char.valid ? zol_spell_player_level(spell) : 1;
    return 1;
}

fix zol_spell_player_factor(fix duration)
{
    const int wis = Zol_char.wis;
    // A wisdom of 1 would double the time and 0 would divide by zero, so both leave it as it is.
    // An endless effect must not be scaled, or it would turn into a timed one.
    if (!Zol_char.valid || wis <= 1 || duration >= FX_NO_END)
        return duration;
    // Wisdom 10 turns 60 seconds into 12, and wisdom 2 changes nothing. The 64-bit step keeps the
    // doubling from overflowing.
    return (fix)((int64_t)duration * 2 / wis);
}

static uint32_t creature_flags(const object *o)
{
    // The check comes before the table is indexed; an object that is not a valid creature simply
    // has no flags.
    return zol_valid_creature(o) ? Monster_info[o->id].flags : 0;
}

static int rule_ok(const spell_rule *rule, int spell, object *target, object *caster, int tlevel, int level)
{
    // Packs what the rule row needs to know of the target: 1 for undead, 2 for creature flag 0x2.
    // Being one's own target is passed separately.
    uint32_t traits = 0;
    if (creature_flags(target) & MF_UNDEAD)
        traits |= 1;
    if (creature_flags(target) & 0x2)
        traits |= 2;
    return zol_spell_row_allows(rule, spell, target, caster == target, tlevel, level, (int)traits);
}

// ---- Effect starts and Pesk's Acid Arrows ----

// Starts the spell's effect bit: 1 when it started.
static int start(object *target, int b, fix duration)
{
    // The return value matters to callers that print a message or do more work only when the
    // effect really began.
    return zol_spell_start_effect(target, bit(b), duration);
}

static int sides(int n)
{
    return zol_rand() % n + 1;
}

static fix acid_arrow(int spell, object *target, object *caster, int level)
{
    const char *name = zol_spell_name(spell);
    // Without the fix the arrow is one burst, with a count that grows by 2 every three levels:
    // level 7 passes 7 / 3 * 2 + 2 = 6.
    if (!Zol_fix_pesk_acid)
        return zol_spell_dice_damage(spell, target, caster, level, 2, level / 3 * 2 + 2, 0);
    // Level 5 needs 16, and from level 18 on the number stays at 3. A miss ends the spell with no
    // damage and no later rounds.
    int thac0 = 21 - level;
    if (thac0 < 3)
        thac0 = 3;
    zol_xp_roll_clear();
    if (!zol_spell_attack_roll(spell, target, caster, thac0, 0, 0, " (Zol_fix_pesk_acid, fighter THAC0)"))
        return 0;
    // Level 7 burns for 7 / 3 + 1 = 3 rounds: the first is dealt here and the other two are left
    // to the Acid entry.
    const int rounds = level / 3 + 1;
    zol_spell_log("spell: '%s': acid round 1 of %d on obj %d %s at %.2f", name, rounds, (int)(target - Objects),
                  is_player(target) ? "you" : zol_object_name(target), GameTime / 65536.0);
    // Two separate draws of 0 to 3 plus 2 make a true 2d4, from 2 to 8 with 5 the most likely. A
    // single draw over that range would be flat.
    const int a = zol_rand() % 4, b = zol_rand() % 4;
    const int dmg = a + b + 2;
    zol_xp_dmg_start(2, 4, dmg);
    // Regeneration goes off as soon as the acid hits, before the damage is dealt.
    target->effects &= ~bit(FB_REGEN);
    const fix done = zol_spell_damage(spell, target, caster, level, dmg, 0);
    // Asked after the damage, because the first round may have killed the target. A creature needs
    // at least one whole hit point left and must not be in its death animation.
    const int lives = is_player(target) ? !Player_is_dead && !Zol_player_dead
                                        : target->shields >= F1_0 && target->anim_state != ANIM_DIE;
    // Level 3 is the first with a second round (3 / 3 + 1 = 2), so lower levels need no entry.
    if (level > 2 && lives) {
        for (acid_burn &e : Acid) {
            if (e.used)
                continue;
            e = acid_burn{};
            e.used = 1;
            // The object index is stored with its signature, so that a later round can tell
            // whether the slot still holds the same object. No caster is stored as -1.
            e.target = (int16_t)(target - Objects);
            e.target_sig = target->signature;
            e.caster = caster ? (int16_t)(caster - Objects) : (int16_t)-1;
            e.caster_sig = caster ? caster->signature : 0;
            e.spell = (int16_t)spell;
            e.level = (int16_t)level;
            e.round = 1;
            e.rounds = (int16_t)rounds;
            e.start = GameTime;
            // The next round is due 60 seconds from now. The sum is unsigned so that the clock may
            // wrap.
            e.next = (int32_t)((uint32_t)GameTime + 0x3c0000u);
            return done;
        }
        // A full table costs the target nothing more; the damage of the first round still stands
        // and is returned.
        zol_spell_log("spell: '%s': no free acid entry, the acid ends after the first round", name);
    }
    return done;
}

// ---- The timed effects ----

// The timed effects that only start, with their two message forms.
struct timed_row {
    // The form and the text belong together: texts of form 1 and 2 have two %s before the %d,
    // those of form 0 have one. Changing one without the other would shift the arguments of the
    // format.
    int16_t spell, bit, form; // form 1 "are", 2 "have", 0 the target's name
    const char *self_text, *other_text;
};
// Some spells share an effect bit: 3 and 38 use bit 1, 18 and 43 use bit 10, 39 and 53 use bit 23.
// Such a pair cannot be told apart once it runs. Spells 21 and 47 pass counter checks in effect()
// before their row is used.
static const timed_row Timed[] = {
    {3, 1, 1, "%s %s blessed for %d minutes.", "Bless cast on %s by %s for %d minutes."},
    {15, 7, 2, "%s %s feather fall for %d minutes.", "Feather fall cast on %s by %s for %d minutes."},
    {18, 10, 2, "%s %s fire tolerance for %d minutes.", "Flame Walk cast on %s by %s for %d minutes."},
    {29, 21, 0, "%s can levitate for %d minutes.", "Levitate cast on %s by %s for %d minutes."},
    {35, 31, 2, "%s %s Magical Vestment for %d minutes.", "Magical Vestment cast on %s by %s for %d minutes."},
    {38, 1, 2, "%s %s Prayer for %d minutes.", "Prayer cast on %s by %s for %d minutes."},
    {39, 23, 2, "%s %s Protection From Evil for %d minutes.", "Protection From Evil cast on %s by %s for %d minutes."},
    {53, 23, 2, "%s %s Protection From Evil for %d minutes.", "Protection From Evil cast on %s by %s for %d minutes."},
    {43, 10, 2, "%s %s Fire Resistance for %d minutes.", "Resist Fire cast on %s by %s for %d minutes."},
    {45, 25, 1, "%s %s Shielded for %d minutes.", "Shield cast on %s by %s for %d minutes."},
    {48, 28, 0, "%s may Spider Climb for %d minutes.", "Spider Climb cast on %s by %s for %d minutes."},
    {51, 20, 0, "%s can Find Traps for %d minutes.", "Find Traps cast on %s by %s for %d minutes."},
    {21, 13, 2, "%s %s Haste for %d minutes.", "Haste cast on %s by %s for %d minutes."},
    {47, 27, 1, "%s %s Slowed for %d minutes.", "Slow cast on %s by %s for %d minutes."},
};

static void timed_message(const timed_row &r, int self, int value)
{
    zol_spell_message_form(self, r.self_text, r.form, r.other_text, value);
}

static const timed_row *timed_row_of(int spell)
{
    // A null result means the spell has no timed row, and effect() then does nothing.
    for (const timed_row &r : Timed)
        if (r.spell == spell)
            return &r;
    return nullptr;
}

// ---- Color Spray, holds, Sleep and Dispel Magic ----

static void color_spray(int spell, object *target, object *caster, int level, int tlevel)
{
    // A target that cannot be blinded, or already is, escapes all three outcomes and rolls no
    // save.
    if ((creature_flags(target) & MF_BLIND) || (target->effects & bit(FB_BLIND)))
        return;
    if (zol_spell_effect_save(spell, target, caster, tlevel, level))
        return;
    const char *name = zol_spell_name(spell);
    const int player = is_player(target);
    // The outcome depends on the target's level against the caster's. A level 5 caster knocks out
    // targets up to level 5, blinds levels 6 and 7 and stuns level 8 and above.
    if (tlevel <= level) {
        // 2 to 8 whole minutes, rolled here instead of taken from zol_spell_time.
        const fix d = (fix)(((zol_rand() % 7) * 60 + 120) * F1_0);
        start(target, FB_SLEEP, d);
        if (player)
            start(target, FB_BLIND, d);
        zol_spell_message("%s %s struck unconscious by %s.", Msg_ts, Msg_were, name);
    } else if (tlevel <= level + 2) {
        start(target, FB_BLIND, (fix)(sides(4) * 60 * F1_0));
        zol_spell_message("%s %s blinded by %s.", Msg_ts, Msg_were, name);
    } else {
        // Free Action and a running hold matter just for the stun, since that is the one outcome
        // that uses the hold bit.
        if (target->effects & (bit(FB_FREE_ACTION) | bit(FB_HOLD)))
            return;
        fix d = MINUTE;
        // For the player the minute shrinks with wisdom: at 12 it is 10 seconds.
        if (player)
            d = zol_spell_player_factor(d);
        start(target, FB_HOLD, d);
        if (player)
            start(target, FB_CONFUSION, d);
        zol_spell_message("%s %s stunned by %s.", Msg_ts, Msg_were, name);
    }
}

static void hold_person(int spell, object *target, object *caster, int level, int tlevel)
{
    // Tested before the save and the counter, so a target that cannot be held uses up neither.
    if (target->effects & (bit(FB_HOLD) | bit(FB_FREE_ACTION)))
        return;
    if (zol_spell_effect_save(spell, target, caster, tlevel, level))
        return;
    fix d = zol_spell_time(spell, level, SPELL_ROLL);
    if (is_player(target)) {
        d = zol_spell_player_factor(d);
        // With the hold fix on, this time replaces the one scaled by wisdom instead of adding to
        // it.
        if (zol_hold_fix_on())
            d = zol_hold_player_time();
    }
    // A reference to the counter of this spell, slot 0 for spell 22 and slot 1 for 52, so the
    // decrement below lasts for the rest of the cast.
    int &count = Hold_count[spell == 52];
    // Comes after the save: a target that resists does not use up a place, and the next one can
    // still be held.
    if (count <= 0) {
        zol_spell_log("spell: Hold Person counter is 0: no effect");
        return;
    }
    count--;
    start(target, FB_HOLD, d);
    const int self = caster == target;
    // 150 seconds are shown as 2 minutes and 40 seconds as 40 seconds; minutes() would show the
    // latter as 0.
    if (d >= MINUTE)
        zol_spell_message_form(self, "%s %s held for %d minutes.", 1, "Hold Person cast on %s by %s for %d minutes.",
                               minutes(d));
    else
        zol_spell_message_form(self, "%s %s held for %d seconds.", 1, "Hold Person cast on %s by %s for %d seconds.",
                               (int)(d / F1_0));
    zol_spell_cast_on_top(spell, target, d);
}

static void hold_undead(int spell, object *target, object *caster, int level, int tlevel)
{
    if (target->effects & (bit(FB_HOLD) | bit(FB_FREE_ACTION)))
        return;
    if (zol_spell_effect_save(spell, target, caster, tlevel, level))
        return;
    // Two limits apply at once: how many undead may be held, and how many levels they may have
    // together.
    if (Hold_undead_count <= 0) {
        zol_spell_log("spell: Hold Undead counter is 0: no effect");
        return;
    }
    // A level 6 caster starts with 6 levels. Holding a level 4 undead leaves 2, so a level 3 one
    // is passed over while a level 2 one can still be held. A refusal takes nothing from either
    // counter.
    if (Zol_fix_hold_undead_hd && tlevel > Hold_undead_hd) {
        zol_spell_log("spell: Hold Undead has %d levels left: obj %d of level %d is not held", Hold_undead_hd,
                      (int)(target - Objects), tlevel);
        return;
    }
    Hold_undead_hd -= tlevel;
    Hold_undead_count--;
    const fix d = zol_spell_time(spell, level, SPELL_ROLL);
    start(target, FB_HOLD, d);
    zol_spell_message("Hold Undead cast on %s by %s for %d minutes.", Msg_t, Msg_c, minutes(d));
    zol_spell_cast_on_top(spell, target, d);
}

static int sleep_resists(const object *target)
{
    if (target->type == OBJ_ROBOT) {
        // Creatures of a resisting type shrug it off nine times in ten; the others have no
        // resistance here.
        return zol_spell_resisting_type(target) && zol_rand() % 10 < 9;
    }
    // Bit 0 of the character's flags gives a 3 in 10 chance. Race 2 first tries 9 in 10 and, if
    // that fails, may still use the bit, which together makes 93 in 100.
    const int half = Zol_char.valid && (Zol_char.flags & 1);
    if (Zol_char.valid && Zol_char.race == 2) {
        if (zol_rand() % 10 < 9)
            return 1;
        return half && zol_rand() % 10 < 3;
    }
    return half && zol_rand() % 10 < 3;
}

static void sleep_spell(int spell, object *target, object *caster, int level, int tlevel)
{
    if ((creature_flags(target) & MF_NO_SLEEP) || (target->effects & bit(FB_SLEEP)))
        return;
    if (sleep_resists(target))
        return;
    // A creature costs a quarter of its full hit points, so 45 points cost 11. A target without
    // creature data costs twice its level, so level 3 costs 6.
    const int cost = zol_valid_creature(target) ? Monster_info[target->id].max_hit_points / 4 : 2 * tlevel;
    const int n = (int)(target - Objects);
    const char *tn = is_player(target) ? "you" : zol_object_name(target);
    // A target that is too dear leaves the pool untouched, so a weaker one later in the same cast
    // may still fall asleep.
    if (Sleep_pool < cost) {
        zol_spell_log("spell: Sleep pool %d, obj %d %s costs %d: no effect", Sleep_pool, n, tn, cost);
        return;
    }
    Sleep_pool -= cost;
    zol_spell_log("spell: Sleep pool %d left after obj %d %s (cost %d)", Sleep_pool, n, tn, cost);
    const fix d = zol_spell_time(spell, level, SPELL_ROLL);
    start(target, FB_SLEEP, d);
    // The player is blinded for the same time as well, as with Color Spray's knockout.
    if (is_player(target))
        start(target, FB_BLIND, d);
    zol_spell_message_form(caster == target, "%s will be Sleeping for %d minutes.", 0,
                           "Sleep cast on %s by %s for %d minutes.", minutes(d));
}

static int dispel(int spell, object *target)
{
    char list[240];
    list[0] = 0;
    auto add = [&](const char *name) {
        // Appends with a comma once something is there. Each write is limited to the room left in
        // the buffer, so a long list is cut short and stays terminated.
        const size_t n = std::strlen(list);
        std::snprintf(list + n, sizeof list - n, "%s%s", n ? ", " : "", name);
    };
    // The names come from this copy, and the whole list has to be built before anything is ended:
    // the extra effects could not be named any more once zol_spell_extra_end has removed them.
    const uint32_t fx = target->effects;
    for (int b = 0; b <= 30; b++) {
        // The two invisibility bits are skipped here and listed once, by one name, below.
        // Regeneration is skipped because Dispel Magic leaves it running. Bit 31 lies outside the
        // loop and gets its name by hand.
        if (!(fx & bit(b)) || b == FB_IMP_INVIS || b == FB_INVIS || b == FB_REGEN)
            continue;
        const char *name = Fx_expired[b];
        if (b == FB_DEAF)
            name = "Deafness";
        else if (b == 7)
            name = zol_spell_name(15);
        if (name)
            add(name);
    }
    if (fx & bit(31))
        add("Magical Vestment");
    if (fx & (bit(FB_IMP_INVIS) | bit(FB_INVIS)))
        add("Invisibility");
    if (zol_spell_images(target) > 0)
        add(zol_spell_name(56));
    if (zol_spell_minor_globe(target))
        add(zol_spell_name(57));
    if (zol_spell_hammer_on(target))
        add(zol_spell_name(58));
    if (zol_spell_prot_good(target))
        add(zol_spell_name(61));
    if (list[0])
        zol_spell_message("Dispel Magic cast on %s by %s ends: %s.", Msg_t, Msg_c, list);
    else
        zol_spell_message("Dispel Magic cast on %s by %s: no effect to end.", Msg_t, Msg_c);
    zol_spell_extra_end(target, XFX_ALL, 1);
    for (int b = 0; b < 32; b++)
        if ((fx & bit(b)) && (target->effects & bit(b)) && b != FB_REGEN)
            zol_spell_end_effect(target, b);
    (void)spell;
    return 0;
}

// ---- Light, Fear, Mind Blast, Abjure, the hammer and Ulno's ----

// The light spells on a target: blindness, and damage to light-sensitive
// creatures.
static fix light_on(const spell_rule *rule, int spell, object *target, object *caster, int level, int tlevel)
{
    // An immune or already blinded target leaves before the save is rolled.
    if (!rule_ok(rule, spell, target, caster, tlevel, level) || (creature_flags(target) & MF_BLIND) ||
        (target->effects & bit(FB_BLIND)))
        return 0;
    if (zol_spell_effect_save(spell, target, caster, tlevel, level))
        return 0;
    const fix d = zol_spell_time(spell, level, SPELL_ROLL);
    // If the blindness does not start there is no damage either, and no message.
    if (!start(target, FB_BLIND, d))
        return 0;
    zol_spell_cast_effect(spell, target);
    const char *name = zol_spell_name(spell);
    // Spells 8 and 9 have no end, so dividing their time into minutes would print a meaningless
    // number.
    if (d >= FX_NO_END)
        zol_spell_message("%s %s blinded by %s indefinitely.", Msg_ts, Msg_were, name);
    else
        zol_spell_message("%s %s blinded by %s for %d minutes.", Msg_ts, Msg_were, name, minutes(d));
    fix done = 0;
    // Light hurts just the light-sensitive creatures; for everyone else the result stays 0.
    if (creature_flags(target) & MF_LIGHT_SENSITIVE)
        done = zol_spell_dice_damage(spell, target, caster, level, -1, 0, 0);
    if (is_player(target)) {
        // Adds 254 and keeps the sum within -30 and 30, so from 0 each colour jumps straight to
        // 30. All three get the same push, which makes the flash white.
        auto flash = [](int &v) { v = v + 254 > 30 ? 30 : v + 254 < -30 ? -30 : v + 254; };
        flash(PaletteRedAdd);
        flash(PaletteGreenAdd);
        flash(PaletteBlueAdd);
    }
    return done;
}

static void fear(const spell_rule *rule, int spell, object *target, object *caster, int level, int tlevel)
{
    // Spell 44 spares extraplanar creatures as well, while spell 14 can frighten them.
    if (!rule_ok(rule, spell, target, caster, tlevel, level) || (creature_flags(target) & MF_NO_SCARE) ||
        (target->effects & bit(FB_FEAR)) || (spell == 44 && (creature_flags(target) & MF_EXTRAPLANAR)))
        return;
    if (zol_spell_effect_save(spell, target, caster, tlevel, level))
        return;
    fix d = zol_spell_time(spell, level, SPELL_ROLL);
    if (is_player(target))
        d = zol_spell_player_factor(d);
    // For spell 14 the chance falls with the target's level: 45 in 100 at level 4, and none from
    // level 13 on. Spell 44 is an even chance at every level.
    const int drops = spell == 14 ? zol_rand() % 100 < 65 - 5 * tlevel : zol_rand() % 2 == 0;
    // The player loses the weapon, a creature what it carries. This does not depend on whether the
    // fear bit starts afterwards.
    if (drops) {
        if (is_player(target))
            zol_char_drop_weapon();
        else
            zol_creature_drop_contents(target);
    }
    start(target, FB_FEAR, d);
    zol_spell_cast_on_top(spell, target, d);
    // A creature gets the fear bit alone. The player also gets the fear view and is held in place,
    // all for the same time.
    if (is_player(target)) {
        zol_fear_view_start(target, d);
        start(target, FB_HOLD, d);
    }
    if (spell == 14)
        zol_spell_message("Fear cast on %s by %s.", Msg_t, Msg_c);
    else
        zol_spell_message_form(caster == target, "%s %s Scared.", 1, "Scare cast on %s by %s.", 0);
}

static void mind_blast(const spell_rule *rule, int spell, object *target, object *caster, int level, int tlevel)
{
    if (!rule_ok(rule, spell, target, caster, tlevel, level) || (target->effects & bit(FB_HOLD)))
        return;
    zol_xp_roll_clear();
    // Save_mod is a global that the save reads, so it is set for this one call and put back at
    // once; otherwise later saves would carry the 4 along.
    Save_mod = 4;
    const int saved = zol_spell_save_from(target, 1, caster);
    Save_mod = 0;
    // The roll is reported between the save and the branch, so made and failed saves are both
    // shown.
    zol_xp_roll_say_spell(caster, target, zol_spell_name(spell));
    if (saved) {
        if (is_player(target))
            zol_msg("You resist %s.", zol_spell_name(spell));
        return;
    }
    // Three d4, so 3 to 12 seconds.
    const fix secs = zol_spell_time(spell, level, SPELL_ROLL);
    fix d;
    if (is_player(target) && zol_hold_fix_on())
        d = secs;
    else {
        // Outside the player's hold fix the seconds are read as minutes: 7 seconds become 7
        // minutes. The player's share is then scaled, so wisdom 14 turns those 7 minutes into 1.
        d = (fix)((int64_t)(secs / F1_0) * 60 * F1_0 > FX_NO_END ? FX_NO_END : (secs / F1_0) * 60 * F1_0);
        if (is_player(target))
            d = zol_spell_player_factor(d);
    }
    start(target, FB_HOLD, d);
    if (is_player(target))
        start(target, FB_CONFUSION, d);
    zol_spell_message("%s %s stunned by %s.", Msg_ts, Msg_were, zol_spell_name(spell));
    zol_spell_cast_on_top(spell, target, d);
}

static void abjure(object *target, int level, int tlevel)
{
    // The number to reach on a d20 rises with the target's level and falls with the caster's. A
    // level 9 caster against level 7 needs 7 - 9 + 11 = 9. The limits keep a 20 always good
    // enough.
    int need = tlevel - level + 11;
    need = need < 1 ? 1 : need > 20 ? 20 : need;
    const int d20 = zol_rand() % 20 + 1;
    const int extra = (creature_flags(target) & MF_EXTRAPLANAR) != 0;
    const int n = (int)(target - Objects);
    // Making the roll is not enough: the target must also be an extraplanar creature. The player
    // always ends at the message below.
    if (target->type == OBJ_ROBOT && d20 >= need && extra) {
        target->mtype.phys_info.velocity = {0, 0, 0};
        const int d100 = zol_rand() % 100 + 1;
        // A level 7 target has a limit of 84, so rolls of 1 to 83 send it away and higher ones
        // kill it. From level 16 the limit is above 100 and it is always sent away.
        const int limit = 2 * tlevel + 70;
        const int away = d100 < limit;
        zol_spell_log("spell: Abjure on obj %d %s (level %d): d20 made, d100 %d against %d: %s", n,
                      zol_object_name(target), tlevel, d100, limit, away ? "sent away" : "dies");
        if (away) {
            // The sound is placed from the target's segment and position, so it has to start
            // before the creature vanishes.
            const int sound = zol_valid_creature(target) ? Monster_info[target->id].hit_sound : -1;
            if (sound >= 0 && sound <= 5499)
                digi_link_sound_to_pos2(sound, target->segnum, 0, &target->pos, 0, 0x8000, 0x1000000);
            zol_creature_vanish(target);
        } else {
            // The cause is named first so that it is in place when the damage, equal to all the
            // shields left, is dealt.
            zol_xp_cause("Abjure");
            zol_damage_creature_direct(target, nullptr, target->shields);
        }
        return;
    }
    zol_spell_log("spell: Abjure on obj %d %s: extraplanar %d, d20 %d against %d: not affected", n,
                  is_player(target) ? "you" : zol_object_name(target), extra, d20, need);
    zol_spell_message("%s was not affected by abjure.", Msg_t);
}

static void hammer(int spell, object *target, int level)
{
    // Needs both a hammer weapon in the data and an extra-effect entry for the target; otherwise
    // nothing is changed and no message appears.
    const int x = zol_spell_extra_of(target);
    if (zol_spell_hammer_weapon() < 0 || x < 0)
        return;
    extra_effect &e = Xfx[x];
    const fix d = zol_spell_time(spell, level, SPELL_ROLL);
    int32_t end = (int32_t)((uint32_t)GameTime + (uint32_t)d);
    // An end time of exactly 0 becomes 1, as for Protection From Good, where 0 stands for not
    // running.
    e.hammer_end = end ? end : 1;
    e.hammer_level = level;
    if (is_player(target)) {
        // Notes what the player holds as the hammer appears. An index outside the inventory, such
        // as an empty hand, stores kind and id 0.
        Hammer_hand = Zol_char.hand.index;
        const int h = Zol_char.hand.index;
        const int in_inv = h >= 0 && h < Zol_n_inventory;
        Hammer_hand_type = in_inv ? Zol_inventory[h].kind : 0;
        Hammer_hand_id = in_inv ? Zol_inventory[h].id : 0;
    }
    zol_spell_message("%s %s a Spiritual Hammer for %d minutes.", Msg_ts, Msg_have, minutes(d));
    // The logged bonus is one per six levels and stops at 3: level 13 gives +2, level 30 gives +3.
    zol_spell_log("spell: Spiritual Hammer on obj %d %s: level %d, bonus %+d, until %.1f", x,
                  is_player(target) ? "you" : zol_object_name(target), level, level > 23 ? 3 : level / 6,
                  e.hammer_end / 65536.0);
}

static void ulno(object *target, int self)
{
    // A second cast does nothing while the first is on, unless Zol_fix_ulno_manual is set; then
    // the question is asked again and the new answer replaces the old one.
    if ((target->effects & bit(FB_ULNO)) && !Zol_fix_ulno_manual) {
        zol_spell_log("spell: Ulno's Mnemonic Enhancer is on already: no effect (0x8F226)");
        return;
    }
    // Set directly instead of through start(), as no duration is passed along for this effect.
    target->effects |= bit(FB_ULNO);
    zol_spell_message_form(self, "%s %s Ulno's Mnemonic Enhancer for 1 day.", 2,
                           "Ulno's Mnemonic Enhancer cast on %s by %s for 1 day.", 0);
    if (!is_player(target))
        return;
    Ulno_rest = 0;
    const int choice = zol_char_choice(zol_tr("Which additional spell levels\nwould you like to cast?"), 3,
                                       zol_tr("Three 1st"), zol_tr("One 1st and one 2nd"), zol_tr("One 3rd"));
    // The first answer gives 3, 0, 0 extra slots, the second 1, 1, 0. Any other value counts as
    // the third answer and gives 0, 0, 1.
    Ulno_bonus[0] = choice == 0 ? 3 : choice == 1 ? 1 : 0;
    Ulno_bonus[1] = choice == 1 ? 1 : 0;
    Ulno_bonus[2] = choice == 0 || choice == 1 ? 0 : 1;
    // Must follow the three bonuses; the log line after it prints the slot tables as they stand
    // then.
    zol_spell_compute_slots();
    zol_spell_log("spell: Ulno's Mnemonic Enhancer, choice %d: extra mage slots %d %d %d, maximum %d %d %d, left %d "
                  "%d %d",
                  choice, Ulno_bonus[0], Ulno_bonus[1], Ulno_bonus[2], Zol_spell_slots_max[0][0],
                  Zol_spell_slots_max[0][1], Zol_spell_slots_max[0][2], Zol_spell_slots_left[0][0],
                  Zol_spell_slots_left[0][1], Zol_spell_slots_left[0][2]);
}

// ---- The effect of each spell ----

// The effect of the spell id; the damage of a damage spell.
static fix effect(int spell, object *target, object *caster, int level, int tlevel)
{
    const spell_rule *rule = zol_spell_rule(spell);
    const int self = caster == target;
    const int player = is_player(target);
    // Cases that need their own work return from inside the switch. Ids without a case break out
    // of it and are looked up in the Timed table.
    switch (spell) {
    case 4:
    case 17:
    case 37:
    case 59:
        if (!rule_ok(rule, spell, target, caster, tlevel, level))
            return 0;
        return zol_spell_dice_damage(spell, target, caster, level, -1, 0, 0);
    // The count grows with the caster and stops at 10: level 7 passes 7 and level 14 passes 10.
    case 16: return zol_spell_dice_damage(spell, target, caster, level, 1, level < 10 ? level : 10, 0);
    case 32: return zol_spell_dice_damage(spell, target, caster, level, 3, level < 10 ? level : 10, 0);
    case 33:
        if (!rule_ok(rule, spell, target, caster, tlevel, level))
            return 0;
        // Level 1 is passed on purpose of scale: a higher caster level shows in the number of
        // missiles, where level 8 already fires 5, and not in the damage of one.
        return zol_spell_dice_damage(spell, target, caster, 1, -1, 0, 0);
    case 34: {
        if (!rule_ok(rule, spell, target, caster, tlevel, level))
            return 0;
        // Undead take an extra 1 to 4 per hit, rolled anew for every ray.
        const int extra = (creature_flags(target) & MF_UNDEAD) ? sides(4) : 0;
        return zol_spell_dice_damage(spell, target, caster, level, -1, 0, extra);
    }
    case 36:
        if (!rule_ok(rule, spell, target, caster, tlevel, level))
            return 0;
        return acid_arrow(spell, target, caster, level);
    case 0:
        // Spell 0 has two faces. Cast by a creature at someone else it is a damage spell; in all
        // other cases it is Abjure.
        if (caster && caster->type == OBJ_ROBOT && caster != target)
            return zol_spell_dice_damage(0, target, caster, 1, -1, 0, 0);
        abjure(target, level, tlevel);
        return 0;
    case 1: {
        const int hp = sides(8);
        // The points can lift the player above the usual maximum; the older path of the cure
        // spells below has to take such an excess off again.
        if (player)
            zol_char_add_hit_points(hp);
        else
            target->shields += hp * F1_0;
        // Aid shares its bit with Bless and Prayer. Clearing it first lets the start below run
        // with Aid's own time instead of meeting an effect that is already on.
        zol_spell_clear_effect(target, bit(FB_BLESS));
        const fix d = zol_spell_time(spell, level, SPELL_ROLL);
        start(target, FB_BLESS, d);
        zol_spell_log("spell: Aid gives obj %d %s %d hit points", (int)(target - Objects),
                      player ? "you" : zol_object_name(target), hp);
        if (self)
            zol_spell_message("%s %s %d aid hit points for %d minutes.", Msg_ts, Msg_have, hp, minutes(d));
        else
            zol_spell_message("%d aid hit points cast on %s by %s for %d minutes.", hp, Msg_t, Msg_c, minutes(d));
        return 0;
    }
    case 2:
        // While the armor is on, a new cast neither refills nor adds to the pool.
        if (target->effects & bit(FB_ARMOR))
            return 0;
        // No duration is set; the spell is measured by its pool, which is 13 hit points at level
        // 5. The formula repeats the one for spell 2 in zol_spell_amount, so the two must be
        // changed together.
        target->effects |= bit(FB_ARMOR);
        zol_spell_armor_pool_set(target, (level + 8) * F1_0);
        zol_spell_log("spell: effect Armor on obj %d %s, pool %d hit points", (int)(target - Objects),
                      player ? "you" : zol_object_name(target), level + 8);
        if (self)
            zol_spell_message("%s %s %d armor hit points.", Msg_ts, Msg_have, level + 8);
        else
            zol_spell_message("%d armor hit points cast on %s by %s.", level + 8, Msg_t, Msg_c);
        return 0;
    case 10:
    case 11: {
        if (!rule_ok(rule, spell, target, caster, tlevel, level) || (creature_flags(target) & MF_EXTRAPLANAR))
            return 0;
        const int amount = zol_spell_amount(spell, level, SPELL_ROLL);
        if (player) {
            const int before = zol_char_hit_points(), max = zol_char_max_hit_points();
            // With the fix zol_char_heal does the whole job. Without it the full amount is added
            // and whatever lies above the maximum is taken off as damage: 28 of 30 healed by 8
            // goes to 36 and loses 6.
            if (Zol_fix_cure_aid)
                zol_char_heal(amount);
            else {
                zol_char_add_hit_points(amount);
                if (zol_char_hit_points() > max)
                    zol_player_damage((zol_char_hit_points() - max) * F1_0);
            }
            zol_spell_log("spell: '%s' heals the player by %d: %d -> %d of %d", zol_spell_name(spell), amount, before,
                          zol_char_hit_points(), max);
        } else {
            const int before = f2i(target->shields);
            fix hp = target->shields + amount * F1_0;
            // A creature stops at its full hit points. One without valid data has no known
            // maximum, so its limit is the healed value itself.
            const fix max = zol_valid_creature(target) ? Monster_info[target->id].max_hit_points * F1_0 : hp;
            if (hp > max)
                hp = max;
            target->shields = hp;
            zol_spell_log("spell: '%s' heals obj %d %s by %d: %d -> %d", zol_spell_name(spell), (int)(target - Objects),
                          zol_object_name(target), amount, before, f2i(hp));
        }
        zol_spell_message(spell == 10 ? "Cure light wounds cast on %s by %s." : "Cure serious wounds cast on %s by %s.",
                          Msg_t, Msg_c);
        return 0;
    }
    case 40:
        if (target->effects & bit(FB_PROT_FIRE))
            return 0;
        // The pool of fire damage to absorb grows by 12 per level, 60 at level 5, on top of what
        // the field still holds.
        obj_fire_absorb(target) = (int16_t)(obj_fire_absorb(target) + 12 * level);
        target->effects |= bit(FB_PROT_FIRE);
        if (self)
            zol_spell_message("%s %s %d hit points of Fire Immunity.", Msg_ts, Msg_have, 12 * level);
        else
            zol_spell_message("%d hit points of Protection From Fire cast on %s by %s.", 12 * level, Msg_t, Msg_c);
        return 0;
    case 6:
        if (rule_ok(rule, spell, target, caster, tlevel, level))
            color_spray(spell, target, caster, level, tlevel);
        return 0;
    case 7: {
        if (zol_spell_effect_save(spell, target, caster, tlevel, level))
            return 0;
        const fix d = zol_spell_time(spell, level, SPELL_ROLL);
        // The rest depends on the effect having started. The morale check comes last, when the
        // creature is already confused.
        if (start(target, FB_CONFUSION, d)) {
            zol_spell_message("Confusion cast on %s by %s for %d minutes.", Msg_t, Msg_c, minutes(d));
            zol_spell_cast_on_top(spell, target, d);
            if (target->type == OBJ_ROBOT)
                morale_check(target);
        }
        return 0;
    }
    case 22:
    case 52:
        if (rule_ok(rule, spell, target, caster, tlevel, level))
            hold_person(spell, target, caster, level, tlevel);
        return 0;
    case 23:
        if (rule_ok(rule, spell, target, caster, tlevel, level))
            hold_undead(spell, target, caster, level, tlevel);
        return 0;
    case 46:
        if (rule_ok(rule, spell, target, caster, tlevel, level))
            sleep_spell(spell, target, caster, level, tlevel);
        return 0;
    case 13:
    case 55: return dispel(spell, target);
    case 42:
        // Nothing to cure means no message.
        if (!(target->effects & (bit(FB_BLIND) | bit(FB_DEAF))))
            return 0;
        // The text is chosen by the deafness bit, so it has to be printed before that bit is
        // cleared; a target with both troubles is told of its hearing.
        if (self)
            zol_spell_message((target->effects & bit(FB_DEAF)) ? "%s %s no longer deaf." : "%s %s no longer blind.",
                              Msg_ts, Msg_are);
        else
            zol_spell_message("Cure Blindness or Deafness cast on %s by %s.", Msg_t, Msg_c);
        // Just the player's deafness touches the sound volume, and it is given back while the bit
        // still shows that it was lowered.
        if (is_player(target) && (target->effects & bit(FB_DEAF)))
            digi_restore_digi_volume();
        target->effects &= ~bit(FB_DEAF);
        // Blindness has a timer, so it is ended by setting its end time to 0 instead of clearing
        // the bit here.
        if (int32_t *slot = zol_spell_end_slot(target, FB_BLIND))
            *slot = 0;
        return 0;
    case 20: {
        if (!self || (target->effects & bit(FB_FREE_ACTION)))
            return 0;
        // A hold that is already running is ended too; the new bit alone just keeps later holds
        // away.
        if (target->effects & bit(FB_HOLD))
            zol_spell_end_effect(target, FB_HOLD);
        const fix d = zol_spell_time(spell, level, SPELL_ROLL);
        start(target, FB_FREE_ACTION, d);
        zol_spell_message_form(1, "%s %s Free Action for %d minutes.", 2,
                               "Free Action cast on %s by %s for %d minutes.", minutes(d));
        return 0;
    }
    case 5: {
        if (!self)
            return 0;
        const fix d = zol_spell_time(spell, level, SPELL_ROLL);
        // The second text may be empty because the caster is the sole target and the first form is
        // always chosen.
        if (start(target, 3, d))
            zol_spell_message_form(1, "%s %s chill touch for %d minutes.", 2, "", minutes(d));
        return 0;
    }
    case 56:
    case 57:
    case 61: {
        if (!self)
            return 0;
        // These effects live in an Xfx entry and not in the effects word, so a target without an
        // entry cannot have them.
        const int x = zol_spell_extra_of(target);
        if (x < 0)
            return 0;
        extra_effect &e = Xfx[x];
        const fix d = zol_spell_time(spell, level, SPELL_ROLL);
        const int32_t end = (int32_t)((uint32_t)GameTime + (uint32_t)d);
        const char *tn = player ? "you" : zol_object_name(target);
        if (spell == 56) {
            // A new cast overwrites the images and their end time, so what was left of the old
            // ones is lost. The globe is renewed in the same way.
            e.images = zol_spell_amount(spell, level, SPELL_ROLL);
            e.images_end = end;
            zol_spell_message("%s %s %d mirror images for %d minutes.", Msg_ts, Msg_have, e.images, minutes(d));
            zol_spell_log("spell: Mirror Image on obj %d %s: %d images until %.1f", x, tn, e.images, end / 65536.0);
        } else if (spell == 57) {
            e.globe_end = end;
            zol_spell_message("%s %s a Minor Globe of Invulnerability for %d minutes.", Msg_ts, Msg_have, minutes(d));
            zol_spell_log("spell: Minor Globe of Invulnerability on obj %d %s until %.1f", x, tn, end / 65536.0);
        } else {
            // Unlike the other two, a running Protection From Good is not renewed. A 0 means it is
            // off, so an end time that falls on 0 is stored as 1.
            if (e.prot_good_end)
                return 0;
            e.prot_good_end = end ? end : 1;
            zol_spell_log("spell: Protection From Good on obj %d %s until %.1f", x, tn, e.prot_good_end / 65536.0);
            zol_spell_message("%s %s Protection From Good for %d minutes.", Msg_ts, Msg_have, minutes(d));
        }
        return 0;
    }
    case 8:
    case 9:
    case 30:
    case 31: return light_on(rule, spell, target, caster, level, tlevel);
    case 14:
    case 44: fear(rule, spell, target, caster, level, tlevel); return 0;
    case 60: mind_blast(rule, spell, target, caster, level, tlevel); return 0;
    case 58:
        if (self)
            hammer(spell, target, level);
        return 0;
    case 41: ulno(target, self); return 0;
    case 12:
    case 54: {
        const fix d = zol_spell_time(spell, level, SPELL_ROLL);
        if (start(target, 6, d) && player)
            zol_spell_message("%s can detect magic for %d minutes.", Msg_t, minutes(d));
        return 0;
    }
    case 19:
    case 27: {
        const fix d = zol_spell_time(spell, level, SPELL_ROLL);
        // Spell 19 uses bit 11 for flying, spell 27 bit 19 for jumping.
        if (!start(target, spell == 19 ? 11 : 19, d))
            return 0;
        if (spell == 19)
            zol_spell_message_form(self, "%s %s Flying.", 2, "Flying cast on %s by %s.", 0);
        else if (self)
            zol_spell_message("%s may leap for some time.", Msg_t);
        else
            zol_spell_message("Jump cast on %s by %s.", Msg_t, Msg_c);
        return 0;
    }
    case 25: {
        // Those who see in the dark by nature gain nothing: a player of a race other than 0, or a
        // creature whose table row has the flag. The row number is tested first so that a missing
        // row is not looked up.
        if ((player && Zol_char.race != 0) ||
            (target->type == OBJ_ROBOT && zol_valid_creature(target) && Monster_info[target->id].text_row >= 0 &&
             bm_tbl_has_flag(Monster_info[target->id].text_row, "infravision")))
            return 0;
        const fix d = zol_spell_time(spell, level, SPELL_ROLL);
        if (start(target, 15, d))
            zol_spell_message_form(self, "%s %s Infravision for %d hours.", 2,
                                   "Infravision cast on %s by %s for %d hours.", (int)(d / (3600 * F1_0)));
        return 0;
    }
    case 24: {
        const fix d = zol_spell_time(spell, level, SPELL_ROLL);
        // Under the invisibility rules a player who is already invisible gets a fresh end time
        // counted from now. An endless one is left alone, since a new time would shorten it.
        // Everybody else depends on start().
        if (player && zol_invis_rules() && (target->effects & bit(FB_IMP_INVIS))) {
            if (int32_t *slot = zol_spell_end_slot(target, FB_IMP_INVIS))
                if (*slot != FX_NO_END)
                    *slot = (int32_t)((uint32_t)GameTime + (uint32_t)d);
            zol_invis_renew();
        } else if (!start(target, FB_IMP_INVIS, d))
            return 0;
        else if (player)
            zol_invis_renew();
        zol_spell_message_form(self, "%s %s invisible for %d minutes.", 1,
                               "Improved Invisibility cast on %s by %s for %d minutes.", minutes(d));
        return 0;
    }
    case 26: {
        // Either kind of invisibility counts as already on. For the player under the invisibility
        // rules the cast renews it; for others it is wasted.
        if (target->effects & (bit(FB_INVIS) | bit(FB_IMP_INVIS))) {
            if (!player || !zol_invis_rules())
                return 0;
            zol_invis_renew();
        } else {
            if (!start(target, FB_INVIS, zol_spell_time(spell, level, SPELL_ROLL)))
                return 0;
            if (player)
                zol_invis_renew();
        }
        zol_spell_message_form(self, "%s %s invisible.", 1, "Invisibility cast on %s by %s.", 0);
        return 0;
    }
    case 49: {
        if (target->effects & bit(FB_STONESKIN))
            return 0;
        if (Zol_fix_stoneskin_word)
            target->effects |= bit(FB_STONESKIN);
        else
            target->effects = bit(FB_STONESKIN);
        // Measured in attacks and not in time: level 9 gives 4 plus 1 to 4, so 5 to 8.
        const int attacks = level / 2 + sides(4);
        obj_stoneskin_hits(target) = (int16_t)attacks;
        zol_spell_message_form(self, "%s %s Stone Skin for %d attacks.", 2,
                               "Stone Skin cast on %s by %s for %d attacks.", attacks);
        return 0;
    }
    case 50: {
        // Keeps the gain below from being added a second time while the first is still on.
        if (target->effects & bit(FB_STRENGTH))
            return 0;
        const fix d = zol_spell_time(spell, level, SPELL_ROLL);
        // The size of the gain comes from a die that depends on the character's class. The last
        // argument tells whether class 2, the one with the d8, is among them.
        if (player)
            zol_char_strength_gain(zol_spell_amount(spell, level, SPELL_ROLL),
                                   Zol_char.valid && (Zol_char.class1 == 2 || Zol_char.class2 == 2));
        if (start(target, FB_STRENGTH, d))
            zol_spell_message_form(self, "%s %s Strength for %d hours.", 2, "Strength cast on %s by %s for %d hours.",
                                   (int)(d / (3600 * F1_0)));
        return 0;
    }
    case 28: zol_spell_log("spell: Knock has no effect in the executable"); return 0;
    default: break;
    }
    const timed_row *r = timed_row_of(spell);
    if (!r)
        return 0;
    if (spell == 21) {
        // Compares the sides as yes or no, so two hostile or two non-hostile objects count as
        // friends whatever their other flags are.
        if (Zol_fix_haste_friends && caster && !self &&
            ((target->zol_flags & ZF_HOSTILE) != 0) != ((caster->zol_flags & ZF_HOSTILE) != 0)) {
            zol_spell_log("spell: Haste spares obj %d, on the other side (Zol_fix_haste_friends)",
                          (int)(target - Objects));
            return 0;
        }
        // A target that already has haste does not use up one of the places in Haste_count.
        if (target->effects & bit(FB_HASTE))
            return 0;
        if (Haste_count <= 0) {
            zol_spell_log("spell: Haste counter is 0: no effect on obj %d", (int)(target - Objects));
            return 0;
        }
        Haste_count--;
        // Haste and Slow take each other off, but the new one still starts below with its full
        // time, so a hasted target ends up slowed and not merely back to normal.
        if (target->effects & bit(FB_SLOW))
            zol_spell_end_effect(target, FB_SLOW);
    } else if (spell == 47) {
        if (!rule_ok(rule, spell, target, caster, tlevel, level) || (target->effects & bit(FB_SLOW)))
            return 0;
        if (Slow_count <= 0) {
            zol_spell_log("spell: Slow counter is 0: no effect");
            return 0;
        }
        // Rolled after the counter test, so no save is made once the places are used up. A save
        // that succeeds leaves the counter as it was.
        if (zol_spell_effect_save(spell, target, caster, tlevel, level))
            return 0;
        Slow_count--;
        if (target->effects & bit(FB_HASTE))
            zol_spell_end_effect(target, FB_HASTE);
    } else if (spell == 38 && !self && (target->zol_flags & ZF_PEACEFUL))
        return 0;
    const fix d = zol_spell_time(spell, level, SPELL_ROLL);
    if (start(target, r->bit, d))
        timed_message(*r, self, minutes(d));
    return 0;
}

// ---- The gates before the effects ----

// The Protection From Evil gate: 1 when it stops the spell.
static int prot_evil_stops(int spell, object *target, object *caster)
{
    // Works against creatures casting at someone else; the player's own spells are never stopped
    // here. Bit 23 is set by spells 39 and 53.
    if (!Zol_fix_prot_evil || !caster || caster == target || caster->type != OBJ_ROBOT || !(target->effects & bit(23)))
        return 0;
    // Confusion, Fear, both Hold Person spells, Scare and Sleep are the ones it stops. Damage
    // passes.
    if (spell != 7 && spell != 14 && spell != 22 && spell != 52 && spell != 44 && spell != 46)
        return 0;
    zol_spell_log("spell: Protection From Evil of obj %d %s stops '%s'", (int)(target - Objects),
                  is_player(target) ? "you" : zol_object_name(target), zol_spell_name(spell));
    if (is_player(target))
        zol_msg("%s stops %s.", zol_spell_name(39), zol_spell_name(spell));
    return 1;
}

static int globe_stops(int spell, object *target, object *caster)
{
    // The table decides by spell and by whether the target is the caster, so the holder's own
    // spells can be judged differently.
    if (!zol_spell_minor_globe(target) || !zol_spell_globe_stops(spell, caster == target))
        return 0;
    zol_spell_log("spell: the Minor Globe of Invulnerability of obj %d %s stops '%s' (level %d)",
                  (int)(target - Objects), is_player(target) ? "you" : zol_object_name(target), zol_spell_name(spell),
                  zol_spell_level(spell));
    // The player is told both as the one protected and as the caster whose spell failed.
    if (is_player(target) || is_player(caster))
        zol_msg("%s stops %s.", zol_spell_name(57), zol_spell_name(spell));
    return 1;
}

// A creature caster's spell that spares its caster, or does damage, passes
// over the creatures of its own side (under the caster AI); an area's
// damage reaches them all the same.
static int spares_ally(int spell, const object *target, const object *caster)
{
    // Needs a creature on each end and the caster AI switched on. With the player on either side
    // the spell is never held back here.
    if (!caster || caster == target || caster->type != OBJ_ROBOT || target->type != OBJ_ROBOT || !zol_caster_ai())
        return 0;
    if (((target->zol_flags & ZF_HOSTILE) != 0) != ((caster->zol_flags & ZF_HOSTILE) != 0))
        return 0;
    const spell_rule *rule = zol_spell_rule(spell);
    if (!rule)
        return 0;
    const int damage = rule->kind == ZOL_SK_DAMAGE;
    // A spell that does no damage and does not spare its caster, such as one meant to help, still
    // reaches allies.
    if (!damage && !(rule->flags & ZOL_SR_SPARE_CASTER))
        return 0;
    // Spell 38 counts as aimed at one target while Prayer_written is set and Zol_fix_prayer_flags
    // is off, so its damage spares allies even inside an area.
    const int prayer_single = spell == 38 && Prayer_written && !Zol_fix_prayer_flags;
    if (damage && Area_depth > 0 && zol_spell_is_area(spell) && !prayer_single)
        return 0;
    return 1;
}

// ---- Applying one spell ----

int zol_spell_apply(int spell, object *target, object *caster, int level)
{
    // The id is checked against the table before anything looks up its rule or name, and an object
    // on its way out is no target.
    if (spell < 0 || spell >= N_spell_types || !zol_spell_has_line(spell) || !target ||
        (target->flags & (OF_SHOULD_BE_DEAD | OF_EXPLODING | OF_DESTROYED)))
        return 0;
    if (target->type != OBJ_ROBOT && target->type != OBJ_PLAYER)
        return 0;
    if (is_player(target) && (Player_is_dead || Zol_player_dead))
        return 0;
    // Less than one whole hit point counts as dead.
    if (target->type == OBJ_ROBOT && (target->shields < F1_0 || target->anim_state == ANIM_DIE))
        return 0;
    // The formulas further on expect at least 1; level 0 would, for instance, give timers of no
    // length.
    if (level < 1)
        level = 1;
    const int tlevel = zol_spell_target_level(target, spell);
    // Comes before the wake-up and the other gates, so a spared ally is not disturbed and uses no
    // resistance roll.
    if (spares_ally(spell, target, caster)) {
        zol_spell_log("spell: '%s' of obj %d %s does not act on its ally obj %d %s (Zol_caster_ai)",
                      zol_spell_name(spell), (int)(caster - Objects), zol_object_name(caster), (int)(target - Objects),
                      zol_object_name(target));
        return 0;
    }
    // A player's spell rouses the creature even if it is resisted later on. Two kinds of cast are
    // left out when their fixes are on: Haste, and Dispel Magic on a creature that is not hostile.
    if (is_player(caster) && target->type == OBJ_ROBOT && !(spell == 21 && Zol_fix_haste_friends) &&
        !((spell == 13 || spell == 55) && Zol_fix_dispel_peace && !(target->zol_flags & ZF_HOSTILE))) {
        zol_creature_wake(target, 1);
        if (zol_invis_rules())
            zol_invis_hostile("a spell on a creature");
    }
    zol_spell_log("spell: '%s' (%d) level %d on obj %d %s (level %d)", zol_spell_name(spell), spell, level,
                  (int)(target - Objects), is_player(target) ? "you" : zol_object_name(target), tlevel);
    // Dragons may resist the whole spell, before the protections are asked.
    if (target->type == OBJ_ROBOT && zol_dragon_spell_resisted(target, caster, spell))
        return 0;
    // Must run before the effect, because the message texts there read Msg_t, Msg_ts and Msg_c for
    // this pair of objects.
    zol_spell_message_names(target, caster);
    if (prot_evil_stops(spell, target, caster) || globe_stops(spell, target, caster))
        return 0;
    const spell_rule *rule = zol_spell_rule(spell);
    // An image can take a spell aimed at this one target by someone else, but not one that spreads
    // over an area. Attack-roll spells under Zol_fix_damage_save and the acid arrow under its own
    // fix skip this test; the arrow rolls to hit inside acid_arrow.
    if (caster && caster != target && Area_depth == 0 && zol_spell_images(target) > 0 && rule &&
        (rule->flags & ZOL_SR_SPARE_CASTER) && !(Zol_fix_damage_save && (rule->flags & ZOL_SR_ATTACK_ROLL)) &&
        !(spell == 36 && Zol_fix_pesk_acid) && zol_spell_mirror_takes(target, caster))
        return 0;
    // The cases and the Timed table end at 61; the player is told when a higher id is cast.
    if (spell > 61) {
        zol_spell_log("spell: '%s' (%d) is not in the port", zol_spell_name(spell), spell);
        if (is_player(caster))
            zol_msg("%s is not in this version.", zol_spell_name(spell));
        return 0;
    }
    const fix done = effect(spell, target, caster, level, tlevel);
    if (is_player(target) && !((spell == 13 || spell == 55) && !is_player(target))) {
        // The effect may have changed bits that the character's values depend on, so they are
        // worked out again before the armor class is logged.
        zol_char_recompute();
        zol_spell_log("spell: the player has armor class %d, effects 0x%08x", Zol_char.ac, target->effects);
    }
    return done;
}
