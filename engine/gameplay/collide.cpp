// Contacts of objects with objects and walls, the engine's damage rules and
// pushes, and the drops of a dead player.
#include "engine/gameplay/collide.h"

#include "engine/base/calltrace.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/objinit.h"

#include <cstring>

#include "engine/2d/gr.h"
#include "engine/2d/rle.h"
#include "engine/base/error.h"
#include "engine/base/fix.h"
#include "engine/base/mono.h"
#include "engine/base/translate.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/trigfire.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/objcollide.h"
#include "engine/data/piggy.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/aiinit.h"
#include "engine/gameplay/aimove.h"
#include "engine/gameplay/boss.h"
#include "engine/gameplay/cntrlcen.h"
#include "engine/gameplay/effects.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/hostage.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/wall.h"
#include "engine/gameplay/weapon.h"
#include "engine/world/fvi.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/physics.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"

// Decides what happens when two objects touch or an object meets a wall. The contact code enters
// through the hooks set by collide_bind_contacts; collide_two_objects and collide_object_with_wall
// then pick a handler by object type. Handlers play sounds and explosions, push through the bump
// functions and take shields through the apply_damage functions. Objects are mostly not removed
// here but flagged OF_SHOULD_BE_DEAD or handed to explode_object, so they stay valid until the
// handler ends. Boss and reactor state is changed through the globals of those modules.
static const char *const COLLIDE_SRC = "engine/main/collide";

fix Last_volatile_scrape_sound_time;

// Bonks: the speed into a wall above which a player is hurt, the scale of
// its damage and of its loudness, and the shields that spare him.
constexpr fix WALL_DAMAGE_THRESHOLD = 2796160;
constexpr int WALL_DAMAGE_SHIFT = 7;
constexpr fix WALL_LOUDNESS_SCALE = 20;
constexpr fix BONK_SHIELD_FLOOR = 10 * F1_0;
constexpr fix VOLATILE_SCRAPE_INTERVAL = F1_0 / 4;
constexpr fix VOLATILE_PUSH = 8 * F1_0;
constexpr fix PLAYER_HIT_EXPLOSION_SIZE = 5 * F1_0;
constexpr fix DETONATE_RANGE = 5 * F1_0;
constexpr fix MATCEN_PUSH_PLAYER = 64 * F1_0;
constexpr fix MATCEN_PUSH_ROBOT = 8 * F1_0;
constexpr fix MATCEN_DAMAGE_PLAYER = 4 * F1_0;
constexpr fix MATCEN_DAMAGE_ROBOT = F1_0;
constexpr int CONTROLCEN_POINTS = 5000;
constexpr int HOSTAGE_POINTS = 1000;

static void ai_retries(int objnum, int retries)
{
    Ai_local_info[objnum].retry_tally = (uint8_t)retries;
}

// Installs the handlers that the contact code calls. The table is static, so its address stays
// valid after the return, and its entries must keep the order of the members of contact_hooks.
void collide_bind_contacts(void)
{
    static const contact_hooks hooks = {collide_two_objects, collide_object_with_wall, scrape_object_on_wall,
                                        add_stuck_object,    laser_are_related,        ai_retries};
    contact_set_hooks(&hooks);
}

// ---- helpers ----

static int objnum_of(const object *obj)
{
    return (int)(obj - Objects);
}

static struct player *local_player(void)
{
    return &Players[Player_num];
}

static int is_local_player(const object *obj)
{
    return obj->type == OBJ_PLAYER && obj->id == Player_num;
}

// Reads laser_info, so the object has to be a weapon.
static int fired_by_player(const object *weapon)
{
    return weapon->ctype.laser_info.parent_type == OBJ_PLAYER;
}

// An id out of range gives a zeroed entry instead of null, so callers can read the fields without
// a check; such a weapon has no damage radius and is not destroyable.
static const weapon_info *weapon_type(const object *weapon)
{
    static const weapon_info none{};
    return weapon->id < N_weapon_types && weapon->id < MAX_WEAPON_TYPES ? &Weapon_info[weapon->id] : &none;
}

static const robot_info *robot_type(const object *obj)
{
    // Clip and sound numbers are set to -1 because 0 is a usable index and the callers test for >=
    // 0.
    static const robot_info none = [] {
        robot_info r{};
        r.exp1_vclip_num = r.exp1_sound_num = r.exp2_vclip_num = r.exp2_sound_num = -1;
        r.claw_sound = r.see_sound = r.attack_sound = -1;
        return r;
    }();
    return obj->id < MAX_ROBOT_TYPES ? &Robot_info[obj->id] : &none;
}

static void sound_at(int sound, const object *obj, fix_vector *pos, fix volume = F1_0)
{
    digi_link_sound_to_pos(sound, obj->segnum, 0, pos, 0, volume);
}

static void sound_at_obj(int sound, object *obj)
{
    sound_at(sound, obj, &obj->pos);
}

// The texture helpers treat a number out of range as a plain, harmless texture.
static int texture_damages(int tmap)
{
    return tmap >= 0 && tmap < MAX_TEXTURES && TmapInfo[tmap].damage > 0;
}

static fix texture_damage(int tmap)
{
    return tmap >= 0 && tmap < MAX_TEXTURES ? TmapInfo[tmap].damage : 0;
}

static int texture_volatile(int tmap)
{
    return tmap >= 0 && tmap < MAX_TEXTURES && (TmapInfo[tmap].flags & TMI_VOLATILE);
}

// ---- damage ----

void apply_damage_to_player(object *player, object *killer, fix damage)
{
    if (Player_is_dead)
        return;
    struct player *p = local_player();
    if (p->flags & PLAYER_FLAGS_INVULNERABLE)
        return;
    if (Endlevel_sequence || !is_local_player(player))
        return;
    p->shields -= damage;
    // The screen turns red with the damage: 10.0 adds 40 to red and takes 5 from green and blue.
    palette_flash_add(f2i(damage) * 4, -f2i(damage / 2), -f2i(damage / 2));
    // Shields of exactly 0 still leave the player alive. Death itself is only flagged here.
    if (p->shields < 0) {
        p->killer_object = killer ? (int16_t)objnum_of(killer) : (int16_t)-1;
        player->flags |= OF_SHOULD_BE_DEAD;
    }
    player->shields = p->shields;
}

