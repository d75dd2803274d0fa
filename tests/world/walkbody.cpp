// The walking body: its radii from the body model and crouching, standing
// up again, the eye, the jump key, and the landing with its fall log and
// damage.
#include <cstring>
#include <set>

#include "engine/base/zrand.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/world/gamestate.h"
#include "engine/ui/hud.h"
#include "tests/support/setups/walk_setup.h"

namespace {

// Checks the walking body in isolation: its measures, crouching and standing up, the eye, the jump
// key and the landing. Most tests load a flat corridor, write the globals that the rule reads
// (Zol_crouched, Zol_player_state, Zol_fall_start_y, the player's effects), call one function and
// compare the result. Falls are not flown: the start height is written above the standing body,
// and the landing check is called directly. Tests with several cases call walk_defaults first in
// each round, so that one case does not colour the next.
class WalkBody : public WalkWorld {
protected:
    static uint8_t Code[4];
    // The model keeps pointers to these arrays, so they have to live as long as it stays in the
    // slot.
    fix radius[1] = {}, height[1] = {};

    void TearDown() override
    {
        // The slot is global and points into this fixture's arrays, which are gone once the test
        // object is destroyed, so it is emptied here.
        Polygon_models[PLAYER_BODY_MODEL_SLOT] = polymodel{};
        WalkWorld::TearDown();
    }
    // A body model in slot 16 whose frame 0 is `width` across.
    void body_model(double width, double tall)
    {
        // The entry takes the full width although the field is called a radius: 8.0 here comes out
        // as a move_rad of 4.0.
        radius[0] = wfix(width);
        height[0] = wfix(tall);
        polymodel &pm = Polygon_models[PLAYER_BODY_MODEL_SLOT];
        pm = polymodel{};
        pm.model_data = Code;
        pm.n_models = 1;
        pm.flags = POF_BODY;
        pm.n_frames = 1;
        pm.body_radius = radius;
        pm.body_height = height;
        N_polygon_models = PLAYER_BODY_MODEL_SLOT + 1;
    }
};
uint8_t WalkBody::Code[4];

TEST_F(WalkBody, TheBodyRadiusComesFromModel16AndTheRepairHoldsItAt359375)
{
    player_body pb;
    zol_player_body(&pb);
    EXPECT_EQ(pb.move_rad, 0x28000) << "no model: 2.5";
    EXPECT_EQ(pb.hand, -1) << "no arm view yet";
    body_model(8.0, 12.0);
    for (int repaired : {1, 0}) {
        Zol_fix_body_radius = repaired;
        zol_player_body(&pb);
        // Half of 8.0 is 4.0. With Zol_fix_body_radius on it is held at 3.59375, while rad2 stays
        // 12.0 either way.
        EXPECT_EQ(pb.move_rad, repaired ? wfix(3.59375) : wfix(4.0));
        EXPECT_EQ(pb.rad2, wfix(12.0));
    }
}

TEST_F(WalkBody, CrouchingWithAnEyeOffsetOf3ShrinksTheBodyToM4)
{
    body_model(5.0, 12.0);
    N_player_types = 1;
    Player_type_info[0].eye_offset = 3 * WU;
    player_body up, down;
    zol_player_body(&up);
    // zol_player_body reads this global, so the same model measured twice gives the standing and
    // the crouched body.
    Zol_crouched = 1;
    zol_player_body(&down);
    EXPECT_LE(down.half, 4 * WU);
    EXPECT_LE(down.rad2, wfix(2.6667));
    // Two thirds of the crouched half height, cut to a whole fix: 262144 x 2 / 3 = 174762.
    EXPECT_EQ(down.rad2, (fix)((int64_t)4 * WU * 2 / 3));
    // The feet stay where they are while the body shrinks: the height above the floor falls by
    // just the amount zol_crouch_drop gives for the standing body, and the width is kept.
    EXPECT_EQ(down.floor_h, up.floor_h - zol_crouch_drop(&up));
    EXPECT_EQ(down.move_rad, up.move_rad);
}

TEST_F(WalkBody, ACrouchedBodyStandsUpOnlyWithRoomAbove)
{
    struct {
        double ceiling;
        int stands;
    } cases[] = {{40.0, 1}, {9.0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ceiling);
        walk_defaults();
        load(walk_corridor({0, 0}, wfix(c.ceiling)), 0, 0, 10);
        Zol_crouched = 1;
        // Lets the crouched body settle on the floor first, so that y0 is its resting height and a
        // refused refit can be seen to leave it there.
        physics();
        fix y0 = player->pos.y;
        EXPECT_EQ(zol_player_refit_height(player), c.stands);
        EXPECT_EQ(Zol_crouched, !c.stands);
        if (!c.stands) {
            EXPECT_EQ(player->pos.y, y0);
        }
    }
}

TEST_F(WalkBody, TheEyeRisesByTheEyeOffsetAndLooksAtThePitch)
{
    load(walk_corridor({0, 0}, 40 * WU), 0, 0, 10);
    fix_vector eye = player->pos;
    Zol_look_pitch = -2000;
    zol_player_eye(&eye);
    EXPECT_EQ(eye.y - player->pos.y, 3 * WU) << "no player type: 3.0";
    EXPECT_EQ(Player_head_angles.p, -2000);
    EXPECT_EQ(Use_player_head_angles, 1);
    // With walking off the same call has to clear the flag it set before, or the view would go on
    // using the walking pitch.
    Zol_player_walk = 0;
    zol_player_eye(&eye);
    EXPECT_EQ(Use_player_head_angles, 0);
    Zol_look_pitch = 0;
}

TEST_F(WalkBody, TheJumpKeyEndsLevitationAndNeedsTheFloorWithin3)
{
    load(walk_corridor({0, 0}, 40 * WU), 0, 0, 10);
    physics();
    player->effects = EFFECT_LEVITATE;
    // With levitation active the key press is spent on ending it; a jump takes another press.
    zol_player_jump(player);
    EXPECT_EQ(player->effects & EFFECT_LEVITATE, 0u);
    EXPECT_FALSE(Zol_player_state & WALK_JUMPING) << "no jump with it";
    place(0, 4.0, 10);
    // A body that has only just left the floor may still jump. One full second in the air rules
    // that out, so the height of 4.0 alone decides.
    Zol_air_time = 0x10000;
    zol_player_jump(player);
    EXPECT_FALSE(Zol_player_state & WALK_JUMPING) << "4.0 up";
    place(0, 0, 10);
    zol_player_jump(player);
    EXPECT_TRUE(Zol_player_state & WALK_JUMPING);
}

TEST_F(WalkBody, AFallOfMoreThan10FeetHurts1To6And0To3OnWater)
{
    struct {
        // Two units make one foot, rounded down: 21.9 shows 10 feet and does no harm, 22.0 shows
        // 11 and costs 1 to 6, 41.9 shows 20 and costs 2 to 12. Water halves the loss, also
        // rounded down, so 1 to 6 becomes 0 to 3.
        double drop;
        int water;
        int feet;   // shown
        int lo, hi; // damage, -1 none
    } cases[] = {
        {21.9, 0, 10, -1, -1},
        {22.0, 0, 11, 1, 6},
        {22.0, 1, 11, 0, 3},
        {41.9, 0, 20, 2, 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.drop);
        SCOPED_TRACE(c.water);
        walk_defaults();
        load(walk_corridor({0, 0}, 40 * WU), 0, 0, 10);
        Segments[player->segnum].sides[3].surface_kind = (uint8_t)(c.water ? SURFACE_WATER : 0);
        std::set<int> seen;
        // Fixed seeds make the rolls repeatable, so the check for both ends of the range below
        // cannot fail by chance.
        for (uint32_t seed = 1; seed <= 60; seed++) {
            zol_srand(seed);
            // Clears the line left by the previous seed, which would otherwise count as shown for
            // this one.
            std::memset(HUD_messages, 0, sizeof HUD_messages);
            Zol_player_state = WALK_FALLING;
            Zol_fall_start_y = player->pos.y + wfix(c.drop);
            Players[Player_num].shields = 1000 * WU;
            zol_player_fall_check(player);
            EXPECT_FALSE(Zol_player_state & WALK_FALLING);
            // The start height moves to the landing place, so the same drop is not charged a
            // second time.
            EXPECT_EQ(Zol_fall_start_y, player->pos.y);
            int damage = (1000 * WU - zol_player_hit_points()) / WU;
            bool shown = false;
            for (const auto &m : HUD_messages)
                shown = shown || std::string(m) == "You fell " + std::to_string(c.feet) + " feet!";
            if (c.lo < 0) {
                EXPECT_EQ(damage, 0);
                EXPECT_FALSE(shown);
                continue;
            }
            EXPECT_TRUE(shown);
            EXPECT_GE(damage, c.lo);
            EXPECT_LE(damage, c.hi);
            seen.insert(damage);
        }
        if (c.lo >= 0) {
            // The set is ordered, so its first and last entries are the least and the greatest
            // loss over the 60 seeds.
            EXPECT_EQ(*seen.begin(), c.lo) << "every amount occurs";
            EXPECT_EQ(*seen.rbegin(), c.hi);
        }
    }
}

TEST_F(WalkBody, FeatherFallAndLevitationLandWithoutHarm)
{
    load(walk_corridor({0, 0}, 40 * WU), 0, 0, 10);
    for (uint32_t e : {EFFECT_FEATHER_FALL, EFFECT_LEVITATE, EFFECT_FLYING}) {
        player->effects = e;
        Zol_player_state = WALK_FALLING;
        // 60 units are 30 feet, far beyond the harmless 10, so unchanged hit points must come from
        // the effect set in this round.
        Zol_fall_start_y = player->pos.y + 60 * WU;
        Players[Player_num].shields = 1000 * WU;
        zol_player_fall_check(player);
        EXPECT_EQ(zol_player_hit_points(), 1000 * WU) << e;
    }
}

} // namespace
