// Scenery motion: the push, settle and sound passes of each frame.
#include "engine/creatures/scenerymove.h"

#include <cmath>

#include "engine/base/zrand.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/scenery.h"
#include "engine/world/gamestate.h"
#include "engine/world/soundreq.h"
#include "engine/world/fvi.h"
#include "engine/world/object.h"
#include "engine/world/solid.h"

static constexpr fix STILL = 0x70;
static constexpr fix NEAR_FLOOR = 0x1000; // 1/16
static constexpr fix SLIDE_TAU_FIX = 0xC00; // 0.046875 s
static constexpr double SLIDE_TAU = 0.046875;
static constexpr int SCRAPE_SOUND = 2706;
static constexpr fix SCRAPE_START = 0x1998;
static constexpr fix SCRAPE_HOLD = 0x2000;

static double units(fix f) { return f / 65536.0; }

static void stop_piece(int i, bool solid)
{
    object *obj = &Objects[i];
    obj->mtype.phys_info.velocity = {0, 0, 0};
    Dressing_slide[i] = {0, 0, 0};
    Dressing_fall[i] = 0;
    if (!solid || Dressing_move_time[i] > 0) {
        zol_obj_log("push: obj %d %s stops at %.2f %.2f %.2f", i, zol_object_name(obj), units(obj->pos.x),
                    units(obj->pos.y), units(obj->pos.z));
        if (Obj_log && obj->render_type == RT_POLYOBJ)
            dressing_floor_line(obj, "push stop");
    }
}

// The slide-out after a push; 1 when the piece goes on.
static bool slide_out(int i, fix_vector &v)
{
    if (!Zol_fix_push_rate)
        return vm_vec_mag_quick(&v) > STILL;
    if (!Dressing_slid[i]) {
        if (vm_vec_mag_quick(&v) > STILL)
            return true;
        Dressing_slid[i] = 1;
        Dressing_slide[i] = {0, 0, 0};
        if (FrameTime >= 1 && FrameTime < SLIDE_TAU_FIX) {
            double t = units(FrameTime), e = std::exp(-t / SLIDE_TAU);
            double k = (SLIDE_TAU - t) * 1.3 * (1 - e) / t;
            Dressing_slide[i].x = (fix)(Dressing_vpush[i].x * k);
            Dressing_slide[i].z = (fix)(Dressing_vpush[i].z * k);
        }
    }
    v.x += Dressing_slide[i].x;
    v.z += Dressing_slide[i].z;
    return vm_vec_mag_quick(&v) > STILL;
}

// Moves the piece by the step when the new point lies in a segment.
static void move_by(object *obj, const fix_vector *step)
{
    fix_vector to;
    vm_vec_add(&to, &obj->pos, step);
    zol_obj_place(obj, &to);
}

// The wall stage of a step d x f; 1 when the way was free.
static bool wall_stage(object *obj, const fix_vector &d, fix f, fix r, fix hh)
{
    fix_vector part;
    vm_vec_copy_scale(&part, &d, f);
    if (Zol_fix_push_wall) {
        fix w = dressing_wall_free(obj, &part);
        if (w > 0xFFFF) {
            move_by(obj, &part);
            return true;
        }
        fix wf = fix_mul(w, f);
        if (wf != 0) {
            vm_vec_copy_scale(&part, &d, wf);
            move_by(obj, &part);
        }
        return false;
    }
    fix_vector to;
    vm_vec_add(&to, &obj->pos, &d);
    fvi_query q = {&obj->pos, &to, obj->segnum, r / 2, (int16_t)(obj - Objects), nullptr, 0};
    fvi_info hit;
    fvi_zol_mode mode;
    mode.body = FVI_BODY_WALKING;
    mode.rad2 = hh;
    int fate = find_vector_intersection_mode(&q, &hit, mode);
    if (fate == HIT_NONE) {
        move_by(obj, &part);
        return true;
    }
    if (fate == HIT_WALL && hit.hit_normal.y > F0_5)
        obj->mtype.phys_info.velocity.y = 0;
    return false;
}

