// The vector cast: walls, doors and gratings, the body modes' face radii,
// objects, the segment list, and an independent double-precision
// reference for random casts through a corridor.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/creatures/objinit.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/data/piggy.h"
#include "engine/data/texmerge.h"
#include "engine/gameplay/wall.h"
#include "engine/gameplay/collide.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/guards/death.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/level_writer.h"

static constexpr fix U = F1_0;

static fix_vector v3(double x, double y, double z)
{
    return fix_vector{(fix)std::lround(x * U), (fix)std::lround(y * U), (fix)std::lround(z * U)};
}

static void load(const lw_level &L)
{
    ASSERT_EQ(lw_load(L), 0);
    collide_init();
    disable_new_fvi_stuff = 0; // a physics step before leaves its own choice
}

struct cast_result {
    int type;
    fvi_info info;
};

static cast_result cast(fix_vector p0, fix_vector p1, int seg, fix rad, int flags, int self = -1)
{
    fvi_query q{&p0, &p1, seg, rad, (int16_t)self, nullptr, flags};
    cast_result r;
    r.type = find_vector_intersection(&q, &r.info);
    return r;
}

static std::vector<int> seg_list(const fvi_info &h)
{
    return std::vector<int>(h.segs_passed, h.segs_passed + h.n_segs);
}

// Within a few units of the last place per unit of the cast's length.
static void expect_near_point(const fix_vector &a, const fix_vector &b, double len)
{
    double tol = 4 + 2 * len;
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Cast, EndInTheStartSegmentHitsNothing)
{
    load(lw_cube_row(2));
    fix_vector p1 = v3(3, -2, 12);
    cast_result r = cast(v3(0, 0, 5), p1, 0, 0, FQ_GET_SEGLIST);
    EXPECT_EQ(r.type, HIT_NONE);
    EXPECT_EQ(r.info.hit_pnt.x, p1.x);
    EXPECT_EQ(r.info.hit_pnt.z, p1.z);
    EXPECT_EQ(r.info.hit_segnum, 0);
    EXPECT_EQ(seg_list(r.info), std::vector<int>{0});
}

TEST(Cast, StartOutsideTheStartSegment)
{
    load(lw_cube_row(2));
    cast_result r = cast(v3(0, 0, 30), v3(0, 0, 35), 0, 0, 0);
    EXPECT_EQ(r.type, HIT_BAD_P0);
    EXPECT_EQ(r.info.hit_segnum, 0);
    EXPECT_EQ(r.info.hit_side_segnum, -1);
}

TEST(Cast, WallHitsAndTheListEndingAtTheHitSegment)
{
    load(lw_cube_row(5));
    struct {
        fix_vector p1;
        fix rad;
        fix_vector hit;
        int side, seg;
        std::vector<int> list;
    } cases[] = {
        {v3(0, 0, 200), 0, v3(0, 0, 100), 4, 4, {0, 1, 2, 3, 4}},
        {v3(0, 0, 200), 2 * U, v3(0, 0, 98), 4, 4, {0, 1, 2, 3, 4}},
        {v3(30, 0, 45), 0, v3(10, 0, 5 + 40.0 / 3), 2, 0, {0}},
        {v3(40, 0, 75), 0, v3(10, 0, 5 + 70.0 / 4), 2, 1, {0, 1}},
        {v3(0, -20, 105), U, v3(0, -9, 50), 3, 2, {0, 1, 2}},
        {v3(0, 0, -10), 0, v3(0, 0, 0), 5, 0, {0}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.p1.z);
        fix_vector p0 = v3(0, 0, 5);
        cast_result r = cast(p0, c.p1, 0, c.rad, FQ_GET_SEGLIST);
        EXPECT_EQ(r.type, HIT_WALL);
        expect_near_point(r.info.hit_pnt, c.hit, 100);
        EXPECT_EQ(r.info.hit_sidenum, c.side);
        EXPECT_EQ(r.info.hit_side_segnum, c.seg);
        EXPECT_EQ(r.info.hit_segnum, c.seg);
        EXPECT_EQ(seg_list(r.info), c.list);
        EXPECT_EQ(r.info.hit_object, -1);
    }
}

