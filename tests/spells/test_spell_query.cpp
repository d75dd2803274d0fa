// The confused player's view sway and the small spell queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/creatures/ailrec.h"
#include "engine/spells/spellfix.h"
#include "engine/spells/spellquery.h"
#include "engine/spells/spelltable.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/support/setups/objlayer.h"

namespace {

// Checks the sway that confusion gives the player's view, and three small spell lookups. The sway
// tests pass a fresh identity matrix to zol_spell_view_confusion, read whole steps of turn and
// pitch from what comes back, and move GameTime by hand between calls. The sway is kept from call
// to call, so setup and teardown both reset it.
constexpr uint32_t CONFUSION = 1u << 5;
// What one step of sway adds to a matrix entry, about 0.063 in 16.16.
constexpr fix UNIT = 4112;

class SpellQuery : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-spellquery"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(2);
        ConsoleObject->effects = CONFUSION;
        GameTime = 1000 * F1_0;
        Zol_fix_time_wrap = Zol_fix_dispel_peace = 1;
        zol_spell_view_confusion_reset();
    }
    void TearDown() override
    {
        ConsoleObject->effects = 0;
        Zol_fix_time_wrap = Zol_fix_dispel_peace = 1;
        zol_spell_view_confusion_reset();
        objlayer_end();
    }
    // The sway as (turn, pitch) read back from an identity view.
    static void sway(int *turn, int *pitch)
    {
        fix_matrix m = {{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
        zol_spell_view_confusion(&m);
        *turn = m.rvec.z / UNIT;
        *pitch = m.rvec.x - F1_0;
        // Checked before the division, which would round away a pitch that is not a whole number
        // of steps. As an example, turn 2 and pitch -1 give rvec.z 8224 and rvec.x 61424.
        ASSERT_EQ(*pitch % UNIT, 0);
        *pitch /= UNIT;
        EXPECT_EQ(m.uvec.x, -*turn * UNIT);
        EXPECT_EQ(m.uvec.z, -*pitch * UNIT);
        EXPECT_EQ(m.fvec.x, *pitch * UNIT);
        EXPECT_EQ(m.fvec.z, F1_0 + *turn * UNIT);
    }
};

TEST_F(SpellQuery, ConfusedViewSwingsWithinItsBoundsOneStepEveryThreeSixtyFourths)
{
    int turn = 0, pitch = 0;
    sway(&turn, &pitch);
    EXPECT_EQ(turn, 1) << "the first frame steps once";
    EXPECT_EQ(pitch, 1);
    int lo_t = 0, hi_t = 0, lo_p = 0, hi_p = 0;
    // 3072 is 3/64 of a second in 16.16, exactly one step. Going from one bound to the other and
    // back takes at least 20 frames for the turn and 14 for the pitch, so 400 frames leave ample
    // room to meet all four bounds.
    for (int i = 0; i < 400; i++) {
        GameTime += 3072;
        int t = 0, pt = 0;
        sway(&t, &pt);
        EXPECT_EQ(std::abs(t - turn), 1) << "one step a frame at " << i;
        EXPECT_EQ(std::abs(pt - pitch), 1);
        turn = t, pitch = pt;
        lo_t = std::min(lo_t, t), hi_t = std::max(hi_t, t);
        lo_p = std::min(lo_p, pt), hi_p = std::max(hi_p, pt);
    }
    EXPECT_EQ(lo_t, -5);
    EXPECT_EQ(hi_t, 5);
    EXPECT_EQ(lo_p, -4);
    EXPECT_EQ(hi_p, 3);
    // Half a step later nothing moves; a pause of more than a second
    // starts afresh with one step, not twenty.
    GameTime += 1536;
    int t = 0, pt = 0;
    sway(&t, &pt);
    EXPECT_EQ(t, turn);
    EXPECT_EQ(pt, pitch);
    GameTime += 5 * F1_0;
    sway(&t, &pt);
    EXPECT_EQ(std::abs(t - turn), 1);
    EXPECT_EQ(std::abs(pt - pitch), 1);
    // A clear-headed player's view is left alone.
    ConsoleObject->effects = 0;
    fix_matrix m = {{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    zol_spell_view_confusion(&m);
    EXPECT_EQ(m.rvec.z, 0);
    EXPECT_EQ(m.fvec.x, 0);
}

TEST_F(SpellQuery, ConfusedViewKeepsStepsAcrossTheClocksWrap)
{
    // The clock starts two steps below its highest value, so the second step lands on 0x7fffffff
    // and the third wraps to a negative time. The loop thus checks steps on both sides of the
    // wrap.
    GameTime = 0x7fffffff - 2 * 3072;
    int turn = 0, pitch = 0;
    sway(&turn, &pitch);
    for (int i = 0; i < 4; i++) {
        // Added as unsigned because overflow of a signed number is undefined in C++.
        GameTime = (fix)((uint32_t)GameTime + 3072);
        int t = 0, pt = 0;
        sway(&t, &pt);
        EXPECT_EQ(std::abs(t - turn), 1) << i;
        turn = t, pitch = pt;
    }
}

TEST_F(SpellQuery, SmallQueries)
{
    for (int s = 0; s < ZOL_SPELLS; s++) {
        const int mind = s == 7 || s == 14 || s == 22 || s == 44 || s == 46 || s == 52;
        EXPECT_EQ(zol_spell_mind(s), mind) << s;
    }
    EXPECT_EQ(zol_spell_stopped_by_fx(1u << 25), 33) << "Shield stops Magic Missile";
    EXPECT_EQ(zol_spell_stopped_by_fx(0), -1);
    object *c = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 30), CT_NONE, MT_NONE, RT_NONE);
    ASSERT_NE(c, nullptr);
    struct row {
        int spell;
        uint32_t flags;
        int fix;
        // The answer is 1 only for spell 13 or 55 on a creature that is not hostile, with the
        // switch on. The last three rows each break one of these conditions.
        int peace;
    } rows[] = {{13, 0, 1, 1}, {55, 0, 1, 1}, {13, ZF_HOSTILE, 1, 0}, {13, 0, 0, 0}, {16, 0, 1, 0}};
    for (const row &r : rows) {
        c->zol_flags = r.flags;
        Zol_fix_dispel_peace = r.fix;
        EXPECT_EQ(zol_spell_peace(r.spell, c), r.peace) << r.spell << " " << r.flags << " " << r.fix;
    }
    // The last row left the switch on, so the 0 here comes from the object being the player.
    EXPECT_EQ(zol_spell_peace(13, ConsoleObject), 0) << "only creatures";
}

} // namespace
