// Climbing walls and ladders.
#include "engine/character/climb.h"

#include <climits>
#include <cstdlib>

#include "engine/base/calltrace.h"
#include "engine/base/msgsink.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/base/vecmat.h"
#include "engine/character/character.h"
#include "engine/character/combatframe.h"
#include "engine/character/equip.h"
#include "engine/character/itemfacts.h"
#include "engine/character/thief.h"
#include "engine/character/thieflock.h"
#include "engine/character/thiefsearch.h"
#include "engine/creatures/inventory.h"
#include "engine/data/tblengine.h"
#include "engine/world/floorprobe.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/world/walkphys.h"
#include "engine/world/walls.h"

// Lets the player take hold of ladders and bare walls, and keeps or breaks that hold while he
// climbs. A key press casts a ray to find a side, and the start routine checks it and sets the
// climbing flags. From then on the frame routine looks again for a side to cling to, and the
// thrust routine turns the controls into drive. WALK_CLIMBING marks a climb of either kind,
// THIEF_CLIMBING a bare wall alone, and Climb_check holds the point from which the distance to the
// next roll is measured.
int Zol_fix_climb_weapon = 1, Zol_fix_climb_messages = 1;
fix_vector Climb_check;
// One second before zero, so a press at GameTime 0 gives a difference of 0x10000, which is past
// KEY_WAIT and is accepted.
fix Climb_key_time = -0x10000;
// The first of the four ladder textures: -2 not looked up yet, -1 none.
static int Ladder_first_texture = -2;

namespace {

constexpr int Upright_sides[4] = {0, 2, 4, 5};
// The normal points into the segment, so looking straight at the wall gives -1.0. The limit of
// 0.25 still accepts a player who looks slightly away from it.
constexpr fix FACING = 0x4000;        // forward dotted with the side's normal at most 0.25
constexpr fix NEAR_PLANE = 0xA0000;   // 10.0
constexpr fix CLING = 4 * F1_0;       // the climber is kept this far off the wall
constexpr fix ABOVE_FLOOR = 3 * F1_0; // below this nobody falls or rolls
constexpr fix TEST_EVERY = 20 * F1_0; // a roll every 20 units climbed
constexpr fix KEY_WAIT = 0x7FFF;
constexpr fix HORIZONTAL_DRAG = 26214;        // 0.4
constexpr int VIEW_SWING = 6, VIEW_DRAW = 11; // arm view states in which the weapon stays

void find_ladder(void)
{
    // Set before the search, so a table without a ladder is searched once and not again at each
    // query.
    Ladder_first_texture = -1;
    for (int t = 0; t < NumTextures && t < MAX_TEXTURES; t++) {
        const char *f = TmapInfo[t].filename;
        // Case is ignored, and the name must end or reach its extension right after the word:
        // "LADDER.bmp" matches, "ladder2" does not.
        if (str_ncasecmp(f, "ladder", 6) == 0 && (f[6] == '\0' || f[6] == '.')) {
            Ladder_first_texture = t;
            return;
        }
    }
}

int valid_side(int segnum, int sidenum)
{
    return segnum >= 0 && segnum <= Highest_segment_index && segnum < MAX_SEGMENTS && sidenum >= 0 &&
           sidenum < MAX_SIDES_PER_SEGMENT;
}

// The player's distance from the side's plane (positive inside).
fix plane_dist(const object *p, int segnum, int sidenum)
{
    const segment &s = Segments[segnum];
    const fix_vector &v = Vertices[s.vertex_nums[Side_to_verts[sidenum][0]]];
    return vm_dist_to_plane(&p->pos, &s.sides[sidenum].normals[0], &v);
}

int faces(const object *p, int segnum, int sidenum)
{
    return vm_vec_dot(&p->orientation.fvec, &Segments[segnum].sides[sidenum].normals[0]) <= FACING;
}

int may_climb_walls(const object *p)
{
    // Asked at the start and again while climbing, so a climber who depends on one of the two
    // effects loses a bare wall once its flag is cleared.
    return zol_thief_is_thief() || Zol_char.skill[3] > 0 || (p->effects & (EFFECT_LEVITATE | EFFECT_SPIDER_CLIMB));
}

void climb_end(void)
{
    // Both flags go together: a ladder climb sets just the second, a wall climb sets both, and
    // clearing an unset one does no harm.
    Zol_thief_bits &= ~THIEF_CLIMBING;
    Zol_player_state &= (uint8_t)~WALK_CLIMBING;
}

// normal * amount / mass (the largest int when the mass is 0).
void push(fix_vector *climb, const fix_vector &normal, fix amount, fix mass)
{
    fix k = mass ? fix_div(amount, mass) : INT_MAX;
    vm_vec_scale_add2(climb, &normal, k);
}

void refuse(int n, const char *fallback)
{
    if (zol_thief_refusal_ready())
        zol_thief_message(n, fallback);
}

// Keeps the climber 4.0 off the side's plane.
void keep_off(object *p, const fix_vector &normal, fix d)
{
    if (d >= CLING)
        return;
    fix_vector out = p->pos;
    // At distance 2.5 the player moves out by 1.5; at -1.0, behind the plane, by 5.0.
    vm_vec_scale_add2(&out, &normal, CLING - d);
    int seg = find_point_seg(&out, p->segnum);
    // A point outside the segments is dropped and the player stays where he is, so position and
    // segment keep matching.
    if (seg < 0)
        return;
    p->pos = out;
    if (seg != p->segnum)
        obj_relink((int)(p - Objects), seg);
}

} // namespace

