// The walking player's body, eye, turning, jump key and landing.
#include "engine/world/playerbody.h"

#include "engine/base/mono.h"
#include "engine/base/msgsink.h"
#include "engine/base/settings.h"
#include "engine/base/translate.h"
#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/world/floorprobe.h"
#include "engine/world/fvi.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/rphooks.h"
#include "engine/world/segment.h"
#include "engine/world/walkinput.h"
#include "engine/world/walkphys.h"

// Works out the walking player's dimensions from two polygon models and uses them for the eye,
// standing up and jumping. The standing body is built first from defaults and models, and
// crouching then shrinks that result. A jump passes through the stand-up test, which may raise the
// object, before it measures the floor. Turning is separate and carries its time and rounding
// remainders between steps in file statics. Landing closes a fall that other code opened through
// the falling bit and Zol_fall_start_y.
constexpr fix DEFAULT_RADIUS = 0x28000;      // 2.5
constexpr fix DEFAULT_HEIGHT = 0x64000;      // 6.25
constexpr fix REPAIRED_MAX_RADIUS = 0x39800; // 3.59375
constexpr fix CROUCH_MARGIN = 0x14000;       // 1.25
constexpr fix CROUCH_MAX_DROP = 0x40000;     // 4.0
constexpr fix DEFAULT_EYE_OFFSET = 0x30000;  // 3.0
constexpr fix CROUCH_EYE_NO_TYPE = 0x40000;  // 4.0
constexpr fix BOB_HEIGHT = 0x5333;           // 0.325
constexpr fix ON_FLOOR_DIST = F1_0;
constexpr fix JUMP_FLOOR_LIMIT = 0x30000; // 3.0
constexpr fix LATE_JUMP_TIME = 9829;      // 0.15 s
constexpr fix LADDER_EXIT_NONE = 0;
constexpr fix FALL_SOUND_REACH = 200 * F1_0;
constexpr int FALL_SOUND_FEET = 200;
constexpr int FALL_DAMAGE_FEET = 10;
constexpr fix SUB_STEP = 3072;       // 3/64 s
constexpr fix TICK = 1024;           // 1/64 s
// 33791 / 1024 is still 32, so time above this is held at 32 ticks.
constexpr fix MAX_TICK_TIME = 33791; // 32 ticks and more

// ---- body ----

static const polymodel *usable_model(int n)
{
    if (n < 0 || n >= N_polygon_models || n >= MAX_POLYGON_MODELS)
        return nullptr;
    const polymodel *pm = &Polygon_models[n];
    // Callers read element 0 of the radius and height arrays without a further test, so a model
    // lacking either array or any frame is refused here.
    if (!pm->model_data || !(pm->flags & POF_BODY) || !pm->body_radius || !pm->body_height || pm->n_frames < 1)
        return nullptr;
    return pm;
}

int zol_body_model_usable(int model)
{
    return usable_model(model) != nullptr;
}

fix zol_player_type_eye_offset(void)
{
    return N_player_types > 0 ? Player_type_info[0].eye_offset : 0;
}

// The per-frame height of a model when it has one for the frame, else
// its height.
static fix frame_height(const polymodel *pm, int frame)
{
    if ((pm->flags & POF_TORSO) && pm->torso_height && frame >= 0 && frame < pm->n_frames)
        return pm->torso_height[frame];
    return pm->body_height[0];
}

