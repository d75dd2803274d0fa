// The restored dragon's level: set-up, rules, per-frame events, magic
// resistance, dialogue, drop place and test command.
#include "engine/behaviour/dragon.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/msgsink.h"
#include "engine/base/zrand.h"
#include "engine/base/settings.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/behaviour/dragonai.h"
#include "engine/behaviour/trigfile.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/sight.h"
#include "engine/data/polydraw.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/wall.h"
#include "engine/spells/spelltable.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "engine/world/segment.h"
#include "engine/world/walls.h"

// Runs the level of the dragon. zol_dragon_level_setup wipes the shared state Dr, shrinks the
// model and corrects or creates the dragon; zol_dragon_level_rules needs the Dr_type found there
// and locks doors and lays out the key and treasure; zol_dragon_frame then watches the lever, the
// doors and the hoard. Progress is kept in global script flags, because Dr is lost at each set-up.
// With the setting behind zol_dragon_on off, set-up removes the dragon and the rules unlock her
// doors.
const char *const Dr_mode_names[8] = {"rest",           "idle",   "claws",      "bite",
                                      "breath wind-up", "breath", "breath end", "recover"};

dragon_state Dr;
// Both stay -1 until set-up has found a usable type and model; the level rules and the frame do
// nothing for the dragon while Dr_type is negative.
int Dr_type = -1, Dr_model = -1;
fix_vector Dr_c0;
// Fixed object numbers, which is why zol_dragon_hatchling checks what really occupies each one.
const int Dr_hatch[DRAGON_N_HATCH] = {48, 49, 61, 63};
fix Dr_lift[128];

// The x and z of each hatchling in units, in the same row order as Dr_hatch.
static const int Dr_hatch_pos[DRAGON_N_HATCH][2] = {{135, -88}, {165, -88}, {135, -117}, {165, -117}};

struct door_side {
    int seg, side;
};
// A door is a wall on each of the two segments it joins, so locking and unlocking must treat both
// entries alike.
static const door_side Alcove[2] = {{481, 0}, {482, 5}};
static const door_side Hatchery[2] = {{398, 4}, {790, 5}};
static const door_side Hoard = {449, 4};

struct treasure_row {
    int16_t kind, id, count, x, z;
};
static treasure_row Dr_treasure[14];
// Rows 1 to 8 are the fixed treasure. The six rows of kind -1 are free places that gear_row fills
// in a copy, so this table stays unchanged for the next placement.
static const treasure_row Dr_treasure_start[14] = {
    {-1, 0, 0, -134, -126},    {15, 11, 1, -146, -126}, {15, 38, 1, -166, -126}, {15, 17, 1, -174, -108},
    {16, 76, 2, -174, -96},    {16, 3, 4, -166, -79},   {16, 3, 3, -146, -79},   {16, 1, 4000, -134, -79},
    {16, 1, 3000, -154, -108}, {-1, 0, 0, -154, -96},   {-1, 0, 0, -140, -96},   {-1, 0, 0, -140, -108},
    {-1, 0, 0, -126, -108},    {-1, 0, 0, -126, -96}};
static int Dr_gear_place;

static constexpr fix U = F1_0;

int zol_dragon_on(void)
{
    return Zol_restored_dragon && Zol_fix_ilvenastrix;
}

static int script_of(const object *o)
{
    return (int)(o->zol_flags & ZF_SCRIPT);
}

int zol_dragon_is(const object *obj)
{
    // A dying dragon still passes; callers that need a living one also ask zol_dragon_alive.
    return obj && obj->type == OBJ_ROBOT && script_of(obj) == DRAGON_SCRIPT && Zol_script_level == DRAGON_LEVEL &&
           zol_dragon_on();
}

int zol_dragon_alive(const object *o)
{
    // Null is allowed and gives 0, so the result of zol_dragon_find can be passed straight in.
    // Shields must exceed one whole point: exactly F1_0 already counts as not alive.
    return o && o->shields > F1_0 && o->anim_state != ANIM_DIE &&
           !(o->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD | OF_DESTROYED));
}

static int type_named(int id, const char *name)
{
    return id >= 0 && id < N_robot_types && id < MAX_ROBOT_TYPES && str_casecmp(Monster_info[id].name, name) == 0;
}

