// Wrap-safe time comparisons and the effect timers.
#include "engine/spells/spelltime.h"

#include "engine/base/fix.h"
#include "engine/base/msgsink.h"
#include "engine/base/translate.h"
#include "engine/behaviour/alert.h"
#include "engine/character/charstats.h"
#include "engine/character/derived.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/blindfear.h"
#include "engine/spells/casterval.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelllog.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/sound/digi.h"

// Compares game times on a 32-bit clock that may wrap, and runs the timed effects of objects on
// top of those comparisons. Starting an effect sets its bits and writes an end time into a slot
// inside the object; the expiry pass later finds slots that have passed, or pools that are used
// up, and hands each bit to the common end routine. That routine clears the bit and slot first and
// then undoes side effects, notifies creatures or tells the player. GameTime is the shared clock
// for all of it.
int Zol_fix_time_wrap = 1;

// Bits 16 and 17 share slot 13, so they have one end time and must be ended together.
const int8_t Fx_timer[32] = {-1, 0,  1,  2,  -1, 3,  4,  5,  6,  -1, 7,  8,  9,  10, 11, 12,
                             13, 13, 14, 15, 16, 17, -1, 19, -1, 20, 21, 22, 23, -1, 24, 25};
const char *const Fx_expired[32] = {
    "Armor",
    "Bless",
    "Blinded",
    "Chill Touch",
    nullptr,
    "Confusion",
    "Detect Magic",
    nullptr,
    "Fear",
    "Protection From Fire",
    "Resist Fire",
    "Flying",
    "Free Action",
    "Haste",
    "Hold Person",
    "Infravision",
    "Invisibility",
    "Invisibility",
    "Invulnerability",
    "Jump",
    "Find Traps",
    "Levitate",
    "Ulno's Mnemonic Enhancer",
    "Protection From Evil",
    nullptr,
    "Shield",
    "Sleep",
    "Slow",
    "Spider Climb",
    "Stoneskin",
    "Strength",
    "Magical Vestment",
};

// The difference a - b of two times, modulo 2^32, read as signed.
static int32_t diff(fix a, fix b)
{
    // Unsigned subtraction wraps without undefined behaviour. With a = 0x80000010 and b =
    // 0x7ffffff0 the result is 32, so a is later, though as signed numbers a is the smaller. The
    // sign is meaningful only for times less than 2^31 units (32768 seconds) apart.
    return (int32_t)((uint32_t)a - (uint32_t)b);
}

int zol_time_past(fix t)
{
    // A time equal to GameTime has not passed yet.
    return Zol_fix_time_wrap ? diff(GameTime, t) > 0 : t < GameTime;
}

fix zol_time_left(fix t)
{
    return diff(t, GameTime);
}

int zol_time_cmp(fix a, fix b)
{
    if (Zol_fix_time_wrap)
        return diff(a, b) < 0 ? -1 : diff(a, b) > 0 ? 1 : 0;
    return a < b ? -1 : a > b ? 1 : 0;
}

int zol_time_waits(fix t, fix span)
{
    // Subtracting 1 turns t equal to GameTime into 0xffffffff, which fails the test, as does a t
    // already passed. With GameTime 100 and span 10, t from 101 to 110 passes.
    if (Zol_fix_time_wrap)
        return (uint32_t)t - (uint32_t)GameTime - 1u < (uint32_t)span;
    return GameTime < t;
}

int zol_time_due(fix t, fix span)
{
    // A passed t wraps to a huge unsigned value and so counts as due together with one too far
    // ahead. With GameTime 100 and span 10, 99 and 111 are due while 100 to 110 are not.
    if (Zol_fix_time_wrap)
        return (uint32_t)t - (uint32_t)GameTime > (uint32_t)span;
    return t < GameTime;
}

int zol_time_within(fix start, fix span)
{
    // Both ends count as within, and a start still ahead of the clock wraps to a huge value and
    // fails.
    if (Zol_fix_time_wrap)
        return (uint32_t)GameTime - (uint32_t)start <= (uint32_t)span;
    // The sum is made in 64 bits so that a late start plus span cannot overflow.
    return (int64_t)start + span >= GameTime;
}

int32_t *zol_spell_end_slot(object *obj, int bit)
{
    if (!obj || bit < 0 || bit > 31 || Fx_timer[bit] < 0)
        return nullptr;
    int s = Fx_timer[bit];
    // The effect word itself is the role-playing value 20.
    return &obj->rp_values[s < 20 ? s : s + 1];
}

