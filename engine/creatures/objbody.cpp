// Creature state, animation and body helpers with their per-model caches.
#include "engine/creatures/objbody.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/strutil.h"
#include "engine/base/vecmat.h"
#include "engine/character/combatframe.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/sight.h"
#include "engine/data/polyframe.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/walkphys.h"

// ---- Creature state ----

int is_hostile(const object *obj)
{
    return (obj->zol_flags & ZF_HOSTILE) != 0;
}

// Unlike is_hostile, which reads the flag of any object, this answers 0 for everything but a
// creature.
int zol_creature_is_hostile(const object *obj)
{
    return obj->type == OBJ_ROBOT && is_hostile(obj);
}

int is_flying(const object *obj)
{
    // The effect counts for an object of any type; the type's own flag is read only for a creature
    // whose id lies within both the loaded types and the array.
    if (obj->effects & FX_FLYING)
        return 1;
    return obj->type == OBJ_ROBOT && obj->id < N_robot_types && obj->id < MAX_ROBOT_TYPES &&
           (Monster_info[obj->id].flags & MONSTER_FLYING);
}

// ---- Animation and speed ----

fix state_time(const polymodel *pm, int state)
{
    // No model or a state out of range gives a time of 0.
    return pm && state >= 0 && state < N_ANIM_STATES_ALL ? pm->state_times[state] : 0;
}

int set_anim(object *obj, int state)
{
    // The state is stored even when it is out of range; only the frame then falls back to 0.
    obj->anim_state = (int16_t)state;
    obj->anim_frame = state >= 0 && state < N_ANIM_STATES_ALL ? Zol_anim_first[state] : 0;
    return obj->anim_frame;
}

// The repaired speeds of a creature kind: run and walk.
struct kind_speed {
    // Matched without regard to case. The speeds are 16.16 fixed point, and in both tables below
    // walking is half of running.
    const char *name;
    fix run, walk;
};
// Consulted only while improved_ai() holds, and before the big creatures.
static const kind_speed Spider_speeds[] = {
    {"gSpider", 30 << 16, 15 << 16}, {"sSpider", 0x258000, 0x12C000}, // 37.5, 18.75
};
// Consulted only with Zol_fix_monster_speed set, for a creature the spider table did not settle.
static const kind_speed Big_speeds[] = {
    {"Ogre2", 22 << 16, 11 << 16},
    {"armOgre", 22 << 16, 11 << 16},
    {"Troll", 30 << 16, 15 << 16},
    {"armTroll", 30 << 16, 15 << 16},
};

template <size_t N> static const kind_speed *kind_of(const kind_speed (&table)[N], const char *name)
{
    for (const kind_speed &k : table)
        if (str_caseeq(k.name, name))
            return &k;
    return nullptr;
}

// State -1 stands for the object's current one. The model gives the speeds, a repaired kind
// replaces run and walk, the state picks one of them, and haste or slowness scales the result. A
// state with no speed of its own gives 0.
fix anim_speed(const object *obj, int state)
{
    const polymodel *pm = obj_model(obj);
    if (!pm)
        return 0;
    if (state == -1)
        state = obj->anim_state;
    fix w = pm->anim_speeds[0], r = pm->anim_speeds[1];
    if (obj->type == OBJ_ROBOT && obj->id < N_robot_types && obj->id < MAX_ROBOT_TYPES) {
        const char *name = Monster_info[obj->id].name;
        const kind_speed *k = improved_ai() ? kind_of(Spider_speeds, name) : nullptr;
        if (!k && Zol_fix_monster_speed)
            k = kind_of(Big_speeds, name);
        if (k)
            r = k->run, w = k->walk;
    }
    fix speed = 0;
    if (state >= ANIM_WALK && state <= ANIM_SIDLE_L)
        speed = w;
    else if (state == ANIM_RUN)
        speed = r;
    else if (state >= 13 && state <= 18)
        speed = pm->anim_speeds[2 + state - 13];
    // Haste is tested first and wins when both effects are set. A run of 22 becomes 44 hasted and
    // 11 slowed.
    if (obj->effects & FX_HASTE)
        return speed * 2;
    if (obj->effects & FX_SLOW)
        return speed / 2;
    return speed;
}

// ---- Bodies and weapon spheres ----

static int has_body(const polymodel *pm)
{
    // The arrays are tested as well as the flag, because callers read entry 0 without a further
    // check.
    return pm && (pm->flags & POF_BODY) && pm->body_radius && pm->body_height;
}

// At least one frame is required, since torso_cylinder falls back to frame 0.
static int has_torso(const polymodel *pm)
{
    return pm && (pm->flags & POF_TORSO) && pm->torso_center && pm->torso_radius && pm->torso_height &&
           pm->n_frames > 0;
}

