// Explosions, area damage, the death of objects, debris, drops and
// exploding walls.
#include "engine/gameplay/fireball.h"

#include "engine/base/calltrace.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/objinit.h"

#include "engine/base/error.h"
#include "engine/base/timer.h"
#include "engine/base/translate.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/collide.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/vclip.h"
#include "engine/gameplay/wall.h"
#include "engine/gameplay/weapon.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/physics.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"

static int get_explosion_vclip(object *obj, int stage);
static int object_create_egg(object *obj);
static int weapon_nearby(object *obj, int weapon_id);

static const char *const FIREBALL_SRC = "engine/main/fireball";

static const fix_matrix IDENTITY{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};

// A dying object's fireball is 2.5 times its size.
static fix dying_size(const object *obj)
{
    return obj->size * 5 >> 1;
}

// A clip number outside the table gives 0, so a fireball made with one is flagged dead at its
// first do_explosion_sequence step and draw_fireball skips it.
static fix clip_play_time(int clip)
{
    return clip >= 0 && clip < MAX_VCLIPS ? Vclip[clip].play_time : 0;
}

// Null stands for an id outside the robot table. Callers test the result before reading it, since
// ids also come from drop fields and from objects that are not robots.
static const robot_info *robot_type_of(int id)
{
    return id >= 0 && id < MAX_ROBOT_TYPES ? &Robot_info[id] : nullptr;
}

static fix model_radius(int model)
{
    return model >= 0 && model < MAX_POLYGON_MODELS ? Polygon_models[model].rad : 0;
}

// ---- fireballs ----

object *object_create_explosion(int16_t segnum, fix_vector *pos, fix size, int vclip_type)
{
    int objnum = obj_create(OBJ_FIREBALL, (uint8_t)vclip_type, segnum, pos, &IDENTITY, size, CT_EXPLOSION, MT_NONE,
                            RT_FIREBALL);
    // When no object slot is free the caller gets null, and each caller has to manage without a
    // fireball.
    if (objnum < 0)
        return nullptr;
    object *obj = &Objects[objnum];
    obj->lifeleft = clip_play_time(vclip_type);
    // do_explosion_sequence raises lifeleft to at least 0 before comparing, so a spawn_at of -1
    // can't be reached: a plain fireball has no second stage. explode_object and the second stage
    // overwrite these fields when the fireball has to act on another object.
    obj->ctype.expl_info.spawn_at = -1;
    obj->ctype.expl_info.delete_time = -1;
    obj->ctype.expl_info.delete_target = -1;
    return obj;
}

object *object_create_muzzle_flash(int16_t segnum, fix_vector *pos, fix size, int vclip_type)
{
    return object_create_explosion(segnum, pos, size, vclip_type);
}

// The area effect on one object the blast sees.
static void blast_object(object *obj, object *source, fix damage, fix_vector *force_vec, int parent)
{
    switch (obj->type) {
    case OBJ_ROBOT: {
        phys_apply_force(obj, force_vec);
        // The turn opposes the push and weakens as the difficulty rises: level 0 gives k = -14, or
        // -1.75 times the force, and level 4 gives k = -6, or -0.75 times. The products are taken
        // in 64 bits because a fix component times k can exceed 32.
        int k = -2 * (7 - Difficulty_level);
        fix_vector turn{(fix)((int64_t)force_vec->x * k / 8), (fix)((int64_t)force_vec->y * k / 8),
                        (fix)((int64_t)force_vec->z * k / 8)};
        phys_apply_rot(obj, &turn);
        // Shields below 0 mark a robot already beaten: it is still pushed but takes no more
        // damage. The damage call stands before the tests of source and parent, so a blast without
        // a source still hurts; those tests gate just the points, which go to the local player.
        if (obj->shields >= 0 && apply_damage_to_robot(obj, damage, parent) && source &&
            parent == Players[Player_num].objnum)
            if (const robot_info *ri = robot_type_of(obj->id))
                Gauge_hooks.add_points(ri->score_value);
        break;
    }
    // The reactor takes damage but no push or turn.
    case OBJ_CNTRLCEN:
        if (obj->shields >= 0)
            apply_damage_to_controlcen(obj, damage, (int16_t)parent);
        break;
    case OBJ_PLAYER: {
        object *killer = nullptr;
        // In multiplayer a source that is itself a player is the first choice for the killer. A
        // valid parent index below replaces it, and with neither the killer stays null.
        if ((Game_mode & GM_MULTI) && source && source->type == OBJ_PLAYER)
            killer = source;
        fix_vector turn = *force_vec;
        if (parent >= 0 && parent < MAX_OBJECTS) {
            killer = &Objects[parent];
            // A blast whose parent is some object other than ConsoleObject has its turn halved
            // here and again below, leaving a quarter of the force. In the other cases the turn is
            // half the force.
            if (killer != ConsoleObject)
                vm_vec_scale(&turn, F0_5);
        }
        vm_vec_scale(&turn, F0_5);
        phys_apply_force(obj, force_vec);
        phys_apply_rot(obj, &turn);
        if (obj->shields >= 0)
            apply_damage_to_player(obj, killer, damage);
        break;
    }
    default: break;
    }
}

