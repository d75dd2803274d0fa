// Explosions: area damage and push as far as the blast sees, the two-stage
// death, debris, eggs and the thinning of drops, and exploding walls.
#include <gtest/gtest.h>

#include "engine/base/vecmat.h"
#include "engine/base/zrand.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/objinit.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/wall.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"
#include "tests/support/guards/death.h"
#include "tests/support/setups/play_setup.h"
#include "tests/support/writers/level_writer.h"

// 1.0 in 16.16 fixed point. Sizes, shields, forces and seconds are written as multiples of it,
// while play_v takes plain numbers for positions.
static constexpr fix F = F1_0;

// Four cubes in a row, a closed door between the last two.
class Fire : public testing::Test {
protected:
    void SetUp() override
    {
        // Each cube is 20 long on z, so cube n spans 20n to 20n + 20 and the door lies at z = 60.
        lw_level L = lw_cube_row(4);
        int door = lw_add_wall_pair(L, 2, 4, WALL_BLASTABLE, 0, 0);
        lw_set_wall_pair(L, door, 0, KEY_NONE, WALL_HPS, 0);
        ASSERT_EQ(play_load(L), 0);
        // Fireballs of these clips live one second, and the two-stage death below is timed against
        // that.
        for (int c = 0; c < 5; c++)
            Vclip[c].play_time = F;
        // Wall clip 0 gets three frames starting at texture 5, that is 5, 6 and 7; a finished
        // explosion must therefore leave 7 on both sides.
        play_wall_anim(0, 3, 5);
        Segments[2].sides[4].tmap_num2 = Segments[3].sides[5].tmap_num2 = 5;
    }
    // The segment comes from the position: z = 30 gives 30 / 20 = cube 1. Callers must keep z
    // within the row, from 0 to below 80.
    object *robot(uint8_t id, double z)
    {
        object *r = play_object(OBJ_ROBOT, id, (int)(z / 20), play_v(0, 0, z), F, CT_AI, MT_PHYSICS, RT_POLYOBJ);
        r->shields = 50 * F;
        return r;
    }
    fix_vector centre = play_v(0, 0, 10);
};

TEST_F(Fire, AnExplodingWallMakesExactly32FireballsAtAnyStep)
{
    // The steps range from about 1/150 of a second to a whole second, so the fireball total must
    // depend on elapsed time and not on the number of calls.
    for (fix step : {436, 1092, 13107, F}) {
        SCOPED_TRACE(step);
        // Called again by hand to reload the level, since otherwise the fireballs of the previous
        // pass would be counted too.
        SetUp();
        explode_wall(2, 4);
        EXPECT_EQ(play_sound_count(SOUND_EXPLOSION), 1);
        FrameTime = step;
        // Rounded up so that the frames cover at least one second: 436 needs 151 frames, F needs
        // one.
        for (int i = 0; i < (F + step - 1) / step; i++)
            do_exploding_wall_frame();
        EXPECT_EQ(play_count(OBJ_FIREBALL, VCLIP_SMALL_EXPLOSION), 32);
        EXPECT_EQ(Segments[2].sides[4].tmap_num2, 7) << "the wall's last frame";
        EXPECT_EQ(Segments[3].sides[5].tmap_num2, 7);
        do_exploding_wall_frame();
        EXPECT_EQ(play_count(OBJ_FIREBALL, VCLIP_SMALL_EXPLOSION), 32) << "the slot is free again";
    }
}

