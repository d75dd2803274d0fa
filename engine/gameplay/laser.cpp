// Shots, homing and firing; relations of shots and the line of sight
// between objects.
#include "engine/gameplay/laser.h"

#include "engine/base/error.h"
#include "engine/base/timer.h"
#include "engine/base/zrand.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objinit.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamestate.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/aimove.h"
#include "engine/gameplay/weapon.h"
#include "engine/world/lastframe.h" // reads the last frame's drawn objects
#include "engine/sound/digi.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/gameplay/objdraw.h"
#include "engine/world/object.h"
#include "engine/world/physics.h"

// Creates shots, steers them and decides when the player may fire. Firing goes from the gates
// through do_laser_firing_player or do_missile_firing to the gun placement, which ends in
// Laser_create_new. From then on Laser_do_weapon_sequence handles a shot step by step, and home
// keeps or replaces the target stored in its laser_info. Owners are remembered by index and
// signature, which the relation test uses to keep a shot apart from its owner. Shared globals such
// as Laser_offset and Fusion_charge must be set before the shots of a firing are created.
static int find_homing_object(fix_vector *pos, object *tracker);
static int do_laser_firing(int objnum, int weapon_slot, int level, int flags, int shot_count);
static int track_track_goal(int goal, object *tracker);

// Advanced by one fire wait per firing, so it can lag behind GameTime and make several firings due
// at once.
fix Next_laser_fire_time;
fix Last_laser_fired_time;
// Object index of the latest shot fired by ConsoleObject.
int Player_fired_laser_this_frame = -1;

constexpr fix PROXIMITY_ARM_TIME = 2 * F1_0;

// o1 is a shot fired by o2.
static int fired_by(const object *shot, int parent)
{
    // The signature must match too; otherwise a new object in the owner's old slot would pass for
    // the owner. The parent has to be a valid index.
    return shot->type == OBJ_WEAPON && shot->ctype.laser_info.parent_objnum == parent &&
           shot->ctype.laser_info.parent_sig == Objects[parent].signature;
}

// Answers 1 for a shot and its owner, or for two shots of one owner.
int laser_are_related(int o1, int o2)
{
    if (o1 < 0 || o2 < 0 || o1 >= MAX_OBJECTS || o2 >= MAX_OBJECTS)
        return 0;
    const object *a = &Objects[o1], *b = &Objects[o2];
    if (Zol_objects_enabled && (zol_weapon_is_item(a) || zol_weapon_is_item(b)))
        return 0;
    if (fired_by(a, o2)) {
        // The owner is related to a proximity bomb for two seconds only: fired at 10.0, the bomb
        // stops being related after 12.0.
        if (a->id == WEAPON_ID_PROXIMITY)
            return a->ctype.laser_info.fired_time + PROXIMITY_ARM_TIME >= GameTime ? 1 : 0;
        return 1;
    }
    if (fired_by(b, o1))
        return 1;
    // Shots of one owner are related to each other, except when a proximity bomb is involved.
    if (a->type == OBJ_WEAPON && b->type == OBJ_WEAPON &&
        a->ctype.laser_info.parent_sig == b->ctype.laser_info.parent_sig)
        return (a->id == WEAPON_ID_PROXIMITY || b->id == WEAPON_ID_PROXIMITY) ? 0 : 1;
    return 0;
}

// Casts a thin ray between the two centres and returns 1 if nothing stops it. The callers here
// pass FQ_TRANSWALL without FQ_CHECK_OBJS, so other objects are not asked to block the view; any
// hit that is not a wall is reported as unexpected.
int object_to_object_visibility(object *a, object *b, int trans_mode)
{
    fvi_query fq;
    fvi_info hit;
    fq.p0 = &a->pos;
    fq.p1 = &b->pos;
    fq.startseg = a->segnum;
    fq.radius = 0x10;
    fq.self_objnum = (int16_t)(a - Objects);
    fq.ignore_obj_list = nullptr;
    fq.flags = trans_mode;
    int type = find_vector_intersection(&fq, &hit);
    if (type == HIT_NONE)
        return 1;
    if (type != HIT_WALL)
        _Int3("engine/main/laser", 489);
    return 0;
}

// ---- globals ----

const uint8_t Primary_weapon_to_weapon_info[5] = {0, WEAPON_VULCAN, WEAPON_SPREADFIRE, WEAPON_PLASMA, WEAPON_FUSION};
// Indexed by the secondary slot, so the order has to match the slot constants.
const uint8_t Secondary_weapon_to_weapon_info[5] = {WEAPON_CONCUSSION, WEAPON_HOMING, WEAPON_PROXIMITY, WEAPON_SMART,
                                                    WEAPON_MEGA};

fix Next_missile_fire_time;
fix Next_flare_fire_time;
int Global_laser_firing_count, Global_missile_firing_count;
int Spreadfire_toggle;
// Only its lowest bit counts; it alternates the two missile guns.
int Missile_gun;
fix Auto_fire_fusion_cannon_time, Fusion_charge, Fusion_next_sound_time;
int Laser_rapid_fire;
// Extra distance ahead of the gun. do_laser_firing draws it once per firing, and Laser_create_new
// reads it for shots not fired by another shot.
fix Laser_offset;
muzzle_info Muzzle_data[MUZZLE_QUEUE_MAX];
// The next entry to write in a ring; once it has gone round, the oldest flash is overwritten.
int Muzzle_queue_index;

