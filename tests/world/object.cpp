// The object slots: their reset for a level, the per-segment lists,
// moving objects into the segments that contain them, creation and
// deletion, attached explosions, slot freeing and the level clean-ups.
#include <gtest/gtest.h>

#include <vector>

#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gamemine.h"
#include "engine/game/game.h"
#include "engine/game/menu.h"
#include "engine/gameplay/collide.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/level_writer.h"

// Loads a mine made of n cubes in a row along z, each 20 units deep: segment 0 spans z 0 to 20,
// segment 1 spans 20 to 40, and so on. A failed ASSERT here leaves only this helper, and the
// calling test goes on.
static void load_row(int n)
{
    std::vector<uint8_t> b = lw_build(lw_cube_row(n));
    ASSERT_EQ(load_mine_data_zol(b.data(), (int32_t)b.size(), 20), 0);
    // Slot 0 is a real object, so a zeroed link would point at it; -1 is what ends a list.
    for (object &o : Objects)
        o.next = o.prev = -1;
}

// Fills a slot by hand and links it, without obj_create, so no signature is given out. The
// position is not compared with seg here, which lets a test put an object in the wrong segment on
// purpose.
static object *place(int i, int seg, fix z)
{
    object *o = &Objects[i];
    *o = object{};
    o->type = OBJ_CLUTTER;
    // obj_link asserts that the object is in no segment yet, and a zeroed record would claim
    // segment 0.
    o->segnum = -1;
    o->pos = fix_vector{0, 0, z};
    obj_link(i, seg);
    return o;
}

// The argument is the number of slots to keep: with 3, slots 0 to 2 stay as they are, and slot 5
// is wiped.
TEST(Objects, ResetFreesTheSlotsAbove)
{
    Objects[5].type = OBJ_ROBOT;
    Objects[2].type = OBJ_ROBOT;
    reset_objects(3);
    EXPECT_EQ(Highest_object_index, 2);
    EXPECT_EQ(num_objects, 3);
    EXPECT_EQ(Objects[5].type, OBJ_NONE);
    EXPECT_EQ(Objects[5].segnum, -1);
    // Above the kept slots the free list is refilled so that entry i holds slot i.
    EXPECT_EQ(free_obj_list[799], 799);
    EXPECT_EQ(Objects[2].type, OBJ_ROBOT);
    // The statement runs in a child process. gtest matches the pattern against stderr only, hence
    // the joined streams, and the exit with 0 makes a run that gets past the assertion fail the
    // expected code of 1.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            reset_objects(0);
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Assertion failed: num_objects>0, file engine/main/object"));
}

TEST(Objects, LinkPutsAtTheHeadAndUnlinkMends)
{
    load_row(2);
    reset_objects(4);
    place(1, 0, 5 << 16);
    place(2, 0, 6 << 16);
    place(3, 0, 7 << 16);
    // Each link goes in at the head, so the list now reads 3, 2, 1.
    EXPECT_EQ(Segments[0].objects, 3);
    EXPECT_EQ(Objects[3].next, 2);
    EXPECT_EQ(Objects[2].prev, 3);
    EXPECT_EQ(Objects[1].next, -1);
    obj_unlink(2);
    EXPECT_EQ(Objects[3].next, 1);
    EXPECT_EQ(Objects[1].prev, 3);
    EXPECT_EQ(Objects[2].segnum, -1);
    // Removing the head has to move the segment's own entry as well as the back link of the new
    // head.
    obj_unlink(3);
    EXPECT_EQ(Segments[0].objects, 1);
    EXPECT_EQ(Objects[1].prev, -1);
    // Object 1 is still linked in segment 0, so a second link without an unlink is refused.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            obj_link(1, 1);
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Assertion failed: obj->segnum == -1"));
    // The segnum check has to pass for the range check to be reached; a row of two cubes has only
    // segments 0 and 1.
    Objects[2].segnum = -1;
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            obj_link(2, 2);
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Assertion failed: segnum>=0 && segnum<=Highest_segment_index"));
}