TEST(Cast, BodyModesKeepTheirDistancesFromWallsFloorAndCeiling)
{
    load(lw_cube_row(1));
    fvi_zol_mode walking;
    walking.body = FVI_BODY_WALKING;
    walking.rad2 = 2 * U;
    fix_vector p0 = v3(0, 0, 10);
    struct {
        fix_vector p1;
        fix_vector hit;
        int side;
    } cases[] = {
        {v3(20, 0, 10), v3(10 - 3.5, 0, 10), 2},    // radius + 1.0 from a wall
        {v3(0, -20, 10), v3(0, -10 + 1.25, 10), 3}, // half the radius from the floor
        {v3(0, 20, 10), v3(0, 10 - 3.0, 10), 1},    // 1.5 x rad2 from the ceiling
    };
    for (auto &c : cases) {
        fvi_query q{&p0, &c.p1, 0, 0x28000, -1, nullptr, 0};
        fvi_info h;
        EXPECT_EQ(find_vector_intersection_mode(&q, &h, walking), HIT_WALL);
        expect_near_point(h.hit_pnt, c.hit, 20);
        EXPECT_EQ(h.hit_sidenum, c.side);
    }
    // The scope leaves no mode set.
    EXPECT_EQ(Fvi_zol_body, 0);
    EXPECT_EQ(Fvi_zol_rad2, 0);
    fvi_query q{&p0, &cases[0].p1, 0, 0x28000, -1, nullptr, 0};
    fvi_info h;
    EXPECT_EQ(find_vector_intersection(&q, &h), HIT_WALL);
    expect_near_point(h.hit_pnt, v3(10 - 2.5, 0, 10), 20);
}

TEST(Cast, ClosedDoorIsAWallUnlessWallsAreOpen)
{
    lw_level L = lw_cube_row(3);
    lw_add_door(L, 0, 4);
    load(L);
    fix_vector p0 = v3(0, 0, 5), p1 = v3(0, 0, 50);
    fvi_query q{&p0, &p1, 0, U, -1, nullptr, FQ_GET_SEGLIST};
    fvi_info h;
    EXPECT_EQ(find_vector_intersection(&q, &h), HIT_WALL);
    expect_near_point(h.hit_pnt, v3(0, 0, 19), 45);
    EXPECT_EQ(h.hit_sidenum, 4);
    EXPECT_EQ(h.hit_segnum, 0);
    fvi_zol_mode open;
    open.open_walls = 1;
    EXPECT_EQ(find_vector_intersection_mode(&q, &h, open), HIT_NONE);
    EXPECT_EQ(h.hit_segnum, 2);
    EXPECT_EQ(seg_list(h), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Fvi_zol_open_walls, 0);
    // A body come to rest within its radius of the door, still moving on
    // by a raw unit or two a frame, is stopped where it stands.
    for (fix step : {1, 2}) {
        fix_vector r0 = v3(0, 0, 19.99), r1 = r0;
        r1.z += step;
        fvi_query rest{&r0, &r1, 0, 3 * U, -1, nullptr, 0};
        EXPECT_EQ(find_vector_intersection(&rest, &h), HIT_WALL) << step;
        EXPECT_EQ(h.hit_pnt.z, r0.z) << step;
    }
    // An opened door lets the cast through without the mode.
    Walls[Segments[0].sides[4].wall_num].flags |= WALL_DOOR_OPENED;
    EXPECT_EQ(find_vector_intersection(&q, &h), HIT_NONE);
}

// A 64 x 64 texture whose middle square is transparent (255).
static void install_grating_texture(int texture, uint8_t flags)
{
    static uint8_t store[16][64 * 64];
    uint8_t *pixels = store[texture & 15];
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            pixels[y * 64 + x] = (x >= 16 && x < 48 && y >= 16 && y < 48) ? 255 : 30;
    int bm = 100 + texture;
    GameBitmaps[bm] = bitmap{};
    GameBitmaps[bm].bm_w = GameBitmaps[bm].bm_h = GameBitmaps[bm].bm_rowsize = 64;
    GameBitmaps[bm].bm_flags = flags;
    GameBitmaps[bm].bm_data = pixels;
    Textures[texture] = (uint16_t)bm;
}

// Both faces of the wall pair from w get the textures.
static void texture_wall_pair(int w, int16_t tmap, uint16_t tmap2)
{
    for (int k = 0; k < 2; k++) {
        const wall &x = Walls[w + k];
        Segments[x.segnum].sides[x.sidenum].tmap_num = tmap;
        Segments[x.segnum].sides[x.sidenum].tmap_num2 = tmap2;
    }
}

