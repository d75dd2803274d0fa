// The player's casting, the entry points of one spell on one object, the
// interruption of casts and the running cast of the saves.
#include "engine/spells/casting.h"

#include <cstdio>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/calltrace.h"
#include "engine/base/msgsink.h"
#include "engine/base/settings.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/base/vecmat.h"
#include "engine/behaviour/invis.h"
#include "engine/character/character.h"
#include "engine/character/combatframe.h"
#include "engine/character/itemuse.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/castcheck.h"
#include "engine/spells/casterai.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellapply.h"
#include "engine/spells/spellarea.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spellmissile.h"
#include "engine/spells/spellmsg.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"

// Runs the player's casts and puts single spells on objects for other code. A cast from memory
// needs at least two calls of zol_spell_fire: the first stores the spell and its end time in
// Cast_spell and Cast_timer, and a later one at or after that time releases it through
// zol_spell_fire_now. The interruption and the save functions work on the same running cast. The
// entry points for one object choose between the area and the single effect of a spell, and the
// single effects go through zol_spell_apply_noted.
int Cast_spell = -1;
fix Cast_timer = FX_NO_END;
int Cast_fixed_level;
fix Cast_loaded = FX_NO_END;
int Haste_count;
int Zol_fix_save_cast = 1;

enum {
    SPELL_BURNING_HANDS = 4,
    SPELL_CHILL_TOUCH = 5,
    SPELL_HASTE = 21,
    SPELL_HOLD_UNDEAD = 23,
    SPELL_MAGIC_MISSILE = 33,
    SPELL_PRAYER = 38,
    SPELL_SLOW = 47
};
constexpr int SOURCE_MEMORY = 0, SOURCE_SCROLL = 1, SOURCE_WAND = 2;
constexpr int SAMPLE_REFUSED = 3000;
constexpr int FXB_INVISIBILITY = 17;

// ---- The player's casting ----

void zol_spell_casting_reset(void)
{
    Cast_spell = -1;
    Cast_timer = FX_NO_END;
    Cast_fixed_level = 0;
    Cast_loaded = FX_NO_END;
    Haste_count = 0;
}

static int valid_segment(int seg)
{
    // The array size is tested besides the highest index, so a level with a wrong highest index
    // still cannot lead to a read past the segment array.
    return seg >= 0 && seg <= Highest_segment_index && seg < MAX_SEGMENTS;
}

static int cast_running(void)
{
    // The timer alone decides. Cast_spell can still hold an old spell after a refused cast or
    // after a save ended the cast, so it is no sign of a running one.
    return Cast_timer != FX_NO_END;
}
static fix cast_left(void)
{
    // The unsigned difference keeps the result right when GameTime wraps: an end at 0x80010000
    // seen from 0x7FFF0000 gives 0x20000, 2 seconds left. Comparing the two times directly would
    // fail there.
    return (fix)((uint32_t)Cast_timer - (uint32_t)GameTime);
}

// The level of a caster: a creature's or the player's caster level, else 1.
static int caster_level_of(const object *caster, int spell)
{
    if (caster && (caster->type == OBJ_ROBOT || caster->type == OBJ_PLAYER))
        return zol_spell_caster_level(caster, spell);
    return 1;
}

static int prayer_single(int spell)
{
    // Once Prayer_written is set, Prayer goes to the one target instead of through the area test,
    // unless Zol_fix_prayer_flags is on.
    return spell == SPELL_PRAYER && Prayer_written && !Zol_fix_prayer_flags;
}

// Chill Touch under its repair, self_cast_ok or cast_in_front.
static int self_spell(int spell)
{
    if (spell == SPELL_CHILL_TOUCH && Zol_fix_chill_touch)
        return 1;
    return zol_spell_has_flag(spell, "self_cast_ok") || zol_spell_has_flag(spell, "cast_in_front");
}

static void haste_counter(int level)
{
    // The counter starts at the caster's level, so a level 7 caster gives 7. Callers set it before
    // they apply the spell, since the count has to be ready for that Haste.
    Haste_count = level;
    zol_spell_log("spell: Haste counter %d", Haste_count);
}