// Returns 1 only for the blow that destroys the robot, so callers can award its points once. The
// last argument is not used.
int apply_damage_to_robot(object *robot, fix damage, int)
{
    if (robot->flags & OF_EXPLODING)
        return 0;
    // With this set, the call is passed on to a report function and no shields are lost.
    if (Zol_objects_enabled) {
        zol_xp_creature_stopped(robot, "the damage of Quendar 1 (apply_damage_to_robot)");
        return 0;
    }
    // A boss keeps negative shields while its death sequence plays; this stops later hits from
    // counting the kill again.
    if (robot->shields < 0)
        return 0;
    const robot_info *ri = robot_type(robot);
    if (ri->boss_flag)
        Boss_been_hit = 1;
    robot->shields -= damage;
    if (robot->shields >= 0)
        return 0;
    local_player()->level_kills++;
    local_player()->total_kills++;
    // A boss isn't exploded here: do_boss_dying_frame does that after its death sequence.
    if (ri->boss_flag)
        start_boss_death_sequence(robot);
    else
        explode_object(robot, F1_0 / 4);
    return 1;
}

// Only a player's object number in who does damage, so robots can't destroy the reactor. A shot
// must pass its owner's number, not its own.
void apply_damage_to_controlcen(object *controlcen, fix damage, int16_t who)
{
    if (who < 0 || who > Highest_object_index || Objects[who].type != OBJ_PLAYER)
        return;
    // A hit by the local player alerts the reactor even when it does little damage.
    if (who == local_player()->objnum) {
        Control_center_been_hit = 1;
        ai_do_cloak_stuff();
    }
    if (controlcen->shields >= 0)
        controlcen->shields -= damage;
    // The flags keep a reactor that is already blowing up from toggling its doors and giving
    // points again.
    if (controlcen->shields < 0 && !(controlcen->flags & (OF_EXPLODING | OF_DESTROYED))) {
        do_controlcen_destroyed_stuff(controlcen);
        if (!(Game_mode & GM_MULTI))
            Gauge_hooks.add_points(CONTROLCEN_POINTS);
        sound_at_obj(SOUND_EXPLOSION, controlcen);
        explode_object(controlcen, 0);
    }
}

// Returns 1 for the blow that destroys the clutter; an object already exploding or below zero
// shields is left alone.
static int apply_damage_to_clutter(object *clutter, fix damage)
{
    if (clutter->flags & OF_EXPLODING)
        return 0;
    if (clutter->shields < 0)
        return 0;
    clutter->shields -= damage;
    if (clutter->shields >= 0)
        return 0;
    explode_object(clutter, 0);
    return 1;
}

static void apply_force_damage(object *obj, fix force, object *other)
{
    if (obj->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD))
        return;
    // The change of speed the force causes, so heavy objects are hurt less. A force of 160.0 on a
    // mass of 4.0 gives 40.0: a player loses 5.0, a robot 2.5, and a robot with attack_type 1 only
    // 1.25.
    fix q = fix_div(force, obj->mtype.phys_info.mass);
    fix damage = q / 8;
    switch (obj->type) {
    case OBJ_ROBOT: {
        const robot_info *ri = robot_type(obj);
        // For a weapon the owner is named as the killer, not the shot itself.
        int killer = other->type == OBJ_WEAPON ? other->ctype.laser_info.parent_objnum : objnum_of(other);
        int died = apply_damage_to_robot(obj, ri->attack_type == 1 ? q / 32 : q / 16, killer);
        // Points are given only when the shot belongs to the player at this machine, matched by
        // signature.
        if (died && other->type == OBJ_WEAPON && other->ctype.laser_info.parent_sig == ConsoleObject->signature)
            Gauge_hooks.add_points(ri->score_value);
        break;
    }
    case OBJ_PLAYER:
        if (!Player_is_dead)
            apply_damage_to_player(obj, other, damage);
        break;
    case OBJ_WEAPON: break;
    // Only a player passes the check inside that call, so a reactor bumped by something else loses
    // nothing.
    case OBJ_CNTRLCEN: apply_damage_to_controlcen(obj, damage, (int16_t)objnum_of(other)); break;
    case OBJ_CLUTTER: apply_damage_to_clutter(obj, damage); break;
    default: _Int3(COLLIDE_SRC, 584); break;
    }
}

// ---- pushes ----

static void bump_one_object(object *obj, fix_vector *direction, fix force)
{
    fix_vector push;
    vm_vec_copy_scale(&push, direction, force);
    phys_apply_force(obj, &push);
}

// Applies one side's share of a bump. Players take a quarter of the force; robots, clutter and the
// reactor take all of it and are also set turning. Other types, weapons among them, are not moved
// at all.
void bump_this_object(object *obj, object *other, fix_vector *force, int damage_flag)
{
    if (obj->mtype.phys_info.flags & PF_PERSISTENT)
        return;
    fix_vector received = *force;
    if (obj->type == OBJ_PLAYER) {
        received.x = force->x / 4;
        received.y = force->y / 4;
        received.z = force->z / 4;
        phys_apply_force(obj, &received);
    } else if (obj->type == OBJ_ROBOT || obj->type == OBJ_CLUTTER || obj->type == OBJ_CNTRLCEN) {
        // A boss is neither pushed nor hurt by a bump.
        if (robot_type(obj)->boss_flag)
            return;
        // The turn weakens with difficulty: a quarter of the force at 0, an eighth at 4.
        int d = 4 + Difficulty_level;
        fix_vector rot{force->x / d, force->y / d, force->z / d};
        phys_apply_force(obj, force);
        phys_apply_rot(obj, &rot);
    } else {
        return;
    }
    // The damage comes from the force really received, so a player's is based on his reduced
    // quarter.
    if (damage_flag && !(obj->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD)))
        apply_force_damage(obj, vm_vec_mag_quick(&received), other);
}

// Pushes two touching objects apart. If just one of them moves by physics, it is stopped instead
// and no damage is done, whatever damage_flag says.
void bump_two_objects(object *a, object *b, int damage_flag)
{
    object *only = nullptr;
    if (a->movement_type != MT_PHYSICS)
        only = b;
    else if (b->movement_type != MT_PHYSICS)
        only = a;
    if (only) {
        if (only->movement_type != MT_PHYSICS)
            return;
        fix_vector stop;
        // Minus its momentum, which cancels its present velocity.
        vm_vec_copy_scale(&stop, &only->mtype.phys_info.velocity, -only->mtype.phys_info.mass);
        phys_apply_force(only, &stop);
        return;
    }
    fix ma = a->mtype.phys_info.mass, mb = b->mtype.phys_info.mass;
    fix_vector force;
    vm_vec_sub(&force, &a->mtype.phys_info.velocity, &b->mtype.phys_info.velocity);
    // The impulse of an elastic collision, 2 * ma * mb / (ma + mb) times the relative velocity.
    // Two masses of 4.0 closing at 10.0 give 4 * 10 = 40.0.
    vm_vec_scale2(&force, 2 * fix_mul(ma, mb), ma + mb);
    bump_this_object(b, a, &force, damage_flag);
    // The same force is turned round for the other object. It was worked out before either was
    // pushed, so the first push doesn't alter the second.
    vm_vec_scale(&force, -F1_0);
    bump_this_object(a, b, &force, damage_flag);
}

