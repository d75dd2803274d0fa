// Drawing helpers of the role-playing layer's objects and bodies on the floor.
#include "engine/creatures/drawhelp.h"

#include <cstring>

#include "engine/base/fix.h"
#include "engine/base/settings.h"
#include "engine/behaviour/dragon.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/scenery.h"
#include "engine/creatures/sight.h"
#include "engine/data/polydraw.h"
#include "engine/data/polyframe.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/objdraw.h"
#include "engine/gameplay/vclip.h"
#include "engine/spells/extrafx.h"
#include "engine/texmap/ntmap.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/sound/digi.h"

// Turns an object's animation state into draw calls: a frame is chosen, its height corrected from
// the model's point box or feet, blended towards the next frame and repeated for mirror images.
// The same box and the same minimum depth place fallen bodies, so placed and drawn heights agree.
// The per-slot animation tracks and the ring of splash signatures last between calls, and
// drawhelp_reset clears both. The sound and clip helpers check their numbers first and do nothing
// when one is out of range.
static constexpr fix CORPSE_MIN_DEPTH = F1_0 / 4;
static constexpr int MAX_LISTED_TEXTURES = 50;
static constexpr int WATER_SPLASH_VCLIP = 10;
static constexpr int N_SPLASHES = 16;
static constexpr int MAX_IMAGES = 4;

static polyobj_anim_track Tracks[MAX_OBJECTS];
// Signatures instead of object numbers, because a finished splash's slot may be reused. A
// seventeenth splash overwrites the oldest, which is then no longer recognised.
static int32_t Splash_sig[N_SPLASHES];
static int Splash_next;

// Zero marks an empty ring entry: zol_is_water_splash refuses signature 0, so a cleared ring
// matches no object.
void drawhelp_reset(void)
{
    std::memset(Tracks, 0, sizeof Tracks);
    std::memset(Splash_sig, 0, sizeof Splash_sig);
    Splash_next = 0;
}

static int is_creature_like(const object *obj)
{
    return obj->type == OBJ_ROBOT || obj->type == OBJ_PLAYER;
}
static int in_die(const object *obj)
{
    return obj->anim_state == ANIM_DIE;
}

// ---- Bodies on the floor ----

// The frame's point box with the frame clamped to the model's frames.
static int frame_box(object *obj, int frame, fix_vector *lo, fix_vector *hi)
{
    const polymodel *pm = obj_model(obj);
    if (!pm || obj->rtype.pobj_info.model_num < 0 || obj->rtype.pobj_info.model_num > 255)
        return 0;
    if (frame >= pm->n_frames)
        frame = pm->n_frames - 1;
    return model_points_box(obj, frame, lo, hi);
}

// The depth is how far the model reaches below the object's origin. A lowest point at y -2.0 gives
// 2.0; one at -0.1, or above the origin, gives 0.25. The raw -1 is below any real depth, so
// callers test for a negative result.
fix corpse_depth(object *obj, int frame, fix_vector *box_min, fix_vector *box_max)
{
    if (!frame_box(obj, frame, box_min, box_max))
        return -1;
    fix d = -box_min->y;
    return d < CORPSE_MIN_DEPTH ? CORPSE_MIN_DEPTH : d;
}