// The casting time message of a number of seconds (at most 63 characters).
static void zol_spell_cast_time_text(int seconds, char *out, int size)
{
    // Exactly 60 still reads as seconds; above that the division drops the rest, so 150 gives 2
    // minutes. A time of 0 or 1 gives the 1 second text.
    if (seconds > 60)
        std::snprintf(out, (size_t)size, zol_tr("Casting time: %d minutes ..."), seconds / 60);
    else if (seconds >= 2)
        std::snprintf(out, (size_t)size, zol_tr("Casting time: %d seconds ..."), seconds);
    else
        std::snprintf(out, (size_t)size, "%s", zol_tr("Casting time: 1 second ..."));
}

// The weapon type of the player's spell missile of a source.
static int missile_weapon(int spell, int source)
{
    // A table with too few weapon types falls back to type 0: with 4 types loaded, a scroll's 4 is
    // out of range and becomes 0, while a wand's 3 stays.
    int w = source == SOURCE_WAND                          ? 3
            : source == SOURCE_SCROLL                      ? 4
            : zol_spell_has_flag(spell, "cast_with_arrow") ? 5
                                                           : 2;
    return N_weapon_types > w ? w : 0;
}

static int spell_homes(int spell)
{
    if (!zol_spell_has_flag(spell, "homing"))
        return 0;
    // Magic Missile needs more than its homing flag: one of the player's two classes must be 1,
    // and without a valid character it flies straight.
    if (spell == SPELL_MAGIC_MISSILE)
        return Zol_char.valid && (Zol_char.class1 == 1 || Zol_char.class2 == 1);
    return 1;
}

// Releases the player's spell (source 0 memory, 1 scroll, 2 wand or rod).
static void zol_spell_fire_now(int spell, int source)
{
    object *p = ConsoleObject;
    if (!p)
        return;
    // A rod's fixed level goes before the character's own, and without a valid character the level
    // is 1.
    const int level = Cast_fixed_level > 0 ? Cast_fixed_level : Zol_char.valid ? zol_spell_player_level(spell) : 1;
    const int self = self_spell(spell);
    // Self spells make no cast sound here; they get zol_spell_cast_effect after their effect
    // instead. For the others a missing line or key means sound 10, and a number above 5499 is not
    // played.
    if (!self) {
        const int sound = zol_spell_has_line(spell) ? zol_spell_key_int(spell, "cast_sound", 10) : 10;
        if (sound <= 5499 && valid_segment(p->segnum))
            digi_link_sound_to_pos2(sound, p->segnum, 0, &p->pos, 0, 0x8000, 0x1000000);
    }
    zol_spell_log("spell: the player casts '%s' (%d) at level %d, source %d, at %.3f", zol_spell_name(spell), spell,
                  level, source, GameTime / 65536.0);
    if (self) {
        if (spell == SPELL_HASTE)
            haste_counter(level);
        // Prayer_written is set before the effect, so the Prayer rule for single targets already
        // holds while this Prayer is applied. The player's own Prayer skips the area test in
        // either case.
        if (spell == SPELL_PRAYER) {
            Prayer_written = 1;
            zol_spell_apply_noted(spell, p, p, level);
        } else if (zol_spell_is_area(spell))
            zol_spell_area(spell, &p->pos, p->segnum, p, level);
        else
            zol_spell_apply_noted(spell, p, p, level);
        zol_spell_cast_effect(spell, p);
        return;
    }
    // This path launches no missile, so the hostile act is reported here: under the invisibility
    // rules through zol_invis_hostile, otherwise by ending the player's invisibility, if there is
    // any, before the flames strike.
    if (spell == SPELL_BURNING_HANDS && Zol_fix_burning_hands) {
        if (zol_invis_rules())
            zol_invis_hostile("Burning Hands");
        else if (p->effects & (1u << FXB_INVISIBILITY))
            zol_spell_end_effect(p, FXB_INVISIBILITY);
        zol_spell_burning_hands(p, level, nullptr);
        return;
    }
    zol_spell_launch(spell, missile_weapon(spell, source), level, spell_homes(spell));
}

