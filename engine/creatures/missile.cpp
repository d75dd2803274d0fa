// Missiles of the role-playing layer: side records, creation, flight and
// hits.
#include "engine/creatures/missile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/fix.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/alert.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/attack.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/melee.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/sight.h"
#include "engine/creatures/slotset.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/gameplay/wall.h"
#include "engine/spells/casting.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellarea.h"
#include "engine/spells/spelldamage.h"
#include "engine/spells/spellmissile.h"
#include "engine/spells/spellquery.h"
#include "engine/spells/spelltable.h"
#include "engine/world/fvi.h"
#include "engine/world/fvi_body.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/rphooks.h"
#include "engine/world/segment.h"

// Flies the missiles of weapons and spells and settles what they strike. Each missile is an object
// plus a side record in the slot of the same number, tied together by the object's signature, so a
// stale record is ignored once the slot has a new owner. zol_create_missile fills the record;
// missiles_frame then ages the missile, tests its path for walls, then for objects up to that
// wall, and moves it only if nothing ended its frame. Hits go to the wall or object handler, which
// may remove the missile, turn it round or let it pass. Lightning Bolts also keep a list of the
// objects they crossed, shared by the hit test and the hit handlers.
missile_info Missile[MAX_OBJECTS];
// The slots whose record may be in use: the frame walks these alone.
static slot_set Missile_live;
// Seconds left in 16.16, kept apart from the object's own lifeleft, which zol_missile_lifeleft
// reads only when the object has no missile record.
fix Missile_life[MAX_OBJECTS];
// A small pool searched by object number and signature, not indexed by slot like Missile. An entry
// is taken over again once its bolt object is gone.
bolt_info Bolt[MAX_BOLTS];
// Only changes of this counter matter: hit_objects compares it before and after the hits to learn
// that a missile was sent back during this frame.
static int Mirror_turns;
// At 1 a Lightning Bolt flies on through what it hits and remembers its crossings; at 0 no bolt
// record is made and the first creature or player hit ends it.
int Zol_fix_bolt_pass = 1;
int Zol_fix_kill_sound = 1;

static int Next_volley;
// Kept between calls so that the later missiles of one Color Spray volley show the clip drawn for
// the first.
static int Spray_vclip = 180;

constexpr fix MIN_MISSILE_SPEED = 2 * F1_0;
constexpr fix SPELL_MISSILE_LIFE = 30 * F1_0;
// 3072 in 16.16, about 0.047 s: the step by which tumbling and trails advance when
// Zol_fix_creature_move makes them independent of the frame rate.
constexpr fix REF_TICK = F1_0 * 3 / 64;
constexpr fix WALL_OFFSET = F1_0 / 4;
constexpr fix MIN_LOOK_SIZE = 0x1000;
// An eighth of a full turn (0x2000 of 0x10000), so eight steps bring a thrown model round once.
constexpr fixang THROWN_TURN = 0x2000;
constexpr int SPRAY_FIRST_CLIP = 175;
constexpr int MAX_BOLT_REPEAT = 32;
constexpr int MAX_VOLLEY = 0x7FFFFF;

// Callers may pass an object that lies outside Objects, for a query with no live missile behind
// it. Such an object has no slot number, so it must be ruled out before zol_objnum is used on it.
static int real_object(const object *obj)
{
    return obj >= Objects && obj < Objects + MAX_OBJECTS;
}

// Both bounds are needed: the loaded count says which rows are filled, the array size keeps the
// index inside the table.
static int weapon_row(int weapon)
{
    return weapon >= 0 && weapon < N_weapon_types && weapon < MAX_WEAPON_TYPES;
}

static int spell_row(int spell)
{
    return spell >= 0 && spell < N_spell_types && spell < MAX_SPELL_TYPES;
}

// The record of a missile object while it still belongs to it.
static missile_info *record_of(const object *obj)
{
    if (!real_object(obj))
        return nullptr;
    // All three conditions are needed. A zero signature marks a freed record, and the type and
    // signature comparison rejects a slot that has since been given to another object.
    missile_info *m = &Missile[zol_objnum(obj)];
    if (m->signature == 0 || obj->type != OBJ_WEAPON || obj->signature != m->signature)
        return nullptr;
    return m;
}

// A decimal key of a spell row in 16.16; def when missing.
static fix spell_fix(int spell, const char *key, fix def)
{
    char v[32];
    if (!spell_row(spell) || Spell_info[spell].text_row < 0 ||
        !bm_tbl_get(Spell_info[spell].text_row, key, v, sizeof v) || !v[0])
        return def;
    // The text is scaled by 65536, so "0.5" becomes 32768. The cast drops what is left of the
    // fraction.
    return (fix)(std::strtod(v, nullptr) * 65536.0);
}

static int spell_int(int spell, const char *key, int def)
{
    return spell_row(spell) ? tbl_int(Spell_info[spell].text_row, key, def) : def;
}

// The shooter while it is still the object that fired.
static object *shooter_of(const missile_info *m)
{
    if (m->parent < 0 || m->parent >= MAX_OBJECTS)
        return nullptr;
    // The slot number alone is not enough: the shooter may have vanished and its slot been reused
    // while the missile was in flight. A mismatch yields null, and the hit is then handled as
    // having no source.
    object *p = &Objects[m->parent];
    return p->type != OBJ_NONE && p->signature == m->parent_sig ? p : nullptr;
}

static int shooter_level(object *shooter, int spell)
{
    // A spell whose shooter is gone, or that never had one, acts at level 1.
    return shooter ? zol_spell_object_level(shooter, spell) : 1;
}

static void remove_missile(object *obj)
{
    // The object is only flagged here, so its position and segment can still be read by the
    // caller. The record is released at once, which makes record_of return null from now on;
    // callers copy the spell, volley and shooter they need beforehand.
    obj->flags |= OF_SHOULD_BE_DEAD;
    if (missile_info *m = record_of(obj))
        m->signature = 0;
}

static int removed(const object *obj)
{
    return (obj->flags & OF_SHOULD_BE_DEAD) != 0;
}

// A flying Lightning Bolt that follows the objects it crosses.
static int live_bolt(const object *obj)
{
    const missile_info *m = record_of(obj);
    return Zol_fix_bolt_pass && m && m->spell == SPELL_LIGHTNING_BOLT && !removed(obj);
}

