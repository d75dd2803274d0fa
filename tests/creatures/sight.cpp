// Sight: the brain file and its name, the segment-pair cache, the eye of
// walking and flying creatures, and the close-melee fallback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/findfile.h"
#include "engine/base/datafiles.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/sight.h"
#include "engine/data/tblrpg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/objlayer.h"

class Sight : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-sight"); }
    void SetUp() override { objlayer_begin(); }
    void TearDown() override { objlayer_end(); }
    static void brain_file(const std::string &name, size_t size, std::vector<std::pair<int, int>> bits)
    {
        std::vector<uint8_t> b(size, 0);
        for (auto &p : bits)
            b[(size_t)(p.first * BRAIN_ROW_BYTES + p.second / 8)] |= (uint8_t)(1 << (p.second & 7));
        write_file(std::string(zol_data_dir(0)) + "/" + name, b);
        findfile_invalidate(nullptr);
    }
};

TEST_F(Sight, BrainFileNameAndSize)
{
    char name[40];
    struct {
        const char *level, *brain;
    } names[] = {{"GSINN.LVL", "GSINN.BRN"},
                 {"gsinn", "gsinn.BRN"},
                 {"a.b.c", "a.BRN"},
                 {"abcdefghijklmnopqrstuvwxyz0123.LVL", "abcdefghijklmnopqrstuvwxyz0.BRN"}};
    for (auto &n : names) {
        brain_file_name(n.level, name, sizeof name);
        EXPECT_STREQ(name, n.brain) << n.level;
    }
    Zol_fix_brain = 0;
    brain_file("SHORT.BRN", BRAIN_FILE_SIZE - 1, {{3, 5}});
    EXPECT_EQ(brain_load("SHORT.LVL"), 0);
    EXPECT_EQ(brain_loaded(), 0);
    EXPECT_EQ(brain_bit(3, 5), 0);
    brain_file("FULL.BRN", BRAIN_FILE_SIZE, {{3, 5}, {799, 799}});
    EXPECT_EQ(brain_load("FULL.LVL"), 1);
    struct {
        int a, b, bit;
    } bits[] = {{3, 5, 1}, {799, 799, 1}, {5, 3, 0}, {3, 4, 0}, {800, 5, 0}, {3, 800, 0}, {-1, 5, 0}};
    for (auto &c : bits)
        EXPECT_EQ(brain_bit(c.a, c.b), c.bit) << c.a << " " << c.b;
    Zol_fix_brain = 1;
    EXPECT_EQ(brain_bit(3, 4), 1) << "the repair never asks the table";
    brain_file("LONG.BRN", BRAIN_FILE_SIZE + 77, {{0, 1}});
    EXPECT_EQ(brain_load("LONG.LVL"), 1);
    EXPECT_EQ(brain_table_bit(0, 1), 1);
    EXPECT_EQ(brain_load("NONE.LVL"), 0) << "a missing file frees the last level's table";
    EXPECT_EQ(brain_loaded(), 0);
}

// Four cubes: 0, 1 beyond it along z, then 2 and 3 along x from 1; the
// centres of 3 and 0 do not see each other.
static lw_level bent_row(void)
{
    lw_level L;
    lw_add_cube(L, fix_vector{0, 0, 10 << 16}, 10 << 16);
    lw_join_cube(L, 0, 4);
    lw_join_cube(L, 1, 2);
    lw_join_cube(L, 2, 2);
    lw_compute_sides(L);
    return L;
}

TEST_F(Sight, SegmentPairsAreCachedEachWay)
{
    objlayer_mine_level(bent_row());
    EXPECT_EQ(seg_sight_cached(0, 0), 1);
    EXPECT_EQ(seg_sight_cached(3, 1), 1);
    EXPECT_EQ(seg_sight_cached(3, 0), 0);
    EXPECT_EQ(seg_sight_cached(-1, 0), 0);
    EXPECT_EQ(seg_sight_cached(0, 4), 0) << "beyond the highest segment";
    EXPECT_EQ(seg_sight_cached(1, 0), 1);
    // Close the side between 0 and 1: the asked pair keeps its answer, the
    // other order is cast afresh.
    Segments[0].children[4] = -1;
    Segments[1].children[5] = -1;
    EXPECT_EQ(seg_sight_cached(1, 0), 1);
    EXPECT_EQ(seg_sight_cached(0, 1), 0);
    seg_sight_clear();
    EXPECT_EQ(seg_sight_cached(1, 0), 0);
}

