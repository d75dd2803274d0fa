// Missiles of the role-playing layer on small levels: walls, the bouncing
// Lightning Bolt, volleys, sticking lives, scenery passed, path targets
// and bursts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/settings.h"
#include "engine/base/zrand.h"
#include "engine/creatures/burst.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/world/fvi.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/world/walls.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/objlayer.h"

// Drives the missile and burst code through a small mine rebuilt for every test, then reads the
// results from the global object and missile arrays, the game log and recorded calls. The fixture
// loads the tables, builds the mine and places the player; its helpers put creatures or scenery on
// the centre line, fire along it and step time. The later tests compare the path search with a
// plain reference walk that tests each piece of the path in turn. Because state is global, a test
// that replaces the mine resets the missile state again before firing or searching.
static std::string tables(void)
{
    // The tests name weapons by row position: 0 is Dart, 1 is Stick and 2 is Shrapnel. A weapon
    // row inserted before these would silently change what the tests fire. Spells carry their own
    // number in the row instead.
    return "$WEAPON name=\"Dart\" speed=40 lifetime=3 weapon_vclip=1 blob_size=1 damage_dice=4\n"
           "$WEAPON name=\"Stick\" stick=1 speed=40 lifetime=3 weapon_vclip=1 blob_size=1\n"
           "$WEAPON name=\"Shrapnel\" magnitude=100 min_speed=40 vclip_range=3 weapon_vclip=4 lifetime=5\n"
           "$SPELL 6 name=\"Color Spray\" weapon_vclip=1\n"
           "$SPELL 32 name=\"Lightning Bolt\" weapon_vclip=1\n"
           "$MONSTER name=\"Kobold\" thac0=20 max_hit_points=8\n"
           "$DRESSING name=\"Barrel\" size=3\n";
}

class Missiles : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-missile"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_tables(tables());
        objlayer_mine(3); // z 0 .. 60
        monster_ext_build();
        missiles_level_reset();
        // A twentieth of a second per frame moves a missile of speed 40 by 2 units. The frame
        // counts in the tests below rest on this figure.
        FrameTime = F1_0 / 20;
        // Signature 0 marks a free record; a level's objects take the first.
        if (Object_next_signature == 0)
            Object_next_signature = 1;
        // The player aside, out of the missiles' way.
        ConsoleObject->pos = objlayer_v(8, 0, 50);
        // The position was written directly, so object 0 has to be linked into the segment that
        // holds z 50. Each cube is 20 units deep, which makes that segment 2.
        obj_relink(0, 2);
    }
    void TearDown() override { objlayer_end(); }
    // Places an object on the line x = 0, y = 0, the one that fire() shoots along, so it stands in
    // a missile's way unless a test moves it. The large shields leave room for damage without the
    // object dying in the middle of a test.
    static object *thing(uint8_t type, double z)
    {
        object *o = objlayer_object(type, 0, objlayer_v(0, 0, z), type == OBJ_ROBOT ? CT_AI : CT_NONE, MT_NONE,
                                    RT_NONE);
        o->size = 2 * F1_0;
        o->shields = 1000 * F1_0;
        return o;
    }
    // Fires along z and returns the missile's object number, which also indexes Missile and
    // Missile_life. The callers pass -1 for no parent or no spell. A new_volley of 0 makes the
    // missile join the volley before it.
    static int fire(double z, double dz, int parent, int weapon, int spell, int new_volley = 1)
    {
        fix_vector pos = objlayer_v(0, 0, z), dir = objlayer_v(0, 0, dz);
        return zol_create_missile(&dir, &pos, find_point_seg(&pos, 0), parent, weapon, spell, new_volley);
    }
    // Advances the clock before each missile step. Just the missiles are stepped, so creatures
    // stay where the test put them.
    static void frames(int n)
    {
        for (int i = 0; i < n; i++) {
            GameTime += FrameTime;
            missiles_frame();
        }
    }
};

TEST_F(Missiles, APlainMissileEndsAtTheWall)
{
    int n = fire(10, 1, -1, 0, -1);
    ASSERT_GE(n, 0);
    EXPECT_EQ(Missile[n].kind, MISSILE_PLAIN);
    EXPECT_EQ(Objects[n].mtype.phys_info.velocity.z, 40 * F1_0);
    // The wall is 50 units away, about 25 frames at 2 units each. Forty frames are enough to reach
    // it, yet fewer than the 60 of the Dart's 3 second life, so the wall is what ends the flight.
    frames(40);
    EXPECT_TRUE(Objects[n].flags & OF_SHOULD_BE_DEAD);
    EXPECT_EQ(objlog_count("missile: obj " + std::to_string(n) + " hits a wall at"), 1);
}