static void push_one(int i, bool solid)
{
    object *obj = &Objects[i];
    if (obj->type != OBJ_DRESSING || obj->signature != Dressing_sig[i] || (obj->flags & OF_SHOULD_BE_DEAD)) {
        Dressing_fall[i] = 0;
        return;
    }
    fix_vector &v = obj->mtype.phys_info.velocity;
    v.x /= 8;
    v.z /= 8;
    if (solid) {
        v.y = 0;
        Dressing_awake[i] = 1;
    } else {
        v.y /= 2;
        fix floor;
        if (dressing_floor_below(obj, &floor)) {
            fix b;
            if (!model_box_bottom(obj, &b))
                b = -obj->size;
            fix d = obj->pos.y + b - floor;
            if (d > NEAR_FLOOR)
                v.y -= 3 * d;
            else
                v.y = 0;
        }
    }
    if (!slide_out(i, v)) {
        stop_piece(i, solid);
        return;
    }
    fix_vector d = {fix_mul(v.x, FrameTime), fix_mul(v.y, FrameTime), fix_mul(v.z, FrameTime)};
    if (!Zol_fix_push_body) {
        if (zol_rand() % 7 == 2)
            d.x *= 2;
        if (zol_rand() % 7 == 2)
            d.z *= 2;
    }
    fix r, hh;
    dressing_body(obj, &r, &hh);
    fix_vector before = obj->pos, to;
    vm_vec_add(&to, &obj->pos, &d);
    fix frac;
    int o = dressing_sweep(obj, &obj->pos, &to, Zol_fix_push_body ? r : r / 2, hh, &frac);
    bool free_way = false;
    if (o < 0)
        free_way = wall_stage(obj, d, F1_0, r, hh);
    else {
        if (Objects[o].type == OBJ_DRESSING)
            push_dressing(obj, &Objects[o], Zol_fix_push_body ? Dressing_str[i] : 32767);
        if (Zol_fix_push_body) {
            fix len = vm_vec_mag(&d);
            fix f = len > 0 ? frac - fix_div(F1_0 / 4, len) : frac;
            if (f > 0)
                wall_stage(obj, d, f, r, hh);
        }
    }
    if (o < 0 && free_way) {
        if (Zol_fix_push_rate && Dressing_slid[i]) {
            v.x -= Dressing_slide[i].x;
            v.z -= Dressing_slide[i].z;
            fix decay = (fix)(std::exp(-units(FrameTime) / SLIDE_TAU) * 65536);
            Dressing_slide[i].x = fix_mul(Dressing_slide[i].x, decay);
            Dressing_slide[i].z = fix_mul(Dressing_slide[i].z, decay);
        }
    } else {
        v.x = v.z = 0;
        Dressing_slide[i] = {0, 0, 0};
    }
    if (vm_vec_dist_quick(&before, &obj->pos) > STILL)
        Dressing_moved[i] = 1;
}

void dressing_push_pass(void)
{
    bool solid = zol_solid_on() != 0;
    for (int i = 0; i <= Highest_object_index; i++)
        if (Dressing_fall[i])
            push_one(i, solid);
}

static void rest(int i)
{
    Dressing_awake[i] = 0;
    Dressing_vy[i] = 0;
}

// Moves a solid piece up or down; 0 when the point lies in no segment.
static int lift(object *obj, fix dy)
{
    if (dy == 0)
        return 1;
    fix_vector to = obj->pos;
    to.y += dy;
    return zol_obj_place(obj, &to);
}

// The solid bodies of the scenery, built once a settle pass: a piece's
// search for its support reads them, and a piece that moves builds its own
// again, so that the pieces after it see where it went.
static solid_body Settle_body[MAX_OBJECTS];
static uint8_t Settle_solid[MAX_OBJECTS];

static void settle_body_update(int k)
{
    Settle_solid[k] = Objects[k].type == OBJ_DRESSING && zol_solid_get(&Objects[k], &Settle_body[k]);
}

