// The fixture level AIDOORS: a creature passes the door pair, stops at the
// door whose far face is locked unless a script walk takes it, and walks
// no path up the 6-unit ledge.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/base/settings.h"
#include "engine/behaviour/aiscript.h"
#include "engine/behaviour/paths.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/ai_level.h"

class AiLevel : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-ailevel"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine_level(ai_level_doors(&A));
        objlayer_tables("$MONSTER name=Kobold max_hit_points=8\n");
        monster_ext_build();
        Monster_ext[0].door_opening = 1;
        o = &Objects[A.kobold];
        o->zol_flags = ZF_HOSTILE;
        Orig_obj = 1; // the type's door opening decides
    }
    void TearDown() override
    {
        Orig_obj = 0;
        Zol_fix_door_pair = 1;
        objlayer_end();
    }
    std::vector<int> find(int start, int end)
    {
        int16_t out[AI_PATH_MAX];
        int n = zol_ai_find_path(o, start, end, out, -1, 0, -1);
        return std::vector<int>(out, out + n);
    }
    static bool has(const std::vector<int> &p, int seg) { return std::find(p.begin(), p.end(), seg) != p.end(); }
    int col(int c, int k = 0) const { return A.columns[(size_t)c][(size_t)k]; }
    ai_level_layout A;
    object *o = nullptr;
};

TEST_F(AiLevel, DoorPairPassesLockedFarFaceStops)
{
    ASSERT_EQ(A.kobold, 1);
    ASSERT_EQ(o->segnum, col(2));
    EXPECT_EQ(find(col(2), col(0)), (std::vector<int>{col(2), col(1), col(0)})) << "through the door pair";
    std::vector<int> p = find(col(2), col(3));
    EXPECT_FALSE(has(p, col(3)) || has(p, col(3, 1))) << "the far face is locked";
    Zol_fix_door_pair = 0;
    EXPECT_TRUE(has(find(col(2), col(3)), col(3))) << "the near face alone lets it through";
}

TEST_F(AiLevel, NoPathUpTheLedgeButFlyersRise)
{
    Zol_improved_ai = 1;
    Orig_obj = 0;
    o->zol_flags = ZF_HOSTILE;
    EXPECT_FALSE(has(find(col(4), col(5)), col(5))) << "the 6-unit ledge";
    o->effects |= FX_FLYING;
    EXPECT_TRUE(has(find(col(4), col(5)), col(5)));
}

// A door-opening type plans its walk with every door open to it; another
// type without a path gets one so planned when its walk starts.
TEST_F(AiLevel, ScriptWalksPassTheLockedPair)
{
    Orig_obj = 0;
    creature_ai &ai = Ail[A.kobold];
    zol_script_walk_segment(o, col(3));
    EXPECT_EQ(ai.path_count, 2);
    EXPECT_EQ(ai.path[1], col(3)) << "planned without the pair rule";

    Monster_ext[0].door_opening = 0;
    ai.path_count = 0;
    zol_script_walk_start(o, 1);
    ASSERT_EQ(ai.script_walk, 1);
    ASSERT_EQ(ai.path_count, 2);
    EXPECT_EQ(ai.path[1], col(3));
    EXPECT_EQ(objlog_count("obj 1 Kobold: walks a path of 2 segments to seg 6 for its script (walk): 4 6"), 1);
}