fix &obj_armor_pool(object *obj)
{
    return obj->rp_value;
}

static const char *who(const object *obj)
{
    return obj->type == OBJ_PLAYER ? "you" : zol_object_name(obj);
}

int zol_spell_start_effect(object *obj, uint32_t bits, fix duration)
{
    if (!obj || !bits)
        return 0;
    // Only the lowest bit selects the timer and the logged name, so several bits started together
    // run on one slot. The zero test above is needed because the count is undefined for 0.
    int i = __builtin_ctz(bits);
    // One bit already set refuses the whole start, and a running timer is not extended.
    if (obj->effects & bits)
        return 0;
    obj->effects |= bits;
    // Durations from FX_NO_END up become that marker instead of being added to the clock. The
    // addition is unsigned so that an end time past the wrap stays well defined.
    if (int32_t *slot = zol_spell_end_slot(obj, i))
        *slot = duration >= FX_NO_END ? FX_NO_END : (int32_t)((uint32_t)GameTime + (uint32_t)duration);
    zol_spell_log("spell: effect %s on obj %d %s for %.1f seconds", Fx_name[i], zol_objnum(obj), who(obj),
                  duration >= FX_NO_END ? -1.0 : duration / 65536.0);
    return 1;
}

static void message_path(const object *obj, int bit)
{
    if (obj->type != OBJ_PLAYER || !Fx_expired[bit])
        return;
    zol_msg("%s expired.", zol_tr(Fx_expired[bit]));
    zol_spell_log("spell: message: %s expired.", Fx_expired[bit]);
}

void zol_spell_end_effect(object *obj, int bit)
{
    if (!obj || bit < 0 || bit > 31)
        return;
    // The bit and its slot are cleared before the side effects below, so code they call already
    // sees the effect as gone.
    obj->effects &= ~(1u << bit);
    if (int32_t *slot = zol_spell_end_slot(obj, bit))
        *slot = 0;
    int player = obj->type == OBJ_PLAYER, creature = obj->type == OBJ_ROBOT;
    // 0 log only, 1 the creature path, 2 the message path, 3 the expiry path.
    int path = 0;
    switch (bit) {
    case FXB_BLESS:
        if (player) {
            // Hit points above the maximum are taken away as damage when Bless ends: 25 of 20
            // costs 5 points, while 18 of 20 costs nothing.
            int over = zol_char_hit_points() - zol_char_max_hit_points();
            if (over > 0)
                zol_player_damage(over * F1_0);
            path = 2;
        } else if (creature) {
            if (obj->id < N_robot_types && obj->shields > Monster_info[obj->id].max_hit_points * F1_0)
                obj->shields = Monster_info[obj->id].max_hit_points * F1_0;
            path = 1;
        }
        break;
    case 5: // Confusion
        if (creature) {
            zol_creature_confusion_end(obj);
            path = 1;
        } else if (player) {
            path = 2;
        }
        break;
    case 8: // Fear
        if (player) {
            zol_fear_view_end(obj);
            path = 2;
        } else if (creature) {
            path = 1;
        }
        break;
    case 22: // Ulno's Mnemonic Enhancer
        if (player) {
            zol_spell_ulno_end();
            path = 2;
        } else if (creature) {
            path = 1;
        }
        break;
    case FXB_STRENGTH:
        if (player) {
            zol_char_strength_end();
            path = 2;
        } else if (creature) {
            path = 1;
        }
        break;
    case 16:
    case 17:
        // Either bit ends both, because they share one slot; a bit left set would have lost its
        // end time.
        obj->effects &= ~((1u << 16) | (1u << 17));
        if (int32_t *slot = zol_spell_end_slot(obj, 16))
            *slot = 0;
        if (creature)
            zol_spell_creature_event(obj, 0x800);
        digi_play_sample(161, F1_0);
        path = 3;
        break;
    case FXB_SLEEP:
        // Ending Sleep also lifts the blinded bit and clears its timer, even if that timer had
        // time left.
        obj->effects &= ~(1u << 2);
        if (int32_t *slot = zol_spell_end_slot(obj, 2))
            *slot = 0;
        path = creature ? 1 : 2;
        break;
    case FXB_INVULNERABILITY:
        if (creature)
            zol_spell_creature_event(obj, 0x800);
        digi_play_sample(163, F1_0);
        path = player ? 2 : 0;
        break;
    default:
        if (creature)
            zol_spell_creature_event(obj, 0x800);
        // The creature event has already been sent above, and path 3 acts only for the player, so
        // it is not sent twice.
        path = 3;
        break;
    }
    if (path == 1 && creature) {
        zol_spell_creature_event(obj, 0x800);
    } else if (path >= 2 && player) {
        message_path(obj, bit);
        zol_char_update();
        zol_spell_log("spell: the player has armor class %d", zol_char_armor_class());
    }
    zol_spell_log("spell: effect %s of obj %d %s ends at %.2f", Fx_name[bit], zol_objnum(obj), who(obj),
                  GameTime / 65536.0);
}