// The size of a body other than the player's, its model looked up.
static void model_body_size(const object *obj, const polymodel *pm, fix *radius, fix *half_height)
{
    // Entry 0 holds the rest pose, so this size does not change with the animation. Without body
    // data the object's size serves as both radius and half height.
    if (has_body(pm)) {
        *radius = pm->body_radius[0];
        *half_height = pm->body_height[0];
        return;
    }
    *radius = *half_height = obj->size;
}

// The player gets the fixed size here whatever model is loaded; only zol_get_body_cylinder looks
// at the player's body model.
void zol_get_body_size(const object *obj, fix *radius, fix *half_height)
{
    if (obj->type == OBJ_PLAYER) {
        *radius = PLAYER_BODY_RADIUS;
        *half_height = PLAYER_BODY_HALF_HEIGHT;
        return;
    }
    model_body_size(obj, obj_model(obj), radius, half_height);
}

// The torso cylinder of a frame: the offset turned by the orientation.
static void torso_cylinder(const object *obj, const polymodel *pm, int frame, fix_vector *centre, fix *radius,
                           fix *half_height)
{
    // A frame outside the model's range uses the torso of frame 0, which has_torso guarantees to
    // exist.
    if (frame < 0 || frame >= pm->n_frames)
        frame = 0;
    fix_matrix back;
    fix_vector offset;
    // The offset is stored in the model's own axes. The transpose of a rotation is its inverse, so
    // rotating by it turns the offset into world axes before the position is added.
    vm_copy_transpose_matrix(&back, &obj->orientation);
    vm_vec_rotate(&offset, &pm->torso_center[frame], &back);
    vm_vec_add(centre, &obj->pos, &offset);
    *radius = pm->torso_radius[frame];
    *half_height = pm->torso_height[frame];
}

// The centre is the object's position unless a torso is used, which alone moves it. So the
// cylinder can lean away from the position in an animation, where zol_get_body_size reports a
// steady size.
void zol_get_body_cylinder(const object *obj, fix_vector *centre, fix *radius, fix *half_height)
{
    *centre = obj->pos;
    if (obj->type == OBJ_PLAYER) {
        // The model count is tested first, so that the player's body model is not looked up when
        // too few models are present.
        const polymodel *pm = N_polygon_models > PLAYER_BODY_MODEL ? model_loaded(PLAYER_BODY_MODEL) : nullptr;
        if (Zol_player_walk && has_body(pm)) {
            if (has_torso(pm)) {
                // The player's frame comes from the combat view and not from anim_frame, which is
                // what creatures use below.
                torso_cylinder(obj, pm, zol_combat_view_frame(), centre, radius, half_height);
            } else {
                *radius = pm->body_radius[0];
                *half_height = pm->body_height[0];
            }
            return;
        }
        *radius = PLAYER_BODY_RADIUS;
        *half_height = PLAYER_BODY_HALF_HEIGHT;
        return;
    }
    const polymodel *pm = obj_model(obj);
    // Only creatures take the torso here; other objects with a torso in their model still get the
    // body or plain size.
    if (obj->type == OBJ_ROBOT && has_torso(pm)) {
        torso_cylinder(obj, pm, obj->anim_frame, centre, radius, half_height);
        return;
    }
    model_body_size(obj, pm, radius, half_height);
}

// The index is an animation frame. On 0 the centre and radius are left untouched, so a caller must
// test the result before using them.
int get_weapon_sphere(const object *obj, int index, fix_vector *centre, fix *radius)
{
    const polymodel *pm = obj_model(obj);
    if (!pm || !(pm->flags & POF_WEAPON) || !pm->weapon_center || !pm->weapon_radius || index < 0 ||
        index >= pm->n_frames)
        return 0;
    fix_matrix back;
    fix_vector offset;
    vm_copy_transpose_matrix(&back, &obj->orientation);
    vm_vec_rotate(&offset, &pm->weapon_center[index], &back);
    vm_vec_add(centre, &obj->pos, &offset);
    *radius = pm->weapon_radius[index];
    return 1;
}

// ---- The floor under a body ----

constexpr fix NO_FLOOR_DIST = 0x80000;     // 8.0
// 0x2000 of 65536 is 0.125.
constexpr fix FLOOR_PROBE_RADIUS = 0x2000; // 1/8
constexpr fix FLOOR_TOUCH = 6553;          // 0.1

