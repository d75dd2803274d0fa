// Scenery motion: the push, settle and sound passes of each frame.
#include "engine/creatures/scenerymove.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/zrand.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/scenery.h"
#include "engine/world/gamestate.h"
#include "engine/sound/digi.h"
#include "engine/world/fvi.h"
#include "engine/world/gamemine.h"
#include "engine/world/walls.h"
#include "engine/world/object.h"
#include "engine/world/solid.h"

static constexpr fix STILL = 0x70;
static constexpr fix NEAR_FLOOR = 0x1000;   // 1/16
static constexpr fix SLIDE_TAU_FIX = 0xC00; // 0.046875 s
static constexpr double SLIDE_TAU = 0.046875;
static constexpr int SCRAPE_SOUND = 2706;
static constexpr fix SCRAPE_START = 0x1998;
static constexpr fix SCRAPE_HOLD = 0x2000;

static double units(fix f)
{
    return f / 65536.0;
}

// ---- The push pass ----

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
        dressing_set_awake(i, 1);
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
        dressing_set_moved(i);
}

void dressing_push_pass(void)
{
    bool solid = zol_solid_on() != 0;
    for (int i = slotset_next(&Dressing_fall_set, 0); i >= 0 && i <= Highest_object_index;
         i = slotset_next(&Dressing_fall_set, i + 1)) {
        if (Dressing_fall[i])
            push_one(i, solid);
        if (!Dressing_fall[i])
            slotset_remove(&Dressing_fall_set, i);
    }
}

// ---- The solid bodies and their grid ----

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

// The solid pieces of the pass, and a grid of their footprint centres: a
// piece looks for its support only in the cells within reach of it. The
// reach of a body bounds the distance between its centre and any point of
// its footprint (its axes may lean from square when the piece tilts).
static int16_t Settle_list[MAX_OBJECTS];
static int Settle_n;
static constexpr int GRID_BUCKETS = 256;
static int16_t Grid_head[GRID_BUCKETS];
static int16_t Grid_next[MAX_OBJECTS];
static double Grid_cx[MAX_OBJECTS], Grid_cz[MAX_OBJECTS];
static double Grid_cell, Grid_reach;
static bool Grid_on; // off: the search reads the whole list

static double body_reach(const solid_body &b)
{
    double u = std::fmax(std::fabs(b.umin), std::fabs(b.umax)) + b.radius;
    double v = std::fmax(std::fabs(b.vmin), std::fabs(b.vmax)) + b.radius;
    double c = std::fabs(b.ux * b.vx + b.uz * b.vz);
    if (!(c < 0.999))
        return INFINITY;
    return std::sqrt(u * u + v * v) / std::sqrt(1 - c) * (1 + 1e-9) + 1e-9;
}

static bool grid_cell(double x, double z, int64_t *ix, int64_t *iz)
{
    double gx = std::floor(x / Grid_cell), gz = std::floor(z / Grid_cell);
    if (!(std::fabs(gx) < 1e9 && std::fabs(gz) < 1e9))
        return false;
    *ix = (int64_t)gx;
    *iz = (int64_t)gz;
    return true;
}

static int grid_bucket(int64_t ix, int64_t iz)
{
    return (int)(((uint64_t)ix * 73856093u ^ (uint64_t)iz * 19349663u) & (GRID_BUCKETS - 1));
}

static void grid_build(void)
{
    Grid_on = false;
    double reach = 0;
    for (int n = 0; n < Settle_n; n++)
        reach = std::fmax(reach, body_reach(Settle_body[Settle_list[n]]));
    if (!(reach < 1e6) || Settle_n < 8)
        return;
    Grid_reach = reach;
    Grid_cell = std::fmax(2 * reach, 1.0);
    for (int16_t &h : Grid_head)
        h = -1;
    for (int n = 0; n < Settle_n; n++) {
        int k = Settle_list[n];
        int64_t ix, iz;
        if (!grid_cell(Settle_body[k].cx, Settle_body[k].cz, &ix, &iz))
            return;
        int b = grid_bucket(ix, iz);
        Grid_next[k] = Grid_head[b];
        Grid_head[b] = (int16_t)k;
        Grid_cx[k] = Settle_body[k].cx;
        Grid_cz[k] = Settle_body[k].cz;
    }
    Grid_on = true;
}