constexpr const char *LASER_SRC = "engine/main/laser";
// A shot flies straight for its first 1/8 second before it starts to steer.
constexpr fix HOMING_START = F1_0 / 8;
constexpr fix HOMING_MAX_DIST = 250 * F1_0;
// A target has to lie within about 41 degrees of the shot's forward direction.
constexpr fix HOMING_MIN_DOT = 0xC000; // 0.75
constexpr fix SMART_RANGE = 150 * F1_0;
constexpr int MAX_SMART_CANDIDATES = 30;
constexpr int SMART_CHILDREN = 6;
constexpr fix STOPPED_SPEED = 2 * F1_0;
// About 0.04 s between firings.
constexpr fix RAPID_FIRE_WAIT = 2621;
constexpr fix MAX_GUN_DISTANCE = 5 * F1_0;
constexpr fix RECOIL = 128 * F1_0;

static int objnum_of(const object *obj)
{
    return (int)(obj - Objects);
}

static const weapon_info *weapon_row(int type)
{
    // An index out of range falls back to row 0, so callers always get a readable row.
    return &Weapon_info[type >= 0 && type < MAX_WEAPON_TYPES ? type : 0];
}

static int multi_game(void)
{
    return (Game_mode & GM_MULTI) != 0;
}

static int robot_cloaked(const object *obj)
{
    return obj->type == OBJ_ROBOT && obj->ctype.ai_info.flags[6];
}

static int player_cloaked(const object *obj)
{
    return obj->type == OBJ_PLAYER && obj->id < MAX_PLAYERS && (Players[obj->id].flags & PLAYER_FLAGS_CLOAKED);
}

// Records a muzzle flash for the lighting.
static void do_muzzle_stuff(int segnum, fix_vector *pos)
{
    Muzzle_data[Muzzle_queue_index].create_time = timer_get_fixed_seconds();
    Muzzle_data[Muzzle_queue_index].segnum = (int16_t)segnum;
    Muzzle_data[Muzzle_queue_index].pos = *pos;
    if (++Muzzle_queue_index >= MUZZLE_QUEUE_MAX)
        Muzzle_queue_index = 0;
}

// ---- shots ----

// The fusion charge as a damage multiplier.
static fix fusion_multiplier(void)
{
    // Single player: no charge gives 1.0 and a charge of 2.0 gives 2.0; above 4.0 the result is a
    // flat 4.0. In multiplayer the range is 0.5 to 1.0, and 2.0 already gives the full 1.0.
    fix c = Fusion_charge;
    if (multi_game()) {
        if (c <= 0)
            return F1_0 / 2;
        return c <= 2 * F1_0 ? c / 4 + F1_0 / 2 : F1_0;
    }
    if (c <= 0)
        return F1_0;
    return c <= 4 * F1_0 ? F1_0 + c / 2 : 4 * F1_0;
}