// The frame walks only the slots of live missiles: one removed and one
// made in its slot within a frame, or one made after its slot was let go,
// still flies.
TEST_F(Missiles, AMissileInAReusedSlotFlies)
{
    int a = fire(10, 1, -1, 0, -1);
    ASSERT_GE(a, 0);
    // Deleted before any frame has run, so the next missile takes the slot while the first is
    // still fresh in the bookkeeping.
    obj_delete(a);
    int b = fire(10, 1, -1, 0, -1);
    ASSERT_EQ(b, a) << "the slot is taken again";
    fix z = Objects[b].pos.z;
    frames(1);
    EXPECT_GT(Objects[b].pos.z, z);
    frames(40);
    EXPECT_TRUE(Objects[b].flags & OF_SHOULD_BE_DEAD);
    obj_delete(b);
    // Here a frame does run while the slot is empty, which is the other order of events: the slot
    // is let go first and filled afterwards.
    frames(1);
    int c = fire(10, 1, -1, 0, -1);
    ASSERT_EQ(c, a);
    z = Objects[c].pos.z;
    frames(1);
    EXPECT_GT(Objects[c].pos.z, z);
}

TEST_F(Missiles, TheBoltComesBackAndCrossesOncePerLeg)
{
    object *caster = thing(OBJ_ROBOT, 5);
    object *target = thing(OBJ_ROBOT, 30);
    int b = fire(10, 1, (int)(caster - Objects), 0, SPELL_LIGHTNING_BOLT);
    ASSERT_GE(b, 0);
    EXPECT_EQ(Missile[b].kind, MISSILE_BOUNCE);
    CallRecord rec;
    // Sixty frames cover about 120 units: 50 to the far wall, 60 back to the near one and some 10
    // more. That gives two bounces, with the caster at z 5 first met on the way back, since the
    // bolt starts in front of it.
    frames(60);
    std::string t = std::to_string(target - Objects), c = std::to_string(caster - Objects);
    EXPECT_EQ(
        objlog_count("missile: Lightning Bolt obj " + std::to_string(b) + " crosses obj " + t + " Kobold (leg 0)"), 1);
    EXPECT_EQ(objlog_count("missile: Lightning Bolt obj " + std::to_string(b) + " bounces at"), 2);
    int on_target = 0, on_caster = 0;
    for (const std::string &h : rec.of("zol_spell_hit")) {
        // The whole record text is compared, so a hit recorded with another last number is not
        // counted.
        on_target += h == "32 " + t + " 1";
        on_caster += h == "32 " + c + " 1";
    }
    EXPECT_EQ(on_target, 1) << "the second leg rolls again only after a save";
    EXPECT_EQ(on_caster, 1) << "after the bounce the caster can be hit";
}

TEST_F(Missiles, VolleysShareTheirColourAndNumber)
{
    object *caster = thing(OBJ_ROBOT, 5);
    int p = (int)(caster - Objects);
    zol_srand(77);
    // The expected clips are drawn first, and the same seed is set again before firing. This works
    // only while a new volley takes one number from the generator and a joining missile takes
    // none; an extra draw anywhere in creation would shift c2.
    int c1 = 175 + zol_rand() % 6;
    int c2 = 175 + zol_rand() % 6;
    zol_srand(77);
    // The order of these calls matters: each joining missile must directly follow the first of its
    // volley.
    int a = fire(10, 1, p, 0, SPELL_COLOR_SPRAY, 1), a2 = fire(10, 1, p, 0, SPELL_COLOR_SPRAY, 0);
    int b = fire(10, 1, p, 0, SPELL_COLOR_SPRAY, 1), b2 = fire(10, 1, p, 0, SPELL_COLOR_SPRAY, 0);
    EXPECT_EQ(Objects[a].rtype.vclip_info.clip_id, c1);
    EXPECT_EQ(Objects[a2].rtype.vclip_info.clip_id, c1);
    EXPECT_EQ(Objects[b].rtype.vclip_info.clip_id, c2);
    EXPECT_EQ(Objects[b2].rtype.vclip_info.clip_id, c2);
    EXPECT_EQ(Missile[a].volley, Missile[a2].volley);
    EXPECT_EQ(Missile[b].volley, Missile[b2].volley);
    EXPECT_EQ(Missile[b].volley, Missile[a].volley + 1);
}