static void settle_body_update(int k)
{
    bool was = Settle_solid[k];
    Settle_solid[k] = Objects[k].type == OBJ_DRESSING && zol_solid_get(&Objects[k], &Settle_body[k]);
    if (!Settle_solid[k])
        return;
    if (!was) {
        if (Settle_n < MAX_OBJECTS)
            Settle_list[Settle_n++] = (int16_t)k;
        Grid_on = false;
    } else if (Grid_on && (Settle_body[k].cx != Grid_cx[k] || Settle_body[k].cz != Grid_cz[k] ||
                           body_reach(Settle_body[k]) > Grid_reach)) {
        Grid_on = false;
    }
}

// ---- The floor casts and their memo ----

// The down casts of the pieces, kept while the piece, its segment and the
// walls stay as they were: the same cast from the same point through the
// same walls meets the same floor.
struct floor_memo {
    fix_vector pos;
    fix floor;
    int32_t signature;
    int32_t walls;
    int16_t segnum;
    uint8_t valid, found;
};
static floor_memo Floor_memo[MAX_OBJECTS];
static int32_t Walls_count; // one more whenever what a cast may pass changed
static uint8_t Walls_seen[MAX_WALLS][2];
static int Walls_seen_mine = -1, Walls_seen_open, Walls_seen_cheat;

void dressing_settle_forget(void)
{
    for (floor_memo &m : Floor_memo)
        m.valid = 0;
}

// What decides whether a cast passes a side: the walls' types and flags,
// the open-walls switch and the physics cheat (for the player's slot).
static void walls_check(void)
{
    bool same = Walls_seen_mine == Mine_generation && Walls_seen_open == Fvi_zol_open_walls &&
                Walls_seen_cheat == Physics_cheat_flag;
    for (int w = 0; w < MAX_WALLS; w++) {
        if (Walls_seen[w][0] != Walls[w].type || Walls_seen[w][1] != Walls[w].flags) {
            same = false;
            Walls_seen[w][0] = Walls[w].type;
            Walls_seen[w][1] = Walls[w].flags;
        }
    }
    if (same)
        return;
    Walls_seen_mine = Mine_generation;
    Walls_seen_open = Fvi_zol_open_walls;
    Walls_seen_cheat = Physics_cheat_flag;
    Walls_count++;
}

static int settle_floor(int i, fix *floor)
{
    object *obj = &Objects[i];
    floor_memo &m = Floor_memo[i];
    if (m.valid && m.walls == Walls_count && m.signature == obj->signature && m.segnum == obj->segnum &&
        m.pos.x == obj->pos.x && m.pos.y == obj->pos.y && m.pos.z == obj->pos.z) {
        *floor = m.floor;
        return m.found;
    }
    m.found = (uint8_t)dressing_floor_below(obj, &m.floor);
    m.valid = 1;
    m.walls = Walls_count;
    m.signature = obj->signature;
    m.segnum = (int16_t)obj->segnum;
    m.pos = obj->pos;
    *floor = m.floor;
    return m.found;
}

// ---- Settling ----

// Moves a settling piece vertically and builds its body again.
static int settle_lift(int i, fix dy)
{
    int ok = lift(&Objects[i], dy);
    settle_body_update(i);
    return ok;
}