// Returns the new object's index, or -1 when no object is free. The direction should have a length
// near one, because the velocity is the direction times the speed. The parent has to be a valid
// object index, as it is read without a test.
int Laser_create_new(fix_vector *direction, fix_vector *position, int segnum, int parent, int weapon_type,
                     int with_sound)
{
    ASSERT(weapon_type < N_weapon_types, "weapon_type < N_weapon_types", LASER_SRC);
    // The assertion reports a bad type; this line then keeps the table access in range by using
    // type 0.
    if (weapon_type < 0 || weapon_type >= N_weapon_types)
        weapon_type = 0;
    const weapon_info *wi = &Weapon_info[weapon_type];
    object *parent_obj = &Objects[parent];
    if (parent_obj->type == OBJ_ROBOT)
        do_muzzle_stuff(segnum, position);

    // Render types that set neither value leave -1 for the assertions below to catch.
    fix radius = -1;
    int rtype = -1;
    switch (wi->render_type) {
    case WEAPON_RENDER_BLOB:
        radius = wi->blob_size;
        rtype = RT_LASER;
        break;
    case WEAPON_RENDER_POLYMODEL:
        // Provisional; the true size comes from the model further down.
        radius = 0;
        rtype = RT_POLYOBJ;
        break;
    case WEAPON_RENDER_VCLIP:
        radius = wi->blob_size;
        rtype = RT_WEAPON_VCLIP;
        break;
    case WEAPON_RENDER_NONE:
        radius = F1_0;
        rtype = RT_NONE;
        break;
    case WEAPON_RENDER_LASER: _Int3(LASER_SRC, 234); break;
    default: Error("Invalid weapon render type in Laser_create_new\n");
    }
    ASSERT(radius != -1, "laser_radius != -1", LASER_SRC);
    ASSERT(rtype != -1, "rtype != -1", LASER_SRC);

    int objnum = obj_create(OBJ_WEAPON, (uint8_t)weapon_type, segnum, position, nullptr, radius, CT_WEAPON, MT_PHYSICS,
                            (uint8_t)rtype);
    if (objnum < 0) {
        _Int3(LASER_SRC, 257);
        return -1;
    }
    object *obj = &Objects[objnum];
    laser_info_t *li = &obj->ctype.laser_info;
    physics_info *pi = &obj->mtype.phys_info;

    if (parent_obj->type == OBJ_PLAYER) {
        // The multiplier is read at creation, so Fusion_charge has to keep its value until both
        // fusion shots exist.
        if (weapon_type == WEAPON_FUSION)
            li->damage_scale = fusion_multiplier();
        else if (weapon_type == WEAPON_QUAD_LASER && parent_obj->id < MAX_PLAYERS &&
                 (Players[parent_obj->id].flags & PLAYER_FLAGS_QUAD_LASERS))
            li->damage_scale = 3 * F1_0 / 4;
    }
    // Lets the children bounce at first; home clears the flag once they begin to steer.
    if (weapon_type == WEAPON_PLAYER_SMART_CHILD || weapon_type == WEAPON_ROBOT_SMART_CHILD)
        pi->flags |= PF_BOUNCE;

    fix laser_length = 0;
    if (wi->render_type == WEAPON_RENDER_POLYMODEL) {
        obj->rtype.pobj_info.model_num = wi->model_num;
        fix rad = wi->model_num >= 0 && wi->model_num < MAX_POLYGON_MODELS ? Polygon_models[wi->model_num].rad : 0;
        // With a model radius of 2.0 and a ratio of 4.0 the collision size is 0.5 and the length
        // 4.0.
        obj->size = fix_div(rad, wi->lw_ratio);
        laser_length = 2 * rad;
    }

    pi->mass = wi->mass;
    pi->drag = wi->drag;
    if (wi->bounce)
        pi->flags |= PF_BOUNCE;
    pi->thrust = fix_vector{0, 0, 0};
    if (weapon_type == WEAPON_FLARE)
        pi->flags |= PF_STICK;
    obj->shields = wi->strength[Difficulty_level];
    obj->lifeleft = wi->lifetime;

    // Smart children and other shots of shots belong to whoever fired the
    // first.
    li->parent_type = parent_obj->type;
    li->parent_objnum = (int16_t)parent;
    li->parent_sig = parent_obj->signature;
    const object *up = parent_obj;
    // Follows the chain of shots up to a parent that is not a shot: a smart missile's child takes
    // over the missile's stored owner. The guard ends the walk should the links form a circle.
    for (int guard = 0; up->type == OBJ_WEAPON && guard < MAX_OBJECTS; guard++) {
        li->parent_type = up->ctype.laser_info.parent_type;
        li->parent_objnum = up->ctype.laser_info.parent_objnum;
        li->parent_sig = up->ctype.laser_info.parent_sig;
        if (li->parent_objnum < 0 || li->parent_objnum >= MAX_OBJECTS)
            break;
        up = &Objects[li->parent_objnum];
    }

    // Homing shots need an orientation even without a model, because facing_dot measures targets
    // against the forward vector.
    if (wi->render_type == WEAPON_RENDER_POLYMODEL || wi->homing)
        vm_vector_2_matrix(&obj->orientation, direction, &parent_obj->orientation.uvec, nullptr);

    // The viewer's own flash is left out, and so are flashes for shots made by shots.
    if (parent_obj != Viewer && parent_obj->type != OBJ_WEAPON && wi->flash_vclip >= 0)
        object_create_muzzle_flash(obj->segnum, &obj->pos, wi->flash_size, wi->flash_vclip);

    if (wi->flash_sound >= 0 && with_sound) {
        // The viewer hears his own shot as a plain sample; others sound from their place in the
        // level.
        if (parent_obj == Viewer)
            digi_play_sample(wi->flash_sound, weapon_type == WEAPON_VULCAN ? F1_0 / 2 : F1_0);
        else
            digi_link_sound_to_pos(wi->flash_sound, obj->segnum, 0, &obj->pos, 0, F1_0);
    }

    if (parent_obj->type != OBJ_WEAPON && wi->render_type != WEAPON_RENDER_NONE && weapon_type != WEAPON_FLARE) {
        fix_vector end;
        // Moves the centre forward by half the length, so that the tail rather than the middle
        // starts at the gun. A length of 4.0 with an offset of 0.6 moves it 2.6 units.
        vm_vec_scale_add(&end, &obj->pos, direction, laser_length / 2 + Laser_offset);
        int seg = find_point_seg(&end, obj->segnum);
        // If the new point lies in no segment, the shot stays at the gun.
        if (seg != -1) {
            obj->pos = end;
            // The object must be in the list of the segment that holds its position.
            if (seg != obj->segnum)
                obj_relink(objnum, seg);
        }
    }

    fix parent_speed = 0;
    if (weapon_type == WEAPON_PROXIMITY) {
        parent_speed = vm_vec_mag_quick(&parent_obj->mtype.phys_info.velocity);
        // The magnitude has no sign, so flying backwards is recognised by the dot product and
        // makes the added speed negative.
        if (vm_vec_dot(&parent_obj->mtype.phys_info.velocity, &parent_obj->orientation.fvec) < 0)
            parent_speed = -parent_speed;
    }
    fix speed = wi->speed[Difficulty_level];
    if (weapon_type == WEAPON_PLAYER_SMART_CHILD || weapon_type == WEAPON_ROBOT_SMART_CHILD)
        speed /= 4;
    // Shots with thrust start at half speed and accelerate; Laser_do_weapon_sequence caps them at
    // the full speed.
    if (wi->thrust != 0)
        speed /= 2;
    vm_vec_copy_scale(&pi->velocity, direction, speed + parent_speed);
    // Dividing by the launch speed cancels the velocity's length, so the thrust vector gets the
    // strength wi->thrust along the flight.
    if (wi->thrust != 0)
        vm_vec_copy_scale(&pi->thrust, &pi->velocity, fix_div(wi->thrust, speed + parent_speed));

    if (weapon_type == WEAPON_FLARE)
        obj->lifeleft += (zol_rand() - 16384) << 2;
    return objnum;
}

// For shooters whose gun point may lie beyond a wall: a ray from the parent's centre to the point
// also yields the segment that holds it. Any hit on the way means no shot and -1.
int Laser_create_new_easy(fix_vector *direction, fix_vector *position, int parent, int weapon_type, int with_sound)
{
    object *pobj = &Objects[parent];
    fvi_query fq;
    fvi_info hit;
    fq.p0 = &pobj->pos;
    fq.p1 = position;
    fq.startseg = pobj->segnum;
    fq.radius = 0;
    fq.self_objnum = (int16_t)parent;
    fq.ignore_obj_list = nullptr;
    fq.flags = FQ_CHECK_OBJS | FQ_TRANSWALL;
    int type = find_vector_intersection(&fq, &hit);
    if (type != HIT_NONE || hit.hit_segnum == -1)
        return -1;
    return Laser_create_new(direction, &hit.hit_pnt, hit.hit_segnum, parent, weapon_type, with_sound);
}