// ---- walls ----

static void collide_robot_and_wall(object *robot, fix, int16_t segnum, int16_t side, fix_vector *)
{
    // Only robots with this id or this behavior open doors by running into them.
    if (robot->id != 7 && robot->ctype.ai_info.behavior != 0x83)
        return;
    segment *seg = &Segments[segnum];
    int wn = seg->sides[side].wall_num;
    if (wn < 0 || wn >= MAX_WALLS)
        return;
    const wall *w = &Walls[wn];
    // The door must be fully closed, need no key and not be locked; anything else stays as it is.
    if (w->type == WALL_DOOR && w->keys == KEY_NONE && w->state == WALL_DOOR_CLOSED && !(w->flags & WALL_DOOR_LOCKED))
        wall_open_door(seg, side);
}

static void collide_player_and_wall(object *player, fix hitspeed, int16_t segnum, int16_t side, fix_vector *point)
{
    if (player->id != Player_num)
        return;
    // Walls that burn are left to scrape_object_on_wall, so one contact isn't charged twice.
    if (texture_damages(Segments[segnum].sides[side].tmap_num))
        return;
    if (hitspeed < WALL_DAMAGE_THRESHOLD)
        return;
    create_awareness_event(player, 2);
    fix g = hitspeed - WALL_DAMAGE_THRESHOLD;
    // Loudness follows the speed above the threshold: 10.0 over it plays at half volume, 20.0 or
    // more at full.
    fix volume = g / WALL_LOUDNESS_SCALE;
    if (volume > F1_0)
        volume = F1_0;
    if (volume > 0)
        digi_link_sound_to_pos(SOUND_PLAYER_HIT_WALL, segnum, side, point, 0, volume);
    const struct player *p = local_player();
    // A bonk can't be what finishes a weak player, as with 10.0 shields or less he takes no
    // damage. The damage uses the whole speed: 1/128 of it, about 0.33 at the threshold.
    if (!(p->flags & PLAYER_FLAGS_INVULNERABLE) && p->shields > BONK_SHIELD_FLOOR && !Player_is_dead)
        apply_damage_to_player(player, player, hitspeed >> WALL_DAMAGE_SHIFT);
}

static void collide_debris_and_wall(object *debris)
{
    explode_object(debris, 0);
}

// Settles a shot that hits a wall: it may blow up an overlay, damage or open the wall, and
// explode. Most shots die here; a player's flare is the exception and is left alive.
static void collide_weapon_and_wall(object *weapon, fix, int16_t segnum, int16_t side, fix_vector *point)
{
    physics_info *pi = &weapon->mtype.phys_info;
    // Bouncing weapons take no wall damage, sound or death from this contact.
    if (pi->flags & PF_BOUNCE)
        return;
    if (pi->velocity.x == 0 && pi->velocity.y == 0 && pi->velocity.z == 0) {
        _Int3(COLLIDE_SRC, 898);
        return;
    }
    segment *seg = &Segments[segnum];
    const struct side *sd = &seg->sides[side];
    // This runs before the textures are read below, since it may change the overlay of the side.
    int blew_up = check_effect_blowup(seg, side, point);
    const object *parent = weapon->ctype.laser_info.parent_objnum >= 0 &&
                                   weapon->ctype.laser_info.parent_objnum < MAX_OBJECTS
                               ? &Objects[weapon->ctype.laser_info.parent_objnum]
                               : nullptr;
    // A shot with no owner, or one not owned by a player, is passed as player -1.
    int playernum = parent && parent->type == OBJ_PLAYER ? parent->id : -1;
    int wall_type = wall_hit_process(seg, side, weapon->shields, playernum, weapon);
    const weapon_info *wi = weapon_type(weapon);

    // The low 14 bits are the overlay texture and the top two its orientation; 0 means no overlay.
    int overlay = sd->tmap_num2 & 0x3FFF;
    if (texture_volatile(sd->tmap_num) || (overlay != 0 && texture_volatile(overlay))) {
        digi_link_sound_to_pos(SOUND_VOLATILE_WALL_HIT, segnum, 0, point, 0, F1_0);
        // A volatile wall makes even a weak shot explode widely: strength 20.0 passes 20/4 + 10 =
        // 15.0 and 20/2 + 5 = 15.0, and the radius grows by 30.0.
        fix strength = wi->strength[Difficulty_level];
        object_create_badass_explosion(weapon, segnum, point, wi->impact_size + 3 * F1_0, VCLIP_VOLATILE_WALL_HIT,
                                       strength / 4 + 10 * F1_0, wi->damage_radius + 30 * F1_0, strength / 2 + 5 * F1_0,
                                       weapon->ctype.laser_info.parent_objnum);
    } else {
        // The plain hit sound is dropped when a player's shot met a special wall or blew up an
        // effect.
        if (!fired_by_player(weapon) || ((sd->wall_num == -1 || wall_type == WHP_NOT_SPECIAL) && !blew_up))
            if (wi->wall_hit_sound >= 0 && !(weapon->flags & OF_SILENT))
                sound_at_obj(wi->wall_hit_sound, weapon);
        if (wi->wall_hit_vclip >= 0) {
            if (wi->damage_radius)
                explode_badass_weapon(weapon);
            else
                object_create_explosion(weapon->segnum, &weapon->pos, wi->impact_size, wi->wall_hit_vclip);
        }
    }

    // Shots not fired by a player stop here, without awareness events or door sounds.
    if (!fired_by_player(weapon)) {
        weapon->flags |= OF_SHOULD_BE_DEAD;
        return;
    }
    if (weapon->flags & OF_SILENT) {
        if (weapon->id != WEAPON_ID_FLARE)
            weapon->flags |= OF_SHOULD_BE_DEAD;
        return;
    }
    if (weapon->ctype.laser_info.parent_objnum == local_player()->objnum)
        create_awareness_event(weapon, 2);
    if (weapon->id != WEAPON_ID_FLARE)
        weapon->flags |= OF_SHOULD_BE_DEAD;
    if (wall_type == WHP_NO_KEY)
        sound_at_obj(SOUND_WEAPON_HIT_DOOR, weapon);
    else if (wall_type == WHP_BLASTABLE)
        sound_at_obj(SOUND_WEAPON_HIT_BLASTABLE, weapon);
}