void zol_player_body_model(player_body *pb)
{
    // The hooks may be unset; -1 then makes usable_model return null and the defaults stay.
    int view = Rpobj.arm_model ? Rpobj.arm_model() : -1;
    const polymodel *arm = usable_model(view);
    const polymodel *body = N_polygon_models > PLAYER_BODY_MODEL_SLOT ? usable_model(PLAYER_BODY_MODEL_SLOT) : nullptr;
    int frame = Rpobj.arm_frame ? Rpobj.arm_frame() : 0;
    // Every field gets a default first, so the body is complete when walking is off or either
    // model is unusable.
    pb->move_rad = DEFAULT_RADIUS;
    pb->rad2 = DEFAULT_HEIGHT;
    pb->floor_rad = DEFAULT_RADIUS;
    pb->floor_h = DEFAULT_HEIGHT;
    pb->half = DEFAULT_HEIGHT;
    pb->eye_y = 0;
    pb->hand = -1;
    pb->frame = frame;
    if (!Zol_player_walk)
        return;
    if (arm && frame >= 0 && frame < arm->n_frames) {
        pb->hand = view;
        // The arm view's model gives the bottom, head and eye, while the body model below gives
        // the casts' radii. The model's radius is halved in both.
        pb->floor_rad = arm->body_radius[frame] >> 1;
        pb->floor_h = ((arm->flags & POF_TORSO) && arm->torso_height) ? arm->torso_height[frame] : arm->body_height[0];
        pb->half = arm->body_height[0];
        if (arm->frame_eye)
            pb->eye_y = arm->frame_eye[frame].y;
    }
    if (body) {
        pb->move_rad = body->body_radius[0] >> 1;
        // The frame number belongs to the arm view and may lie outside the body model's frames;
        // frame_height then falls back to the fixed height.
        pb->rad2 = frame_height(body, frame);
    }
    if (Zol_fix_body_radius && pb->move_rad > REPAIRED_MAX_RADIUS)
        pb->move_rad = REPAIRED_MAX_RADIUS;
}

fix zol_crouch_drop(const player_body *pb)
{
    // With the default body this is 6.25 + 1.25 - 2.5 - 1.25 = 3.75, inside the limits.
    fix d = pb->floor_h + (pb->floor_rad >> 1) - pb->move_rad - CROUCH_MARGIN;
    return d < 0 ? 0 : d > CROUCH_MAX_DROP ? CROUCH_MAX_DROP : d;
}

void zol_player_body(player_body *pb)
{
    zol_player_body_model(pb);
    if (!Zol_crouched || !Zol_player_walk)
        return;
    fix offset = zol_player_type_eye_offset();
    fix m = pb->eye_y + (offset ? offset + F1_0 : CROUCH_EYE_NO_TYPE);
    // The drop depends on floor_h, so it must be taken from the standing value, and only once. The
    // default body goes from 6.25 to 2.5.
    pb->floor_h -= zol_crouch_drop(pb);
    // With no eye height and no type offset m is 4.0, so rad2 falls from 6.25 to about 2.67 and
    // half to 4.0. The 64-bit product keeps the doubling from overflowing.
    fix two_thirds = (fix)((int64_t)m * 2 / 3);
    if (pb->rad2 > two_thirds)
        pb->rad2 = two_thirds;
    if (pb->half > m)
        pb->half = m;
}

// ---- standing up ----

// 1 when a crouched body has room to stand up.
static int zol_player_stand_clear(object *obj, int on_floor)
{
    player_body pb;
    zol_player_body_model(&pb);
    // One and a half times rad2 is the inverse of the two thirds used for crouching. The default
    // 6.25 gives 9.375, which the improved physics cuts to the head height, 6.25.
    fix standing = fix_mul(pb.rad2, 0x18000);
    if (Zol_improved_physics && Zol_player_walk && standing > pb.half)
        standing = pb.half;
    // The cast sweeps a sphere of move_rad, so its centre has to rise only by the height less that
    // radius: 6.25 - 2.5 = 3.75. On the floor the position itself will also rise by the crouch
    // drop, so that is added.
    fix room = standing - pb.move_rad;
    if (on_floor)
        room += zol_crouch_drop(&pb);
    if (room <= 0)
        return 1;
    fix_vector top = obj->pos;
    top.y += room;
    fvi_query q{&obj->pos, &top, obj->segnum, pb.move_rad, (int16_t)(obj - Objects), nullptr, 0};
    fvi_info hit;
    // A hit of any kind counts as blocked.
    return find_vector_intersection(&q, &hit) == HIT_NONE;
}