// Places a shot at one of the ship's guns. The gun point is turned into world space, moved back
// for a delayed shot and checked against walls before the shot is created. If the gun is blocked,
// nothing is fired and the caller is not told.
static void Laser_player_fire_spread_delay(object *obj, int weapon_type, int gun, fix spread_x, fix spread_y, fix delay,
                                           int with_sound, int harmless)
{
    fix_matrix m;
    // The transpose of a rotation is its inverse, so it turns the gun's ship coordinates into
    // world directions.
    vm_copy_transpose_matrix(&m, &obj->orientation);
    fix_vector gun_point;
    // The mask limits the index correctly only if MAX_GUNS is a power of two.
    vm_vec_rotate(&gun_point, &Player_ship.gun_points[gun & (MAX_GUNS - 1)], &m);
    vm_vec_add2(&gun_point, &obj->pos);
    // Puts the shot where it would be had it left the gun later: a speed of 100 and a delay of
    // 0.02 s move it 2 units back.
    if (delay)
        vm_vec_scale_add2(&gun_point, &obj->orientation.fvec,
                          -fix_mul(delay, weapon_row(weapon_type)->speed[Difficulty_level]));

    fvi_query fq;
    fvi_info hit;
    fq.p0 = &obj->pos;
    fq.p1 = &gun_point;
    fq.startseg = obj->segnum;
    fq.radius = 0x10;
    fq.self_objnum = (int16_t)objnum_of(obj);
    fq.ignore_obj_list = nullptr;
    fq.flags = FQ_CHECK_OBJS;
    int type = find_vector_intersection(&fq, &hit);
    // A wall between the ship's centre and the gun would let the shot start on its far side. An
    // object in between does not prevent the shot.
    if (hit.hit_segnum == -1 || type == HIT_WALL || vm_vec_dist_quick(&gun_point, &obj->pos) > MAX_GUN_DISTANCE)
        return;

    fix_vector direction = obj->orientation.fvec;
    // The sideways parts are simply added without normalising: 1/16 turns the shot by about 3.6
    // degrees and lengthens the direction by only 0.2 percent.
    if (spread_x || spread_y) {
        vm_vec_scale_add2(&direction, &obj->orientation.rvec, spread_x);
        vm_vec_scale_add2(&direction, &obj->orientation.uvec, spread_y);
    }
    int shot = Laser_create_new(&direction, &gun_point, hit.hit_segnum, objnum_of(obj), weapon_type, with_sound);
    if (shot == -1)
        return;
    // Marks the companions of a volley, of which one shot carries the sound.
    if (!with_sound)
        Objects[shot].flags |= OF_SILENT;
    if (harmless)
        Objects[shot].flags |= OF_HARMLESS;
    if (obj == ConsoleObject) {
        Player_fired_laser_this_frame = shot;
        // The target is searched at once; steering itself begins only after HOMING_START.
        if (weapon_row(weapon_type)->homing)
            Objects[shot].ctype.laser_info.homing_target = (int16_t)find_homing_object(&gun_point, &Objects[shot]);
    }
}

static void Laser_player_fire_spread(object *obj, int weapon_type, int gun, fix spread_x, fix spread_y, int with_sound,
                                     int harmless)
{
    Laser_player_fire_spread_delay(obj, weapon_type, gun, spread_x, spread_y, 0, with_sound, harmless);
}

void Laser_player_fire(object *obj, int weapon_type, int gun, int with_sound, int harmless)
{
    Laser_player_fire_spread_delay(obj, weapon_type, gun, 0, 0, 0, with_sound, harmless);
}

// ---- firing ----

// Energy per firing: half at difficulty 0, three quarters at 1.
static fix energy_per_firing(int weapon_type)
{
    fix cost = weapon_row(weapon_type)->energy_cost;
    if (Difficulty_level < 2)
        cost = fix_mul(cost, i2f(Difficulty_level + 2) / 4);
    return cost;
}

static fix fire_wait_of(int weapon_type)
{
    // Missiles ask here as well, so rapid fire shortens their wait too.
    return Laser_rapid_fire == CHEAT_ON_VALUE ? RAPID_FIRE_WAIT : weapon_row(weapon_type)->fire_wait;
}

// The kick of the fusion cannon and the mega missile.
static void recoil(object *obj)
{
    fix_vector force;
    // Backwards along the ship's forward vector; a sixteenth of the force plus a small random part
    // also turns the ship.
    vm_vec_copy_scale(&force, &obj->orientation.fvec, -RECOIL);
    phys_apply_force(obj, &force);
    fix_vector rot;
    rot.x = force.x / 16 + (zol_rand() - 16384);
    rot.y = force.y / 16 + (zol_rand() - 16384);
    rot.z = force.z / 16 + (zol_rand() - 16384);
    phys_apply_rot(obj, &rot);
}

