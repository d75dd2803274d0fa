// The object drawing dispatch by render type, polygon objects with glow,
// texture override and cloaking, blobs and rods.
#include "engine/gameplay/hostage.h"
#include "engine/gameplay/morph.h"
#include "engine/gameplay/weapon.h"
#include "engine/gameplay/objdraw.h"

#include <cstring>

#include "engine/base/error.h"
#include "engine/base/datafiles.h"
#include "engine/base/zrand.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objinit.h"
#include "engine/data/piggy.h"
#include "engine/data/polydraw.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/g3/g3.h"
#include "engine/spells/extrafx.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gamestate.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/aimove.h"
#include "engine/gameplay/boss.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/vclip.h"
#include "engine/texmap/ntmap.h"
#include "engine/texmap/tmapflat.h"
#include "engine/world/gameseg.h"

// Draws one object per render_object call, picking the routine from its render type. Polygon
// models go through draw_polygon_object, which works out light and glow and then takes the first
// path that matches: role-playing layer, texture override, cloak or plain model. Blobs and rods
// fetch their picture through sprite_bitmap, which reports a missing one once. Light and heat come
// from the renderer's hooks in Objdraw_view, which must be set before drawing starts. Global
// drawing settings such as interpolation and scanline darkening are changed around a draw and put
// back afterwards.
static const char *const OBJECT_SRC = "engine/main/object";

static int Linear_tmap_polygon_objects = 1;
static fix Cloak_fadein_duration, Cloak_fadeout_duration;
// The shimmer of a full cloak: cloak_delta walks from 0 to 4 and back, cloak_dir is the direction
// and cloak_timer the time left until the next step. One set serves all cloaked objects.
static int cloak_delta = 0, cloak_dir = 1;
static fix cloak_timer = 0;
// Both pointers are null until objdraw_set_view_hooks copies them in, and the drawing calls light
// without testing it.
objdraw_view_hooks Objdraw_view;
int Render_orig_visible = 1;

void objdraw_set_view_hooks(const objdraw_view_hooks *hooks)
{
    Objdraw_view = *hooks;
}

constexpr fix GLOW_AT_REST = 0x3333; // 0.2
constexpr int TINT_MAGIC = 64;
constexpr int MAX_OVERRIDE_TEXTURES = 10;
constexpr int PLAIN_DRAWING = 34; // Gr_scanline_darkening_level off

// ---- Missing bitmaps ----

static uint8_t Bogus_reported[16 * 256 * 16];

void objdraw_reset(void)
{
    std::memset(Bogus_reported, 0, sizeof Bogus_reported);
    cloak_delta = 0, cloak_dir = 1, cloak_timer = 0;
}

// The report of a missing bitmap, once per object type, id and render type.
static void zol_log_bogus_draw(const object *obj, int bitmap, const char *what)
{
    // Type 2, id 5 and render type 1 give (2 * 256 + 5) * 16 + 1 = 8273. Ids up to 255 keep the
    // index within the table's 65536 entries.
    int k = ((obj->type & 15) * 256 + obj->id) * 16 + (obj->render_type & 15);
    if (Bogus_reported[k])
        return;
    Bogus_reported[k] = 1;
    zol_log("Render: object %d (type %d, id %d, render type %d, seg %d) draws %s bitmap %d (the red X)\n",
            (int)(obj - Objects), obj->type, obj->id, obj->render_type, obj->segnum, what, bitmap);
}

// The bitmap to draw: reported once when it is the placeholder, paged in.
static bitmap *sprite_bitmap(const object *obj, int index, const char *what)
{
    // A number outside the table becomes 0, the placeholder, so it is drawn and reported instead
    // of reading past GameBitmaps.
    if (index < 0 || index >= MAX_BITMAP_FILES)
        index = 0;
    bitmap *bm = &GameBitmaps[index];
    if (index == 0 || bm->bm_data == bogus_data)
        zol_log_bogus_draw(obj, index, what);
    if (bm->bm_flags & BM_FLAG_PAGED_OUT)
        piggy_bitmap_page_in(index);
    return bm;
}

// size x part / whole in 64 bits, saturated.
static fix scaled_size(fix size, int part, int whole)
{
    if (whole <= 0)
        return size;
    // The product needs 64 bits: a size of 256.0 (0x1000000) times 128 pixels is 2^31, one more
    // than a 32-bit fix holds.
    return fix_saturate64((int64_t)size * part / whole);
}