// Three cases in a row that ends at z 60: z 45 belongs to segment 2, z 70 lies in no segment, and
// z 30 is already inside the segment it is linked to.
TEST(Objects, FixObjectSegsRelinksOrCentres)
{
    load_row(3);
    reset_objects(3);
    object *moved = place(0, 0, 45 << 16);
    object *outside = place(1, 1, 70 << 16);
    object *stays = place(2, 1, 30 << 16);
    fix_object_segs();
    EXPECT_EQ(moved->segnum, 2);
    EXPECT_EQ(Segments[2].objects, 0);
    EXPECT_EQ(Segments[0].objects, -1);
    EXPECT_EQ(outside->segnum, 1);
    // With no segment to move to, the object keeps segment 1 and is put at its centre, halfway
    // between 20 and 40.
    EXPECT_EQ(outside->pos.z, 30 << 16);
    EXPECT_EQ(stays->segnum, 1);
}

TEST(Objects, CheckAndFixMatrixRebuildsFromForwardAndUp)
{
    // The rows are neither of unit length nor square to each other: the second leans by 1 << 14, a
    // quarter unit, along z. The repair keeps the forward direction, takes the lean out of up and
    // brings the lengths to 65536, which is 1.0 in 16.16 fixed point.
    fix_matrix m{{3 << 16, 0, 0}, {0, 2 << 16, 1 << 14}, {0, 0, 5 << 16}};
    check_and_fix_matrix(&m);
    EXPECT_EQ(m.fvec.z, 65536);
    EXPECT_EQ(m.uvec.y, 65536);
    EXPECT_EQ(m.uvec.z, 0);
    EXPECT_EQ(m.rvec.x, 65536);
}

// ---- Creation, deletion and the slot bookkeeping ----

static void fresh_objects(int segs)
{
    // The mine has to be loaded first, because init_objects links the player into segment 0 and
    // load_row would wipe links made earlier.
    load_row(segs);
    init_objects();
    // The limit is a global that outlives a test. At 0 debris is refused, so tests that need
    // debris raise it after this call.
    Max_debris_objects = 0;
}

// Creates an object on the z axis with no orientation given and returns its slot, or -1 when
// obj_create refuses it.
static int make(uint8_t type, int seg, fix z, uint8_t ctype = CT_NONE, uint8_t mtype = MT_NONE, uint8_t rtype = RT_NONE,
                uint8_t id = 0)
{
    fix_vector pos{0, 0, z};
    return obj_create(type, id, seg, &pos, nullptr, F1_0, ctype, mtype, rtype);
}

TEST(Objects, InitMakesSlotZeroThePlayerInSegmentZero)
{
    fresh_objects(2);
    EXPECT_EQ(num_objects, 1);
    EXPECT_EQ(Highest_object_index, 0);
    EXPECT_EQ(ConsoleObject, &Objects[0]);
    EXPECT_EQ(Viewer, &Objects[0]);
    EXPECT_EQ(Objects[0].type, OBJ_PLAYER);
    EXPECT_EQ(Objects[0].control_type, CT_SLEW);
    EXPECT_EQ(Objects[0].movement_type, MT_PHYSICS);
    EXPECT_EQ(Objects[0].lifeleft, IMMORTAL_TIME);
    EXPECT_EQ(Objects[0].rtype.pobj_info.texture_override, -1);
    EXPECT_EQ(Segments[0].objects, 0);
    EXPECT_EQ(Segments[1].objects, -1);
    EXPECT_EQ(Objects[799].type, OBJ_NONE);
    // The free list is read at index num_objects, so with one object in use the next slot handed
    // out is 1.
    EXPECT_EQ(free_obj_list[1], 1);
    EXPECT_EQ(CollisionResult[OBJ_PLAYER][OBJ_WALL], 1);
}