// Fires as often as has become due since the last call and returns the sum of the shot counts.
// Whether firing is allowed at all is asked beforehand through allowed_to_fire_laser.
int do_laser_firing_player(void)
{
    if (Player_is_dead)
        return 0;
    player *p = &Players[Player_num];
    int slot = Primary_weapon < MAX_PRIMARY_WEAPONS ? Primary_weapon : 0;
    // For the laser slot this is type 0 whatever the grade, so cost and wait come from row 0 while
    // the shot's type comes from laser_grade.
    int type = Primary_weapon_to_weapon_info[slot];
    const weapon_info *wi = weapon_row(type);
    fix energy_used = energy_per_firing(type);
    int ammo_used = wi->ammo_usage;
    // A count of zero in the table would divide by zero below.
    int fire_count = wi->fire_count ? wi->fire_count : 1;

    // After a gap of more than two frames the schedule restarts at the present. Otherwise the loop
    // would make up for the whole pause with a burst.
    if (Last_laser_fired_time + 2 * FrameTime < GameTime)
        Next_laser_fire_time = GameTime;
    Last_laser_fired_time = GameTime;
    int total = 0;
    // One pass per elapsed wait: with a next time of 10.0, a wait of 0.1 and GameTime 10.25 it
    // fires for 10.0, 10.1 and 10.2, if the energy lasts.
    while (Next_laser_fire_time <= GameTime) {
        // The vulcan may go on without energy as long as its ammunition suffices.
        if (p->energy < energy_used && !(slot == VULCAN_INDEX && p->gun_ammo[slot] >= ammo_used))
            break;
        Next_laser_fire_time += fire_wait_of(type);
        int flags = 0;
        if (slot == SPREADFIRE_INDEX) {
            // Bit 2 selects the horizontal pair, and the toggle makes it alternate with the
            // vertical one. Bit 1 below asks for the two extra laser guns.
            if (Spreadfire_toggle)
                flags |= 2;
            Spreadfire_toggle = !Spreadfire_toggle;
        }
        if (p->flags & PLAYER_FLAGS_QUAD_LASERS)
            flags |= 1;
        total += do_laser_firing(p->objnum, slot, p->laser_grade, flags, 1);
        p->energy -= fix_mul(energy_used, i2f(total)) / fire_count;
        if (p->energy < 0)
            p->energy = 0;
        // Clamped at zero because the unsigned 16-bit count would wrap round.
        p->gun_ammo[slot] = (uint16_t)(p->gun_ammo[slot] > ammo_used ? p->gun_ammo[slot] - ammo_used : 0);
        // Slot and type were read before the loop, so a change of weapon here takes effect with
        // the next call.
        auto_select_weapon(0);
    }
    Global_laser_firing_count = 0;
    return total;
}

static fix spread_rand(void)
{
    // Ranges from -2047 to 2048, about 1/32 either way, or nearly 2 degrees of spread.
    return zol_rand() / 8 - 2047;
}

// One firing of the primary slot's pattern; returns shot_count.
static int do_laser_firing(int objnum, int weapon_slot, int level, int flags, int shot_count)
{
    object *obj = &Objects[objnum];
    // One of ten steps from 0 to 1.8 units, shared by the shots of this firing so that they stay
    // level with each other.
    Laser_offset = (2 * F1_0 * (zol_rand() % 10)) / 10;
    switch (weapon_slot) {
    case LASER_INDEX:
        // The grade itself serves as the weapon type. Only the first gun makes a sound, so a
        // volley is heard once.
        Laser_player_fire(obj, level, 0, 1, 0);
        Laser_player_fire(obj, level, 1, 0, 0);
        if (flags & 1) {
            Laser_player_fire(obj, level, 2, 0, 0);
            Laser_player_fire(obj, level, 3, 0, 0);
        }
        break;
    case VULCAN_INDEX: {
        fix x = spread_rand(), y = spread_rand();
        Laser_player_fire_spread(obj, WEAPON_VULCAN, 6, x, y, 1, 0);
        for (int i = 1; i < shot_count && i < 3; i++) {
            x = spread_rand();
            y = spread_rand();
            Laser_player_fire_spread(obj, WEAPON_VULCAN, 6, x, y, 0, 0);
        }
        break;
    }
    case SPREADFIRE_INDEX:
        if (flags & 2) {
            Laser_player_fire_spread(obj, WEAPON_SPREADFIRE_SHOT, 6, F1_0 / 16, 0, 0, 0);
            Laser_player_fire_spread(obj, WEAPON_SPREADFIRE_SHOT, 6, -F1_0 / 16, 0, 0, 0);
        } else {
            Laser_player_fire_spread(obj, WEAPON_SPREADFIRE_SHOT, 6, 0, F1_0 / 16, 0, 0);
            Laser_player_fire_spread(obj, WEAPON_SPREADFIRE_SHOT, 6, 0, -F1_0 / 16, 0, 0);
        }
        // The middle shot of three carries the sound.
        Laser_player_fire(obj, WEAPON_SPREADFIRE_SHOT, 6, 1, 0);
        break;
    case PLASMA_INDEX:
        Laser_player_fire(obj, WEAPON_PLASMA, 0, 1, 0);
        Laser_player_fire(obj, WEAPON_PLASMA, 1, 0, 0);
        if (shot_count > 1) {
            Laser_player_fire_spread_delay(obj, WEAPON_PLASMA, 0, 0, 0, FrameTime / 2, 1, 0);
            Laser_player_fire_spread_delay(obj, WEAPON_PLASMA, 1, 0, 0, FrameTime / 2, 0, 0);
        }
        break;
    case FUSION_INDEX:
        Laser_player_fire(obj, WEAPON_FUSION, 0, 1, 0);
        Laser_player_fire(obj, WEAPON_FUSION, 1, 1, 0);
        // Cleared only after both shots, since each reads the charge for its damage.
        Fusion_charge = 0;
        recoil(obj);
        break;
    default:
        _Int3(LASER_SRC, 1217);
        // An unknown slot is reset, so the next firing uses the laser.
        Primary_weapon = 0;
        break;
    }
    return shot_count;
}

