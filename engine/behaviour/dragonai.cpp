// The dragon's AI frame and the hatchlings. Her orientation is always a
// plain heading; she stands on the hall floor (her body's bottom at y -110)
// and her model's fixed points (mouth, claws, bite) are taken relative to
// the model centre of frame 0 (Dr_c0).
#include "engine/behaviour/dragonai.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/msgsink.h"
#include "engine/base/zrand.h"
#include "engine/base/translate.h"
#include "engine/behaviour/aiscript.h"
#include "engine/behaviour/alert.h"
#include "engine/behaviour/dragon.h"
#include "engine/character/charstats.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/dice.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/sight.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/fireball.h"
#include "engine/spells/casting.h"
#include "engine/spells/spellsave.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "engine/world/segment.h"
#include "engine/world/walls.h"

static constexpr fix U = F1_0;
// In 16.16 fixed point this is 36045 / 65536, about 0.55. Only the mouth table is scaled by it;
// the claw and bite points are used as they stand.
static constexpr fix SCALE = 36045;
static constexpr fix FLOOR_LOW = -111 * U - U * 3 / 4; // -111.75
static constexpr fix LEDGE = -88 * U;
// About 24.5 units, measured flat from the bite point.
static constexpr fix BITE_REACH = 0x188008;
// Segment each hatchling walks to on leaving, indexed by the same row as Dr_hatch and the flags
// from DRAGON_FLAG_ROW0 on.
static const int Dr_hatch_goal[DRAGON_N_HATCH] = {430, 436, 471, 391};

// Time in the current mode. A start that lies ahead of GameTime gives 0, so the frame arithmetic
// built on it never sees a negative time.
static fix elapsed(void)
{
    fix e = GameTime - Dr.mode_start;
    return e < 0 ? 0 : e;
}

// Restarts the mode clock even when the mode stays the same; only a real change is logged. Attack
// modes also need Dr.struck cleared, which this does not do.
static void set_mode(object *d, int mode)
{
    if (Dr.mode != mode)
        zol_obj_log("dragon: obj %d: %s -> %s, hp %d", zol_objnum(d), Dr_mode_names[Dr.mode & 7],
                    Dr_mode_names[mode & 7], d->shields / U);
    Dr.mode = mode;
    Dr.mode_start = GameTime;
}

static void set_orient(object *d)
{
    fix_angles a = {0, 0, Dr.heading};
    vm_angles_2_matrix(&d->orientation, &a);
}

// ---- Model points ----

static fix frame_lift(int frame)
{
    // Also guards the index into Dr_lift, which has 128 entries.
    if (frame < 0 || frame >= 128)
        return 0;
    // A negative entry means not measured yet. With Zol_fix_creature_feet off, 0 is stored, so the
    // model is measured at most once per frame number unless the measure itself is negative.
    if (Dr_lift[frame] < 0)
        Dr_lift[frame] = Zol_fix_creature_feet ? model_frame_feet_lift(RT_POLYOBJ, Dr_model, frame) : 0;
    return Dr_lift[frame] < 0 ? 0 : Dr_lift[frame];
}

// A point of her model (units relative to its centre) in the world,
// raised by the lift of frame.
static void zol_dragon_model_point(object *d, const fix_vector *mp, int frame, fix_vector *out)
{
    // The transpose of a rotation matrix is its inverse, so rotating by it takes a model point
    // into world axes. The lift is added last because it is along world y, not the model's own
    // axis.
    fix_matrix back;
    vm_copy_transpose_matrix(&back, &d->orientation);
    vm_vec_rotate(out, mp, &back);
    vm_vec_add2(out, &d->pos);
    out->y += frame_lift(frame);
}

static fix_vector fv(double x, double y, double z)
{
    return {fix_from_units(x), fix_from_units(y), fix_from_units(z)};
}

// The world mouth point of an animation frame (60..65).
static void zol_dragon_mouth(object *d, int frame, fix_vector *out)
{
    // Each row holds a frame and the mouth's x, y, z at that frame; frames between two rows are
    // interpolated. Frame 63 gives r = 1 and t = 0.5, so y is halfway from -8.7 to 54.0, or 22.65,
    // before scaling.
    static const double rows[4][4] = {
        {60, 1.5, 0.8, 70.6}, {62, 1.6, -8.7, 66.5}, {64, -0.3, 54.0, 24.9}, {66, -0.2, 56.4, 12.4}};
    if (frame < 60)
        frame = 60;
    // Stopping at 65 keeps r at 2 or less, so that r + 1 is still a row of the table.
    if (frame > 65)
        frame = 65;
    int r = frame / 2 - 30;
    double t = (frame - rows[r][0]) / 2.0;
    fix_vector p = fv(rows[r][1] + (rows[r + 1][1] - rows[r][1]) * t, rows[r][2] + (rows[r + 1][2] - rows[r][2]) * t,
                      rows[r][3] + (rows[r + 1][3] - rows[r][3]) * t);
    // Scale first, then subtract: Dr_c0 is taken off at the scaled size, and swapping the two
    // lines would shift the mouth.
    vm_vec_scale(&p, SCALE);
    vm_vec_sub2(&p, &Dr_c0);
    zol_dragon_model_point(d, &p, frame, out);
}

