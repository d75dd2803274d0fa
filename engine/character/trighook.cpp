// The role-playing layer's answers to the triggers, traps, warps and the
// use key.
#include "engine/character/trighook.h"

#include <cstdlib>

#include "engine/base/zrand.h"

#include "engine/base/fix.h"
#include "engine/base/msgsink.h"
#include "engine/base/translate.h"
#include "engine/base/vecmat.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/dragon.h"
#include "engine/behaviour/trigframe.h"
#include "engine/behaviour/trighooks.h"
#include "engine/character/character.h"
#include "engine/character/climb.h"
#include "engine/character/equip.h"
#include "engine/creatures/burst.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/scriptask.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/wall.h"
#include "engine/spells/spelltable.h"
#include "engine/world/fvi.h"
#include "engine/world/fvi_body.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/world/walls.h"

// Carries out for the player and the creatures what triggers, traps, warps and the use key set
// off. The hooks that act first test Zol_objects_enabled and the indexes they are given, then hand
// the work to the inventory, missile, damage or script code. Weapon and spell traps both settle
// their starting point with start_segment before they create anything. The two use hooks share
// zol_use_object: it looks for a creature or piece of dressing on a ray ahead, and only when it
// answers 0 does the key go on to climbing or to closing a door.
static int zol_use_object(object *player);

// ---- The player's items, masks and scripts ----

int zol_hook_player_has_item(int player, int kind, int id)
{
    if (!Zol_objects_enabled)
        return 0;
    int has = 0;
    // Only the local player's inventory is known here, so for any other player number the answer
    // is 0.
    if (player == Player_num)
        for (int i = 0; i < Zol_n_inventory && i < MAX_INVENTORY; i++)
            if (Zol_inventory[i].kind == kind && Zol_inventory[i].id == id && Zol_inventory[i].count > 0) {
                has = 1;
                break;
            }
    zol_trig_log("trigger: has item class %d id %d: %d", kind, id, has);
    return has;
}

void zol_hook_player_take_item(int kind, int id)
{
    if (!Zol_objects_enabled)
        return;
    // Uses the same test as zol_hook_player_has_item, so an item reported there can be taken here.
    // It stops at the first match, so one piece goes even if several entries fit.
    for (int i = 0; i < Zol_n_inventory && i < MAX_INVENTORY; i++)
        if (Zol_inventory[i].kind == kind && Zol_inventory[i].id == id && Zol_inventory[i].count > 0) {
            zol_trig_log("take: %d of entry %d '%s'", 1, i, Zol_inventory[i].name);
            zol_char_take_entry(i, 1);
            return;
        }
}

// Tests Zol_char, whatever the player number, and lets everyone pass while no character is valid.
// Race and class must both fit, but either of two classes is enough. With flag 1 set the race bit
// is 4 whatever the race. A class out of range adds no bits, and a mask of 0 fits no valid
// character.
int zol_hook_player_masks_ok(int, int class_mask, int race_mask)
{
    if (!Zol_objects_enabled)
        return 0;
    if (!Zol_char.valid)
        return 1;
    int race_ok;
    if (Zol_char.flags & 1)
        race_ok = (race_mask & 4) != 0;
    else
        race_ok = (race_mask & (Zol_char.race >= 0 && Zol_char.race <= 5 ? Char_race_bits[Zol_char.race] : 1)) != 0;
    int c1 = Zol_char.class1 >= 0 && Zol_char.class1 <= 3 ? Char_class_bits[Zol_char.class1] : 0;
    int c2 = Zol_char.class2 >= 0 && Zol_char.class2 <= 3 ? Char_class_bits[Zol_char.class2] : 0;
    int class_ok = (class_mask & (c1 | c2)) != 0;
    if (race_ok && class_ok)
        return 1;
    zol_trig_log("trigger: masks 0x%x 0x%x do not fit the character", (unsigned)class_mask, (unsigned)race_mask);
    return 0;
}