object *zol_dragon_find(void)
{
    // The remembered object number is used only while its signature still matches, because an
    // object slot can be reused. Otherwise the objects are searched, and the result is not
    // remembered here.
    if (Dr.object > 0 && Dr.object <= Highest_object_index) {
        object *o = &Objects[Dr.object];
        if (o->signature == Dr.signature && o->type == OBJ_ROBOT && script_of(o) == DRAGON_SCRIPT &&
            (Dr_type < 0 || o->id == Dr_type))
            return o;
    }
    for (int i = 1; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        if (o->type == OBJ_ROBOT && script_of(o) == DRAGON_SCRIPT && (Dr_type < 0 || o->id == Dr_type))
            return o;
    }
    return nullptr;
}

object *zol_dragon_hatchling(int row)
{
    if (row < 0 || row >= DRAGON_N_HATCH)
        return nullptr;
    int n = Dr_hatch[row];
    if (n > Highest_object_index)
        return nullptr;
    object *o = &Objects[n];
    if (o->type != OBJ_ROBOT || o->control_type != CT_AI || !type_named(o->id, "hatchlng"))
        return nullptr;
    if ((o->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD | OF_DESTROYED)) || o->shields <= F1_0)
        return nullptr;
    return o;
}

void zol_dragon_message(const char *text)
{
    const char *t = zol_tr(text);
    zol_obj_log("dragon: message \"%s\"", t);
    zol_msg_window(t);
}

void zol_dragon_make_hostile(object *d, const char *reason)
{
    // A dead or missing dragon is ignored. The reason is logged only when she was not hostile yet,
    // but the peaceful and fleeing flags are cleared in either case.
    if (!zol_dragon_alive(d))
        return;
    if (!(d->zol_flags & ZF_HOSTILE))
        zol_obj_log("dragon: obj %d is hostile: %s", zol_objnum(d), reason);
    d->zol_flags |= ZF_HOSTILE;
    d->zol_flags &= ~(ZF_PEACEFUL | ZF_FLEEING);
}

// The wall of a side when the level has the segment and the side a door.
static wall *door_wall(const door_side &s)
{
    // A missing segment, a side with no wall and a wall that is no door all give null, so the
    // callers simply skip such a door.
    if (s.seg > Highest_segment_index || s.seg >= MAX_SEGMENTS)
        return nullptr;
    int w = Segments[s.seg].sides[s.side].wall_num;
    if (w < 0 || w >= Num_walls || w >= MAX_WALLS || Walls[w].type != WALL_DOOR)
        return nullptr;
    return &Walls[w];
}

static int door_locked(const door_side &s)
{
    const wall *w = door_wall(s);
    return w && (w->flags & WALL_DOOR_LOCKED);
}

static void unlock_door(const door_side *pair)
{
    for (int i = 0; i < 2; i++)
        if (wall *w = door_wall(pair[i])) {
            w->flags &= (uint8_t)~WALL_DOOR_LOCKED;
            w->keys = KEY_NONE;
        }
}

static void lock_door(const door_side *pair)
{
    // The lock asks for KEY_RED, but for the alcove it is zol_dragon_frame that unlocks the pair
    // when the player carries MISC item 43.
    for (int i = 0; i < 2; i++)
        if (wall *w = door_wall(pair[i])) {
            w->flags |= WALL_DOOR_LOCKED;
            w->keys = KEY_RED;
        }
}

void zol_dragon_open_hatchery(void)
{
    for (int i = 0; i < 2; i++)
        if (wall *w = door_wall(Hatchery[i])) {
            w->flags &= (uint8_t) ~(WALL_DOOR_LOCKED | WALL_DOOR_AUTO);
            w->keys = KEY_NONE;
        }
    wall *w = door_wall(Hatchery[0]);
    // Opening starts only from the closed state, so the repeated calls from zol_dragon_frame do
    // not restart a door that is moving or open.
    if (w && w->state == WALL_DOOR_CLOSED && !(w->flags & WALL_DOOR_OPENED))
        wall_open_door(&Segments[Hatchery[0].seg], Hatchery[0].side);
}

// An item on the hall floor at (x, -105, z) units; its object or -1.
static int zol_dragon_place_item(int kind, int id, int count, fix x, fix z)
{
    fix_vector p = {x, -105 * U, z};
    int seg = find_point_seg(&p, -1);
    if (seg < 0)
        return -1;
    // Gold is one object whose amount lives in its shields: a count of 4000 makes one item with
    // shields 4000 * F1_0. Amounts above 32767 would not fit into a fix.
    int gold = kind == OBJ_MISC && id == 1;
    int n = zol_create_item(kind, id, gold ? 1 : count, seg, &p);
    if (n >= 0 && gold)
        Objects[n].shields = (fix)count * U;
    const item_row *row = item_table_entry(kind, id);
    if (n >= 0)
        zol_obj_log("dragon: item type %d id %d count %d \"%s\": obj %d in segment %d, picture %d, size %.1f", kind, id,
                    count, row ? row->name : "none", n, seg, row ? row->picture : -1, zol_units(Objects[n].size));
    else
        zol_obj_log("dragon: item type %d id %d count %d \"%s\": obj %d in segment %d, picture %d, size %.1f", kind, id,
                    count, "none", -1, seg, -1, 0.0);
    return n;
}

