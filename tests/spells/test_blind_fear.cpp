// A fire blast's blindness and deafness by distance, saves and creature
// type, and the Fear view: the gated creature that carries the player's
// view and where he stands when the Fear ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/character/character.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/sound/digi.h"
#include "engine/spells/blindfear.h"
#include "engine/spells/spellfix.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/guards/hud_capture.h"
#include "tests/support/setups/objlayer.h"

namespace {

// Calls the blast and Fear functions directly on a small mine built in the test process, with no
// game run. The fixture resets the player, clock, palette and switches before each test; the tests
// then read the results from the effects bits, the HUD messages, the recorded volume calls and the
// object log. Saves are forced to fail or succeed where the outcome depends on them, so no test
// hangs on a die roll. A Fear view is tracked by Fear_viewer, which holds the index of the
// carrying creature, or -1 when no view runs.
constexpr uint32_t BLIND = 1u << 2, DEAF = 1u << 4, FEAR = 1u << 8;

// Much of the state used here is global and outlives a test, so what a test bends, such as the
// forced save and the volume, is put back in TearDown.
class BlastAndFear : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-blindfear"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(3);
        objlayer_model("kobold.pof", 3 * F1_0, 4, F1_0, 2 * F1_0);
        objlayer_tables("$MONSTER name=Kobold model=kobold.pof max_hit_points=8\n"
                        "$MONSTER name=Bat model=kobold.pof max_hit_points=8 blind\n");
        // Comes after the tables, whose $MONSTER lines define the types: the first is type 0
        // (Kobold), the second type 1 (Bat, a blind type).
        monster_ext_build();
        std::memset(&Zol_char, 0, sizeof Zol_char);
        p = ConsoleObject;
        p->effects = 0;
        Viewer = p;
        GameTime = 1000 * F1_0;
        PaletteRedAdd = PaletteGreenAdd = PaletteBlueAdd = 0;
        Zol_fix_fireball_blind = Zol_fix_time_wrap = 1;
        Fear_viewer = -1;
        // A blast that deafens sets the sound volume, so the value from before is kept for
        // TearDown.
        saved_volume = digi_volume;
    }
    void TearDown() override
    {
        digi_volume = saved_volume;
        // Neither 0 nor 1, the two values that force a save's outcome.
        Priest_force_save = -1;
        Zol_fix_fireball_blind = 1;
        Fear_viewer = -1;
        PaletteRedAdd = PaletteGreenAdd = PaletteBlueAdd = 0;
        objlayer_end();
    }
    // A robot of the type, on the axis of the row of cubes at z, with no effects set, so that
    // later bits come from the test.
    static object *creature(int type, double z)
    {
        object *o = objlayer_object(OBJ_ROBOT, (uint8_t)type, objlayer_v(0, 0, z), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        o->shields = 8 * F1_0;
        o->effects = 0;
        return o;
    }
    // The effects volumes the sound module was set to, from its call record.
    std::vector<int> volumes() const
    {
        std::vector<int> r;
        for (const std::string &d : calls.of("digi_set_digi_volume"))
            r.push_back(std::stoi(d));
        return r;
    }
    object *p = nullptr;
    int saved_volume = 0;
    // As a member it exists before SetUp runs, so the blast rows clear it before each call.
    CallRecord calls;
};