// The longer side of the bitmap gets the object's size and the other shrinks in proportion, which
// keeps the picture's shape: 64 by 32 pixels at size 4.0 are drawn with 4.0 and 2.0.
void draw_object_blob(object *obj, int bitmap_index)
{
    int tint = zol_object_tint_begin(obj);
    bitmap *bm = sprite_bitmap(obj, bitmap_index, "the sprite");
    if (bm->bm_w > bm->bm_h)
        g3_draw_bitmap(&obj->pos, obj->size, scaled_size(obj->size, bm->bm_h, bm->bm_w), bm);
    else
        g3_draw_bitmap(&obj->pos, scaled_size(obj->size, bm->bm_w, bm->bm_h), obj->size, bm);
    zol_object_tint_end(tint);
}

// The ends lie obj->size above and below the position along the up vector, so the rod is twice the
// size long, with the size passed again as the width at both ends.
void draw_object_tmap_rod(object *obj, int bitmap_index, int lighted)
{
    bitmap *bm = sprite_bitmap(obj, bitmap_index, "the rod");
    fix_vector delta, top_v, bot_v;
    vm_vec_copy_scale(&delta, &obj->orientation.uvec, obj->size);
    vm_vec_add(&top_v, &obj->pos, &delta);
    vm_vec_sub(&bot_v, &obj->pos, &delta);
    g3_point top_p, bot_p;
    g3_rotate_point(&top_p, &top_v);
    g3_rotate_point(&bot_p, &bot_v);
    // The light is taken at the rotated top end, so top_p has to be rotated before this line; an
    // unlighted rod gets full light, 1.0.
    fix light = lighted ? Objdraw_view.light(obj, &top_p.vec) : F1_0;
    int tint = zol_object_tint_begin(obj);
    g3_draw_rod_tmap(bm, &bot_p, obj->size, &top_p, obj->size, light);
    zol_object_tint_end(tint);
}

// ---- Polygon objects ----

// num / den as a 16.16 quotient, 0 when it does not fit or den is 0.
static fix ratio_or_zero(fix num, fix den)
{
    if (den == 0)
        return 0;
    int64_t q = ((int64_t)num << 16) / den;
    // A quotient too large for a fix becomes 0 and is not saturated, so the glow then falls back
    // to its value at rest.
    return q > FIX_MAX || q < FIX_MIN ? 0 : (fix)q;
}

// The glow is 0.2 plus four fifths of a ratio: a speed of 25.0 against the reference 50.0 gives
// 0.5, so 0.2 + 0.4 = 0.6, and 50.0 gives 1.0. There is no upper limit here, so faster objects go
// above 1.0.
fix polygon_object_glow(const object *obj)
{
    fix glow = GLOW_AT_REST;
    // Other movement types keep something else in mtype (a spinning object its spin_vel), so
    // phys_info is read only after this test.
    if (obj->movement_type != MT_PHYSICS)
        return glow;
    const physics_info &pi = obj->mtype.phys_info;
    if (obj->type == OBJ_PLAYER && obj->id == Player_num && (pi.flags & PF_USES_THRUST)) {
        fix r = ratio_or_zero(vm_vec_mag_quick(&pi.thrust), Player_ship.max_thrust);
        glow += (fix)(((int64_t)r * 4) / 5);
    } else {
        fix r = ratio_or_zero(vm_vec_mag_quick(&pi.velocity), 50 * F1_0);
        glow += (fix)(((int64_t)r * 4) / 5);
    }
    return glow;
}

static void draw_model(object *obj, int model, fix light, const fix *glow, const uint16_t *textures)
{
    const polyobj_info &p = obj->rtype.pobj_info;
    draw_polygon_model(&obj->pos, &obj->orientation, p.anim_angles, model, p.hidden_submodels, light, glow, textures);
}

