// The weights of the creature casters' spell choice, and the line tests
// they need.
#include "engine/spells/casterweight.h"

#include "engine/base/zrand.h"
#include "engine/behaviour/aiframe.h"
#include "engine/character/character.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/burst.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objlog.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterval.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellfacts.h"
#include "engine/spells/spellfix.h"
#include "engine/spells/spellframe.h"
#include "engine/spells/spelllog.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"

namespace {

// These are bit numbers, not masks: bit() shifts each one before it is tested against an object's
// effects word.
enum {
    FX_BLIND = 2,
    FX_CONFUSION = 5,
    FX_FEAR = 8,
    FX_PROT_FIRE = 9,
    FX_RESIST_FIRE = 10,
    FX_FLYING = 11,
    FX_FREE_ACTION = 12,
    FX_HASTE = 13,
    FX_HOLD = 14,
    FX_INVULNERABLE = 18,
    FX_LEVITATE = 21,
    FX_SHIELD = 25,
    FX_SLEEP = 26,
    FX_SLOW = 27,
};
// Unlike the numbers above, these are ready masks, tested directly against the type's flags.
constexpr uint32_t MF_FIRE_IMMUNE = 0x20, MF_FIRE_RESISTANT = 0x10000;

inline uint32_t bit(int b)
{
    return 1u << b;
}

// The type values of the row weights: AC 10, max 1, hd 1 for a type
// outside the table.
struct type_values {
    // max is at least 1 because the health percentages divide by it, and hd stays within 1 to 18.
    int ac, max, hd;
    uint32_t flags;
};
type_values values_of(const object *c)
{
    type_values v{10, 1, 1, 0};
    // The id must lie below both the loaded count and the array size before Monster_info is
    // indexed; otherwise the defaults stand.
    if (c->id >= N_robot_types || c->id >= MAX_ROBOT_TYPES)
        return v;
    const monster_info *mi = &Monster_info[c->id];
    v.ac = mi->armor_class;
    v.max = mi->max_hit_points > 0 ? mi->max_hit_points : 1;
    // One hd per 8 hit points, rounded down and held to 1..18: a maximum of 45 gives 5, 7 gives 1
    // and 200 gives 18 rather than 25.
    v.hd = v.max < 8 ? 1 : (v.max / 8 > 18 ? 18 : v.max / 8);
    v.flags = mi->flags;
    return v;
}

// A ray from the creature, ignoring it; the hit type and the hit point.
int ray(const object *c, const fix_vector &to, fix_vector *hit)
{
    fvi_query q{};
    q.p0 = &c->pos;
    q.p1 = &to;
    q.startseg = c->segnum;
    q.radius = 0;
    q.self_objnum = (int16_t)(c - Objects);
    // Without FQ_CHECK_OBJS other objects do not stop the ray, so it answers only for the level's
    // geometry.
    q.flags = 0;
    fvi_info info{};
    const int r = find_vector_intersection(&q, &info);
    if (hit)
        *hit = info.hit_pnt;
    return r;
}

// Another live, non-peaceful creature stands in the player's segment.
int crowd(const object *c, const object *p)
{
    // Highest_object_index is the last slot in use, not a count, hence the inclusive test.
    for (int i = 0; i <= Highest_object_index && i < MAX_OBJECTS; i++) {
        const object *o = &Objects[i];
        // Shields are 16.16 fixed point, so 0xffff or less means under one whole hit point, which
        // is treated as dead.
        if (o == c || o->type != OBJ_ROBOT || o->segnum != p->segnum || (o->flags & 2) || o->shields <= 0xffff ||
            (o->zol_flags & ZF_PEACEFUL))
            continue;
        return 1;
    }
    return 0;
}

// The player character is a mage (1) or a cleric (0) in either class.
int player_caster(void)
{
    if (!Zol_char.valid)
        return 0;
    // Either class slot is enough, so a character with two classes counts when just one of them
    // casts.
    const int a = Zol_char.class1, b = Zol_char.class2;
    return a == 0 || b == 0 || a == 1 || b == 1;
}

} // namespace