object *object_create_explosion_sub(object *source, int16_t segnum, fix_vector *pos, fix size, int vclip_type,
                                    fix max_damage, fix max_distance, fix max_force, int parent)
{
    object *fireball = object_create_explosion(segnum, pos, size, vclip_type);
    // The fireball's position is the centre of the blast and the viewpoint for the visibility
    // test, so without a fireball there is no area damage either.
    if (!fireball || max_damage <= 0)
        return fireball;
    // When a robot caused the blast, robots with its id are spared, itself included. With any
    // other parent this is -1 and no robot is skipped.
    const int parent_robot_id = parent >= 0 && parent < MAX_OBJECTS && Objects[parent].type == OBJ_ROBOT
                                    ? Objects[parent].id
                                    : -1;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        if (obj->type != OBJ_PLAYER && obj->type != OBJ_CNTRLCEN && obj->type != OBJ_ROBOT)
            continue;
        if (obj->type == OBJ_ROBOT && parent_robot_id != -1 && obj->id == parent_robot_id)
            continue;
        fix dist = vm_vec_dist_quick(&obj->pos, &fireball->pos);
        // The distance test comes first, so the visibility check runs just for near objects. It
        // also keeps the divisions below from dividing by zero, as a max_distance of 0 rejects
        // every object here.
        if (dist >= max_distance || !object_to_object_visibility(fireball, obj, 2))
            continue;
        // Damage and force fall off in a straight line to 0 at max_distance. With the values of
        // explode_badass_player (damage 50, distance 40, force 150), an object 10 units away gets
        // 50 - 12.5 = 37.5 damage and a force of 112.5.
        fix damage = max_damage - fix_mul_div(dist, max_damage, max_distance);
        fix force = max_force - fix_mul_div(dist, max_force, max_distance);
        fix_vector force_vec;
        // The vector runs from the fireball to the object, so the force pushes outward. It is
        // brought to unit length before being scaled by the force.
        vm_vec_sub(&force_vec, &obj->pos, &fireball->pos);
        vm_vec_normalize_quick(&force_vec);
        vm_vec_scale(&force_vec, force);
        blast_object(obj, source, damage, &force_vec, parent);
    }
    return fireball;
}

object *object_create_badass_explosion(object *source, int16_t segnum, fix_vector *pos, fix size, int vclip_type,
                                       fix max_damage, fix max_distance, fix max_force, int parent)
{
    object *expl = object_create_explosion_sub(source, segnum, pos, size, vclip_type, max_damage, max_distance,
                                               max_force, parent);
    // This doesn't depend on expl: the children are made even when the fireball found no free
    // slot.
    if (source)
        create_smart_children(source);
    return expl;
}

object *explode_badass_weapon(object *obj)
{
    call_tracef("explode_badass_weapon", "%d", (int)(obj - Objects));
    // A weapon id beyond the table falls back to entry 0, so the lookups below stay inside the
    // array.
    const weapon_info *wi = &Weapon_info[obj->id < MAX_WEAPON_TYPES ? obj->id : 0];
    ASSERT(wi->damage_radius, "wi->damage_radius", FIREBALL_SRC);
    digi_link_sound_to_object(SOUND_WEAPON_HIT_BLASTABLE, (int16_t)(obj - Objects), 0, F1_0);
    // The strength at the current difficulty serves as both the greatest damage and the greatest
    // force of the blast.
    fix strength = wi->strength[Difficulty_level];
    object *expl = object_create_explosion_sub(obj, obj->segnum, &obj->pos, wi->impact_size, wi->robot_hit_vclip,
                                               strength, wi->damage_radius, strength,
                                               obj->ctype.laser_info.parent_objnum);
    create_smart_children(obj);
    return expl;
}

object *explode_badass_player(object *obj)
{
    call_tracef("explode_badass_player", "%d", (int)(obj - Objects));
    // The player's own object index is passed as parent, so blast_object names the dying player as
    // the killer of other players caught in the blast.
    object *expl = object_create_explosion_sub(obj, obj->segnum, &obj->pos, obj->size, get_explosion_vclip(obj, 0),
                                               50 * F1_0, 40 * F1_0, 150 * F1_0, (int)(obj - Objects));
    create_smart_children(obj);
    // The sound hangs on the fireball rather than on the player, so it needs a fireball to exist.
    // explode_badass_weapon links its sound to the weapon object and has no such condition.
    if (expl)
        digi_link_sound_to_object(SOUND_WEAPON_HIT_BLASTABLE, (int16_t)(expl - Objects), 0, F1_0);
    return expl;
}

// Stage 0 is the fireball that starts a death and stage 1 the one that finishes it. Robots have a
// clip for each, while a player uses the ship's clip for both. Other object types, unknown robot
// ids and negative clip numbers fall back to the small explosion.
static int get_explosion_vclip(object *obj, int stage)
{
    int clip = VCLIP_SMALL_EXPLOSION;
    if (obj->type == OBJ_ROBOT) {
        const robot_info *ri = robot_type_of(obj->id);
        if (ri && stage == 0)
            clip = ri->exp1_vclip_num;
        else if (ri && stage == 1)
            clip = ri->exp2_vclip_num;
    } else if (obj->type == OBJ_PLAYER) {
        clip = Player_ship.expl_vclip_num;
    }
    return clip < 0 ? VCLIP_SMALL_EXPLOSION : clip;
}

void draw_fireball(object *obj)
{
    // The remaining life is what picks the moment of the clip to draw, so a fireball whose life
    // has run out shows nothing.
    if (obj->lifeleft > 0)
        draw_vclip_object(obj, obj->lifeleft, 0, obj->id);
}

// ---- death ----