// Calls the handler for the object's type, then reports the hit to the trigger code. The report
// comes last, so triggers see the wall and object as the handler left them.
void collide_object_with_wall(object *obj, fix hitspeed, int16_t segnum, int16_t side, fix_vector *point)
{
    switch (obj->type) {
    case OBJ_NONE: Error("%s", zol_tr("A object of type NONE hit a wall!\n"));
    case OBJ_ROBOT: collide_robot_and_wall(obj, hitspeed, segnum, side, point); break;
    case OBJ_PLAYER: collide_player_and_wall(obj, hitspeed, segnum, side, point); break;
    case OBJ_WEAPON: collide_weapon_and_wall(obj, hitspeed, segnum, side, point); break;
    case OBJ_DEBRIS: collide_debris_and_wall(obj); break;
    case OBJ_FIREBALL:
    case OBJ_HOSTAGE:
    case OBJ_CAMERA:
    case OBJ_POWERUP:
    case OBJ_GHOST: break;
    default: Error("%s", zol_tr("Unhandled object type hit wall in collide\n"));
    }
    zol_trig_object_hit_wall(obj, segnum, side);
}

// Handles sliding contact. A weapon is treated as having hit the wall and debris explodes, while
// the rest concerns only the local player on a damaging texture.
void scrape_object_on_wall(object *obj, int16_t segnum, int16_t side, fix_vector *point)
{
    if (obj->type == OBJ_WEAPON) {
        collide_weapon_and_wall(obj, 0, segnum, side, point);
        return;
    }
    if (obj->type == OBJ_DEBRIS) {
        explode_object(obj, 0);
        return;
    }
    if (!is_local_player(obj))
        return;
    const struct side *sd = &Segments[segnum].sides[side];
    fix d = texture_damage(sd->tmap_num);
    if (d <= 0)
        return;
    // Texture damage is a rate per second: 16.0 over a frame of 1/32 second costs 0.5.
    fix damage = fix_mul(d, FrameTime);
    if (!(local_player()->flags & PLAYER_FLAGS_INVULNERABLE) && !Player_is_dead)
        apply_damage_to_player(obj, obj, damage);
    palette_flash_add(f2i(damage * 4), 0, 0);
    // Plays the hiss at most every quarter second. The second test lets it play again when
    // GameTime has been set back, as the old stamp would otherwise silence it.
    if (GameTime > Last_volatile_scrape_sound_time + VOLATILE_SCRAPE_INTERVAL ||
        GameTime < Last_volatile_scrape_sound_time) {
        Last_volatile_scrape_sound_time = GameTime;
        digi_link_sound_to_pos(SOUND_VOLATILE_WALL_HISS, segnum, 0, point, 0, F1_0);
    }
    fix_vector hit_dir, rand_vec;
    make_random_vector(&rand_vec);
    // Pushes away from the wall along its normal, with an eighth of a random vector mixed in so
    // the bounce isn't the same each time.
    vm_vec_scale_add(&hit_dir, &sd->normals[0], &rand_vec, F1_0 / 8);
    vm_vec_normalize_quick(&hit_dir);
    bump_one_object(obj, &hit_dir, VOLATILE_PUSH);
    // Centres the random number on zero, giving a turn between -0.125 and 0.125.
    obj->mtype.phys_info.rotvel.x = (zol_rand() - 16384) / 2;
    obj->mtype.phys_info.rotvel.z = (zol_rand() - 16384) / 2;
}

// The pixel of the overlay at texture coordinates u, v, turned by the
// overlay's orientation bits. The turns assume a square bitmap; on any
// other the turned point is taken back into the bitmap.
static int overlay_pixel(const bitmap *bm, fix u, fix v, int orient)
{
    uint32_t w = (uint32_t)bm->bm_w, h = (uint32_t)bm->bm_h;
    // The coordinates may lie outside 0 to 1, as a texture repeats; the remainder brings them back
    // into the bitmap.
    uint32_t x = (uint32_t)f2i(fix_mul(u, i2f((int32_t)w))) % w;
    uint32_t y = (uint32_t)f2i(fix_mul(v, i2f((int32_t)h))) % h;
    uint32_t t;
    switch (orient) {
    // On a 64 by 64 bitmap the pixel (10, 20) becomes (43, 10) for orientation 1, (53, 43) for 2
    // and (20, 53) for 3.
    case 1: t = x, x = w - y - 1, y = t; break;
    case 2: x = w - x - 1, y = h - y - 1; break;
    case 3: t = y, y = h - x - 1, x = t; break;
    default: break;
    }
    x %= w;
    y %= h;
    // Rows are bm_rowsize bytes apart, which need not equal the width.
    return bm->bm_data[y * (uint32_t)bm->bm_rowsize + x];
}

// Blows up an overlay that has a destroyed form, if the shot struck a solid pixel of it. Returns 1
// when the overlay was replaced and 0 when nothing changed.
int check_effect_blowup(segment *seg, int side, fix_vector *point)
{
    int tm = seg->sides[side].tmap_num2;
    if (tm == 0)
        return 0;
    int t = tm & 0x3FFF;
    if (t >= MAX_TEXTURES)
        return 0;
    int ec = TmapInfo[t].eclip_num;
    if (ec < 0 || ec >= MAX_EFFECTS)
        return 0;
    eclip *e = &Effects[ec];
    int db = e->dest_bm_num;
    // An effect without a destroyed bitmap can't break, and a one-shot effect is already playing
    // its destruction.
    if (db == -1 || (e->flags & EF_ONE_SHOT))
        return 0;

    int bmi = Textures[t];
    if (bmi >= MAX_BITMAP_FILES)
        return 0;
    bitmap *bm = &GameBitmaps[bmi];
    // The bitmap must be in memory, and unpacked if run-length coded, before a single pixel can be
    // read from it.
    if (bm->bm_flags & BM_FLAG_PAGED_OUT)
        piggy_bitmap_page_in(bmi);
    int segnum = (int)(seg - Segments);
    fix u, v;
    find_hitpoint_uv(&u, &v, point, segnum, side, 0);
    if (bm->bm_flags & BM_FLAG_RLE)
        bm = rle_expand_texture(bm);
    if (!bm || !bm->bm_data || bm->bm_w <= 0 || bm->bm_h <= 0)
        return 0;
    // Pixel 255 counts as a miss, so a shot through an empty part of the overlay leaves it whole.
    if (overlay_pixel(bm, u, v, (tm & 0xC000) >> 14) == 255)
        return 0;

    if (Newdemo_state == ND_STATE_RECORDING)
        Demo_rec.effect_blowup(segnum, side, point);
    object_create_explosion((int16_t)segnum, point, e->dest_size, e->dest_vclip);
    if (e->dest_vclip >= 0 && e->dest_vclip < MAX_VCLIPS && Vclip[e->dest_vclip].sound_num != -1)
        digi_link_sound_to_pos(Vclip[e->dest_vclip].sound_num, (int16_t)segnum, 0, point, 0, F1_0);
    if (e->sound_num != -1)
        digi_kill_sound_linked_to_segment(segnum, side, e->sound_num);

    int dest_eclip = e->dest_eclip;
    // If the destruction has an animation of its own and it isn't in use on another side, it plays
    // here once. An effect has room for one side, so when it is taken the destroyed bitmap is put
    // up directly.
    if (dest_eclip >= 0 && dest_eclip < MAX_EFFECTS && Effects[dest_eclip].segnum == -1) {
        eclip *ne = &Effects[dest_eclip];
        int bm_num = ne->changing_wall_texture;
        ne->time_left = ne->vc.frame_time;
        ne->frame_count = 0;
        ne->segnum = segnum;
        ne->sidenum = side;
        ne->flags |= EF_ONE_SHOT;
        // Names the bitmap this side is to show after the animation.
        ne->dest_bm_num = db;
        ASSERT(bm_num != 0 && seg->sides[side].tmap_num2 != 0, "bm_num!=0 && seg->sides[side].tmap_num2!=0",
               COLLIDE_SRC);
        // The new texture keeps the orientation bits: an old value of 0x8005 and a new bitmap 0x30
        // give 0x8030.
        seg->sides[side].tmap_num2 = (uint16_t)(bm_num | (tm & 0xC000));
    } else {
        ASSERT(db != 0 && seg->sides[side].tmap_num2 != 0, "db!=0 && seg->sides[side].tmap_num2!=0", COLLIDE_SRC);
        seg->sides[side].tmap_num2 = (uint16_t)(db | (tm & 0xC000));
    }
    return 1;
}