TEST(Cast, GratingStopsUnlessPassedOrTransparentAtTheHit)
{
    lw_level L = lw_cube_row(3);
    int w = lw_add_grating(L, 0, 4, 0);
    load(L);
    install_grating_texture(7, BM_FLAG_TRANSPARENT);
    texture_wall_pair(w, 7, 0);
    ASSERT_EQ(WALL_IS_DOORWAY(&Segments[0], 4), WID_TRANSPARENT_WALL);
    // u runs from y = 10 to -10, v from x = 10 to -10: the middle is open.
    struct {
        double x, y;
        int flags, type;
    } cases[] = {
        {0, 0, 0, HIT_WALL},
        {0, 0, FQ_TRANSWALL, HIT_NONE},
        {8, 8, FQ_TRANSWALL, HIT_NONE},
        {0, 0, FQ_TRANSPOINT, HIT_NONE},
        {8, 8, FQ_TRANSPOINT, HIT_WALL},
        {-8, 2, FQ_TRANSPOINT, HIT_WALL},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.flags);
        cast_result r = cast(v3(c.x, c.y, 5), v3(c.x, c.y, 30), 0, 0, c.flags);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.info.hit_segnum, c.type == HIT_WALL ? 0 : 1);
    }

    // The same through the merged texture of an overlay.
    texmerge_init(4);
    int saved_bitmaps = Num_bitmap_files;
    Num_bitmap_files = 200;
    install_grating_texture(8, BM_FLAG_SUPER_TRANSPARENT);
    GameBitmaps[108].bm_data[32 * 64 + 32] = 254;
    for (int i = 0; i < 64 * 64; i++)
        if (GameBitmaps[108].bm_data[i] == 255)
            GameBitmaps[108].bm_data[i] = 254;
    install_grating_texture(9, 0);
    for (int i = 0; i < 64 * 64; i++)
        GameBitmaps[109].bm_data[i] = 40;
    texture_wall_pair(w, 9, 8);
    EXPECT_EQ(cast(v3(0, 0, 5), v3(0, 0, 30), 0, 0, FQ_TRANSPOINT).type, HIT_NONE);
    EXPECT_EQ(cast(v3(8, 8, 5), v3(8, 8, 30), 0, 0, FQ_TRANSPOINT).type, HIT_WALL);
    Num_bitmap_files = saved_bitmaps;
    texmerge_close();
}

TEST(Cast, ObjectsInThePassedSegments)
{
    load(lw_cube_row(3));
    fix_vector c = v3(0, 0, 50);
    int clutter = obj_create(OBJ_CLUTTER, 0, 2, &c, nullptr, 3 * U, CT_NONE, MT_NONE, RT_NONE);
    ASSERT_GT(clutter, 0);
    fix_vector p0 = v3(0, 0, 5), p1 = v3(0, 0, 80);
    cast_result r = cast(p0, p1, 0, 0, FQ_CHECK_OBJS | FQ_GET_SEGLIST);
    EXPECT_EQ(r.type, HIT_OBJECT);
    EXPECT_EQ(r.info.hit_object, clutter);
    expect_near_point(r.info.hit_pnt, v3(0, 0, 47), 75);
    EXPECT_EQ(r.info.hit_segnum, 2);
    // Without the flag, the end wall.
    r = cast(p0, p1, 0, 0, 0);
    EXPECT_EQ(r.type, HIT_WALL);
    expect_near_point(r.info.hit_pnt, v3(0, 0, 60), 75);
    // An ignored object, and a mover whose kind does not collide with it.
    int ignore[] = {clutter, -1};
    fvi_query q{&p0, &p1, 0, 0, -1, ignore, FQ_CHECK_OBJS};
    fvi_info h;
    EXPECT_EQ(find_vector_intersection(&q, &h), HIT_WALL);
    // A should-be-dead object is not hit.
    Objects[clutter].flags |= OF_SHOULD_BE_DEAD;
    EXPECT_EQ(cast(p0, p1, 0, 0, FQ_CHECK_OBJS).type, HIT_WALL);
    Objects[clutter].flags = 0;
    fix_vector m = v3(0, 0, 5);
    int fireball = obj_create(OBJ_FIREBALL, 0, 0, &m, nullptr, U, CT_EXPLOSION, MT_NONE, RT_NONE);
    int weapon = obj_create(OBJ_WEAPON, 0, 0, &m, nullptr, U, CT_WEAPON, MT_PHYSICS, RT_NONE);
    EXPECT_EQ(cast(p0, p1, 0, 2 * U, FQ_CHECK_OBJS, fireball).type, HIT_WALL);
    EXPECT_EQ(cast(p0, p1, 0, 2 * U, FQ_CHECK_OBJS, weapon).type, HIT_OBJECT);
    // A kind without the wall pair meets walls with radius 0.
    r = cast(p0, v3(0, 0, 90), 0, 2 * U, 0, fireball);
    expect_near_point(r.info.hit_pnt, v3(0, 0, 60), 85);
    r = cast(p0, v3(0, 0, 90), 0, 2 * U, 0, weapon);
    expect_near_point(r.info.hit_pnt, v3(0, 0, 58), 85);
}