// Takes the claw point and radius from the model's weapon data for frame 56 when they are there,
// with 30 units added to the radius. Otherwise a fixed point and a reach of 38.25 units serve.
// Frame 56 is also where dragon_frame lets the claws strike, so idle_mode and strike measure the
// same place.
static void claw_point(object *d, fix_vector *out, fix *reach)
{
    const polymodel *pm = model_loaded(Dr_model);
    if (pm && (pm->flags & POF_WEAPON) && pm->weapon_center && pm->weapon_radius && pm->n_frames > 56) {
        zol_dragon_model_point(d, &pm->weapon_center[56], 56, out);
        *reach = pm->weapon_radius[56] + 0x1e000a;
        return;
    }
    fix_vector p = fv(-1.925, -4.73, 18.425);
    vm_vec_sub2(&p, &Dr_c0);
    zol_dragon_model_point(d, &p, 56, out);
    *reach = 0x26400d;
}

// Squares are taken in doubles because a fix holds less than 32768 units: a difference of 200
// units would already overflow when squared. Height is left out here, and in_reach_band tests it
// instead.
static fix flat_dist(const fix_vector *a, const fix_vector *b)
{
    double dx = zol_units(a->x - b->x), dz = zol_units(a->z - b->z);
    return fix_from_units(std::sqrt(dx * dx + dz * dz));
}

// Horizontal distance from the claw point to the player, and the reach.
static fix zol_dragon_claw_distance(object *d, const object *player, fix *reach)
{
    fix_vector c;
    claw_point(d, &c, reach);
    return flat_dist(&c, &player->pos);
}

// Measured at frame 72, the frame from which the bite strikes, whatever frame she is showing now.
static fix bite_distance(object *d, const object *player)
{
    fix_vector p = fv(0.22, -0.99, 37.51), w;
    vm_vec_sub2(&p, &Dr_c0);
    zol_dragon_model_point(d, &p, 72, &w);
    return flat_dist(&w, &player->pos);
}

// Turns her heading toward the point at most rate (fixang per second) this
// frame; the heading difference left (0 within one unit).
static int zol_dragon_turn(object *d, const fix_vector *target, int rate)
{
    fix dx = target->x - d->pos.x, dz = target->z - d->pos.z;
    double dist = std::sqrt(zol_units(dx) * zol_units(dx) + zol_units(dz) * zol_units(dz));
    // Too close for a steady direction: the heading stays, and the 0 returned reads as facing the
    // target.
    if (dist <= 1.0)
        return 0;
    fixang want = fix_atan2(dz, dx);
    // The 16-bit wrap picks the shorter way round. Want 100 and heading 65000 differ by -64900,
    // which wraps to 636, a small turn across zero.
    int diff = (int16_t)(uint16_t)(want - Dr.heading);
    // A rate of 20480 is 112.5 degrees a second; in a frame of 1092 ticks (about 1/60 s) the step
    // is 341. The minimum of 1 keeps her turning when very short frames round the step to 0.
    int step = (int)(((int64_t)rate * FrameTime) >> 16);
    if (step < 1)
        step = 1;
    if (diff > step)
        diff = step, Dr.heading = (fixang)(Dr.heading + diff);
    else if (diff < -step)
        diff = -step, Dr.heading = (fixang)(Dr.heading + diff);
    else
        Dr.heading = want;
    set_orient(d);
    int left = (int16_t)(uint16_t)(want - Dr.heading);
    return left < 0 ? -left : left;
}

// ---- Flames ----

static int clip_usable(int c)
{
    return c >= 0 && c < MAX_VCLIPS && Vclip[c].num_frames > 0 && Vclip[c].play_time > 0 && !(Vclip[c].flags & 1);
}