// ---- pair handlers ----

void maybe_kill_weapon(object *weapon, object *other)
{
    if (weapon->id == WEAPON_ID_PROXIMITY) {
        weapon->flags |= OF_SHOULD_BE_DEAD;
        return;
    }
    if (weapon->mtype.phys_info.flags & PF_PERSISTENT)
        return;
    if (other->type == OBJ_WEAPON) {
        // Loses half the other's shields: 10.0 against 8.0 leaves 6.0, while against 20.0 it dies.
        weapon->shields -= other->shields / 2;
        if (weapon->shields <= 0) {
            weapon->shields = 0;
            weapon->flags |= OF_SHOULD_BE_DEAD;
        }
        return;
    }
    weapon->flags |= OF_SHOULD_BE_DEAD;
}

// 1 for a weapon with a damage radius: it explodes when close enough.
static int maybe_detonate_weapon(object *weapon, object *other, fix_vector *point)
{
    if (!weapon_type(weapon)->damage_radius)
        return 0;
    fix dist = vm_vec_dist_quick(&weapon->pos, &other->pos);
    if (dist < DETONATE_RANGE) {
        maybe_kill_weapon(weapon, other);
        // A persistent weapon survives the call above, so it doesn't explode here.
        if (weapon->flags & OF_SHOULD_BE_DEAD) {
            explode_badass_weapon(weapon);
            if (weapon_type(weapon)->robot_hit_sound >= 0)
                sound_at(weapon_type(weapon)->robot_hit_sound, weapon, point);
        }
    } else {
        // Too far to explode now, so it gets a short fuse by distance: 32.0 away gives half a
        // second, and 64.0 or more a full one.
        fix life = dist / 64;
        weapon->lifeleft = life < F1_0 ? life : F1_0;
    }
    return 1;
}

// The explosion of a robot's own clip, attached to it.
static void robot_hit_explosion(object *robot, object *at, fix_vector *point)
{
    const robot_info *ri = robot_type(robot);
    if (ri->exp1_vclip_num < 0)
        return;
    // Three eighths of the robot's size: 8.0 gives an explosion of 3.0.
    object *expl = object_create_explosion(at->segnum, point, (robot->size / 2 * 3) / 4, ri->exp1_vclip_num);
    if (expl)
        obj_attach(robot, expl);
}

void collide_robot_and_weapon(object *robot, object *weapon, fix_vector *point)
{
    const robot_info *ri = robot_type(robot);
    // do_boss_stuff reads and clears this flag to start a cloak or hurry a teleport.
    if (ri->boss_flag)
        Boss_hit_this_frame = 1;
    if (Ugly_robot_cheat == CHEAT_ON_VALUE && NumTextures > 0)
        robot->rtype.pobj_info.texture_override = Ugly_robot_texture % NumTextures;
    laser_info_t *li = &weapon->ctype.laser_info;
    // A persistent weapon stays in contact for several frames; remembering the last object hit
    // keeps it from doing damage on each one.
    if (weapon->mtype.phys_info.flags & PF_PERSISTENT) {
        if (li->last_hit_objnum == objnum_of(robot))
            return;
        li->last_hit_objnum = (int16_t)objnum_of(robot);
    }
    // A robot's own shot passes through it. The signature is compared, not the slot number.
    if (li->parent_sig == robot->signature)
        return;
    const weapon_info *wi = weapon_type(weapon);
    if (wi->damage_radius)
        explode_badass_weapon(weapon);
    // Only players' shots hurt robots directly. A shot from another robot still explodes if it has
    // a radius, and is used up at the end.
    if (fired_by_player(weapon) && !(robot->flags & OF_EXPLODING)) {
        if (li->parent_objnum == local_player()->objnum) {
            create_awareness_event(weapon, 4);
            do_ai_robot_hit(robot, 4);
        }
        robot_hit_explosion(robot, weapon, point);
        if (ri->exp1_sound_num >= 0)
            sound_at(ri->exp1_sound_num, robot, point);
        if (!(weapon->flags & OF_HARMLESS)) {
            // The weapon's shields serve as its damage, scaled for this shot: 20.0 at a scale of
            // 0.5 does 10.0.
            fix damage = fix_mul(weapon->shields, li->damage_scale);
            if (apply_damage_to_robot(robot, damage, li->parent_objnum)) {
                if (li->parent_sig == ConsoleObject->signature)
                    Gauge_hooks.add_points(ri->score_value);
            } else {
                // A robot that survives is pushed, but without damage, since the hit has already
                // been charged.
                bump_two_objects(robot, weapon, 0);
            }
        }
    }
    maybe_kill_weapon(weapon, robot);
}