// Piece k as a support of the body me: the highest top so far.
static void support_candidate(int i, int k, const solid_body &me, bool *found, bool *on_top, double *support)
{
    if (k == i || !Settle_solid[k])
        return;
    const solid_body &b = Settle_body[k];
    if (b.top > me.bottom + 3.0 || b.bottom >= me.bottom)
        return;
    if (!zol_solid_inside(&b, me.cx, me.cz, 0) && !zol_solid_inside(&me, b.cx, b.cz, 0))
        return;
    if (!*found || b.top > *support) {
        *support = b.top;
        *found = true;
        *on_top = true;
    }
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
    if (settle_floor(i, &floor)) {
        support = units(floor);
        found = true;
    }
    // The highest top wins whatever the order of the candidates; a piece
    // met twice (two cells in one bucket) changes nothing.
    int64_t x0, z0, x1, z1;
    double r = Grid_reach;
    if (Grid_on && grid_cell(me.cx - r, me.cz - r, &x0, &z0) && grid_cell(me.cx + r, me.cz + r, &x1, &z1) &&
        (x1 - x0 + 1) * (z1 - z0 + 1) <= GRID_BUCKETS) {
        for (int64_t gx = x0; gx <= x1; gx++)
            for (int64_t gz = z0; gz <= z1; gz++)
                for (int k = Grid_head[grid_bucket(gx, gz)]; k >= 0; k = Grid_next[k])
                    support_candidate(i, k, me, &found, &on_top, &support);
    } else {
        for (int n = 0; n < Settle_n; n++)
            support_candidate(i, Settle_list[n], me, &found, &on_top, &support);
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

// The first awake slot at or above i (the list drops the slots found at
// rest); -1 none.
static int next_awake(int i)
{
    for (i = slotset_next(&Dressing_awake_set, i); i >= 0 && i <= Highest_object_index;
         i = slotset_next(&Dressing_awake_set, i + 1)) {
        if (Dressing_awake[i])
            return i;
        slotset_remove(&Dressing_awake_set, i);
    }
    return -1;
}

void dressing_settle_pass(void)
{
    int i = next_awake(0);
    if (i < 0)
        return;
    Settle_n = 0;
    for (int k = 0; k <= Highest_object_index; k++) {
        Settle_solid[k] = Objects[k].type == OBJ_DRESSING && zol_solid_get(&Objects[k], &Settle_body[k]);
        if (Settle_solid[k])
            Settle_list[Settle_n++] = (int16_t)k;
    }
    grid_build();
    walls_check();
    for (; i >= 0; i = next_awake(i + 1))
        settle_one(i);
}

// ---- The sound pass ----

void dressing_sound_pass(void)
{
    // Only a slot that moved or still holds its scrape does anything here.
    for (int i = slotset_next(&Dressing_sound_set, 0); i >= 0; i = slotset_next(&Dressing_sound_set, i + 1)) {
        if (!Dressing_moved[i] && Dressing_snd_hold[i] <= 0) {
            slotset_remove(&Dressing_sound_set, i);
            continue;
        }
        bool scenery = i <= Highest_object_index && Objects[i].type == OBJ_DRESSING;
        if (Dressing_moved[i] && scenery) {
            Dressing_move_time[i] += FrameTime;
            Dressing_snd_hold[i] = SCRAPE_HOLD;
            if (!Dressing_snd_on[i] && Dressing_move_time[i] > SCRAPE_START) {
                digi_link_sound_to_object2(SCRAPE_SOUND, (int16_t)i, 1, 0x8000, 200 * F1_0);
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
            digi_kill_sound_linked_to_object(i);
        Dressing_snd_on[i] = 0;
        Dressing_move_time[i] = 0;
    }
}

// ---- The frame ----

#ifndef NDEBUG
// Every slot whose state is set must be in its list; a slot missing means
// a writer of the arrays that did not add it.
static void lists_check(void)
{
    for (int i = 0; i < MAX_OBJECTS; i++)
        if ((Dressing_fall[i] && !slotset_has(&Dressing_fall_set, i)) ||
            (Dressing_awake[i] && !slotset_has(&Dressing_awake_set, i)) ||
            ((Dressing_moved[i] || Dressing_snd_hold[i] > 0) && !slotset_has(&Dressing_sound_set, i))) {
            std::fprintf(stderr, "scenery: slot %d has its state set but is not in its list\n", i);
            std::abort();
        }
}
#endif

void dressing_move_frame(void)
{
#ifndef NDEBUG
    lists_check();
#endif
    if (zol_solid_on())
        dressing_settle_pass();
    dressing_push_pass();
    dressing_sound_pass();
}
