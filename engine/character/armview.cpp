// The first-person arm and weapon view.
#include "engine/character/armview.h"

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "engine/base/settings.h"
#include "engine/character/character.h"
#include "engine/character/combatframe.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/bmread.h"
#include "engine/data/polydraw.h"
#include "engine/data/polyframe.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellbook.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/walkinput.h"
#include "engine/world/walkphys.h"

// Chooses, places and draws the first-person arm model. zol_combat_arm_model stores the model in
// Cmb and marks the cached corrections in Vd as stale; zol_combat_draw_view then works out the
// body lift and the sword shift again when the model or weapon differs from the cached one. Both
// corrections are measured from the model's own animation frames, through the weapon sub-model and
// its parent. Lengths and times are 16.16 fixed point.
int Zol_fix_sword_view = 1;

namespace {

constexpr fix DEFAULT_EYE = 0x30000; // 3.0
constexpr fix PITCH_RAISE = 80000;   // 1.22
constexpr fix MAX_LIFT = 0x40000;    // 4.0
constexpr fix MAX_SHIFT = 0x20000;   // 2.0
constexpr fix IN_VIEW_Z = 0x8000;    // 0.5
constexpr fix LIFT_SHARE = 0x9999;   // 0.6
constexpr uint8_t SUBMODEL_WEAPON = 4;

// Values kept between drawn frames. lift_model, sword_model and sword_weapon tell what the cached
// lift and shift were computed for; sword_k is the share of the shift in use, from 0 to 1, and
// sword_last the time of the last draw.
struct view_draw {
    fix swing_lift;
    int lift_model;
    int sword_model, sword_weapon;
    fix sword_shift, sword_k, sword_last;
    polyobj_anim_track track;
};
view_draw Vd = {0, -1, -2, -1, 0, F1_0, 0, {}};

// Gate for all measuring and drawing here: a non-null result has at least one frame and a table of
// frame angles.
const polymodel *anim_model(int model)
{
    const polymodel *pm = model >= 0 && model < N_polygon_models ? model_loaded(model) : nullptr;
    return pm && pm->n_frames > 0 && pm->frame_angles ? pm : nullptr;
}

int weapon_line(int weapon)
{
    // A weapon without a table row gives -1, which callers test before they read any text field.
    const item_row *row = item_table_entry(5, weapon);
    return row ? row->text_row : -1;
}

// The weapon sub-model: the first (not the root) with the flag whose
// parent is valid; -1 none.
int weapon_submodel(const polymodel *pm)
{
    if (!pm->sm_flags)
        return -1;
    // The parent must be a different, existing sub-model because the weapon's middle is taken
    // halfway between the two origins.
    for (int s = 1; s < pm->n_models && s < MAX_SUBMODELS; s++)
        if ((pm->sm_flags[s] & SUBMODEL_WEAPON) && pm->sm_parent[s] < pm->n_models && pm->sm_parent[s] != s)
            return s;
    return -1;
}

fix lerp_ramp(fix k)
{
    // The curve 3k² - 2k³: 0 stays 0, 0.25 gives about 0.16, 0.5 stays 0.5 and 1 stays 1. It is
    // flat at both ends, so the lift and the shift start and stop without a jerk.
    return fix_mul(fix_mul(k, k), 3 * F1_0 - 2 * k);
}

} // namespace

// ---- The eye and the arm model ----

fix zol_combat_eye_height(void)
{
    // An offset of 0 counts as not set and gives the default.
    fix e = N_player_types > 0 ? Player_type_info[0].eye_offset : 0;
    return e ? e : DEFAULT_EYE;
}

int zol_combat_arm_letter(void)
{
    int weapon = zol_combat_weapon();
    // The spell's letter comes first, so it also wins while a weapon is held.
    int s = zol_spell_hand_letter();
    if (s > 0)
        return std::tolower(s);
    if (weapon >= 0) {
        int line = weapon_line(weapon);
        char v[32];
        if (line >= 0 && bm_tbl_get(line, "weapon_char", v, sizeof v) && v[0])
            return std::tolower((unsigned char)v[0]);
        return 'g';
    }
    return '_';
}