void zol_hook_script_event(int code)
{
    if (Zol_objects_enabled)
        zol_trig_log("script event 0x%x (no script code)", (unsigned)code);
}

int zol_player_climb_skill(void)
{
    return 0;
}
int zol_player_script_class(void)
{
    return 0;
}
int zol_player_script_race(void)
{
    return 0;
}
int zol_player_script_sex(void)
{
    return 0;
}

static int script_of(const object *o)
{
    // The low nine bits hold the script number and 0 means none; flags of 0x205 give script 5.
    return (int)(o->zol_flags & 0x1FF);
}

void zol_hook_trigger_object(int objnum, int mode)
{
    if (!Zol_objects_enabled || objnum <= 0 || objnum > Highest_object_index)
        return;
    object *o = &Objects[objnum];
    if (!script_of(o)) {
        zol_trig_log("trigger: obj %d has no script", objnum);
        return;
    }
    zol_trig_log("trigger: script %d of obj %d %s (mode %d)", script_of(o), objnum, zol_object_name(o), mode);
    zol_ask_script_run(o, mode ? 3 : 0);
}

// ---- Traps ----

// The segment that holds the point, else half a unit further along dir,
// else the given one.
static int start_segment(fix_vector *point, int segnum, const fix_vector *dir)
{
    int s = find_point_seg(point, segnum);
    if (s >= 0)
        return s;
    // A point lying exactly on a wall may belong to no segment, so a spot half a unit further in
    // is tried. On success the caller's point moves too, to keep point and segment in agreement.
    fix_vector moved = *point;
    vm_vec_scale_add2(&moved, dir, F1_0 / 2);
    s = find_point_seg(&moved, segnum);
    if (s >= 0) {
        *point = moved;
        return s;
    }
    return segnum;
}

void zol_hook_trap_weapon(int weapon, int segnum, int, const fix_vector *point, const fix_vector *dir)
{
    if (!Zol_objects_enabled || weapon < 0 || weapon >= N_weapon_types || segnum < 0 || segnum > Highest_segment_index)
        return;
    fix_vector p = *point;
    int seg = start_segment(&p, segnum, dir);
    // A weapon with a min_speed goes off as a burst at the point and needs no direction.
    if (weapon_int(weapon, "min_speed", 0) > 0) {
        zol_create_burst(weapon, seg, &p);
        return;
    }
    fix speed = Weapon_info[weapon].speed[Difficulty_level >= 0 && Difficulty_level < 5 ? Difficulty_level : 0];
    fix_vector v = *dir;
    vm_vec_scale(&v, speed);
    // Adds -4 to 5 units on each axis. As the vector is normalized afterwards, the speed only sets
    // how wide the shots scatter: at speed 50 a sideways 5 turns the shot by about 6 degrees, at
    // 10 by about 27.
    v.x += (zol_rand() % 10 - 4) * F1_0;
    v.y += (zol_rand() % 10 - 4) * F1_0;
    v.z += (zol_rand() % 10 - 4) * F1_0;
    // The scatter can cancel a slow speed almost entirely, and a vector near zero has no usable
    // direction to normalize.
    if (vm_vec_mag(&v) < F1_0 / 256)
        v = *dir;
    vm_vec_normalize(&v);
    zol_create_missile(&v, &p, seg, -1, weapon, -1, 1);
}

void zol_hook_trap_spawn_object(int spell, int segnum, int side, const fix_vector *point)
{
    if (!Zol_objects_enabled || spell < 0 || segnum < 0 || spell >= N_spell_types || N_weapon_types <= 0 ||
        segnum > Highest_segment_index || side < 0 || side > 5)
        return;
    fix_vector dir = Segments[segnum].sides[side].normals[0];
    fix_vector p = *point;
    int seg = start_segment(&p, segnum, &dir);
    zol_trig_log("trap: spell %d '%s' from seg %d side %d", spell, zol_spell_row_name(spell), segnum, side);
    // The spell travels on weapon 88 or, in a shorter table, on the last one: 60 weapon types give
    // 59. The test for an empty table above keeps this from becoming -1.
    int weapon = N_weapon_types - 1 < 88 ? N_weapon_types - 1 : 88;
    zol_create_missile(&dir, &p, seg, -1, weapon, spell, 1);
}