int zol_spell_fire(void)
{
    call_trace("zol_spell_fire");
    int source = 0;
    const int spell = zol_spell_hand_spell(&source);
    if (spell < 0)
        return 1;
    if (source == SOURCE_WAND) {
        const int hand = Zol_char.hand.index;
        const int weapon = hand >= 0 && hand < Zol_n_inventory ? Zol_inventory[hand].id : -1;
        // Three results are told apart: 0 uses up the request without a spell, above 0 is the
        // level at which the rod releases, and below 0 means that the item goes on as an ordinary
        // wand below.
        const int rod = zol_gear_rod_fire(weapon);
        if (rod == 0)
            return 1;
        if (rod > 0) {
            Cast_fixed_level = rod;
            zol_spell_fire_now(spell, SOURCE_WAND);
            // The fixed level must be cleared right after the release, or the player's next spells
            // would be cast at the rod's level too.
            Cast_fixed_level = 0;
            zol_gear_rod_spend();
            return 1;
        }
    }
    if (source != SOURCE_MEMORY) {
        // The hand index is read before the release, so the item used up is the one that held the
        // spell even if the release changes the hand.
        const int hand = Zol_char.hand.index;
        zol_spell_fire_now(spell, source);
        if (hand >= 0 && hand < Zol_n_inventory)
            zol_char_use_up(hand);
        return 1;
    }
    // Only the same spell continues the cast. With another spell in hand the code falls through,
    // and a permitted new cast overwrites the running one, whose slot is not spent.
    if (cast_running() && Cast_spell == spell) {
        if (cast_left() > 0)
            return 0;
        // The cast is cleared before the release, so code reached from the spell finds no cast
        // running. The slot is spent after the release.
        Cast_timer = FX_NO_END;
        Cast_spell = -1;
        zol_spell_fire_now(spell, SOURCE_MEMORY);
        zol_spell_spend_slot(spell);
        return 1;
    }
    char text[CAST_TEXT_SIZE];
    if (!zol_spell_can_cast(spell, text)) {
        // The climbing refusal gives its message without the sound. The comparison uses the
        // translated text, so the check and zol_spell_can_cast must keep the same source string.
        if (std::strcmp(text, zol_tr("You cannot cast a spell while climbing.")) != 0)
            digi_play_sample(SAMPLE_REFUSED, 0x10000);
        if (text[0])
            zol_msg("%s", text);
        Cast_timer = FX_NO_END;
        return 1;
    }
    int seconds = 0;
    int has_time = spell < N_spell_types;
    // Spells from ZOL_SPELLS up need a table line with a cast_time of 0 or more; without it they
    // count 0 seconds.
    if (has_time && spell >= ZOL_SPELLS)
        has_time = zol_spell_has_line(spell) && zol_spell_key_int(spell, "cast_time", -1) >= 0;
    if (has_time)
        seconds = zol_spell_cast_time(spell);
    if (seconds < 0)
        seconds = 0;
    Cast_spell = spell;
    // Even with 0 seconds this call just starts the cast and returns 0; the next call finds no
    // time left and releases it.
    Cast_timer = (fix)((uint32_t)GameTime + (uint32_t)seconds * 65536u);
    char msg[64];
    zol_spell_cast_time_text(seconds, msg, sizeof msg);
    zol_msg("%s", msg);
    zol_spell_log("spell: the cast of '%s' starts, cast_time=%d, the cast at %.3f: \"%s\"", zol_spell_name(spell),
                  seconds, Cast_timer / 65536.0, msg);
    return 0;
}

// ---- One spell on one object ----

static int spell_ok(int spell, object *target)
{
    return spell >= 0 && spell < N_spell_types && zol_spell_has_line(spell) && target;
}

int zol_spell_cast_on(int spell, object *target, object *caster)
{
    call_tracef("zol_spell_cast_on", "%d %d %d", spell, call_trace_obj(target), call_trace_obj(caster));
    const int level = caster ? caster_level_of(caster, spell) : 1;
    if (!spell_ok(spell, target))
        return 0;
    // Haste, Hold Undead and Slow do their preparation and then go on to the choice between area
    // and single effect; a Prayer for one target returns at once.
    if (spell == SPELL_HASTE)
        haste_counter(level);
    else if (spell == SPELL_HOLD_UNDEAD || spell == SPELL_SLOW)
        zol_spell_missiles(spell, level, SPELL_ROLL);
    else if (prayer_single(spell))
        return zol_spell_apply_noted(spell, target, caster, level);
    if (zol_spell_is_area(spell))
        return zol_spell_area(spell, &target->pos, target->segnum, caster, level);
    return zol_spell_apply_noted(spell, target, caster, level);
}

int zol_spell_touch(int spell, object *target, object *caster)
{
    call_tracef("zol_spell_touch", "%d %d", spell, call_trace_obj(target));
    if (!spell_ok(spell, target))
        return 0;
    // A touch goes to the target alone, even for a spell that is an area elsewhere.
    return zol_spell_apply_noted(spell, target, caster, caster_level_of(caster, spell));
}