TEST_F(Missiles, AStickingMissileLivesItsWeaponsLifeWithinASecond)
{
    for (uint32_t s = 1; s <= 20; s++) {
        zol_srand(s);
        int n = fire(10, 1, -1, 1, -1);
        ASSERT_GE(n, 0);
        EXPECT_EQ(Missile[n].kind, MISSILE_STICK);
        // The Stick row gives a lifetime of 3 seconds, so one second either way allows 2 to 4.
        // Several seeds are tried because the life is drawn at random.
        EXPECT_GE(Missile_life[n], 2 * F1_0);
        EXPECT_LE(Missile_life[n], 4 * F1_0);
        obj_delete(n);
    }
}

TEST_F(Missiles, ScenerySurvivingAHitIsPassedFromThenOn)
{
    object *barrel = thing(OBJ_DRESSING, 30);
    object *caster = thing(OBJ_ROBOT, 5);
    int n = fire(10, 1, (int)(caster - Objects), 0, SPELL_LIGHTNING_BOLT);
    fix_vector hp = barrel->pos;
    // The hit is delivered directly, without flying the missile there, so it is still at z 10 for
    // the test of the path below.
    zol_missile_hit_object(&Objects[n], barrel, &hp);
    EXPECT_FALSE(Objects[n].flags & OF_SHOULD_BE_DEAD);
    EXPECT_EQ(Missile[n].pass, barrel - Objects);
    fix_vector end = objlayer_v(0, 0, 50);
    // The path from z 10 to 50 runs straight through the barrel at 30. The result is -1 because
    // the barrel is handed over as the object to pass, by number and signature together. The
    // caster at z 5 lies behind the start and plays no part.
    EXPECT_EQ(zol_missile_hit_test(&Objects[n], &end, 40 * F1_0, -1, -1, Missile[n].pass, Missile[n].pass_sig, -1, &hp),
              -1);
}

TEST_F(Missiles, APathTargetStopsAtAWall)
{
    lw_level L = lw_cube_row(3);
    lw_add_door(L, 0, 4);
    // The sides are computed after the door is added and before the level is loaded, so that they
    // take the door into account.
    lw_compute_sides(L);
    objlayer_mine_level(L);
    missiles_level_reset();
    Object_next_signature = 1;
    object *k = thing(OBJ_ROBOT, 30);
    fix_vector start = objlayer_v(0, 0, 10), dir = objlayer_v(0, 0, 1);
    // The creature at z 30 is within the 50 units of range, so the closed door at z 20 is the one
    // thing that keeps it from being found. The next search starts at 22, beyond the door, and
    // finds it.
    EXPECT_EQ(zol_missile_path_target(&start, 0, &dir, 0, -1, 0, 50 * F1_0), -1);
    start = objlayer_v(0, 0, 22);
    EXPECT_EQ(zol_missile_path_target(&start, 1, &dir, 0, -1, 0, 50 * F1_0), k - Objects);
    EXPECT_EQ(zol_missile_path_target_step(&start, 1, &dir, 0, -1, 0, 50 * F1_0, -1, 3 * F1_0), k - Objects);
    EXPECT_EQ(zol_missile_path_target(&start, 1, &dir, 0, -1, 0, 0), -1);
    // Speed 40 for a lifetime of 3 seconds gives 120 units.
    EXPECT_EQ(zol_missile_weapon_range(0), 120 * F1_0);
}

TEST_F(Missiles, ABurstThrowsAtMostFortyFragments)
{
    fix_vector pos = objlayer_v(0, 0, 30);
    // Fragments are looked for above the old highest index. One placed in a freed slot lower down
    // would not be counted.
    int before = Highest_object_index;
    zol_create_burst(2, 1, &pos);
    int made = 0;
    for (int i = before + 1; i <= Highest_object_index; i++) {
        if (Objects[i].type != OBJ_WEAPON)
            continue;
        made++;
        EXPECT_NEAR(vm_vec_mag(&Objects[i].mtype.phys_info.velocity) / 65536.0, 10.0, 1.0) << "a quick unit vector";
        int clip = Objects[i].rtype.vclip_info.clip_id;
        // The row starts at clip 4 with a range of 3, so a fragment may show 4, 5 or 6.
        EXPECT_TRUE(clip >= 4 && clip <= 6) << clip;
        EXPECT_EQ(Missile[i].kind, MISSILE_BOUNCE);
    }
    // The row asks for a magnitude of 100, so the limit is what decides the count here.
    EXPECT_EQ(made, MAX_BURST_FRAGMENTS);
    EXPECT_EQ(Weapon_info[2].weapon_vclip, 4) << "the row shows its own clip again";
    EXPECT_EQ(objlog_count("burst: weapon 2, 40 fragments"), 1);
}