static void collide_robot_and_player(object *robot, object *player, fix_vector *point)
{
    // Awareness and the robot's attack are run only for the local player; the sound and the bump
    // happen for any.
    if (is_local_player(player)) {
        create_awareness_event(player, 3);
        do_ai_robot_hit_attack(robot, player, point);
        do_ai_robot_hit(robot, 4);
    }
    sound_at(SOUND_ROBOT_HIT_PLAYER, player, point);
    bump_two_objects(robot, player, 1);
}

static void collide_robot_and_robot(object *a, object *b)
{
    bump_two_objects(a, b, 1);
}

static void collide_robot_and_controlcen(object *robot, object *controlcen, fix_vector *)
{
    fix_vector dir;
    vm_vec_sub(&dir, &robot->pos, &controlcen->pos);
    vm_vec_normalize_quick(&dir);
    bump_one_object(robot, &dir, 0);
}

static void collide_player_and_player(object *a, object *b, fix_vector *point)
{
    sound_at(SOUND_ROBOT_HIT_PLAYER, a, point);
    bump_two_objects(a, b, 1);
}

static void collide_player_and_controlcen(object *player, object *controlcen, fix_vector *point)
{
    if (is_local_player(player)) {
        // Touching the reactor alerts it just as a shot does.
        Control_center_been_hit = 1;
        ai_do_cloak_stuff();
    }
    sound_at(SOUND_ROBOT_HIT_PLAYER, player, point);
    bump_two_objects(player, controlcen, 1);
}

static void collide_player_and_clutter(object *player, object *clutter, fix_vector *point)
{
    sound_at(SOUND_ROBOT_HIT_PLAYER, player, point);
    bump_two_objects(clutter, player, 1);
}

static void collide_hostage_and_player(object *hostage, object *player)
{
    // Only the player at this machine rescues a hostage, so the points aren't given for others.
    if (player != ConsoleObject)
        return;
    Gauge_hooks.add_points(HOSTAGE_POINTS);
    hostage_rescue(hostage->id);
    hostage->flags |= OF_SHOULD_BE_DEAD;
}

void collide_player_and_powerup(object *player, object *powerup, fix_vector *)
{
    if (!Endlevel_sequence && !Player_is_dead && is_local_player(player)) {
        // A powerup the player can't use stays where it is; only one that do_powerup accepts is
        // flagged for removal.
        if (do_powerup(powerup))
            powerup->flags |= OF_SHOULD_BE_DEAD;
        return;
    }
    // In a cooperative game another player's key is noted in his flags here, while the powerup
    // itself is left alone.
    if ((Game_mode & GM_MULTI_COOP) && player->id != Player_num && player->id < MAX_PLAYERS) {
        static const uint32_t key_flags[3] = {PLAYER_FLAGS_BLUE_KEY, PLAYER_FLAGS_RED_KEY, PLAYER_FLAGS_GOLD_KEY};
        // The table is indexed by the powerup id, so it must keep the order in which the key ids
        // are numbered.
        if (powerup->id >= POW_KEY_BLUE && powerup->id <= POW_KEY_GOLD)
            Players[player->id].flags |= key_flags[powerup->id - POW_KEY_BLUE];
    }
}

static void collide_player_and_weapon(object *player, object *weapon, fix_vector *point)
{
    laser_info_t *li = &weapon->ctype.laser_info;
    fix damage = fix_mul(weapon->shields, li->damage_scale);
    // The same guard as for robots: one persistent shot hurts the player once as long as he was
    // the last object it hit.
    if (weapon->mtype.phys_info.flags & PF_PERSISTENT) {
        if (li->last_hit_objnum == objnum_of(player))
            return;
        li->last_hit_objnum = (int16_t)objnum_of(player);
    }
    if (is_local_player(player))
        sound_at(local_player()->flags & PLAYER_FLAGS_INVULNERABLE ? SOUND_WEAPON_HIT_DOOR : SOUND_PLAYER_GOT_HIT,
                 player, point);
    object_create_explosion(player->segnum, point, PLAYER_HIT_EXPLOSION_SIZE, VCLIP_PLAYER_HIT);
    const weapon_info *wi = weapon_type(weapon);
    if (wi->damage_radius)
        explode_badass_weapon(weapon);
    maybe_kill_weapon(weapon, player);
    bump_two_objects(player, weapon, 0);
    // A weapon with a damage radius does no direct damage here, as its explosion was set off
    // above; charging both would hit the player twice.
    if (!wi->damage_radius && !(weapon->flags & OF_HARMLESS) && !Player_is_dead) {
        object *killer = li->parent_objnum >= 0 && li->parent_objnum < MAX_OBJECTS ? &Objects[li->parent_objnum]
                                                                                   : nullptr;
        apply_damage_to_player(player, killer, damage);
    }
    ai_do_cloak_stuff();
}

void collide_weapon_and_weapon(object *a, object *b, fix_vector *point)
{
    // Two shots pass through each other unless at least one can be destroyed.
    if (!weapon_type(a)->destroyable && !weapon_type(b)->destroyable)
        return;
    // Shots of the same kind from the same owner ignore each other, so a volley doesn't destroy
    // itself.
    if (a->id == b->id && a->ctype.laser_info.parent_objnum == b->ctype.laser_info.parent_objnum)
        return;
    // Each destroyable weapon is tried in turn. One without a damage radius makes the detonate
    // call return 0, and then the other weapon isn't worn down by it.
    if (weapon_type(a)->destroyable && maybe_detonate_weapon(a, b, point))
        maybe_kill_weapon(b, a);
    if (weapon_type(b)->destroyable && maybe_detonate_weapon(b, a, point))
        maybe_kill_weapon(a, b);
}

static void collide_weapon_and_debris(object *weapon, object *debris, fix_vector *point)
{
    // Only players' shots destroy debris; others fly on through it.
    if (!fired_by_player(weapon) || (debris->flags & OF_EXPLODING))
        return;
    sound_at(SOUND_ROBOT_HIT, weapon, point);
    explode_object(debris, 0);
    if (weapon_type(weapon)->damage_radius)
        explode_badass_weapon(weapon);
    weapon->flags |= OF_SHOULD_BE_DEAD;
}

static void collide_weapon_and_controlcen(object *weapon, object *controlcen, fix_vector *point)
{
    const laser_info_t *li = &weapon->ctype.laser_info;
    // A quarter of the reactor's size: 12.0 gives 3.0.
    const fix expl_size = (controlcen->size / 3 * 3) / 4;
    if (fired_by_player(weapon)) {
        fix damage = fix_mul(weapon->shields, li->damage_scale);
        if (li->parent_objnum == local_player()->objnum)
            Control_center_been_hit = 1;
        if (weapon_type(weapon)->damage_radius)
            explode_badass_weapon(weapon);
        else
            object_create_explosion(controlcen->segnum, point, expl_size, VCLIP_SMALL_EXPLOSION);
        sound_at(SOUND_CONTROL_CENTER_HIT, controlcen, point);
        // The owner's number is passed, because only a player's number lets the damage count.
        apply_damage_to_controlcen(controlcen, damage, li->parent_objnum);
    } else {
        object_create_explosion(controlcen->segnum, point, expl_size, VCLIP_SMALL_EXPLOSION);
    }
    maybe_kill_weapon(weapon, controlcen);
}

