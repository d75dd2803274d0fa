// The object step and the player's death sequence.
#include "engine/gameplay/laser.h"
#include "engine/gameplay/morph.h"
#include "engine/gameplay/weapon.h"
#include "engine/gameplay/objstep.h"

#include "engine/base/error.h"
#include "engine/base/fix.h"
#include "engine/base/key.h"
#include "engine/base/language.h"
#include "engine/base/msgsink.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/aiframe.h"
#include "engine/behaviour/dragon.h"
#include "engine/behaviour/dragonai.h"
#include "engine/creatures/creaturephys.h"
#include "engine/creatures/objframe.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/aimove.h"
#include "engine/gameplay/cntrlcen.h"
#include "engine/gameplay/collide.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/switch.h"
#include "engine/spells/spellmissile.h"
#include "engine/world/fvi.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/physics.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"
#include "engine/world/walkphys.h"

// Steps the objects once a frame and carries the local player through death. object_move_all first
// deletes what was flagged dead, then lets object_move_one run control, end of life and movement
// for an object in that order. A flagged local player is not deleted but enters the death
// sequence: start_player_death_sequence saves viewer, cockpit and player state, dead_player_frame
// tumbles and explodes the ship while a camera backs away, and dead_player_end restores what was
// saved. Player_is_dead guards these steps, so calls outside the sequence do nothing.
static void start_player_death_sequence(object *player);
static void set_camera_pos(fix_vector *camera_pos, object *player);

static const char *const OBJ_SRC = "engine/main/object";

// Set once the ship has blown up in the current sequence, so the explosion happens a single time;
// Player_eggs_dropped does the same for the cargo, which an aborted sequence may drop earlier.
int Player_exploded;
static int Player_eggs_dropped;
int Death_sequence_aborted;
fix Player_time_of_death;
// The camera that watches the death. It equals Viewer_save when no camera object could be made,
// and dead_player_frame then tries again in each frame.
object *Dead_player_camera;
static object *Viewer_save;
static int Player_flags_save;
static uint8_t Control_type_save;
static uint8_t Render_type_save;
static uint8_t cockpit_mode_save;
static int Killed_in_frame = -1;
static int Killed_objnum = -1;
fix Camera_to_player_dist_goal = 4 * F1_0;

constexpr fix DEATH_TUMBLE_TIME = 2 * F1_0;
constexpr fix DEATH_CAMERA_MAX_DIST = 20 * F1_0;
constexpr fix DEATH_SHIELDS = 1000 * F1_0;
constexpr int CAMERA_TRIES = 6;
constexpr int KEY_NUMLOCK = 0x45;

static int objnum_of(const object *obj)
{
    return (int)(obj - Objects);
}

// ---- the step ----

void obj_delete_all_that_should_be_dead(void)
{
    // Remembers that the local player was found, so that a second object with the same player id
    // stops in Int3 and does not start another sequence.
    int local_dead = -1;
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        if (obj->type == OBJ_NONE || !(obj->flags & OF_SHOULD_BE_DEAD))
            continue;
        ASSERT(!(obj->type == OBJ_FIREBALL && obj->ctype.expl_info.delete_time != -1),
               "!(objp->type==OBJ_FIREBALL && objp->ctype.expl_info.delete_time!=-1)", OBJ_SRC);
        if (obj->type == OBJ_PLAYER) {
            // Objects of other players are neither deleted nor started on a sequence here.
            if (obj->id == Player_num) {
                if (local_dead == -1) {
                    start_player_death_sequence(obj);
                    local_dead = i;
                } else {
                    Int3();
                }
            }
        } else {
            obj_delete(i);
        }
    }
}

// spin_vel is an angle per second, with x as pitch, y as heading and z as bank. A spin of 0x4000
// over a frame of 0.5 turns the object by 0x2000.
void spin_object(object *obj)
{
    ASSERT(obj->movement_type == MT_SPINNING, "obj->movement_type == MT_SPINNING", OBJ_SRC);
    const fix_vector *spin = &obj->mtype.spin_vel;
    fix_angles turn;
    turn.p = (fixang)fix_mul(spin->x, FrameTime);
    turn.h = (fixang)fix_mul(spin->y, FrameTime);
    turn.b = (fixang)fix_mul(spin->z, FrameTime);
    fix_matrix rotation, turned;
    vm_angles_2_matrix(&rotation, &turn);
    // The product goes into a separate matrix because the orientation is also an input.
    vm_matrix_x_matrix(&turned, &obj->orientation, &rotation);
    obj->orientation = turned;
    // Rounding errors add up over many small turns, so the matrix is made orthogonal again after
    // each one.
    check_and_fix_matrix(&obj->orientation);
}