void zol_combat_arm_model(int letter)
{
    static const char *const Forms[4] = {"%s%c_p.pof", "%s%c_m.pof", "%s_%cm.pof", "%s_%cp.pof"};
    int model = -1;
    char name[32] = "";
    // The first name found wins. With archive "ab" and letter h the order is abh_p.pof, abh_m.pof,
    // ab_hm.pof, ab_hp.pof.
    for (const char *f : Forms) {
        std::snprintf(name, sizeof name, f, Zol_player_archive, letter);
        model = polyobj_find_model(name);
        if (model >= 0)
            break;
    }
    if (model < 0 && N_player_types > 0 && Player_type_info[0].n_models > 0 && Player_type_info[0].models[0] >= 0) {
        model = Player_type_info[0].models[0];
        std::snprintf(name, sizeof name, "%s", model < N_polygon_models ? Pof_names[model] : "");
    }
    // A model that cannot be animated counts as none, and zol_combat_draw_view then draws nothing.
    if (!anim_model(model))
        model = -1;
    Cmb.view_model = model;
    Cmb.view_letter = letter;
    // These values make the next draw compute both corrections again, even when the same model was
    // chosen.
    Vd.lift_model = -1;
    Vd.sword_model = -2;
    Cmb.slow_stuck = 0;
    Cmb.swing_time = zol_combat_swing_time();
    int line = weapon_line(zol_combat_weapon());
    // Weapons flagged "arrow" or "bolt" go without the pitch raise and the swing lift; all others,
    // and an empty hand, get them.
    Cmb.pitch_offset = line >= 0 && (bm_tbl_has_flag(line, "arrow") || bm_tbl_has_flag(line, "bolt")) ? 0 : 1;
    // A missing model is chosen again every step: logged once.
    static int logged_model = -2, logged_letter = -1;
    if (model >= 0 || model != logged_model || letter != logged_letter)
        zol_obj_log("combat: player model %s (%d), letter %c, swing time %.3f", model >= 0 ? name : "none", model,
                    letter, zol_units(Cmb.swing_time));
    logged_model = model, logged_letter = letter;
}

// ---- The weapon sub-model ----