// Without a level (highest segment -1) no segment number reaches the table.
TEST_F(Sight, NoLevelSeesNothingFromAnySegmentNumber)
{
    seg_sight_clear();
    int keep = Highest_segment_index;
    Highest_segment_index = -1;
    for (int a : {-1, 5, MAX_SEGMENTS})
        EXPECT_EQ(seg_sight_cached(a, 0), 0) << a;
    EXPECT_EQ(seg_sight_cached(0, -1), 0);
    Highest_segment_index = keep;
}

// Cube 0 with cube 1 on top of it, and cube 2 beyond cube 1 along z: a ray
// from low in 0 to 2 meets 0's front wall; one from 5 units higher passes
// through 1.
TEST_F(Sight, WalkingEyesAreFiveUnitsUp)
{
    lw_level L;
    lw_add_cube(L, fix_vector{0, 0, 10 << 16}, 10 << 16);
    lw_join_cube(L, 0, 1);
    lw_join_cube(L, 1, 4);
    lw_compute_sides(L);
    objlayer_mine_level(L);
    objlayer_tables("$MONSTER name=Walker\n$MONSTER name=Bat flying\n");
    monster_ext_build();
    ConsoleObject->pos = objlayer_v(0, 12, 30);
    obj_relink(0, 2);
    object *walker = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 6, 15), CT_AI, MT_PHYSICS, RT_NONE);
    object *bat = objlayer_object(OBJ_ROBOT, 1, objlayer_v(0, 6, 15), CT_AI, MT_PHYSICS, RT_NONE);
    EXPECT_EQ(creature_ray_to_player(walker), 1);
    EXPECT_EQ(creature_ray_to_player(bat), 0);
    walker->effects |= FX_FLYING;
    EXPECT_EQ(creature_ray_to_player(walker), 0) << "the Flying effect";
    walker->effects = 0;
    Zol_fix_brain = 1;
    EXPECT_EQ(zol_brain_sees_player(walker), 0) << "the repair's ray starts at the position";
    walker->pos = objlayer_v(0, 11, 15);
    obj_relink((int)(walker - Objects), 1);
    EXPECT_EQ(zol_brain_sees_player(walker), 1);
}

// The bent row with a closed door between 2 and 3: a close melee creature
// in 3 does not see the player through the door, but the segment test
// counts doors as open.
TEST_F(Sight, CloseMeleeCreaturesFallBackOnTheSegmentTest)
{
    lw_level L = bent_row();
    lw_add_door(L, 2, 2);
    objlayer_mine_level(L);
    objlayer_tables("$MONSTER name=Biter attack_type=melee\n$MONSTER name=Archer\n");
    monster_ext_build();
    object *biter = objlayer_object(OBJ_ROBOT, 0, objlayer_v(40, 0, 30), CT_AI, MT_PHYSICS, RT_NONE);
    object *archer = objlayer_object(OBJ_ROBOT, 1, objlayer_v(40, 0, 30), CT_AI, MT_PHYSICS, RT_NONE);
    struct {
        int player_seg, fix_brain, spell_level;
        double x, z;
        int biter, archer;
    } cases[] = {
        {1, 1, 0, 0, 30, 1, 0}, // through the door: the pair test
        {0, 1, 0, 0, 10, 0, 0}, // round the bend: no pair sight
        {0, 0, 0, 0, 10, 1, 0}, // without the repair always
        {1, 1, 2, 0, 30, 0, 0}, // a caster is no melee creature
    };
    for (auto &c : cases) {
        ConsoleObject->pos = objlayer_v(c.x, 0, c.z);
        obj_relink(0, c.player_seg);
        Zol_fix_brain = c.fix_brain;
        Monster_ext[0].spell_level = c.spell_level;
        EXPECT_EQ(creature_ray_to_player(biter), c.biter) << c.player_seg << " " << c.fix_brain;
        EXPECT_EQ(creature_ray_to_player(archer), c.archer) << c.player_seg << " " << c.fix_brain;
        if (!c.fix_brain) {
            EXPECT_EQ(zol_brain_sees_player(biter), 0) << "no brain file";
            EXPECT_EQ(player_is_visible(biter), 0);
        }
    }
    Zol_fix_brain = 1;
}