// The effect clip of the flames, -1 none.
static int zol_dragon_breath_vclip(void)
{
    // A clip named on the command line wins and is returned unchecked; zol_dragon_flame does the
    // range test before using it.
    int a = FindArg("-dragonvclip");
    if (a && a + 1 < Num_args && Args[a + 1])
        return atoi(Args[a + 1]);
    if (clip_usable(11))
        return 11;
    if (N_spell_types > 16 && clip_usable(Spell_info[16].weapon_vclip))
        return Spell_info[16].weapon_vclip;
    if (N_spell_types > 37) {
        int c = Spell_info[37].weapon_vclip;
        if (c >= 0 && c < MAX_VCLIPS)
            return (Vclip[c].flags & 1) ? -1 : c;
    }
    // Without a clip no flames are drawn, but the breath still hurts, since breath_mode tests the
    // player without looking at the clip.
    return -1;
}

// Random offset from -1.0 to just under 1.0, squared with its sign kept so that values crowd
// around 0. A roll of 24576 lies halfway out (8192 of 16384) but gives only 16384, or 0.25.
static fix offset_component(void)
{
    int r = zol_rand() & 0x7fff;
    int64_t v = (int64_t)(r - 16384) * std::abs(r - 16384) / 4096;
    return (fix)v;
}

// One flame particle (see the module's notes); 1 when one was made.
static int zol_dragon_flame(object *d, const fix_vector *point, int seg, const fix_vector *dir, fix along, fix spread,
                            fix size, int clip)
{
    if (clip < 0 || clip >= MAX_VCLIPS || seg < 0 || (Vclip[clip].flags & 1))
        return 0;
    fix_vector t = *point;
    if (dir)
        vm_vec_scale_add2(&t, dir, along);
    t.x += fix_mul(offset_component(), spread);
    t.y += fix_mul(offset_component(), spread);
    t.z += fix_mul(offset_component(), spread);
    // The ray runs from the flame's source to the scattered point, so a flame cannot appear on the
    // far side of a wall.
    fvi_query q = {point, &t, seg, 0, (int16_t)zol_objnum(d), nullptr, 0};
    fvi_info hit;
    int at_seg = seg;
    if (find_vector_intersection(&q, &hit) == HIT_WALL) {
        fix_vector back;
        fix dist = vm_vec_normalized_dir(&back, point, &hit.hit_pnt);
        // Pulls the flame back from the wall by half its size plus one unit. A size of 6 gives a
        // pull of 4: a wall 10 units off puts the flame at 6, while one at 4.5 leaves 0.5, under
        // one unit, and the flame is dropped.
        fix pull = size / 2 + U;
        if (dist - pull < U)
            return 0;
        t = hit.hit_pnt;
        vm_vec_scale_add2(&t, &back, pull);
        at_seg = find_point_seg(&t, hit.hit_segnum >= 0 ? hit.hit_segnum : seg);
    } else {
        at_seg = hit.hit_segnum >= 0 ? hit.hit_segnum : find_point_seg(&t, seg);
    }
    if (at_seg < 0)
        return 0;
    return object_create_explosion((int16_t)at_seg, &t, size, clip) != nullptr;
}

// ---- Hatchlings ----

static int hurt(const object *o)
{
    return o->shields < (fix)Monster_info[o->id].max_hit_points * U;
}

// Looks at one door, side 4 of segment 398. A missing segment, a side without a wall or a wall
// that is no door all count as not locked.
static int hatchery_locked(void)
{
    if (398 > Highest_segment_index)
        return 0;
    int w = Segments[398].sides[4].wall_num;
    return w >= 0 && w < Num_walls && Walls[w].type == WALL_DOOR && (Walls[w].flags & WALL_DOOR_LOCKED);
}