int zol_player_refit_height(object *obj)
{
    if (!Zol_crouched)
        return 1;
    // Only a body resting on the floor is lifted when it stands; in the air it unfolds around its
    // present position.
    int on_floor = Zol_floor_dist <= ON_FLOOR_DIST && !(Zol_player_state & (WALK_JUMPING | WALK_FALLING));
    if (!zol_player_stand_clear(obj, on_floor))
        return 0;
    Zol_crouched = 0;
    if (on_floor) {
        player_body pb;
        zol_player_body_model(&pb);
        fix_vector up = obj->pos;
        // The standing bottom lies lower under the position by the crouch drop, so raising the
        // position by the same amount keeps the feet where they were.
        up.y += zol_crouch_drop(&pb);
        int seg = find_point_seg(&up, obj->segnum);
        // When the raised point is in no segment the position stays as it is, yet the body still
        // counts as standing.
        if (seg >= 0) {
            obj->pos = up;
            phys_seglist_add(obj, seg);
        }
    }
    return 1;
}

// ---- eye ----

void zol_player_eye(fix_vector *eye)
{
    // The eye point is left untouched here, and the head angles are switched off so that an old
    // look pitch isn't applied.
    if (!Zol_player_walk || Player_is_dead || !ConsoleObject) {
        Use_player_head_angles = 0;
        return;
    }
    fix offset = zol_player_type_eye_offset();
    if (offset == 0)
        offset = DEFAULT_EYE_OFFSET;
    // The offset follows the body's up vector, while the model's eye height and the bob are added
    // along the world's y axis.
    vm_vec_scale_add2(eye, &ConsoleObject->orientation.uvec, offset);
    player_body pb;
    zol_player_body_model(&pb);
    eye->y += pb.eye_y;
    if (Zol_bob_mode) {
        fix s;
        fix_sincos(Zol_bob_phase, &s, nullptr);
        eye->y += fix_mul(s, BOB_HEIGHT);
    }
    Use_player_head_angles = 1;
    // Only pitch is given, because the heading is already in the body's orientation.
    Player_head_angles = fix_angles{Zol_look_pitch, 0, 0};
}

// ---- turning ----

static fix Turn_ref_t = SUB_STEP; // time into the current 3/64 s sub-step
static int Turn_last_dir;
static fix Turn_rest_ramp;    // low bits of the ramped heading
static fix Turn_rest_heading; // low bits of the plain heading
static fix Turn_step_acc;     // remainder of the 1/64 s ticks

void zol_player_turn_reset(void)
{
    // A full sub-step makes the next ramped turn begin with a thrust update instead of waiting for
    // one.
    Turn_ref_t = SUB_STEP;
    Turn_last_dir = 0;
    Turn_rest_ramp = Turn_rest_heading = Turn_step_acc = 0;
}

// The ramped integration: three engine ticks at each 3/64 s boundary, the
// key's thrust rising by an eighth per sub-step held. The heading change.
static fix ramped_turn(physics_info *pi, fix k)
{
    pi->rotvel.x = pi->rotvel.z = 0;
    // A changed direction takes effect at once, not at the next 3/64 s boundary.
    if (Zol_turn_dir != Turn_last_dir)
        Turn_ref_t = SUB_STEP;
    Turn_last_dir = Zol_turn_dir;
    fix u = pi->rotvel.y;
    fix keep = F1_0 - k;
    int64_t heading = Turn_rest_ramp;
    for (fix left = FrameTime; left > 0;) {
        if (Turn_ref_t >= SUB_STEP) {
            fix a;
            if (Zol_turn_dir) {
                // FrameTime - left is the time already spent in this step, so this is the key's
                // hold time at this point, rounded to the nearest sub-step. A hold of 6144 gives 2
                // and so 3/8 of the thrust; from 7 on it is full.
                int held = (FrameTime + Zol_turn_hold - left + SUB_STEP / 2) / SUB_STEP;
                int eighths = held + 1 < 8 ? held + 1 : 8;
                fix key = (fix)((int64_t)Zol_turn_full_thrust * eighths / 8);
                a = fix_div(Zol_turn_other_thrust + Zol_turn_dir * key, pi->mass);
            } else {
                a = fix_div(Zol_turn_other_thrust, pi->mass);
            }
            // Each of the three ticks adds the thrust and then takes off the drag; the speed then
            // stays constant until the next boundary.
            u = fix_mul(fix_mul(fix_mul(u + a, keep) + a, keep) + a, keep);
            Turn_ref_t = 0;
        }
        fix piece = SUB_STEP - Turn_ref_t;
        if (piece > left)
            piece = left;
        // Speed times time has 32 fraction bits. The sum is kept in 64 bits, and the low 16 bits
        // of the result carry over, so slow turns aren't lost to rounding at short frame times.
        heading += (int64_t)u * piece;
        Turn_ref_t += piece;
        left -= piece;
    }
    pi->rotvel.y = u;
    Turn_rest_ramp = u ? (fix)(heading & 0xFFFF) : 0;
    return (fix)(heading >> 16);
}