TEST(Objects, CreationFillsTheRecord)
{
    fresh_objects(2);
    int sig = Object_next_signature;
    // The control and render types choose which parts of the record are filled: this clutter
    // object gets a powerup count of 1 because of CT_POWERUP, not because of its type.
    int a = make(OBJ_CLUTTER, 0, 5 << 16, CT_POWERUP, MT_PHYSICS, RT_POLYOBJ);
    int b = make(OBJ_FIREBALL, 0, 6 << 16, CT_EXPLOSION);
    // The weapon table and the clock are read during creation, so both must be set before the
    // weapon is made.
    Weapon_info[3].persistent = 1;
    GameTime = 77 << 16;
    int w = make(OBJ_WEAPON, 1, 25 << 16, CT_WEAPON, MT_PHYSICS, RT_NONE, 3);
    ASSERT_EQ(a, 1);
    const object &o = Objects[a];
    EXPECT_EQ(o.signature, sig);
    EXPECT_EQ(Objects[b].signature, sig + 1);
    // 0x140000 is 20.0 in fixed point.
    EXPECT_EQ(o.shields, 0x140000);
    EXPECT_EQ(o.lifeleft, IMMORTAL_TIME);
    EXPECT_EQ(o.drop_type, -1);
    EXPECT_EQ(o.attached_obj, -1);
    EXPECT_EQ(o.flags, 0);
    EXPECT_EQ(o.prev_pos.z, 5 << 16);
    EXPECT_EQ(o.ctype.powerup_count, 1);
    EXPECT_EQ(o.rtype.pobj_info.texture_override, -1);
    EXPECT_EQ(o.item_count, 0);
    // The fireball was linked after the clutter object, so it heads the list.
    EXPECT_EQ(Segments[0].objects, b);
    EXPECT_EQ(Objects[b].ctype.expl_info.attach_parent, -1);
    EXPECT_EQ(Objects[b].ctype.expl_info.next_attach, -1);
    const object &x = Objects[w];
    EXPECT_EQ(x.segnum, 1);
    EXPECT_EQ(x.ctype.laser_info.last_hit_objnum, -1);
    EXPECT_EQ(x.ctype.laser_info.damage_scale, F1_0);
    EXPECT_EQ(x.ctype.laser_info.fired_time, 77 << 16);
    EXPECT_EQ(x.mtype.phys_info.flags, PF_PERSISTENT);
    // Both are globals shared with the other tests, so they are put back.
    Weapon_info[3].persistent = 0;
    GameTime = 0;
}

TEST(Objects, CreationOutsideTheGivenSegmentOrTheMine)
{
    fresh_objects(3);
    // The segment passed in is only a starting point: z 45 lies in segment 2, and the object is
    // linked there.
    int a = make(OBJ_CLUTTER, 0, 45 << 16);
    EXPECT_EQ(Objects[a].segnum, 2);
    EXPECT_EQ(Segments[2].objects, a);
    int sig = Object_next_signature;
    EXPECT_EQ(make(OBJ_CLUTTER, 0, 75 << 16), -1);
    // z 75 is beyond the end of the row at 60. The refusal uses up neither a signature nor a slot,
    // leaving the player and the first object.
    EXPECT_EQ(Object_next_signature, sig);
    EXPECT_EQ(num_objects, 2);
}

TEST(Objects, EightHundredSlotsThenTheFreedOneIsReused)
{
    fresh_objects(1);
    // The player holds slot 0, so 799 creations fill the array, and on a fresh free list the slots
    // come out in rising order.
    for (int i = 1; i < MAX_OBJECTS; i++)
        ASSERT_EQ(make(OBJ_CLUTTER, 0, 5 << 16), i);
    EXPECT_EQ(Highest_ever_object_index, 799);
    int sig = Object_next_signature;
    EXPECT_EQ(make(OBJ_CLUTTER, 0, 5 << 16), -1);
    EXPECT_EQ(num_objects, MAX_OBJECTS);
    EXPECT_EQ(Object_next_signature, sig);
    obj_delete(500);
    EXPECT_EQ(Objects[500].signature, -1);
    EXPECT_EQ(make(OBJ_CLUTTER, 0, 5 << 16), 500);
    // The refused creation did not advance the counter, so the reused slot gets the very signature
    // noted before it.
    EXPECT_EQ(Objects[500].signature, sig);
    EXPECT_EQ(Unused_object_slots, 1); // counted while the slot handed out is still free
}