// The AI of a creature: the engine's, or the role-playing layer's (the
// dragon's own first).
static void object_ai(object *obj)
{
    if (!Zol_objects_enabled)
        do_ai_frame(obj);
    else if (!zol_dragon_ai_frame(obj))
        zol_do_ai_frame(obj);
}

// The control of this step; 0 when the object's step ends here.
static int object_control(object *obj)
{
    switch (obj->control_type) {
    case CT_NONE:
    case CT_LIGHT:
    case CT_REMOTE: return 1;
    // A morphing object takes its growth step and then its AI in the same frame. The growth step
    // comes before the suspension test, so it goes on while robots are suspended.
    case CT_MORPH: do_morph_frame(obj); [[fallthrough]];
    case CT_AI:
        // Returning 0 ends the whole step: a suspended robot neither moves nor has its lifetime
        // checked, although lifeleft has already been reduced.
        if (Game_suspended & SUSP_ROBOTS)
            return 0;
        object_ai(obj);
        return 1;
    case CT_EXPLOSION: do_explosion_sequence(obj); return 1;
    case CT_FLYING: Game_flow.flying_controls(obj); return 1;
    case CT_SLEW:
        if (keyd_pressed[KEY_PAD5])
            Game_flow.slew_stop();
        if (keyd_pressed[KEY_NUMLOCK])
            Game_flow.slew_reset_orient();
        Game_flow.slew_frame(0);
        return 1;
    case CT_WEAPON: Laser_do_weapon_sequence(obj); return 1;
    case CT_REPAIRCEN: Int3(); [[fallthrough]];
    case CT_POWERUP: do_powerup_frame(obj); return 1;
    case CT_DEBRIS: do_debris_frame(obj); return 1;
    case CT_CNTRLCEN: do_controlcen_frame(obj); return 1;
    default:
        Error(zol_tr_fmt("Unknown control type %d in object %i, sig/type/id = %i/%i/%i"), obj->control_type,
              objnum_of(obj), obj->signature, obj->type, obj->id);
    }
}

// A life that ran out in this step.
static void object_life_ended(object *obj)
{
    if (!Zol_objects_enabled) {
        obj->flags |= OF_SHOULD_BE_DEAD;
        // A weapon with a damage radius also goes off with its blast when its time runs out, not
        // only when it hits something.
        if (obj->type == OBJ_WEAPON && obj->id < MAX_WEAPON_TYPES && Weapon_info[obj->id].damage_radius)
            explode_badass_weapon(obj);
    } else if (obj->type == OBJ_ROBOT) {
        // With the role-playing layer a creature leaves through its own removal, which is told the
        // cause; it is not flagged directly here.
        zol_creature_remove(obj, LIFELEFT_CAUSE);
    } else {
        obj->flags |= OF_SHOULD_BE_DEAD;
    }
}

static void object_movement(object *obj)
{
    // Walking applies to the local player alone, alive and under normal flying control. While dead
    // or slewing the player falls through to the ordinary physics.
    if (obj->type == OBJ_PLAYER && Zol_player_walk && obj == ConsoleObject && obj->control_type == CT_FLYING &&
        !Player_is_dead)
        zol_player_physics_sim(obj);
    else if (obj->type == OBJ_ROBOT && Zol_objects_enabled) {
        // A dragon for which this test holds gets no physics at all in this step.
        if (!zol_dragon_no_physics(obj))
            zol_creature_physics_sim(obj);
    } else {
        do_physics_sim(obj);
    }
}

// The triggers of the sides a player crossed, in the order crossed.
static void object_crossed_triggers(object *obj)
{
    // Takes the visited segments in pairs: the list 5, 9, 12 checks the side of 5 leading to 9,
    // then the side of 9 leading to 12. The list is global and belongs to the movement just done,
    // so it must be read before another object moves.
    for (int i = 0; i < n_phys_segs - 1; i++) {
        int a = phys_seglist[i], b = phys_seglist[i + 1];
        if (a < 0 || a > Highest_segment_index || b < 0 || b > Highest_segment_index)
            continue;
        int side = find_connect_side(&Segments[b], &Segments[a]);
        if (side != -1)
            check_trigger(&Segments[a], side, objnum_of(obj));
    }
}