// The sub-model's origin in model space at a frame.
static void zol_combat_submodel_origin(int model, int frame, int submodel, fix_vector *out)
{
    *out = fix_vector{0, 0, 0};
    const polymodel *pm = anim_model(model);
    if (!pm || frame < 0 || frame >= pm->n_frames || submodel < 0 || submodel >= pm->n_models)
        return;
    // Collects the path from the sub-model up to its root. A parent that is the sub-model itself,
    // 0xFF or out of range ends it, and the limit of 64 also stops a loop among the parents.
    int chain[64], n = 0;
    for (int s = submodel; n < 64;) {
        chain[n++] = s;
        int p = pm->sm_parent[s];
        if (p == s || p == 0xFF || p >= pm->n_models)
            break;
        s = p;
    }
    fix_matrix m = {{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    // Angles lie frame after frame, one per sub-model: with 10 sub-models, frame 2 begins at entry
    // 20.
    const fix_angles *angles = pm->frame_angles + (int64_t)frame * pm->n_models;
    // Goes from the root down. Each offset is turned by the rotation gathered from its ancestors
    // before the sub-model's own angles are added, so those angles affect only its children.
    for (int i = n - 1; i >= 0; i--) {
        int s = chain[i];
        fix_vector d;
        fix_matrix back;
        vm_copy_transpose_matrix(&back, &m);
        vm_vec_rotate(&d, &pm->sm_offset[s], &back);
        vm_vec_add2(out, &d);
        fix_matrix r, next;
        vm_angles_2_matrix(&r, &angles[s]);
        vm_matrix_x_matrix(&next, &r, &m);
        m = next;
    }
}

// The weapon sub-model's middle as seen from the eye: 0 without one.
static int zol_combat_weapon_middle(int model, int frame, fix_vector *out)
{
    const polymodel *pm = anim_model(model);
    if (!pm || frame < 0 || frame >= pm->n_frames)
        return 0;
    int s = weapon_submodel(pm);
    if (s < 0)
        return 0;
    fix_vector a, b, c;
    zol_combat_submodel_origin(model, frame, s, &a);
    zol_combat_submodel_origin(model, frame, pm->sm_parent[s], &b);
    polyobj_get_body_center(model, frame, &c);
    out->x = (a.x + b.x) / 2 - c.x;
    // Uses the same height as the improved body in zol_combat_draw_view: with an eye height of 3.0
    // and the raise of 1.22, y drops by 1.78. The two must change together.
    out->y = (a.y + b.y) / 2 - c.y - zol_combat_eye_height() + (Cmb.pitch_offset ? PITCH_RAISE : 0);
    out->z = (a.z + b.z) / 2 - c.z;
    return 1;
}

// Over the rest frames: the smallest right offset of the weapon (mode 0)
// or the largest of body centre + reference - middle (mode 1).
static int zol_combat_weapon_extent(int model, int mode, fix reference, fix *out)
{
    const polymodel *pm = anim_model(model);
    if (!pm)
        return 0;
    int s = weapon_submodel(pm);
    if (s < 0)
        return 0;
    int any = 0;
    fix best = 0;
    // Covers the frames of animation states 1 and 2. When no frame is usable the result is 0 and
    // *out keeps the caller's value.
    for (int f = Zol_anim_first[1]; f < Zol_anim_first[3] && f < pm->n_frames; f++) {
        fix_vector a, b, c;
        zol_combat_submodel_origin(model, f, s, &a);
        zol_combat_submodel_origin(model, f, pm->sm_parent[s], &b);
        polyobj_get_body_center(model, f, &c);
        fix m = (a.x + b.x) / 2 - c.x;
        fix v = mode == 0 ? m : c.x + reference - (a.x + b.x) / 2;
        // The first frame is taken whatever its value, since best has no meaning before that.
        if (!any || (mode == 0 ? v < best : v > best))
            best = v;
        any = 1;
    }
    if (any)
        *out = best;
    return any;
}

// ---- Drawing the view ----

void zol_combat_pitched_orient(fix_matrix *out)
{
    fix_angles a = {Zol_look_pitch, 0, 0};
    fix_matrix pm;
    vm_angles_2_matrix(&pm, &a);
    vm_matrix_x_matrix(out, &ConsoleObject->orientation, &pm);
}

void zol_combat_view_reset(void)
{
    Vd = view_draw{0, -1, -2, -1, 0, F1_0, 0, {}};
}

// The lift of the body for a swing whose weapon leaves the view.
static void compute_lift(fix zoom)
{
    // Noted before the early returns, so a model that needs no lift is not measured again on every
    // draw.
    Vd.lift_model = Cmb.view_model;
    Vd.swing_lift = 0;
    const polymodel *pm = anim_model(Cmb.view_model);
    if (!pm || pm->n_frames < 60 || !Cmb.pitch_offset)
        return;
    // One frame from 44 to 59 with the weapon in view is enough to need no lift. In view means
    // more than 0.5 ahead, with the height within zoom times the depth and the side offset within
    // the depth.
    for (int f = 44; f < 60; f++) {
        fix_vector w;
        if (zol_combat_weapon_middle(Cmb.view_model, f, &w) && w.z > IN_VIEW_Z && std::abs(w.y) <= fix_mul(zoom, w.z) &&
            std::abs(w.x) <= w.z)
            return;
    }
    fix lift = -1;
    for (int f = 50; f <= 52; f++) {
        fix_vector w;
        if (!zol_combat_weapon_middle(Cmb.view_model, f, &w) || w.z <= IN_VIEW_Z)
            continue;
        // The rise that brings the weapon to 0.6 of the way from the centre to the lower edge.
        // With zoom 1, depth 2 and height -3 it is -(1.2 - 3) = 1.8.
        fix v = -(fix_mul(fix_mul(LIFT_SHARE, zoom), w.z) + w.y);
        if (v < lift || lift < 0)
            lift = v;
    }
    if (lift > 0)
        Vd.swing_lift = lift < MAX_LIFT ? lift : MAX_LIFT;
    zol_obj_log("combat: body lift of model %d for the swing %.3f", Cmb.view_model, zol_units(Vd.swing_lift));
}

static void compute_sword_shift(int weapon)
{
    Vd.sword_model = Cmb.view_model;
    Vd.sword_weapon = weapon;
    Vd.sword_shift = 0;
    if (!zol_combat_weapon_melee(weapon) || weapon < 0 || Zol_spell_current >= 0)
        return;
    char name[32];
    // The model of letter h is the broad sword that other weapons are compared with.
    std::snprintf(name, sizeof name, "%s%c_p.pof", Zol_player_archive, 'h');
    int broad = polyobj_find_model(name);
    fix middle = -F1_0, broad_middle = -F1_0, shift = 0;
    int have = zol_combat_weapon_extent(Cmb.view_model, 0, 0, &middle);
    int have_broad = zol_combat_weapon_extent(broad, 0, 0, &broad_middle);
    // Only a weapon whose smallest right offset is less than the broad sword's is shifted, by the
    // largest distance that a rest frame needs, held between 0 and 2.0.
    if (have && have_broad && middle < broad_middle) {
        zol_combat_weapon_extent(Cmb.view_model, 1, broad_middle, &shift);
        shift = shift < 0 ? 0 : shift > MAX_SHIFT ? MAX_SHIFT : shift;
    }
    // With the switch off the shift is still measured and logged, but it stays 0 in the drawing.
    if (Zol_fix_sword_view)
        Vd.sword_shift = shift;
    zol_obj_log("combat: sword view of model %d: weapon middle %.3f, broad sword %.3f, shift %.3f, applied %d",
                Cmb.view_model, have ? zol_units(middle) : -1.0, have_broad ? zol_units(broad_middle) : -1.0,
                zol_units(shift), Zol_fix_sword_view);
}

void zol_combat_draw_view(fix light, fix zoom)
{
    const polymodel *pm = anim_model(Cmb.view_model);
    object *p = ConsoleObject;
    if (!pm || !Zol_objects_enabled || !p || Viewer != p || p->type != OBJ_PLAYER || Player_is_dead ||
        Zol_player_dead || !Zol_player_walk)
        return;
    fix_vector pos = p->pos;
    fix_matrix orient = p->orientation;
    int attack = combat_attack_state(Cmb.view_state);
    fix elapsed = GameTime - Cmb.view_anim_start;
    if (!Zol_improved_body) {
        if (Cmb.pitch_offset) {
            // At pitch 0 this is 5000 * 16 = 80000, the same as PITCH_RAISE; a pitch of 1000
            // leaves 64000, about 0.98.
            pos.y += (fix)((5000 - (int)Zol_look_pitch) * 16);
            if (Zol_look_pitch > 0) {
                fix_angles h;
                vm_extract_angles_vector(&h, &p->orientation.fvec);
                fix s, c;
                // Taking an eighth of a turn off the heading makes s + c equal 1.41 sin h and s -
                // c equal -1.41 cos h. The two lines below therefore pull the model straight back
                // along the heading, by about 2.83 times the pitch.
                fix_sincos((int32_t)(uint16_t)(h.h - 0x2000), &s, &c);
                int pp = Zol_look_pitch;
                pos.x -= (fix)(((int64_t)2 * pp * (s + c)) >> 16);
                pos.z += (fix)(((int64_t)2 * pp * (s - c)) >> 16);
            }
        }
    } else {
        zol_combat_pitched_orient(&orient);
        vm_vec_scale_add2(&pos, &p->orientation.uvec, zol_combat_eye_height());
        // The position was raised to the eye along the body's up vector; this goes back down along
        // the pitched one, so the arms turn about the eye. At pitch 0 the eye height cancels out
        // and only the raise is left.
        fix t = (Cmb.pitch_offset ? PITCH_RAISE : 0) - zol_combat_eye_height();
        if (Cmb.view_model != Vd.lift_model)
            compute_lift(zoom);
        if (attack && Vd.swing_lift > 0 && Cmb.swing_time > 0 && elapsed > 0) {
            // Progress of the swing in sixteenths: half the swing time gives 8.0.
            fix f = (fix)((int64_t)16 * elapsed * F1_0 / Cmb.swing_time);
            // Rises over the first 3 sixteenths, holds until 12 and falls over the last 4; at 14
            // it is (16 - 14) / 4 = 0.5.
            fix r = f < 3 * F1_0 ? f / 3 : f <= 12 * F1_0 ? F1_0 : f < 16 * F1_0 ? (16 * F1_0 - f) / 4 : 0;
            t += fix_mul(lerp_ramp(r), Vd.swing_lift);
        }
        vm_vec_scale_add2(&pos, &orient.uvec, t);
    }
    int weapon = zol_combat_weapon();
    if (Cmb.view_model != Vd.sword_model || weapon != Vd.sword_weapon)
        compute_sword_shift(weapon);
    fix since = GameTime - Vd.sword_last;
    if (attack) {
        // After a gap of over a second, or a clock that went back, there is nothing to blend from,
        // so the share jumps to its end value. Otherwise it falls from 1 to 0 in 3/16 of the
        // swing, and at rest it returns in a quarter of a second.
        if (since > F1_0 || since < 0 || Cmb.swing_time <= 0)
            Vd.sword_k = 0;
        else
            Vd.sword_k -= (fix)((int64_t)16 * since * F1_0 / (3 * (int64_t)Cmb.swing_time));
    } else {
        Vd.sword_k = since > F1_0 || since < 0 ? F1_0 : Vd.sword_k + 4 * since;
    }
    Vd.sword_k = Vd.sword_k < 0 ? 0 : Vd.sword_k > F1_0 ? F1_0 : Vd.sword_k;
    Vd.sword_last = GameTime;
    if (Vd.sword_shift)
        vm_vec_scale_add2(&pos, &orient.rvec, fix_mul(Vd.sword_shift, lerp_ramp(Vd.sword_k)));
    // Maps view states 6, 7, 11 and 12 to strike_frames entries 0 to 3.
    static const int8_t Strike_of[19] = {-1, -1, -1, -1, -1, -1, 0, 1, -1, -1, -1, 2, 3, -1, -1, -1, -1, -1, -1};
    int line = weapon_line(weapon);
    int shown = 1;
    // A thrown weapon is not shown from the strike frame on, as it has left the hand.
    if (line >= 0 && tbl_int(line, "thrown", 0) != 0 && attack &&
        Cmb.view_frame >= pm->strike_frames[Strike_of[Cmb.view_state]])
        shown = 0;
    // Set for this one draw and cleared at the end, so that other models do not take the tint.
    if (zol_spell_hammer_held())
        Polyobj_hidden_tint = 64;
    int frame = Cmb.view_frame;
    int state = Cmb.view_state;
    if (!Zol_anim_interp || frame < 0 || frame >= pm->n_frames || state > 18) {
        draw_polygon_model_frame(&pos, &orient, Cmb.view_model, frame >= 0 && frame < pm->n_frames ? frame : -1, shown,
                                 light, nullptr, nullptr);
    } else {
        fix st = attack ? Cmb.swing_time : pm->state_times[state];
        int first = Zol_anim_first[state], next = Zol_anim_first[state + 1];
        // Time per frame: a state of 1 s with 16 frames gives 0.0625 s. States shorter than 1 s
        // get 0.
        fix per = st >= F1_0 && next > first ? st / (next - first) : 0;
        int next_frame = frame;
        fix k = polyobj_anim_track_update(&Vd.track, Cmb.view_model + 1, state, frame, first, next, per, 1, GameTime,
                                          &next_frame);
        draw_polygon_model_frame_lerp(&pos, &orient, Cmb.view_model, frame, next_frame, k, shown, light, nullptr,
                                      nullptr);
    }
    Polyobj_hidden_tint = 0;
}