TEST(Objects, DeletingTheHighestDropsToTheNextSlotInUse)
{
    fresh_objects(1);
    for (int i = 1; i <= 5; i++)
        make(OBJ_CLUTTER, 0, 5 << 16);
    obj_delete(3);
    EXPECT_EQ(Highest_object_index, 5);
    EXPECT_EQ(Unused_object_slots, 1); // counted at the last allocation, slot 5 still free then
    obj_delete(5);
    EXPECT_EQ(Highest_object_index, 4);
    // Slot 3 is already free, so the highest index passes over it and stops at 2.
    obj_delete(4);
    EXPECT_EQ(Highest_object_index, 2);
    // Freed slots come back last in, first out: 4 was deleted last, so it is reused before 5 and
    // 3.
    EXPECT_EQ(make(OBJ_CLUTTER, 0, 5 << 16), 4);
    // Slots 3 and 4 were both free, up to the new highest index of 4, when the count was taken.
    EXPECT_EQ(Unused_object_slots, 2);
}

TEST(Objects, DebrisCap)
{
    fresh_objects(1);
    EXPECT_EQ(make(OBJ_DEBRIS, 0, 5 << 16, CT_DEBRIS), -1); // no detail level yet
    Max_debris_objects = 2;
    int a = make(OBJ_DEBRIS, 0, 5 << 16, CT_DEBRIS);
    EXPECT_GT(make(OBJ_DEBRIS, 0, 5 << 16, CT_DEBRIS), 0);
    EXPECT_EQ(make(OBJ_DEBRIS, 0, 5 << 16, CT_DEBRIS), -1);
    EXPECT_EQ(Debris_object_count, 2);
    obj_delete(a);
    // Deletion lowers the count, which makes room under the limit for one more.
    EXPECT_EQ(Debris_object_count, 1);
    EXPECT_GT(make(OBJ_DEBRIS, 0, 5 << 16, CT_DEBRIS), 0);
}

TEST(Objects, DeletingTheViewerAndACarrier)
{
    fresh_objects(1);
    int cam = make(OBJ_CAMERA, 0, 5 << 16);
    Viewer = &Objects[cam];
    obj_delete(cam);
    EXPECT_EQ(Viewer, ConsoleObject);

    int carrier = make(OBJ_ROBOT, 0, 5 << 16, CT_AI);
    int fx[3];
    for (int &f : fx) {
        f = make(OBJ_FIREBALL, 0, 6 << 16, CT_EXPLOSION);
        obj_attach(&Objects[carrier], &Objects[f]);
    }
    // Explosions are attached at the head, so the chain runs from the newest to the oldest: fx[2],
    // fx[1], fx[0].
    EXPECT_EQ(Objects[carrier].attached_obj, fx[2]);
    EXPECT_EQ(Objects[fx[2]].ctype.expl_info.next_attach, fx[1]);
    EXPECT_EQ(Objects[fx[1]].ctype.expl_info.prev_attach, fx[2]);
    // Detaching the middle one mends the chain.
    obj_detach_one(&Objects[fx[1]]);
    EXPECT_EQ(Objects[fx[2]].ctype.expl_info.next_attach, fx[0]);
    EXPECT_EQ(Objects[fx[0]].ctype.expl_info.prev_attach, fx[2]);
    // This works only because detaching reset the links to -1; obj_attach asserts on an explosion
    // that still has a next one.
    obj_attach(&Objects[carrier], &Objects[fx[1]]);
    obj_delete(carrier);
    // Deleting the carrier releases the explosions but does not delete them.
    for (int f : fx) {
        EXPECT_EQ(Objects[f].type, OBJ_FIREBALL);
        EXPECT_FALSE(Objects[f].flags & OF_ATTACHED);
        EXPECT_EQ(Objects[f].ctype.expl_info.next_attach, -1);
        EXPECT_EQ(Objects[f].ctype.expl_info.prev_attach, -1);
    }
    // An attached explosion whose carrier is gone only loses its flag.
    int f = make(OBJ_FIREBALL, 0, 6 << 16, CT_EXPLOSION);
    int c2 = make(OBJ_ROBOT, 0, 5 << 16, CT_AI);
    obj_attach(&Objects[c2], &Objects[f]);
    Objects[c2].attached_obj = -1;
    obj_delete(f);
    EXPECT_EQ(Objects[f].type, OBJ_NONE);
}