void object_move_one(object *obj)
{
    // Kept from before the movement, to refuel from the segment the player starts in and to tell
    // at the end whether a border was crossed.
    int previous_segment = obj->segnum;
    obj->prev_pos = obj->pos;
    if (obj->type == OBJ_PLAYER && obj->id == Player_num && previous_segment >= 0 && previous_segment < MAX_SEGMENTS) {
        player *p = &Players[Player_num];
        fix fuel = fuelcen_give_fuel(&Segments[previous_segment], INITIAL_ENERGY - p->energy);
        if (fuel > 0)
            p->energy += fuel;
    }
    // Counted down before control but tested after it, so the object still gets its control in its
    // last step. With 0.02 left, a frame of 0.03 gives -0.01 and ends it; exactly 0 lasts one more
    // frame.
    if (obj->lifeleft != IMMORTAL_TIME)
        obj->lifeleft -= FrameTime;
    if (!object_control(obj))
        return;
    if (obj->lifeleft < 0)
        object_life_ended(obj);
    // Control or the end of life may have removed or flagged the object, so both are tested again
    // before it moves.
    if (obj->type == OBJ_NONE || (obj->flags & OF_SHOULD_BE_DEAD))
        return;
    switch (obj->movement_type) {
    case MT_PHYSICS: object_movement(obj); break;
    case MT_SPINNING: spin_object(obj); break;
    default: return;
    }
    if (obj->type == OBJ_PLAYER && obj->movement_type == MT_PHYSICS && obj->segnum != previous_segment)
        object_crossed_triggers(obj);
}

void object_move_all(void)
{
    // Makes room before the step when the highest index in use has passed the limit.
    if (Highest_object_index > Max_used_objects)
        free_object_slots(Max_used_objects);
    // Runs before the movement, so an object flagged during one step is cleared away at the start
    // of the next. Until then the loop below skips it.
    obj_delete_all_that_should_be_dead();
    if (Auto_leveling_on)
        ConsoleObject->mtype.phys_info.flags |= PF_LEVELLING;
    else
        ConsoleObject->mtype.phys_info.flags &= ~PF_LEVELLING;
    zol_objects_frame();
    // The bound is read anew on each pass, so an object created during the step at a higher index
    // can still get its turn in the same frame.
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        if (obj->type == OBJ_NONE || (obj->flags & OF_SHOULD_BE_DEAD))
            continue;
        // Without the role-playing layer only the player's own object is stepped.
        if (Zol_objects_enabled || obj == ConsoleObject)
            object_move_one(obj);
    }
    // Comes after the loop, when every object has had its turn.
    zol_spell_volley_flush();
}

// ---- death ----

// A camera object at the player; null when none can be made.
static object *create_death_camera(object *player)
{
    int n = obj_create(OBJ_CAMERA, 0, player->segnum, &player->pos, &player->orientation, 0, CT_NONE, MT_NONE, RT_NONE);
    return n < 0 ? nullptr : &Objects[n];
}

// Saves come before changes: the viewer before the camera replaces it, the cockpit before the
// letterbox, and control type before it becomes CT_NONE. dead_player_end puts these values back. A
// sequence already running makes this return at once, so its saved values are not overwritten.
static void start_player_death_sequence(object *player)
{
    ASSERT(player == ConsoleObject, "player == ConsoleObject", OBJ_SRC);
    if (Player_is_dead || Dead_player_camera)
        return;
    Game_flow.reset_rear_view();
    if (!(Game_mode & GM_MULTI))
        zol_msg_clear();
    Death_sequence_aborted = 0;
    Player_is_dead = 1;
    Killed_in_frame = FrameCount;
    Killed_objnum = objnum_of(player);
    Players[Player_num].flags &= ~PLAYER_FLAGS_NEW_LIFE;
    player->mtype.phys_info.thrust = {0, 0, 0};
    player->mtype.phys_info.rotthrust = {0, 0, 0};
    Player_time_of_death = GameTime;
    Viewer_save = Viewer;
    if (object *camera = create_death_camera(player)) {
        Dead_player_camera = Viewer = camera;
    } else {
        Int3();
        // Standing in with the old viewer makes Dead_player_camera equal Viewer_save, which
        // dead_player_frame takes as the sign to try again.
        Dead_player_camera = Viewer;
    }
    cockpit_mode_save = (uint8_t)Cockpit_mode;
    Game_flow.select_cockpit(CM_LETTERBOX);
    if (Newdemo_state == ND_STATE_RECORDING)
        Demo_rec.letterbox();
    Player_flags_save = player->flags;
    player->shields = DEATH_SHIELDS;
    Control_type_save = player->control_type;
    Render_type_save = player->render_type;
    player->control_type = CT_NONE;
    player->flags &= ~OF_SHOULD_BE_DEAD;
    PaletteRedAdd = PaletteGreenAdd = PaletteBlueAdd = 0;
}

