// Dynamic light of objects and muzzle flashes, the headlight and the light
// at an object.
#include "engine/render/lighting.h"

#include <cstring>

#include "engine/base/args.h"
#include "engine/base/error.h"
#include "engine/base/timer.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/missile.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/g3/g3.h"
#include "engine/gameplay/laser.h"
#include "engine/world/gamestate.h"
#include "engine/render/render.h"
#include "engine/render/segwalk.h"
#include "engine/base/settings.h"

// Adds up the light that objects and muzzle flashes throw on vertices, and works out the headlight
// and the light on an object. set_dynamic_light needs Render_list built: it gathers the listed
// vertices, zeroes Dynamic_light, lets flashes and then objects add to it through apply_light, and
// may ease the sums. compute_seg_dynamic_light and compute_object_light read the result, so they
// come after it. Zol_fix_light_stable chooses between full passes and alternating halves. Values
// are 16.16 fixed point, 0x10000 being 1.0.
static const char *const LIGHTING_SRC = "engine/main/lighting";

fix Dynamic_light[MAX_VERTICES];
int Do_dynamic_light = 1;
int Zol_fix_light_stable = 1;
fix Beam_brightness = 0x8000;
int use_beam;
const fix Obj_light_xlate[16] = {0x1234, 0x3321, 0x2468, 0x1735, 0x0123, 0x19af, 0x3f03, 0x232a,
                                 0x2123, 0x39af, 0x0f03, 0x132a, 0x3123, 0x29af, 0x1f03, 0x032a};
static fix object_light[MAX_OBJECTS];
static int object_id[MAX_OBJECTS];

static const object *Old_viewer;
static int Origlight_read;
// Easing: the pass in which each vertex was last eased, its value, the
// pass counter and the game time of the last pass.
static int Eased_pass[MAX_VERTICES];
static fix Eased[MAX_VERTICES];
static int Ease_pass = 1;
static fix Ease_last_time;

constexpr fix OBJECT_LIGHT_RATE = 4 * F1_0;
// Equals 9 * FLASH_LIFE, so a flash that loses 9 per clock unit reaches zero just as its life
// ends.
constexpr fix FLASH_LIGHT = 0x2fffd;
constexpr int FLASH_LIFE = 21845; // a third of a second

void lighting_reset(void)
{
    Old_viewer = nullptr;
    Origlight_read = 0;
    std::memset(Eased_pass, 0, sizeof Eased_pass);
    std::memset(Eased, 0, sizeof Eased);
    // With the marks at 0 this makes every vertex count as eased in the pass before, at value 0.
    Ease_pass = 1;
    Ease_last_time = 0;
    std::memset(object_light, 0, sizeof object_light);
    std::memset(object_id, 0, sizeof object_id);
}

// ---- The light of an object ----

static fix fireball_light(const object *obj)
{
    if (zol_is_water_splash(obj) || obj->id == 255 || obj->id >= MAX_VCLIPS)
        return 0;
    const vclip *vc = &Vclip[obj->id];
    fix light = vc->light_value;
    if (obj->lifeleft > 0x3ffff)
        return light;
    const bool fade_in = Zol_improved_lighting && (obj->flags & OF_ZOL_MARK);
    fix r;
    if (vc->play_time == 0)
        r = fade_in ? 0 : FIX_MAX;
    else
        r = fix_div(obj->lifeleft, vc->play_time);
    // The improved light rises from 0 at birth to 0.75 at a quarter of the
    // clip, then fades with the remaining life.
    if (fade_in && r > 0xc000) {
        // A ratio of 0.875 gives 3 - 2.625 = 0.375; at 0.75 both branches meet at 0.75. Ratios
        // above 1.0 would go negative and are held at 0.
        int64_t up = 0x30000 - 3 * (int64_t)r;
        r = up > 0 ? (fix)up : 0;
    }
    return fix_mul(light, r);
}

fix zol_object_light_value(const object *obj)
{
    switch (obj->type) {
    case OBJ_FIREBALL: return fireball_light(obj);
    case OBJ_WEAPON: {
        fix a = zol_missile_light(obj);
        if (obj->id != 1)
            return a;
        int objnum = (int)(obj - Objects);
        fix flicker = (Obj_light_xlate[objnum % 16] ^ GameTime) & 0x3fff;
        fix least = a < obj->lifeleft ? a : obj->lifeleft;
        // With a = 0.5, a longer life and a flicker of 0.125 this gives 0.5 + 2 * 0.625 = 1.75. As
        // lifeleft falls below a, the light sinks with it.
        return (fix)((uint32_t)a + 2 * ((uint32_t)flicker + (uint32_t)least));
    }
    case OBJ_DEBRIS: return 0x4000;
    case OBJ_LIGHT: return obj->ctype.light_intensity;
    case OBJ_DRESSING:
        if (obj->id < N_dressing_types && obj->id < MAX_DRESSING_TYPES)
            return Dressing_info[obj->id].lightcast;
        return 0;
    default: return 0;
    }
}