TEST(Objects, BrokenChainsAndBadDeletionsEndTheProgram)
{
    fresh_objects(1);
    int carrier = make(OBJ_ROBOT, 0, 5 << 16, CT_AI);
    int a = make(OBJ_FIREBALL, 0, 6 << 16, CT_EXPLOSION);
    int b = make(OBJ_FIREBALL, 0, 6 << 16, CT_EXPLOSION);
    obj_attach(&Objects[carrier], &Objects[a]);
    obj_attach(&Objects[carrier], &Objects[b]);
    int clutter = make(OBJ_CLUTTER, 0, 5 << 16);
    // Each entry pairs the exact text of an assertion with a call that trips it. The lambdas
    // capture nothing, so that they convert to plain function pointers, and the slots come in as
    // arguments.
    struct {
        const char *text;
        void (*run)(int carrier, int a, int b, int clutter);
    } cases[] = {
        {"Objects[sub->ctype.expl_info.next_attach].ctype.expl_info.prev_attach == sub-Objects",
         [](int, int a, int b, int) {
             // The chain is b, then a, so a should point back to b; now it points to itself.
             Objects[a].ctype.expl_info.prev_attach = (int16_t)a;
             obj_detach_one(&Objects[b]);
         }},
        {"Objects[sub->ctype.expl_info.attach_parent].attached_obj == sub-Objects",
         [](int carrier, int, int b, int) {
             // b is the head of the chain, but the carrier now names slot 0, a valid slot that is
             // the wrong one.
             Objects[carrier].attached_obj = 0;
             obj_detach_one(&Objects[b]);
         }},
        {"sub->type == OBJ_FIREBALL",
         [](int carrier, int, int, int clutter) { obj_attach(&Objects[carrier], &Objects[clutter]); }},
        {"sub->ctype.expl_info.next_attach==-1",
         [](int carrier, int, int b, int) { obj_attach(&Objects[carrier], &Objects[b]); }},
        {"sub->flags & OF_ATTACHED",
         [](int, int, int, int clutter) {
             // The type is changed so that only the missing attached flag can stop the call.
             Objects[clutter].type = OBJ_FIREBALL;
             obj_detach_one(&Objects[clutter]);
         }},
        {"objnum != 0", [](int, int, int, int) { obj_delete(0); }},
        {"obj->type != OBJ_NONE",
         [](int, int, int, int clutter) {
             Objects[clutter].type = OBJ_NONE;
             obj_delete(clutter);
         }},
        {"ctype <= CT_CNTRLCEN", [](int, int, int, int) { make(OBJ_CLUTTER, 0, 5 << 16, 17); }},
        {"(segnum <= Highest_segment_index) && (segnum >= 0)",
         [](int, int, int, int) { make(OBJ_CLUTTER, 1, 5 << 16); }},
    };
    // Each case damages only its child process's copy of the objects, so the next one starts from
    // the intact chain.
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EXIT(
            {
                join_stdout_to_stderr();
                c.run(carrier, a, b, clutter);
                std::exit(0);
            },
            testing::ExitedWithCode(1),
            lit_re(std::string("Assertion failed: ") + c.text + ", file engine/main/object"));
    }
}