// Finds the highest floor under the body and sets the origin above it by the frame's depth. With
// 10.0 under the origin and probes finding 10.0, 11.0 and 14.0, the 14.0 is refused as 3 or more
// higher, 11.0 wins, and a depth of 0.5 puts the origin at 11.5.
int corpse_on_floor(object *obj)
{
    fix_vector lo, hi;
    fix depth = corpse_depth(obj, obj->anim_frame, &lo, &hi);
    fix f0;
    if (depth < 0 || !floor_under_point(obj, &obj->pos, &f0))
        return 0;
    fix wx = fix_mul(hi.x - lo.x, 0x4CCC), wz = fix_mul(hi.z - lo.z, 0x4CCC); // 30 %
    fix cx = (fix)(((int64_t)lo.x + hi.x) / 2), cz = (fix)(((int64_t)lo.z + hi.z) / 2);
    static const int ox[5] = {0, -1, 1, -1, 1}, oz[5] = {0, -1, -1, 1, 1};
    fix_matrix back;
    // The orientation turns world vectors into the object's axes; its transpose is the inverse and
    // takes the probe offsets back to the world.
    vm_copy_transpose_matrix(&back, &obj->orientation);
    fix floor = f0;
    for (int k = 0; k < 5; k++) {
        fix_vector m = {cx + ox[k] * wx, 0, cz + oz[k] * wz}, w, p;
        vm_vec_rotate(&w, &m, &back);
        vm_vec_add(&p, &obj->pos, &w);
        fix f;
        // The limit is measured from f0, not from the highest floor so far, so several steps
        // cannot add up and lift the body onto something high beside it.
        if (floor_under_point(obj, &p, &f) && f < f0 + 3 * F1_0 && f > floor)
            floor = f;
    }
    fix_vector to = obj->pos;
    to.y = floor + depth;
    return zol_obj_place(obj, &to);
}

void log_corpse_height(object *obj, const char *reason)
{
    fix_vector lo, hi;
    double bottom = obj->pos.y / 65536.0;
    if (frame_box(obj, obj->anim_frame, &lo, &hi)) {
        fix b = lo.y;
        if (Zol_fix_corpse_floor && obj->type == OBJ_ROBOT && in_die(obj) && -b < CORPSE_MIN_DEPTH)
            b = -CORPSE_MIN_DEPTH;
        bottom = (obj->pos.y + b) / 65536.0;
    }
    fix_vector from = obj->pos;
    int from_seg = obj->segnum;
    // Starts the downward ray as high as a clear line to the body allows, trying 12, 10 and so on
    // to 2 units above it, so that a floor close to the origin is crossed from above. Without a
    // free point it starts at the body itself.
    for (int up = 12; up >= 2; up -= 2) {
        fix_vector p = obj->pos;
        p.y += i2f(up);
        int s = find_point_seg(&p, obj->segnum);
        if (s >= 0 && ray_is_free(&p, s, &obj->pos, obj)) {
            from = p;
            from_seg = s;
            break;
        }
    }
    fix_vector down = from;
    down.y -= 60 * F1_0;
    fvi_query q = {&from, &down, from_seg, 0, (int16_t)(obj - Objects), nullptr, 0};
    fvi_info hit;
    int fate = find_vector_intersection(&q, &hit);
    const char *name = zol_object_name(obj);
    int n = (int)(obj - Objects);
    if (fate == HIT_WALL) {
        double floor = hit.hit_pnt.y / 65536.0;
        zol_obj_log("%s: obj %d %s frame %d seg %d pos %.2f %.2f %.2f bottom %.2f floor %.2f (seg %d side %d ny %.2f) "
                    "height %.2f",
                    reason, n, name, obj->anim_frame, obj->segnum, obj->pos.x / 65536.0, obj->pos.y / 65536.0,
                    obj->pos.z / 65536.0, bottom, floor, hit.hit_side_segnum, hit.hit_sidenum,
                    hit.hit_normal.y / 65536.0, bottom - floor);
    } else
        zol_obj_log("%s: obj %d %s frame %d seg %d pos %.2f %.2f %.2f bottom %.2f no floor (fate %d)", reason, n, name,
                    obj->anim_frame, obj->segnum, obj->pos.x / 65536.0, obj->pos.y / 65536.0, obj->pos.z / 65536.0,
                    bottom, fate);
}

// ---- Sounds, clips and splashes ----

void sound_at(int sound, int seg, const fix_vector *point, fix volume)
{
    if (sound < 0 || sound >= MAX_SOUNDS || seg < 0 || seg > Highest_segment_index)
        return;
    digi_link_sound_to_pos2(sound, (int16_t)seg, 0, point, 0, volume > F0_5 ? F0_5 : volume, 256 * F1_0);
}