// Holds a hatchling back (returns 1) or lets it go (returns 0). First the hatchery itself must be
// opened or found unlocked, then each hatchling is released once and its row flag records that for
// good.
static int hatchling_frame(object *h, int row)
{
    object *d = zol_dragon_find();
    int alive = zol_dragon_alive(d);
    if (!zol_script_gflag(DRAGON_FLAG_HATCHERY)) {
        int locked = hatchery_locked();
        if (hurt(h)) {
            if (!locked)
                return 0;
            // The flag is set on the first hurt hatchling, so the door, the roar and the dragon's
            // anger are triggered once and not for each wounded one.
            zol_script_set_gflag(DRAGON_FLAG_HATCHERY, 1);
            zol_dragon_open_hatchery();
            if (alive) {
                zol_dragon_message("Ilvenastrix's roar shakes the hall: \"Who dares lay hands on my brood? Come out, "
                                   "my little ones, and feed!\"");
                zol_dragon_make_hostile(d, "a hatchling is hurt");
            }
            zol_obj_log("dragon: a hatchling is hurt behind the door of the hatchery: the hatchery is open, the "
                        "dragon %s",
                        alive ? "attacks" : "is dead");
        } else {
            // An unhurt hatchling behind the locked door waits; -dragonhatchai turns this wait
            // off.
            if (!locked || FindArg("-dragonhatchai"))
                return 0;
            Ail[zol_objnum(h)].act = 0;
            return 1;
        }
    }
    if (zol_script_gflag(DRAGON_FLAG_ROW0 + row))
        return 0;
    // Counts the other hatchlings that are still found and already released; its own row is
    // skipped.
    int out = 0;
    for (int r = 0; r < DRAGON_N_HATCH; r++)
        if (r != row && zol_dragon_hatchling(r) && zol_script_gflag(DRAGON_FLAG_ROW0 + r))
            out++;
    object *p = ConsoleObject;
    int near = p && p->type == OBJ_PLAYER && !Player_is_dead && p->shields > 0 &&
               vm_vec_dist(&h->pos, &p->pos) <= 70 * U && ray_is_free(&h->pos, h->segnum, &p->pos, h);
    int is_hurt = hurt(h);
    // While the dragon lives, an unhurt hatchling with no player near waits if two others are out.
    // When one of those is no longer found the count falls to 1 and the next may leave; once the
    // dragon is dead nobody waits.
    if (alive && out >= 2 && !is_hurt && !near) {
        Ail[zol_objnum(h)].act = 0;
        return 1;
    }
    zol_script_set_gflag(DRAGON_FLAG_ROW0 + row, 1);
    zol_obj_log("dragon: obj %d %s leaves the hatchery (%d in the fight, the dragon %s%s%s)", zol_objnum(h),
                zol_object_name(h), out, alive ? "lives" : "is dead", is_hurt ? ", it is hurt" : "",
                near ? ", the player is near" : "");
    zol_creature_wake(h, 1);
    // Only one that leaves unprovoked is sent to its goal segment; a hurt one or one near the
    // player is just woken.
    if (!is_hurt && !near)
        zol_script_walk_segment(h, Dr_hatch_goal[row]);
    return 0;
}

// ---- The dragon ----

static int player_counts(const object *p)
{
    // A player at 1.0 hit points or below no longer counts, the same limit zol_dragon_alive has
    // for her.
    return p && p->type == OBJ_PLAYER && !Player_is_dead && p->shields > F1_0;
}

static void anim_loop(object *d, int state, fix period)
{
    int first = Zol_anim_first[state], next = Zol_anim_first[state + 1];
    // The table holds first frames, so the next state's entry ends this one. An empty state or a
    // period of 0 falls back to the first frame, which also avoids a division by zero.
    int n = next - first;
    if (n <= 0 || period <= 0) {
        d->anim_state = (int16_t)state;
        d->anim_frame = first;
        return;
    }
    fix e = elapsed() % period;
    d->anim_state = (int16_t)state;
    d->anim_frame = first + (int)((int64_t)e * n / period);
}

// Plays frames first to last_plus - 1 once over the period, then holds the last. With 50, 60 and
// one second, half a second gives 55; at the full second the sum is 60 and is brought back to 59.
static void anim_run(object *d, int state, int first, int last_plus, fix period)
{
    fix e = elapsed();
    if (e > period)
        e = period;
    int n = last_plus - first;
    d->anim_state = (int16_t)state;
    int f = first + (int)((int64_t)e * n / (period > 0 ? period : 1));
    if (f >= last_plus)
        f = last_plus - 1;
    d->anim_frame = f < first ? first : f;
}

// Height test for claws and bite, whose distances are flat: a player at or above the ledge height
// of -88 cannot be struck by them, however close.
static int in_reach_band(const object *p)
{
    return p->pos.y > FLOOR_LOW && p->pos.y < LEDGE;
}

static void start_attack(object *d, int mode)
{
    set_mode(d, mode);
    // Strike and breath_hit set this again, which limits each attack to one attempt or hit.
    Dr.struck = 0;
    sound_at(Robot_info[d->id].attack_sound, d->segnum, &d->pos, U * 3 / 4);
}

static void start_windup(object *d, object *p)
{
    if (Dr.mode == DRM_WINDUP)
        Dr.mode_start = GameTime;
    else
        set_mode(d, DRM_WINDUP);
    Dr.struck = 0;
    // Set now so that the breath has a target even if the player is out of sight for the whole
    // wind-up, when windup_mode leaves the aim alone.
    Dr.aim = p->pos;
    Dr.aim_fixed = 0;
    Dr.flame_clock = 0;
    sound_at(Robot_info[d->id].see_sound, d->segnum, &d->pos, U);
    char buf[160];
    snprintf(buf, sizeof buf, zol_tr("%s rears and draws a deep breath."), zol_object_display_name(d));
    zol_obj_log("dragon: message \"%s\"", buf);
    zol_msg_window(buf);
}

