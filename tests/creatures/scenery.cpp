// Scenery on a row of cubes: push strengths, chained pushes, the sweep's
// box and circle tests against a model in doubles, breaking (and the end
// sequence on level 33), the floor fix, the motion pass with its slide-out
// and scraping sound, and the two-object collisions of the layer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/drawhelp.h"
#include "engine/creatures/endseq.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objcollide.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/scenery.h"
#include "engine/creatures/scenerymove.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/world/solid.h"
#include "engine/world/walls.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/polymodel_writer.h"

// The tests place box-shaped pieces in a row of cubes and run them through pushing, sweeping,
// breaking, settling and collision. A piece's motion state lies outside the object, in the
// Dressing_ arrays indexed by object number: one call marks a piece as pushed or awake, and a
// later pass moves it and clears the mark. The stored signature tells that pass whether the slot
// still holds the same object. The fixture loads the model, tables and mine in that order and then
// resets this state. Several tests flip global switches and set them back themselves, because the
// teardown does not.
class Scenery : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-scenery"); }
    void SetUp() override
    {
        objlayer_begin();
        // The model is registered before the tables because their lines name it, and as the first
        // model it is the number 0 that piece() uses.
        objlayer_model("crate.pof", F1_0, 4, F1_0, F1_0);
        objlayer_tables("$DRESSING name=Crate pof=crate.pof size=1 pushable explode_sound=7\n"
                        "$DRESSING name=Altar pof=crate.pof size=1\n"
                        "$DRESSING name=Statue pof=crate.pof size=1 cant_break\n"
                        "$MONSTER name=\"Sewer Rat\" pof=crate.pof max_hit_points=2 rat=1\n"
                        "$MONSTER name=\"Kobold\" pof=crate.pof max_hit_points=8\n");
        objlayer_mine(6);
        // The creature-type table is derived from the $MONSTER lines, so it is built after they
        // are loaded.
        monster_ext_build();
        dressing_level_reset();
        // A twentieth of a second per pass; the tests that depend on exact timing set their own
        // value.
        FrameTime = F1_0 / 20;
        // A zeroed character has valid at 0, so a test that needs the character's strength or worn
        // items must set valid first.
        Zol_char = zol_char{};
        Current_level_num = 1;
    }
    void TearDown() override
    {
        Current_level_num = 1;
        End_seq_step = 0;
        objlayer_end();
    }
    // A piece standing on the floor (its box bottom 1 below the position).
    static object *piece(int id, double x, double z, double y = -9)
    {
        // The floor lies at -10 and the box reaches 1 below the position, hence the default height
        // of -9.
        object *o = objlayer_object(OBJ_DRESSING, (uint8_t)id, objlayer_v(x, y, z), CT_NONE, MT_PHYSICS, RT_POLYOBJ);
        o->rtype.pobj_info.model_num = 0;
        // With no rotation the model's box lies along the world axes, so distances between pieces
        // can be worked out from their positions.
        o->orientation = {{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
        o->shields = 10 * F1_0;
        return o;
    }
    static int num(const object *o) { return (int)(o - Objects); }
};

TEST_F(Scenery, PushStrengthRules)
{
    object *crate = piece(0, 0, 40), *altar = piece(1, 0, 60);
    EXPECT_EQ(dressing_pushable(crate), 1);
    // A line without the pushable key gives PUSH_NEVER, which is why even strength 100 does not
    // move the altar below.
    EXPECT_EQ(dressing_pushable(altar), PUSH_NEVER);
    // Without a valid character the strength is 18; with one it is the character's own value.
    EXPECT_EQ(zol_player_push_strength(), 18);
    Zol_char.valid = 1;
    Zol_char.str = 12;
    EXPECT_EQ(zol_player_push_strength(), 12);
    ConsoleObject->mtype.phys_info.velocity = objlayer_v(0, 0, 2);
    struct {
        object *o;
        // The strength must be greater than the piece's pushable value: against the crate's 1,
        // strength 1 fails and 2 succeeds.
        int strength, moves;
    } cases[] = {{altar, 100, 0}, {crate, 1, 0}, {crate, 2, 1}};
    for (const auto &c : cases) {
        // The mark is cleared first so that a value left by the previous case cannot pass for this
        // one.
        Dressing_fall[num(c.o)] = 0;
        push_dressing(ConsoleObject, c.o, c.strength);
        EXPECT_EQ(Dressing_fall[num(c.o)], c.moves) << c.strength;
        if (c.moves) {
            EXPECT_EQ(c.o->mtype.phys_info.velocity.z, 16 * F1_0);
            // The signature and strength are kept for the motion pass, which runs later and has to
            // know whom the push was meant for and how strong it was.
            EXPECT_EQ(Dressing_sig[num(c.o)], c.o->signature);
            EXPECT_EQ(Dressing_str[num(c.o)], c.strength);
        }
    }
}

TEST_F(Scenery, DirectPushesChainThreeDeepAndStopShort)
{
    // A zero move, or an obstacle within a quarter unit: nothing, no line.
    object *a = piece(0, 0, 40);
    fix_vector zero{0, 0, 0};
    // The log is counted before the two refused pushes, so the test can show that neither of them
    // writes a line.
    int lines = objlog_count("push: ");
    EXPECT_EQ(zol_dressing_push(a, &zero, 5), 0);
    // The boxes reach 1 each way, so the gap is 42.1 - 40 - 2 = 0.1, which is less than a quarter
    // unit. The altar cannot be pushed aside either.
    object *wall = piece(1, 0, 42.1);
    fix_vector step = objlayer_v(0, 0, 1);
    EXPECT_EQ(zol_dressing_push(a, &step, 5), 0);
    EXPECT_EQ(objlog_count("push: "), lines);
    // The altar has to go, since it would block the chain that follows.
    obj_delete(num(wall));
    // Four in a row: the first three move, the fourth does not.
    object *b = piece(0, 0, 42.5), *c = piece(0, 0, 45), *d = piece(0, 0, 47.5);
    fix zb = b->pos.z, zc = c->pos.z, zd = d->pos.z;
    step.z = 2 * F1_0;
    EXPECT_GT(zol_dressing_push(a, &step, 5), 0);
    EXPECT_GT(b->pos.z, zb);
    EXPECT_GT(c->pos.z, zc);
    EXPECT_EQ(d->pos.z, zd) << "the third piece does not push on";
    // The last piece stays at 47.5, so the third may get no further than 47.5 - 2 + 0.25 = 45.75,
    // a quarter unit of overlap at most.
    EXPECT_LE(c->pos.z, d->pos.z - 2 * F1_0 + F1_0 / 4);
    EXPECT_EQ(objlog_count("push: the player moves obj " + std::to_string(num(a))), 1);
}

TEST_F(Scenery, BoxRayAgainstTheModel)
{
    // The piece's box is -1..1; point, move, widening, fraction x 65536 (-1 none).
    struct {
        // Positions are relative to the box centre, in fixed point. In the first row the point
        // starts at about (3.23, 3.45) and moves by (-4.78, -5.10). It comes within 1 in x at 2.23
        // / 4.78 = 0.468 and in z at 2.45 / 5.10 = 0.480; the later of the two is the hit, and
        // 0.480 x 65536 is about 31480.
        fix px, pz, mx, mz;
        double radius;
        // The last two rows are easy to check by hand. From x = -3 with a move of 4 the face at -1
        // is reached halfway, giving 32768; a start at x = 0.5 is already inside and gives 0.
        int t;
    } cases[] = {
        {211968, 226048, -313124, -334149, 0, 31480},   {236544, -67072, -111168, 59936, 0.5, -1},
        {-113664, -167168, 124148, 301303, 1.25, 4287}, {212736, -97024, -433153, 120261, 0, 22271},
        {-199936, -224768, 173421, 139694, 0.5, 59329}, {224256, 79872, -323564, -114488, 1.25, 15555},
        {46080, 261888, -66664, -78718, 0, -1},         {29440, 164352, -90926, -262196, 0.5, 16508},
        {-196608, 16384, 262144, 0, 0, 32768},          {32768, 16384, -65536, 0, 0, 0},
    };
    object *box = piece(0, 0, 40);
    for (const auto &c : cases) {
        fix_vector p = {box->pos.x + c.px, box->pos.y, box->pos.z + c.pz}, m = {c.mx, 0, c.mz};
        double t;
        dressing_box_ray(box, &box->pos, &p, &m, c.radius, &t);
        // A negative result means no hit and is mapped to -1; anything else is cut to whole
        // 65536ths before comparing.
        EXPECT_EQ(t < 0 ? -1 : (int)(t * 65536), c.t) << c.px << " " << c.pz;
    }
}

TEST_F(Scenery, SweepCircleTestAndTies)
{
    // A creature (radius 1) against a mover of radius 1: R = 2.
    struct {
        // dx and dz give the creature's place relative to the mover, mx and mz the move. In the
        // last two rows they overlap from the start, 0.5 apart with R = 2: moving away is free and
        // gives -1, moving closer is stopped at once with 0.
        fix dx, dz, mx, mz;
        int frac;
    } cases[] = {
        {12032, -323328, -124424, -190968, -1},
        {-173312, -338432, -183600, -409440, 36531},
        {46848, -316672, 49175, -505589, 24464},
        {-40192, -302080, -1795, -461796, 25133},
        {36608, -269568, 25980, -284724, 32378},
        {-381952, -330496, -421912, -510650, 39317},
        {321792, 193024, 384992, 137664, 41579},
        {374016, -256000, 569550, -412144, 30067},
        {32768, 0, -131072, 0, -1},
        {32768, 0, 131072, 0, 0},
    };
    object *mover = piece(0, 0, 50);
    mover->render_type = RT_NONE; // no box of its own
    fix_vector from = mover->pos;
    for (const auto &c : cases) {
        // The creature is created inside the mine and then set to the exact fixed-point offset,
        // which coordinates in doubles would not express as clearly.
        object *o = objlayer_object(OBJ_ROBOT, 1, objlayer_v(0, -9, 50), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        o->rtype.pobj_info.model_num = 0;
        o->pos = {from.x + c.dx, from.y, from.z + c.dz};
        fix_vector to = {from.x + c.mx, from.y, from.z + c.mz};
        fix frac;
        int hit = dressing_sweep(mover, &from, &to, F1_0, F1_0, &frac);
        EXPECT_EQ(hit < 0 ? -1 : frac, c.frac) << c.dx << " " << c.dz;
        // The sweep returns the number of the object it meets, or a negative value for none. The
        // fraction is compared just in the case of a hit.
        EXPECT_EQ(hit < 0 ? -1 : hit, c.frac < 0 ? -1 : num(o));
        // Each creature is removed again so that the next case has a single candidate.
        obj_delete(num(o));
    }
    // Two at the same distance: the earlier object.
    object *first = objlayer_object(OBJ_ROBOT, 1, objlayer_v(-2, -9, 55), CT_AI, MT_PHYSICS, RT_POLYOBJ);
    object *second = objlayer_object(OBJ_ROBOT, 1, objlayer_v(2, -9, 55), CT_AI, MT_PHYSICS, RT_POLYOBJ);
    first->rtype.pobj_info.model_num = second->rtype.pobj_info.model_num = 0;
    fix_vector to = {from.x, from.y, from.z + 10 * F1_0};
    fix frac;
    EXPECT_EQ(dressing_sweep(mover, &from, &to, F1_0, F1_0, &frac), num(first));
    // The player counts twice its radius without the body repair.
    obj_delete(num(first));
    obj_delete(num(second));
    ConsoleObject->pos = {from.x, from.y, from.z + 5 * F1_0};
    // The position was written directly, so the player must also be linked into the segment where
    // it now stands for the sweep to find it there.
    obj_relink(0, 2);
    fix_vector near = {from.x, from.y, from.z + F1_0};
    for (int fixed : {1, 0}) {
        // The mover ends 4 away from the player. That is out of reach with the plain radius, but
        // the doubled one closes the distance, and the result is 0, the player's object number.
        Zol_fix_push_body = fixed;
        EXPECT_EQ(dressing_sweep(mover, &from, &near, F1_0, F1_0, &frac), fixed ? -1 : 0) << fixed;
    }
    Zol_fix_push_body = 1;
}

TEST_F(Scenery, BreakingOnceAndTheUnbreakableRules)
{
    object *crate = piece(0, 0, 40), *statue = piece(2, 0, 44), *other = piece(0, 0, 36);
    zol_break_dressing(statue, nullptr, 0);
    EXPECT_EQ(statue->flags & OF_SHOULD_BE_DEAD, 0) << "cant_break with the repair";
    zol_break_dressing(crate, ConsoleObject, 0);
    // The second call must do nothing: the log keeps a single line for the break and nine
    // explosions, not eighteen.
    zol_break_dressing(crate, ConsoleObject, 0);
    EXPECT_EQ(objlog_count("obj 0 player breaks obj "), 1) << "broken once";
    EXPECT_EQ(objlog_count("break explosion: offset"), 9);
    EXPECT_EQ(objlog_count("obj 0 player breaks obj " + std::to_string(num(crate)) + " Crate (0xA6ACB)"), 1);
    EXPECT_EQ(Dressing_fall[num(other)], 1) << "the segment's other pieces are woken";
    // Slot 799 holds none of the pieces placed here, so the awake marks are set more widely than
    // for the pieces of one segment.
    EXPECT_EQ(Dressing_awake[799], 1);
    Zol_fix_cant_break = 0;
    zol_break_dressing(statue, nullptr, 0);
    EXPECT_NE(statue->flags & OF_SHOULD_BE_DEAD, 0);
    Zol_fix_cant_break = 1;
    // The spread of the nine clips: x and z from -5 to 6, y -0.3125 to 0.375.
    zol_srand(3);
    object *more = piece(0, 0, 60);
    zol_break_dressing(more, nullptr, 0);
    // Seeding again with the same value replays the first random number that the break drew, from
    // which the x offset of the first clip follows. A draw of 0x4000 would give (16384 x 22 -
    // 327680) / 65536 = 0.50.
    zol_srand(3);
    int r = zol_rand() & 0x7FFF;
    char want[80];
    std::snprintf(want, sizeof want, "break explosion: offset %.2f", (r * 22 - 0x50000) / 65536.0);
    EXPECT_EQ(objlog_count(want), 1) << want;
}

TEST_F(Scenery, TheSwordOfLevel33StartsTheEndSequence)
{
    // Filler pieces take the slots up to 2, so the sword gets number 3, which the assertion
    // insists on.
    while (Highest_object_index < 2)
        piece(0, 0, 30);
    object *sword = piece(2, 0, 45);
    ASSERT_EQ(num(sword), 3);
    sword->movement_type = MT_SPINNING;
    // The spin speeds up from this value during the sequence, so it decides the number of steps
    // worked out below.
    sword->mtype.spin_vel = {0, 0x2500, 0};
    Current_level_num = 33;
    zol_break_dressing(sword, nullptr, 1);
    EXPECT_EQ(End_seq_step, 0) << "the destroyed way breaks it";
    // The destroyed way has marked the sword dead; the flags are cleared so that the same object
    // can be used for the other way.
    sword->flags = 0;
    testing::internal::CaptureStdout();
    CallRecord rec;
    zol_break_dressing(sword, nullptr, 0);
    EXPECT_EQ(End_seq_step, 1) << "even though it cannot break";
    // A second break while the sequence is running must not start it again, which the single log
    // entry at the end confirms.
    zol_break_dressing(sword, nullptr, 0);
    // The frame limit keeps a sequence that never reaches step 3 from hanging the test; the check
    // after the loop then reports it.
    for (int f = 0; f < 200 && End_seq_step != 3; f++)
        end_sequence_frame();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(End_seq_step, 3);
    int light = End_seq_light;
    std::string expect = "end sequence: start (0xA6786), sword in seg 2, light obj " + std::to_string(light) +
                         ", spin 0x2500\n";
    // The spin rises by 0x41 until it has passed 0x2666: 0x166 / 0x41 is 5, plus 1 makes 6 steps.
    // Five steps reach just 0x2645, six give 0x2686, and the light at 3.0 a step ends at 18.0.
    int steps = (0x2666 - 0x2500) / 0x41 + 1;
    char line[120];
    std::snprintf(line, sizeof line, "end sequence: %d steps, light %.1f, spin 0x%x\n", steps, steps * 3.0,
                  0x2500 + steps * 0x41);
    expect += line;
    expect += "end sequence: sound -1 on the sword\n";
    // The opening lines are compared exactly. The line about the explosions is searched for on its
    // own, up to the comma, because what follows there is not pinned down.
    EXPECT_EQ(out.substr(0, expect.size()), expect);
    EXPECT_NE(out.find("end sequence: 50 explosions, "), std::string::npos) << out;
    EXPECT_EQ(rec.count("zolmovie_end_credits"), 1);
    EXPECT_EQ(objlog_count("end sequence (0xA6786): light obj "), 1);
}

TEST_F(Scenery, FloorFixLimits)
{
    struct {
        // With a box of 6 and a position of -4 - sunk, the bottom lies exactly this far below the
        // floor at -10. A sinking of 0.05 is left alone, 1.0 and 3.9 are corrected, and 4.5 is too
        // deep to be lifted.
        double sunk;
        bool tilted, lifted;
    } cases[] = {{0.05, false, false}, {1.0, false, true}, {3.9, false, true}, {4.5, false, false}, {1.0, true, false}};
    // A box of -6..6: its position lies in the mine however deep it is sunk.
    objlayer_model_data &tall = objlayer_model("tall.pof", 6 * F1_0, 4, 6 * F1_0, 6 * F1_0);
    tall.code = pm_cube_model(6 * F1_0, 0);
    // The model points straight into the vector's storage, so the vector must neither be resized
    // nor go away while the model is in use.
    Polygon_models[tall.slot].model_data = tall.code.data();
    Polygon_models[tall.slot].data_size = (int32_t)tall.code.size();
    for (const auto &c : cases) {
        object *o = piece(0, 0, 40, -4 - c.sunk);
        o->rtype.pobj_info.model_num = tall.slot;
        // A quarter turn about x leaves a cube's extents as they were, so the piece is sunk just
        // as deep as the lifted one and its orientation alone makes the difference.
        if (c.tilted)
            o->orientation = {{F1_0, 0, 0}, {0, 0, F1_0}, {0, -F1_0, 0}};
        fix y = o->pos.y;
        dressing_floor_fix();
        if (c.lifted)
            EXPECT_NEAR(o->pos.y / 65536.0, -4.0, 0.01) << c.sunk;
        else
            EXPECT_EQ(o->pos.y, y) << c.sunk;
        obj_delete(num(o));
    }
}

TEST_F(Scenery, MotionLeavesReusedSlotsAndSlidesOut)
{
    object *o = piece(0, 0, 40);
    int n = num(o);
    dressing_set_fall(n);
    // A signature that does not match stands for a slot that was reused after the push. The pass
    // must drop the mark and leave the new object where it is, in spite of its velocity.
    Dressing_sig[n] = o->signature + 1;
    o->mtype.phys_info.velocity = objlayer_v(0, 0, 20);
    fix z = o->pos.z;
    dressing_push_pass();
    EXPECT_EQ(Dressing_fall[n], 0);
    EXPECT_EQ(o->pos.z, z) << "another signature: not moved";
    // A slow push that has died away: a long frame stops the piece, a short
    // one begins the slide-out from the pusher's velocity.
    struct {
        // 0xC00 is 0.046875 s, the same constant as in the slide formula below, whose factor
        // (0.046875 - t) is then zero. 0x400 is 0.015625 s and leaves something to slide.
        fix frame;
        bool slides;
    } cases[] = {{0xC00, false}, {0x400, true}};
    for (const auto &c : cases) {
        FrameTime = c.frame;
        ConsoleObject->mtype.phys_info.velocity = objlayer_v(0, 0, 0.001);
        push_dressing(ConsoleObject, o, 18);
        // The recorded push velocity is set to 3 after the push, so the slide-out has a known
        // start although the player has almost stopped.
        Dressing_vpush[n] = objlayer_v(0, 0, 3);
        dressing_push_pass();
        EXPECT_EQ(Dressing_fall[n] != 0, c.slides) << c.frame;
        if (c.slides) {
            // For t = 0.015625, e is exp(-1/3) = 0.7165 and k is 2 x 1.3 x 0.2835 = 0.737. The
            // slide of 2.211 is then damped by e once in the same pass, leaving about 1.584.
            double t = c.frame / 65536.0, e = std::exp(-t / 0.046875), k = (0.046875 - t) * 1.3 * (1 - e) / t;
            fix slide = (fix)(3 * F1_0 * k);
            fix decay = (fix)(std::exp(-t / 0.046875) * 65536);
            // Both factors are cut to fixed point before they are multiplied, in the order needed
            // for an exact match; one product in doubles could differ in the last bit.
            EXPECT_EQ(Dressing_slide[n].z, (fix)(((int64_t)slide * decay) >> 16));
        }
    }
}

TEST_F(Scenery, ScrapingSoundStartsAfterATenthAndHoldsAnEighth)
{
    object *o = piece(0, 0, 40);
    int n = num(o);
    FrameTime = 0x888; // 1/30 s
    CallRecord rec;
    std::vector<int> on_at, off_at;
    for (int f = 0; f < 12; f++) {
        // The piece counts as moved in frames 0 to 4 and stands still after that.
        if (f < 5)
            dressing_set_moved(n);
        dressing_sound_pass();
        // The recorded calls add up over the frames, so just the first frame in which a call shows
        // is noted.
        if (rec.count("digi_link_sound_to_object2") && on_at.empty())
            on_at.push_back(f);
        if (rec.count("digi_kill_sound_linked_to_object") && off_at.empty())
            off_at.push_back(f);
    }
    ASSERT_EQ(on_at.size(), 1u);
    // Three frames add up to exactly 0x1998, which is not yet above the limit; the fourth, frame
    // 3, is.
    EXPECT_EQ(on_at[0], 3) << "0x2220 of moving is the first above 0x1998";
    ASSERT_EQ(off_at.size(), 1u);
    // The last move is in frame 4. Three frames later 0x1998 has passed, still short of 0x2000;
    // the fourth, frame 8, brings 0x2220.
    EXPECT_EQ(off_at[0], 8) << "0x2000 after the last move";
    EXPECT_EQ(rec.of("digi_link_sound_to_object2")[0], "2706 " + std::to_string(n) + " 1 32768 13107200");
}

TEST_F(Scenery, PlayerContacts)
{
    object *rat = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, -9, 30), CT_AI, MT_PHYSICS, RT_POLYOBJ);
    int r = num(rat);
    Ail[r] = creature_ai{};
    // Without boots in worn slot 9: no squash; a hostile rat is alerted.
    rat->zol_flags |= ZF_HOSTILE;
    // The return value 1 means that the layer has dealt with the pair, whether or not anything was
    // squashed.
    EXPECT_EQ(zol_collide_two_objects(ConsoleObject, rat), 1);
    EXPECT_EQ(Ail[r].awareness, 3);
    EXPECT_EQ(objlog_count("rat: "), 0);
    // A worn slot 9 whose index lies past the inventory holds nothing: no squash.
    Zol_char.valid = 1;
    // Four items have the indices 0 to 3, so index 4 points just past them. Raising the count to 5
    // below is all it takes to make the same worn entry valid.
    Zol_char.worn[9].index = 4;
    Zol_n_inventory = 4;
    Ail[r].awareness = 0;
    EXPECT_EQ(zol_collide_two_objects(ConsoleObject, rat), 1);
    EXPECT_EQ(Ail[r].awareness, 3);
    EXPECT_EQ(objlog_count("rat: "), 0);
    // With them: moved to another segment, or removed after 100 tries.
    Zol_n_inventory = 5;
    // A fixed seed makes the random choice of the new segment repeatable.
    zol_srand(1);
    // The pair is passed the other way round here: the contact must work whichever of the two
    // comes first.
    zol_collide_two_objects(rat, ConsoleObject);
    EXPECT_EQ(objlog_count("rat: obj " + std::to_string(r) + " is squashed and goes to segment "), 1);
    EXPECT_EQ(rat->anim_state, ANIM_STAND);
    EXPECT_EQ(rat->flags & OF_SHOULD_BE_DEAD, 0);
    // Changing this side in all segments leaves no place that the search accepts, so its tries run
    // out and the rat is removed.
    for (int s = 0; s <= Highest_segment_index; s++)
        Segments[s].sides[3].surface_kind = 1;
    zol_collide_two_objects(ConsoleObject, rat);
    EXPECT_EQ(objlog_count("rat: obj " + std::to_string(r) + " is squashed and removed"), 1);
    EXPECT_NE(rat->flags & OF_SHOULD_BE_DEAD, 0);
    // Two non-players do nothing; the layer off hands the pair back.
    object *a = piece(0, 0, 40), *b = piece(0, 0, 42);
    // The pair counts as dealt with, yet nothing is pushed because neither of them is the player.
    EXPECT_EQ(zol_collide_two_objects(a, b), 1);
    EXPECT_EQ(Dressing_fall[num(b)], 0);
    ConsoleObject->mtype.phys_info.velocity = objlayer_v(0, 0, 1);
    // Without a valid character the push strength falls back to 18.
    Zol_char.valid = 0;
    Zol_n_inventory = 0;
    zol_collide_two_objects(ConsoleObject, b);
    EXPECT_EQ(Dressing_fall[num(b)], 1) << "pushed with the strength 18 > 1";
    Zol_objects_enabled = 0;
    // With the layer off the result is 0, which leaves the collision to the caller.
    EXPECT_EQ(zol_collide_two_objects(ConsoleObject, a), 0);
    Zol_objects_enabled = 1;
}