// In a fresh program, before anything empties the slots: no wall is
// exploding, so a frame of one second makes no fireball.
TEST(FireFresh, NoWallExplodesBeforeTheGamesInit)
{
    // This style starts the test program anew for the child, so the exploding-wall slots there
    // have not been touched by any earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports its fireball count as the exit status, so 0 means none, and 99 marks a
    // level that failed to load.
    EXPECT_EXIT(
        {
            if (lw_load(lw_cube_row(2)) != 0)
                _exit(99);
            FrameTime = F;
            do_exploding_wall_frame();
            _exit(play_count(OBJ_FIREBALL));
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(Fire, TheBlastHurtsAndPushesWhatItSeesWithinItsRadius)
{
    // Damage falls in a straight line from 20 at the centre to 0 at a distance of 20. The centre
    // is at z = 10, so z = 29.5 is 19.5 away and takes 20 * 0.5 / 20 = 0.5, z = 12 takes 18, and z
    // = 30 is exactly on the edge and takes nothing.
    struct {
        double z;
        fix damage; // 0: not touched
    } cases[] = {{30, 0}, {29.5, F / 2}, {20, 10 * F}, {12, 18 * F}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.z);
        SetUp();
        object *r = robot(0, c.z);
        object_create_explosion_sub(nullptr, 0, &centre, F, 1, 20 * F, 20 * F, 40 * F, -1);
        // Two raw fixed-point units of slack, for rounding in the distance and the scaling.
        EXPECT_NEAR(50 * F - r->shields, c.damage, 2);
        if (c.damage)
            EXPECT_GT(r->mtype.phys_info.velocity.z, 0) << "pushed away";
        else
            EXPECT_EQ(r->mtype.phys_info.velocity.z, 0);
    }
    // The wall between the last two cubes hides the robot until blasted.
    SetUp();
    object *r = robot(0, 65);
    // Centre and robot are 10 apart on either side of the door at z = 60. Distance alone would
    // cost the robot 10, so unchanged shields show that the sight check stopped the blast.
    fix_vector near_wall = play_v(0, 0, 55);
    object_create_explosion_sub(nullptr, 2, &near_wall, F, 1, 20 * F, 20 * F, 40 * F, -1);
    EXPECT_EQ(r->shields, 50 * F);
    // Both faces of the wall are separate records and have to be opened together. The same blast
    // then takes its 10, from 50 to 40.
    Walls[0].flags = Walls[1].flags = WALL_BLASTED;
    object_create_explosion_sub(nullptr, 2, &near_wall, F, 1, 20 * F, 20 * F, 40 * F, -1);
    EXPECT_EQ(r->shields, 40 * F);
    // No damage: the fireball alone.
    SetUp();
    r = robot(0, 15);
    // With a maximum damage of 0 the force of 40 is not applied either, though the robot is well
    // within the radius.
    EXPECT_NE(object_create_explosion_sub(nullptr, 0, &centre, F, 1, 0, 20 * F, 40 * F, -1), nullptr);
    EXPECT_EQ(r->shields, 50 * F);
    EXPECT_EQ(r->mtype.phys_info.velocity.z, 0);
}

TEST_F(Fire, ARobotTypesBlastsSpareItsOwnKind)
{
    object *parent = robot(4, 5);
    // Parent, kin and other are all 5 from the centre, so only the type id can explain the
    // difference. The parent is passed as an object index, and its own type is what is spared.
    object *kin = robot(4, 15), *other = robot(5, 15);
    object_create_explosion_sub(nullptr, 0, &centre, F, 1, 20 * F, 20 * F, 40 * F, (int)(parent - Objects));
    EXPECT_EQ(kin->shields, 50 * F);
    EXPECT_EQ(parent->shields, 50 * F);
    EXPECT_LT(other->shields, 50 * F);
    object_create_explosion_sub(nullptr, 0, &centre, F, 1, 20 * F, 20 * F, 40 * F, -1);
    EXPECT_LT(kin->shields, 50 * F) << "with no parent every robot is hit";
}

TEST_F(Fire, WithTheObjectLayerOnBlastsPushCreaturesButNeverKillThem)
{
    Zol_objects_enabled = 1;
    object *r = robot(0, 15);
    // At distance 5 the blast is worth 15, far more than this 1.0, so it would kill if damage were
    // applied.
    r->shields = F;
    object_create_explosion_sub(nullptr, 0, &centre, F, 1, 20 * F, 20 * F, 40 * F, -1);
    EXPECT_EQ(r->shields, F);
    EXPECT_GT(r->mtype.phys_info.velocity.z, 0);
    explode_object(r, 0);
    // A direct call to explode_object is refused as well and leaves the robot unflagged. The
    // counter then stands at 2, after the blast and this call.
    EXPECT_FALSE(r->flags & (OF_EXPLODING | OF_SHOULD_BE_DEAD));
    EXPECT_EQ(Zol_xp_stopped_lines, 2);
}

TEST_F(Fire, TheBlastOfAPlayerCountsHimAsTheKillerAndPushesHimWhole)
{
    object *p = play_player(0, play_v(0, 0, 15));
    object_create_explosion_sub(nullptr, 0, &centre, F, 1, 20 * F, 20 * F, 40 * F, (int)(p - Objects));
    // The distance is 5 of 20, so three quarters of the 20 damage, 15, comes off the player's 100.
    // The push is likewise three quarters of 40, which gives 30 at mass 1.0.
    EXPECT_EQ(Players[0].shields, 85 * F);
    EXPECT_NEAR(p->mtype.phys_info.velocity.z, 30 * F, 2) << "the whole force, mass 1.0";
}

// The object step as far as explosions need it.
static void run(fix seconds)
{
    // play_step runs one step of FrameTime, so the loop rounds up to whole steps. FrameTime must
    // be above zero or it would not end.
    for (fix t = 0; t < seconds; t += FrameTime)
        play_step();
}

TEST_F(Fire, AKilledRobotDiesInTwoStages)
{
    // Clip 3 and sound 44 are used by nothing else here, so counting them picks out the second
    // stage.
    Robot_info[0].exp2_vclip_num = 3;
    Robot_info[0].exp2_sound_num = 44;
    object *r = robot(0, 30);
    int n = (int)(r - Objects);
    // The delay of a quarter second is held by a separate waiting fireball with the id
    // FIREBALL_DELAY_ID; the robot itself stays in its slot until later.
    explode_object(r, F / 4);
    EXPECT_TRUE(r->flags & OF_EXPLODING);
    EXPECT_EQ(r->control_type, CT_NONE);
    EXPECT_EQ(play_count(OBJ_FIREBALL, FIREBALL_DELAY_ID), 1);
    // With steps of 1092 this makes 15 steps or 16380 units, 4 short of the quarter second of
    // 16384. The next two steps cross it.
    run(F / 4 - 1092);
    EXPECT_EQ(play_count(OBJ_FIREBALL, 3), 0);
    run(2 * 1092);
    EXPECT_EQ(play_count(OBJ_FIREBALL, 3), 1) << "the big fireball after a quarter second";
    EXPECT_EQ(play_sound_count(44), 1);
    EXPECT_EQ(Objects[n].type, OBJ_ROBOT);
    // The big fireball lives one second, so the robot should go about 30 steps after it appears.
    // These 25 steps stop short of that, and the 8 that follow pass it.
    run(F / 2 - 6 * 1092);
    EXPECT_EQ(Objects[n].type, OBJ_ROBOT) << "it goes halfway through the fireball's life";
    run(8 * 1092);
    EXPECT_EQ(Objects[n].type, OBJ_NONE);

    // A type with a dead model stays as its wreck.
    r = robot(0, 30);
    n = (int)(r - Objects);
    r->rtype.pobj_info.model_num = 9;
    // The model table entry decides between removal and a wreck: with an entry for model 9 the
    // object keeps its slot and type, is flagged destroyed and shows model 12.
    Dead_modelnums[9] = 12;
    explode_object(r, F / 4);
    run(F);
    EXPECT_EQ(Objects[n].type, OBJ_ROBOT);
    EXPECT_TRUE(Objects[n].flags & OF_DESTROYED);
    EXPECT_EQ(Objects[n].rtype.pobj_info.model_num, 12);
}

TEST_F(Fire, RobotsDropWhatTheirTypeCarriesByItsChance)
{
    // A fixed seed makes the random drops the same on each run.
    zol_srand(7);
    for (int prob : {0, 16}) {
        SCOPED_TRACE(prob);
        SetUp();
        Robot_info[0].contains_type = OBJ_POWERUP;
        Robot_info[0].contains_id = 3;
        Robot_info[0].contains_count = 2;
        Robot_info[0].contains_prob = (int8_t)prob;
        // At 16 each of the ten robots drops something, one or two powerups, hence 10 to 20 in
        // all. At 0 none does.
        for (int i = 0; i < 10; i++)
            explode_object(robot(0, 30), F / 4);
        run(F);
        int drops = play_count(OBJ_POWERUP, 3);
        if (prob == 0)
            EXPECT_EQ(drops, 0);
        else
            EXPECT_TRUE(drops >= 10 && drops <= 20) << drops;
    }
}

TEST_F(Fire, PowerupEggsBounceAndTheShortLivedOnesExpire)
{
    object *r = robot(0, 30);
    r->mtype.phys_info.velocity = play_v(0, 0, 5);
    // The return value is the index of the last egg made, not a count, and -1 when none was made.
    int last = call_object_create_egg(r, 3, OBJ_POWERUP, 1);
    ASSERT_NE(last, -1);
    EXPECT_EQ(play_count(OBJ_POWERUP, 1), 3);
    const object &egg = Objects[last];
    EXPECT_EQ(egg.mtype.phys_info.flags, PF_BOUNCE);
    EXPECT_EQ(egg.mtype.phys_info.mass, F);
    EXPECT_EQ(egg.mtype.phys_info.drag, 512);
    // The life is random, so only its limits of 192 and 224 seconds can be checked.
    EXPECT_GE(egg.lifeleft, 192 * F);
    EXPECT_LE(egg.lifeleft, 224 * F);
    EXPECT_EQ(call_object_create_egg(r, 0, OBJ_POWERUP, 1), -1);
    int shield = call_object_create_egg(r, 1, OBJ_POWERUP, 7);
    EXPECT_EQ(Objects[shield].lifeleft, IMMORTAL_TIME) << "only energy, shields and missiles expire";
}

TEST_F(Fire, DropsThePlayerDoesNotNeedAreThinnedOut)
{
    object *r = robot(0, 30);
    // maybe_replace_powerup_with_energy edits the drop fields of the object in place. They must be
    // filled again before each call, because a refused drop leaves drop_count at 0 and an
    // exchanged one leaves another drop_id.
    auto thin = [&](int id, int count = 1) {
        r->drop_type = OBJ_POWERUP, r->drop_id = (int8_t)id, r->drop_count = (int8_t)count;
        maybe_replace_powerup_with_energy(r);
    };
    thin(23);
    EXPECT_EQ(r->drop_count, 1) << "a cloak with none nearby";
    fix_vector pos = play_v(0, 0, 50);
    play_object(OBJ_POWERUP, 23, 2, pos, F, CT_POWERUP, MT_NONE, RT_NONE);
    thin(23);
    EXPECT_EQ(r->drop_count, 0) << "a cloak lies nearby";
    // The limit itself already counts as full: at 784 rounds both ids 22 and 13 are refused, and
    // one round less lets 22 through again.
    Players[0].gun_ammo[1] = 784;
    thin(22);
    EXPECT_EQ(r->drop_count, 0);
    thin(13);
    EXPECT_EQ(r->drop_count, 0);
    Players[0].gun_ammo[1] = 783;
    thin(22);
    EXPECT_EQ(r->drop_count, 1);
    r->origin_maker = -1;
    thin(1);
    EXPECT_EQ(r->drop_count, 0) << "a robot of the boss's gate leaves no energy";
    r->origin_maker = 0;
    // Owning the gun of bit 2 makes powerup 14 redundant. The replacement is random, so it is
    // tried twenty times and either outcome is accepted.
    Players[0].guns_owned = 1 << 2;
    for (int i = 0; i < 20; i++) {
        thin(14, 1);
        EXPECT_TRUE(r->drop_count == 0 || (r->drop_count == 1 && r->drop_id == 1)) << "energy or nothing";
    }
    // Without the gun the same powerup must come through unchanged, which shows that the ownership
    // bit caused the exchange.
    Players[0].guns_owned = 0;
    thin(14, 1);
    EXPECT_EQ(r->drop_id, 14);
    EXPECT_EQ(r->drop_count, 1);
}

TEST_F(Fire, AModelsSubmodelsFlyOffAsDebris)
{
    // The model table is global. The copy is put back at the end, and since the checks between are
    // EXPECTs, a failure does not skip that.
    polymodel saved = Polygon_models[2];
    // Submodel 0 stays with the robot, and submodels 1 and 2 become debris. Their different radii,
    // 1.0 and 2.0, let the loop tell the two pieces apart by size.
    Polygon_models[2].n_models = 3;
    Polygon_models[2].sm_rad[1] = F;
    Polygon_models[2].sm_rad[2] = 2 * F;
    object *r = robot(0, 30);
    r->rtype.pobj_info.model_num = 2;
    r->mtype.phys_info.mass = 4 * F;
    explode_model(r);
    EXPECT_EQ(r->rtype.pobj_info.hidden_submodels, 1);
    EXPECT_EQ(play_count(OBJ_DEBRIS), 2);
    for (int i = 0; i <= Highest_object_index; i++) {
        const object &d = Objects[i];
        if (d.type != OBJ_DEBRIS)
            continue;
        EXPECT_EQ(d.lifeleft, DEBRIS_LIFE);
        EXPECT_EQ(d.mtype.phys_info.rotvel.z, 0x17555);
        // Both the normalizing and this length are approximations, so the limits are a little
        // wider than 10 to 40.
        fix speed = vm_vec_mag(&d.mtype.phys_info.velocity);
        EXPECT_GE(speed, 8 * F) << "10 to 40, quickly normalized";
        EXPECT_LE(speed, 44 * F);
        // The robot has mass 4 and size 1, so the piece of radius 2 weighs 8.
        EXPECT_EQ(d.mtype.phys_info.mass, 4 * d.size) << "mass in proportion to size";
        // In spite of the field's name, the bit set here is the piece's own submodel: 1 << 1 = 2
        // for the small one, 1 << 2 = 4 for the large one.
        EXPECT_EQ(d.rtype.pobj_info.hidden_submodels, d.size == F ? 2 : 4);
    }
    Polygon_models[2] = saved;
}

TEST_F(Fire, AnEggOfAnotherKindEndsTheProgram)
{
    object *r = robot(0, 30);
    // The death test matches only what the child writes to stderr, so stdout is joined to it
    // before the call that reports the error and exits.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            call_object_create_egg(r, 1, OBJ_HOSTAGE, 0);
        },
        testing::ExitedWithCode(1), lit_re("Error: Illegal type (3) in object spawning."));
}