// Picks her next move in a fixed order: a forced attack, the breath, bite or claws, then a step
// forward. She turns first, and the angle still left decides what is allowed.
static void idle_mode(object *d, object *p, int sees)
{
    if (!p || !sees) {
        anim_loop(d, ANIM_STAND, 2 * U);
        return;
    }
    int e = zol_dragon_turn(d, &p->pos, 20480);
    fix claw_reach;
    fix cd = zol_dragon_claw_distance(d, p, &claw_reach);
    int band = in_reach_band(p);
    int claw = band && cd <= claw_reach;
    int bite = band && bite_distance(d, p) <= BITE_REACH;
    // A forced attack skips the range and angle tests here, but strike still checks the reach. It
    // waits until she sees the player.
    if (Dr.forced_attack) {
        int f = Dr.forced_attack;
        Dr.forced_attack = 0;
        if (f == 1)
            start_attack(d, DRM_CLAWS);
        else if (f == 2)
            start_attack(d, DRM_BITE);
        else
            start_windup(d, p);
        return;
    }
    if (Zol_creatures_attack) {
        if (GameTime - Dr.next_breath >= 0) {
            // More than 45 degrees off, she only turns while the breath is ready; claws and bite
            // are not tried either.
            if (e > 8191) {
                anim_loop(d, ANIM_STAND, 2 * U);
                return;
            }
            fix_vector m;
            zol_dragon_mouth(d, 65, &m);
            int ms = find_point_seg(&m, d->segnum);
            // The breath needs the mouth inside the level, a free line and at most 120 units. If
            // claws or bite would also reach, it is chosen about half the time; otherwise the code
            // goes on to them.
            if (ms >= 0 && ray_is_free(&m, ms, &p->pos, d) && vm_vec_dist(&m, &p->pos) <= 120 * U &&
                (!(claw || bite) || zol_rand() % 100 <= 49)) {
                start_windup(d, p);
                return;
            }
        }
        if (e <= 6144) {
            if (bite) {
                // With both in reach, about 70 in 100 are claws and 30 are bites.
                start_attack(d, claw && zol_rand() % 100 > 29 ? DRM_CLAWS : DRM_BITE);
                return;
            }
            if (claw) {
                start_attack(d, DRM_CLAWS);
                return;
            }
        }
    }
    if (e > 8191 || cd <= claw_reach) {
        anim_loop(d, ANIM_STAND, 2 * U);
        return;
    }
    // 16.5 units a second, about 0.27 units in a 1/60 s frame.
    fix step = (fix)(((int64_t)16 * U + U / 2) * FrameTime >> 16);
    fix_vector np = d->pos;
    vm_vec_scale_add2(&np, &d->orientation.fvec, step);
    np.y = d->pos.y;
    // Keeps her centre in a box, x from -8 to 8 and z from -116.5 to -88.5. She moves by setting
    // her position directly, so these limits, not collisions, stop her.
    if (np.x < -8 * U)
        np.x = -8 * U;
    if (np.x > 8 * U)
        np.x = 8 * U;
    if (np.z < -116 * U - U / 2)
        np.z = -116 * U - U / 2;
    if (np.z > -88 * U - U / 2)
        np.z = -88 * U - U / 2;
    int seg = find_point_seg(&np, d->segnum);
    // If the box swallowed most of the step, she stands instead of walking on the spot. She also
    // stops about 34.9 units from the player.
    if (vm_vec_dist(&np, &d->pos) < step / 4 || vm_vec_dist(&np, &p->pos) <= 0x22eccc || seg < 0) {
        anim_loop(d, ANIM_STAND, 2 * U);
        return;
    }
    d->pos = np;
    if (seg != d->segnum)
        obj_relink(zol_objnum(d), seg);
    anim_loop(d, ANIM_WALK, 2 * U);
}