int zol_hook_trap_gate_robot(int type, int argument, int segnum)
{
    if (!Zol_objects_enabled)
        return 0;
    if (argument > 3)
        return zol_gate_in_creature(type, segnum);
    // An argument of 3 or less gates nothing, yet the answer is still non-zero.
    return Zol_objects_enabled;
}

void zol_hook_trap_hit_points(object *, int n)
{
    if (!Zol_objects_enabled || n == 0 || Zol_player_dead)
        return;
    // The sign is turned round: n of -5 becomes 5 points of damage. The activator plays no part,
    // since the player takes it in every case.
    fix hp = zol_player_damage(-(fix)n * F1_0);
    zol_trig_log("trap: %d hit points for the player, hp %d", n, hp / F1_0);
    zol_player_check_death(nullptr);
}

void zol_hook_drop_objects(int segnum)
{
    if (Zol_objects_enabled)
        zol_drop_objects_in_segment(segnum);
}

// ---- Warps ----

void zol_hook_warp_displace(object *arriving, int segnum, const fix_vector *point)
{
    if (!Zol_objects_enabled || !arriving || segnum < 0 || segnum > Highest_segment_index)
        return;
    fix ra, ha;
    zol_get_body_size(arriving, &ra, &ha);
    int k = Segments[segnum].objects;
    for (int guard = 0; k >= 0 && k < MAX_OBJECTS && guard < MAX_OBJECTS; guard++) {
        object *o = &Objects[k];
        // Taken before obj_relink below, which moves the object to another segment's list and so
        // changes its next link.
        int next = o->next;
        if (o != arriving && o->type == OBJ_ROBOT && o->control_type == CT_AI && o->shields >= F1_0 &&
            !(o->flags & 7) && o->anim_state != 9 && obj_cur_state(o) != AIS_DEAD) {
            fix r, h;
            zol_get_body_size(o, &r, &h);
            int home = o->ctype.ai_info.shelter_segment;
            // Bodies overlap when their centres are closer than the two radii together: with radii
            // 3 and 4 a creature at distance 6 is moved and one at 7 stays. A creature without a
            // valid shelter segment also stays.
            if (vm_vec_dist(&o->pos, point) < r + ra && home >= 0 && home <= Highest_segment_index) {
                compute_segment_center(&o->pos, &Segments[home]);
                // Without this the old position would remain as the start of the creature's last
                // move, in another segment.
                o->prev_pos = o->pos;
                obj_relink(k, home);
                fix_vector to;
                vm_vec_sub(&to, &arriving->pos, &o->pos);
                if (vm_vec_mag(&to) >= F1_0)
                    vm_vector_2_matrix(&o->orientation, &to, nullptr, nullptr);
                zol_trig_log("warp: obj %d %s overlaps the arrival in seg %d and goes to seg %d (0xAD9B2)", k,
                             zol_object_name(o), segnum, home);
            }
        }
        k = next;
    }
}

// ---- The use key ----

// Closes an open door ahead, at most two segments deep.
static void close_door_ahead(object *player)
{
    int seg = player->segnum;
    static const int sides[4] = {0, 2, 4, 5};
    for (int depth = 0; depth < 2 && seg >= 0 && seg <= Highest_segment_index; depth++) {
        int next = -1;
        for (int s : sides) {
            side *sd = &Segments[seg].sides[s];
            fix d = vm_vec_dot(&player->orientation.fvec, &sd->normals[0]);
            int w = sd->wall_num;
            if (d <= F1_0 / 4 && w >= 0 && w < Num_walls && Walls[w].type == WALL_DOOR &&
                (Walls[w].flags & WALL_DOOR_OPENED)) {
                zol_trig_log("use: the open door seg %d side %d starts to close", seg, s);
                zol_wall_start_close(&Segments[seg], s);
                return;
            }
            // Below minus a half the side lies within 60 degrees of straight ahead, and its
            // neighbour is searched next. If two sides qualify the later in the list wins; if none
            // does, next stays -1 and ends the loop.
            if (d < -F1_0 / 2 && Segments[seg].children[s] >= 0)
                next = Segments[seg].children[s];
        }
        seg = next;
    }
}