// The limit itself counts as inside: 6.0 units strikes, 6.5 does not. With the repair off, a made
// save still leaves the player blind, but without messages, flash or volume change.
TEST_F(BlastAndFear, BlastBlindsAndDeafensWithinSixUnits)
{
    struct row {
        const char *what;
        double distance;
        int force_save; // 0 every save fails, 1 every save is made
        int fix;
        uint32_t effects;
        int messages;
    } rows[] = {
        {"6.5 units away", 6.5, 0, 1, 0, 0},
        {"6.0 units, saves fail", 6.0, 0, 1, BLIND | DEAF, 2},
        {"saves made", 3.0, 1, 1, 0, 0},
        {"saves made without the repair", 3.0, 1, 0, BLIND, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        HudCapture hud;
        // A player who is already blind or deaf is not struck again, so effects left from one row
        // would hide the result of the next.
        p->effects = 0;
        *zol_spell_end_slot(p, 2) = 0;
        PaletteRedAdd = PaletteGreenAdd = PaletteBlueAdd = 0;
        calls.clear();
        Priest_force_save = r.force_save;
        Zol_fix_fireball_blind = r.fix;
        // Distances are 16.16 fixed point: 6.5 units become 6.5 * 65536 = 425984.
        zol_fireball_blind_deaf(p, (fix)(r.distance * 65536));
        EXPECT_EQ(p->effects, r.effects);
        EXPECT_EQ((int)hud.messages.size(), r.messages);
        if (r.effects & BLIND) {
            // Slot 2 matches the bit number of BLIND. The length is not fixed, so only its bounds
            // are checked, 1 to 1800 seconds.
            const fix left = zol_time_left(*zol_spell_end_slot(p, 2));
            EXPECT_GE(left, F1_0);
            EXPECT_LE(left, 1800 * F1_0);
        }
        if (r.messages) {
            EXPECT_EQ(hud.messages[0], "You lost your eyesight!");
            EXPECT_EQ(hud.messages[1], "You lost your hearing!");
            EXPECT_EQ(PaletteRedAdd, 30) << "the white flash, kept within 30";
            EXPECT_EQ(PaletteBlueAdd, 30);
            // Fatal, since the next lines read the first entry.
            ASSERT_EQ(volumes().size(), 1u);
            EXPECT_GE(volumes()[0], 0);
            EXPECT_LT(volumes()[0], 6144);
        } else {
            EXPECT_EQ(PaletteRedAdd, 0);
            EXPECT_TRUE(volumes().empty());
        }
    }
}

TEST_F(BlastAndFear, BlindAndDeafAreNotStruckAgainAndBlindTypesKeepTheirSight)
{
    // With saves forced to fail, an unchanged player can only be due to the effects he already
    // has.
    Priest_force_save = 0;
    p->effects = BLIND | DEAF;
    HudCapture hud;
    zol_fireball_blind_deaf(p, F1_0);
    EXPECT_TRUE(hud.messages.empty());
    EXPECT_EQ(PaletteRedAdd, 0) << "no second flash";
    EXPECT_TRUE(volumes().empty()) << "the volume stays";
    // Their places do not matter to the result: the blast's distance is handed in as an argument,
    // 1 unit each time.
    object *bat = creature(1, 30), *kobold = creature(0, 50);
    zol_fireball_blind_deaf(bat, F1_0);
    EXPECT_EQ(bat->effects, DEAF) << "a blind type is deafened, never blinded";
    zol_fireball_blind_deaf(kobold, F1_0);
    EXPECT_EQ(kobold->effects, BLIND | DEAF);
    EXPECT_TRUE(hud.messages.empty()) << "creatures get no HUD text";
    Zol_fix_fireball_blind = 0;
    // The bat is still deaf from the first blast and has to be cleared to be struck afresh.
    bat->effects = 0;
    zol_fireball_blind_deaf(bat, F1_0);
    EXPECT_EQ(bat->effects, BLIND | DEAF) << "without the repair";
}

TEST_F(BlastAndFear, FearViewRidesOnAGatedCreatureAndBringsThePlayerWhereItRan)
{
    p->pos = objlayer_v(7, -5, 3); // off the centre, where the creature comes
    // The view hides the player by setting his render type to RT_NONE, so the old values are
    // needed to check that the end restores them.
    const uint8_t render = p->render_type, movement = p->movement_type;
    zol_fear_view_start(&Objects[1], 10 * F1_0);
    EXPECT_EQ(Fear_viewer, -1) << "only the player starts a view";
    zol_fear_view_start(p, 10 * F1_0);
    // Fatal, because Fear_viewer is used as an index into Objects from here on.
    ASSERT_GE(Fear_viewer, 1) << testing::PrintToString(objlog_messages());
    object *c = &Objects[Fear_viewer];
    EXPECT_EQ(Viewer, c);
    EXPECT_EQ(c->render_type, RT_NONE);
    EXPECT_EQ(p->render_type, RT_NONE);
    EXPECT_EQ(c->zol_flags, 0u);
    EXPECT_TRUE(c->effects & FEAR);
    // lifeleft holds a point in game time, not a remaining span: started at 1000 s, the creature
    // lasts until 1010 s.
    EXPECT_EQ(c->lifeleft, GameTime + 10 * F1_0);
    EXPECT_EQ(objlog_count("fear: the view moves to obj " + std::to_string(Fear_viewer) + " in segment 0 for 10.0 s"),
              1);
    const int first = Fear_viewer, highest = Highest_object_index;
    zol_fear_view_start(p, 10 * F1_0);
    EXPECT_EQ(Fear_viewer, first) << "a second Fear starts no second view";
    // An unchanged highest index shows that the second call gated no further creature.
    EXPECT_EQ(Highest_object_index, highest);
    // The creature ran to segment 1, turned.
    c->pos = objlayer_v(3, 0, 27);
    // Setting the position does not move an object to another segment; the relink does, and the
    // player's new segment is taken from there.
    obj_relink(first, 1);
    // A quarter turn, with the right vector along z, so that the player's rvec.z below shows he
    // took over the creature's facing.
    c->orientation = fix_matrix{{0, 0, F1_0}, {0, F1_0, 0}, {-F1_0, 0, 0}};
    zol_fear_view_end(p);
    EXPECT_EQ(Fear_viewer, -1);
    EXPECT_EQ(Viewer, p);
    EXPECT_EQ(p->render_type, render);
    EXPECT_EQ(p->movement_type, movement);
    EXPECT_EQ(p->segnum, 1);
    // The creature stood at z 27, but segment 1 spans 20 to 40, so the player lands at 30.
    EXPECT_EQ(p->pos.z, 30 * F1_0) << "the centre of the creature's segment";
    EXPECT_EQ(p->orientation.rvec.z, F1_0);
    EXPECT_EQ(Objects[first].type, OBJ_NONE);
    EXPECT_EQ(objlog_count("fear: the view ends, the player is in segment 1"), 1);
}

TEST_F(BlastAndFear, FearViewWhoseCreatureDiedLeavesThePlayerWhereHeStood)
{
    p->pos = objlayer_v(7, -5, 3);
    zol_fear_view_start(p, 10 * F1_0);
    ASSERT_GE(Fear_viewer, 1);
    // Deleted behind the view's back: Fear_viewer still names the slot, and the end has to notice
    // that the creature is gone.
    obj_delete(Fear_viewer);
    const fix_vector before = p->pos;
    zol_fear_view_end(p);
    EXPECT_EQ(Viewer, p);
    EXPECT_EQ(p->segnum, 0);
    EXPECT_EQ(p->pos.x, before.x);
    EXPECT_EQ(objlog_count("fear: the view creature is gone, the player stays"), 1);
    // The first end already closed the view, so a repeated call must log nothing and the count
    // stays at 1.
    zol_fear_view_end(p);
    EXPECT_EQ(objlog_count("fear: the view creature is gone, the player stays"), 1) << "no view runs";
    // At the centre of his segment the gate finds no room.
    p->pos = objlayer_v(0, 0, 10);
    zol_fear_view_start(p, 10 * F1_0);
    // A start that fails leaves no view behind.
    EXPECT_EQ(Fear_viewer, -1);
    EXPECT_EQ(objlog_count("fear: no creature for the view"), 1);
}

} // namespace
