// The event-driven spell choice of creatures without a caster profile.
#include "engine/spells/cspell.h"

#include "engine/base/zrand.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/spells/casterai.h"
#include "engine/spells/casterrelease.h"
#include "engine/spells/casterval.h"
#include "engine/spells/casterweight.h"
#include "engine/spells/spellfacts.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spelltable.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

// Picks and times spells for creatures that have mage or cleric levels but no caster profile. Each
// frame zol_spell_creature_frame looks at the creature's record in Cspell: with event bits set and
// no spell chosen, choose() tests the table rows by event, points, effects and range, then rolls
// against a weight. A chosen row gets a cast time, and a later frame releases it when that time
// has come; if no row is taken, no_spell sets the choice to -2. The table and its cursor
// Cspell_next are shared by all creatures, so one creature's choice moves the start of the next
// one's.
static int zol_cspell_row_weight(const object *creature, int row, fix distance);

namespace {

constexpr uint32_t B(int bit)
{
    // The shift must be unsigned, as X_VESTMENT uses bit 31, the sign bit of an int.
    return 1u << bit;
}
enum {
    X_ARMOR = 0,
    X_BLESS = 1,
    X_BLIND = 2,
    X_CHILL = 3,
    X_DEAF = 4,
    X_CONFUSION = 5,
    X_FEATHER = 7,
    X_FEAR = 8,
    X_PROT_FIRE = 9,
    X_RESIST_FIRE = 10,
    X_FLYING = 11,
    X_FREE = 12,
    X_HASTE = 13,
    X_HOLD = 14,
    X_IMP_INVIS = 16,
    X_INVIS = 17,
    X_LEVITATE = 21,
    X_SHIELD = 25,
    X_SLEEP = 26,
    X_SLOW = 27,
    X_STONESKIN = 29,
    X_STRENGTH = 30,
    X_VESTMENT = 31,
};
constexpr uint32_t INVIS = B(X_IMP_INVIS) | B(X_INVIS);

} // namespace

// A row holds the spell, the events that bring it up, the effects on the caster that rule it out
// and the player conditions that do so. One shared bit is enough to rule it out.
// zol_spell_rest_shuffle reorders the rows, so find a spell by its first field and not by its
// position.
cspell_row Cspell_table[ZOL_CSPELL_ROWS] = {
    {1, 0x0e00, B(X_BLESS), 0},
    {2, 0x0a20, B(X_ARMOR), 0},
    {3, 0x0b20, B(X_BLESS), 0},
    {4, 0x07dc, B(X_BLIND), 0},
    {5, 0x0798, B(X_CHILL), 0},
    {6, 0x07dc, B(X_BLIND), 0},
    {7, 0x07dc, 0, 0},
    {9, 0x07dc, 0, 0x300},
    {8, 0x07dc, 0, 0x300},
    {10, 0xd580, 0, 0},
    {11, 0xd580, 0, 0},
    {13, 0x0120, 0, 0},
    {55, 0x0120, 0, 0},
    {14, 0xefff, 0, 0},
    {15, 0x1800, B(X_FEATHER), 0x020},
    {16, 0x8344, B(X_BLIND), 0},
    {17, 0x8344, B(X_BLIND), 0},
    {18, 0x01c5, B(X_RESIST_FIRE), 0x018},
    {19, 0x5a20, B(X_FLYING), 0x020},
    {20, 0x6900, B(X_FREE), 0},
    {21, 0x6900, B(X_HASTE), 0},
    {22, 0xefff, 0, 0},
    {52, 0xefff, 0, 0},
    {24, 0xca20, INVIS, 0},
    {26, 0xca20, INVIS, 0},
    {29, 0x1020, B(X_LEVITATE), 0x020},
    {30, 0x07dc, 0, 0x300},
    {31, 0x07dc, 0, 0x300},
    {32, 0x8fff, 0, 0},
    {33, 0xafff, 0, 0},
    {34, 0xafff, B(X_BLIND), 0},
    {35, 0x0a20, B(X_VESTMENT), 0},
    {36, 0xafff, 0, 0},
    {37, 0xafff, B(X_BLIND), 0},
    {38, 0x0b20, B(X_BLESS), 0},
    {40, 0x01c5, B(X_PROT_FIRE), 0x018},
    {42, 0xffff, 0, 0x001},
    {43, 0x01c5, B(X_RESIST_FIRE), 0x018},
    {44, 0xefff, 0, 0},
    {45, 0x0b64, B(X_SHIELD), 0},
    {46, 0xefff, 0, 0},
    {47, 0xefff, 0, 0},
    {49, 0xffff, B(X_STONESKIN), 0},
    {50, 0xefff, B(X_STRENGTH), 0},
};
int Cspell_next;