void zol_hook_use_wall(object *obj, int segnum, int side)
{
    if (!Zol_objects_enabled || obj != ConsoleObject || !obj)
        return;
    if (zol_use_object(obj))
        return;
    // The last argument is 1 only when the setting exists and is 0; a null pointer counts as a
    // setting of 1.
    zol_thief_climb_start(obj, segnum, side, !(Trig_up.fix_climb_key ? *Trig_up.fix_climb_key : 1));
}

void zol_hook_use_nothing(object *obj)
{
    if (!Zol_objects_enabled || obj != ConsoleObject || !obj)
        return;
    if (zol_use_object(obj))
        return;
    close_door_ahead(obj);
}

// The talk/use ray (30 units): 1 when the player talked to or used an object.
static int zol_use_object(object *player)
{
    if (!Zol_objects_enabled || !player || Zol_player_dead)
        return 0;
    int a = player->anim_state;
    if (a == 6 || a == 7 || a == 11 || a == 12)
        return 0;
    fix_vector end = player->pos;
    vm_vec_scale_add2(&end, &player->orientation.fvec, 30 * F1_0);
    fvi_query q{&player->pos, &end, player->segnum, 0, (int16_t)(player - Objects), nullptr, 6};
    fvi_info hit{};
    int fate = find_vector_intersection(&q, &hit);
    // A wall shortens the ray to the point hit, so nothing behind it can be used. Fate 0 keeps the
    // full 30 units.
    if (fate == 1)
        end = hit.hit_pnt;
    else if (fate != 0) {
        zol_trig_log("talk: the use ray has fate %d", fate);
        return 0;
    }
    int best = -1;
    fix best_d = 0;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        if (o == player || (o->type != OBJ_ROBOT && o->type != OBJ_DRESSING) || (o->flags & OF_SHOULD_BE_DEAD))
            continue;
        // A cheap first cut at twice the ray's length, which leaves room for big bodies whose
        // centre lies beyond its end.
        if (vm_vec_dist(&o->pos, &player->pos) >= 60 * F1_0)
            continue;
        fix_vector at;
        fix d = (o->type == OBJ_DRESSING || zol_dragon_is(o))
                    ? zol_body_query_test(&at, &player->pos, &end, 0, 0, o)
                    : zol_object_hit_test(&at, &player->pos, &end, F1_0 / 4, o, player);
        // Zero or less is a miss. The nearest hit wins, and at equal distance the lower object
        // number stays.
        if (d > 0 && (best < 0 || d < best_d)) {
            best = i;
            best_d = d;
        }
    }
    if (best < 0) {
        zol_trig_log("talk: no object on the use ray (fate %d)", fate);
        return 0;
    }
    object *o = &Objects[best];
    int script = script_of(o);
    if (o->type == OBJ_ROBOT) {
        int can = o->shields > F1_0 && !(o->flags & OF_DESTROYED);
        if (script && can)
            zol_ask_script_talk(o);
        else if (!script) {
            if (can)
                zol_msg("No response...");
            zol_trig_log("talk: obj %d %s has no script", best, zol_object_name(o));
        }
        // A creature uses up the key press even when it is silent or dying, so no climbing or door
        // closing follows.
        return 1;
    }
    if (!script || (o->flags & OF_DESTROYED)) {
        zol_trig_log("talk: obj %d %s (type %d) has no script", best, zol_object_name(o), o->type);
        // Scenery without a script lets the press through, so the caller goes on to its own
        // action.
        return 0;
    }
    zol_trig_log("talk: obj %d %s (type %d) script %d", best, zol_object_name(o), o->type, script);
    zol_ask_script_talk(o);
    return 1;
}