void sound_on_object(int sound, object *obj, fix volume)
{
    if (sound < 0 || sound >= MAX_SOUNDS)
        return;
    digi_link_sound_to_object2(sound, (int16_t)(obj - Objects), 0, volume > F0_5 ? F0_5 : volume, 200 * F1_0);
}

// The positive play_time also matters to zol_draw_missile_vclip, which takes a remainder by it.
static int clip_ok(int clip)
{
    return clip >= 0 && clip < MAX_VCLIPS && Vclip[clip].num_frames > 0 && Vclip[clip].play_time > 0;
}

void vclip_at(int seg, const fix_vector *point, fix size, int clip)
{
    if (seg < 0 || size <= 0 || !clip_ok(clip))
        return;
    fix_vector at = *point;
    object_create_explosion((int16_t)seg, &at, size, clip);
}

void blood(object *obj)
{
    if (obj->type == OBJ_ROBOT && obj->id < N_robot_types && obj->id < MAX_ROBOT_TYPES)
        vclip_at(obj->segnum, &obj->pos, 5 * F1_0, Monster_ext[obj->id].monster_hit_vclip);
}

void zol_water_splash(object *obj, int offset)
{
    if (!clip_ok(WATER_SPLASH_VCLIP) || obj->segnum < 0)
        return;
    fix_vector at = obj->pos;
    object *s = object_create_explosion(obj->segnum, &at, obj->size, WATER_SPLASH_VCLIP);
    if (!s)
        return;
    s->lifeleft /= 2;
    s->pos.y -= obj->size / 2;
    // The factor is the square root of 2: the other branch moves x and z by offset each, a
    // diagonal of that length, and the sideways step covers the same distance. An offset of 256 is
    // 1.0 unit and moves the splash 1.414.
    fix by = fix_mul(offset << 8, 0x16A0A); // offset x 1.41421 in 1/256 units
    if (Zol_fix_water_splash) {
        vm_vec_scale_add2(&s->pos, &obj->orientation.rvec, by);
        Splash_sig[Splash_next] = s->signature;
        Splash_next = (Splash_next + 1) % N_SPLASHES;
    } else {
        s->pos.x += offset << 8;
        s->pos.z += offset << 8;
    }
}

int zol_is_water_splash(const object *obj)
{
    // Other explosions may use the same clip number, so the type and clip only narrow the search
    // and the ring decides.
    if (obj->type != OBJ_FIREBALL || obj->id != WATER_SPLASH_VCLIP || obj->signature == 0)
        return 0;
    for (int32_t sig : Splash_sig)
        if (sig == obj->signature)
            return 1;
    return 0;
}

// ---- Polygon models ----

void mirror_image_pos(const object *obj, const fix_vector *at, int k, fix_vector *out)
{
    // Images alternate right and left in steps of 1.25 times the size. For size 4.0, k 1 to 4 give
    // +5, -5, +10 and -10.
    fix step = (obj->size + obj->size / 4) * ((k + 1) / 2);
    *out = *at;
    vm_vec_scale_add2(out, &obj->orientation.rvec, (k & 1) ? step : -step);
}

// A dead creature's animated textures frozen at their effect's middle
// frame; null when none was replaced.
static const uint16_t *frozen_textures(object *obj, uint16_t list[MAX_LISTED_TEXTURES])
{
    const polymodel *pm = obj_model(obj);
    if (!Zol_fix_corpse_eclip || obj->type != OBJ_ROBOT || !pm || pm->n_textures == 0 || obj_cur_state(obj) != AIS_DEAD)
        return nullptr;
    int n = pm->n_textures < MAX_LISTED_TEXTURES ? pm->n_textures : MAX_LISTED_TEXTURES;
    bool replaced = false;
    for (int i = 0; i < n; i++) {
        int ptr = pm->first_texture + i;
        list[i] = ptr < MAX_OBJ_BITMAPS ? (uint16_t)ObjBitmaps[ObjBitmapPtrs[ptr]] : 0;
        for (int e = 0; e < MAX_EFFECTS; e++) {
            const eclip &ec = Effects[e];
            if (ec.changing_object_texture >= 0 && ec.changing_object_texture == ObjBitmapPtrs[ptr] &&
                ec.vc.num_frames > 0) {
                list[i] = ec.vc.frames[ec.vc.num_frames / 2];
                replaced = true;
                break;
            }
        }
    }
    return replaced ? list : nullptr;
}