// Clears the per-slot state only. The volley and mirror counters run on, which is harmless since
// they are only compared for a change or used as running numbers.
void missiles_level_reset(void)
{
    std::memset(Missile, 0, sizeof Missile);
    slotset_clear(&Missile_live);
    std::memset(Missile_life, 0, sizeof Missile_life);
    std::memset(Bolt, 0, sizeof Bolt);
}

fix zol_missile_light(const object *obj)
{
    const missile_info *m = record_of(obj);
    // A light of 0 or more in the record wins, even 0 for a dark spell; -1 means the weapon row
    // decides.
    if (m && m->light >= 0)
        return m->light;
    return weapon_row(obj->id) ? Weapon_info[obj->id].light : 0;
}

int zol_missile_spell(const object *obj)
{
    const missile_info *m = obj && obj->type == OBJ_WEAPON ? record_of(obj) : nullptr;
    return m ? m->spell : -1;
}

void zol_missile_set_life(int n, fix life)
{
    // Only the slot range is checked, not whether a missile is there. Creating a missile
    // overwrites the value, so a life set in advance is lost.
    if (n >= 0 && n < MAX_OBJECTS)
        Missile_life[n] = life;
}

fix zol_missile_lifeleft(const object *obj)
{
    return obj->type == OBJ_WEAPON && record_of(obj) ? Missile_life[zol_objnum(obj)] : obj->lifeleft;
}

void zol_missile_set_level(int n, int level)
{
    if (n >= 0 && n < MAX_OBJECTS && record_of(&Objects[n]))
        Missile[n].level = (int16_t)level;
}

// Names one object that the missile no longer hits. There is room for just one, so a new call
// replaces the last, and the signature ends the exemption when that slot is reused.
void zol_missile_set_pass(int n, int passobj)
{
    if (n < 0 || n >= MAX_OBJECTS || passobj < 0 || passobj > Highest_object_index)
        return;
    Missile[n].pass = passobj;
    Missile[n].pass_sig = Objects[passobj].signature;
}

static bolt_info *zol_bolt_record(const object *bolt, int create)
{
    int n = zol_objnum(bolt);
    // The existing record is looked for before a free one is taken, so a bolt cannot end up with
    // two crossing lists.
    for (bolt_info &b : Bolt)
        if (b.in_use && b.objnum == n && b.signature == bolt->signature)
            return &b;
    if (!create)
        return nullptr;
    for (bolt_info &b : Bolt) {
        const object *o = b.objnum >= 0 && b.objnum < MAX_OBJECTS ? &Objects[b.objnum] : nullptr;
        // An entry also counts as free when its object is no longer the same weapon object.
        // Nothing has to release entries when a bolt dies.
        if (!b.in_use || !o || o->type != OBJ_WEAPON || o->signature != b.signature) {
            std::memset(&b, 0, sizeof b);
            b.in_use = 1;
            b.objnum = n;
            b.signature = bolt->signature;
            return &b;
        }
    }
    // With every entry held by a live bolt the caller gets null, and the new bolt then ends at its
    // first creature or player like an ordinary spell missile.
    return nullptr;
}

static bolt_cross *bolt_entry(bolt_info *b, const object *target)
{
    for (int i = 0; i < b->n_cross; i++)
        if (b->cross[i].objnum == zol_objnum(target) && b->cross[i].signature == target->signature)
            return &b->cross[i];
    return nullptr;
}

static void bolt_next_leg(const object *bolt)
{
    if (!Zol_fix_bolt_pass)
        return;
    // A leg is the flight between two turns. Raising it lets objects crossed earlier be hit once
    // more. A bolt that has crossed nothing yet has no record, and needs none, as a new one starts
    // at leg 0 with an empty list.
    if (bolt_info *b = zol_bolt_record(bolt, 0))
        b->leg++;
}

static void bolt_cross_add(bolt_info *b, const object *target, int damage, int saved)
{
    if (b->n_cross >= MAX_BOLT_CROSS)
        return;
    bolt_cross &c = b->cross[b->n_cross++];
    c.objnum = (int16_t)zol_objnum(target);
    c.signature = target->signature;
    c.leg = b->leg;
    c.saved = (uint8_t)saved;
    c.damage = (int16_t)damage;
}

// Works out how a missile is drawn and returns its size. The spell's own model or clip replaces
// the weapon's, and setting one clears the other so that a single look remains. If the chosen
// model is not loaded, the result is RT_NONE with size 1, though the model number is still
// reported.
fix zol_missile_look(int weapon, int spell, int *render, int *model, int *vclip)
{
    *render = RT_NONE;
    *model = -1;
    *vclip = -1;
    const weapon_info *w = weapon_row(weapon) ? &Weapon_info[weapon] : nullptr;
    if (w && w->render_type == 2)
        *model = w->model_num;
    else if (w && w->render_type == 3)
        *vclip = w->weapon_vclip;
    int is_spell = spell_row(spell);
    if (is_spell) {
        if (Spell_info[spell].model >= 0) {
            *model = Spell_info[spell].model;
            *vclip = -1;
        } else if (Spell_info[spell].weapon_vclip >= 0) {
            *vclip = Spell_info[spell].weapon_vclip;
            *model = -1;
        }
    }
    fix size;
    const polymodel *pm = *model >= 0 ? model_loaded(*model) : nullptr;
    if (pm) {
        *render = RT_POLYOBJ;
        // The size is the model's radius over its length-to-width ratio, 10 if the row gives none:
        // a radius of 5 units gives a size of 0.5.
        fix ratio = w && w->lw_ratio > 0 ? w->lw_ratio : 10 * F1_0;
        size = fix_div(pm->rad, ratio);
    } else if (*vclip >= 0 && *vclip < MAX_VCLIPS) {
        *render = RT_WEAPON_VCLIP;
        size = is_spell ? spell_fix(spell, "weapon_vclip_size", F1_0) : w ? w->blob_size : F1_0;
    } else {
        size = F1_0;
    }
    // Keeps very thin models hittable: radius 0.5 with ratio 10 would give 0.05, which is raised
    // to 0x1000, or 0.0625.
    return size < MIN_LOOK_SIZE ? MIN_LOOK_SIZE : size;
}

// The next volley number, or the current one.
static int volley_number(int new_volley)
{
    // Numbers run from 1 to MAX_VOLLEY and wrap back to 1, so 0 is never handed out and can stand
    // for "no volley" in apply_spell.
    if (new_volley) {
        Next_volley = Next_volley >= MAX_VOLLEY ? 1 : Next_volley + 1;
        return Next_volley;
    }
    return Next_volley > 0 ? Next_volley : 1;
}