TEST(Cast, SphereAlongABentWallHitsItsEdgeNearTheStart)
{
    // The wall x = +10 of a cube bent along its diagonal: the corner at
    // (10, 10, 20) moved 2 into the cube.
    lw_level L = lw_cube_row(1);
    lw_move_vertex(L, 4, v3(-2, 0, 0));
    lw_compute_sides(L);
    load(L);
    ASSERT_EQ(Segments[0].sides[2].type, SIDE_IS_TRI_02);
    // A sphere of radius 2 whose centre is 1.3 from the flat half of the
    // wall, moving along it across the fold: the start already touches the
    // bent half, beyond its edge.
    fix_vector p0 = v3(8.7, -1.5, 7.5), p1 = v3(8.7, 6, 15);
    cast_result r = cast(p0, p1, 0, 2 * U, 0);
    EXPECT_EQ(r.type, HIT_WALL);
    EXPECT_EQ(r.info.hit_sidenum, 2);
    EXPECT_EQ(r.info.hit_pnt.x, p0.x);
    double along = std::hypot(r.info.hit_pnt.y - p0.y, r.info.hit_pnt.z - p0.z) / U;
    EXPECT_NEAR(along, (10 - 6) * std::sqrt(0.5) - 2, 0.01); // to the fold less the radius
    // The plain face test misses the bent half.
    disable_new_fvi_stuff = 1;
    cast_result plain = cast(p0, p1, 0, 2 * U, 0);
    disable_new_fvi_stuff = 0;
    EXPECT_EQ(plain.type, HIT_NONE);
}

TEST(Cast, SpheresTouchingSolidSides)
{
    load(lw_cube_row(3));
    struct {
        fix_vector p;
        int seg;
        fix rad;
        int touches;
    } cases[] = {
        {v3(0, 0, 30), 1, 3 * U, 0},     // the middle of a corridor cube
        {v3(8, 0, 30), 1, 3 * U, 1},     // near a side wall
        {v3(0, 0, 21), 1, 3 * U, 0},     // over a shared side, into the open neighbour
        {v3(0, 0, 58), 2, 3 * U, 1},     // near the far end
        {v3(0, 8, 21), 1, 5 * U / 2, 1}, // a side wall, beside the shared side
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.p.z);
        n_segs_visited = 0;
        EXPECT_EQ(sphere_intersects_wall(&c.p, c.seg, c.rad), c.touches);
    }
    fix_vector pos = v3(0, -8.5, 30);
    int o = obj_create(OBJ_ROBOT, 0, 1, &pos, nullptr, 2 * U, CT_AI, MT_PHYSICS, RT_POLYOBJ);
    EXPECT_EQ(object_intersects_wall(&Objects[o]), 1);
    Objects[o].size = U;
    EXPECT_EQ(object_intersects_wall(&Objects[o]), 0);
}

TEST(Cast, TransparentPixelOfAnRleTexture)
{
    lw_level L = lw_cube_row(2);
    int w = lw_add_grating(L, 0, 4, 0);
    load(L);
    install_grating_texture(12, BM_FLAG_TRANSPARENT);
    // The same picture compressed: the mapper's expansion reads its pixel.
    static std::vector<uint8_t> block;
    block = gr_rle_block(GameBitmaps[112].bm_data, 64, 64);
    GameBitmaps[112].bm_data = block.data();
    GameBitmaps[112].bm_flags = BM_FLAG_TRANSPARENT | BM_FLAG_RLE;
    texture_wall_pair(w, 12, 0);
    EXPECT_EQ(cast(v3(0, 0, 5), v3(0, 0, 30), 0, 0, FQ_TRANSPOINT).type, HIT_NONE);
    EXPECT_EQ(cast(v3(8, 8, 5), v3(8, 8, 30), 0, 0, FQ_TRANSPOINT).type, HIT_WALL);
    Textures[12] = 0;
}

TEST(Cast, HitPointInNoSegmentIsTakenFromThePointCast)
{
    load(lw_cube_row(1));
    // A sphere of radius 2 sunk 1.5 into the front wall, moving on into it
    // at a shallow angle: the contact lies back along the move, beside the
    // wall's edge and outside the mine. The point cast gives the place.
    fix_vector p0 = v3(0, 0, 0.5), p1 = v3(3.5, 0, 0);
    cast_result r = cast(p0, p1, 0, 2 * U, 0);
    EXPECT_EQ(r.type, HIT_WALL);
    EXPECT_EQ(r.info.hit_sidenum, 5);
    EXPECT_EQ(r.info.hit_segnum, 0);
    EXPECT_EQ(r.info.hit_pnt.x, p1.x);
    EXPECT_EQ(r.info.hit_pnt.z, p1.z);
}