// The dead model, or the object removed (a player drawn no more).
static void maybe_delete_object(object *obj)
{
    int model = obj->rtype.pobj_info.model_num;
    // An entry of -1 means the model has no dead version. With one, the object stays in the world
    // as a wreck, flagged OF_DESTROYED, instead of being removed.
    if (model >= 0 && model < 256 && Dead_modelnums[model] != -1) {
        obj->rtype.pobj_info.model_num = Dead_modelnums[model];
        obj->flags |= OF_DESTROYED;
    } else if (obj->type == OBJ_PLAYER) {
        // The player's object keeps its slot, as it isn't flagged dead here; it just stops being
        // drawn.
        obj->render_type = RT_NONE;
    } else {
        // The flag marks the object for removal; its slot is not released at this point, so the
        // caller may still use the pointer.
        obj->flags |= OF_SHOULD_BE_DEAD;
    }
}

// The clip of an object's explosion of stage 0 or 1.
static object *object_create_debris(object *parent, int subobj_num)
{
    ASSERT(parent->type == OBJ_ROBOT || parent->type == OBJ_PLAYER,
           "(parent->type == OBJ_ROBOT) || (parent->type == OBJ_PLAYER)", FIREBALL_SRC);
    // The sub-model number becomes a bit position in a 32-bit mask below, so it must stay under
    // 32.
    ASSERT(subobj_num < 32, "subobj_num < 32", FIREBALL_SRC);
    const polymodel *pm = &Polygon_models[parent->rtype.pobj_info.model_num];
    int objnum = obj_create(OBJ_DEBRIS, 0, parent->segnum, &parent->pos, &parent->orientation, pm->sm_rad[subobj_num],
                            CT_DEBRIS, MT_PHYSICS, RT_POLYOBJ);
    if (objnum < 0) {
        // Failure is reported just when the object table is in use up to its last slot. The piece
        // is skipped in either case.
        if (Highest_object_index > MAX_OBJECTS - 2)
            _Int3(FIREBALL_SRC, 339);
        return nullptr;
    }
    object *obj = &Objects[objnum];
    // The piece shares the parent's whole model, and the mask singles out its part by one bit:
    // sub-model 3 gives 8. explode_model must therefore have put the dying model in place before
    // any piece is made.
    obj->rtype.pobj_info.model_num = parent->rtype.pobj_info.model_num;
    obj->rtype.pobj_info.hidden_submodels = 1 << subobj_num;
    obj->rtype.pobj_info.texture_override = parent->rtype.pobj_info.texture_override;
    physics_info *pi = &obj->mtype.phys_info;
    // Each component lies between -16384 and 16383, which after normalizing gives a random
    // direction.
    pi->velocity = fix_vector{16383 - zol_rand(), 16383 - zol_rand(), 16383 - zol_rand()};
    vm_vec_normalize_quick(&pi->velocity);
    // The division is done on integers before i2f, so the speed is a whole number of units from 10
    // to 40. A random value of 16384 gives 10 + 15 = 25.
    vm_vec_scale(&pi->velocity, i2f(10 + 30 * zol_rand() / 32767));
    // Adding the parent's velocity makes the pieces fly apart around the moving object instead of
    // around a fixed point.
    vm_vec_add2(&pi->velocity, &parent->mtype.phys_info.velocity);
    pi->rotvel = fix_vector{10 * 0x2000 / 3, 10 * 0x4000 / 3, 10 * 0x7000 / 3};
    pi->rotthrust = fix_vector{0, 0, 0};
    obj->lifeleft = DEBRIS_LIFE;
    // The mass follows the ratio of the radii: a piece with a quarter of the parent's size gets a
    // quarter of its mass.
    pi->mass = fix_mul_div(parent->mtype.phys_info.mass, obj->size, parent->size);
    pi->drag = 0;
    return obj;
}

void explode_model(object *obj)
{
    ASSERT(obj->render_type == RT_POLYOBJ, "obj->render_type == RT_POLYOBJ", FIREBALL_SRC);
    int model = obj->rtype.pobj_info.model_num;
    // The swap to the dying model comes before the parts are counted, as object_create_debris
    // copies the model number from the object and the part numbers must belong to that same model.
    if (model >= 0 && model < 256 && Dying_modelnums[model] != -1)
        obj->rtype.pobj_info.model_num = model = Dying_modelnums[model];
    if (model < 0 || model >= MAX_POLYGON_MODELS)
        return;
    int n = Polygon_models[model].n_models;
    // A model with a single part has nothing to throw off and keeps its mask as it is.
    if (n <= 1)
        return;
    // Part 0 is left out because it stays with the body. Parts from 32 up get no debris, as the
    // mask has no bit for them.
    for (int i = 1; i < n && i < 32; i++)
        object_create_debris(obj, i);
    // The body is left with just bit 0, the part that made no debris. This has to hold even when
    // some pieces found no free slot.
    obj->rtype.pobj_info.hidden_submodels = 1;
}

// The fireball takes over the movement of the object it comes from.
static void copy_physics(object *expl, const object *obj)
{
    // Objects without physics have no velocity to hand over, and their fireball stays where it was
    // made.
    if (obj->movement_type != MT_PHYSICS)
        return;
    expl->movement_type = MT_PHYSICS;
    expl->mtype.phys_info = obj->mtype.phys_info;
}