// The engine's rotational drag and thrust in whole ticks (and the
// release's fraction).
static void engine_turn(object *obj, fix k)
{
    physics_info *pi = &obj->mtype.phys_info;
    int n;
    fix r = 0;
    if (Zol_fix_physics_steps) {
        fix a = FrameTime + Turn_step_acc;
        n = a > MAX_TICK_TIME ? 32 : a / TICK;
        // The unused time moves to the next step: two steps of 1500 run one tick each and leave
        // 476, then 952.
        Turn_step_acc = a % TICK;
    } else {
        n = FrameTime / TICK;
        // The remainder becomes a 16.16 fraction of a tick: 512 * 64 is 0.5.
        r = (FrameTime % TICK) * 64;
    }
    fix keep = F1_0 - k;
    if (pi->flags & PF_USES_THRUST) {
        fix_vector accel;
        vm_vec_copy_scale(&accel, &pi->rotthrust, fix_div(F1_0, pi->mass));
        for (int i = 0; i < n; i++) {
            vm_vec_add2(&pi->rotvel, &accel);
            vm_vec_scale(&pi->rotvel, keep);
        }
        // The last partial tick scales both the thrust and the drag by r; r is 0 when the
        // remainder is carried instead.
        vm_vec_scale_add2(&pi->rotvel, &accel, r);
        vm_vec_scale(&pi->rotvel, F1_0 - fix_mul(k, r));
    } else {
        fix total = F1_0;
        for (int i = 0; i < n; i++)
            total = fix_mul(total, keep);
        // Without thrust the ticks differ only by the drag factor, so the factors are multiplied
        // together and applied once.
        vm_vec_scale(&pi->rotvel, fix_mul(total, F1_0 - fix_mul(k, r)));
    }
}

void zol_player_turn_step(object *obj)
{
    physics_info *pi = &obj->mtype.phys_info;
    fix k = 5 * pi->drag;
    fix h;
    // Drag and mass must be nonzero because the formula below divides by both.
    int improved = Zol_improved_physics && Zol_player_walk && pi->drag && pi->mass;
    if (improved) {
        pi->rotvel.x = pi->rotvel.z = 0;
        // This sets the speed at which a tick's thrust and drag cancel out, so there is no run-up.
        // With k 0.25 and an acceleration of 1.0 it is 3.0, since (3 + 1) * 0.75 is 3 again.
        pi->rotvel.y = fix_mul(fix_div(F1_0 - k, k), fix_div(pi->rotthrust.y, pi->mass));
    } else {
        const fix_vector &v = pi->rotvel, &t = pi->rotthrust;
        if (!v.x && !v.y && !v.z && !t.x && !t.y && !t.z)
            return;
    }
    if (!improved && Zol_fix_turn_ramp && pi->drag && pi->mass) {
        h = ramped_turn(pi, k);
    } else {
        // With the ramp setting on and no drag, the rotational velocity is used as it stands.
        if (!improved && !(Zol_fix_turn_ramp && !pi->drag))
            engine_turn(obj, k);
        if (Zol_fix_turn_ramp) {
            int64_t t = (int64_t)FrameTime * pi->rotvel.y + Turn_rest_heading;
            Turn_rest_heading = pi->rotvel.y ? (fix)(t & 0xFFFF) : 0;
            h = (fix)(t >> 16);
        } else {
            h = (fix)(((int64_t)FrameTime * pi->rotvel.y) >> 16);
        }
    }
    fix_angles turn{0, 0, (fixang)h};
    fix_matrix rotation, turned;
    vm_angles_2_matrix(&rotation, &turn);
    vm_matrix_x_matrix(&turned, &obj->orientation, &rotation);
    // Rebuilding the matrix from its forward and up vectors keeps rounding errors from skewing the
    // axes over many steps.
    vm_vector_2_matrix(&obj->orientation, &turned.fvec, &turned.uvec, nullptr);
}