TEST(Objects, FreeingSlotsLooksAtFewerCandidatesAsItFrees)
{
    fresh_objects(1);
    // Lifts the limit well above the three pieces of debris below, so that none is refused.
    Max_debris_objects = 100;
    // Candidates in slot order: flare, flare, weapon, weapon, fireball,
    // fireball with a pending deletion, debris, debris, weapon, weapon,
    // debris, fireball.
    struct {
        // The target is used for fireballs only: -1 means no pending deletion, and any other value
        // keeps the fireball from being marked.
        uint8_t type, id;
        int16_t target;
    } kinds[] = {{OBJ_WEAPON, WEAPON_ID_FLARE, 0},
                 {OBJ_WEAPON, WEAPON_ID_FLARE, 0},
                 {OBJ_WEAPON, 2, 0},
                 {OBJ_WEAPON, 2, 0},
                 {OBJ_FIREBALL, 0, -1},
                 {OBJ_FIREBALL, 0, 7},
                 {OBJ_DEBRIS, 0, 0},
                 {OBJ_DEBRIS, 0, 0},
                 {OBJ_WEAPON, 2, 0},
                 {OBJ_WEAPON, 2, 0},
                 {OBJ_DEBRIS, 0, 0},
                 {OBJ_FIREBALL, 0, -1}};
    std::vector<int> slot;
    for (auto &k : kinds) {
        int n = make(k.type, 0, 5 << 16, k.type == OBJ_FIREBALL ? CT_EXPLOSION : CT_NONE, MT_NONE, RT_NONE, k.id);
        ASSERT_GT(n, 0);
        if (k.type == OBJ_FIREBALL)
            Objects[n].ctype.expl_info.delete_target = k.target;
        slot.push_back(n);
    }
    // Robots are no candidates and serve as filling: the player, 12 candidates and 777 robots make
    // 790.
    while (num_objects < 790)
        ASSERT_GT(make(OBJ_ROBOT, 0, 5 << 16, CT_AI), 0);
    // Going from 790 to 780 asks for ten slots, yet seven are marked. The number still to free
    // also limits how far down the candidates are searched, and each mark lowers it: the debris at
    // 6 and 7 brings it from 10 to 8, which puts the debris at 10 out of reach.
    free_object_slots(780);
    const bool marked[] = {true, true, true, true, true, false, true, true, false, false, false, false};
    for (size_t i = 0; i < slot.size(); i++)
        EXPECT_EQ((Objects[slot[i]].flags & OF_SHOULD_BE_DEAD) != 0, marked[i]) << "candidate " << i;
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_ROBOT || Objects[i].type == OBJ_PLAYER) {
            ASSERT_FALSE(Objects[i].flags & OF_SHOULD_BE_DEAD) << i;
        }
    // With enough free slots nothing is marked.
    for (int n : slot)
        Objects[n].flags = 0;
    free_object_slots(795);
    for (int n : slot)
        EXPECT_FALSE(Objects[n].flags & OF_SHOULD_BE_DEAD);
}

TEST(Objects, ClearTransientObjectsKeepsAProximityBombUnlessAll)
{
    for (int all = 0; all < 2; all++) {
        fresh_objects(1);
        Max_debris_objects = 5;
        int bomb = make(OBJ_WEAPON, 0, 5 << 16, CT_WEAPON, MT_PHYSICS, RT_NONE, WEAPON_ID_PROXIMITY);
        int laser = make(OBJ_WEAPON, 0, 5 << 16, CT_WEAPON, MT_PHYSICS, RT_NONE, 2);
        // Has the type and id of the laser but is not controlled as a weapon and is drawn as an
        // item; it survives even when everything is to be cleared.
        int item = make(OBJ_WEAPON, 0, 5 << 16, CT_NONE, MT_NONE, RT_ITEM, 2);
        int fire = make(OBJ_FIREBALL, 0, 5 << 16, CT_EXPLOSION);
        int debris = make(OBJ_DEBRIS, 0, 5 << 16, CT_DEBRIS);
        int creature = make(OBJ_ROBOT, 0, 5 << 16, CT_AI);
        int dying = make(OBJ_ROBOT, 0, 5 << 16, CT_AI);
        // The flag alone makes the difference from the other robot, which stays.
        Objects[dying].flags |= OF_EXPLODING;
        clear_transient_objects(all);
        EXPECT_EQ(Objects[bomb].type, all ? OBJ_NONE : OBJ_WEAPON);
        EXPECT_EQ(Objects[laser].type, OBJ_NONE);
        EXPECT_EQ(Objects[item].type, OBJ_WEAPON);
        EXPECT_EQ(Objects[fire].type, OBJ_NONE);
        EXPECT_EQ(Objects[debris].type, OBJ_NONE);
        EXPECT_EQ(Objects[creature].type, OBJ_ROBOT);
        EXPECT_EQ(Objects[dying].type, OBJ_NONE);
        EXPECT_EQ(Debris_object_count, 0);
    }
}