// The HUD line of the ship's explosion: no, one or several hostages on board.
static void hostages_lost_message(void)
{
    int n = Players[Player_num].hostages_carried;
    const char *text = Text_string[n == 0 ? 502 : n == 1 ? 503 : 504];
    if (!text)
        return;
    // The text comes from a language table and serves as a format only if its conversions match a
    // single %d. Any other text is printed as it stands through %s, so a stray conversion cannot
    // read a missing argument.
    if (zol_lang_same_conversions("%d", text))
        zol_msg(text, n);
    else
        zol_msg("%s", text);
}

void dead_player_frame(void)
{
    if (!Player_is_dead)
        return;
    fix t = GameTime - Player_time_of_death;
    object *player = ConsoleObject;
    if (Dead_player_camera == Viewer_save) {
        if (object *camera = create_death_camera(player))
            Dead_player_camera = Viewer = camera;
        else
            Int3();
    }
    physics_info *pi = &player->mtype.phys_info;
    if (t <= DEATH_TUMBLE_TIME) {
        fix left = DEATH_TUMBLE_TIME - t;
        // The tumble dies down evenly: at the start, with 2.0 left, it is 0.5, 1.0 and 0.67 about
        // the three axes; after 1.0 it is half of that, and then it stops.
        pi->rotvel = {left / 4, left / 2, left / 3};
    } else {
        pi->rotvel = {0, 0, 0};
    }
    // The camera distance grows by 8.0 a second up to 20.0, reached after 2.5, plus the player's
    // size. The 64-bit product matters once t reaches 4096.0, where eight times t no longer fits a
    // fix.
    int64_t back = 8 * (int64_t)t;
    if (back > DEATH_CAMERA_MAX_DIST)
        back = DEATH_CAMERA_MAX_DIST;
    Camera_to_player_dist_goal = (fix)back + player->size;
    if (Dead_player_camera && Dead_player_camera != player) {
        object *camera = Dead_player_camera;
        set_camera_pos(&camera->pos, player);
        // The position was written directly, so the camera's segment has to be brought up to date.
        update_object_seg(camera);
        fix_vector to_player;
        vm_vec_sub(&to_player, &player->pos, &camera->pos);
        // A zero vector has no direction to build a matrix from; the camera then keeps its
        // orientation.
        if (to_player.x || to_player.y || to_player.z)
            vm_vector_2_matrix(&camera->orientation, &to_player, nullptr, nullptr);
    }
    if (t <= DEATH_TUMBLE_TIME) {
        // The chance grows with the frame time, which keeps the rate about the same at different
        // frame rates: a frame of 1/32 gives 8192 out of 32768, one in four, so about eight
        // fireballs a second.
        if (zol_rand() < 4 * FrameTime)
            create_small_fireball_on_object(player, F1_0, 1);
    } else if (!Player_exploded) {
        hostages_lost_message();
        Player_exploded = 1;
        drop_player_eggs(player);
        Player_eggs_dropped = 1;
        explode_badass_player(player);
        explode_object(player, 0);
        // The object must outlive its explosion because dead_player_end reuses it, so the dead
        // flag is cleared and it waits as an undrawn ghost.
        player->flags &= ~OF_SHOULD_BE_DEAD;
        player->render_type = RT_NONE;
        player->type = OBJ_GHOST;
    }
    if (Death_sequence_aborted) {
        // An abort during the tumble comes before the explosion, so the cargo is dropped here;
        // afterwards the flag prevents a second drop.
        if (!Player_eggs_dropped) {
            drop_player_eggs(player);
            Player_eggs_dropped = 1;
        }
        Game_flow.player_dead();
    }
}

void dead_player_end(void)
{
    if (!Player_is_dead)
        return;
    if (Newdemo_state == ND_STATE_RECORDING)
        Demo_rec.restore_cockpit();
    Player_is_dead = 0;
    Player_exploded = 0;
    // Only a camera object made for the sequence is deleted, not the saved viewer that may stand
    // in for it.
    if (Dead_player_camera && Dead_player_camera != Viewer_save && Dead_player_camera->type == OBJ_CAMERA)
        obj_delete(objnum_of(Dead_player_camera));
    Dead_player_camera = nullptr;
    Game_flow.select_cockpit(cockpit_mode_save);
    Viewer = Viewer_save;
    object *player = ConsoleObject;
    // Undoes the ghost, the hidden rendering and the lost control that the sequence gave the
    // player object.
    player->type = OBJ_PLAYER;
    player->flags = (uint8_t)Player_flags_save;
    ASSERT(Control_type_save == CT_FLYING || Control_type_save == CT_SLEW,
           "(Control_type_save == CT_FLYING) || (Control_type_save == CT_SLEW)", OBJ_SRC);
    Player_eggs_dropped = 0;
    player->control_type = Control_type_save;
    player->render_type = Render_type_save;
    Players[Player_num].flags &= ~PLAYER_FLAGS_INVULNERABLE;
}