// ---- Level set-up ----

static void scale_vecs(fix_vector *v, int n, fix s)
{
    if (v)
        for (int i = 0; i < n; i++)
            vm_vec_scale(&v[i], s);
}

static void scale_fixes(fix *v, int n, fix s)
{
    if (v)
        for (int i = 0; i < n; i++)
            v[i] = fix_mul(v[i], s);
}

static constexpr fix DRAGON_SCALE = 36045;

// The model's per-frame points and bodies at 0.55, with a cylinder body on
// the floor (once: while its overall body radius is 0).
static void shrink_model(polymodel *pm)
{
    int f = pm->n_frames;
    if (pm->body_radius[0] != 0)
        return;
    // The body arrays hold the overall body at index 0 and frame i at i + 1, while the weapon,
    // second sphere and torso arrays start with frame 0 at index 0.
    fix c0y = pm->body_center[f > 0 ? 1 : 0].y;
    for (int i = 0; i < f; i++) {
        fix_vector &c = pm->body_center[i + 1];
        // Each frame's body centre is moved to one common point, about 27.5 units forward before
        // scaling, and the parts move by the same offset to keep their place relative to the body.
        // This must come before the scaling, since the offset is in full-size units.
        fix_vector want = {0, c0y, 0x1b7fff};
        fix_vector d;
        vm_vec_sub(&d, &want, &c);
        c = want;
        if ((pm->flags & POF_WEAPON) && pm->weapon_center)
            vm_vec_add2(&pm->weapon_center[i], &d);
        if ((pm->flags & POF_SPHERE2) && pm->sphere2_center)
            vm_vec_add2(&pm->sphere2_center[i], &d);
        if ((pm->flags & POF_TORSO) && pm->torso_center)
            vm_vec_add2(&pm->torso_center[i], &d);
    }
    const fix s = DRAGON_SCALE;
    scale_vecs(pm->body_center, f + 1, s);
    scale_fixes(pm->body_height, f + 1, s);
    scale_fixes(pm->body_radius, f + 1, s);
    scale_vecs(pm->frame_mins, f + 1, s);
    scale_vecs(pm->frame_maxs, f + 1, s);
    if (pm->flags & POF_WEAPON) {
        scale_vecs(pm->weapon_center, f, s);
        scale_fixes(pm->weapon_radius, f, s);
        scale_vecs(pm->weapon_box_min, f, s);
        scale_vecs(pm->weapon_box_max, f, s);
    }
    if (pm->flags & POF_SPHERE2) {
        scale_vecs(pm->sphere2_center, f, s);
        scale_fixes(pm->sphere2_radius, f, s);
    }
    if (pm->flags & POF_TORSO) {
        scale_vecs(pm->torso_center, f, s);
        scale_fixes(pm->torso_height, f, s);
        scale_fixes(pm->torso_radius, f, s);
    }
    // The bytecode and its sub-model offsets stay: the drawing and the
    // frame boxes scale them (Polyobj_scale).
    const fix H = pm->body_height[0];
    // About 29.4 and 16.5 units, already at the reduced size: they are written after the scaling
    // and are not reduced again.
    const fix radius = 1928407, half = 1081350;
    if ((pm->flags & POF_TORSO) && pm->torso_center) {
        for (int i = 0; i < f; i++) {
            // The frames of animation 9 keep their own scaled torso instead of the cylinder.
            if (i >= Zol_anim_first[9] && i < Zol_anim_first[10])
                continue;
            // Puts the bottom of the cylinder exactly H below the body centre: with H 20 the
            // centre is at -3.5, and 16.5 below that is -20.
            pm->torso_center[i] = {0, half - H, 0};
            pm->torso_radius[i] = radius;
            pm->torso_height[i] = half;
        }
    }
    // A radius other than 0 makes a later call return early, so a second visit does not shrink the
    // model again.
    pm->body_radius[0] = radius;
    const fix_vector &c = pm->body_center[f > 0 ? 1 : 0];
    zol_obj_log("dragon: model %d at %.2f of its size: body center %.2f %.2f %.2f, half height %.2f, cylinder radius "
                "%.2f half height %.2f at %.2f %.2f %.2f",
                (int)(pm - Polygon_models), s / 65536.0, zol_units(c.x), zol_units(c.y), zol_units(c.z), zol_units(H),
                zol_units(radius), zol_units(half), 0.0, zol_units(half - H), 0.0);
}