// With a delay, an undrawn placeholder carries the object's index, and do_explosion_sequence runs
// the big explosion when the placeholder's life ends. Without one, the fireball, the debris and
// the removal all happen in this call.
void explode_object(object *obj, fix delay_time)
{
    call_tracef("explode_object", "%d", (int)(obj - Objects));
    // The flag is set at the end of the first call, so hitting an object that is already dying
    // doesn't start a second death.
    if (obj->flags & OF_EXPLODING)
        return;
    // In this mode a robot's death is handed over whole to the hook: no fireball, drops or flags
    // come from here.
    if (Zol_objects_enabled && obj->type == OBJ_ROBOT) {
        zol_xp_creature_stopped(obj, "the explosion of Quendar 1 (explode_object)");
        return;
    }
    if (delay_time) {
        int objnum = obj_create(OBJ_FIREBALL, FIREBALL_DELAY_ID, obj->segnum, &obj->pos, &IDENTITY, 0, CT_EXPLOSION,
                                MT_NONE, RT_NONE);
        if (objnum < 0) {
            // Without a slot for the placeholder nothing would finish the death later, so the
            // object is removed or turned into its dead model at once, without debris or drops.
            maybe_delete_object(obj);
            _Int3(FIREBALL_SRC, 983);
            return;
        }
        object *placeholder = &Objects[objnum];
        placeholder->lifeleft = delay_time;
        // A spawn_at of 0 sets off the second stage in the step in which the placeholder's life
        // reaches 0.
        placeholder->ctype.expl_info.spawn_at = 0;
        placeholder->ctype.expl_info.delete_time = -1;
        placeholder->ctype.expl_info.delete_target = (int16_t)(obj - Objects);
    } else {
        object *expl = object_create_explosion(obj->segnum, &obj->pos, dying_size(obj), get_explosion_vclip(obj, 0));
        if (!expl) {
            maybe_delete_object(obj);
            return;
        }
        // A piece of debris ends in a fireball alone. It must not reach explode_model, because
        // object_create_debris accepts just robots and players as parents.
        if (obj->type != OBJ_DEBRIS) {
            copy_physics(expl, obj);
            if (obj->render_type == RT_POLYOBJ)
                explode_model(obj);
        }
        maybe_delete_object(obj);
    }
    obj->flags |= OF_EXPLODING;
    // From here the object no longer runs its own control; in the delayed case it waits in this
    // state for the placeholder.
    obj->control_type = CT_NONE;
}

// The drops of a dying object: its own contents, or what its robot type
// may carry.
static void drop_contents(object *del)
{
    // Contents set on the object itself take precedence over those of its robot type. Neither kind
    // is dropped here in multiplayer.
    if (del->drop_count > 0) {
        if (Game_mode & GM_MULTI)
            return;
        // The replacement may set drop_count to 0. The egg loops then make nothing, which is how a
        // drop is cancelled.
        if (del->drop_type == OBJ_POWERUP)
            maybe_replace_powerup_with_energy(del);
        object_create_egg(del);
        return;
    }
    if (del->type != OBJ_ROBOT || (Game_mode & GM_MULTI))
        return;
    const robot_info *ri = robot_type_of(del->id);
    if (!ri || ri->contains_count <= 0)
        return;
    // The roll gives 0 to 15, so contains_prob counts sixteenths: 4 drops something in 4 of 16
    // cases, 0 in none and 16 in all.
    if (((zol_rand() * 16) >> 15) >= ri->contains_prob)
        return;
    // The count runs from 1 to contains_count. With a contains_count of 3, a random value of 32767
    // gives 2 + 1 = 3, and 0 gives 1.
    del->drop_count = (int8_t)(((zol_rand() * ri->contains_count) >> 15) + 1);
    del->drop_type = ri->contains_type;
    del->drop_id = ri->contains_id;
    if (del->drop_type == OBJ_POWERUP)
        maybe_replace_powerup_with_energy(del);
    object_create_egg(del);
}

// The same step serves plain fireballs, the delay placeholder and the big second fireball;
// spawn_at and delete_time decide which parts run.
void do_explosion_sequence(object *obj)
{
    ASSERT(obj->control_type == CT_EXPLOSION, "obj->control_type == CT_EXPLOSION", FIREBALL_SRC);
    explosion_info *ei = &obj->ctype.expl_info;
    // The flag doesn't end the step: a placeholder has to go on to its second stage in this very
    // pass. Clamping to 0 lets a spawn_at of 0 match and keeps -1 out of reach.
    if (obj->lifeleft <= 0) {
        obj->flags |= OF_SHOULD_BE_DEAD;
        obj->lifeleft = 0;
    }
    if (obj->lifeleft <= ei->spawn_at) {
        if (ei->delete_target < 0 || ei->delete_target > Highest_object_index) {
            _Int3(FIREBALL_SRC, 1066);
            return;
        }
        object *del = &Objects[ei->delete_target];
        ASSERT(del->type == OBJ_ROBOT || del->type == OBJ_CLUTTER || del->type == OBJ_CNTRLCEN ||
                   del->type == OBJ_PLAYER,
               "del_obj->type==OBJ_ROBOT || del_obj->type==OBJ_CLUTTER || del_obj->type==OBJ_CNTRLCEN || "
               "del_obj->type == OBJ_PLAYER",
               FIREBALL_SRC);
        ASSERT(del->segnum != -1, "del_obj->segnum != -1", FIREBALL_SRC);
        object *expl = object_create_explosion(del->segnum, &del->pos, dying_size(del), get_explosion_vclip(del, 1));
        // The drops are made while the dying object still has its position, velocity and contents;
        // they are read from it.
        drop_contents(del);
        if (const robot_info *ri = robot_type_of(del->id))
            if (ri->exp2_sound_num >= 0)
                digi_link_sound_to_pos(ri->exp2_sound_num, del->segnum, 0, &del->pos, 0, F1_0);
        // Clearing spawn_at makes the second stage run once.
        ei->spawn_at = -1;
        if (del->render_type == RT_POLYOBJ)
            explode_model(del);
        if (expl) {
            copy_physics(expl, del);
            // The new fireball takes over the removal and carries it out halfway through its life,
            // when it covers the object. With a clip of one second, the object vanishes or becomes
            // its dead model with half a second left.
            expl->ctype.expl_info.delete_time = expl->lifeleft / 2;
            expl->ctype.expl_info.delete_target = (int16_t)(del - Objects);
            if (ei->delete_target < 0)
                _Int3(FIREBALL_SRC, 1128);
        } else {
            // With no fireball to carry the removal, it has to happen now, or the object would
            // stay in its dying state.
            maybe_delete_object(del);
        }
    }
    // delete_time is cleared before the removal so that later steps of the same fireball don't
    // repeat it.
    if (ei->delete_time != -1 && obj->lifeleft <= ei->delete_time) {
        ei->delete_time = -1;
        if (ei->delete_target >= 0 && ei->delete_target < MAX_OBJECTS)
            maybe_delete_object(&Objects[ei->delete_target]);
    }
}