TEST(Cast, BadQueriesEndTheProgram)
{
    load(lw_cube_row(1));
    fix_vector p0 = v3(0, 0, 5), p1 = v3(0, 0, 8);
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            cast(p0, p1, 3, 0, 0);
            std::exit(0);
        },
        testing::ExitedWithCode(1),
        lit_re("Assertion failed: (fq->startseg <= Highest_segment_index) && (fq->startseg >= 0), file "
               "engine/main/fvi"));
    Segments[0].sides[2].type = 4;
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            cast(p0, p1, 0, 0, 0);
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Illegal side type, type = 4, segment # = 0, side # = 2"));
}

// Fixed point at its limits.
TEST(CastMath, LimitsOfProductsAndQuotients)
{
    load(lw_cube_row(1));
    // A plane crossing whose point would not fit a coordinate.
    fix_vector n{0, 0, U}, pp{0, 0, 0}, out;
    // (Behind the plane and moving on: the crossing lies back along the move.)
    fix_vector a{FIX_MAX - U, 0, -U}, b{FIX_MAX - U - 0x7FFF0000, 0, -U - U / 2};
    EXPECT_EQ(find_plane_line_intersection(&out, &pp, &n, &a, &b, 0), 0);
    fix_vector a2{U, 0, -U}, b2{U - 0x100000, 0, -U - U / 2};
    EXPECT_EQ(find_plane_line_intersection(&out, &pp, &n, &a2, &b2, 0), 1);
    EXPECT_EQ(out.x, U + 0x200000);
    EXPECT_EQ(out.z, 0);
    fix_vector far_a{0x7FFF0000, 0, -2 * U}, far_b{0x7FFF0000, 0x40000000, 2 * U};
    EXPECT_EQ(find_plane_line_intersection(&out, &pp, &n, &far_a, &far_b, 0), 1);
    EXPECT_EQ(out.y, 0x20000000);
    // Within rad of the plane and moving on toward it by one raw unit: the
    // crossing lies too far back for a fix; the plane is met at the start.
    fix_vector near_a{U, 0, U}, near_b{U, 0, U - 1};
    EXPECT_EQ(find_plane_line_intersection(&out, &pp, &n, &near_a, &near_b, 3 * U), 1);
    EXPECT_EQ(out.z, near_a.z);
    // Parallel lines and a quotient too large for a fix.
    fix t1, t2;
    fix_vector o{0, 0, 0}, x{U, 0, 0}, y{0, U, 0}, nearly{U, 256, 0};
    EXPECT_EQ(check_line_to_line(&t1, &t2, &o, &x, &o, &x), 0);
    fix_vector far{0, 0x40000000, 0};
    EXPECT_EQ(check_line_to_line(&t1, &t2, &o, &x, &far, &nearly), 0);
    EXPECT_EQ(check_line_to_line(&t1, &t2, &o, &x, &far, &y), 1);
    EXPECT_EQ(t1, 0);
    EXPECT_EQ(t2, -0x40000000);
    // A sphere of 1000 units: its squared radius needs more than 16.16.
    fix_vector s0{0, 0, 0}, s1{0, 0, 3000 * U}, c{0, 0, 2000 * U}, hit;
    fix d = check_vector_to_sphere_1(&hit, &s0, &s1, &c, 1000 * U);
    EXPECT_EQ(d, 1000 * U);
    EXPECT_EQ(hit.z, 1000 * U);
}

// ---- The reference: an axis-aligned corridor in double precision ----