// Sweeps a sphere of radius r from the creature to the player and answers 1 when nothing is struck
// first except the player. Any other object the sweep hits on the way blocks the line.
int zol_caster_line_to_player(const object *c, fix r)
{
    const object *p = ConsoleObject;
    if (!c || !p)
        return 0;
    fix_vector start = c->pos;
    int seg = c->segnum;
    // An id outside the type table counts as not flying, so such a creature also gets the raised
    // start.
    const int flying = c->type == OBJ_ROBOT && c->id < N_robot_types && c->id < MAX_ROBOT_TYPES &&
                       (Monster_info[c->id].flags & MONSTER_FLYING);
    if (!flying) {
        start.y += 5 * F1_0;
        // The raised point may lie outside every segment, for instance under a low ceiling. Then
        // the creature's own position and segment are used together, because the sweep needs a
        // start that lies in its start segment.
        const int s = find_point_seg(&start, c->segnum);
        if (s < 0)
            start = c->pos;
        else
            seg = s;
    }
    fvi_query q{};
    q.p0 = &start;
    q.p1 = &p->pos;
    q.startseg = seg;
    q.radius = r;
    q.self_objnum = (int16_t)(c - Objects);
    q.flags = FQ_CHECK_OBJS;
    fvi_info info{};
    const int hit = find_vector_intersection(&q, &info);
    if (hit == HIT_NONE)
        return 1;
    return hit == HIT_OBJECT && info.hit_object == (int)(p - Objects);
}