void do_debris_frame(object *obj)
{
    ASSERT(obj->control_type == CT_DEBRIS, "obj->control_type == CT_DEBRIS", FIREBALL_SRC);
    if (obj->lifeleft < 0)
        explode_object(obj, 0);
}

// ---- eggs ----

int call_object_create_egg(object *obj, int count, int type, int id)
{
    if (count <= 0)
        return -1;
    // These overwrite whatever the object was carrying, and they are kept after the call. The
    // fields are 8 bits wide, so a count has to stay at 127 or below.
    obj->drop_count = (int8_t)count;
    obj->drop_type = (int8_t)type;
    obj->drop_id = (int8_t)id;
    return object_create_egg(obj);
}

// A small random part per axis, scaled by the object's speed.
static fix egg_spread(fix speed, int scale)
{
    // The random factor lies between -0.25 and 0.25 in fix, times scale. For an object at rest,
    // scale 2 spreads an axis by up to 16 units either way and scale 4 by up to 32.
    return fix_mul(speed + 32 * F1_0, (zol_rand() - 16384) * scale);
}

static int create_powerup_eggs(object *obj)
{
    // This stays -1 when drop_count is 0, so callers see that nothing was made.
    int objnum = -1;
    const int multi_no_robots = (Game_mode & GM_MULTI) && !(Game_mode & GM_MULTI_ROBOTS);
    for (int count = 0; count < obj->drop_count; count++) {
        // drop_id is stored signed, and the cast brings ids above 127 back to their positive
        // value.
        int id = (uint8_t)obj->drop_id;
        fix speed = vm_vec_mag_quick(&obj->mtype.phys_info.velocity);
        fix_vector velocity = obj->mtype.phys_info.velocity;
        int scale = multi_no_robots ? 4 : 2;
        velocity.x += egg_spread(speed, scale);
        velocity.y += egg_spread(speed, scale);
        velocity.z += egg_spread(speed, scale);
        if (multi_no_robots && id == 0)
            id = 25;
        // In multiplayer these ids stay where they are dropped, losing the object's own velocity
        // as well as the spread.
        if ((Game_mode & GM_MULTI) && id >= 4 && id <= 6)
            velocity = fix_vector{0, 0, 0};
        // An id beyond the table borrows the size and clip of entry 0, while the object still gets
        // its own id.
        const powerup_info *pw = id < MAX_POWERUP_TYPES ? &Powerup_info[id] : &Powerup_info[0];
        objnum = obj_create(OBJ_POWERUP, (uint8_t)id, obj->segnum, &obj->pos, &IDENTITY, pw->size, CT_POWERUP,
                            MT_PHYSICS, RT_POWERUP);
        // The loop stops at the first failure and returns the negative number, though eggs from
        // earlier passes remain in the world.
        if (objnum < 0) {
            _Int3(FIREBALL_SRC, 766);
            return objnum;
        }
        object *egg = &Objects[objnum];
        physics_info *pi = &egg->mtype.phys_info;
        pi->velocity = velocity;
        pi->flags = PF_BOUNCE;
        pi->mass = F1_0;
        pi->drag = 512;
        egg->rtype.vclip_info.clip_id = pw->clip_id;
        egg->rtype.vclip_info.frame_left = pw->clip_id >= 0 && pw->clip_id < MAX_VCLIPS ? Vclip[pw->clip_id].frame_time
                                                                                        : 0;
        egg->rtype.vclip_info.frame_index = 0;
        // Just these ids get a limited life from this function: between 3 and 3.5 seconds times
        // 64, so 192 to 224 seconds, and half of that in multiplayer.
        if (id == 1 || id == 2 || id == 10 || id == 11) {
            egg->lifeleft = (zol_rand() + 3 * F1_0) * 64;
            if (Game_mode & GM_MULTI)
                egg->lifeleft /= 2;
        }
    }
    return objnum;
}

// A type outside the robot table also gives null. The velocity and the AI state are left to the
// caller, as create_robot_eggs shows.
object *create_robot_of_type(int segnum, fix_vector *pos, int robot_type)
{
    const robot_info *ri = robot_type_of(robot_type);
    if (!ri)
        return nullptr;
    int objnum = obj_create(OBJ_ROBOT, (uint8_t)robot_type, segnum, pos, &IDENTITY, model_radius(ri->model_num), CT_AI,
                            MT_PHYSICS, RT_POLYOBJ);
    if (objnum < 0)
        return nullptr;
    object *robot = &Objects[objnum];
    robot->rtype.pobj_info.model_num = ri->model_num;
    robot->rtype.pobj_info.hidden_submodels = 0;
    physics_info *pi = &robot->mtype.phys_info;
    pi->mass = ri->mass;
    pi->drag = ri->drag;
    // The flag is added to those obj_create has set rather than replacing them.
    pi->flags |= PF_LEVELLING;
    robot->shields = ri->strength;
    return robot;
}