// The distance from the feet, height below the position, to the floor: 0 when touching, at most
// about 8.0 looked for, and negative when the floor is above the feet. obj must be an element of
// Objects, because its number is taken from the pointer difference.
fix creature_floor_dist(object *obj, fix height)
{
    fix_vector down = obj->pos;
    down.y -= height + NO_FLOOR_DIST;
    fvi_query q{};
    q.p0 = &obj->pos;
    q.p1 = &down;
    q.startseg = obj->segnum;
    q.radius = FLOOR_PROBE_RADIUS;
    q.self_objnum = (int16_t)(obj - Objects);
    fvi_info hit{};
    fvi_zol_mode mode;
    mode.body = FVI_BODY_FLOOR_RAY;
    int r = find_vector_intersection_mode(&q, &hit, mode);
    // A start point outside its segment counts as standing on the floor, so no fall is reported.
    if (r == HIT_BAD_P0)
        return 0;
    if (r != HIT_WALL)
        return NO_FLOOR_DIST;
    // Half the probe radius is added to allow for the stop above the floor. With the position at
    // 10, height 3 and a hit at 7.0625 the result is 0.0625 + 10 - 7.0625 - 3 = 0; a hit at 5.0625
    // gives 2.
    fix d = FLOOR_PROBE_RADIUS / 2 + obj->pos.y - hit.hit_pnt.y - height;
    return std::abs(d) <= FLOOR_TOUCH ? 0 : d;
}

// A zero-radius ray straight down from a point; 1 with the height of the
// wall it meets.
static int ray_down(const fix_vector *from, int seg, fix length, const object *ignore, fix *height)
{
    fix_vector to = *from;
    to.y -= length;
    fvi_query q{};
    q.p0 = from;
    q.p1 = &to;
    q.startseg = seg;
    // -1 means that no object is left out. The radius is 0 because the query was cleared above.
    q.self_objnum = ignore ? (int16_t)(ignore - Objects) : (int16_t)-1;
    fvi_info hit{};
    if (find_vector_intersection(&q, &hit) != HIT_WALL)
        return 0;
    *height = hit.hit_pnt.y;
    return 1;
}

int floor_under_point(const object *obj, const fix_vector *point, fix *floor)
{
    // Tried from the highest down, so that a floor above the object's middle, such as a step or
    // ledge, is met from above; a start that lies outside the level moves on to the next lower
    // one.
    static const int Lifts[] = {12, 9, 6, 3, 0};
    for (int n : Lifts) {
        fix_vector start = obj->pos, target = *point;
        start.y += n << 16;
        target.x = point->x;
        // Only x and z of the point matter. The walk across is level at the lifted height, so the
        // point's own y has no influence.
        target.y = start.y;
        target.z = point->z;
        int s0 = find_point_seg(&start, obj->segnum);
        if (s0 < 0)
            continue;
        int s1 = find_point_seg(&target, s0);
        if (s1 < 0)
            continue;
        // Within one segment no ray is needed; otherwise something between the two points rules
        // out this lift.
        if (s0 != s1 && !ray_is_free(&start, s0, &target, obj))
            continue;
        // The first lift that reaches the point decides, even if the ray finds no floor; lower
        // ones are then not tried. From a position y of 5 and lift 9 the ray runs from 14 down to
        // -186.
        return ray_down(&target, s1, 200 << 16, obj, floor);
    }
    return 0;
}

// ---- The per-model caches ----

// One cached frame box per model.
struct points_cache {
    // The frame the box belongs to; -1 is the rest pose. State 2 remembers a failure, so a missing
    // box is not computed again at each call.
    int16_t frame;
    uint8_t state; // 0 not computed, 1 valid, 2 no box for the frame
    fix_vector min, max;
};
static points_cache Model_points[MAX_POLYGON_MODELS];
// In units of 1/256, with -1 for not computed. The array starts as zeros, which read as a finished
// lift of 0, so body_caches_reset must run before the first use.
static int16_t Feet_lift[MAX_POLYGON_MODELS][FEET_LIFT_FRAMES];

// Both caches go by model number alone and must be emptied whenever a number may stand for another
// model.
void body_caches_reset(void)
{
    std::memset(Model_points, 0, sizeof Model_points);
    for (auto &model : Feet_lift)
        for (int16_t &f : model)
            f = -1;
}

int model_points_box(const object *obj, int frame, fix_vector *box_min, fix_vector *box_max)
{
    if (!obj_model(obj))
        return 0;
    int m = obj->rtype.pobj_info.model_num;
    points_cache *c = &Model_points[m];
    // Only one frame is kept per model, so asking for two frames in turn computes a box each time.
    if (c->state == 0 || c->frame != frame) {
        c->frame = (int16_t)frame;
        c->state = polyobj_frame_points_box(m, frame, &c->min, &c->max) ? 1 : 2;
    }
    if (c->state != 1)
        return 0;
    *box_min = c->min;
    *box_max = c->max;
    return 1;
}

// 100.0 units in steps of 1/256, that is 25600, which still fits the int16_t of the cache.
constexpr int FEET_LIFT_CAP = 100 * 256;