namespace {

const char *name_of(int spell)
{
    return zol_spell_has_line(spell) ? zol_spell_name(spell) : "?";
}

int level_key(int spell)
{
    return zol_spell_key(spell, ZOL_SKEY_LEVEL, 1);
}

// The creature's level from its type's maximum hit points: / 8 within 1..18.
int hd_level(const object *c)
{
    if (c->id >= N_robot_types || c->id >= MAX_ROBOT_TYPES)
        return 1;
    // Examples: 40 hit points give level 5, 7 give 0 and are raised to 1, and 200 give 25 and are
    // cut to 18.
    const int max = Monster_info[c->id].max_hit_points;
    const int l = max / 8;
    return l < 1 ? 1 : l > 18 ? 18 : l;
}

// Whole seconds of the chosen spell's cast.
int cast_seconds(int spell, int level)
{
    static const int late[6] = {2, 4, 5, 8, 1, 4};
    // Spells 56 to 61 take their seconds from the small table, so 58 gives 5. Cast_time_13 must
    // have entries for 0 to 55; other numbers ask the spell table.
    if (spell >= 56 && spell <= 61)
        return late[spell - 56];
    if (spell >= 0 && spell < 56)
        return Cast_time_13[spell];
    return zol_spell_key(spell, ZOL_SKEY_CAST_TIME, level);
}

void no_spell(object *c, creature_spell *r, int last)
{
    const int n = (int)(c - Objects);
    // The events of the row where the search ended are dropped, so the same events do not bring
    // the creature straight back. Under Zol_fix_caster_idle all events go and a pause of 4 to 14
    // seconds begins.
    if (last >= 0)
        r->events &= ~(int)Cspell_table[last].events;
    if (Zol_fix_caster_idle) {
        r->events = 0;
        r->idle_until = GameTime + (4 + zol_rand() % 11) * F1_0;
    }
    r->choice = -2;
    zol_spell_log("cspell: obj %d %s chooses no spell: melee (-2)", n, zol_object_name(c));
}

// Nothing for a creature with no reason to dispel: it suffers none of the
// listed effects and the player has nothing but them.
int dispel_wanted(const object *c)
{
    // Deafness counts in the second mask alone: a deaf creature has no reason to dispel for that,
    // and neither has it against a player who is merely deaf and blind. A hasted player is a
    // reason.
    const uint32_t bad = B(X_BLIND) | B(X_CONFUSION) | B(X_FEAR) | B(X_HOLD) | B(X_SLEEP) | B(X_SLOW);
    const uint32_t harm = bad | B(X_DEAF);
    return (c->effects & bad) || (ConsoleObject->effects & ~harm);
}

void choose(object *c, creature_spell *r, fix distance)
{
    const int n = (int)(c - Objects);
    const int ml = zol_creature_mage_level(c), cl = zol_creature_cleric_level(c);
    const int cond = zol_cspell_conditions(c);
    // Points are refilled when both pools are empty; while one still has points, the other stays
    // as it is. The refill also raises event 0x8000, which can admit further rows to this search.
    if (r->mage_points <= 0 && r->cleric_points <= 0) {
        r->mage_points = zol_creature_spell_points(c, 0);
        r->cleric_points = zol_creature_spell_points(c, 1);
        r->events |= 0x8000;
    }
    int last = -1;
    for (int t = 0; t < ZOL_CSPELL_ROWS; t++) {
        // The cursor moves before the row is read, so the search starts behind the row looked at
        // last, by whichever creature, and passes through the table at most once.
        Cspell_next = (Cspell_next + 1) % ZOL_CSPELL_ROWS;
        last = Cspell_next;
        const cspell_row &row = Cspell_table[last];
        if (!(row.events & r->events))
            continue;
        const int spell = row.spell;
        const int L = level_key(spell);
        if (zol_spell_word(spell, ZOL_SW_MAGE_USE) && (ml < L || r->mage_points < L))
            continue;
        if (zol_spell_word(spell, ZOL_SW_CLERIC_USE) && (cl < L || r->cleric_points < L))
            continue;
        if ((c->effects & row.own) || (cond & row.condition))
            continue;
        // Dispelling skips range, weight and cast time: it is cast at once if wanted. Either way
        // the search ends in no_spell, which sets the choice to -2 again.
        if (spell == 13 || spell == 55) {
            if (dispel_wanted(c)) {
                r->choice = last;
                r->ready = 1;
                zol_spell_cspell_cast(c);
            }
            break;
        }
        const int self = (spell == 5 && Zol_fix_chill_touch) || zol_spell_has_flag(spell, "self_cast_ok") ||
                         zol_spell_has_flag(spell, "cast_in_front");
        const spell_range_row *rr = self || !Zol_fix_spell_range ? nullptr : zol_spell_range_row(spell);
        if (rr) {
            // With base 10, 1 per level and a creature of level 5 the range is 2 * (10 + 5) = 30
            // units, and a player farther away skips the row. A range of 0 or less sets no limit.
            const int range = 2 * (rr->base + rr->per_level * hd_level(c));
            if (range > 0 && distance > range * F1_0)
                continue;
        }
        int w = zol_cspell_row_weight(c, last, distance);
        if (w < 0) {
            zol_spell_log("cspell: obj %d %s: '%s' (%d) fails its condition", n, zol_object_name(c), name_of(spell),
                          spell);
            // With Zol_fix_caster_idle a failed row lets the search go on to the next; without it
            // the first failure ends the search in melee.
            if (Zol_fix_caster_idle)
                continue;
            break;
        }
        if (w > 100)
            w = 100;
        // The roll runs from 1 to 100, so weight 30 passes on 1 to 30, weight 0 fails on every
        // roll and weight 100 passes on every roll.
        const int roll = zol_rand() % 100 + 1;
        if (roll > w) {
            zol_spell_log("cspell: obj %d %s: '%s' (%d) fails its weight %d, roll %d", n, zol_object_name(c),
                          name_of(spell), spell, w, roll);
            if (Zol_fix_caster_idle)
                continue;
            break;
        }
        r->choice = last;
        r->ready = 1;
        // Just this row's events are used up; other raised events stay for the choice after this
        // spell.
        r->events &= ~(int)row.events;
        r->cast_at = GameTime + cast_seconds(spell, L) * F1_0;
        zol_spell_log("cspell: obj %d %s chooses '%s' (%d), weight %d, roll %d, cast at %.2f", n, zol_object_name(c),
                      name_of(spell), spell, w, roll, r->cast_at / 65536.0);
        return;
    }
    no_spell(c, r, last);
}

void cast_when_due(object *c, creature_spell *r)
{
    if (r->cast_at - GameTime <= 0)
        zol_spell_cspell_cast(c);
}

// 1 when the idle re-check raised its event and the choice goes on.
int idle_recheck(object *c, creature_spell *r)
{
    if (r->idle_until - GameTime > 0 || !zol_creature_is_hostile(c))
        return 0;
    // A time of 0 means that no pause was set yet, so the first call starts one of 4 to 14
    // seconds. Once a pause has run out, event 0x0004 is raised and the creature chooses again.
    if (r->idle_until == 0) {
        r->idle_until = GameTime + (4 + zol_rand() % 11) * F1_0;
        return 0;
    }
    r->events |= 0x0004;
    return 1;
}

} // namespace

