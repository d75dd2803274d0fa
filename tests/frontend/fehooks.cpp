// The game's hooks into the front end: the inn portal asked once per
// contact, the key requests only while a front-end game runs, the test
// hooks, and the requests of a game frame ending the game loop.
#include <gtest/gtest.h>

#include "engine/frontend/feentry.h"
#include "engine/world/gamestate.h"

namespace {

// The hooks speak to the front end through global flags, so each test starts with a game marked as
// running and every request cleared. The portal's last frame is set to -10, far enough back that a
// contact in the first frames counts as new.
struct FeHooks : testing::Test {
    void SetUp() override
    {
        Fe_in_game = 1;
        Fe_portal_exit = Fe_leave_game = Fe_escape_menu = Fe_save_key = Fe_load_key = Fe_graphics_menu = 0;
        Fe_portal_frame = -10;
        Fe_test_load = Fe_game_loaded = 0;
    }
    void TearDown() override { Fe_in_game = 0; }
};

TEST_F(FeHooks, ThePortalAsksOncePerContact)
{
    const struct {
        // A call in the same frame as the last one or in the frame after it continues the contact.
        // Frame 12 stays quiet because the call at 11 was noted although it raised nothing; 22
        // raises again because 21 was missed.
        int frame, raised;
    } frames[] = {{10, 1}, {11, 0}, {12, 0}, {20, 1}, {20, 0}, {22, 1}};
    for (const auto &f : frames) {
        Fe_portal_exit = 0;
        FrameCount = f.frame;
        zol_hook_warp_command(0);
        EXPECT_EQ(Fe_portal_exit, f.raised) << f.frame;
    }
    Fe_in_game = 0;
    Fe_portal_exit = 0;
    FrameCount = 40;
    zol_hook_warp_command(0);
    EXPECT_EQ(Fe_portal_exit, 0) << "no front-end game";
}

TEST_F(FeHooks, KeysAreTakenOnlyDuringAFrontEndGame)
{
    EXPECT_EQ(zolfe_escape_key(), 1);
    EXPECT_EQ(zolfe_save_key(), 1);
    EXPECT_EQ(zolfe_load_key(), 1);
    EXPECT_EQ(zolfe_graphics_key(), 1);
    EXPECT_EQ(zol_hook_player_death_screen(), 1);
    EXPECT_EQ(Fe_escape_menu + Fe_save_key + Fe_load_key + Fe_graphics_menu + Fe_leave_game, 5);
    Fe_in_game = 0;
    EXPECT_EQ(zolfe_escape_key() + zolfe_save_key() + zolfe_load_key() + zolfe_graphics_key() +
                  zol_hook_player_death_screen(),
              0);
    // The requests raised above are still set, but without a front-end game they are neither
    // served nor cleared.
    EXPECT_EQ(zolfe_game_frame(), 0) << "no front-end game: nothing to serve";
    EXPECT_EQ(Fe_escape_menu, 1) << "the request waits";
}

TEST_F(FeHooks, ALeaveRequestEndsTheGameLoopBeforeAnyMenu)
{
    // Leaving outranks the others: one call returns 1 and drops all four requests, so the next
    // call finds nothing to do.
    Fe_leave_game = Fe_save_key = Fe_load_key = Fe_graphics_menu = 1;
    EXPECT_EQ(zolfe_game_frame(), 1);
    EXPECT_EQ(Fe_leave_game + Fe_save_key + Fe_load_key + Fe_graphics_menu, 0);
    EXPECT_EQ(zolfe_game_frame(), 0);
}

TEST_F(FeHooks, TestHooksRaiseTheRequestsWithTheirSlot)
{
    zolfe_test_save(3);
    EXPECT_EQ(Fe_save_key, 1);
    // Saving and loading share this slot, so the later load replaces 3 with 4.
    EXPECT_EQ(Fe_test_slot, 3);
    zolfe_test_load(4);
    EXPECT_EQ(Fe_load_key, 1);
    EXPECT_EQ(Fe_test_load, 1);
    EXPECT_EQ(Fe_test_slot, 4);
    // A load that has been requested is not yet pending; that takes Fe_game_loaded being set as
    // well.
    EXPECT_EQ(zolfe_test_load_pending(), 0);
    Fe_game_loaded = 2;
    EXPECT_NE(zolfe_test_load_pending(), 0);
}

} // namespace