// ---- Adding light ----

void apply_light(fix intensity, int segnum, const fix_vector *pos, int n, const int16_t *vertex_nums)
{
    if (intensity == 0)
        return;
    const bool stable = Zol_fix_light_stable != 0;
    // The reach grows with the intensity: at 1.0 the limit is 64, so vertices closer than about 32
    // units are lit (32 / 4, squared). Within 8 units the light stays at intensity / 4, as the
    // distance term has a floor of 4.0.
    const fix threshold = (fix)((uint32_t)intensity * 64);
    if (threshold <= 0x80000) {
        // A dim source lights its own segment only.
        const segment *seg = &Segments[segnum];
        for (int i = 0; i < MAX_VERTICES_PER_SEGMENT; i++) {
            int v = seg->vertex_nums[i];
            fix q = vm_vec_dist_quick(pos, &Vertices[v]) / 4;
            fix d2 = fix_mul(q, q);
            if (d2 >= threshold)
                continue;
            fix add = fix_div(intensity, d2 > LIGHT_NEAR_LIMIT ? d2 : LIGHT_NEAR_LIMIT);
            if (stable)
                add = (fix)(((int64_t)add * 3) / 2);
            Dynamic_light[v] += add;
        }
        return;
    }
    // The alternating mode must visit the same half that set_dynamic_light has just zeroed, so
    // both take it from the parity of FrameCount over the same list.
    for (int i = stable ? 0 : (FrameCount & 1); i < n; i += stable ? 1 : 2) {
        int v = vertex_nums[i];
        fix q = vm_vec_dist_quick(pos, &Vertices[v]) / 4;
        fix d2 = fix_mul(q, q);
        if (d2 < threshold)
            Dynamic_light[v] += fix_div(intensity, d2 > LIGHT_NEAR_LIMIT ? d2 : LIGHT_NEAR_LIMIT);
    }
}

// A flash's age is the whole difference of the clocks: the release's low 16
// bits made a flash first seen after a pause glow up to 7.5 for 1.33 s.
void cast_muzzle_flash_light(int n, const int16_t *vertex_nums)
{
    fix now = timer_get_fixed_seconds();
    for (muzzle_info &m : Muzzle_data) {
        if (!m.create_time)
            continue;
        // The unsigned subtraction lets the clock wrap; a negative age ends the flash like an old
        // one. At an age of 10922 half the light is gone, leaving 98307 or about 1.5.
        fix age = (fix)((uint32_t)now - (uint32_t)m.create_time);
        if (age >= 0 && age < FLASH_LIFE)
            apply_light(FLASH_LIGHT - 9 * age, m.segnum, &m.pos, n, vertex_nums);
        else
            m.create_time = 0;
    }
}

// The frame's vertices: the eight of every listed segment, each once, in
// walk order.
static int gather_vertices(int16_t *list)
{
    static uint8_t mark[MAX_VERTICES];
    std::memset(mark, 0, sizeof mark);
    int n = 0;
    for (int i = 0; i < N_render_segs; i++) {
        int s = Render_list[i];
        if (s == -1)
            continue;
        for (int k = 0; k < MAX_VERTICES_PER_SEGMENT; k++) {
            int v = Segments[s].vertex_nums[k];
            if (v < 0 || v > Highest_vertex_index) {
                _Int3(LIGHTING_SRC, 415);
                continue;
            }
            // Neighbouring segments share vertices; without the mark a vertex would be lit once
            // per segment, and the list could outgrow MAX_VERTICES.
            if (!mark[v]) {
                mark[v] = 1;
                list[n++] = (int16_t)v;
            }
        }
    }
    return n;
}

static void ease_vertices(int n, const int16_t *list)
{
    fix dt = GameTime - Ease_last_time;
    Ease_last_time = GameTime;
    // As unsigned, a clock that ran backwards is a huge step, so it too takes the targets at once.
    const bool smooth = (uint32_t)dt <= 0x8000;
    fix rate = smooth ? (12 * dt < F1_0 ? 12 * dt : F1_0) : F1_0;
    for (int i = 0; i < n; i++) {
        int v = list[i];
        fix target = Dynamic_light[v] < F1_0 ? Dynamic_light[v] : F1_0;
        fix value = target;
        // Eases only a vertex handled in the pass just before; one newly in view has an outdated
        // value and takes its target. At 1/60 s the rate is about 0.2, so a value of 0.2 with
        // target 1.0 moves by 0.16 to 0.36.
        if (smooth && Eased_pass[v] == Ease_pass - 1)
            value = Eased[v] + fix_mul(target - Eased[v], rate);
        Eased[v] = value;
        Eased_pass[v] = Ease_pass;
        Dynamic_light[v] = value;
    }
    Ease_pass++;
}