void collide_weapon_and_clutter(object *weapon, object *clutter, fix_vector *point)
{
    // Any weapon wears clutter down, whoever fired it, and by its full shields with no damage
    // scale.
    if (clutter->shields >= 0)
        clutter->shields -= weapon->shields;
    sound_at(SOUND_CONTROL_CENTER_HIT, weapon, point);
    object_create_explosion(clutter->segnum, point, (clutter->size / 3 * 3) / 4, VCLIP_SMALL_EXPLOSION);
    if (clutter->shields < 0 && !(clutter->flags & (OF_EXPLODING | OF_DESTROYED)))
        explode_object(clutter, F1_0 / 4);
    maybe_kill_weapon(weapon, clutter);
}

void collide_player_and_nasty_robot(object *player, object *robot, fix_vector *point)
{
    if (robot_type(robot)->claw_sound >= 0)
        sound_at(robot_type(robot)->claw_sound, player, point);
    object_create_explosion(player->segnum, point, PLAYER_HIT_EXPLOSION_SIZE, VCLIP_PLAYER_HIT);
    bump_two_objects(player, robot, 0);
    // The damage rises with difficulty: 1.0 at 0 and 5.0 at 4.
    if (!Player_is_dead)
        apply_damage_to_player(player, robot, (Difficulty_level + 1) * F1_0);
}

// The direction from obj to the centre of the last side of its segment that
// can be flown through, with a random part added when rand_scale is not 0;
// 0 when no side is open.
static int direction_to_open_side(object *obj, fix_vector *direction, int with_random)
{
    segment *seg = &Segments[obj->segnum];
    int found = 0;
    for (int side = 0; side < MAX_SIDES_PER_SEGMENT; side++) {
        if (seg->children[side] < 0)
            continue;
        // A side with a wall counts as open only if that wall can be flown through at present, so
        // a closed door is passed over.
        if (seg->sides[side].wall_num != -1 && !(wall_is_doorway(seg, side) & WID_FLY_FLAG))
            continue;
        fix_vector centre;
        compute_center_point_on_side(&centre, seg, side);
        vm_vec_normalized_dir_quick(direction, &centre, &obj->pos);
        if (with_random) {
            fix_vector r;
            make_random_vector(&r);
            // The random quarter keeps a player from being thrown along exactly the same line each
            // time.
            vm_vec_scale_add2(direction, &r, F1_0 / 4);
            vm_vec_normalize_quick(direction);
        }
        found = 1;
    }
    return found;
}

// Hurts a player in a working materialization centre and throws him toward an open side. If no
// side is open he isn't pushed but still takes the damage.
void collide_player_and_materialization_center(object *player)
{
    digi_link_sound_to_pos(SOUND_PLAYER_GOT_HIT, player->segnum, 0, &player->pos, 0, F1_0);
    object_create_explosion(player->segnum, &player->pos, PLAYER_HIT_EXPLOSION_SIZE, VCLIP_PLAYER_HIT);
    if (!is_local_player(player))
        return;
    fix_vector direction;
    if (direction_to_open_side(player, &direction, 1))
        bump_one_object(player, &direction, MATCEN_PUSH_PLAYER);
    // No killer is given, so a death here is recorded as killer -1.
    if (!Player_is_dead)
        apply_damage_to_player(player, nullptr, MATCEN_DAMAGE_PLAYER);
}

void collide_robot_and_materialization_center(object *robot)
{
    digi_link_sound_to_pos(SOUND_ROBOT_HIT, robot->segnum, 0, &robot->pos, 0, F1_0);
    const robot_info *ri = robot_type(robot);
    if (ri->exp1_vclip_num >= 0)
        object_create_explosion(robot->segnum, &robot->pos, (robot->size / 2 * 3) / 4, ri->exp1_vclip_num);
    fix_vector direction;
    if (direction_to_open_side(robot, &direction, 0))
        bump_one_object(robot, &direction, MATCEN_PUSH_ROBOT);
    // No shooter is named, and the return value is ignored, so no points are given for a robot
    // destroyed this way.
    apply_damage_to_robot(robot, MATCEN_DAMAGE_ROBOT, -1);
}

// ---- dispatch ----

static uint16_t pair_code(int a, int b)
{
    // Puts both types in one number, the first in the high byte, so 4 and 2 give 1026. Types must
    // stay below 256 to keep the codes distinct.
    return (uint16_t)(a * 256 + b);
}