// Creates the object first, then its record, and returns the object number or -1. Pass new_volley
// nonzero for the first missile of a cast or shot and 0 for the rest: it draws the volley number
// and the spray clip, and plays the firing sound once. The direction is scaled directly by the
// speed, so it should be a unit vector.
int zol_create_missile(const fix_vector *dir, const fix_vector *pos, int seg, int parent, int weapon, int spell,
                       int new_volley)
{
    if (!weapon_row(weapon))
        weapon = 0;
    // An unknown weapon falls back to row 0 above, so the table must also be known to hold at
    // least one row before that row is read.
    if (N_weapon_types <= 0 || seg < 0 || seg > Highest_segment_index)
        return -1;
    const weapon_info *w = &Weapon_info[weapon];
    object *shooter = parent >= 0 && parent < MAX_OBJECTS && Objects[parent].type != OBJ_NONE ? &Objects[parent]
                                                                                              : nullptr;
    int render, model, clip;
    fix size = zol_missile_look(weapon, spell, &render, &model, &clip);
    int n;
    if (render == RT_POLYOBJ) {
        fix_matrix m;
        // The shooter's up vector keeps the model from rolling relative to whoever fired it;
        // without a shooter the matrix is built from the direction alone.
        vm_vector_2_matrix(&m, dir, shooter ? &shooter->orientation.uvec : nullptr, nullptr);
        n = obj_create(OBJ_WEAPON, (uint8_t)weapon, seg, pos, &m, size, CT_NONE, MT_NONE, RT_POLYOBJ);
        if (n >= 0) {
            Objects[n].rtype.pobj_info.model_num = model;
            Objects[n].rtype.pobj_info.texture_override = -1;
        }
    } else {
        fix_matrix m{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
        n = obj_create(OBJ_WEAPON, (uint8_t)weapon, seg, pos, &m, size, CT_NONE, MT_NONE, (uint8_t)render);
    }
    if (n < 0)
        return -1;
    object *obj = &Objects[n];
    int stick = weapon_int(weapon, "stick", 0), bounce = weapon_int(weapon, "bounce", 0);
    int kind = stick ? MISSILE_STICK : bounce ? MISSILE_BOUNCE : MISSILE_PLAIN;
    if (weapon_int(weapon, "thrown", 0))
        kind = MISSILE_THROWN;
    missile_info *m = &Missile[n];
    // The slot may hold values of an earlier missile. Clearing everything sets level to 0 (use the
    // shooter's level) and hit_parent to 0 (the shooter is exempt) until something changes them.
    std::memset(m, 0, sizeof *m);
    m->signature = obj->signature;
    // The slot must enter the live set here, as missiles_frame visits no others: a missile left
    // out would hang still and never expire.
    slotset_add(&Missile_live, n);
    m->parent = shooter ? parent : -1;
    m->parent_sig = shooter ? shooter->signature : -1;
    m->spell = (int16_t)(spell_row(spell) ? spell : -1);
    // Slot 0 is a real object, so after the clearing "nothing to pass" has to be written as -1.
    m->pass = -1;
    if (m->spell < 0) {
        m->kind = (uint8_t)kind;
        m->light = -1;
        Missile_life[n] = w->lifetime;
    } else {
        m->kind = (uint8_t)kind;
        // A cast spell ignores the weapon row's kind: Lightning Bolt bounces and the others fly
        // plain. A spell missile without a shooter keeps the kind from its row.
        if (shooter) {
            m->kind = spell == SPELL_LIGHTNING_BOLT ? MISSILE_BOUNCE : MISSILE_PLAIN;
            if (spell == SPELL_COLOR_SPRAY && render == RT_WEAPON_VCLIP) {
                // Picks one of the clips 175 to 180 for the whole volley.
                if (new_volley)
                    Spray_vclip = SPRAY_FIRST_CLIP + zol_rand() % 6;
                if (Spray_vclip < MAX_VCLIPS)
                    clip = Spray_vclip;
            }
        }
        zol_spell_template_used(weapon);
        m->volley = volley_number(new_volley);
        // With a shooter the light is the spell's player_light, 0 if the key is missing; without
        // one it is -1, which sends zol_missile_light to the weapon row.
        m->light = shooter ? spell_fix(spell, "player_light", 0) : -1;
        Missile_life[n] = SPELL_MISSILE_LIFE;
    }
    if (render == RT_WEAPON_VCLIP) {
        obj->rtype.vclip_info.clip_id = clip;
        obj->rtype.vclip_info.frame_left = clip < MAX_VCLIPS ? Vclip[clip].frame_time : 0;
    }
    // Applied after both branches have set the life, so sticking missiles of one volley do not all
    // vanish in the same frame.
    if (m->kind == MISSILE_STICK)
        Missile_life[n] += -F1_0 + zol_rand() * 4;
    fix speed = w->speed[Difficulty_level];
    if (w->thrust)
        speed /= 2;
    vm_vec_copy_scale(&obj->mtype.phys_info.velocity, dir, speed);
    vclip_at(seg, pos, w->flash_size, w->flash_vclip);
    if (new_volley)
        sound_at(w->flash_sound, seg, pos, F1_0);
    zol_obj_log("missile: obj %d weapon %d '%s' spell %d from obj %d, render %d size %.2f speed %.1f life %.1f, "
                "vclip %d light %.1f bounce %d, at %.1f %.1f %.1f",
                n, weapon, Weapon_item_info[weapon].name, m->spell, m->parent, render, zol_units(size),
                zol_units(speed), zol_units(Missile_life[n]), clip, zol_units(zol_missile_light(obj)),
                m->kind == MISSILE_BOUNCE, zol_units(pos->x), zol_units(pos->y), zol_units(pos->z));
    return n;
}

// ---- hit test ----

// What decides whether an object may be hit by the missile at all, found
// once for a walk over the objects.
struct hit_rules {
    object *missile;
    int parent, parent_sig, pass, pass_sig, spell;
    bolt_info *bolt;
    int same_side; // creatures of the shooter's side are passed (caster AI)
    int shooter_hostile;
    int by_player; // a player's spell may still hit a fallen body
};

static hit_rules rules_of(object *missile, int parent, int parent_sig, int pass, int pass_sig, int spell,
                          bolt_info *bolt)
{
    hit_rules r{missile, parent, parent_sig, pass, pass_sig, spell, bolt, 0, 0, 0};
    object *shooter = parent >= 0 && parent < MAX_OBJECTS && Objects[parent].signature == parent_sig ? &Objects[parent]
                                                                                                     : nullptr;
    if (spell >= 0 && shooter) {
        // Sparing allies applies to spells alone, and only to those cast by a creature while the
        // caster AI is on. A creature's plain arrow can hit its own side.
        r.same_side = shooter->type == OBJ_ROBOT && zol_caster_ai();
        r.shooter_hostile = is_hostile(shooter);
        r.by_player = shooter->type == OBJ_PLAYER;
    }
    return r;
}

// The order puts the cheap rejections first. It leaves out geometry altogether, so its answer
// depends on object state only and can be collected ahead of time in a list.
static int candidate(const hit_rules &r, object *obj, int i)
{
    if (obj == r.missile || (obj->type != OBJ_ROBOT && obj->type != OBJ_DRESSING && obj->type != OBJ_PLAYER))
        return 0;
    if ((i == r.parent && obj->signature == r.parent_sig) || (i == r.pass && obj->signature == r.pass_sig))
        return 0;
    if (r.bolt) {
        bolt_cross *c = bolt_entry(r.bolt, obj);
        // An object already crossed on this leg is skipped, or the bolt would strike it again
        // every frame while passing through its body. After a bounce the leg differs and the
        // object counts again.
        if (c && c->leg == r.bolt->leg)
            return 0;
    }
    if (r.spell >= 0) {
        if (r.same_side && obj->type == OBJ_ROBOT && r.shooter_hostile == is_hostile(obj))
            return 0;
        // For a player's spell a fallen body stays a target although it is flagged destroyed; only
        // an object already due for removal is refused. This is how a spell gets to
        // hit_fallen_body.
        if (r.by_player && zol_creature_down(obj)) {
            if (obj->flags & OF_SHOULD_BE_DEAD)
                return 0;
        } else if (obj->flags & (OF_SHOULD_BE_DEAD | OF_DESTROYED)) {
            return 0;
        }
    } else if (obj->flags & (OF_SHOULD_BE_DEAD | OF_DESTROYED)) {
        return 0;
    }
    if (obj->type == OBJ_ROBOT && obj->anim_state == ANIM_DIE)
        return 0;
    if (obj->type == OBJ_DRESSING && zol_dressing_pass_through(obj->id))
        return 0;
    return 1;
}

// The hit test over the objects of the list (all objects when list is
// null).
static int hit_test(object *missile, const fix_vector *end, fix dist, int parent, int parent_sig, int pass,
                    int pass_sig, int spell, fix_vector *hit_point, const int16_t *list, int n_list)
{
    fix radius, half;
    zol_query_radii(missile, &radius, &half);
    // Asked for without creating: a bolt that has crossed nothing has no crossings to skip.
    bolt_info *bolt = real_object(missile) && live_bolt(missile) ? zol_bolt_record(missile, 0) : nullptr;
    const hit_rules rules = rules_of(missile, parent, parent_sig, pass, pass_sig, spell, bolt);
    int by_player = parent >= 0 && parent < MAX_OBJECTS && Objects[parent].type == OBJ_PLAYER &&
                    Objects[parent].signature == parent_sig;
    int best = -1;
    fix best_d = 0;
    const int n = list ? n_list : Highest_object_index + 1;
    for (int k = 0; k < n; k++) {
        const int i = list ? list[k] : k;
        object *obj = &Objects[i];
        // The distance first: it is cheaper than the candidate's rules.
        if (obj->type != OBJ_ROBOT && obj->type != OBJ_DRESSING && obj->type != OBJ_PLAYER)
            continue;
        // Bodies whose centre is farther than the path length plus their size and a margin cannot
        // be reached. A path of 3 units and a body of size 4 are tested within 7 units plus the
        // margin.
        if (vm_vec_dist_quick(&missile->pos, &obj->pos) > dist + obj->size + ZOL_MISSILE_HIT_MARGIN)
            continue;
        // A supplied list has already been through candidate, so only distance, shape and walls
        // are tested again. The list must come from the same shooter, pass and spell, and from
        // unchanged object states.
        if (!list && !candidate(rules, obj, i))
            continue;
        fix_vector hp;
        fix d;
        if (obj->type == OBJ_ROBOT) {
            fvi_zol_mode mode;
            mode.missile = 1;
            fvi_zol_scope scope(mode);
            uint8_t flags = obj->flags;
            // Lifted only while the shape is tested, so that a fallen body which candidate let
            // through is tested like a standing one, then put back exactly as it was.
            obj->flags &= (uint8_t)~OF_DESTROYED;
            d = zol_body_query_test(&hp, &missile->pos, end, radius, half, obj);
            obj->flags = flags;
        } else {
            fvi_zol_mode mode;
            mode.player_attack = by_player;
            fvi_zol_scope scope(mode);
            d = zol_object_hit_test(&hp, &missile->pos, end, radius, obj, missile);
        }
        if (d <= 0)
            continue;
        // The shape test knows nothing of level geometry. This stops a wide missile from striking
        // a body that it touches only through a wall or a closed door.
        if (attack_wall_between(&hp, missile->segnum, obj, real_object(missile) ? zol_objnum(missile) : -1)) {
            if (real_object(missile))
                zol_obj_log("missile: a wall or a closed door is between the missile and obj %d %s", i,
                            zol_object_name(obj));
            continue;
        }
        // The nearest hit wins, and on equal distances the object met first is kept. hit_point is
        // written only along with a new best, so it must not be read when the result is -1.
        if (best < 0 || d < best_d) {
            best = i;
            best_d = d;
            *hit_point = hp;
        }
    }
    return best;
}

int zol_missile_hit_test(object *missile, const fix_vector *end, fix dist, int parent, int parent_sig, int pass,
                         int pass_sig, int spell, fix_vector *hit_point)
{
    return hit_test(missile, end, dist, parent, parent_sig, pass, pass_sig, spell, hit_point, nullptr, 0);
}

// Gives bounds around an object outside which no path piece can hit it, so a caller stepping along
// a long path can skip pieces. The values must err on the large side: one too small would lose
// real hits. The path length itself is left for the caller to add.
void zol_missile_hit_reach(object *missile, const object *obj, zol_hit_reach *out)
{
    fix radius, half;
    zol_query_radii(missile, &radius, &half);
    // A sphere test of radius q hits only a piece starting within its
    // length + 2 q of the centre.
    const double ball = 2 * std::fabs((double)radius + obj->size);
    out->n = 1;
    out->centre[0] = obj->pos;
    out->flat[0] = out->up[0] = ball;
    out->line[0] = out->line[1] = 0;
    if (obj->type == OBJ_ROBOT) {
        // The oriented cylinder around the position: its hit is on the
        // piece and on the body.
        const polymodel *pm = obj_model(obj);
        if (pm && (pm->flags & POF_BODY) && pm->body_radius) {
            double h = pm->body_height ? std::fabs((double)pm->body_height[0]) : 0;
            // The torso height can differ per animation frame, so the tallest one is taken and the
            // bound holds for whichever frame is showing.
            if ((pm->flags & POF_TORSO) && pm->torso_height)
                for (int f = 0; f < pm->n_frames; f++)
                    h = std::fmax(h, std::fabs((double)pm->torso_height[f]));
            const double cyl = std::fabs((double)radius + pm->body_radius[0]) + std::fabs((double)half) + h;
            out->flat[0] = out->up[0] = std::fmax(ball, cyl);
        }
        return;
    }
    // Else the upright cylinder of the body hook: found from a piece that
    // starts within its length + 2 reaches across and its length + its half
    // height + the missile's radius up or down.
    if (!Rpobj.body_cylinder) {
        // Zero shapes means that nothing can be reached without the body hook.
        out->n = 0;
        return;
    }
    fix r, h;
    Rpobj.body_cylinder(obj, &out->centre[1], &r, &h);
    out->flat[1] = 2 * std::fabs((double)radius + r);
    out->up[1] = std::fabs((double)radius) + std::fabs((double)h);
    out->n = 2;
    // The cylinder moves into slot 0 because readers go through the first n entries; slot 1 is no
    // longer counted.
    if (obj->type == OBJ_PLAYER || obj->type == OBJ_DRESSING) {
        // Never the plain sphere: the cylinder alone, by its flat circle.
        out->centre[0] = out->centre[1];
        out->flat[0] = out->flat[1];
        out->up[0] = out->up[1];
        out->line[0] = std::fabs((double)radius + r);
        out->n = 1;
    }
}

// Collects, in slot order, the objects that may be hit, for zol_missile_hit_test_among. The array
// needs room for every object in use. A result of -1 means that no list can be used, which differs
// from 0, an empty list.
int zol_missile_candidates(object *missile, int parent, int parent_sig, int pass, int pass_sig, int spell, int16_t *out)
{
    if (real_object(missile))
        return -1; // a flying bolt's crossings change between steps
    const hit_rules rules = rules_of(missile, parent, parent_sig, pass, pass_sig, spell, nullptr);
    int n = 0;
    for (int i = 0; i <= Highest_object_index && i < MAX_OBJECTS; i++)
        if (candidate(rules, &Objects[i], i))
            out[n++] = (int16_t)i;
    return n;
}

int zol_missile_hit_test_among(object *missile, const fix_vector *end, fix dist, int parent, int parent_sig, int pass,
                               int pass_sig, int spell, fix_vector *hit_point, const int16_t *list, int n_list)
{
    return hit_test(missile, end, dist, parent, parent_sig, pass, pass_sig, spell, hit_point, list, n_list);
}

// ---- walls ----

static void reverse(object *obj)
{
    // The whole velocity is turned round, so a bouncing missile flies back the way it came
    // whatever the angle of the wall.
    vm_vec_scale(&obj->mtype.phys_info.velocity, -F1_0);
}

// Ends, bounces or detonates a missile at a surface. A null normal means that a piece of scenery
// was hit instead of a wall, and then nothing is turned round. A side of -1 means that no wall
// side is known.
static void zol_missile_hit_wall(object *missile, const fix_vector *hit_point, const fix_vector *normal, int seg,
                                 int side)
{
    missile_info *m = record_of(missile);
    if (!m)
        return;
    int n = zol_objnum(missile);
    object *shooter = shooter_of(m);
    int spell = m->spell;
    if (spell == SPELL_KNOCK && side >= 0 && seg >= 0 && seg <= Highest_segment_index) {
        zol_obj_log("missile: Knock hits seg %d side %d", seg, side);
        // Knock works its door and then runs on to the common ending below, so it is removed like
        // any spent missile. The next test excludes it so that it never becomes an area blast.
        zol_wall_use_door(&Segments[seg], side, shooter, 1);
    }
    if (spell >= 0 && spell != SPELL_KNOCK && zol_spell_is_area(spell)) {
        fix_vector point = *hit_point;
        int pseg = seg;
        if (normal) {
            fix_vector off;
            // The blast centre is moved a quarter unit off the wall, so that it does not lie in
            // the surface itself. If that point is in no segment, the hit point and its segment
            // are kept.
            vm_vec_scale_add(&off, hit_point, normal, WALL_OFFSET);
            int s = find_point_seg(&off, seg >= 0 ? seg : missile->segnum);
            if (s >= 0) {
                point = off;
                pseg = s;
            }
        }
        zol_obj_log("missile: the area spell %d of obj %d hits a wall", spell, n);
        // The volley is read before the missile is removed, and the global is set only around the
        // area call and then restored, so nested or later spells keep their own volley.
        int volley = m->volley;
        remove_missile(missile);
        int old = Zol_spell_volley;
        Zol_spell_volley = volley;
        zol_spell_area(spell, &point, pseg, shooter, shooter_level(shooter, spell));
        Zol_spell_volley = old;
        return;
    }
    if (spell == SPELL_LIGHTNING_BOLT && m->kind == MISSILE_BOUNCE) {
        // From the first surface on, the caster can be struck by the bolt.
        m->hit_parent = 1;
        if (normal) {
            reverse(missile);
            zol_obj_log("missile: Lightning Bolt obj %d bounces at %.1f %.1f %.1f", n, zol_units(hit_point->x),
                        zol_units(hit_point->y), zol_units(hit_point->z));
            bolt_next_leg(missile);
        } else if (missile->render_type == RT_POLYOBJ) {
            vclip_at(missile->segnum, hit_point, 2 * missile->size,
                     spell_int(SPELL_LIGHTNING_BOLT, "wall_hit_vclip", -1));
        }
        return;
    }
    // Other bouncing missiles turn back only at real walls. At scenery the normal is null and they
    // go on to be removed.
    if (m->kind == MISSILE_BOUNCE && normal) {
        reverse(missile);
        return;
    }
    if (missile->render_type == RT_POLYOBJ) {
        const weapon_info *w = weapon_row(missile->id) ? &Weapon_info[missile->id] : &Weapon_info[0];
        int sound = spell >= 0 ? spell_int(spell, "wall_hit_sound", -1) : w->wall_hit_sound;
        int clip = spell >= 0 ? spell_int(spell, "wall_hit_vclip", -1) : w->wall_hit_vclip;
        sound_at(sound, missile->segnum, hit_point, F1_0 / 2);
        vclip_at(missile->segnum, hit_point, 2 * missile->size, clip);
        zol_obj_log("missile: obj %d of spell %d at a wall: vclip %d sound %d", n, spell, clip, sound);
        // Only missiles drawn as models make a noise, show a clip and raise an alert at a wall;
        // the rest just disappear.
        zol_creature_alert(missile, 2);
    }
    zol_obj_log("missile: obj %d hits a wall at %.1f %.1f %.1f", n, zol_units(hit_point->x), zol_units(hit_point->y),
                zol_units(hit_point->z));
    remove_missile(missile);
}

// ---- objects ----

// A spell missile on the fallen body of a troll: the clip, the bolt's
// crossing and the spell's damage on the body. 1 when it handled the hit.
static void hit_fallen_body(object *missile, missile_info *m, object *target, const fix_vector *hit_point,
                            object *shooter, bolt_info *bolt)
{
    int spell = m->spell;
    zol_obj_log("missile: obj %d of spell %d hits the fallen body of obj %d", zol_objnum(missile), spell,
                zol_objnum(target));
    fix impact = weapon_row(missile->id) ? Weapon_info[missile->id].impact_size : 0;
    vclip_at(target->segnum, hit_point, impact, spell_int(spell, "wall_hit_vclip", -1));
    // One spell acts on a body once per bolt: a body already in the list gets the clip but no
    // further damage.
    if (bolt && bolt_entry(bolt, target))
        return;
    if (bolt)
        bolt_cross_add(bolt, target, 0, 0);
    else
        remove_missile(missile);
    int level = shooter_level(shooter, spell);
    if (zol_spell_is_area(spell))
        zol_spell_area(spell, hit_point, target->segnum, shooter, level);
    else
        zol_creature_down_spell(target, shooter, spell, level);
}

// The Mirror Shield sends the missile back: it becomes the player's.
static void mirror_turn(object *missile, missile_info *m, object *player, object *shooter)
{
    // As the new parent, the player is exempt from the returned missile, and clearing hit_parent
    // restores that exemption for a bolt that had bounced.
    m->parent = zol_objnum(player);
    m->parent_sig = player->signature;
    m->hit_parent = 0;
    // The spell keeps the strength of the creature that cast it. Without this number the level
    // would be worked out from the player, who is now the parent; 0 leaves it to be worked out
    // that way.
    m->level = (int16_t)(m->spell >= 0 && zol_valid_creature(shooter) ? shooter_level(shooter, m->spell) : 0);
    Mirror_turns++;
    // A new leg begins, so the bolt can strike creatures on its way back that it crossed on the
    // way in.
    bolt_next_leg(missile);
}

static const char *death_cause(const object *shooter)
{
    if (!shooter)
        return "missile with no source (a trap or a lost parent)";
    return shooter->type == OBJ_PLAYER ? "missile of the player" : "creature missile";
}

// The spell of the missile on the target, or a bolt's crossing again. 0
// when the hit ends here.
static int apply_spell(object *missile, missile_info *m, object *target, object *shooter, int spell, bolt_info *bolt,
                       bolt_cross *seen)
{
    if (seen) {
        // Marked before anything else, so that every way out of this branch leaves the object
        // skipped for the rest of this leg.
        seen->leg = bolt->leg;
        // A target that failed its save took the full effect and is spared later on. One that
        // saved on leg 0 from a roll of 24 is tried again on leg 1 with those same 24 points, and
        // once it fails, saved drops to 0 and leg 2 does nothing.
        if (!seen->saved)
            return 0;
        int level = m->level > 0 ? m->level : shooter_level(shooter, spell);
        int r = zol_spell_bolt_again(spell, target, shooter, level, seen->damage);
        if (!Zol_spell_deal_saved)
            seen->saved = 0;
        return r > 0;
    }
    int old = Zol_spell_volley;
    // A plain missile with an enemy_spell runs under volley 0, so it is not counted with the
    // volley of some earlier cast.
    Zol_spell_volley = m->spell >= 0 ? m->volley : 0;
    if (spell >= 0) {
        if (m->level >= 1)
            zol_spell_hit_level(spell, target, shooter, m->level);
        else
            spell_hit(spell, target, shooter);
    }
    Zol_spell_volley = old;
    if (bolt) {
        // The caller set Zol_spell_deal_full to -1. If it is still negative, the spell rolled no
        // damage, and the crossing is noted with 0 and no save.
        int full = Zol_spell_deal_full > 0 ? Zol_spell_deal_full : 0;
        int saved = Zol_spell_deal_full >= 0 && Zol_spell_deal_saved;
        bolt_cross_add(bolt, target, full, saved);
        zol_obj_log("missile: Lightning Bolt obj %d crosses obj %d %s (leg %d): damage roll %d, %s",
                    zol_objnum(missile), zol_objnum(target), zol_object_name(target), bolt->leg, full,
                    saved ? "save made" : "no save made");
    }
    return 1;
}

// A plain missile on the player: damage, sounds and clips.
static void plain_on_player(object *missile, object *target, object *shooter)
{
    int w = missile->id;
    fix impact = weapon_row(w) ? Weapon_info[w].impact_size : 0;
    fix r = damage_player_w(target, shooter, 0, w);
    if (r <= 0) {
        sound_at(weapon_int(w, "monster_miss_sound", -1), target->segnum, &target->pos, F1_0 / 3);
        vclip_at(target->segnum, &target->pos, impact, weapon_int(w, "monster_miss_vclip", -1));
        return;
    }
    int sound = weapon_int(w, "monster_hit_sound", -1);
    int kill = weapon_int(w, "monster_kill_sound", -1);
    // Checked after the damage, so the kill sound replaces the hit sound when this very blow left
    // the player with less than 1 hit point.
    if (zol_player_hit_points() < F1_0 && kill >= 0)
        sound = kill;
    sound_at(sound, target->segnum, &target->pos, F1_0 / 3);
    vclip_at(target->segnum, &target->pos, impact, weapon_row(w) ? Weapon_info[w].robot_hit_vclip : -1);
}

// A plain missile on a creature; the damage done.
static fix plain_on_creature(object *missile, object *target, object *shooter, const fix_vector *hit_point)
{
    int w = missile->id;
    fix r = damage_creature_w(target, shooter, 0, w);
    if (r <= 0) {
        sound_at(weapon_int(w, "monster_miss_sound", -1), target->segnum, hit_point, F1_0 / 4);
        return r;
    }
    zol_gear_missile_hit(target, shooter, w);
    blood(target);
    int sound;
    fix vol = F1_0;
    // The shields are those left after the blow. With 10 left the creature's own cry is heard at
    // full volume; with 1.5 left it is the weapon's hit sound. Below 1 it is the hit sound too, or
    // the kill sound if Zol_fix_kill_sound is 0.
    if (target->shields > 2 * F1_0) {
        sound = Monster_info[target->id].hit_sound;
        if (sound <= 0) {
            sound = weapon_int(w, "monster_hit_sound", -1);
            vol = F1_0 / 4;
        }
    } else if (target->shields >= F1_0 || Zol_fix_kill_sound) {
        sound = weapon_int(w, "monster_hit_sound", -1);
    } else {
        sound = weapon_int(w, "monster_kill_sound", -1);
    }
    sound_at(sound, target->segnum, hit_point, vol);
    return r;
}

// Settles one hit in a fixed order: scenery, fallen body, mirror, spell, then weapon damage. Each
// earlier case returns before the later ones can do harm. On return the missile may be gone,
// turned back or still flying, so the caller has to check its record again.
void zol_missile_hit_object(object *missile, object *target, const fix_vector *hit_point)
{
    missile_info *m = record_of(missile);
    if (!m)
        return;
    int n = zol_objnum(missile);
    object *shooter = shooter_of(m);
    bolt_info *bolt = nullptr;
    bolt_cross *seen = nullptr;
    if (live_bolt(missile)) {
        bolt = zol_bolt_record(missile, 1);
        if (bolt) {
            seen = bolt_entry(bolt, target);
            // With the crossing list full the hit could not be remembered, so the bolt is treated
            // as an ordinary missile: the spell still acts on this target, and then the bolt ends.
            if (!seen && bolt->n_cross >= MAX_BOLT_CROSS)
                bolt = nullptr;
        }
    }
    if (target->type == OBJ_DRESSING) {
        if (m->spell >= 0) {
            spell_hit(m->spell, target, shooter);
            // The spell may itself have ended the missile, in which case its record must not be
            // used any further.
            if (removed(missile) || !record_of(missile))
                return;
            if (zol_spell_is_area(m->spell)) {
                remove_missile(missile);
                return;
            }
        }
        zol_missile_hit_wall(missile, hit_point, nullptr, missile->segnum, -1);
        // A Lightning Bolt survives scenery. Letting it pass this piece keeps the next test from
        // finding the same object again.
        if (!removed(missile))
            zol_missile_set_pass(n, zol_objnum(target));
        return;
    }
    if (m->spell >= 0 && zol_creature_down(target)) {
        hit_fallen_body(missile, m, target, hit_point, shooter, bolt);
        return;
    }
    if (target->type == OBJ_PLAYER && zol_gear_mirror(missile, target, m->spell, missile->id, shooter)) {
        mirror_turn(missile, m, target, shooter);
        return;
    }
    // An ordinary weapon may carry a spell of its own through enemy_spell. It acts first and the
    // weapon's damage follows, since m->spell is still negative.
    int spell = m->spell >= 0 ? m->spell : weapon_int(missile->id, "enemy_spell", -1);
    int creature = target->type == OBJ_ROBOT;
    if (creature)
        zol_xp_cause(death_cause(shooter));
    // Reset before every spell so that the figures of an earlier hit are not noted for this bolt
    // crossing.
    Zol_spell_deal_full = -1;
    Zol_spell_deal_saved = 0;
    if (!apply_spell(missile, m, target, shooter, spell, bolt, seen)) {
        // The cause of death is a global note, so each way out after it was set has to clear it,
        // or later deaths would be put down to this missile.
        zol_xp_cause(nullptr);
        return;
    }
    fix r = 0;
    if (target->type == OBJ_PLAYER && m->spell < 0) {
        Hit_by_missile = 1;
        plain_on_player(missile, target, shooter);
        Hit_by_missile = 0;
    } else if (creature) {
        // Only the player's missiles rouse the target here, and a spell that counts as peaceful
        // does not.
        if (!zol_spell_peace(spell, target) && shooter && shooter->type == OBJ_PLAYER) {
            zol_creature_alert(target, 3);
            Ail[zol_objnum(target)].act = 2;
        }
        if (m->spell < 0) {
            Hit_by_missile = 1;
            r = plain_on_creature(missile, target, shooter, hit_point);
            Hit_by_missile = 0;
        }
    }
    zol_xp_cause(nullptr);
    // With Zol_fix_hit_keep at 0, a plain missile that is not a model and has no hit clip goes on
    // after wounding a creature. It is told to pass that creature, which would otherwise be hit
    // again next frame.
    if (!Zol_fix_hit_keep && m->spell < 0 && m->kind == MISSILE_PLAIN && missile->render_type != RT_POLYOBJ &&
        weapon_row(missile->id) && Weapon_info[missile->id].robot_hit_vclip < 0 && creature && r > 0) {
        zol_missile_set_pass(n, zol_objnum(target));
        zol_obj_log("missile: obj %d goes on after the hit of obj %d (no monster_hit_vclip, Zol_fix_hit_keep 0)", n,
                    zol_objnum(target));
        return;
    }
    if (bolt)
        return;
    remove_missile(missile);
}

// ---- the frame ----

// A missile whose life ran out; a spell that ends at range acts there.
static void life_ends(object *obj, missile_info *m)
{
    int spell = m->spell;
    // Found before the removal. The spell acts at the object's last position, which stays readable
    // because the object is only flagged.
    object *shooter = shooter_of(m);
    remove_missile(obj);
    if (spell < 0)
        return;
    zol_obj_log("missile: obj %d of spell %d ends its life", zol_objnum(obj), spell);
    if (zol_spell_ends_at_range(spell))
        zol_spell_area(spell, &obj->pos, obj->segnum, shooter, shooter_level(shooter, spell));
}

static void tumble(object *obj, missile_info *m)
{
    int turns = 1;
    if (Zol_fix_creature_move) {
        m->spin_time += FrameTime;
        // Whole steps are taken and the remainder is carried over. At 60 frames a second FrameTime
        // is about 1092, so the third frame reaches 3276, which gives one turn and leaves 204.
        turns = m->spin_time / REF_TICK;
        m->spin_time -= turns * REF_TICK;
    }
    fix_angles a{THROWN_TURN, 0, 0};
    fix_matrix rot;
    vm_angles_2_matrix(&rot, &a);
    for (int i = 0; i < turns; i++) {
        fix_matrix o = obj->orientation;
        vm_matrix_x_matrix(&obj->orientation, &o, &rot);
    }
}

static void trail(object *obj, missile_info *m, const fix_vector *old_pos, int old_seg)
{
    int clip = m->spell >= 0 ? spell_int(m->spell, "vclip_trail", -1) : weapon_int(obj->id, "vclip_trail", -1);
    if (clip <= 0)
        return;
    if (Zol_fix_creature_move) {
        m->trail_time += FrameTime;
        if (m->trail_time < REF_TICK)
            return;
        // Taking the remainder allows one clip at most per frame: a long frame of 6000 still gives
        // one chance and leaves 2928.
        m->trail_time %= REF_TICK;
    }
    // The clip is placed where the missile was before this move, so it shows behind it and not on
    // top of it.
    if (zol_rand() % 100 < 95)
        vclip_at(old_seg, old_pos, obj->size, clip);
}

// The hits of one frame's path; 0 when the missile's frame ends.
static int hit_objects(object *obj, missile_info *m, const fix_vector *end)
{
    int turns = Mirror_turns;
    fix dist = vm_vec_dist_quick(&obj->pos, end);
    // A bolt can cross several bodies within one frame, each found by a fresh test over the same
    // path. The limit stops the loop if tests keep finding something; other missiles leave after
    // one hit.
    for (int k = 0; k < MAX_BOLT_REPEAT; k++) {
        fix_vector hp;
        // Passing -1 for the signature lifts the shooter's exemption after a bounce. rules_of then
        // finds no shooter either, so sparing the caster's side ends as well.
        int t = zol_missile_hit_test(obj, end, dist, m->parent, m->hit_parent ? -1 : m->parent_sig, m->pass,
                                     m->pass_sig, m->spell, &hp);
        if (t < 0)
            break;
        zol_missile_hit_object(obj, &Objects[t], &hp);
        if (!live_bolt(obj) || Mirror_turns != turns)
            break;
    }
    // A missile sent back by the mirror must not finish the old path, so its frame ends here
    // although it is still alive.
    return Mirror_turns == turns && !removed(obj) && record_of(obj);
}

static void move_missile(object *obj, missile_info *m)
{
    int n = zol_objnum(obj);
    Missile_life[n] -= FrameTime;
    if (Missile_life[n] < 0) {
        life_ends(obj, m);
        return;
    }
    // Relies on the order of the MISSILE_ constants: kinds numbered above MISSILE_BOUNCE may drop
    // below 2 units a second without being removed.
    if (m->kind <= MISSILE_BOUNCE && vm_vec_mag_quick(&obj->mtype.phys_info.velocity) < MIN_MISSILE_SPEED) {
        remove_missile(obj);
        return;
    }
    if (m->kind == MISSILE_THROWN && obj->render_type == RT_POLYOBJ)
        tumble(obj, m);
    fix_vector next;
    vm_vec_scale_add(&next, &obj->pos, &obj->mtype.phys_info.velocity, FrameTime);
    fvi_query q{};
    q.p0 = &obj->pos;
    q.p1 = &next;
    q.startseg = obj->segnum;
    // The radius for walls is capped at 1 unit, so that large spell missiles still fit through
    // openings; the object test uses its own radius.
    q.radius = obj->size < F1_0 ? obj->size : F1_0;
    q.self_objnum = (int16_t)n;
    q.flags = 0;
    fvi_info hit{};
    int kind = find_vector_intersection(&q, &hit);
    // The path is cut at the wall before objects are tested, so bodies in front of it are hit
    // first and those behind it are left alone.
    fix_vector end = kind == HIT_WALL ? hit.hit_pnt : next;
    if (!hit_objects(obj, m, &end))
        return;
    if (kind == HIT_WALL) {
        int seg = hit.hit_side_segnum >= 0 ? hit.hit_side_segnum : hit.hit_segnum >= 0 ? hit.hit_segnum : obj->segnum;
        int side = hit.hit_side_segnum >= 0 ? hit.hit_sidenum : -1;
        // The position is not advanced on a wall hit. A missile that bounced starts its next frame
        // from the same place with its velocity turned round.
        zol_missile_hit_wall(obj, &hit.hit_pnt, &hit.hit_normal, seg, side);
        return;
    }
    if (kind == HIT_BAD_P0) {
        remove_missile(obj);
        return;
    }
    // The segment comes from the ray if it found one, otherwise from a search beginning at the old
    // segment. A missile whose new position lies in no segment is removed.
    int seg = hit.hit_segnum >= 0 ? hit.hit_segnum : find_point_seg(&next, obj->segnum);
    if (seg < 0) {
        remove_missile(obj);
        return;
    }
    fix_vector old = obj->pos;
    int old_seg = obj->segnum;
    obj->pos = next;
    trail(obj, m, &old, old_seg);
    // The object has to be relinked when it crosses into another segment, or it would stay listed
    // in the one it left.
    if (seg != obj->segnum)
        obj_relink(n, seg);
}

// Slots are dropped from the live set lazily: a record freed during a hit stays in the set until
// the next walk finds its signature at 0.
void missiles_frame(void)
{
    for (int i = slotset_next(&Missile_live, 0); i >= 0 && i <= Highest_object_index;
         i = slotset_next(&Missile_live, i + 1)) {
        missile_info *m = &Missile[i];
        if (m->signature == 0) {
            slotset_remove(&Missile_live, i);
            continue;
        }
        object *obj = &Objects[i];
        if (obj->type != OBJ_WEAPON || obj->signature != m->signature || removed(obj)) {
            // The object was removed or its slot reused by other code. Only the record is cleared
            // now, and the next frame takes the slot out of the set.
            m->signature = 0;
            continue;
        }
        move_missile(obj, m);
    }
}