// ---- jump ----

void zol_player_jump(object *obj)
{
    // While levitating, the key only ends the effect; a jump needs another press.
    if (obj->effects & EFFECT_LEVITATE) {
        obj->effects &= ~EFFECT_LEVITATE;
        zol_msg("%s", zol_tr("Levitate cancelled."));
        return;
    }
    if ((Zol_player_state & WALK_JUMPING) || (obj->effects & EFFECT_FLYING))
        return;
    // Standing up comes before the floor test because it can move the object; without headroom
    // there is no jump.
    if (Zol_crouched && !zol_player_refit_height(obj))
        return;
    int climbing = (Zol_player_state & WALK_CLIMBING) != 0;
    if (Zol_fix_jump_path) {
        if (Zol_ladder_exit > LADDER_EXIT_NONE)
            return;
        Zol_jump_from_climb = climbing;
        // Away from a ladder the floor must be within 3.0, unless the improved jump allows it for
        // the first 0.15 s in the air.
        if (!climbing && zol_get_floor_dist(obj) > JUMP_FLOOR_LIMIT &&
            !(Zol_improved_jump && Zol_air_time <= LATE_JUMP_TIME))
            return;
        Zol_ladder_seg = -1;
        Zol_jump_time = 0;
        Zol_thief_bits &= ~0x20;
        Zol_player_state = (uint8_t)((Zol_player_state & 0x7F) | WALK_JUMPING);
    } else {
        if (!climbing && zol_get_floor_dist(obj) > JUMP_FLOOR_LIMIT)
            return;
        Zol_jump_time = 0;
        Zol_player_state |= WALK_JUMPING;
    }
    // Taken last, so it includes any lift from standing up.
    Zol_jump_base_y = obj->pos.y;
}

// ---- landing ----

int zol_floor_surface(int segnum)
{
    if (segnum < 0 || segnum > Highest_segment_index)
        return 0;
    return Segments[segnum].sides[3].surface_kind & 3;
}

void zol_player_fall_check(object *obj)
{
    constexpr uint32_t floats = EFFECT_LEVITATE | EFFECT_FLYING | EFFECT_FEATHER_FALL;
    if ((Zol_player_state & WALK_FALLING) && !(obj->effects & floats)) {
        fix drop = Zol_fall_start_y - obj->pos.y;
        // Two world units make one foot, so the shift by 17 turns a drop of 40.0 into 20 feet.
        int feet = drop >> 17;
        if (feet > 0)
            Rpobj.log("fall: the player fell %d quendar feet (0x6C8C8)", feet);
        if (feet > FALL_DAMAGE_FEET) {
            int n = feet / 10;
            // For 20 feet n is 2, so damage is 2 plus a remainder modulo 11, at most 12; water
            // halves it.
            int damage = n + zol_rand() % (5 * n + 1);
            if (zol_floor_surface(obj->segnum) == SURFACE_WATER)
                damage >>= 1;
            int objnum = (int)(obj - Objects);
            _mprintf(0, "QMV: Object %d fell %d quendar feet.\n", objnum, feet);
            if (obj == ConsoleObject) {
                int sound = player_type_sound("land_sound");
                // Without the sound fix, falls of 200 feet or more pass -1 in place of the landing
                // sound.
                if (!Zol_fix_fall_sound && feet >= FALL_SOUND_FEET)
                    sound = -1;
                if (World_sound.landing)
                    World_sound.landing(objnum, sound, F1_0, FALL_SOUND_REACH);
                zol_msg(zol_tr_fmt("You fell %d feet!"), feet);
                Rpobj.damage_player(obj, nullptr, i2f(damage));
            }
        }
    }
    // Runs even when no fall was under way, so the next fall is measured from here and a finished
    // one isn't charged twice.
    Zol_fall_start_y = obj->pos.y;
    Zol_player_state &= (uint8_t)~WALK_FALLING;
}