// ---- Ladders and climbable sides ----

void zol_thief_bind_world(void)
{
    Walk_climb = walk_climb_hooks{zol_thief_ladder_side, zol_thief_climb_frame};
}

void zol_thief_ladder_reset(void)
{
    Ladder_first_texture = -2;
}

// 1 when the side's textures are ladder textures.
static int zol_thief_is_ladder(int segnum, int sidenum)
{
    if (!valid_side(segnum, sidenum))
        return 0;
    if (Ladder_first_texture == -2)
        find_ladder();
    if (Ladder_first_texture < 0)
        return 0;
    const side &s = Segments[segnum].sides[sidenum];
    int t = s.tmap_num2 & 0x3FFF;
    // The overlay texture decides when there is one; the base texture counts when the low 14 bits
    // of the overlay are 0.
    if (t == 0)
        t = s.tmap_num;
    return t >= Ladder_first_texture && t <= Ladder_first_texture + 3;
}

// 1 when the side can be climbed: no neighbour, or a closed wall.
static int zol_thief_climbable(int segnum, int sidenum)
{
    if (!valid_side(segnum, sidenum))
        return 0;
    const segment &s = Segments[segnum];
    if (s.children[sidenum] < 0)
        return 1;
    int w = s.sides[sidenum].wall_num;
    return w >= 0 && w < Num_walls && w < MAX_WALLS && Walls[w].type == WALL_CLOSED;
}

// ---- The start of a climb ----

void zol_thief_climb_key(object *player)
{
    call_trace("zol_thief_climb_key"); // the controls' tests count the presses
    if (!player)
        return;
    fix dt = GameTime - Climb_key_time;
    // Tested on both sides of zero, so a press is also accepted when the clock has been set far
    // back, as from 100.0 to 0.
    if (dt >= -KEY_WAIT && dt <= KEY_WAIT)
        return;
    // Stored before the ray is cast, so a press that finds no wall starts the wait of about half a
    // second too.
    Climb_key_time = GameTime;
    fvi_info hit{};
    zol_thief_ray(player, 20 * F1_0, &hit);
    int seg = hit.hit_side_segnum >= 0 ? hit.hit_side_segnum : hit.hit_segnum;
    if (hit.hit_type == HIT_WALL && valid_side(seg, hit.hit_sidenum))
        zol_thief_climb_start(player, seg, hit.hit_sidenum, 1);
    else
        zol_char_log("climb: the Climb Wall key, no side in reach");
}