// Ends the sequence by clearing its state only: unlike dead_player_end it leaves Viewer, the
// player object and the camera object as they are, and sets Cockpit_mode directly.
void dead_player_forget(void)
{
    if (Player_is_dead || Dead_player_camera) {
        // The letterbox was the sequence's; a demo ends it as the sequence's
        // end would.
        if (Newdemo_state == ND_STATE_RECORDING)
            Demo_rec.restore_cockpit();
        Cockpit_mode = cockpit_mode_save;
    }
    Player_is_dead = Player_exploded = Player_eggs_dropped = 0;
    Death_sequence_aborted = 0;
    Dead_player_camera = nullptr;
}

// Moves the camera back to the goal distance where the view is clear.
static void set_camera_pos(fix_vector *camera_pos, object *player)
{
    // The camera is only ever moved outwards; one that is already far enough stays where it is.
    if (vm_vec_dist_quick(camera_pos, &player->pos) >= Camera_to_player_dist_goal)
        return;
    fix_vector v;
    vm_vec_sub(&v, camera_pos, &player->pos);
    // A new camera starts exactly at the player, so a small x offset supplies a direction to
    // normalize.
    if (v.x == 0 && v.y == 0 && v.z == 0)
        v.x = F1_0 / 16;
    for (int i = 0; i < CAMERA_TRIES; i++) {
        // The first try keeps the present direction and needs a clear line just to the goal. The
        // later random ones must be clear for 1.5 times the distance: with a goal of 8.0 the probe
        // reaches 12.0. If all six fail, the camera stays put.
        fix far_factor = i == 0 ? F1_0 : 0x18000;
        vm_vec_normalize_quick(&v);
        vm_vec_scale(&v, Camera_to_player_dist_goal);
        fix_vector candidate, probe;
        vm_vec_add(&candidate, &player->pos, &v);
        vm_vec_scale_add(&probe, &player->pos, &v, far_factor);
        fvi_query fq = {&player->pos, &probe, player->segnum, 0, (int16_t)objnum_of(player), nullptr, 0};
        fvi_info hit;
        if (find_vector_intersection(&fq, &hit) == HIT_NONE) {
            *camera_pos = candidate;
            return;
        }
        make_random_vector(&v);
    }
}

void create_small_fireball_on_object(object *obj, fix size_scale, int sound_flag)
{
    fix_vector offset, pos;
    make_random_vector(&offset);
    vm_vec_scale(&offset, obj->size / 2);
    vm_vec_add(&pos, &obj->pos, &offset);
    int r = zol_rand();
    int segnum = find_point_seg(&pos, obj->segnum);
    if (segnum == -1)
        return;
    // A random value of 8192 gives 1.0 + 0.5 = 1.5 times size_scale; the range is 1.0 to just
    // under 3.0.
    fix size = (fix)(((int64_t)size_scale * (F1_0 + 4 * r)) >> 16);
    object *expl = object_create_explosion(segnum, &pos, size, VCLIP_SMALL_EXPLOSION);
    if (!expl)
        return;
    obj_attach(obj, expl);
    // True for about a quarter of the draws (8192 of 32768). The number is drawn first, so the
    // random sequence advances even when the other conditions rule the sound out.
    if (zol_rand() <= 8191 && obj->type != OBJ_ROBOT && sound_flag)
        digi_link_sound_to_object(SOUND_EXPLOSION, (int16_t)objnum_of(obj), 0, F0_5);
}

void object_goto_next_viewer(void)
{
    int n = objnum_of(Viewer);
    // Searches upwards from the present viewer and wraps to 0 after the highest index. The count
    // covers all slots, so the last one tried is the viewer itself, which is kept when it is the
    // only object.
    for (int i = 0; i <= Highest_object_index; i++) {
        n++;
        if (n > Highest_object_index)
            n = 0;
        if (Objects[n].type != OBJ_NONE) {
            Viewer = &Objects[n];
            return;
        }
    }
    Error("%s", zol_tr("Couldn't find a viewer object!"));
}