// Fires one missile and books the next time, but does not test the wait itself;
// allowed_to_fire_missile does that.
void do_missile_firing(void)
{
    ASSERT(Secondary_weapon < MAX_SECONDARY_WEAPONS, "Secondary_weapon < MAX_SECONDARY_WEAPONS", LASER_SRC);
    player *p = &Players[Player_num];
    int slot = Secondary_weapon;
    if (Player_is_dead || p->missile_ammo[slot] == 0)
        return;
    p->missile_ammo[slot]--;
    int type = Secondary_weapon_to_weapon_info[slot];
    Next_missile_fire_time = GameTime + fire_wait_of(type);
    int gun = 7;
    if (slot == CONCUSSION_INDEX || slot == HOMING_INDEX)
        gun = 4 + (Missile_gun++ & 1);
    Laser_player_fire(ConsoleObject, type, gun, 1, 0);
    if (slot == MEGA_INDEX)
        recoil(ConsoleObject);
    auto_select_weapon(1);
}

// Any energy above zero is enough for a flare, even if it does not cover the cost; the remainder
// is cut to zero.
void Flare_create(object *obj)
{
    player *p = &Players[Player_num];
    fix cost = energy_per_firing(WEAPON_FLARE);
    if (p->energy <= 0)
        return;
    p->energy -= cost;
    if (p->energy <= 0) {
        p->energy = 0;
        auto_select_weapon(0);
    }
    Laser_player_fire(obj, WEAPON_FLARE, 6, 1, 0);
}

// ---- flight ----

static void homing_missile_turn_towards_velocity(object *obj, fix_vector *norm_vel)
{
    fix_vector forward;
    // Mixes a little of the flight direction into the forward vector, so the model turns
    // gradually: at 0.05 s the weight is 0.4 against 1.
    vm_vec_copy_scale(&forward, norm_vel, FrameTime * 8);
    vm_vec_add2(&forward, &obj->orientation.fvec);
    vm_vec_normalize_quick(&forward);
    vm_vector_2_matrix(&obj->orientation, &forward, nullptr, nullptr);
}

static fix abs_fix(fix v)
{
    return v < 0 ? -v : v;
}

// One steering step: check or replace the target, regain speed, bend the course and charge sharp
// turns to the remaining life.
static void home(object *obj, const weapon_info *wi)
{
    laser_info_t *li = &obj->ctype.laser_info;
    physics_info *pi = &obj->mtype.phys_info;
    if (obj->id == WEAPON_PLAYER_SMART_CHILD || obj->id == WEAPON_ROBOT_SMART_CHILD)
        pi->flags &= (uint16_t)~PF_BOUNCE;
    int goal = track_track_goal(li->homing_target, obj);
    li->homing_target = (int16_t)goal;
    if (goal < 0)
        return;
    object *target = &Objects[goal];
    if (target == &Objects[Players[Player_num].objnum]) {
        fix dist = vm_vec_dist_quick(&target->pos, &obj->pos);
        player *p = &Players[Player_num];
        // Keeps the nearest homing shot's distance; a negative value means none has been noted
        // yet.
        if (p->homing_distance < 0 || dist < p->homing_distance)
            p->homing_distance = dist;
    }
    fix_vector to_goal, heading = pi->velocity;
    vm_vec_normalized_dir_quick(&to_goal, &target->pos, &obj->pos);
    fix speed = vm_vec_normalize_quick(&heading);
    fix max_speed = wi->speed[Difficulty_level];
    // Regains half the maximum speed per second: with 100 and a step of 0.05 s that is 2.5, never
    // beyond the maximum.
    if (speed + F1_0 < max_speed) {
        speed += fix_mul(max_speed, FrameTime / 2);
        if (speed > max_speed)
            speed = max_speed;
    }
    // Measured before the heading is bent, so it shows how far off course the shot was.
    fix dot = vm_vec_dot(&heading, &to_goal);
    vm_vec_add2(&heading, &to_goal);
    // Shots without a model add the goal's direction twice and so turn more sharply.
    if (wi->render_type != WEAPON_RENDER_POLYMODEL)
        vm_vec_add2(&heading, &to_goal);
    vm_vec_normalize_quick(&heading);
    vm_vec_copy_scale(&pi->velocity, &heading, speed);
    fix off = abs_fix(F1_0 - dot);
    if (off > F1_0 / 8) {
        // The loss is 16 times the deviation per second: a dot of 0.8 costs 3.2 seconds of life
        // per second, and the cap holds it at 4.
        if (off > F1_0 / 4)
            off = F1_0 / 4;
        obj->lifeleft -= fix_mul(16 * off, FrameTime);
    }
    if (obj->render_type == RT_POLYOBJ)
        homing_missile_turn_towards_velocity(obj, &heading);
}

// Per-step care of a shot. The order matters: expired and stopped shots leave first, so the
// steering below works only on live ones.
void Laser_do_weapon_sequence(object *obj)
{
    ASSERT(obj->control_type == CT_WEAPON, "obj->control_type == CT_WEAPON", LASER_SRC);
    const weapon_info *wi = weapon_row(obj->id);
    physics_info *pi = &obj->mtype.phys_info;
    if (obj->lifeleft < 0) {
        obj->flags |= OF_SHOULD_BE_DEAD;
        if (wi->damage_radius)
            explode_badass_weapon(obj);
        return;
    }
    // Each shot is tested every fourth frame, spread out by its signature. Flares are exempt
    // because they stick to walls, and so are weapons whose own speed is zero.
    if (((obj->signature ^ FrameCount) & 3) == 0 && obj->id != WEAPON_FLARE && wi->speed[Difficulty_level] > 0 &&
        vm_vec_mag_quick(&pi->velocity) < STOPPED_SPEED) {
        obj_delete(objnum_of(obj));
        // The object has been deleted and must not be touched any more.
        return;
    }
    if (obj->id == WEAPON_FUSION) {
        fix_vector dir = pi->velocity;
        vm_vec_normalize_quick(&dir);
        // Restores the table speed each step, so drag or pushes cannot slow the fusion shot.
        vm_vec_copy_scale(&pi->velocity, &dir, wi->speed[Difficulty_level]);
    }
    if (wi->homing && GameTime - obj->ctype.laser_info.fired_time >= HOMING_START)
        home(obj, wi);
    if (wi->thrust != 0) {
        fix max_speed = wi->speed[Difficulty_level];
        fix speed = vm_vec_mag_quick(&pi->velocity);
        // Scales the vector down to the maximum and keeps its direction; thrust would otherwise
        // accelerate the shot without end.
        if (speed > max_speed)
            vm_vec_scale(&pi->velocity, fix_div(max_speed, speed));
    }
}