namespace {
struct dv {
    double x, y, z;
};
dv dvec(const fix_vector &v)
{
    return {v.x / 65536.0, v.y / 65536.0, v.z / 65536.0};
}

struct ref_object {
    dv c;
    double r;
    int seg;
    int objnum;
};

constexpr int N_CORRIDOR = 8;
constexpr double HALF = 10, SEG_LEN = 20, MARGIN = 0.02;

struct ref_hit {
    int type = HIT_NONE;
    dv pnt{};
    double dist = 0;
    int object = -1, side = -1;
    bool ambiguous = false;
};

bool near_value(double a, double b)
{
    return std::fabs(a - b) < MARGIN;
}

// The distance at which a move enters a sphere, with the cast's rules for a
// start inside it and an entry beyond the end (both a hit at the start).
bool ref_sphere(dv p0, dv p1, dv c, double R, bool flat, ref_hit *h)
{
    if (flat)
        p0.y = p1.y = c.y = 0;
    dv d{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    double mag = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    dv dn{d.x / mag, d.y / mag, d.z / mag};
    dv w{c.x - p0.x, c.y - p0.y, c.z - p0.z};
    double wd = w.x * dn.x + w.y * dn.y + w.z * dn.z;
    dv cl{p0.x + dn.x * wd - c.x, p0.y + dn.y * wd - c.y, p0.z + dn.z * wd - c.z};
    double dist = std::sqrt(cl.x * cl.x + cl.y * cl.y + cl.z * cl.z);
    double entry = wd - std::sqrt(std::max(0.0, R * R - dist * dist));
    if (near_value(wd, 0) || near_value(wd, mag + R) || near_value(dist, R) || near_value(entry, mag) ||
        near_value(entry, 0))
        h->ambiguous = true;
    if (wd < 0 || wd > mag + R || dist >= R)
        return false;
    h->dist = (entry > mag || entry < 0) ? 1 / 65536.0 : entry;
    h->pnt = {entry > mag || entry < 0 ? 0 : entry / mag, 0, 0}; // fraction of the move
    return true;
}

// The first hit of the cast in the corridor: the walls are the planes of
// the box from zlo to zhi shrunk by rad; objects are tested in the
// segments the move enters.
ref_hit ref_cast(dv p0, dv p1, double rad, const std::vector<ref_object> &objs, bool cylinders, double zlo = 0,
                 double zhi = SEG_LEN * N_CORRIDOR)
{
    ref_hit best;
    dv d{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    double lo[3] = {-HALF + rad, -HALF + rad, zlo + rad}, hi[3] = {HALF - rad, HALF - rad, zhi - rad};
    double p[3] = {p0.x, p0.y, p0.z}, dd[3] = {d.x, d.y, d.z};
    static const int side_lo[3] = {0, 3, 5}, side_hi[3] = {2, 1, 4};
    double t_wall = 2;
    int wall_side = -1;
    for (int k = 0; k < 3; k++) {
        if (dd[k] == 0)
            continue;
        double t = ((dd[k] > 0 ? hi[k] : lo[k]) - p[k]) / dd[k];
        if (t < t_wall && t <= 1) {
            if (std::fabs(t - t_wall) * len < MARGIN)
                best.ambiguous = true;
            t_wall = t;
            wall_side = dd[k] > 0 ? side_hi[k] : side_lo[k];
        } else if (std::fabs(t - t_wall) * len < MARGIN) {
            best.ambiguous = true;
        }
        if (std::fabs(t - 1) * len < MARGIN)
            best.ambiguous = true;
    }
    if (wall_side >= 0) {
        best.type = HIT_WALL;
        best.side = wall_side;
        best.dist = t_wall * len;
        best.pnt = {p0.x + d.x * t_wall, p0.y + d.y * t_wall, p0.z + d.z * t_wall};
    }

    // Segments entered: each shared side crossed inside its face.
    int s0 = (int)(p0.z / SEG_LEN);
    std::vector<bool> visited(N_CORRIDOR, false);
    visited[s0] = true;
    int step = d.z > 0 ? 1 : -1;
    for (int j = s0 + step; d.z != 0 && j >= 0 && j < N_CORRIDOR; j += step) {
        if (step > 0 ? SEG_LEN * j >= zhi : SEG_LEN * (j + 1) <= zlo)
            break; // a wall, not a shared side
        double plane = step > 0 ? SEG_LEN * j - rad : SEG_LEN * (j + 1) + rad;
        double t = (plane - p0.z) / d.z;
        double ex = step > 0 ? p1.z - plane : plane - p1.z;
        if (near_value(ex, 0))
            best.ambiguous = true;
        if (ex <= 0)
            break;
        double x = p0.x + d.x * t, y = p0.y + d.y * t;
        if (std::fabs(x) > HALF - MARGIN || std::fabs(y) > HALF - MARGIN) {
            if (std::fabs(x) < HALF + rad + MARGIN && std::fabs(y) < HALF + rad + MARGIN)
                best.ambiguous = true;
            break;
        }
        visited[j] = true;
    }

    for (const ref_object &o : objs) {
        if (!visited[o.seg])
            continue;
        ref_hit h;
        if (!ref_sphere(p0, p1, o.c, o.r + rad, cylinders, &h)) {
            best.ambiguous |= h.ambiguous;
            continue;
        }
        best.ambiguous |= h.ambiguous;
        if (cylinders && std::fabs(p0.y - o.c.y) > rad + o.r - MARGIN) {
            if (std::fabs(p0.y - o.c.y) < rad + o.r + MARGIN)
                best.ambiguous = true;
            continue;
        }
        if (std::fabs(h.dist - best.dist) < MARGIN && best.type != HIT_NONE)
            best.ambiguous = true;
        if (best.type == HIT_NONE || h.dist < best.dist) {
            double f = h.pnt.x;
            best.type = HIT_OBJECT;
            best.dist = h.dist;
            best.object = o.objnum;
            best.side = -1;
            best.pnt = {p0.x + d.x * f, p0.y + d.y * f, p0.z + d.z * f};
        }
    }
    if (best.type == HIT_NONE)
        best.pnt = p1;
    return best;
}
} // namespace

TEST(CastReference, RandomCastsThroughACorridorAgreeWithDoublePrecision)
{
    load(lw_cube_row(N_CORRIDOR));
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> unit(0, 1);
    auto in = [&](double a, double b) { return a + (b - a) * unit(rng); };

    // Bodies at fixed places inside their segments.
    std::vector<ref_object> objs;
    for (int k = 0; k < 2 * N_CORRIDOR; k++) {
        int s = k / 2;
        double r = in(1, 3);
        double z0 = SEG_LEN * s + (k % 2) * SEG_LEN / 2;
        dv c{in(-HALF + r + 0.5, HALF - r - 0.5), in(-HALF + r + 0.5, HALF - r - 0.5),
             in(z0 + r + 0.5, z0 + SEG_LEN / 2 - r - 0.5)};
        fix_vector pos = v3(c.x, c.y, c.z);
        fix size = (fix)std::lround(r * U);
        int n = obj_create(OBJ_ROBOT, 0, s, &pos, nullptr, size, CT_NONE, MT_NONE, RT_POLYOBJ);
        ASSERT_GE(n, 0);
        objs.push_back({dvec(pos), size / 65536.0, s, n});
    }

    int compared = 0, hits[4] = {};
    double worst = 0;
    // 1000 casts whose outcome no rounding can change.
    for (int i = 0; compared < 1000 && i < 3000; i++) {
        bool cylinders = i % 2 == 1;
        Zol_objects_enabled = cylinders;
        double rad = i % 4 < 2 ? 0 : in(0.5, 3);
        int s = (int)in(0, N_CORRIDOR);
        dv p0{in(-HALF + rad + 0.1, HALF - rad - 0.1), in(-HALF + rad + 0.1, HALF - rad - 0.1),
              in(std::max(SEG_LEN * s + 0.5, rad + 0.1),
                 std::min(SEG_LEN * (s + 1) - 0.5, SEG_LEN * N_CORRIDOR - rad - 0.1))};
        double yaw = in(0, 2 * M_PI), pitch = cylinders ? 0 : in(-1.2, 1.2), len = in(1, 80);
        dv p1{p0.x + len * std::cos(pitch) * std::cos(yaw), p0.y + len * std::sin(pitch),
              p0.z + len * std::cos(pitch) * std::sin(yaw)};
        fix_vector f0 = v3(p0.x, p0.y, p0.z), f1 = v3(p1.x, p1.y, p1.z);
        dv q0 = dvec(f0), q1 = dvec(f1);
        double frad = std::lround(rad * U) / 65536.0;
        // The bodies are spheres without the role-playing objects.
        std::vector<ref_object> ro = objs;
        ref_hit ref = ref_cast(q0, q1, frad, ro, cylinders);
        bool inside_body = false;
        for (const ref_object &o : ro) {
            double dx = q0.x - o.c.x, dy = cylinders ? 0 : q0.y - o.c.y, dz = q0.z - o.c.z;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < o.r + frad + MARGIN)
                inside_body = true;
        }
        if (ref.ambiguous || inside_body)
            continue;
        cast_result r = cast(f0, f1, s, (fix)std::lround(rad * U), FQ_CHECK_OBJS);
        SCOPED_TRACE(testing::Message() << "cast " << i << " from " << q0.x << " " << q0.y << " " << q0.z << " to "
                                        << q1.x << " " << q1.y << " " << q1.z << " radius " << frad);
        ASSERT_EQ(r.type, ref.type);
        compared++;
        hits[ref.type]++;
        fix_vector want = v3(ref.pnt.x, ref.pnt.y, ref.pnt.z);
        double err = std::max({std::fabs((double)r.info.hit_pnt.x - want.x),
                               std::fabs((double)r.info.hit_pnt.y - want.y),
                               std::fabs((double)r.info.hit_pnt.z - want.z)});
        worst = std::max(worst, err / (len + 1));
        expect_near_point(r.info.hit_pnt, want, len);
        if (ref.type == HIT_WALL) {
            EXPECT_EQ(r.info.hit_sidenum, ref.side);
        }
        if (ref.type == HIT_OBJECT) {
            EXPECT_EQ(r.info.hit_object, ref.object);
        }
        double z = ref.pnt.z;
        if (std::fmod(z, SEG_LEN) > MARGIN && std::fmod(z, SEG_LEN) < SEG_LEN - MARGIN && z > 0 &&
            z < SEG_LEN * N_CORRIDOR) {
            EXPECT_EQ(r.info.hit_segnum, (int)(z / SEG_LEN));
        }
    }
    Zol_objects_enabled = 0;
    EXPECT_EQ(compared, 1000);
    EXPECT_GT(hits[HIT_WALL], 100);
    EXPECT_GT(hits[HIT_OBJECT], 50);
    EXPECT_GT(hits[HIT_NONE], 100);
    RecordProperty("worst_units_per_length", std::to_string(worst));
    std::printf("compared %d casts: %d walls, %d objects, %d none; worst error %.2f units of the last place "
                "per unit of length\n",
                compared, hits[HIT_WALL], hits[HIT_OBJECT], hits[HIT_NONE], worst);
}

// ---- The test-only probe on the fixture level ----

namespace {
struct probe_result {
    int type = -1, seg = -2, side = -2, side_seg = -2;
    fix_vector pnt{};
    std::vector<int> segs;
};

probe_result run_probe(int seg, dv a, dv b, double rad)
{
    char nums[8][32];
    const double v[7] = {a.x, a.y, a.z, b.x, b.y, b.z, rad};
    std::snprintf(nums[0], sizeof nums[0], "%d", seg);
    for (int i = 0; i < 7; i++)
        std::snprintf(nums[i + 1], sizeof nums[i + 1], "%.4f", v[i]);
    GameLaunch g;
    g.args = {TARVEN_FIXTURE_DIR "/data", "GSINN"};
    for (const char *n : nums)
        g.args.push_back(n);
    std::filesystem::path dir = fresh_temp_dir("tarven-probe");
    g.out_path = (dir / "out").string();
    int st = wait_program(start_program(TARVEN_WORLD_PROBE, g), 60);
    probe_result r;
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    std::string out = read_text(g.out_path);
    remove_tree(dir.string());
    int n = 0, used = 0;
    const char *p = out.c_str();
    if (std::sscanf(p, "hit_type %d hit_point %d %d %d hit_segment %d hit_side %d %d segments %d%n", &r.type, &r.pnt.x,
                    &r.pnt.y, &r.pnt.z, &r.seg, &r.side, &r.side_seg, &n, &used) == 8)
        for (int i = 0, s, k; i < n && std::sscanf(p += used, "%d%n", &s, &k) == 1; i++, used = k)
            r.segs.push_back(s);
    return r;
}
} // namespace

TEST(WorldProbe, FixtureCastsAtTheDoorAndTheGratingAgreeWithTheReference)
{
    // The fixture level: a closed door between segments 0 and 1 (z = 20), a
    // grating between 2 and 3 (z = 60); the probe tests walls only.
    struct {
        int seg;
        dv a, b;
        double rad, zlo, zhi;
        int side_seg;
    } cases[] = {
        {0, {0, 0, 10}, {0, 0, 35}, 1, 0, 20, 0},   {0, {3, -2, 12}, {-4, 5, 40}, 0, 0, 20, 0},
        {2, {0, 0, 45}, {0, 0, 75}, 0, 20, 60, 2},  {2, {2, -3, 50}, {-5, 6, 70}, 0.5, 20, 60, 2},
        {2, {1, 1, 45}, {1, 30, 55}, 2, 20, 60, 2},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.a.z + c.b.x);
        probe_result r = run_probe(c.seg, c.a, c.b, c.rad);
        fix_vector fa = v3(c.a.x, c.a.y, c.a.z), fb = v3(c.b.x, c.b.y, c.b.z);
        double frad = std::lround(c.rad * U) / 65536.0;
        ref_hit ref = ref_cast(dvec(fa), dvec(fb), frad, {}, false, c.zlo, c.zhi);
        ASSERT_FALSE(ref.ambiguous);
        EXPECT_EQ(r.type, ref.type);
        double len = std::sqrt(std::pow(c.b.x - c.a.x, 2) + std::pow(c.b.y - c.a.y, 2) + std::pow(c.b.z - c.a.z, 2));
        expect_near_point(r.pnt, v3(ref.pnt.x, ref.pnt.y, ref.pnt.z), len);
        EXPECT_EQ(r.side, ref.side);
        EXPECT_EQ(r.side_seg, c.side_seg);
        EXPECT_EQ(r.seg, c.side_seg);
        EXPECT_EQ(r.segs, std::vector<int>{c.side_seg});
    }
}