static int create_robot_eggs(object *obj)
{
    int objnum = -1;
    if (!robot_type_of(obj->drop_id))
        return -1;
    for (int count = 0; count < obj->drop_count; count++) {
        fix speed = vm_vec_mag_quick(&obj->mtype.phys_info.velocity);
        fix_vector velocity = obj->mtype.phys_info.velocity;
        // The object's direction is reduced to unit length, shifted by up to 0.5 per axis and
        // normalized again, so the robots fan out around its path. Their speed is twice the
        // object's speed plus 32: 64 from rest, 84 from a speed of 10.
        vm_vec_normalize_quick(&velocity);
        velocity.x += (zol_rand() - 16384) * 2;
        velocity.y += (zol_rand() - 16384) * 2;
        velocity.z += (zol_rand() - 16384) * 2;
        vm_vec_normalize_quick(&velocity);
        vm_vec_scale(&velocity, (32 * F1_0 + speed) * 2);
        object *robot = create_robot_of_type(obj->segnum, &obj->pos, obj->drop_id);
        if (!robot) {
            _Int3(FIREBALL_SRC, 842);
            // Robots made in earlier passes stay in the world although the result is -1.
            return -1;
        }
        objnum = (int)(robot - Objects);
        robot->mtype.phys_info.velocity = velocity;
        robot->ctype.ai_info.behavior = 0x81;
        // Ai_local_info runs parallel to Objects, so the robot's object number selects its entry.
        // The new robot starts out aware for 3 seconds.
        Ai_local_info[objnum].player_awareness_type = 4;
        Ai_local_info[objnum].awareness_left = 3 * F1_0;
        robot->ctype.ai_info.flags[AI_CURRENT_STATE] = 3;
        robot->ctype.ai_info.flags[AI_GOAL_STATE] = 3;
        robot->ctype.ai_info.flags[AI_REMOTE_OWNER] = (uint8_t)-1;
    }
    return objnum;
}

static int object_create_egg(object *obj)
{
    switch (obj->drop_type) {
    case OBJ_POWERUP: return create_powerup_eggs(obj);
    case OBJ_ROBOT: return create_robot_eggs(obj);
    // No return follows the switch, so this branch relies on Error not coming back.
    default: Error(zol_tr_fmt("Error: Illegal type (%i) in object spawning.\n"), obj->drop_type);
    }
}

// The vulcan rounds a drop stands for.
constexpr int VULCAN_AMMO_MAX = 783;

// The weapon drop becomes one energy or vulcan rounds, or nothing, by a coin.
static void replace_by_coin(object *obj, int weapon_index)
{
    // A bit under half of the values pass, 16383 of 32768. Otherwise the count becomes 0 and the
    // drop is cancelled.
    if (zol_rand() > 16384) {
        obj->drop_count = 1;
        obj->drop_type = OBJ_POWERUP;
        obj->drop_id = (int8_t)(weapon_index == 1 ? POW_VULCAN_AMMO : POW_ENERGY);
    } else {
        obj->drop_count = 0;
    }
}

void maybe_replace_powerup_with_energy(object *obj)
{
    if (obj->drop_type != OBJ_POWERUP)
        return;
    const player &p = Players[Player_num];
    int id = obj->drop_id;
    // A cloak isn't swapped for anything: it is kept, or cancelled when another lies near. The
    // return skips the rules at the end of the function.
    if (id == POW_CLOAK) {
        if (weapon_nearby(obj, id))
            obj->drop_count = 0;
        return;
    }
    int weapon_index = -1;
    switch (id) {
    case 13:
        // With more than 783 rounds the drop is cancelled outright. weapon_index stays -1 there,
        // so the coin below can't bring it back as ammunition.
        if (p.gun_ammo[1] > VULCAN_AMMO_MAX) {
            obj->drop_count = 0;
            break;
        }
        weapon_index = 1;
        break;
    case 14: weapon_index = 2; break;
    case 15: weapon_index = 3; break;
    case 16: weapon_index = 4; break;
    case POW_QUAD_FIRE:
        if ((p.flags & PLAYER_FLAGS_QUAD_LASERS) || weapon_nearby(obj, id))
            replace_by_coin(obj, 0);
        break;
    case POW_VULCAN_AMMO:
        if (p.gun_ammo[1] > VULCAN_AMMO_MAX)
            obj->drop_count = 0;
        break;
    default: break;
    }
    // A weapon the player owns, or one lying near, goes to the coin. This must come before the
    // energy rule below, as the coin may turn the weapon into energy that the rule then has to
    // cancel.
    if (weapon_index != -1 && ((player_has_weapon(weapon_index, 0) & 1) || weapon_nearby(obj, id)))
        replace_by_coin(obj, weapon_index);
    // A robot of the boss's gate leaves no energy.
    if (obj->origin_maker == -1 && obj->drop_id == POW_ENERGY)
        obj->drop_count = 0;
    if ((Game_mode & GM_MULTI) && obj->drop_id == 0)
        obj->drop_id = 25;
}

static int segment_contains_object(int obj_type, int obj_id, int segnum)
{
    if (segnum < 0 || segnum > Highest_segment_index)
        return 0;
    int steps = 0;
    // The segment's objects form a list linked by next and ended by -1. The step count bounds the
    // walk at MAX_OBJECTS, so even a list that loops comes to an end.
    for (int o = Segments[segnum].objects; o != -1 && ++steps <= MAX_OBJECTS; o = Objects[o].next)
        if (Objects[o].type == obj_type && Objects[o].id == obj_id)
            return 1;
    return 0;
}