TEST_F(Fire, DropSegmentsLieTheirDepthAwayThroughDoorsAPlayerCanOpen)
{
    object *r = robot(0, 10);
    EXPECT_EQ(pick_connected_segment(r, 1), 1);
    EXPECT_EQ(pick_connected_segment(r, 0), 0);
    // From cube 1 the search can go on to cube 2 or back to cube 0, so both are valid answers for
    // depth 2.
    int two = pick_connected_segment(r, 2);
    EXPECT_TRUE(two == 2 || two == 0) << "the start is not marked visited: it is found again 2 sides away";
    EXPECT_EQ(pick_connected_segment(r, 3), 3) << "the blastable wall leads on";
    // Type and flags are set on both faces. With the way into cube 3 barred, no segment lies at
    // depth 3 and the search reports -1 and does not settle for a nearer one.
    Walls[0].type = Walls[1].type = WALL_DOOR;
    Walls[0].flags = Walls[1].flags = WALL_DOOR_LOCKED;
    EXPECT_EQ(pick_connected_segment(r, 3), -1) << "a locked door does not";
    EXPECT_EQ(door_is_openable_by_player(&Segments[2], 4), 0);
    EXPECT_EQ(door_is_openable_by_player(&Segments[0], 4), 0) << "no wall";
}