// The search in pieces as it reads: every piece hit-tested among the
// candidates from its start point, in the segment found for that point.
// Counts the pieces whose point changed segment or lay outside the mine.
static int every_piece_target(const fix_vector *start, int seg, const fix_vector *dir, int weapon, int spell,
                              int parent, fix range, fix step, int *crossed, int *outside)
{
    // A missile record outside the Objects array, so the walk neither uses a slot nor disturbs the
    // lists. Being static, it must be cleared on every call or it would keep values from the last
    // one.
    static object m;
    std::memset(&m, 0, sizeof m);
    m.type = OBJ_WEAPON;
    m.id = (uint8_t)weapon;
    m.pos = *start;
    m.segnum = (int16_t)seg;
    m.attached_obj = m.next = m.prev = -1;
    int render, model, clip;
    m.size = zol_missile_look(weapon, spell, &render, &model, &clip);
    m.render_type = (uint8_t)render;
    m.rtype.pobj_info.model_num = model;
    fix_vector far;
    vm_vec_scale_add(&far, start, dir, range);
    fvi_query q{};
    q.p0 = start;
    q.p1 = &far;
    q.startseg = seg;
    // The wall query uses the missile's own size, but at most one unit.
    q.radius = m.size < F1_0 ? m.size : F1_0;
    q.self_objnum = (int16_t)parent;
    fvi_info hit{};
    const int kind = find_vector_intersection(&q, &hit);
    if (kind == HIT_BAD_P0)
        return -1;
    // The walk ends at the wall if one is struck, otherwise at full range. Doing this first means
    // the pieces below need to look for objects only.
    const fix_vector end = kind == HIT_WALL ? hit.hit_pnt : far;
    const fix len = vm_vec_dist(&end, start);
    if (len <= 0)
        return -1;
    fix_vector unit, hp;
    vm_vec_normalized_dir(&unit, &end, start);
    // The parent is used as an index, so it must be a real object; -1, which fire() accepts, would
    // read outside the array.
    const int psig = Objects[parent].signature;
    static int16_t among[MAX_OBJECTS];
    // The candidates are gathered once, from the start of the path, and the same list serves all
    // the pieces.
    const int n = zol_missile_candidates(&m, parent, psig, -1, 0, spell, among);
    for (fix done = 0; done < len;) {
        // The last piece is cut to what remains: a path of 10 units with a step of 3 is walked as
        // 3, 3, 3 and 1. The step must be above zero or the loop would not end.
        const fix piece = step < len - done ? step : len - done;
        fix_vector to;
        vm_vec_scale_add(&to, &m.pos, &unit, piece);
        // Tested before the missile is moved, since m.pos is the start of the piece and "to" its
        // end. The first hit found is returned, and as the pieces run outward it lies in the
        // earliest piece that has one.
        const int t = zol_missile_hit_test_among(&m, &to, piece, parent, psig, -1, 0, spell, &hp, among, n);
        if (t >= 0)
            return t;
        m.pos = to;
        done += piece;
        const int s = find_point_seg(&to, m.segnum);
        // Only points that begin another piece are counted, not the end of the path. The
        // comparison has to come before segnum is updated.
        if (done < len) {
            *outside += s < 0;
            *crossed += s >= 0 && s != m.segnum;
        }
        // Outside the mine the last known segment is kept, which lets the walk go on across a gap
        // and gives the next lookup a place to start.
        if (s >= 0)
            m.segnum = (int16_t)s;
    }
    return -1;
}