static void strike(object *d, object *p, int claws)
{
    // Set before any test, so a strike that misses is used up and dragon_frame does not try again
    // on the next frame.
    Dr.struck = 1;
    if (!player_counts(p))
        return;
    fix reach = BITE_REACH;
    fix dist = claws ? zol_dragon_claw_distance(d, p, &reach) : bite_distance(d, p);
    if (!(dist <= reach && in_reach_band(p))) {
        zol_obj_log("dragon: %s: the player is out of reach (%.2f, reach %.2f)", claws ? "claws" : "bite",
                    zol_units(dist), zol_units(reach));
        return;
    }
    int strikes = claws ? 2 : 1, dice = claws ? 1 : 3;
    // The dice are written into the record of her type before each call to damage_player_w: two
    // claws of 1d10 each, or one bite of 3d10.
    monster_ext &x = Monster_ext[d->id];
    for (int i = 1; i <= strikes; i++) {
        x.n_damage_dice = dice;
        x.damage_dice = 10;
        x.damage_bonus = 0;
        fix dmg = damage_player_w(p, d, 0, -1);
        zol_obj_log("dragon: %s %d of %d (%dd%d) at %.2f, reach %.2f: %s %d", claws ? "claw" : "bite", i, strikes, dice,
                    10, zol_units(dist), zol_units(reach), dmg > 0 ? "damage" : "no damage", dmg / U);
        if (dmg > 0)
            sound_at(player_type_sound("hit_sound"), p->segnum, &p->pos, U);
        else
            sound_at(Robot_info[d->id].claw_sound, d->segnum, &d->pos, U / 2);
        // The first claw may kill, so the second is dropped when the player no longer counts.
        if (!player_counts(p))
            break;
    }
}

static void breath_hit(object *d, object *p, fix along)
{
    Dr.struck = 1;
    // 12d10+6, from 18 to 126. A save halves it rounding down, 75 to 37, and the fire protections
    // then apply to what is left.
    int roll = 6;
    for (int i = 0; i < 12; i++)
        roll += zol_rand() % 10 + 1;
    zol_char_save_cause(-1, "Dragon breath", zol_object_name(d));
    int made = zol_spell_save_from(p, 3, d);
    int after = made ? roll / 2 : roll;
    int final_dmg = zol_fire_part(p, after);
    zol_obj_log(
        "dragon: breath on the player: %dd%d+%d = %d, save against breath %s: %d, after the fire protections: %d", 12,
        10, 6, roll, made ? "made" : "failed", after, final_dmg);
    (void)along;
    zol_dragon_message(made ? "You throw yourself aside from the worst of the dragon's fire."
                            : "The dragon's fire engulfs you.");
    if (final_dmg <= 0) {
        zol_dragon_message("Your protection from fire takes the flames.");
        return;
    }
    // Reached only when some damage is left, so a player fully protected from fire keeps the spell
    // being cast.
    zol_spell_interrupt(p, 1);
    zol_damage_player_direct(p, d, (fix)final_dmg * U);
}

static void breath_mode(object *d, object *p, int clip)
{
    fix e = elapsed();
    d->anim_state = ANIM_ATTACK2;
    d->anim_frame = 65;
    const fix third = U / 3;
    // The fire front grows from 8 to 128 units in the first third of a second; after a sixth it is
    // at 68. The 64-bit product is needed because the fix values would overflow.
    fix reach = 8 * U + (fix)((int64_t)120 * U * (e < third ? e : third) / third);
    Dr.flame_clock += FrameTime;
    // One flame for each 273 ticks, about 240 a second whatever the frame rate: a frame of 1092
    // ticks makes 4. The remainder stays in the clock for the next frame.
    while (Dr.flame_clock >= 273) {
        Dr.flame_clock -= 273;
        fix dd = (fix)((int64_t)(zol_rand() & 0x7fff) * reach / 0x8000);
        // The cone widens by about 0.36 units per unit of distance. At 20 units w is about 7.3 and
        // the flame size about 2.95; at 100 units the size would be 8.8 and is cut to 6.
        fix w = fix_mul(23808, dd);
        fix size = w / 5 + U * 3 / 2;
        if (size > 6 * U)
            size = 6 * U;
        zol_dragon_flame(d, &Dr.breath_origin, Dr.breath_seg, &Dr.breath_dir, dd, fix_mul(39322, w), size, clip);
        if ((zol_rand() & 7) == 0)
            zol_dragon_flame(d, &Dr.breath_origin, Dr.breath_seg, &Dr.breath_dir, dd, fix_mul(39322, w), size * 2 / 3,
                             clip);
    }
    if (!Dr.struck && Dr.breath_seg >= 0 && player_counts(p)) {
        fix_vector to;
        vm_vec_sub(&to, &p->pos, &Dr.breath_origin);
        // Distance of the player along the breath line; a negative value means behind the mouth.
        fix along = vm_vec_dot(&to, &Dr.breath_dir);
        if (along >= 0 && along <= 120 * U) {
            fix_vector on = Dr.breath_origin;
            vm_vec_scale_add2(&on, &Dr.breath_dir, along);
            fix off = vm_vec_dist(&on, &p->pos);
            // Hit when within the cone (4.5 units plus 0.36 per unit along, so about 22.7 at 50
            // units), already reached by the front, and not behind a wall. It is tested each frame
            // for the full second, so stepping into the fire late still counts.
            if (off <= 4 * U + U / 2 + fix_mul(23808, along) && along <= reach &&
                ray_is_free(&Dr.breath_origin, Dr.breath_seg, &p->pos, d))
                breath_hit(d, p, along);
        }
    }
    if (e >= U) {
        if (!Dr.struck)
            zol_obj_log("dragon: the breath misses the player");
        set_mode(d, DRM_BREATH_END);
        // The next breath may come 15.6 seconds after this one ends.
        Dr.next_breath = GameTime + 0xf9999;
    }
}