void zol_thief_climb_start(object *player, int segnum, int sidenum, int by_key)
{
    call_tracef("zol_thief_climb_start", "%d %d %d", segnum, sidenum, by_key);
    // A player who already climbs is turned away here, so pressing again cannot move Climb_check
    // and put off the next roll.
    if (!player || player != ConsoleObject || !Zol_char.valid || (Zol_player_state & WALK_CLIMBING) ||
        !zol_thief_climbable(segnum, sidenum))
        return;
    if (!faces(player, segnum, sidenum) || std::abs(plane_dist(player, segnum, sidenum)) >= NEAR_PLANE)
        return;
    // A ladder is taken before the tests of skill, armor and weapon and without a roll.
    // THIEF_CLIMBING stays clear, which later gives the stronger drive.
    if (zol_thief_is_ladder(segnum, sidenum)) {
        Zol_player_state |= WALK_CLIMBING;
        Climb_check = player->pos;
        zol_char_log("climb: the player holds the ladder of seg %d side %d", segnum, sidenum);
        return;
    }
    // A closed wall with a segment behind it passes the climbable test but can be held just as a
    // ladder; a bare wall needs the key and no neighbour.
    if (!by_key || Segments[segnum].children[sidenum] >= 0)
        return;
    if (!may_climb_walls(player)) {
        refuse(931, "You cannot perform this action.");
        return;
    }
    int armor = zol_thief_metal_armor();
    if (armor >= 0) {
        item_facts f;
        zol_item_get(Zol_inventory[armor].kind, Zol_inventory[armor].id, &f);
        const char *name = zol_item_name(&f);
        if (zol_thief_refusal_ready())
            zol_msg("You cannot perform this action while wearing %s.", zol_tr(name));
        zol_char_log("climb: metal armor '%s'", name);
        return;
    }
    if (zol_thief_armed() && Zol_fix_climb_weapon) {
        int state = zol_combat_view_state();
        if (state != VIEW_SWING && state != VIEW_DRAW) {
            zol_char_set_current(-1);
            zol_char_log("climb: the weapon is put away (Zol_fix_climb_weapon)");
        }
    }
    // Asked again because the weapon may just have been put away. In the swing and draw states it
    // is left in the hand, and the climber is then refused.
    int armed = zol_thief_armed();
    if (armed && Zol_fix_climb_messages) {
        if (zol_thief_refusal_ready())
            zol_msg("%s", zol_tr("You cannot climb while armed."));
        zol_char_log("climb: a weapon in the hand: 'You cannot climb while armed.'");
        return;
    }
    int made = zol_thief_roll(THIEF_ROLL_CLIMB, nullptr);
    // With Zol_fix_climb_messages at 0 an armed player gets as far as the roll, but even a good
    // roll fails here and ends in the grip message.
    if (made && !armed) {
        Zol_thief_bits |= THIEF_CLIMBING;
        Zol_player_state |= WALK_CLIMBING;
        Climb_check = player->pos;
        zol_char_log("climb: the player climbs the wall of seg %d side %d at height %.2f", segnum, sidenum,
                     player->pos.y / 65536.0);
        return;
    }
    zol_thief_message(823, "You cannot get a good grip.");
    if (armed)
        zol_char_log("climb: a weapon in the hand");
}

// ---- The climb of each frame ----