static int model_ready(int model)
{
    // shrink_model reads the start frames of animations 9 and 10, so the model must have frames up
    // to the start of animation 11, besides a loaded body.
    const polymodel *pm = model_loaded(model);
    return pm && (pm->flags & POF_BODY) && pm->body_radius && pm->body_height && pm->body_center &&
           pm->n_frames >= Zol_anim_first[11];
}

static void set_type_values(int t)
{
    monster_info &m = Monster_info[t];
    robot_info &r = Robot_info[t];
    int fire = (m.flags & MONSTER_FIRE_IMMUNE) != 0;
    // Logs only when a value really changes, so setting the type up again stays silent.
    if (m.max_hit_points != 90 || m.armor_class != -5 || m.thac0 != 7 || r.score_value != 15000 || !fire)
        zol_obj_log(
            "dragon: type %d %s: hit points %d -> %d, armor class %d -> %d, THAC0 %d -> %d, experience %d -> %d, "
            "fire immune %d",
            t, m.name, m.max_hit_points, 90, m.armor_class, -5, m.thac0, 7, r.score_value, 15000, 1);
    m.max_hit_points = 90;
    m.armor_class = -5;
    m.thac0 = 7;
    m.flags |= MONSTER_FIRE_IMMUNE;
    r.score_value = 15000;
}

static void hatchlings_home(void)
{
    for (int r = 0; r < DRAGON_N_HATCH; r++) {
        object *h = zol_dragon_hatchling(r);
        if (!h)
            continue;
        fix_vector p = {Dr_hatch_pos[r][0] * U, -100 * U, Dr_hatch_pos[r][1] * U};
        int seg = find_point_seg(&p, -1);
        if (seg < 0)
            continue;
        h->pos = p;
        obj_relink(zol_objnum(h), seg);
        // The shelter follows the new place, so that it does not still name the segment the
        // hatchling came from.
        h->ctype.ai_info.shelter_segment = (int16_t)seg;
        zol_obj_log("dragon: obj %d %s to segment %d (the hatchery)", zol_objnum(h), zol_object_name(h), seg);
    }
}