// Returns -1 when the spell is unsuitable now or has no case here. Many cases roll the random
// generator, so two calls in the same situation can give different weights.
int zol_cspell_spell_weight(const object *c, int spell, fix distance)
{
    const object *p = ConsoleObject;
    if (!c || !p)
        return -1;
    const type_values t = values_of(c);
    const uint32_t P = p->effects, E = c->effects;
    // d runs from centre to centre, while gap below runs between the two surfaces: 30 units apart
    // with radii 5 and 4 gives d 30 and gap 21.
    const int d = distance >> 16;
    const int hp = c->shields >> 16;
    const int gap = (distance - p->size - c->size) >> 16;
    const int fleeing = (c->zol_flags & ZF_FLEEING) != 0;
    const int n = zol_spell_creature_record(c);
    // A creature without a record has no events, so the spells that answer an event alone are
    // refused for it.
    const int events = n >= 0 ? Cspell[n].events : 0;
    // Takes whole units and is called only inside the cases that need it, so other spells do not
    // pay for a sweep.
    auto line = [c](int units) { return zol_caster_line_to_player(c, units * F1_0); };
    switch (spell) {
    case 1: return 40 + zol_rand() % 41;
    // The poorer the type's armour class, the higher the weight: 7 gives 32 and 10 gives 128.
    case 2: return t.ac < 7 ? -1 : (t.ac - 6) * 32;
    case 3:
    // The cap of 18 on hd keeps the divisor at 56 or more; hd 1 rolls 0..123 and hd 18 rolls
    // 0..55.
    case 38: return zol_rand() % (128 - 4 * t.hd);
    case 4:
        // The gap limit holds only with its setting on, and it stands first so that a distant
        // player costs no sweep.
        if ((Zol_fix_creature_burning_hands && gap > 10) || !line(30))
            return -1;
        return (P & (bit(FX_PROT_FIRE) | bit(FX_RESIST_FIRE) | bit(FX_INVULNERABLE))) ? 50 : 50 + zol_rand() % 50;
    case 5: return d >= 200 ? -1 : 100 - d;
    case 6:
        if (!line(30))
            return -1;
        return (P & bit(FX_BLIND)) ? 25 : 25 + zol_rand() % 75;
    case 7: return (crowd(c, p) || (P & bit(FX_CONFUSION))) ? -1 : 25 + zol_rand() % 26;
    case 8:
    case 9:
    case 30:
    case 31: return (P & bit(FX_BLIND)) ? -1 : 25 + zol_rand() % 51;
    case 10:
    case 11:
        // Healing waits until more than 4 (spell 10) or 10 (spell 11) points are missing. With 30
        // of 40 left, spell 10 weighs 100 - 75 = 25, while spell 11 is refused because 30 is not
        // below 30.
        if (hp < t.max - (spell == 10 ? 4 : 10))
            return 100 - hp * 100 / t.max;
        return -1;
    case 14: return (P & bit(FX_FEAR)) ? -1 : 25 + zol_rand() % 26;
    case 15: {
        // The weight is the height above whatever lies straight below, found with a ray 200 units
        // down: hovering 35 units up gives 35, and no hit within the ray gives 0.
        fix_vector down = c->pos, hit;
        down.y -= 200 * F1_0;
        if (ray(c, down, &hit) == HIT_WALL)
            return (c->pos.y - hit.y) >> 16;
        return 0;
    }
    case 16:
    case 17:
        if (crowd(c, p))
            return -1;
        // A caster with neither a fire effect nor a fire-proof type refuses when the spell's
        // radius would reach from the player back to itself. With radius 20 it needs d of at least
        // 21.
        if (!(E & (bit(FX_PROT_FIRE) | bit(FX_RESIST_FIRE))) && !(t.flags & (MF_FIRE_IMMUNE | MF_FIRE_RESISTANT)) &&
            zol_spell_key(spell, ZOL_SKEY_RADIUS, 0) >= d)
            return -1;
        return 25 + zol_rand() % 26;
    case 18:
    case 40:
    case 43: return (events & 0x0001) ? 20 + zol_rand() % 40 : -1;
    case 19:
    case 29: {
        // The player counts as up when flying or levitating, or when standing at least 20 units
        // higher than the creature.
        const int up = (P & (bit(FX_FLYING) | bit(FX_LEVITATE))) || p->pos.y - c->pos.y >= 20 * F1_0;
        if (!up)
            return -1;
        if (spell == 29)
            return 25 + zol_rand() % 51;
        return fleeing ? 20 + zol_rand() % 40 : 20;
    }
    case 20: return (fleeing || (E & bit(FX_SLOW)) || (events & 0x2000)) ? 50 + zol_rand() % 51 : -1;
    case 21:
        // A slowed creature gets a flat 100; fleeing or the event bit gives 40..80. Without any of
        // these, the spell is considered only against a hasted player.
        if (fleeing || (E & bit(FX_SLOW)) || (events & 0x2000))
            return (E & bit(FX_SLOW)) ? 100 : 40 + zol_rand() % 41;
        return (P & bit(FX_HASTE)) ? 40 + zol_rand() % 41 : -1;
    case 22:
    case 52: {
        if (P & (bit(FX_FREE_ACTION) | bit(FX_HOLD)))
            return -1;
        // The random part follows the distance within each 50 units: d 70 gives k 20 and a weight
        // of 50..69. At 0, 50, 100 and so on k is 0, which must not be used as a divisor.
        const int k = d % 50;
        return k == 0 ? 50 : 50 + zol_rand() % k;
    }
    case 24:
    case 26: {
        // The weight grows with the damage taken, so 10 of 40 points left gives 75. A blocked line
        // to the player adds up to 49 more.
        int w = 100 - hp * 100 / t.max;
        if (!line(0))
            w += zol_rand() % 50;
        return w;
    }
    case 32: {
        fix_vector to;
        // The ray follows the way the creature faces, not the direction to the player; a wall
        // within 160 units ahead rules the spell out.
        vm_vec_scale_add(&to, &c->pos, &c->orientation.fvec, 160 * F1_0);
        return ray(c, to, nullptr) == HIT_WALL ? -1 : 50;
    }
    case 33: return (!line(5) || (P & bit(FX_SHIELD))) ? -1 : 50;
    case 34: return line(30) ? 50 : -1;
    case 35: {
        // The type's armour class must be worse than a value that improves with hd. For hd 11 that
        // value is 5 - 2 = 3, so armour class 8 weighs (8 - 3) * 8 = 40.
        const int h = 5 - (t.hd - 5) / 3;
        return h < t.ac ? (t.ac - h) * 8 : -1;
    }
    case 36: return 50;
    case 37: return line(30) ? 30 : -1;
    case 44: {
        if (P & bit(FX_FEAR))
            return -1;
        int b;
        if (Zol_char.race == 2 || (Zol_char.flags & 1))
            b = 0;
        else if (!Zol_char.valid)
            b = 50;
        else if (Zol_char.class1 == 0 || Zol_char.class2 == 0)
            b = 0;
        else
            b = 50;
        return b + zol_rand() % (50 - 16 * t.hd);
    }
    case 45: return t.ac < 4 ? -1 : (t.ac - 3) * 16;
    case 46: return (crowd(c, p) || (P & bit(FX_SLEEP))) ? -1 : 100 - 12 * t.hd;
    case 47:
        if (P & bit(FX_SLOW))
            return -1;
        return (P & bit(FX_HASTE)) ? 50 + zol_rand() % 50 : 50;
    case 49: {
        const int caster = player_caster();
        // An unhurt creature gets a smaller roll than a hurt one, and a casting player narrows the
        // roll further, down to a flat 25.
        if (hp < t.max)
            return caster ? 25 + zol_rand() % 25 : 25 + zol_rand() % 50;
        return caster ? 25 : 25 + zol_rand() % 25;
    }
    case 50: return d >= 4 ? d : -1;
    default: return -1;
    }
}