// Sends a touching pair to its handler. Mixed pairs are accepted in either order and turned round,
// so the contact code needn't sort them.
void collide_two_objects(object *a, object *b, fix_vector *point)
{
    // The other rules get the pair first; if they handle it, nothing below runs.
    if (zol_collide_two_objects(a, b))
        return;
    // Each handler names its objects in order; the swapped pair swaps them.
    auto either = [&](int ta, int tb) { return (a->type == ta && b->type == tb) || (a->type == tb && b->type == ta); };
    // Returns the object of type t, and second the other one. This holds only after either has
    // matched, and only for two different types.
    auto first = [&](int t) { return a->type == t ? a : b; };
    auto second = [&](int t) { return a->type == t ? b : a; };
    uint16_t code = pair_code(a->type, b->type);
    if (code == pair_code(OBJ_ROBOT, OBJ_ROBOT))
        collide_robot_and_robot(a, b);
    else if (code == pair_code(OBJ_PLAYER, OBJ_PLAYER))
        collide_player_and_player(a, b, point);
    else if (code == pair_code(OBJ_WEAPON, OBJ_WEAPON))
        collide_weapon_and_weapon(a, b, point);
    else if (either(OBJ_ROBOT, OBJ_PLAYER))
        collide_robot_and_player(first(OBJ_ROBOT), second(OBJ_ROBOT), point);
    else if (either(OBJ_ROBOT, OBJ_WEAPON))
        collide_robot_and_weapon(first(OBJ_ROBOT), second(OBJ_ROBOT), point);
    else if (either(OBJ_ROBOT, OBJ_CNTRLCEN))
        collide_robot_and_controlcen(first(OBJ_ROBOT), second(OBJ_ROBOT), point);
    else if (either(OBJ_HOSTAGE, OBJ_PLAYER))
        collide_hostage_and_player(first(OBJ_HOSTAGE), second(OBJ_HOSTAGE));
    else if (either(OBJ_PLAYER, OBJ_WEAPON))
        collide_player_and_weapon(first(OBJ_PLAYER), second(OBJ_PLAYER), point);
    else if (either(OBJ_PLAYER, OBJ_POWERUP))
        collide_player_and_powerup(first(OBJ_PLAYER), second(OBJ_PLAYER), point);
    else if (either(OBJ_PLAYER, OBJ_CNTRLCEN))
        collide_player_and_controlcen(first(OBJ_PLAYER), second(OBJ_PLAYER), point);
    else if (either(OBJ_PLAYER, OBJ_CLUTTER))
        collide_player_and_clutter(first(OBJ_PLAYER), second(OBJ_PLAYER), point);
    else if (either(OBJ_WEAPON, OBJ_DEBRIS))
        collide_weapon_and_debris(first(OBJ_WEAPON), second(OBJ_WEAPON), point);
    else if (either(OBJ_WEAPON, OBJ_CNTRLCEN))
        collide_weapon_and_controlcen(first(OBJ_WEAPON), second(OBJ_WEAPON), point);
    else if (either(OBJ_WEAPON, OBJ_CLUTTER))
        collide_weapon_and_clutter(first(OBJ_WEAPON), second(OBJ_WEAPON), point);
    else if (a->type >= OBJ_FIREBALL && a->type <= OBJ_DEBRIS && b->type >= OBJ_FIREBALL && b->type <= OBJ_DEBRIS)
        return;
    else
        _Int3(COLLIDE_SRC, 1998);
}

// ---- drops ----

static int maybe_drop_primary_weapon_egg(object *player, int weapon_flag, int powerup_num)
{
    // Returns the object number of the drop, or -1 if the player doesn't own the gun, so that the
    // caller can fill in its ammunition.
    if (!(Players[player->id].guns_owned & weapon_flag))
        return -1;
    return call_object_create_egg(player, 1, OBJ_POWERUP, powerup_num);
}

static void maybe_drop_secondary_weapon_egg(object *player, int weapon_flag, int powerup_num, int count)
{
    if (!(Players[player->id].missiles_owned & weapon_flag))
        return;
    // No more than three are dropped, however many the player carried.
    call_object_create_egg(player, count < 3 ? count : 3, OBJ_POWERUP, powerup_num);
}

static int min_int(int a, int b)
{
    return a < b ? a : b;
}

// Leaves a dead player's equipment behind as powerups. A ghost is accepted as well as a player.
// Counts may come out as 0, as for the laser grade or the missile remainders below, so the egg
// call must accept that.
void drop_player_eggs(object *player)
{
    call_trace("drop_player_eggs");
    if (player->type != OBJ_PLAYER && player->type != OBJ_GHOST)
        return;
    if (player->id >= MAX_PLAYERS)
        return;
    const struct player &p = Players[player->id];
    call_object_create_egg(player, p.laser_grade, OBJ_POWERUP, POW_LASER);
    if (p.flags & PLAYER_FLAGS_QUAD_LASERS)
        call_object_create_egg(player, 1, OBJ_POWERUP, POW_QUAD_FIRE);
    if (p.flags & PLAYER_FLAGS_CLOAKED)
        call_object_create_egg(player, 1, OBJ_POWERUP, POW_CLOAK);

    int vulcan = maybe_drop_primary_weapon_egg(player, 2, POW_VULCAN_WEAPON);
    // The gun carries the player's ammunition with it, so loose ammunition is dropped further down
    // only when he has no such gun.
    if (vulcan != -1)
        Objects[vulcan].ctype.powerup_count = p.gun_ammo[1];
    maybe_drop_primary_weapon_egg(player, 4, POW_SPREADFIRE_WEAPON);
    maybe_drop_primary_weapon_egg(player, 8, POW_PLASMA_WEAPON);
    maybe_drop_primary_weapon_egg(player, 0x10, POW_FUSION_WEAPON);

    // Each powerup stands for up to four bombs, rounded from the count: 2 gives one, 6 gives two,
    // 10 or more gives three. A single bomb is lost.
    if ((p.missiles_owned & 4) && p.missile_ammo[2] > 1)
        call_object_create_egg(player, min_int(3, (p.missile_ammo[2] + 2) / 4), OBJ_POWERUP, POW_PROXIMITY_WEAPON);
    maybe_drop_secondary_weapon_egg(player, 8, POW_SMARTBOMB_WEAPON, p.missile_ammo[3]);
    maybe_drop_secondary_weapon_egg(player, 0x10, POW_MEGA_WEAPON, p.missile_ammo[4]);

    // At most six are kept: 6 becomes one pack of four and two singles.
    int homing = min_int(p.missile_ammo[1], 6);
    call_object_create_egg(player, homing / 4, OBJ_POWERUP, POW_HOMING_AMMO_4);
    call_object_create_egg(player, homing % 4, OBJ_POWERUP, POW_HOMING_AMMO_1);

    if (!(p.guns_owned & 2))
        for (int n = min_int(p.gun_ammo[1], 200); n > 0; n -= 98)
            call_object_create_egg(player, 1, OBJ_POWERUP, POW_VULCAN_AMMO);

    // Capped at four, so the result is either one pack or up to three singles.
    int missiles = min_int(p.missile_ammo[0], 4);
    call_object_create_egg(player, missiles / 4, OBJ_POWERUP, POW_MISSILE_4);
    call_object_create_egg(player, missiles % 4, OBJ_POWERUP, POW_MISSILE_1);

    // Multiplayer drops also include a shield boost and energy, whatever the player carried.
    if (Game_mode & GM_MULTI) {
        call_object_create_egg(player, 1, OBJ_POWERUP, POW_SHIELD_BOOST);
        call_object_create_egg(player, 1, OBJ_POWERUP, POW_ENERGY);
    }
}

// Destroys the reactor directly, without going through its shields or giving points. controlcen
// may be null, in which case only the doors and the countdown are dealt with.
void net_destroy_controlcen(object *controlcen)
{
    // Once the reactor is down a second call must do nothing, as the doors are toggled and would
    // swing back.
    if (Fuelcen_control_center_destroyed == 1)
        return;
    do_controlcen_destroyed_stuff(controlcen);
    if (controlcen && !(controlcen->flags & (OF_EXPLODING | OF_DESTROYED))) {
        sound_at_obj(SOUND_EXPLOSION, controlcen);
        explode_object(controlcen, 0);
    }
}