// Tells how far the lowest point of a frame reaches below the bottom of the rest pose, so that a
// drawing can be raised by that much. A frame that stays above it gives 0, never a negative lift.
fix model_frame_feet_lift(int render_type, int model, int frame)
{
    if (render_type != RT_POLYOBJ)
        return 0;
    const polymodel *pm = model_loaded(model);
    if (!pm || frame < 0 || frame >= pm->n_frames || frame >= FEET_LIFT_FRAMES)
        return 0;
    int16_t &lift = Feet_lift[model][frame];
    if (lift < 0) {
        // Set before the boxes are asked for, so that a failure is also cached as no lift and not
        // tried again.
        lift = 0;
        fix_vector fmin, fmax, rmin, rmax;
        int rest_ok = 1;
        fix rest_bottom = 0;
        // The body's half height is preferred as the bottom; the box of the rest pose serves only
        // models without a body.
        if (has_body(pm))
            rest_bottom = -pm->body_height[0];
        else if (polyobj_frame_points_box(model, -1, &rmin, &rmax))
            rest_bottom = rmin.y;
        else
            rest_ok = 0;
        if (rest_ok && polyobj_frame_points_box(model, frame, &fmin, &fmax) && fmin.y < rest_bottom) {
            // Widened to 64 bits so that the difference cannot overflow. A bottom of -3.0 and a
            // frame reaching -3.5 differ by 32768, kept as 128 and returned as 32768, or 0.5; less
            // than 1/256 is lost.
            int64_t d = ((int64_t)rest_bottom - fmin.y) >> 8;
            lift = (int16_t)(d > FEET_LIFT_CAP ? FEET_LIFT_CAP : d);
        }
    }
    return (fix)lift << 8;
}

// ---- The floor log ----

static double u(fix v)
{
    // Fixed point to units, for the log only.
    return v / 65536.0;
}

void creature_floor_log(object *obj, const char *reason)
{
    const polymodel *pm = obj_model(obj);
    if (!Obj_log || obj->type != OBJ_ROBOT || !pm)
        return;
    int n = (int)(obj - Objects);
    int m = obj->rtype.pobj_info.model_num;
    const char *model_name = m < N_polygon_models ? Pof_names[m] : "-";
    fix floor = 0;
    // -9999 marks a floor or box that was not found; the differences printed from it then mean
    // nothing.
    double f = floor_under_point(obj, &obj->pos, &floor) ? u(floor) : -9999.0;
    fix_vector side{};
    if (obj->segnum >= 0 && obj->segnum <= Highest_segment_index)
        compute_center_point_on_side(&side, &Segments[obj->segnum], 3);
    fix hh = has_body(pm) ? pm->body_height[0] : obj->size;
    int frame = obj->anim_frame;
    double rest_c = has_body(pm) && pm->body_center ? u(pm->body_center[0].y) : 0.0;
    // The body arrays hold the rest pose at entry 0, so animation frame n is entry n + 1; the
    // torso arrays are read by the frame itself.
    double frame_c = has_body(pm) && pm->body_center && frame >= 0 && frame < pm->n_frames
                         ? u(pm->body_center[frame + 1].y)
                         : 0.0;
    fix_vector bmin, bmax;
    double drawn_rest = model_points_box(obj, -1, &bmin, &bmax) ? u(obj->pos.y) + u(bmin.y) : -9999.0;
    double drawn_frame = model_points_box(obj, frame, &bmin, &bmax) ? u(obj->pos.y) + u(bmin.y) : -9999.0;
    int fly = is_flying(obj);
    fix lift = 0;
    // Dying and flying creatures are logged with no lift, as is everything while
    // Zol_fix_creature_feet is off.
    if (Zol_fix_creature_feet && obj->anim_state != ANIM_DIE && !fly && frame >= 0)
        lift = model_frame_feet_lift(obj->render_type, m, frame);
    char buf[16];
    // The signed values are heights over the floor. For the feet, a position of 10, a half height
    // of 3 and a floor at 7 print +0.00, and a negative value means below the floor.
    zol_obj_log("floor (%s): obj %d %s model %d %s seg %d act %d anim %s frame %d fly %d pos y %.2f floor %.2f "
                "side %.2f hh %.2f (feet %+.2f) center rest %.2f frame %.2f drawn rest %.2f (%+.2f) frame %.2f "
                "(%+.2f) lift %.2f up %.2f",
                reason, n, zol_object_name(obj), m, model_name, obj->segnum, Ail[n].act,
                anim_state_name(obj->anim_state, buf, sizeof buf), frame, fly, u(obj->pos.y), f, u(side.y), u(hh),
                u(obj->pos.y) - u(hh) - f, rest_c, frame_c, drawn_rest, drawn_rest - f, drawn_frame, drawn_frame - f,
                u(lift), u(obj->orientation.uvec.y));
}