void set_dynamic_light(void)
{
    if (!Origlight_read) {
        Origlight_read = 1;
        if (FindArg("-origlight"))
            Zol_fix_light_stable = 0;
    }
    if (!Do_dynamic_light)
        return;
    const bool stable = Zol_fix_light_stable != 0;
    int16_t list[MAX_VERTICES];
    const int n = gather_vertices(list);

    if (!stable) {
        for (int i = FrameCount & 1; i < n; i += 2) {
            int v = list[i];
            ASSERT(v >= 0 && v <= Highest_vertex_index,
                   "render_vertices[vertnum]>=0 && render_vertices[vertnum]<=Highest_vertex_index", LIGHTING_SRC);
            Dynamic_light[v] = 0;
        }
        cast_muzzle_flash_light(n, list);
        for (int i = 0; i < N_render_segs; i++) {
            int s = Render_list[i];
            if (s == -1)
                continue;
            int steps = 0;
            // The step count ends the walk if the list loops.
            for (int o = Segments[s].objects; o != -1 && steps < MAX_OBJECTS; o = Objects[o].next, steps++) {
                const object *obj = &Objects[o];
                fix light = zol_object_light_value(obj);
                if (light)
                    apply_light(light, obj->segnum, &obj->pos, n, list);
            }
        }
        return;
    }

    // Clears unlisted vertices too, since a dim source adds to its own segment's corners whether
    // listed or not.
    for (int v = 0; v <= Highest_vertex_index; v++)
        Dynamic_light[v] = 0;
    cast_muzzle_flash_light(n, list);
    for (int o = 0; o <= Highest_object_index; o++) {
        const object *obj = &Objects[o];
        // apply_light indexes Segments with segnum, so a slot without a valid segment must not
        // reach it.
        if (obj->type == OBJ_NONE || obj->segnum < 0 || obj->segnum > Highest_segment_index)
            continue;
        fix light = obj->type == OBJ_DEBRIS ? 0x4000 : zol_object_light_value(obj);
        if (light)
            apply_light(light, obj->segnum, &obj->pos, n, list);
    }
    if (Zol_improved_lighting)
        ease_vertices(n, list);
}

// ---- Headlight and object light ----

// The headlight's strength at distance d, focused along the view axis with
// use_beam.
static fix beam_at(const fix_vector *p, fix d)
{
    fix b = Beam_brightness;
    if (use_beam) {
        // z / d is the cosine of the angle to the view axis; at 60 degrees the beam keeps a
        // quarter.
        fix zd = fix_div(p->z, d);
        b = fix_mul(b, fix_mul(zd, zd));
    }
    return b;
}

fix compute_headlight_light(const fix_vector *rotated_point, fix face_light)
{
    if (Beam_brightness == 0)
        return 0;
    fix d = Zol_fix_light_stable ? vm_vec_mag(rotated_point) : vm_vec_mag_quick(rotated_point);
    if (d > HEADLIGHT_RANGE - 1)
        return 0;
    fix b = beam_at(rotated_point, d);
    // A dark face still gets 0.25 and a face at 1.0 gets 0.75. At 32 units with a brightness of
    // 0.5 and no focusing, the latter yields 1.0 * 0.75 * 0.5 = 0.375.
    fix face = (face_light > 0 ? face_light : 0) / 2 + 0x4000;
    return fix_mul(fix_mul((HEADLIGHT_RANGE - d) >> 5, face), b);
}

fix compute_seg_dynamic_light(int segnum)
{
    const segment *seg = &Segments[segnum];
    int64_t sum = 0;
    for (int i = 0; i < MAX_VERTICES_PER_SEGMENT; i++)
        sum += Dynamic_light[seg->vertex_nums[i]];
    return (fix)(sum >> 3);
}

fix compute_object_light(object *obj, const fix_vector *rotated_pos)
{
    const int objnum = (int)(obj - Objects);
    fix light = Segments[obj->segnum].base_light;
    // Eases the base light by at most 4.0 a second: in a frame of 0.05 s it goes from 0.2 toward
    // 1.0 only to 0.4. A new viewer, or a slot that now holds another id, takes the segment's
    // light at once.
    if (Viewer == Old_viewer && obj->id == object_id[objnum]) {
        fix old = object_light[objnum], step = fix_mul(OBJECT_LIGHT_RATE, FrameTime);
        if (light > old + step)
            light = old + step;
        else if (light < old - step)
            light = old - step;
    } else {
        object_id[objnum] = obj->id;
    }
    object_light[objnum] = light;
    Old_viewer = Viewer;

    fix head = 0;
    if (Beam_brightness) {
        g3_point p;
        // Without a position from the caller the point is rotated here, which needs the view
        // matrix already set.
        if (!rotated_pos) {
            g3_rotate_point(&p, &obj->pos);
            rotated_pos = &p.vec;
        }
        fix d = Zol_fix_light_stable ? vm_vec_mag(rotated_pos) : vm_vec_mag_quick(rotated_pos);
        if (d <= HEADLIGHT_RANGE)
            head = fix_mul(beam_at(rotated_pos, d), (((HEADLIGHT_RANGE - d) >> 5) * 3) >> 2);
    }
    return head + light + compute_seg_dynamic_light(obj->segnum);
}