int zol_cspell_conditions(const object *c)
{
    if (!c || c->id >= N_robot_types || c->id >= MAX_ROBOT_TYPES)
        return 0;
    const monster_info *mi = &Monster_info[c->id];
    static const struct {
        uint32_t flag;
        int bit;
    } map[] = {{0x200, 0x001},   {0x40, 0x002}, {0x100, 0x004}, {0x20, 0x008},
               {0x10000, 0x010}, {0x4, 0x020},  {0x2, 0x040},   {0x400, 0x100}};
    int w = 0;
    // Monster flags become the bits of the rows' condition field: flags 0x220 give 0x001 and
    // 0x008, together 0x009, which rules out a row with condition 0x018. An invalid type gives 0
    // and rules out nothing.
    for (const auto &m : map)
        if (mi->flags & m.flag)
            w |= m.bit;
    if (mi->text_row >= 0 && bm_tbl_has_flag(mi->text_row, "light_sensitive_2"))
        w |= 0x200;
    return w;
}

// The weight of a row's spell at the distance (16.16); below 0 the row's
// condition fails.
static int zol_cspell_row_weight(const object *creature, int row, fix distance)
{
    // A row outside the table gives the same -1 as a failed condition, so the caller passes over
    // it in the same way.
    if (row < 0 || row >= ZOL_CSPELL_ROWS)
        return -1;
    return zol_cspell_spell_weight(creature, Cspell_table[row].spell, distance);
}