static void draw_cloaked_object(object *obj, fix light, const fix *glow, fix cloak_start, fix cloak_end,
                                const uint16_t *textures)
{
    if (obj->type == OBJ_ROBOT) {
        Cloak_fadein_duration = F1_0;
        Cloak_fadeout_duration = F1_0;
    } else if (obj->type == OBJ_PLAYER) {
        Cloak_fadein_duration = 2 * F1_0;
        Cloak_fadeout_duration = 2 * F1_0;
    } else {
        Int3();
    }
    const fix t = GameTime - cloak_start;
    const fix half_in = Cloak_fadein_duration / 2;
    const int model = obj->rtype.pobj_info.model_num;
    bool fading = false; // drawn normally with light and glow scaled
    fix scale = 0;
    int level = 0;
    if (t < half_in) {
        fading = true;
        scale = half_in - t;
    } else if (t < Cloak_fadein_duration) {
        level = (int)(((int64_t)(t - half_in) * 28) >> 16);
    } else if (GameTime < cloak_end - Cloak_fadeout_duration) {
        const fix step = Cloak_fadeout_duration / 12;
        cloak_timer -= FrameTime;
        // A long frame may cover several steps, so the timer is refilled until it is no longer
        // negative. The test of step keeps a zero step from looping forever.
        while (cloak_timer < 0 && step > 0) {
            cloak_timer += step;
            cloak_delta += cloak_dir;
            // The direction turns at both ends, which keeps cloak_delta within 0 to 4.
            if (cloak_delta == 0 || cloak_delta == 4)
                cloak_dir = -cloak_dir;
        }
        level = 28 - cloak_delta;
    } else if (GameTime < cloak_end - Cloak_fadeout_duration / 2) {
        level = (int)(((int64_t)(cloak_end - Cloak_fadeout_duration / 2 - GameTime) * 28) >> 16);
    } else {
        fading = true;
        scale = Cloak_fadeout_duration / 2 - (cloak_end - GameTime);
    }

    if (fading) {
        // Light and glow are scaled by the same factor, so engines fade with the hull. The glow
        // goes into a local copy because the caller's value is const.
        fix g = fix_mul(*glow, scale);
        draw_model(obj, model, fix_mul(light, scale), &g, textures);
        return;
    }
    Gr_scanline_darkening_level = level;
    // The flat drawer replaces the textured one just for this model; the hook and the darkening
    // level must both be reset below, or whatever is drawn next would come out as a silhouette
    // too.
    g3_set_special_render(draw_tmap_flat, nullptr, nullptr);
    draw_model(obj, model, light, glow, textures);
    g3_set_special_render(nullptr, nullptr, nullptr);
    Gr_scanline_darkening_level = PLAIN_DRAWING;
}

void draw_polygon_object(object *obj)
{
    fix light = Objdraw_view.light(obj, nullptr);
    int interp = Interpolation_method;
    if (Linear_tmap_polygon_objects)
        Interpolation_method = 1;
    fix glow = polygon_object_glow(obj);
    polyobj_info &p = obj->rtype.pobj_info;

    // The role-playing layer comes first, so with it enabled neither the texture override nor the
    // cloak branches below are reached.
    if (Zol_objects_enabled) {
        if (zol_magic_look(obj) == 1 || zol_spell_hammer_object(obj))
            zol_set_tint(TINT_MAGIC);
        zol_draw_polygon_object(obj, light, &glow, nullptr);
        zol_set_tint(0);
    } else if (p.texture_override != -1) {
        const polymodel *pm = &Polygon_models[p.model_num];
        // The local table has ten entries and the loop writes one for each of the model's
        // textures, all of them the same override bitmap.
        ASSERT(pm->n_textures <= MAX_OVERRIDE_TEXTURES, "pm->n_textures<=10", OBJECT_SRC);
        uint16_t textures[MAX_OVERRIDE_TEXTURES];
        for (int i = 0; i < pm->n_textures; i++)
            textures[i] = Textures[p.texture_override];
        draw_model(obj, p.model_num, light, &glow, textures);
    } else if (obj->type == OBJ_PLAYER && obj->id < MAX_PLAYERS && (Players[obj->id].flags & PLAYER_FLAGS_CLOAKED)) {
        fix start = Players[obj->id].cloak_start;
        // A player's cloak lasts 30.0 from cloak_start, and the fade-out is timed back from that
        // end.
        draw_cloaked_object(obj, light, &glow, start, start + 30 * F1_0, nullptr);
    } else if (obj->type == OBJ_ROBOT && obj->ctype.ai_info.flags[AI_CLOAK_STATE]) {
        // Only a boss has real cloak times. Other robots get a window from 10.0 ago to 10.0 ahead,
        // which is past the 1.0 fade-in and before the 1.0 fade-out in every frame, so they stay
        // in the shimmer stage.
        if (obj->id < MAX_ROBOT_TYPES && Robot_info[obj->id].boss_flag)
            draw_cloaked_object(obj, light, &glow, Boss_cloak_start_time, Boss_cloak_end_time, nullptr);
        else
            draw_cloaked_object(obj, light, &glow, GameTime - 10 * F1_0, GameTime + 10 * F1_0, nullptr);
    } else {
        draw_model(obj, p.model_num, light, &glow, nullptr);
        if (obj->type == OBJ_WEAPON && obj->id < MAX_WEAPON_TYPES && Weapon_info[obj->id].model_num_inner > -1 &&
            vm_vec_dist_quick(&Viewer->pos, &obj->pos) < Simple_model_threshhold_scale * 2 * F1_0)
            draw_model(obj, Weapon_info[obj->id].model_num_inner, light, &glow, nullptr);
    }
    Interpolation_method = interp;
}