TEST_F(Missiles, APathSearchedByPiecesFindsWhatEveryPieceFinds)
{
    // Six cubes: a closed door after the second, an open one after the
    // fourth, the last two bent (split sides, one folded in), the last one
    // opening onto a cube 20 units further on (the gap is outside the
    // mine); creatures (some with a body model, one lying), a barrel with
    // a model and the player along the row and beside the doors.
    lw_level L = lw_cube_row(6);
    // The row ends at z 120 and this cube reaches from 140 to 160 around its centre, which leaves
    // the gap of 20 units.
    const int beyond = lw_add_cube(L, objlayer_v(0, 0, 150), 10 * F1_0);
    lw_add_door(L, 1, 4);
    const int open = lw_add_door(L, 3, 4);
    // A door has two walls, one for each side of the opening, numbered one after the other. Both
    // must be marked open.
    L.walls[(size_t)open].flags = L.walls[(size_t)open + 1].flags = WALL_DOOR_OPENED;
    lw_move_vertex(L, lw_side_vertex(L, 4, 4, 0), objlayer_v(3, -4, 2));
    lw_move_vertex(L, lw_side_vertex(L, 5, 0, 1), objlayer_v(-4, 3, 0));
    lw_move_vertex(L, lw_side_vertex(L, 5, 4, 2), objlayer_v(-5, -5, -3));
    lw_compute_sides(L);
    objlayer_mine_level(L);
    Segments[5].children[4] = (int16_t)beyond; // no level file may say so
    // The link is made in both directions, and in the loaded Segments, so it has to follow the
    // loading of the level.
    Segments[beyond].children[5] = 5;
    missiles_level_reset();
    Object_next_signature = 1;
    // Saved here and put back at the end, as the setting is global. The checks in between use
    // EXPECT, because a failed ASSERT would leave the test before the value is restored.
    const int improved = Zol_improved_ai;
    Zol_improved_ai = 1; // walls between a hit and its target count
    const double spots[][3] = {{0, 0, 30},   {6, -6, 50}, {-7, 3, 59},  {2, 8, 70},
                               {-8, -8, 81}, {5, 2, 100}, {0, -5, 112}, {9, 0, 39}};
    const int body = objlayer_model("body.pof", 3 * F1_0, 4, F1_0, 9 * F1_0).slot; // tall
    int parent = -1;
    for (size_t i = 0; i < sizeof spots / sizeof spots[0]; i++) {
        object *o = i == 5 ? thing(OBJ_DRESSING, 0) : thing(OBJ_ROBOT, 0);
        o->pos = objlayer_v(spots[i][0], spots[i][1], spots[i][2]);
        // Sizes run 1, 2, 3 and round again, so the object at index 4 has size 2.
        o->size = (fix)((1 + i % 3) * F1_0);
        if (i % 2) { // bodies with a model: the cylinder tests
            o->render_type = RT_POLYOBJ;
            o->rtype.pobj_info.model_num = body;
            o->orientation = i == 3 ? fix_matrix{{F1_0, 0, 0}, {0, 0, F1_0}, {0, -F1_0, 0}} : o->orientation;
        }
        // thing() placed the object at z 0, so after the move it must be linked into the segment
        // of its new position.
        obj_relink(zol_objnum(o), find_point_seg(&o->pos, 0));
        if (i == 0)
            parent = zol_objnum(o);
    }
    ConsoleObject->pos = objlayer_v(-3, 1, 95);
    obj_relink(0, find_point_seg(&ConsoleObject->pos, 0));
    uint32_t r = 12345;
    // Its own small generator gives values from 0 to 1, both included, and leaves the game's
    // random sequence untouched.
    auto unit = [&r]() {
        r = r * 1103515245u + 12345u;
        return (double)((r >> 8) & 0xffff) / 65535.0;
    };
    int hits = 0, crossed = 0, outside = 0;
    for (int ray = 0; ray < 600; ray++) {
        fix_vector start = objlayer_v(-9.5 + 19 * unit(), -9.5 + 19 * unit(), 0.5 + 119 * unit());
        const int seg = find_point_seg(&start, 0);
        // Towards an object or a wall corner, else anywhere.
        fix_vector to;
        const int aim = ray % 4;
        if (aim == 0)
            to = ConsoleObject->pos;
        else if (aim == 1)
            to = Vertices[Segments[(ray / 4) % 6].vertex_nums[ray % 8]];
        else
            to = objlayer_v(-12 + 24 * unit(), -12 + 24 * unit(), -5 + 170 * unit());
        fix_vector dir;
        // Bent sides can leave a start point outside the mine, and a target equal to the start has
        // no direction. Such rays are skipped.
        if (seg < 0 || vm_vec_normalized_dir(&dir, &to, &start) <= 0)
            continue;
        // Aim, spell and step go by remainders of 4, 3 and 5, which share no factor, so 60 rays in
        // a row meet every combination.
        const int spell = ray % 3 == 0 ? -1 : 32;
        const fix step = ray % 5 == 0 ? 3 * F1_0 : F1_0;
        const fix range = (fix)((10 + 150 * unit()) * F1_0);
        const int want = every_piece_target(&start, seg, &dir, 0, spell, parent, range, step, &crossed, &outside);
        EXPECT_EQ(zol_missile_path_target_step(&start, seg, &dir, 0, spell, parent, range, -1, step), want)
            << "ray " << ray;
        hits += want >= 0;
    }
    // The rays hit things, cross segments and leave the mine.
    EXPECT_GT(hits, 50);
    // These two count pieces, not rays, so one long ray can add several.
    EXPECT_GT(crossed, 100);
    EXPECT_GT(outside, 0);
    Zol_improved_ai = improved;
}