// No fixture is needed: the position follows from the size and orientation of a plain object and
// the image number.
TEST(DrawHelp, MirrorImagesBesideTheCreature)
{
    object o{};
    o.size = 4 * F1_0;
    o.orientation = {{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    fix_vector at{0, 0, 0}, out;
    // For size 4 the images stand 5 and then 10 out along the creature's right axis, odd numbers
    // on the positive side and even ones on the negative.
    const double want[4] = {5, -5, 10, -10};
    for (int k = 1; k <= 4; k++) {
        mirror_image_pos(&o, &at, k, &out);
        EXPECT_EQ(out.x, (fix)(want[k - 1] * 65536)) << k;
        EXPECT_EQ(out.z, 0);
    }
}

TEST_F(Scenery, SolidPiecesFallOntoTheFloorAndCarryRiders)
{
    // Hanging 5 above the floor: it falls and lands exactly on it; one
    // hanging by less than 0.5 stays.
    object *high = piece(0, 0, 30, -4), *low = piece(0, 0, 50, -8.6);
    fix low_y = low->pos.y;
    for (object *o : {high, low})
        dressing_set_awake(num(o), 1);
    // Forty passes are two seconds at this frame time, enough to fall 5 units and come to rest.
    for (int f = 0; f < 40; f++)
        dressing_settle_pass();
    fix floor;
    ASSERT_TRUE(dressing_floor_below(high, &floor));
    solid_body body;
    ASSERT_TRUE(zol_solid_get(high, &body));
    EXPECT_NEAR(body.bottom, floor / 65536.0, 0.002) << "its bottom on the floor (the casts' precision)";
    EXPECT_EQ(objlog_count("fall: obj " + std::to_string(num(high)) + " Crate lands at -10.00"), 1);
    EXPECT_EQ(low->pos.y, low_y);
    // Both pieces must be asleep again, the one that landed as well as the one that never moved.
    EXPECT_EQ(Dressing_awake[num(high)] | Dressing_awake[num(low)], 0);
    // A piece sunk 0.5 into the top of one that falls before it in the same
    // pass: it meets that top where the fall took it, 0.52 lower, and rests.
    object *under = piece(0, 0, 90, -5), *over = piece(0, 0, 90, -3.5);
    dressing_set_awake(num(under), 1);
    dressing_set_awake(num(over), 1);
    fix over_y = over->pos.y;
    // A single pass, since the order within it is what is tested. Had the upper piece been
    // measured against the old top at -4, it would have been lifted by 0.5.
    dressing_settle_pass();
    EXPECT_LT(under->pos.y, -5 * F1_0);
    EXPECT_EQ(over->pos.y, over_y);
    EXPECT_EQ(objlog_count("fall: obj " + std::to_string(num(over)) + " Crate is put onto the top"), 0);
    // Nine pieces on top of a wide one (a box of -6..6): eight ride along.
    objlayer_model_data &wide = objlayer_model("wide.pof", 6 * F1_0, 4, 6 * F1_0, 6 * F1_0);
    wide.code = pm_cube_model(6 * F1_0, 0);
    Polygon_models[wide.slot].model_data = wide.code.data();
    Polygon_models[wide.slot].data_size = (int32_t)wide.code.size();
    object *base = piece(0, 0, 70, -4);
    base->rtype.pobj_info.model_num = wide.slot;
    std::vector<object *> top;
    // The base's top is at 2, so pieces at height 3 stand exactly on it. They form a grid of three
    // by three, 3 apart, well inside the base's edges, so the ninth stays behind because of the
    // limit and not because of its place.
    for (int k = 0; k < 9; k++)
        top.push_back(piece(0, 3.0 * (k % 3 - 1), 70 + 3.0 * (k / 3 - 1), 3));
    std::vector<fix> z;
    for (object *o : top)
        z.push_back(o->pos.z);
    fix_vector step = objlayer_v(0, 0, 1);
    EXPECT_GT(dressing_move(base, &step, 5, 0), 0);
    for (int k = 0; k < 9; k++)
        EXPECT_EQ(top[k]->pos.z != z[k], k < 8) << k;
}

// The settle pass keeps each piece's down cast while the piece and the
// walls stay: a piece on a closed door rests, and once the door is open it
// falls through when it is woken.
TEST_F(Scenery, APieceOnADoorFallsOnceTheDoorIsOpen)
{
    lw_level L = lw_cube_block(1, 2, 1); // segment 1 on top of segment 0
    // The door is a pair of walls, numbered w and w + 1, one for each side of the opening.
    int w = lw_add_wall_pair(L, 1, 3, WALL_DOOR, 0, WALL_DOOR_CLOSED);
    lw_compute_sides(L);
    objlayer_mine_level(L);
    // The fixture reset this state for its own mine; with the level replaced it has to be done
    // again.
    dressing_level_reset();
    object *o = piece(0, 0, 10, 1); // its bottom on the door at 0
    int n = num(o);
    fix y = o->pos.y;
    // The second round meets the cast kept from the first and must come to the same result. The
    // piece is woken each time because resting puts it to sleep.
    for (int k = 0; k < 2; k++) {
        dressing_set_awake(n, 1);
        dressing_settle_pass();
        EXPECT_EQ(o->pos.y, y) << k;
        EXPECT_EQ(Dressing_awake[n], 0) << k;
    }
    // Both halves are opened, so the way is free from whichever side the cast looks at it.
    Walls[w].flags |= WALL_DOOR_OPENED;
    Walls[w + 1].flags |= WALL_DOOR_OPENED;
    dressing_set_awake(n, 1);
    dressing_settle_pass();
    EXPECT_LT(o->pos.y, y) << "it falls through the open door";
    // One pass is not enough to reach the floor, so the piece must stay awake to go on falling.
    EXPECT_EQ(Dressing_awake[n], 1);
    for (int f = 0; f < 60 && Dressing_awake[n]; f++)
        dressing_settle_pass();
    // The lower cube's floor lies 20 below the door.
    EXPECT_EQ(objlog_count("fall: obj " + std::to_string(n) + " Crate lands at -20.00"), 1);
}

// With many pieces the search for a support reads only the cells near the
// piece: small pieces sunk into the corners of a wide one, far from its
// centre, are still put onto its top, and a row of pieces on the floor
// rests.
TEST_F(Scenery, PiecesFindTheTopOfAWidePieceUnderTheirCorners)
{
    objlayer_model_data &wide = objlayer_model("wide.pof", 6 * F1_0, 4, 6 * F1_0, 6 * F1_0);
    wide.code = pm_cube_model(6 * F1_0, 0);
    Polygon_models[wide.slot].model_data = wide.code.data();
    Polygon_models[wide.slot].data_size = (int32_t)wide.code.size();
    object *base = piece(0, 0, 70, -4); // top at 2
    base->rtype.pobj_info.model_num = wide.slot;
    std::vector<object *> corners, row;
    // The low two bits of k pick the four corners. A piece at 5 reaches out to 6, the very edge of
    // the base, and its bottom at 1.5 is 0.5 below the top.
    for (int k = 0; k < 4; k++)
        corners.push_back(piece(0, k & 1 ? 5 : -5, k & 2 ? 75 : 65, 2.5)); // sunk 0.5
    // Ten pieces on the floor, alternating from side to side and clear of the base, raise the
    // number of pieces for the search.
    for (int k = 0; k < 10; k++)
        row.push_back(piece(0, k % 2 ? 6 : -6, 5 + 5 * k));
    std::vector<fix> row_y;
    for (object *o : row)
        row_y.push_back(o->pos.y);
    // All slots are woken, the base included, so nothing is skipped for being asleep.
    for (int k = 0; k <= Highest_object_index; k++)
        dressing_set_awake(k, 1);
    dressing_settle_pass();
    for (object *o : corners) {
        // One pass has to be enough: top at 2 plus the box's 1 gives exactly 3.
        EXPECT_EQ(o->pos.y, 3 * F1_0) << num(o);
        EXPECT_EQ(objlog_count("fall: obj " + std::to_string(num(o)) + " Crate is put onto the top at 2.00, up 0.50"),
                  1);
    }
    for (size_t k = 0; k < row.size(); k++)
        EXPECT_EQ(row[k]->pos.y, row_y[k]) << k;
}
