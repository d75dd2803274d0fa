// Bursts and missile path targeting.
#include "engine/creatures/burst.h"

#include <cstring>

#include "engine/base/zrand.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamestate.h"
#include "engine/gameplay/aimove.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"

// The missile that the path search moves; never linked into a segment.
static object Stand_in;

static int weapon_row(int weapon)
{
    return weapon >= 0 && weapon < N_weapon_types && weapon < MAX_WEAPON_TYPES;
}

void zol_create_burst(int weapon, int seg, const fix_vector *pos)
{
    int magnitude = weapon_int(weapon, "magnitude", 0);
    int min_speed = weapon_int(weapon, "min_speed", 0);
    int speed_range = weapon_int(weapon, "speed_range", 0);
    int vclip_range = weapon_int(weapon, "vclip_range", 0);
    if (!weapon_row(weapon))
        return;
    int n = magnitude < MAX_BURST_FRAGMENTS ? magnitude : MAX_BURST_FRAGMENTS;
    int16_t &clip = Weapon_info[weapon].weapon_vclip;
    int16_t saved = clip;
    int made = 0;
    while (made < n) {
        if (vclip_range > 0)
            clip = (int16_t)(saved + zol_rand() % vclip_range);
        fix_vector dir;
        make_random_vector(&dir);
        int k = zol_create_missile(&dir, pos, seg, -1, weapon, -1, 0);
        if (k < 0)
            break;
        object *obj = &Objects[k];
        int speed = min_speed + (speed_range > 0 ? zol_rand() % speed_range : 0);
        vm_vec_copy_scale(&obj->mtype.phys_info.velocity, &dir, i2f(speed) / 4);
        obj->size = i2f(zol_rand() % 10 + 8);
        Missile[k].kind = MISSILE_BOUNCE;
        Missile_life[k] -= zol_rand() * 2;
        made++;
    }
    if (made == n || n <= 0) {
        clip = saved;
        zol_obj_log("burst: weapon %d, %d fragments", weapon, n);
        return;
    }
    if (Zol_fix_burst_vclip)
        clip = saved;
    else
        zol_obj_log("burst: weapon %d keeps the vclip %d (Zol_fix_burst_vclip 0)", weapon, clip);
    zol_obj_log("burst: weapon %d, %d of %d fragments", weapon, made, n);
}

fix zol_missile_weapon_range(int weapon)
{
    if (!weapon_row(weapon))
        return 0;
    const weapon_info *w = &Weapon_info[weapon];
    fix speed = w->speed[Difficulty_level];
    if (w->thrust)
        speed /= 2;
    return fix_mul(w->lifetime, speed);
}

static void fill_stand_in(const fix_vector *start, int seg, int weapon, int spell)
{
    std::memset(&Stand_in, 0, sizeof Stand_in);
    Stand_in.type = OBJ_WEAPON;
    Stand_in.id = (uint8_t)weapon;
    Stand_in.signature = 0;
    Stand_in.pos = *start;
    Stand_in.segnum = (int16_t)seg;
    Stand_in.attached_obj = -1;
    Stand_in.next = Stand_in.prev = -1;
    int render, model, clip;
    Stand_in.size = zol_missile_look(weapon, spell, &render, &model, &clip);
    Stand_in.render_type = (uint8_t)render;
    Stand_in.rtype.pobj_info.model_num = model;
}

static int pass_sig(int pass)
{
    return pass >= 0 && pass <= Highest_object_index ? Objects[pass].signature : 0;
}

int zol_missile_path_target_step(const fix_vector *start, int seg, const fix_vector *dir, int weapon, int spell,
                                 int parent, fix range, int pass, fix step)
{
    if (seg < 0 || seg > Highest_segment_index || parent < 0 || parent >= MAX_OBJECTS || !weapon_row(weapon) ||
        range <= 0)
        return -1;
    fill_stand_in(start, seg, weapon, spell);
    fix_vector far;
    vm_vec_scale_add(&far, start, dir, range);
    fvi_query q{};
    q.p0 = start;
    q.p1 = &far;
    q.startseg = seg;
    q.radius = Stand_in.size < F1_0 ? Stand_in.size : F1_0;
    q.self_objnum = (int16_t)parent;
    q.flags = 0;
    fvi_info hit{};
    int kind = find_vector_intersection(&q, &hit);
    if (kind == HIT_BAD_P0)
        return -1;
    fix_vector end = kind == HIT_WALL ? hit.hit_pnt : far;
    int psig = Objects[parent].signature, qsig = pass_sig(pass);
    fix_vector hp;
    if (step <= 0)
        return zol_missile_hit_test(&Stand_in, &end, range, parent, psig, pass, qsig, spell, &hp);
    fix len = vm_vec_dist(&end, start);
    if (len <= 0)
        return -1;
    fix_vector unit;
    vm_vec_normalized_dir(&unit, &end, start);
    // Which objects may be hit at all does not change along the path.
    static int16_t among[MAX_OBJECTS];
    const int n_among = zol_missile_candidates(&Stand_in, parent, psig, pass, qsig, spell, among);
    for (fix done = 0; done < len;) {
        fix piece = step < len - done ? step : len - done;
        fix_vector to;
        vm_vec_scale_add(&to, &Stand_in.pos, &unit, piece);
        int t = n_among >= 0
                    ? zol_missile_hit_test_among(&Stand_in, &to, piece, parent, psig, pass, qsig, spell, &hp, among,
                                                 n_among)
                    : zol_missile_hit_test(&Stand_in, &to, piece, parent, psig, pass, qsig, spell, &hp);
        if (t >= 0)
            return t;
        Stand_in.pos = to;
        int s = find_point_seg(&to, Stand_in.segnum);
        if (s >= 0)
            Stand_in.segnum = (int16_t)s;
        done += piece;
    }
    return -1;
}

int zol_missile_path_target(const fix_vector *start, int seg, const fix_vector *dir, int weapon, int spell,
                            int parent, fix range)
{
    return zol_missile_path_target_step(start, seg, dir, weapon, spell, parent, range, -1, 0);
}