// The held items stay drawn until the attack's release frame.
static int draw_held(const object *obj, const polymodel *pm)
{
    if (obj->type != OBJ_ROBOT || obj->id >= N_robot_types || Monster_ext[obj->id].weapon_type >= 0)
        return 1;
    // With a strike frame of 5 the item shows in frames 0 to 4 and is gone from 5 until the state
    // ends.
    if (obj->anim_state == ANIM_ATTACK && obj->anim_frame >= pm->strike_frames[0])
        return 0;
    if (obj->anim_state == ANIM_ATTACK2 && obj->anim_frame >= pm->strike_frames[1])
        return 0;
    return 1;
}

// Works in a fixed order: frame, sinking of a dying body, blending with the feet lift, then the
// drawings. Heights are changed in a copy of the position, so the object itself stays where it is.
void zol_draw_polygon_object(object *obj, fix light, const fix *glow, const uint16_t *textures)
{
    if (obj->render_type != RT_POLYOBJ)
        return;
    const polymodel *pm = obj_model(obj);
    const polyobj_info &p = obj->rtype.pobj_info;
    if (!pm) {
        draw_polygon_model(&obj->pos, &obj->orientation, p.anim_angles, p.model_num, p.hidden_submodels, light, glow,
                           textures);
        return;
    }
    uint16_t list[MAX_LISTED_TEXTURES];
    if (!textures)
        textures = frozen_textures(obj, list);
    int creature = is_creature_like(obj);
    int frame = creature ? obj->anim_frame : -1;
    if (frame >= 0 && obj->type == OBJ_ROBOT && zol_dragon_is(obj))
        frame = zol_dragon_draw_frame(obj, frame);
    int held = draw_held(obj, pm);
    fix_vector at = obj->pos;
    bool flyer = is_flying(obj) != 0;
    bool dying = obj->type == OBJ_ROBOT && in_die(obj);
    if (Zol_fix_corpse_floor && dying) {
        fix_vector lo, hi;
        if (frame_box(obj, frame, &lo, &hi)) {
            fix depth = -lo.y < CORPSE_MIN_DEPTH ? CORPSE_MIN_DEPTH : -lo.y;
            // Only a shallow pose moves. With lo.y -0.1 the depth is 0.25 and the model drops
            // 0.15, so its lowest point lies 0.25 below the origin, where corpse_on_floor put the
            // floor. With lo.y -1.0 the shift is 0.
            at.y -= depth + lo.y;
        }
    }
    // Interpolation_method is shared with other drawing, so no return may be added between here
    // and the line that restores it.
    int saved_method = Interpolation_method;
    if (!Zol_fix_model_mapper && obj != Viewer)
        Interpolation_method = 1;
    int next = -1;
    fix fraction = 0;
    fix lift = 0;
    // Flyers do not stand on a floor, and a dying body's height was settled by its depth above; a
    // feet lift would change it again.
    bool feet = Zol_fix_creature_feet && obj->type == OBJ_ROBOT && !flyer && !dying;
    if (frame >= 0 && Zol_anim_interp && obj->type == OBJ_ROBOT && obj->anim_state >= 0 &&
        obj->anim_state < N_ANIM_STATES_ALL) {
        int n = (int)(obj - Objects);
        int first = Zol_anim_first[obj->anim_state], last = Zol_anim_first[obj->anim_state + 1] - 1;
        int frames = last - first;
        // The state's time is split over the gaps between its frames: 1.0 second over frames 10 to
        // 15 gives 0.2 a step. A single-frame state gives 0 instead of a division by zero.
        fix step = Ail[n].act == 2 && frames > 0 ? state_time(pm, obj->anim_state) / frames : 0;
        int dir = (Ail[n].move_flags & 0x02) ? -1 : 1;
        fraction = polyobj_anim_track_update(&Tracks[n], obj->signature, p.model_num, frame, first, last, step, dir,
                                             GameTime, &next);
        if (feet) {
            fix a = model_frame_feet_lift(obj->render_type, p.model_num, frame);
            fix b = next >= 0 ? model_frame_feet_lift(obj->render_type, p.model_num, next) : a;
            // Blended with the same fraction as the frames, or the feet would leave the floor
            // between two frames. Lifts of 0.2 and 0.6 at fraction 0.5 give 0.4.
            lift = a + fix_mul(b - a, fraction);
        }
    } else if (feet && frame >= 0)
        lift = model_frame_feet_lift(obj->render_type, p.model_num, frame);
    at.y += lift;
    int images = creature && obj->type == OBJ_ROBOT ? zol_spell_images(obj) : 0;
    if (images > MAX_IMAGES)
        images = MAX_IMAGES;
    for (int k = 0; k <= images; k++) {
        fix_vector where = at;
        if (k > 0) {
            mirror_image_pos(obj, &at, k, &where);
            // An image whose place has no free straight line from the creature could stand in or
            // behind a wall, so it is left out.
            if (!ray_is_free(&obj->pos, obj->segnum, &where, obj))
                continue;
        }
        if (frame < 0)
            draw_polygon_model(&where, &obj->orientation, p.anim_angles, p.model_num, p.hidden_submodels, light, glow,
                               textures);
        else if (next >= 0)
            draw_polygon_model_frame_lerp(&where, &obj->orientation, p.model_num, frame, next, fraction, held, light,
                                          glow, textures);
        else
            draw_polygon_model_frame(&where, &obj->orientation, p.model_num, frame, held, light, glow, textures);
    }
    Interpolation_method = saved_method;
}