// The depth counts the starting segment, so 3 covers it and everything two sides away. Visited
// segments aren't remembered and may be tested again: with six sides that is at most 1 + 6 + 36 =
// 43 tests, a number that grows sixfold with each further level.
static int object_nearby_aux(int segnum, int object_type, int object_id, int depth)
{
    if (depth == 0)
        return 0;
    if (segment_contains_object(object_type, object_id, segnum))
        return 1;
    for (int side = 0; side < MAX_SIDES_PER_SEGMENT; side++) {
        int child = Segments[segnum].children[side];
        // Negative children don't lead to a segment and must not be used as an index.
        if (child != -1 && child >= 0 && object_nearby_aux(child, object_type, object_id, depth - 1))
            return 1;
    }
    return 0;
}

// A powerup of that id in obj's segment or up to two sides away.
static int weapon_nearby(object *obj, int weapon_id)
{
    return object_nearby_aux(obj->segnum, OBJ_POWERUP, weapon_id, 3);
}

// ---- drop segments ----

int door_is_openable_by_player(segment *segp, int sidenum)
{
    int wn = segp->sides[sidenum].wall_num;
    // A side without a wall also gives 0, as there is no door to judge. Callers must handle open
    // sides themselves, as pick_connected_segment does.
    if (wn == -1)
        return 0;
    const wall *w = &Walls[wn];
    if ((w->type == WALL_DOOR && (w->flags & WALL_DOOR_LOCKED)) || w->type == WALL_CLOSED)
        return 0;
    return 1;
}

// The search spreads breadth first from the object's segment, with a ring buffer as its queue, and
// returns the first segment taken from it whose depth reaches max_depth. A max_depth of 0 returns
// the starting segment.
int pick_connected_segment(object *obj, int max_depth)
{
    constexpr int QUEUE_SIZE = 64;
    int16_t queue[QUEUE_SIZE];
    static uint8_t visited[MAX_SEGMENTS];
    static uint8_t depth[MAX_SEGMENTS];
    // The arrays are static and keep the marks of the previous search, so they are cleared up to
    // the highest segment in use.
    for (int i = 0; i <= Highest_segment_index; i++)
        visited[i] = depth[i] = 0;
    int head = 0, tail = 0;
    int start = obj->segnum;
    queue[head++] = (int16_t)start;
    int cur = start;
    int side_order[6] = {0, 1, 2, 3, 4, 5};
    while (tail != head) {
        if (depth[cur] >= max_depth)
            return cur;
        tail = (tail + 1) % QUEUE_SIZE;
        // One random swap per segment varies the order in which sides are tried, so repeated
        // searches can end in different places. The order carries over from segment to segment,
        // and equal picks leave it unchanged.
        int a = (zol_rand() * 6) >> 15, b = (zol_rand() * 6) >> 15;
        int t = side_order[a];
        side_order[a] = side_order[b];
        side_order[b] = t;
        segment *seg = &Segments[cur];
        for (int k = 0; k < 6; k++) {
            int side = side_order[k];
            int child = seg->children[side];
            // An open side counts when it has a neighbour; a side with a wall is left to the door
            // test.
            int leads = seg->sides[side].wall_num == -1 ? child >= 0 : door_is_openable_by_player(seg, side);
            if (!leads || child < 0 || visited[child])
                continue;
            queue[head] = (int16_t)child;
            head = (head + 1) % QUEUE_SIZE;
            if (head == tail)
                _Int3(FIREBALL_SRC, 470);
            // Marking the neighbour when it is queued, not when it is taken out, keeps it from
            // being queued again through another side.
            visited[child] = 1;
            depth[child] = (uint8_t)(depth[cur] + 1);
        }
        // The queue has run dry before the wanted depth was reached, so the result is -1.
        if (tail == head)
            break;
        cur = queue[tail];
        if (cur < 0 || cur > Highest_segment_index)
            return -1;
    }
    return -1;
}

int choose_drop_segment(void)
{
    // This value is drawn before the generator is reseeded from the clock, so the starting depth
    // comes from the old sequence and the choices below from the new one.
    int r = zol_rand();
    zol_srand((uint32_t)timer_get_fixed_seconds());
    // The depth starts at 10 to 19 and drops by one with each failed try, the last being at 6. A
    // start of 10 therefore allows five tries, each with a newly drawn player.
    int depth = 10 + ((r * 10) >> 15);
    for (;;) {
        int pnum = (zol_rand() * N_players) >> 15;
        int tries = 0;
        // From the random player the search moves on, wrapping around, to the next connected one.
        // If a full round finds nobody, the fallback at the end applies.
        while (tries < N_players && !Players[pnum].connected) {
            pnum = (pnum + 1) % (N_players > 0 ? N_players : 1);
            tries++;
        }
        if (tries >= N_players || N_players <= 0)
            break;
        int segnum = pick_connected_segment(&Objects[Players[pnum].objnum], depth);
        // The reactor's segment is refused and counts as a failed try.
        if (segnum != -1 && Segments[segnum].special == SEGMENT_IS_CONTROLCEN)
            segnum = -1;
        if (segnum != -1)
            return segnum;
        if (depth <= 6)
            break;
        depth--;
    }
    // The fallback takes an index from 0 to Highest_segment_index - 1 without testing whether
    // players can reach it.
    return (zol_rand() * Highest_segment_index) >> 15;
}

// ---- exploding walls ----

struct expl_wall {
    int32_t segnum; // -1 free
    int32_t sidenum;
    // How long the wall has been bursting, from 0 to F1_0; the fireball count and the change of
    // texture follow from it.
    fix time;
};
// Free from the start: a frame may run before the game's init empties them.
static_assert(MAX_EXPLODING_WALLS == 10, "one free slot below for each");
// Zeroed entries wouldn't do: segnum 0 would read as a wall bursting in segment 0.
static expl_wall expl_wall_list[MAX_EXPLODING_WALLS] = {{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0},
                                                        {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}};