// The area of a hit at the target: the hit points a creature target lost.
static int area_at_target(int spell, object *target, object *caster, int level)
{
    const int creature = target->type == OBJ_ROBOT;
    const fix before = target->shields;
    // The position is copied, so the centre of the area stays where the target stood even if the
    // spell moves it. The result compares the hit points before and after: 30 falling to 22
    // returns 8 in 16.16, and a gain returns 0.
    const fix_vector at = target->pos;
    zol_spell_area(spell, &at, target->segnum, caster, level);
    if (!creature)
        return 0;
    const fix lost = before - target->shields;
    return lost > 0 ? lost : 0;
}

int zol_spell_hit(int spell, object *target, object *caster, int level)
{
    call_tracef("zol_spell_hit", "%d %d %d", spell, call_trace_obj(target), level);
    if (!spell_ok(spell, target))
        return 0;
    // A creature or player caster replaces the level handed in with its own; for a null caster or
    // another object type the given level stands.
    if (caster && (caster->type == OBJ_ROBOT || caster->type == OBJ_PLAYER))
        level = caster_level_of(caster, spell);
    if (prayer_single(spell))
        return zol_spell_apply_noted(spell, target, caster, level);
    if (zol_spell_is_area(spell))
        return area_at_target(spell, target, caster, level);
    return zol_spell_apply_noted(spell, target, caster, level);
}

int zol_spell_hit_level(int spell, object *target, object *caster, int level)
{
    call_tracef("zol_spell_hit_level", "%d %d %d", spell, call_trace_obj(target), level);
    if (!spell_ok(spell, target))
        return 0;
    if (!prayer_single(spell) && zol_spell_is_area(spell))
        return area_at_target(spell, target, caster, level);
    return zol_spell_apply_noted(spell, target, caster, level);
}

int zol_spell_apply_noted(int spell, object *target, object *caster, int level)
{
    // Both counters are read before the effect. If neither has moved afterwards, the spell told
    // the player nothing and added nothing to the volley, and the note is given. A null caster
    // also counts as different from the target.
    const int lines = Zol_msg_count, adds = Volley_adds;
    const int r = zol_spell_apply(spell, target, caster, level);
    if (Zol_verbose_combat && target && target->type == OBJ_PLAYER && caster != target && zol_spell_has_line(spell) &&
        !Player_is_dead && !Zol_player_dead && lines == Zol_msg_count && adds == Volley_adds) {
        char text[96];
        std::snprintf(text, sizeof text, zol_tr("%s: no effect."), zol_spell_name(spell));
        zol_xp_line_say(caster, target, text);
    }
    return r;
}

// ---- The interruption of casts ----

int zol_spell_interrupt(object *obj, int hit)
{
    call_tracef("zol_spell_interrupt", "%d", hit);
    if (!obj)
        return 0;
    if (obj == ConsoleObject) {
        // A cast whose time has come can no longer be stopped; it stays ready for the next
        // zol_spell_fire.
        if (!cast_running() || cast_left() <= 0 || Cast_spell < 0)
            return 0;
        Cast_timer = FX_NO_END;
        zol_combat_cast_stopped();
        zol_spell_log("spell: the cast of '%s' stops (%s) at %.3f", zol_spell_name(Cast_spell),
                      hit ? "a hit" : "the jump key", GameTime / 65536.0);
        // A hit costs the memorised spell, the jump key does not. Cast_spell is cleared last,
        // because the log and the slot still need it.
        if (hit) {
            zol_spell_spend_slot(Cast_spell);
            zol_msg("%s", zol_tr("Your spell was interrupted!"));
        } else
            zol_msg("%s", zol_tr("Your spell was aborted."));
        Cast_spell = -1;
        return 1;
    }
    // The creature casters keep their own casts.
    return zol_creature_cast_interrupt(obj, hit);
}

// ---- The running cast of the saves ----

fix zol_spell_cast_timer(void)
{
    return Cast_timer;
}

void zol_spell_cast_saved(int end_cast)
{
    if (end_cast && cast_running()) {
        Cast_timer = FX_NO_END;
        zol_spell_log("spell: the save ends the running cast (0x164B3)");
    }
}

void zol_spell_cast_load(fix timer)
{
    // The loaded time goes to Cast_loaded and leaves Cast_timer alone. A time of 0 or less is
    // stored as no cast.
    Cast_loaded = timer <= 0 || timer == FX_NO_END ? FX_NO_END : timer;
}