void zol_thief_climb_frame(object *player, fix_vector *climb)
{
    if (!player || !climb)
        return;
    fix floor = zol_get_floor_dist(player);
    physics_info &pi = player->mtype.phys_info;
    int seg = player->segnum;
    // The first side that holds the player ends the search with a return; reaching the end of the
    // loop means that nothing holds him.
    for (int k : Upright_sides) {
        if (!zol_thief_climbable(seg, k) || !faces(player, seg, k))
            continue;
        fix d = plane_dist(player, seg, k);
        if (std::abs(d) >= NEAR_PLANE)
            continue;
        const fix_vector normal = Segments[seg].sides[k].normals[0];
        keep_off(player, normal, d);
        if (Zol_player_state & WALK_JUMPING) { // bit 0x40: the climb ends
            climb_end();
            // Within 3.0 of the floor the jump just lets go; higher up it also pushes the player
            // away from the wall. With a mass of 4.0 the push is 37.5.
            if (floor > ABOVE_FLOOR)
                push(climb, normal, 150 * F1_0, pi.mass);
            return;
        }
        // Comes before the tests for bare walls, so a ladder is held with a weapon in the hand and
        // without further rolls.
        if (zol_thief_is_ladder(seg, k)) {
            Zol_player_state &= (uint8_t)~WALK_FALLING;
            return;
        }
        if (!may_climb_walls(player) || zol_thief_armed() || (Segments[seg].sides[k].surface_kind & 1))
            continue;
        // Level thrust is cut to 0.4, so 10.0 becomes 4.0, while the vertical part y is left
        // whole.
        pi.thrust.x = fix_mul(pi.thrust.x, HORIZONTAL_DRAG);
        pi.thrust.z = fix_mul(pi.thrust.z, HORIZONTAL_DRAG);
        // This is the straight distance from the last check point, not the path climbed: going 15
        // up and 15 back down brings no roll.
        if (vm_vec_dist(&player->pos, &Climb_check) > TEST_EVERY) {
            // Moved on before the roll, so a success buys another 20 units. Near the floor the
            // point moves too, though no roll is made.
            Climb_check = player->pos;
            zol_char_log("climb: 20.0 climbed, height %.2f above the floor, y %.2f", floor / 65536.0,
                         player->pos.y / 65536.0);
            if (floor > ABOVE_FLOOR && !zol_thief_roll(THIEF_ROLL_CLIMB, nullptr)) {
                zol_thief_message(953, "You just slipped!");
                Zol_thief_bits &= ~THIEF_CLIMBING;
                Zol_player_state = (uint8_t)((Zol_player_state & ~WALK_CLIMBING) | WALK_FALLING);
                push(climb, normal, 50 * F1_0, pi.mass);
            }
        }
        return;
    }
    // No side holds the player any more, as at the top of a wall. Above 3.0 he is thrown up and
    // forward to carry him over the edge: an upright player gains 35 in each direction, added
    // straight to the velocity and not to climb.
    if (floor > ABOVE_FLOOR) {
        fix_vector v;
        vm_vec_add(&v, &player->orientation.uvec, &player->orientation.fvec);
        vm_vec_scale_add2(&pi.velocity, &v, 35 * F1_0);
        zol_char_log("climb: PCONS: push!");
    }
    climb_end();
    zol_char_log("climb: PCONS: you fell! at height %.2f above the floor", floor / 65536.0);
}

void zol_thief_climb_thrust(object *player, fix up, fix sideways)
{
    if (!player)
        return;
    // A bare wall gives an eighth of the input and a ladder half: 1.0 becomes 0.125 or 0.5.
    int shift = (Zol_thief_bits & THIEF_CLIMBING) ? 3 : 1;
    physics_info &pi = player->mtype.phys_info;
    if (up) {
        const fix_vector world_up{0, F1_0, 0};
        fix_vector h, v;
        // Right crossed with world up gives a level forward direction, so looking up or down does
        // not change the drive.
        vm_vec_cross(&h, &player->orientation.rvec, &world_up);
        vm_vec_normalize(&h);
        if (up > 0)
            vm_vec_add(&v, &h, &world_up);
        else
            vm_vec_sub(&v, &h, &world_up);
        vm_vec_normalize(&v);
        vm_vec_scale_add2(&pi.thrust, &v, std::abs(up) >> shift);
    }
    if (sideways) {
        fix_vector r = player->orientation.rvec;
        // Flattened and then normalized, so a tilted view adds no vertical drive and the sideways
        // force keeps its full size.
        r.y = 0;
        vm_vec_normalize(&r);
        vm_vec_scale_add2(&pi.thrust, &r, sideways >> shift);
    }
}

int zol_thief_ladder_side(object *player, int segnum)
{
    if (!player || segnum < 0 || segnum > Highest_segment_index || segnum >= MAX_SEGMENTS)
        return -1;
    for (int k : Upright_sides)
        if (zol_thief_climbable(segnum, k) && faces(player, segnum, k) &&
            std::abs(plane_dist(player, segnum, k)) <= NEAR_PLANE && zol_thief_is_ladder(segnum, k))
            return k;
    return -1;
}