void init_exploding_walls(void)
{
    for (expl_wall &w : expl_wall_list)
        w.segnum = -1;
}

// This reserves a slot and plays the sound at the centre of the side; the fireballs come from
// do_exploding_wall_frame. Calling it twice for one wall takes two slots and gives two bursts.
void explode_wall(int segnum, int sidenum)
{
    expl_wall *slot = nullptr;
    for (expl_wall &w : expl_wall_list)
        if (w.segnum == -1) {
            slot = &w;
            break;
        }
    if (!slot) {
        // With all slots taken the wall gets neither fireballs nor sound.
        _Int3(FIREBALL_SRC, 1182);
        return;
    }
    slot->segnum = segnum;
    slot->sidenum = sidenum;
    slot->time = 0;
    fix_vector pos;
    compute_center_point_on_side(&pos, &Segments[segnum], sidenum);
    digi_link_sound_to_pos(SOUND_EXPLOSION, (int16_t)segnum, (int16_t)sidenum, &pos, 0, F1_0);
}

// Fireballs numbered 0..32 by the squared fraction of the second, in 64 bits.
static int expl_wall_count(fix t)
{
    // The square makes the burst speed up: 8 fireballs are due after half a second, 18 after three
    // quarters and 32 after a full one. At one second the square is 2 to the power 32, too large
    // for a 32-bit fix.
    return (int)(((int64_t)t * t) >> 27);
}

void do_exploding_wall_frame(void)
{
    call_trace("do_exploding_wall_frame");
    constexpr fix EXPL_WALL_TIME = F1_0;
    constexpr int EXPL_WALL_TOTAL_FIREBALLS = 32;
    for (expl_wall &ew : expl_wall_list) {
        if (ew.segnum == -1)
            continue;
        int segnum = ew.segnum, sidenum = ew.sidenum;
        segment *seg = &Segments[segnum];
        fix oldfrac = ew.time;
        ew.time += FrameTime;
        // The clamp holds the count at 32 after a long frame and lets the end test below free the
        // slot.
        if (ew.time > EXPL_WALL_TIME)
            ew.time = EXPL_WALL_TIME;

        // In the last quarter, with 18 fireballs already made, both faces of the wall get the last
        // frame of its clip. Setting it again in later frames does no harm, as the values are the
        // same.
        if (ew.time > EXPL_WALL_TIME * 3 / 4) {
            int wn = seg->sides[sidenum].wall_num;
            int child = seg->children[sidenum];
            if (wn >= 0 && wn < MAX_WALLS && child >= 0 && child <= Highest_segment_index &&
                wall_anim_valid(Walls[wn].clip_num)) {
                segment *csegp = &Segments[child];
                int cside = find_connect_side(seg, csegp);
                if (cside != -1)
                    wall_set_tmap_num(seg, sidenum, csegp, cside, Walls[wn].clip_num,
                                      WallAnims[Walls[wn].clip_num].num_frames - 1);
            }
        }

        // The difference between the two counts is what this frame owes, so the total comes to 32
        // at any frame rate. A frame that goes from 0.5 to 0.75 seconds makes numbers 8 to 17.
        int old_count = expl_wall_count(oldfrac), new_count = expl_wall_count(ew.time);
        for (int e = old_count; e < new_count; e++) {
            int16_t vertnum_list[4];
            get_side_verts(vertnum_list, segnum, sidenum);
            const fix_vector &v0 = Vertices[vertnum_list[0]];
            const fix_vector &v1 = Vertices[vertnum_list[1]];
            const fix_vector &v2 = Vertices[vertnum_list[2]];
            fix_vector vv0, vv1, pos;
            vm_vec_sub(&vv0, &v0, &v1);
            vm_vec_sub(&vv1, &v2, &v1);
            // Starting from corner v1, the point moves by a random share, from 0 to just under 1,
            // of each of the two edges that meet there. It thus falls within the parallelogram
            // they span.
            vm_vec_scale_add(&pos, &v1, &vv0, zol_rand() * 2);
            vm_vec_scale_add2(&pos, &vv1, zol_rand() * 2);
            // The size grows with the number: 4.5 for the first, 9 for number 16 and about 13.2
            // for the last.
            fix size = F1_0 * 9 / 2 + (9 * F1_0) * e / EXPL_WALL_TOTAL_FIREBALLS;
            // The fireball is moved off the side along its normal by a shrinking share of its
            // size: all 4.5 for number 0, half of 9 for number 16 and about 0.4 for number 31.
            // Later ones sit closer to the wall.
            vm_vec_scale_add2(&pos, &seg->sides[sidenum].normals[0],
                              size * (EXPL_WALL_TOTAL_FIREBALLS - e) / EXPL_WALL_TOTAL_FIREBALLS);
            // Numbers divisible by 4, eight of the 32, are area blasts; the rest are just for
            // show. With no source and a parent of -1, these blasts score no points, name no
            // killer and spare no type of robot.
            if (e & 3)
                object_create_explosion((int16_t)segnum, &pos, size, VCLIP_SMALL_EXPLOSION);
            else
                object_create_explosion_sub(nullptr, (int16_t)segnum, &pos, size, VCLIP_SMALL_EXPLOSION, 4 * F1_0,
                                            20 * F1_0, 50 * F1_0, -1);
        }
        if (ew.time >= EXPL_WALL_TIME)
            ew.segnum = -1;
    }
}