// Moves a settling piece vertically and builds its body again.
static int settle_lift(int i, fix dy)
{
    int ok = lift(&Objects[i], dy);
    settle_body_update(i);
    return ok;
}

static void settle_one(int i)
{
    object *obj = &Objects[i];
    if (!Settle_solid[i]) {
        rest(i);
        return;
    }
    const solid_body &me = Settle_body[i];
    bool found = false, on_top = false;
    double support = 0;
    fix floor;
    if (dressing_floor_below(obj, &floor)) {
        support = units(floor);
        found = true;
    }
    for (int k = 0; k <= Highest_object_index; k++) {
        if (k == i || !Settle_solid[k])
            continue;
        const solid_body &b = Settle_body[k];
        if (b.top > me.bottom + 3.0 || b.bottom >= me.bottom)
            continue;
        if (!zol_solid_inside(&b, me.cx, me.cz, 0) && !zol_solid_inside(&me, b.cx, b.cz, 0))
            continue;
        if (!found || b.top > support) {
            support = b.top;
            found = true;
            on_top = true;
        }
    }
    if (!found) {
        rest(i);
        return;
    }
    double gap = me.bottom - support;
    if (Dressing_awake[i] == 1 && (gap >= 0.5 || (Dressing_vy[i] < 0 && gap > 0))) {
        Dressing_vy[i] -= fix_mul(FrameTime, DRESSING_GRAVITY);
        fix step = fix_mul(Dressing_vy[i], FrameTime);
        fix g = (fix)(gap * 65536);
        if (-step >= g) {
            zol_obj_log("fall: obj %d %s lands at %.2f", i, zol_object_name(obj), support);
            rest(i);
            settle_lift(i, -g);
        } else if (!settle_lift(i, step))
            rest(i);
        return;
    }
    if (on_top && gap > -3.0 && gap < -0.05) {
        zol_obj_log("fall: obj %d %s is put onto the top at %.2f, up %.2f", i, zol_object_name(obj), support, -gap);
        rest(i);
        settle_lift(i, (fix)(-gap * 65536));
        return;
    }
    rest(i);
}

void dressing_settle_pass(void)
{
    int any = 0;
    for (int i = 0; i <= Highest_object_index && !any; i++)
        any = Dressing_awake[i];
    if (!any)
        return;
    for (int k = 0; k <= Highest_object_index; k++)
        settle_body_update(k);
    for (int i = 0; i <= Highest_object_index; i++)
        if (Dressing_awake[i])
            settle_one(i);
}

void dressing_sound_pass(void)
{
    for (int i = 0; i < MAX_OBJECTS; i++) {
        bool scenery = i <= Highest_object_index && Objects[i].type == OBJ_DRESSING;
        if (Dressing_moved[i] && scenery) {
            Dressing_move_time[i] += FrameTime;
            Dressing_snd_hold[i] = SCRAPE_HOLD;
            if (!Dressing_snd_on[i] && Dressing_move_time[i] > SCRAPE_START) {
                snd_link_to_object2(SCRAPE_SOUND, (int16_t)i, 1, 0x8000, 200 * F1_0);
                Dressing_snd_on[i] = 1;
            }
            Dressing_moved[i] = 0;
            continue;
        }
        Dressing_moved[i] = 0;
        if (Dressing_snd_hold[i] <= 0)
            continue;
        Dressing_snd_hold[i] -= FrameTime;
        if (Dressing_snd_hold[i] > 0)
            continue;
        if (scenery && Obj_log && Objects[i].render_type == RT_POLYOBJ)
            dressing_floor_line(&Objects[i], "move end");
        if (Dressing_snd_on[i])
            snd_kill_linked_to_object(i);
        Dressing_snd_on[i] = 0;
        Dressing_move_time[i] = 0;
    }
}

void dressing_move_frame(void)
{
    if (zol_solid_on())
        dressing_settle_pass();
    dressing_push_pass();
    dressing_sound_pass();
}