void Laser_render(object *obj)
{
    const weapon_info *wi = weapon_row(obj->id);
    switch (wi->render_type) {
    case WEAPON_RENDER_BLOB: draw_object_blob(obj, wi->bitmap); return;
    case WEAPON_RENDER_POLYMODEL: return;
    case WEAPON_RENDER_LASER: _Int3(LASER_SRC, 88); return;
    case WEAPON_RENDER_VCLIP: _Int3(LASER_SRC, 97); [[fallthrough]];
    default: Error("Invalid weapon render type in Laser_render\n");
    }
}

// ---- homing targets ----

// The direction's dot with the tracker's forward vector.
static fix facing_dot(const object *tracker, const fix_vector *pos, const fix_vector *target)
{
    fix_vector dir;
    vm_vec_normalized_dir_quick(&dir, target, pos);
    return vm_vec_dot(&dir, &tracker->orientation.fvec);
}

// Chooses the first target for a fresh shot. In single player the player's own shots choose among
// the objects of the last drawn frame, while shots of others go for the player. Returns -1 when
// nothing fits.
static int find_homing_object(fix_vector *pos, object *tracker)
{
    if (!weapon_row(tracker->id)->homing) {
        _Int3(LASER_SRC, 554);
        return 0;
    }
    const laser_info_t *li = &tracker->ctype.laser_info;
    if (multi_game()) {
        if (li->parent_type == OBJ_PLAYER)
            return (Game_mode & GM_MULTI_COOP) ? find_homing_object_complete(pos, tracker, OBJ_ROBOT, -1)
                                               : find_homing_object_complete(pos, tracker, OBJ_PLAYER, OBJ_ROBOT);
        ASSERT(li->parent_type == OBJ_ROBOT, "tracker->ctype.laser_info.parent_type == OBJ_ROBOT", LASER_SRC);
        return find_homing_object_complete(pos, tracker, OBJ_PLAYER, -1);
    }
    if (li->parent_objnum != objnum_of(ConsoleObject))
        return (Players[Player_num].flags & PLAYER_FLAGS_CLOAKED) ? -1 : objnum_of(ConsoleObject);
    int best = -1;
    fix best_dot = HOMING_MIN_DOT;
    for (int i = Num_rendered_objects - 1; i >= 0; i--) {
        int n = Ordered_rendered_object_list[i];
        // The list comes from the last frame, so its entries are checked before use.
        if (n < 0 || n >= MAX_OBJECTS)
            continue;
        object *o = &Objects[n];
        if (o == ConsoleObject || o == tracker || o->type == OBJ_NONE || robot_cloaked(o))
            continue;
        fix dot = facing_dot(tracker, pos, &o->pos);
        // The ray is cast only for a candidate that beats the best so far, which spares most of
        // the visibility tests.
        if (dot > best_dot && object_to_object_visibility(tracker, o, FQ_TRANSWALL)) {
            best_dot = dot;
            best = n;
        }
    }
    return best;
}

// Searches the whole object table instead of the drawn list, within 250 units, for up to two
// types; -1 as type2 means no second type. The shot's owner and cloaked players or robots are
// passed over.
int find_homing_object_complete(fix_vector *pos, object *tracker, int type1, int type2)
{
    if (!weapon_row(tracker->id)->homing) {
        _Int3(LASER_SRC, 631);
        return 0;
    }
    int parent = tracker->ctype.laser_info.parent_objnum;
    int best = -1;
    fix best_dot = HOMING_MIN_DOT;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *o = &Objects[i];
        if ((o->type != type1 && o->type != type2) || i == parent || player_cloaked(o) || robot_cloaked(o))
            continue;
        if (vm_vec_dist_quick(&o->pos, pos) >= HOMING_MAX_DIST)
            continue;
        fix dot = facing_dot(tracker, pos, &o->pos);
        if (dot > best_dot && object_to_object_visibility(tracker, o, FQ_TRANSWALL)) {
            best_dot = dot;
            best = i;
        }
    }
    return best;
}

// The dot is written only if the early tests pass, so it must not be read after a 0 without care;
// track_track_goal ignores it.
static int object_is_trackable(int objnum, object *tracker, fix *dot)
{
    if (objnum < 0 || objnum >= MAX_OBJECTS || (Game_mode & GM_MULTI_COOP))
        return 0;
    object *o = &Objects[objnum];
    if (o->type == OBJ_NONE)
        return 0;
    if (o == ConsoleObject && (Players[Player_num].flags & PLAYER_FLAGS_CLOAKED))
        return 0;
    if (robot_cloaked(o))
        return 0;
    *dot = facing_dot(tracker, &tracker->pos, &o->pos);
    return *dot >= Min_trackable_dot && object_to_object_visibility(tracker, o, FQ_TRANSWALL);
}