void zol_spell_creature_frame(object *c, fix distance, int in_combat)
{
    // Hit points are 16.16, so 0xffff or less means under one whole point. ConsoleObject is tested
    // here because the functions below read it without a test.
    if (!c || c->type != OBJ_ROBOT || !ConsoleObject || Player_is_dead || Zol_player_dead || !in_combat ||
        c->shields <= 0xffff || c->anim_state == ANIM_DIE)
        return;
    if (zol_caster_profile_index(c) >= 0) {
        zol_caster_frame(c, distance, in_combat);
        return;
    }
    if (zol_creature_mage_level(c) <= 0 && zol_creature_cleric_level(c) <= 0)
        return;
    const int n = zol_spell_creature_record(c);
    if (n < 0)
        return;
    creature_spell *r = &Cspell[n];
    if (r->events == 0) {
        if (!Zol_fix_caster_idle || r->choice >= 0) {
            // Choosing a spell clears its row's events, so a cast can be pending with no event
            // left; Zol_fix_caster_cast releases it on time from here.
            if (Zol_fix_caster_cast && r->choice >= 0)
                cast_when_due(c, r);
            return;
        }
        if (!idle_recheck(c, r))
            return;
    }
    if (r->choice >= 0) {
        cast_when_due(c, r);
        return;
    }
    // Events raised before new_points_at are kept, and the choice waits until that time.
    if (r->new_points_at - GameTime > 0)
        return;
    choose(c, r, distance);
}

void zol_spell_rest_shuffle(void)
{
    // Each step swaps two whole rows, so no row is lost or doubled. Cspell_next stays where it is
    // and goes on through the new order.
    for (int i = 0; i < ZOL_CSPELL_ROWS; i++) {
        const int j = zol_rand() % ZOL_CSPELL_ROWS;
        const cspell_row t = Cspell_table[i];
        Cspell_table[i] = Cspell_table[j];
        Cspell_table[j] = t;
    }
    zol_spell_log("cspell: the creature spell table is shuffled (0x92FF2)");
}