static void windup_mode(object *d, object *p, int sees, int clip)
{
    fix e = elapsed();
    // Frames 60 to 65 spread over two seconds: 0.8 seconds gives 62.
    int frame = 60 + (int)((int64_t)e * 5 / (2 * U));
    if (frame > 65)
        frame = 65;
    d->anim_state = ANIM_ATTACK2;
    d->anim_frame = frame;
    if (!Dr.aim_fixed) {
        if (sees && p) {
            zol_dragon_turn(d, &p->pos, 12288);
            Dr.aim = p->pos;
        }
        // After one second she stops turning and the aim is frozen, which leaves the player the
        // second half of the wind-up to move off the line.
        if (e >= U) {
            Dr.aim_fixed = 1;
            zol_obj_log("dragon: the aim of the breath is fixed at %.2f %.2f %.2f", zol_units(Dr.aim.x),
                        zol_units(Dr.aim.y), zol_units(Dr.aim.z));
        }
    }
    Dr.flame_clock += FrameTime;
    while (Dr.flame_clock >= U / 6) {
        Dr.flame_clock -= U / 6;
        fix_vector m;
        zol_dragon_mouth(d, frame, &m);
        // Six small flames a second at the mouth, growing from size 1 to 3 as the breath nears. No
        // direction is passed, so they only scatter around it.
        zol_dragon_flame(d, &m, find_point_seg(&m, d->segnum), nullptr, 0, U, e + U, clip);
    }
    if (e >= 2 * U) {
        // Origin and direction are fixed here for the whole breath. If no segment holds the mouth,
        // breath_seg is negative, and breath_mode then neither makes flames nor hits.
        zol_dragon_mouth(d, 65, &Dr.breath_origin);
        Dr.breath_seg = find_point_seg(&Dr.breath_origin, d->segnum);
        // An aim less than one unit from the mouth gives no dependable direction, so her facing is
        // used.
        if (vm_vec_dist(&Dr.breath_origin, &Dr.aim) < U)
            Dr.breath_dir = d->orientation.fvec;
        else
            vm_vec_normalized_dir(&Dr.breath_dir, &Dr.aim, &Dr.breath_origin);
        set_mode(d, DRM_BREATH);
        Dr.struck = 0;
        Dr.flame_clock = 0;
        if (N_spell_types > 16)
            sound_at(tbl_int(Spell_info[16].text_row, "cast_sound", -1), Dr.breath_seg, &Dr.breath_origin, U);
        zol_obj_log("dragon: breath from %.2f %.2f %.2f (seg %d) along %.2f %.2f %.2f", zol_units(Dr.breath_origin.x),
                    zol_units(Dr.breath_origin.y), zol_units(Dr.breath_origin.z), Dr.breath_seg,
                    zol_units(Dr.breath_dir.x), zol_units(Dr.breath_dir.y), zol_units(Dr.breath_dir.z));
    }
}