// ---- Bitmaps and animated clips ----

void zol_draw_item(object *obj)
{
    if (obj->picture >= 0 && obj->picture < MAX_OBJ_BITMAPS && ObjBitmapPtrs[obj->picture] >= 0 &&
        ObjBitmapPtrs[obj->picture] < MAX_OBJ_BITMAPS)
        draw_object_tmap_rod(obj, ObjBitmaps[ObjBitmapPtrs[obj->picture]], 1);
}

// Drawing also advances the clip by FrameTime, so two draws of one object in a frame would run it
// at double speed.
void zol_draw_dressing_vclip(object *obj)
{
    int clip = obj->rtype.vclip_info.clip_id;
    if (clip < 0 || clip >= MAX_VCLIPS || Vclip[clip].num_frames <= 0 || Vclip[clip].frame_time <= 0)
        return;
    const vclip &vc = Vclip[clip];
    vclip_info_t &vi = obj->rtype.vclip_info;
    vi.frame_left -= FrameTime;
    // Catches up over a long frame: with frame_time 0.1, 0.05 left and FrameTime 0.2, the index
    // moves two frames on and 0.05 is left again. The positive frame_time tested above lets the
    // loop end.
    while (vi.frame_left < 0) {
        vi.frame_index = (int8_t)(vi.frame_index + 1 >= vc.num_frames ? 0 : vi.frame_index + 1);
        vi.frame_left += vc.frame_time;
    }
    if (vi.frame_index < 0 || vi.frame_index >= vc.num_frames)
        vi.frame_index = 0;
    draw_object_blob(obj, vc.frames[vi.frame_index]);
}

void zol_draw_missile_vclip(object *obj)
{
    int clip = obj->rtype.vclip_info.clip_id;
    if (clip < 0 && obj->id < N_weapon_types)
        clip = Weapon_info[obj->id].weapon_vclip;
    if (!clip_ok(clip))
        return;
    fix t = Missile_life[obj - Objects] % Vclip[clip].play_time;
    draw_vclip_object(obj, t, 0, clip);
}