TEST(Objects, SpecialResetAndCompress)
{
    fresh_objects(2);
    // Odd slots go to segment 1 at z 25, even ones to segment 0 at z 5.
    for (int i = 1; i <= 7; i++)
        make(OBJ_CLUTTER, i % 2, (5 + 20 * (i % 2)) << 16);
    for (int i : {1, 2, 4, 5, 6})
        obj_delete(i);
    // As a saved state read into the array would leave it.
    special_reset_objects();
    // The counts are worked out from the slot types: 0, 3 and 7 are left, and the free list from
    // entry 3 on holds the gaps in rising order. Without the rebuild, slot 6, deleted last, would
    // come out first.
    EXPECT_EQ(num_objects, 3);
    EXPECT_EQ(Highest_object_index, 7);
    EXPECT_EQ(free_obj_list[3], 1);
    EXPECT_EQ(free_obj_list[4], 2);
    EXPECT_EQ(obj_allocate(), 1);
    // Takes back the allocation, which was only a probe; the slot's type was never set.
    num_objects--;

    // Closes the gaps by moving objects to lower slots, so slot numbers noted earlier no longer
    // hold. The survivors 3 and 7, both from segment 1, end up in slots 1 and 2 with their list
    // links rewritten.
    compress_objects();
    EXPECT_EQ(Highest_object_index, 2);
    EXPECT_EQ(num_objects, 3);
    EXPECT_EQ(Objects[7].type, OBJ_NONE);
    EXPECT_EQ(Objects[1].type, OBJ_CLUTTER);
    EXPECT_EQ(Objects[1].segnum, 1);
    EXPECT_EQ(Objects[2].segnum, 1);
    EXPECT_EQ(is_object_in_seg(1, 1), 1);
    EXPECT_EQ(is_object_in_seg(1, 7), 0);
    EXPECT_EQ(search_all_segments_for_object(2), 1);

    Objects[0].type = OBJ_NONE;
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            special_reset_objects();
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Assertion failed: Objects[0].type != OBJ_NONE"));
}

TEST(Objects, UpdateObjectSegAndTheListChecks)
{
    fresh_objects(3);
    int a = make(OBJ_CLUTTER, 0, 5 << 16);
    Objects[a].pos.z = 45 << 16;
    EXPECT_EQ(update_object_seg(&Objects[a]), 1);
    EXPECT_EQ(Objects[a].segnum, 2);
    Objects[a].pos.z = 95 << 16;
    // z 95 is in no segment, so the call reports failure and the object keeps its last segment and
    // its place in that list.
    EXPECT_EQ(update_object_seg(&Objects[a]), 0);
    EXPECT_EQ(Objects[a].segnum, 2);

    // The same object in a second list, as a damaged state might leave it.
    Objects[a].pos.z = 45 << 16;
    // Segment 1 is empty, so this stores -1, and both lists end after the shared object.
    Objects[a].next = Segments[1].objects;
    Segments[1].objects = (int16_t)a;
    EXPECT_EQ(search_all_segments_for_object(a), 2);
    // The check also repairs: it reports one duplicate and leaves the object only in the list of
    // the segment named by its segnum, which is 2.
    EXPECT_EQ(check_duplicate_objects(), 1);
    EXPECT_EQ(is_object_in_seg(1, a), 0);
    EXPECT_EQ(is_object_in_seg(2, a), 1);
    // A list that loops on itself is walked at most 800 steps.
    Objects[a].next = (int16_t)a;
    // Each step meets the same object again, so the count rises to the limit.
    EXPECT_EQ(is_object_in_seg(2, a), MAX_OBJECTS);
    // The loop is undone before the next call has to walk this list.
    Objects[a].next = -1;
    // An object in the wrong list is taken out of it.
    Objects[a].segnum = 0;
    remove_incorrect_objects();
    EXPECT_EQ(Segments[2].objects, -1);
}