void zol_spell_expire(object *obj, int all)
{
    if (!obj)
        return;
    uint32_t was = obj->effects;
    if (!all) {
        for (int b = 0; b < 32; b++) {
            // Ending one bit can clear another, as with 16 and 17, so the current word is tested
            // too. The copy in was keeps effects set during the pass from being looked at in it.
            if (b == FXB_REGENERATION || !(was & (1u << b)) || !(obj->effects & (1u << b)))
                continue;
            int32_t *slot = zol_spell_end_slot(obj, b);
            int ends = 0;
            // Effects without a timer end when their pool or counter is used up; a bit with
            // neither is left set by this pass.
            if (!slot) {
                if (b == 0)
                    ends = obj_armor_pool(obj) <= 0;
                else if (b == FXB_PROT_FIRE)
                    ends = obj_fire_absorb(obj) <= 0;
                else if (b == FXB_STONESKIN)
                    ends = obj_stoneskin_hits(obj) <= 0;
            } else if (*slot != FX_NO_END) {
                ends = Zol_fix_time_wrap ? diff(GameTime, *slot) > 0 : *slot < GameTime;
            }
            if (ends)
                zol_spell_end_effect(obj, b);
        }
        return;
    }
    zol_spell_extra_end_all(obj);
    for (int b = 0; b <= 30; b++)
        if (b != FXB_REGENERATION && (was & (1u << b)) && (obj->effects & (1u << b)))
            zol_spell_end_effect(obj, b);
    // Bit 31 goes last and is tested on the current word alone, so it ends even if it was set
    // while the others were ending.
    if (obj->effects & (1u << 31))
        zol_spell_end_effect(obj, 31);
}

void zol_spell_restore_timers(object *obj)
{
    if (!obj || !Zol_fix_time_wrap || !obj->effects)
        return;
    for (int b = 0; b < 32; b++) {
        int32_t *slot = zol_spell_end_slot(obj, b);
        if (!(obj->effects & (1u << b)) || !slot || *slot == 0 || *slot == FX_NO_END)
            continue;
        // A started timer lies less than FX_NO_END ahead, so a larger distance means that the
        // clock now reads earlier than when it was set. Moving the end to GameTime lets it expire
        // as soon as the clock advances; empty slots and the no-end marker are skipped above.
        if (diff(*slot, GameTime) > FX_NO_END)
            *slot = GameTime;
    }
}

void zol_spell_log_timers(object *obj)
{
    if (!obj)
        return;
    for (int b = 0; b < 32; b++) {
        int32_t *slot = zol_spell_end_slot(obj, b);
        if (!(obj->effects & (1u << b)) || !slot)
            continue;
        int none = *slot == FX_NO_END;
        zol_spell_log("spell: obj %d %s effect %s: %s %.1f seconds left", zol_objnum(obj), who(obj), Fx_name[b],
                      none ? "no end," : "", none ? 0.0 : diff(*slot, GameTime) / 65536.0);
    }
}

void zol_spell_armor_hit(object *obj, fix damage)
{
    if (!obj || !(obj->effects & 1u) || damage <= 0)
        return;
    fix &pool = obj_armor_pool(obj);
    // The subtraction is done in 64 bits and held at INT32_MIN, so a huge hit cannot wrap the pool
    // to a positive value.
    pool = (fix)((int64_t)pool - damage < INT32_MIN ? INT32_MIN : (int64_t)pool - damage);
    // Less than one whole point counts as empty: 5.5 less a hit of 5 leaves 0.5, which becomes 0.
    // The effect bit stays set here, and the next expiry pass ends it on seeing the empty pool.
    if (pool < F1_0)
        pool = 0;
    zol_spell_log("spell: the Armor pool of obj %d %s takes %.1f, left %.1f", zol_objnum(obj), who(obj),
                  damage / 65536.0, pool / 65536.0);
}

void zol_spell_armor_pool_set(object *obj, fix pool)
{
    if (obj)
        obj_armor_pool(obj) = pool;
}