void zol_dragon_level_setup(int)
{
    // Everything shared is reset before the first return, so another level does not inherit the
    // dragon's type or her model scale.
    std::memset(&Dr, 0, sizeof Dr);
    Dr.object = -1;
    for (fix &l : Dr_lift)
        l = -1;
    Dr_type = Dr_model = -1;
    Polyobj_scale_model = -1;
    Polyobj_scale = F1_0;
    if (!zol_dragon_on()) {
        // With the setting off, a dragon already in the level is removed. The name is tested too,
        // so another creature with the same script number stays.
        if (Zol_script_level == DRAGON_LEVEL)
            for (int i = 1; i <= Highest_object_index; i++) {
                object *o = &Objects[i];
                if (o->type == OBJ_ROBOT && script_of(o) == DRAGON_SCRIPT && type_named(o->id, "dragon")) {
                    zol_obj_log("dragon: the setting is off, obj %d goes away", i);
                    zol_creature_remove(o, "the setting The dragon Ilvenastrix is off");
                }
            }
        return;
    }
    // Runs before the level test, so the item has its new name on other levels too. Once renamed
    // it no longer matches, and later calls change nothing.
    if (N_misc_types > 43 && str_casecmp(Misc_info[43].name, "Dragon Key") == 0)
        str_copy(Misc_info[43].name, sizeof Misc_info[43].name, "Jailer's Key");
    if (Zol_script_level != DRAGON_LEVEL)
        return;
    int t = -1;
    // The loop does not stop at a match, so the last type of that name is used.
    for (int i = 0; i < N_robot_types && i < MAX_ROBOT_TYPES; i++)
        if (type_named(i, "dragon"))
            t = i;
    if (t < 0)
        return;
    int model = Robot_info[t].model_num;
    // Returning here leaves Dr_type at -1, which also keeps the level rules from locking doors
    // that belong to a dragon who is not there.
    if (!model_ready(model))
        return;
    polymodel *pm = &Polygon_models[model];
    shrink_model(pm);
    Dr_type = t;
    Dr_model = model;
    Dr_c0 = pm->body_center[pm->n_frames > 0 ? 1 : 0];
    Polyobj_scale_model = Dr_model;
    Polyobj_scale = DRAGON_SCALE;
    set_type_values(t);
    const fix H = pm->body_height[0];
    for (int i = 1; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        if (o->type != OBJ_ROBOT || script_of(o) != DRAGON_SCRIPT)
            continue;
        // A dragon that exists already is adjusted and never doubled: her hit points are capped at
        // 90, and the return below is taken even when she is dead, so she does not come back.
        if (o->shields > 90 * U)
            o->shields = 90 * U;
        if (zol_dragon_alive(o)) {
            // The body centre stands its half height above y -110: with H 20 it is at -90.
            o->pos.y = H - 110 * U;
            update_object_seg(o);
        }
        return;
    }
    fix_vector p = {0, H - 110 * U, -102 * U - U / 2};
    int seg = find_point_seg(&p, -1);
    if (seg < 0)
        return;
    fix_matrix ident = {{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    int n = obj_create(OBJ_ROBOT, (uint8_t)t, seg, &p, &ident, 4 * U, CT_AI, MT_PHYSICS, RT_POLYOBJ);
    if (n < 0)
        return;
    object *d = &Objects[n];
    d->rtype.pobj_info.model_num = model;
    d->drop_type = OBJ_MISC;
    d->drop_id = 42;
    d->drop_count = 1;
    // The ZF_SCRIPT bits of this value must equal DRAGON_SCRIPT, since zol_dragon_find and
    // zol_dragon_is know her by them.
    d->zol_flags = 722;
    d->ctype.ai_info.behavior = AIB_FOLLOW_PATH;
    // The pass flag is raised for this one set-up and then put back to its former value, not
    // simply to 0.
    int saved = Level_setup_pass;
    Level_setup_pass = 1;
    setup_creature(d);
    Level_setup_pass = saved;
    // Hit points, flags and shelter are written after setup_creature, so they hold whatever the
    // set-up stored there.
    d->shields = 90 * U;
    d->zol_flags = 722;
    d->ctype.ai_info.shelter_segment = (int16_t)seg;
    zol_obj_log("dragon: obj %d %s (type %d) script %d in segment %d at %.2f %.2f %.2f, hp %d", n, zol_object_name(d),
                t, DRAGON_SCRIPT, seg, zol_units(p.x), zol_units(p.y), zol_units(p.z), d->shields / U);
    // Reached only when the dragon was newly created, so hatchlings in a level that already has
    // her are not moved back.
    hatchlings_home();
}

// ---- Level rules ----

static void gear_row(int kind, int id, int count, void *)
{
    // Called once for each piece of gear. Dr_gear_place carries over between calls, so each search
    // goes on behind the last filled row; once the free rows are used up, a further piece is not
    // placed.
    for (; Dr_gear_place < 14; Dr_gear_place++) {
        treasure_row &r = Dr_treasure[Dr_gear_place];
        if (r.kind != -1)
            continue;
        r.kind = (int16_t)kind;
        r.id = (int16_t)id;
        r.count = (int16_t)count;
        Dr_gear_place++;
        zol_dragon_place_item(kind, id, count, r.x * U, r.z * U);
        return;
    }
}

static void place_treasure(void)
{
    std::memcpy(Dr_treasure, Dr_treasure_start, sizeof Dr_treasure);
    for (int i = 1; i <= 8; i++) {
        const treasure_row &r = Dr_treasure[i];
        zol_dragon_place_item(r.kind, r.id, r.count, r.x * U, r.z * U);
    }
    Dr_gear_place = 0;
    zol_gear_dragon_treasure(gear_row, nullptr);
}

// Brings triggers, doors and items into line with the setting and the flags. The placed flag makes
// the key and treasure appear once, while the trigger and an opened hatchery are renewed on each
// call that gets that far.
void zol_dragon_level_rules(int from_state)
{
    // Both cases write the record, so a change of the setting takes effect even on a trigger that
    // holds the other values.
    if (Zol_num_triggers > DRAGON_LEVER) {
        tig_record &t = Zol_triggers[DRAGON_LEVER];
        if (zol_dragon_on()) {
            t.object = 1;
            t.trap = -1;
        } else {
            t.object = 42;
            t.trap = 12;
        }
    }
    if (!zol_dragon_on()) {
        // zol_dragon_frame does nothing with the setting off, so its key would never open a door
        // that is still locked from before.
        if (door_locked(Alcove[0])) {
            unlock_door(Alcove);
            zol_obj_log("dragon: the setting is off, the door of segment %d side %d is not locked", Alcove[0].seg,
                        Alcove[0].side);
        }
        if (door_locked(Hatchery[0])) {
            unlock_door(Hatchery);
            zol_obj_log("dragon: the setting is off, the door of segment %d side %d is not locked", Hatchery[0].seg,
                        Hatchery[0].side);
        }
        return;
    }
    if (Dr_type < 0)
        return;
    // A new level clears the dragon's flags so that nothing carries over from an earlier game; if
    // a stored state of the level exists, this call changes no flags and places nothing.
    if (!from_state) {
        if (Zol_level_has_state[DRAGON_LEVEL])
            return;
        for (int f = DRAGON_FLAG_PLACED; f <= DRAGON_FLAG_ROW0 + 3; f++)
            zol_script_set_gflag(f, 0);
    }
    // Stands before the test of the placed flag, because an open hatchery must be opened again
    // even when the items were placed long ago.
    if (zol_script_gflag(DRAGON_FLAG_HATCHERY))
        zol_dragon_open_hatchery();
    if (zol_script_gflag(DRAGON_FLAG_PLACED))
        return;
    zol_script_set_gflag(DRAGON_FLAG_PLACED, 1);
    int fired = Zol_num_triggers > DRAGON_LEVER ? Zol_triggers[DRAGON_LEVER].counter : 0;
    int lever = zol_script_gflag(DRAGON_FLAG_LEVER);
    if (lever || (from_state && fired > 0)) {
        zol_obj_log("dragon: the lever is thrown in this level state (global flag 107 %d, trigger %d fired %d): no "
                    "locks, no key",
                    lever, DRAGON_LEVER, fired);
        // Only the trigger's counter shows the throw here. Setting the flag also keeps
        // zol_dragon_frame from taking the old count for a fresh pull of the lever and enraging
        // the dragon.
        if (!lever) {
            zol_script_set_gflag(DRAGON_FLAG_HATCHERY, 1);
            zol_dragon_open_hatchery();
        }
    } else {
        lock_door(Alcove);
        if (!zol_script_gflag(DRAGON_FLAG_HATCHERY))
            lock_door(Hatchery);
        zol_obj_log(
            "dragon: the doors of the alcove of the lever (seg %d side %d) and of the hatchery (seg %d side %d) "
            "are locked",
            Alcove[0].seg, Alcove[0].side, Hatchery[0].seg, Hatchery[0].side);
        zol_dragon_place_item(OBJ_MISC, 43, 1, 26 * U + U / 2, -244 * U);
    }
    // The treasure is laid out in both cases; only the locks and the key depend on the lever.
    place_treasure();
    zol_obj_log("dragon: the key and the treasure are placed (%s)",
                from_state ? "a level state without them" : "a new level");
}

// ---- Per-frame events ----

static void push_player(object *d, object *p)
{
    fix_vector c;
    fix r, hh;
    zol_get_body_cylinder(d, &c, &r, &hh);
    // A player more than 6.25 units above the top or below the bottom of the cylinder is not
    // pushed.
    if (p->pos.y < c.y - hh - 6 * U - U / 4 || p->pos.y > c.y + hh + 6 * U + U / 4)
        return;
    double dx = zol_units(p->pos.x - c.x), dz = zol_units(p->pos.z - c.z);
    // The player is kept 2.5 units outside the cylinder: a radius of 29.4 gives 31.9 units from
    // its axis.
    double dist = std::sqrt(dx * dx + dz * dz), want = zol_units(r) + 2.5;
    if (dist >= want)
        return;
    double ux, uz;
    // This close to the axis there is no usable direction outward, so the player goes the way the
    // dragon faces. If she faces straight up or down, nothing happens.
    if (dist < 1.0 / 16) {
        ux = zol_units(d->orientation.fvec.x);
        uz = zol_units(d->orientation.fvec.z);
        double l = std::sqrt(ux * ux + uz * uz);
        if (l <= 0)
            return;
        ux /= l, uz /= l;
    } else {
        ux = dx / dist, uz = dz / dist;
    }
    // Moves the player straight outward at the same height: an offset of 3 and 4 has length 5, so
    // the direction is 0.6 and 0.8 times the wanted distance. The move is dropped when the new
    // point lies in no segment.
    fix_vector np = {c.x + (fix)(ux * want * 65536.0), p->pos.y, c.z + (fix)(uz * want * 65536.0)};
    int seg = find_point_seg(&np, p->segnum);
    if (seg < 0)
        return;
    p->pos = np;
    if (seg != p->segnum)
        obj_relink(zol_objnum(p), seg);
}

static int living_hatchlings(void)
{
    int n = 0;
    for (int r = 0; r < DRAGON_N_HATCH; r++)
        n += zol_dragon_hatchling(r) != nullptr;
    return n;
}

static int carries_key(void)
{
    for (int i = 0; i < Zol_n_inventory && i < MAX_INVENTORY; i++)
        if (Zol_inventory[i].kind == OBJ_MISC && Zol_inventory[i].id == 43 && Zol_inventory[i].count > 0)
            return 1;
    return 0;
}

void zol_dragon_frame(void)
{
    if (Zol_script_level != DRAGON_LEVEL || !zol_dragon_on() || !ConsoleObject || Dr_type < 0)
        return;
    object *p = ConsoleObject;
    object *d = zol_dragon_find();
    // A true result also proves that d is not null; the uses of d further down rely on it.
    int alive = zol_dragon_alive(d);
    if (alive && p->type == OBJ_PLAYER)
        push_player(d, p);
    int fired = Zol_num_triggers > DRAGON_LEVER ? Zol_triggers[DRAGON_LEVER].counter : 0;
    // Setting the hatchery flag first thing makes this event happen once, although the trigger's
    // counter stays above 0.
    if (!zol_script_gflag(DRAGON_FLAG_HATCHERY) && !zol_script_gflag(DRAGON_FLAG_LEVER) &&
        Zol_num_triggers > DRAGON_LEVER && fired > 0) {
        zol_script_set_gflag(DRAGON_FLAG_HATCHERY, 1);
        zol_dragon_open_hatchery();
        Dr.last_reopen = GameTime;
        int n = living_hatchlings();
        zol_obj_log(
            "dragon: the lever (trigger %d, fired %d): the hatchery (seg %d side %d) is open, %d hatchlings, the "
            "dragon %s",
            DRAGON_LEVER, fired, Hatchery[0].seg, Hatchery[0].side, n, alive ? "attacks" : "is dead");
        if (alive) {
            zol_dragon_message("Ilvenastrix laughs: \"Fool! That hatchery was never a cage. You have opened it for me: "
                               "the hoard stays mine, and my children's dinner has let itself in.\"");
            zol_dragon_make_hostile(d, "the lever");
        } else if (n > 0) {
            zol_dragon_message("A heavy door grinds open far down the hall. You hear the beat of small wings.");
        } else {
            zol_dragon_message("A heavy door grinds open far down the hall.");
        }
    }
    // Opens the hatchery again about once per unit of game time. The second comparison covers a
    // clock that was set back, which would otherwise hold this up until the old time is reached.
    if (zol_script_gflag(DRAGON_FLAG_HATCHERY) && (GameTime - Dr.last_reopen > F1_0 || GameTime < Dr.last_reopen)) {
        Dr.last_reopen = GameTime;
        zol_dragon_open_hatchery();
    }
    // The key stays in the inventory. Unlocking the door makes this condition false, so the sound
    // and the message come once.
    if (p->segnum == Alcove[0].seg && door_locked(Alcove[0]) && carries_key()) {
        unlock_door(Alcove);
        fix_vector c;
        compute_center_point_on_side(&c, &Segments[Alcove[0].seg], Alcove[0].side);
        sound_at(2500, Alcove[0].seg, &c, F1_0);
        wall_open_door(&Segments[Alcove[0].seg], Alcove[0].side);
        zol_obj_log("dragon: the key of the alcove (MISC %d) opens the door of seg %d side %d", 43, Alcove[0].seg,
                    Alcove[0].side);
        zol_dragon_message("You use the jailer's key to unlock the door.");
    }
    // Only a dragon not yet hostile can be provoked here, and she needs a free line to the player
    // at that moment. Until she has one, the test is repeated each frame while the door is
    // unlocked or open.
    if (!Dr.hoard_seen && alive && !(d->zol_flags & ZF_HOSTILE) && Highest_segment_index >= Hoard.seg) {
        const wall *w = door_wall(Hoard);
        if (w && (!(w->flags & WALL_DOOR_LOCKED) || w->state == WALL_DOOR_OPENING || (w->flags & WALL_DOOR_OPENED)) &&
            ray_is_free(&d->pos, d->segnum, &p->pos, d)) {
            Dr.hoard_seen = 1;
            zol_obj_log("dragon: she sees the player open the door of her hoard (wall flags 0x%x state %d)", w->flags,
                        w->state);
            zol_dragon_message("Ilvenastrix's roar shakes the hall: \"Thief! You open my hoard before my very eyes? "
                               "These riches are mine, and you shall burn for it!\"");
            zol_dragon_make_hostile(d, "the door of the hoard");
        }
    }
}

// ---- Resistance, dialogue, physics, drops ----

int zol_dragon_spell_resisted(object *target, object *caster, int spell)
{
    if (!zol_dragon_is(target) || !caster || caster == target)
        return 0;
    // The roll is 0 to 99 and is logged one higher: 34 shows as 35 and is resisted, 35 shows as 36
    // and is not. Her own spells and those without a caster never reach the roll.
    int roll = zol_rand() % 100;
    int resisted = roll < 35;
    zol_obj_log("dragon: magic resistance, spell %d '%s' of obj %d: d100 %d against %d: %s", spell,
                zol_spell_name(spell), zol_objnum(caster), roll + 1, 35, resisted ? "resisted" : "not resisted");
    if (resisted && caster->type == OBJ_PLAYER)
        zol_msg("%s resists %s.", zol_object_display_name(target), zol_spell_name(spell));
    return resisted;
}

const char *zol_dragon_script_text(int script, int text)
{
    // Null means no replacement, so other scripts and other text offsets keep their own words.
    if (Zol_script_level != DRAGON_LEVEL || !zol_dragon_on() || script != DRAGON_SCRIPT)
        return nullptr;
    switch (text) {
    case 945:
        return zol_tr("Greetings, wanderer. I know you: Champion of Quests, slayer of drow. I ask a small favour of "
                      "you. Take the key from the cells behind me, find the lever of the cage that imprisons my "
                      "offspring and free them from the spider-worshippers.");
    case 3390:
        return zol_tr("The lever lies in the corridor you came from, behind a door that the drow keep locked. Its key "
                      "is in the cells behind me. Free my children, and the key to my hoard is yours, with all my "
                      "treasure.");
    case 627:
        return zol_tr("The lever has not yet been thrown. Its door is locked, and the key lies in the cells behind "
                      "me. Go!");
    default: return nullptr;
    }
}

int zol_dragon_no_physics(object *obj)
{
    // The cheap type comparison comes first. Once she is dying this returns 0 again, unlike
    // zol_dragon_is.
    return obj && obj->type == OBJ_ROBOT && Dr_type >= 0 && obj->id == Dr_type && zol_dragon_is(obj) &&
           zol_dragon_alive(obj);
}

int zol_dragon_draw_frame(const object *, int frame)
{
    return frame;
}

int zol_dragon_drop_place(const object *creature, fix_vector *point, int *seg)
{
    if (!zol_dragon_is(creature))
        return 0;
    fix_vector p = creature->pos;
    // 55 units ahead lies well outside her body cylinder of about 29 units, at floor height. If
    // that point is in no segment, the spot below her is tried; the outputs are written only on
    // success.
    vm_vec_scale_add2(&p, &creature->orientation.fvec, 55 * U);
    p.y = -105 * U;
    int s = find_point_seg(&p, creature->segnum);
    if (s < 0) {
        p = {creature->pos.x, -105 * U, creature->pos.z};
        s = find_point_seg(&p, creature->segnum);
    }
    if (s < 0)
        return 0;
    *point = p;
    *seg = s;
    return 1;
}

void zol_dragon_test(int n)
{
    object *d = zol_dragon_find();
    if (!d || Zol_script_level != DRAGON_LEVEL || !zol_dragon_on()) {
        zol_obj_log("dragon: test %d: no dragon", n);
        return;
    }
    // Numbers 1 to 3 force that attack, 5 only makes her hostile and 7 takes one hit point from
    // the hatchling of row 2; any other number just writes the log line.
    if ((n == 1 || n == 2 || n == 3) && zol_dragon_alive(d)) {
        zol_dragon_make_hostile(d, "test");
        Dr.forced_attack = n;
    } else if (n == 5) {
        zol_dragon_make_hostile(d, "test");
    } else if (n == 7) {
        if (object *h = zol_dragon_hatchling(2))
            h->shields -= F1_0;
    }
    const monster_info &m = Monster_info[d->id];
    // The mask keeps the mode within the eight names, whatever value it holds.
    zol_obj_log("dragon: test %d: obj %d %s hp %d ac %d thac0 %d xp %d seg %d pos %.2f %.2f %.2f heading %d mode %s "
                "hostile %d peaceful %d frame %d",
                n, zol_objnum(d), zol_object_name(d), d->shields / U, m.armor_class, m.thac0,
                Robot_info[d->id].score_value, d->segnum, zol_units(d->pos.x), zol_units(d->pos.y), zol_units(d->pos.z),
                (int)(uint16_t)Dr.heading, Dr_mode_names[Dr.mode & 7], (d->zol_flags & ZF_HOSTILE) != 0,
                (d->zol_flags & ZF_PEACEFUL) != 0, (int)d->anim_frame);
}