static int dragon_frame(object *d)
{
    if (zol_creature_frozen(d))
        return 1;
    int n = zol_objnum(d);
    // A new object or signature means the record belongs to another creature, so it starts afresh.
    // The hoard and reopen fields are carried over, and a forced attack only if no dragon was
    // recorded yet (object below 0).
    if (Dr.object != n || Dr.signature != d->signature) {
        int keep_hoard = Dr.hoard_seen;
        fix keep_reopen = Dr.last_reopen;
        int forced = Dr.object < 0 ? Dr.forced_attack : 0;
        std::memset(&Dr, 0, sizeof Dr);
        Dr.hoard_seen = keep_hoard;
        Dr.last_reopen = keep_reopen;
        Dr.forced_attack = forced;
        Dr.object = n;
        Dr.signature = d->signature;
        Dr.heading = fix_atan2(d->orientation.fvec.z, d->orientation.fvec.x);
        // One that is already hostile starts in DRM_IDLE, so the waking step below, with its sound
        // and recovery, is passed over.
        Dr.mode = (d->zol_flags & ZF_HOSTILE) ? DRM_IDLE : DRM_REST;
        Dr.mode_start = GameTime;
        Dr.next_breath = GameTime + 4 * U;
    }
    int hostile = (d->zol_flags & ZF_HOSTILE) != 0;
    creature_ai &ai = Ail[n];
    ai.act = 2;
    ai.path_kind = 0;
    ai.path_index = 0;
    ai.mode = hostile ? 4 : 0;
    ai.target = hostile ? 0 : -1;
    // She is moved only by setting her position, so leftover velocity is cleared each frame.
    d->mtype.phys_info.velocity = {0, 0, 0};
    d->mtype.phys_info.rotvel = {0, 0, 0};
    const polymodel *pm = model_loaded(Dr_model);
    // The body height of frame 0 above the floor at -110 sets her centre; it is renewed each
    // frame, so no change of height can build up.
    d->pos.y = (pm && pm->body_height ? pm->body_height[0] : 0) - 110 * U;
    set_orient(d);
    int seg = find_point_seg(&d->pos, d->segnum);
    if (seg >= 0 && seg != d->segnum)
        obj_relink(n, seg);
    // A held or sleeping dragon is still placed and turned to her heading, but does nothing more.
    // The mode clock is not stopped meanwhile.
    if (d->effects & (FX_HOLD | FX_SLEEP))
        return 1;
    object *p = ConsoleObject;
    if (!player_counts(p))
        p = nullptr;
    int sees = p && vm_vec_dist(&d->pos, &p->pos) <= 260 * U && ray_is_free(&d->pos, d->segnum, &p->pos, d);
    if (!hostile) {
        if (Dr.mode != DRM_REST)
            set_mode(d, DRM_REST);
        d->anim_state = ANIM_STAND;
        d->anim_frame = Zol_anim_first[ANIM_STAND];
        if (sees)
            zol_dragon_turn(d, &p->pos, 4096);
        return 1;
    }
    // First frame after turning hostile: a second of recovery before she acts and at least four
    // before she breathes.
    if (Dr.mode == DRM_REST) {
        set_mode(d, DRM_RECOVER);
        Dr.next_breath = GameTime + 4 * U;
        sound_at(Robot_info[d->id].see_sound, d->segnum, &d->pos, U);
        creature_combat_mark(d);
    }
    int clip = (Dr.mode == DRM_WINDUP || Dr.mode == DRM_BREATH) ? zol_dragon_breath_vclip() : -1;
    // Read after the waking step, which restarts the clock, so a dragon just roused begins at 0.
    fix e = elapsed();
    switch (Dr.mode) {
    case DRM_RECOVER:
        anim_loop(d, ANIM_STAND, 2 * U);
        if (sees)
            zol_dragon_turn(d, &p->pos, 20480);
        if (e >= U)
            set_mode(d, DRM_IDLE);
        break;
    case DRM_IDLE: idle_mode(d, p, sees); break;
    case DRM_CLAWS:
    case DRM_BITE: {
        int claws = Dr.mode == DRM_CLAWS;
        int st = claws ? ANIM_ATTACK : ANIM_ATTACK2;
        anim_run(d, st, Zol_anim_first[st], Zol_anim_first[st + 1], U);
        // Tested with >= because a long frame may jump past the striking frame, and before the end
        // of the mode below, so that such a frame can still strike.
        if (d->anim_frame >= (claws ? 56 : 72) && !Dr.struck)
            strike(d, ConsoleObject, claws);
        if (e >= U)
            set_mode(d, DRM_RECOVER);
        break;
    }
    case DRM_WINDUP: windup_mode(d, p, sees, clip); break;
    case DRM_BREATH: breath_mode(d, p, clip); break;
    case DRM_BREATH_END:
        anim_run(d, ANIM_ATTACK2, 66, Zol_anim_first[ANIM_FLINCH], 39321);
        if (e >= 39321)
            set_mode(d, DRM_RECOVER);
        break;
    default: set_mode(d, DRM_RECOVER); break;
    }
    return 1;
}

int zol_dragon_ai_frame(object *obj)
{
    if (!obj || obj->type != OBJ_ROBOT || Zol_script_level != DRAGON_LEVEL || !zol_dragon_on() || Dr_type < 0)
        return 0;
    // Hatchlings are matched first, by object number and then by the object found for that row, so
    // a different creature in the same slot is not taken for one.
    for (int r = 0; r < DRAGON_N_HATCH; r++)
        if (zol_objnum(obj) == Dr_hatch[r] && zol_dragon_hatchling(r) == obj)
            return hatchling_frame(obj, r);
    if ((obj->zol_flags & ZF_SCRIPT) != DRAGON_SCRIPT || obj->id != Dr_type || !zol_dragon_alive(obj))
        return 0;
    return dragon_frame(obj);
}