// The goal kept, or a new one searched every fourth frame.
static int track_track_goal(int goal, object *tracker)
{
    fix dot;
    if (object_is_trackable(goal, tracker, &dot))
        return goal;
    // Searches are spread over frames by object index. In the frames between, a lost goal becomes
    // -1, and home stores that, so the next search no longer knows the old goal's type.
    if (((objnum_of(tracker) ^ FrameCount) % 4) != 0)
        return -1;
    // A value no search returns, so the assertion at the end catches a branch that sets nothing.
    int rval = -2;
    int goal_type = goal >= 0 && goal < MAX_OBJECTS ? Objects[goal].type : -1;
    fix_vector *pos = &tracker->pos;
    if (tracker->ctype.laser_info.parent_type == OBJ_PLAYER) {
        if (goal == -1) {
            // Searching for players as well cannot turn the shot on its owner, since the search
            // skips the parent's index.
            if (!multi_game())
                rval = find_homing_object_complete(pos, tracker, OBJ_PLAYER, OBJ_ROBOT);
            else if (Game_mode & GM_MULTI_COOP)
                rval = find_homing_object_complete(pos, tracker, OBJ_ROBOT, -1);
            else if (Game_mode & GM_MULTI_ROBOTS)
                rval = find_homing_object_complete(pos, tracker, OBJ_PLAYER, OBJ_ROBOT);
            else
                rval = find_homing_object_complete(pos, tracker, OBJ_PLAYER, -1);
        } else if (goal_type == OBJ_PLAYER || goal_type == OBJ_ROBOT) {
            // A goal that was lost in this very frame is replaced by one of its own type.
            rval = find_homing_object_complete(pos, tracker, goal_type, -1);
        } else {
            rval = -1;
        }
    } else {
        rval = goal == -1 ? find_homing_object_complete(pos, tracker, OBJ_PLAYER, -1)
                          : find_homing_object_complete(pos, tracker, goal_type, -1);
    }
    ASSERT(rval != -2, "rval != -2", LASER_SRC);
    return rval;
}

// ---- smart missiles ----

// A homing shot from obj toward goal (-1: a random direction).
static int create_homing_missile(object *obj, int goal, int weapon_type, int with_sound)
{
    fix_vector dir;
    if (goal == -1) {
        make_random_vector(&dir);
    } else {
        fix_vector random;
        vm_vec_normalized_dir_quick(&dir, &Objects[goal].pos, &obj->pos);
        make_random_vector(&random);
        // A quarter of a random unit vector scatters the launch by up to about 14 degrees, so
        // children with the same goal spread out.
        vm_vec_scale_add2(&dir, &random, F1_0 / 4);
        vm_vec_normalize_quick(&dir);
    }
    int shot = Laser_create_new(&dir, &obj->pos, obj->segnum, objnum_of(obj), weapon_type, with_sound);
    if (shot != -1)
        Objects[shot].ctype.laser_info.homing_target = (int16_t)goal;
    return shot;
}

// Gathers up to 30 visible targets within 150 units of a smart missile and sends out six children,
// each with a goal drawn at random.
void create_smart_children(object *obj)
{
    if (multi_game())
        zol_srand(8321);
    if (obj->id != WEAPON_SMART)
        return;
    int parent_type = obj->ctype.laser_info.parent_type;
    int parent = obj->ctype.laser_info.parent_objnum;
    int candidates[MAX_SMART_CANDIDATES], n = 0;
    for (int i = 0; i <= Highest_object_index && n < MAX_SMART_CANDIDATES; i++) {
        object *o = &Objects[i];
        if (i == parent)
            continue;
        int wanted = 0;
        // A player's missile seeks uncloaked robots, and players too outside cooperative play; a
        // robot's missile seeks players only.
        if (parent_type == OBJ_PLAYER)
            wanted = (o->type == OBJ_ROBOT && !robot_cloaked(o)) ||
                     (o->type == OBJ_PLAYER && !(Game_mode & GM_MULTI_COOP));
        else if (parent_type == OBJ_ROBOT)
            wanted = o->type == OBJ_PLAYER;
        if (!wanted || vm_vec_dist_quick(&o->pos, &obj->pos) > SMART_RANGE)
            continue;
        if (object_to_object_visibility(obj, o, FQ_TRANSWALL))
            candidates[n++] = i;
    }
    int type = parent_type == OBJ_ROBOT ? WEAPON_ROBOT_SMART_CHILD : WEAPON_PLAYER_SMART_CHILD;
    for (int i = 0; i < SMART_CHILDREN; i++) {
        // Scales the random value to an index: 3 candidates and a draw of 20000 give 60000 >> 15 =
        // 1. Several children may get the same goal; with no candidates they fly off at random.
        int goal = n ? candidates[(n * zol_rand()) >> 15] : -1;
        create_homing_missile(obj, goal, type, i == 0);
    }
}

// ---- fire gates ----

constexpr fix STALE_LASER_TIME = 0x20000;
// Five seconds; a booked time that far ahead counts as stale.
constexpr fix STALE_MISSILE_TIME = 0x50000;
constexpr fix FLARE_WAIT = 0x4000;

int allowed_to_fire_laser(void)
{
    if (Player_is_dead) {
        Global_missile_firing_count = 0;
        return 0;
    }
    // At GameTime 10.0 a next time of 11.0 blocks, but 12.0 or later allows the shot, so a booking
    // far in the future cannot lock the weapon.
    return Next_laser_fire_time <= GameTime || Next_laser_fire_time - GameTime >= STALE_LASER_TIME;
}

int allowed_to_fire_missile(void)
{
    return Next_missile_fire_time <= GameTime || Next_missile_fire_time - GameTime >= STALE_MISSILE_TIME;
}

// Unlike the two gates above it books the next time as it answers, so it should be asked only when
// a flare will follow.
int allowed_to_fire_flare(void)
{
    if (Next_flare_fire_time > GameTime && Next_flare_fire_time - GameTime < F1_0)
        return 0;
    Next_flare_fire_time = GameTime + FLARE_WAIT;
    return 1;
}