TEST_F(Missiles, RaysGrazingABodyFindWhatEveryPieceFinds)
{
    // The player and a barrel with a model in a row of three cubes; rays
    // pass them at every distance across from the centre through the edge
    // of the body, level, slanting, steep and straight down, with ranges
    // that end short of the body, at its front or within it.
    objlayer_mine(3); // z 0 .. 60
    missiles_level_reset();
    // The caster stands at z 58, behind the starting points, and serves as the parent of the
    // searches.
    object *caster = thing(OBJ_ROBOT, 58);
    object *barrel = thing(OBJ_DRESSING, 20);
    barrel->pos.x = -4 * F1_0;
    barrel->render_type = RT_POLYOBJ;
    barrel->rtype.pobj_info.model_num = objlayer_model("barrel.pof", 2 * F1_0, 1, 3 * F1_0 / 2, 2 * F1_0).slot;
    obj_relink(zol_objnum(barrel), find_point_seg(&barrel->pos, 0));
    ConsoleObject->pos = objlayer_v(3, -1, 36);
    obj_relink(0, find_point_seg(&ConsoleObject->pos, 0));
    const fix_vector targets[] = {ConsoleObject->pos, barrel->pos};
    // The start is the passed point minus this offset. A level ray past the player at z 36 starts
    // at z 50 and flies towards lower z.
    struct {
        const char *what;
        double dx, dy, dz; // from the start to the point passed
    } ways[] = {
        {"level", 0, 0, -14},
        {"slanting", 6, 1, -12},
        {"steep", 0.5, -8, -1.5},
        {"straight down", 0, -8, 0},
    };
    const double ranges[] = {40, 13.2, 14.4, 15.9}; // units; the short ones end near the centre
    // A step of 0.37 units does not divide the ranges evenly, so paths also end in a shortened
    // piece.
    const fix steps[] = {F1_0, 3 * F1_0, (fix)(0.37 * F1_0)};
    int hits = 0, misses = 0;
    for (const fix_vector &t : targets)
        for (auto &w : ways)
            for (int i = 0; i <= 120; i++) {
                // Across from 0 to 6 units, finest around the reach of 3 to 4.
                const double across = i < 40 ? i * 0.075 : i < 100 ? 3 + (i - 40) * (1.0 / 60) : 4 + (i - 100) * 0.1;
                const fix_vector passed{t.x + (fix)(across * F1_0), t.y, t.z};
                // The start is shifted across together with the passed point, so the rays of one
                // way stay parallel.
                const fix_vector start{passed.x - (fix)(w.dx * F1_0), passed.y - (fix)(w.dy * F1_0),
                                       passed.z - (fix)(w.dz * F1_0)};
                const int seg = find_point_seg(&start, 0);
                fix_vector dir;
                if (seg < 0 || vm_vec_normalized_dir(&dir, &passed, &start) <= 0)
                    continue;
                // Range and step repeat together every 12 values of i. The spell follows odd and
                // even, so the ranges 13.2 and 15.9 go with spell 32 and the other two with none.
                const fix range = (fix)(ranges[i % 4] * F1_0);
                const fix step = steps[i % 3];
                const int spell = i % 2 ? 32 : -1;
                int crossed = 0, outside = 0;
                const int want = every_piece_target(&start, seg, &dir, 0, spell, zol_objnum(caster), range, step,
                                                    &crossed, &outside);
                EXPECT_EQ(
                    zol_missile_path_target_step(&start, seg, &dir, 0, spell, zol_objnum(caster), range, -1, step),
                    want)
                    << w.what << ", " << across << " across, range " << ranges[i % 4] << ", step " << step;
                (want >= 0 ? hits : misses)++;
            }
    // Both outcomes must be common, or the two searches could agree merely by always hitting or
    // always missing.
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 100);
}