// ---- Missile ways, the throw line, the bolt's return and the entry weight ----

int Weight_globe, Weight_way;

namespace {

// Already shifted, so it is tested without bit(), unlike the FX_ numbers above.
constexpr uint32_t FX_PROT_EVIL_BIT = 1u << 23;

// What one caster's round keeps: the ways by the missile's look and the
// throw start.
struct kept_way {
    // The size, render and model form the key; reaches and passed below are the kept answer, with
    // passed -1 when no dressing object was skipped.
    fix size;
    int render, model;
    int reaches, passed;
};
struct way_memo {
    const object *c;
    int n;
    kept_way way[ZOL_CASTER_LIST_LEN];
    int have_start; // the throw start, its segment, the direction and distance
    fix_vector start, dir;
    int seg;
    fix dist;
};
// Shared by the missile, throw and bolt tests. It notices no movement, so its answers hold only
// while the creature, the player and the objects between them stay put after zol_caster_ways_keep.
way_memo Ways;

// The start of a missile or throw: 2 units above the creature, else its own
// place; the unit direction to the player and the distance.
void throw_start(const object *c, fix_vector *start, int *seg, fix_vector *dir, fix *n)
{
    if (c == Ways.c && Ways.have_start) {
        *start = Ways.start;
        *seg = Ways.seg;
        *dir = Ways.dir;
        *n = Ways.dist;
        return;
    }
    *start = c->pos;
    start->y += 2 * F1_0;
    *seg = find_point_seg(start, c->segnum);
    // Point and segment fall back together, so the path test never starts in a segment that does
    // not match its point.
    if (*seg < 0) {
        *start = c->pos;
        *seg = c->segnum;
    }
    vm_vec_sub(dir, &ConsoleObject->pos, start);
    *n = vm_vec_mag(dir);
    // At distance 0 there is no direction to normalise, and dir stays the zero vector.
    if (*n > 0)
        vm_vec_normalize_quick(dir);
    // Only the creature named by zol_caster_ways_keep is stored; for another one the start is
    // worked out on each call and the memo is left alone.
    if (c == Ways.c) {
        Ways.have_start = 1;
        Ways.start = *start;
        Ways.seg = *seg;
        Ways.dir = *dir;
        Ways.dist = *n;
    }
}

int passed_time(fix t)
{
    // Both forms are true only strictly after t; at GameTime equal to t the wait still runs. The
    // difference form works on elapsed time, for a clock that can wrap.
    if (Zol_fix_time_wrap)
        return GameTime - t >= 1;
    return t < GameTime;
}

int hold_rest_passed(void)
{
    // Zero means that no rest is set, so it is tested before the value is read as a time.
    return Hold_rest_until == 0 || passed_time(Hold_rest_until);
}

int is_damage_spell(int spell)
{
    const spell_rule *r = zol_spell_rule(spell);
    return r && r->kind == ZOL_SK_DAMAGE;
}

// The distances between creatures and the player that the Fireball's
// neighbour test measured, by slot, kept with the two points: every caster
// of a frame asks them again.
struct player_dist {
    fix_vector from, to;
    fix dist;
    uint8_t valid;
};
player_dist Player_dist[MAX_OBJECTS];

int same_point(const fix_vector &a, const fix_vector &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

fix dist_to_player(int i, const object *o, const object *p)
{
    player_dist &m = Player_dist[i];
    // Both end points must match exactly. A slot reused by another object therefore needs no
    // clearing: a different place forces a new measurement, and the same place has the same
    // distance.
    if (!m.valid || !same_point(m.from, o->pos) || !same_point(m.to, p->pos)) {
        m.from = o->pos;
        m.to = p->pos;
        m.dist = vm_vec_dist(&o->pos, &p->pos);
        m.valid = 1;
    }
    return m.dist;
}

// The spell's "type" key is AREA.
int area_type(int spell)
{
    return zol_spell_is_area(spell);
}

} // namespace

// Starts a round for one creature and drops the previous answers. Call it again after anything has
// moved, since the kept ways and start are not checked against positions.
void zol_caster_ways_keep(const object *c)
{
    Ways.c = c;
    Ways.n = 0;
    Ways.have_start = 0;
}

void zol_caster_ways_forget(void)
{
    // Null matches no creature, as the callers turn a null one away first, so later tests are
    // worked out afresh.
    Ways.c = nullptr;
    Ways.n = 0;
    Ways.have_start = 0;
}

// Answers 1 when a missile of this spell's look, sent from the throw start, meets the player
// first. passed receives the number of the one dressing object that was ignored to get there, or
// -1.
int zol_caster_missile_way(const object *c, int spell, int *passed)
{
    if (passed)
        *passed = -1;
    const object *p = ConsoleObject;
    if (!c || !p)
        return 0;
    const int weapon = N_weapon_types < 4 ? 0 : 3;
    // The way depends on the spell only through the stand-in's look (every
    // spell is one for the candidates).
    kept_way *k = nullptr;
    if (c == Ways.c && spell >= 0) {
        int render, model, clip;
        const fix size = zol_missile_look(weapon, spell, &render, &model, &clip);
        // Spells whose missiles look alike share one path test, so a list of several spells may
        // need only a few traces.
        for (int i = 0; i < Ways.n; i++)
            if (Ways.way[i].size == size && Ways.way[i].render == render && Ways.way[i].model == model) {
                if (passed)
                    *passed = Ways.way[i].passed;
                return Ways.way[i].reaches;
            }
        // With the memo full, k stays null and the way is still computed, just not kept.
        if (Ways.n < ZOL_CASTER_LIST_LEN) {
            k = &Ways.way[Ways.n++];
            *k = kept_way{size, render, model, 0, -1};
        }
    }
    fix_vector start, dir;
    int seg;
    fix n;
    throw_start(c, &start, &seg, &dir, &n);
    const int self = (int)(c - Objects);
    // The distance runs to the player's centre; adding the player's size lets the path cover the
    // whole body.
    const fix reach = n + p->size;
    int hit = zol_missile_path_target_step(&start, seg, &dir, weapon, spell, self, reach, -1, F1_0);
    int through = -1;
    // Dressing that overlaps the creature itself must not stop its own missile: sizes 3 and 4 with
    // centres 5 apart overlap, as 5 is below 7. The path is then retried ignoring that one object,
    // so a second one still blocks.
    if (hit >= 0 && hit < MAX_OBJECTS && Objects[hit].type == OBJ_DRESSING &&
        vm_vec_dist(&Objects[hit].pos, &c->pos) < Objects[hit].size + c->size) {
        through = hit;
        hit = zol_missile_path_target_step(&start, seg, &dir, weapon, spell, self, reach, hit, F1_0);
    }
    const int reaches = hit == (int)(p - Objects);
    if (passed)
        *passed = through;
    // Fills the entry reserved above, so the next spell with the same look returns without a
    // trace.
    if (k) {
        k->reaches = reaches;
        k->passed = through;
    }
    return reaches;
}

int zol_caster_throw_line(const object *c, fix_vector *start, fix_vector *dir, int *seg)
{
    const object *p = ConsoleObject;
    if (!c || !p)
        return 0;
    fix n;
    // The outputs are written before the weapon is looked up, so they hold the throw line even
    // when the answer is 0 for a missing weapon or a blocked path. They stay untouched when there
    // is no creature or player.
    throw_start(c, start, seg, dir, &n);
    const int weapon = zol_spell_hammer_weapon();
    if (weapon < 0)
        return 0;
    const int hit = zol_missile_path_target_step(start, *seg, dir, weapon, -1, (int)(c - Objects), n + p->size, -1,
                                                 F1_0);
    return hit == (int)(p - Objects);
}

// Works out how far the bolt flies, finds the first wall along the line to the player and answers
// 1 when the flight left after the bounce is enough to reach the caster.
int zol_caster_bolt_returns(const object *c, int level)
{
    const object *p = ConsoleObject;
    if (!Zol_fix_bolt_pass || !p || !c)
        return 0;
    fix_vector start, dir;
    int seg;
    fix n;
    throw_start(c, &start, &seg, &dir, &n);
    double f = 0;
    const spell_range_row *rr = Zol_fix_spell_range ? zol_spell_range_row(32) : nullptr;
    // The range row gives the flight in units: base 20 and 2 per level at level 5 make 2 * 30 =
    // 60. Without a usable row, speed times lifetime is taken, so 100 for 1.5 s makes 150.
    if (rr && 2 * (rr->base + rr->per_level * level) >= 2) {
        f = 2 * (rr->base + rr->per_level * level);
    } else {
        const double speed = zol_spell_has_line(32) ? zol_spell_key_real(32, "speed", 100.0) : 100.0;
        f = (double)(int)(speed * (zol_spell_missile_life(32, level) / 65536.0));
    }
    fix_vector to;
    vm_vec_scale_add(&to, &start, &dir, (fix)(f * 65536.0));
    fvi_query q{};
    q.p0 = &start;
    q.p1 = &to;
    q.startseg = seg;
    q.radius = F1_0;
    q.self_objnum = (int16_t)(c - Objects);
    // Objects are left out, because the wall behind the player is what matters here.
    q.flags = 0;
    fvi_info info{};
    if (find_vector_intersection(&q, &info) != HIT_WALL)
        return 0;
    const double w = vm_vec_dist(&start, &info.hit_pnt) / 65536.0;
    // The way back is the wall distance less the caster's radius. With flight 100, wall at 45 and
    // size 5, 40 is below the remaining 55 and the bolt returns; with the wall at 60, 55 is not
    // below 40. Walls beyond 160 units are ignored.
    if (w > 160.0 || !(w - c->size / 65536.0 < f - w))
        return 0;
    zol_spell_log("caster: obj %d %s: its Lightning Bolt would come back from the wall %.0f away (flight %.0f)",
                  (int)(c - Objects), c == p ? "you" : zol_object_name(c), w, f);
    return 1;
}

// Returns 0 for an entry that cannot be used now, otherwise at least 1. The steps run in order:
// healing is settled before sight matters, and hammer and touch entries return before the globe,
// range and way tests. distance is from centre to centre.
int zol_caster_entry_weight(const object *c, const caster_entry *e, int level, fix distance, int sees)
{
    const object *p = ConsoleObject;
    if (!c || !e || !p)
        return 0;
    int w = e->weight;
    const int S = e->spell;
    const uint32_t P = p->effects, E = c->effects;
    const fix gap = distance - p->size - c->size;
    const int known = c->id < N_robot_types && c->id < MAX_ROBOT_TYPES;
    // 1. healing
    if (e->flags & ZOL_CE_HEALING) {
        const monster_info *mi = known ? &Monster_info[c->id] : nullptr;
        const int max = mi && mi->max_hit_points > 0 ? mi->max_hit_points : 1;
        if (mi && (mi->flags & 0x101))
            return 0;
        const int hp = c->shields >> 16;
        // Spell 11 waits until less than a third of the hit points is left, other healing until
        // less than half. With a maximum of 60 and 15 left, a base weight of 10 becomes 10 + 100 -
        // 25 = 85.
        if ((S == 11 ? hp * 3 : hp * 2) < max)
            return w + 100 - hp * 100 / max;
        return 0;
    }
    // Healing has already returned either way, so an unseen player rules out every remaining kind
    // of entry.
    if (!sees)
        return 0;
    if (e->flags & ZOL_CE_HAMMER) {
        // The array bounds come first, so zol_spell_hammer_on is asked only about real slots. A
        // hammer already in place makes the entry useless.
        if (c < Objects || c >= Objects + MAX_OBJECTS || !zol_spell_hammer_on(c))
            return w;
        return 0;
    }
    if (e->flags & ZOL_CE_TOUCH) {
        if (E & bit(3))
            return 0;
        const int row = zol_caster_profile_index(c);
        // A touch entry needs a profile that does not forbid touching and a reach that covers the
        // full centre distance.
        if (row >= 0 && !(Caster_types[row].extra & 8) && zol_caster_touch_reach(c) >= distance)
            return w;
        return 0;
    }
    // 5. the Minor Globe
    int range_units = -1;
    // Under the player's globe, spells of level 3 or below and those without a table line are
    // dropped. Spell 60 and the listed exceptions pass.
    if (zol_spell_minor_globe(p) && !(S == 13 || S == 55 || S > 61)) {
        if (S != 60 && (!zol_spell_has_line(S) || zol_spell_key(S, ZOL_SKEY_LEVEL, 0) <= 3)) {
            // Tells the caller that the globe was the reason. This function only raises the mark,
            // so it has to be cleared elsewhere before a new round.
            Weight_globe = 1;
            return 0;
        }
    }
    // 6. range
    if (S == 60) {
        range_units = 120;
    } else if (S == 59) {
        range_units = zol_spell_has_line(S) ? zol_spell_key(S, ZOL_SKEY_RANGE, 360) : 360;
        if (range_units < 1)
            range_units = -1;
    } else if (Zol_fix_spell_range) {
        const spell_range_row *rr = zol_spell_range_row(S);
        // A row that yields 0 or less leaves range_units at -1, meaning no limit. Base 30 and 3
        // per level at level 5 give 90, which is then held against the gap between the surfaces.
        if (rr && 2 * (rr->base + rr->per_level * level) > 0)
            range_units = 2 * (rr->base + rr->per_level * level);
    }
    if (range_units >= 0 && range_units * F1_0 < gap)
        return 0;
    // 7. short range
    if ((e->flags & ZOL_CE_SHORT) && gap > 10 * F1_0)
        return 0;
    // 8. area self spells
    const int prayer_skips = S == 38 && (zol_spell_prayer_rule(S) || !zol_spell_has_line(S));
    if (!prayer_skips && zol_spell_self_cast(S) && zol_spell_has_line(S) && area_type(S)) {
        // The area spreads from the caster, so its radius at this level must reach the player's
        // centre: 20 plus 1 per level at level 5 gives 25, and a player 30 away is out.
        const double r = zol_spell_key(S, ZOL_SKEY_RADIUS, 0) + level * zol_spell_key_real(S, "level_radius", 0);
        if (r * 65536.0 < distance)
            return 0;
    }
    // 9. per spell
    int no_way_test = (e->flags & (ZOL_CE_SHORT | ZOL_CE_TOUCH)) != 0;
    int skip_way = 0;
    if (prayer_skips) {
        // neither the area step nor the per-spell step
    } else if (S == 14) {
        if ((P & bit(FX_FEAR)) || (Zol_fix_prot_evil && (P & FX_PROT_EVIL_BIT)))
            return 0;
    } else if (S == 16 || S == 4) {
        if (S == 16) {
            const double r = zol_spell_key_real(S, "radius", 0) + level * zol_spell_key_real(S, "level_radius", 0);
            const fix rf = (fix)(r * 65536.0);
            const int immune = known && (Monster_info[c->id].flags & MF_FIRE_IMMUNE);
            // The burst is taken to be centred on the player; a caster whose body it would touch
            // holds back unless its type is immune to fire.
            if (c->size + rf >= distance && !immune)
                return 0;
            for (int i = 0; i <= Highest_object_index && i < MAX_OBJECTS; i++) {
                const object *o = &Objects[i];
                if (o == c || o->type != OBJ_ROBOT || !zol_creature_is_hostile(o) || (o->flags & 7) ||
                    o->shields <= 0xffff || o->anim_state == 9)
                    continue;
                // The same burst must not touch another living hostile creature either; its size
                // is added because its edge counts, not its centre.
                if (dist_to_player(i, o, p) <= rf + o->size)
                    return 0;
            }
        }
        if (P & (bit(FX_PROT_FIRE) | bit(FX_RESIST_FIRE)))
            w /= 3;
    } else if (S == 22 || S == 52) {
        if ((P & (bit(FX_FREE_ACTION) | bit(FX_HOLD))) || (Zol_fix_prot_evil && (P & FX_PROT_EVIL_BIT)))
            return 0;
        caster_ai *a = zol_caster_ai_record(c);
        // Two waits must both be over: this creature's own and Hold_rest_until, which is common to
        // all casters. A creature without a record has only the common one.
        if ((a && !passed_time(a->hold_again_at)) || !hold_rest_passed())
            return 0;
        if ((e->flags & (ZOL_CE_SHORT | ZOL_CE_TOUCH)) || zol_spell_self_cast(S))
            skip_way = 1;
    } else if (S == 32) {
        if (zol_caster_bolt_returns(c, level))
            return 0;
    } else if (S == 33) {
        if (P & bit(FX_SHIELD))
            return 0;
    } else if (S == 47) {
        if (P & bit(FX_SLOW))
            return 0;
    } else if (S == 59) {
        if (P & (bit(FX_PROT_FIRE) | bit(FX_RESIST_FIRE)))
            w /= 3;
        // The doubling for a held player is repeated here because skip_way bypasses the general
        // one below.
        if ((P & bit(FX_HOLD)) && is_damage_spell(S))
            w *= 2;
        skip_way = 1;
    } else if (S == 60) {
        caster_ai *a = zol_caster_ai_record(c);
        if ((P & bit(FX_HOLD)) || (a && !passed_time(a->blast_again_at)) || !hold_rest_passed())
            return 0;
        skip_way = 1;
    }
    // 10. way and the held player
    if (!skip_way) {
        // Self-cast, short-range and touch entries send no missile along the line, so they skip
        // the path test but still get the held-player bonus.
        if (!no_way_test && !zol_spell_self_cast(S)) {
            int pass;
            if (!zol_caster_missile_way(c, S, &pass)) {
                Weight_way = 1;
                return 0;
            }
        }
        if ((P & bit(FX_HOLD)) && is_damage_spell(S))
            w *= 2;
    }
    // 11. the player's Mirror Image
    if (zol_spell_images(p) && (S == 4 || S == 16 || S == 59 || S == 60))
        w *= 2;
    // The division by 3 can bring a small weight to 0, which would read as refused; 2 / 3 becomes
    // 1 here instead.
    return w < 1 ? 1 : w;
}