// The danger-laser mark of a creature in front of the eye.
static void set_robot_location_info(object *obj)
{
    if (Player_fired_laser_this_frame < 0 || Player_fired_laser_this_frame >= MAX_OBJECTS)
        return;
    g3_point temp;
    g3_rotate_point(&temp, &obj->pos);
    if (temp.codes & CC_BEHIND)
        return;
    // Just under 4.0: a creature farther off the view axis than this in x or y is not marked.
    const fix lim = 0x3FFFF;
    if (temp.vec.x < -lim || temp.vec.x > lim || temp.vec.y < -lim || temp.vec.y > lim)
        return;
    // The signature is stored beside the object number, since a number alone could later belong to
    // another object in the same slot.
    obj->ctype.ai_info.threat_objnum = (int16_t)Player_fired_laser_this_frame;
    obj->ctype.ai_info.threat_sig = Objects[Player_fired_laser_this_frame].signature;
}

void create_vclip_on_object(object *obj, fix scale, int clip)
{
    fix_vector dir, pos;
    make_random_vector(&dir);
    vm_vec_scale_add(&pos, &obj->pos, &dir, obj->size / 2);
    int segnum = find_point_seg(&pos, obj->segnum);
    if (segnum == -1)
        return;
    // A random value of 16384 gives 0x10000 + 65536 = 2.0 times scale.
    fix size = (fix)(((int64_t)scale * (0x10000 + 4 * (int64_t)zol_rand())) >> 16);
    object *expl = object_create_explosion(segnum, &pos, size, clip);
    if (!expl)
        return;
    // Without physics movement the object step would not move the explosion by its velocity.
    expl->movement_type = MT_PHYSICS;
    const fix_vector &v = obj->mtype.phys_info.velocity;
    expl->mtype.phys_info.velocity = {v.x / 2, v.y / 2, v.z / 2};
}

// ---- The dispatch ----

void render_object(object *obj)
{
    if (obj == Viewer)
        return;
    if (obj->type == OBJ_NONE) {
        Int3();
        return;
    }
    // The returns above come before any global is changed. From here on the code must reach the
    // end of the function, where the depth limit is restored and the heat cleared for what is
    // drawn next.
    int mld = Max_linear_depth;
    Max_linear_depth = Max_linear_depth_objects;
    if (Zol_infra_heat)
        G3_gpu_heat = Objdraw_view.heat(obj);

    switch (obj->render_type) {
    case RT_NONE: break;
    case RT_POLYOBJ:
        draw_polygon_object(obj);
        // The mark is written into ctype.ai_info, so it is set for robots only, and only while the
        // renderer counts their segment as visible.
        if (obj->type == OBJ_ROBOT && Render_orig_visible)
            set_robot_location_info(obj);
        break;
    case RT_FIREBALL: draw_fireball(obj); break;
    case RT_LASER: Laser_render(obj); break;
    case RT_HOSTAGE: draw_hostage(obj); break;
    case RT_POWERUP: draw_powerup(obj); break;
    case RT_MORPH: draw_morph_object(obj); break;
    case RT_WEAPON_VCLIP:
        if (obj->type == OBJ_DRESSING)
            zol_draw_dressing_vclip(obj);
        else if (Zol_objects_enabled)
            zol_draw_missile_vclip(obj);
        else
            draw_weapon_vclip(obj);
        break;
    case RT_ITEM: zol_draw_item(obj); break;
    default: Error("Unknown render_type <%d>", obj->render_type);
    }
    if (obj->render_type != RT_NONE && Newdemo_state == ND_STATE_RECORDING)
        Demo_rec.render_object(obj);
    Max_linear_depth = mld;
    G3_gpu_heat = 0;
}
