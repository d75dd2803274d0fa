// Weapon slots, pick-ups and powerups of the engine's game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/game/playsvc.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/weapon.h"
#include "engine/ui/hud.h"
#include "engine/world/object.h"
#include "engine/sound/digi.h"
#include "tests/support/setups/play_setup.h"
#include "tests/support/writers/level_writer.h"

namespace {

// Checks the player's weapon slots, the pick-ups that fill them and the powerup objects that
// trigger the pick-ups. The tests work on global state: the record Players[0], reached through p,
// the selected slots Primary_weapon and Secondary_weapon, and the tables Weapon_info and Vclip.
// SetUp loads a level and sets simple costs before each test, so that the numbers can be worked
// out by hand. Tests then call the selection or pick-up functions directly, or build an object
// with powerup and pass it to do_powerup, whose result says whether the object is used up.
constexpr fix F = 0x10000;

struct Weapons : ::testing::Test {
    player *p = &Players[0];
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test works on a level
        // that did not load.
        ASSERT_EQ(play_load(lw_cube_row(2)), 0);
        play_player(0, play_v(0, 0, 10));
        // Slots and weapon types are numbered separately, so the costs are set through the two
        // mapping tables.
        for (int slot = 0; slot < 5; slot++) {
            Weapon_info[Primary_weapon_to_weapon_info[slot]].energy_cost = F;
            Weapon_info[Primary_weapon_to_weapon_info[slot]].ammo_usage = slot == VULCAN_INDEX ? 1 : 0;
            Weapon_info[Secondary_weapon_to_weapon_info[slot]].ammo_usage = 1;
        }
        // This has to follow the loop, which gives the primary slots a cost of 1.0. The vulcan
        // then depends on rounds alone and stays usable at zero energy.
        Weapon_info[WEAPON_VULCAN].energy_cost = 0;
        // 0x1F sets bits 0 to 4, one for each of the five slots.
        p->guns_owned = p->missiles_owned = 0x1F;
        p->energy = 100 * F;
        // Messages left from the loading would otherwise stand among those a test looks at.
        HUD_clear_messages();
    }
};

// Makes a new object at the player's own position on each call, so a test can pick up the same
// kind twice.
object *powerup(uint8_t id)
{
    return play_object(OBJ_POWERUP, id, 0, play_v(0, 0, 10), F, CT_POWERUP, MT_PHYSICS, RT_POWERUP);
}

} // namespace

TEST_F(Weapons, HasWeaponReportsOwnedEnergyAndAmmunition)
{
    // Bit 0 alone: the laser is owned and the vulcan is not.
    p->guns_owned = 1;
    p->energy = -5;
    EXPECT_EQ(player_has_weapon(LASER_INDEX, 0), HAS_WEAPON_FLAG | HAS_AMMO_FLAG) << "negative energy becomes 0";
    EXPECT_EQ(p->energy, 0);
    p->energy = F;
    // Energy equal to the cost of 1.0 is enough.
    EXPECT_EQ(player_has_weapon(LASER_INDEX, 0), HAS_ALL);
    // The three answers are independent of each other: the energy flag is set for a gun the player
    // lacks because that gun costs no energy.
    EXPECT_EQ(player_has_weapon(VULCAN_INDEX, 0), HAS_ENERGY_FLAG) << "not owned, no rounds";
    // Slot 7 lies beyond the five slots and has to give no flags at all.
    EXPECT_EQ(player_has_weapon(7, 0), 0);
}

TEST_F(Weapons, AutomaticSelectionFromTheFusionCannonFallsBackToTheLaser)
{
    // Without energy the spreadfire, plasma and fusion slots are out, and without rounds the
    // vulcan is too. The laser is then taken although it cannot fire either.
    p->energy = 0;
    p->gun_ammo[VULCAN_INDEX] = 0;
    Primary_weapon = FUSION_INDEX;
    // The sound count below must start at zero for the selection alone.
    play_reset_calls();
    auto_select_weapon(0);
    EXPECT_EQ(Primary_weapon, LASER_INDEX);
    EXPECT_EQ(Next_laser_fire_time, GameTime + F) << "the re-arm delay of a new slot";
    EXPECT_EQ(play_sound_count(SOUND_GOOD_SELECTION_PRIMARY), 1);

    // With rounds the vulcan is found first on the way down: 3, 2, 1.
    p->gun_ammo[VULCAN_INDEX] = 10;
    Primary_weapon = FUSION_INDEX;
    auto_select_weapon(0);
    EXPECT_EQ(Primary_weapon, VULCAN_INDEX);
}

TEST_F(Weapons, SecondaryOrderAndTheProximitySlotStays)
{
    // The search goes down from the selected slot 4 to slot 3, which has the one smart missile.
    Secondary_weapon = MEGA_INDEX;
    p->missile_ammo[SMART_INDEX] = 1;
    auto_select_weapon(1);
    EXPECT_EQ(Secondary_weapon, SMART_INDEX);
    p->missile_ammo[SMART_INDEX] = 0;
    p->missile_ammo[CONCUSSION_INDEX] = 2;
    // Starts from slot 3, now empty, and passes the empty slots 2 and 1 before it finds slot 0.
    auto_select_weapon(1);
    EXPECT_EQ(Secondary_weapon, CONCUSSION_INDEX);
    Secondary_weapon = PROXIMITY_INDEX;
    auto_select_weapon(1);
    EXPECT_EQ(Secondary_weapon, PROXIMITY_INDEX) << "nothing while the bombs are selected";
    // A proximity pick-up never changes the selected secondary weapon.
    p->missile_ammo[CONCUSSION_INDEX] = 0;
    // The selected slot is empty on purpose: even then the bombs must not take its place.
    Secondary_weapon = CONCUSSION_INDEX;
    EXPECT_EQ(pick_up_secondary(PROXIMITY_INDEX, 4), 1);
    EXPECT_EQ(Secondary_weapon, CONCUSSION_INDEX);
    EXPECT_EQ(p->missile_ammo[PROXIMITY_INDEX], 4);
    p->missile_ammo[PROXIMITY_INDEX] = 8;
    // 8 + 4 would be 12, which is cut to 10. A pick-up that fits in part still counts as used.
    EXPECT_EQ(pick_up_secondary(PROXIMITY_INDEX, 4), 1);
    EXPECT_EQ(p->missile_ammo[PROXIMITY_INDEX], 10) << "at most the maximum";
    EXPECT_EQ(pick_up_secondary(PROXIMITY_INDEX, 4), 0) << "full";
}

TEST_F(Weapons, EnergyAndShieldsAtDifficultyZeroReachAndReport200)
{
    p->energy = 195 * F;
    // 195 + 18 would be 213, so the result is held at 200.
    EXPECT_EQ(pick_up_energy(), 1);
    EXPECT_EQ(p->energy, 200 * F);
    // hud_last is the slot after the newest message. Adding the number of slots before subtracting
    // one keeps the index from going negative when hud_last is 0.
    EXPECT_NE(std::string(HUD_messages[(hud_last + HUD_MESSAGE_SLOTS - 1) % HUD_MESSAGE_SLOTS]).find("200"),
              std::string::npos);
    EXPECT_EQ(pick_up_energy(), 0) << "already full";
    Difficulty_level = 4;
    p->energy = 100 * F;
    pick_up_energy();
    // 18 - 4 * 3 = 6, added to 100.
    EXPECT_EQ(p->energy, 106 * F) << "18.0 less 3.0 a difficulty level";
}

TEST_F(Weapons, EveryPowerupChangesThePlayerRecordAsItsIdSays)
{
    struct Case {
        int id;
        // The expected result of do_powerup: 1 when the object is used up, 0 when it stays. The
        // ids with 0 and an empty check have no effect of their own.
        int used;
        std::function<void(player &)> check;
    };
    const std::vector<Case> cases = {
        {POW_EXTRA_LIFE, 1, [](player &q) { EXPECT_EQ(q.lives, 4); }},
        {POW_ENERGY, 1, [](player &q) { EXPECT_EQ(q.energy, 118 * F); }},
        {POW_SHIELD_BOOST, 1, [](player &q) { EXPECT_EQ(q.shields, 118 * F); }},
        {POW_LASER, 1, [](player &q) { EXPECT_EQ(q.laser_grade, 1); }},
        {POW_KEY_BLUE, 1, [](player &q) { EXPECT_EQ(q.flags & PLAYER_FLAGS_BLUE_KEY, PLAYER_FLAGS_BLUE_KEY); }},
        {POW_KEY_RED, 1, [](player &q) { EXPECT_TRUE(q.flags & PLAYER_FLAGS_RED_KEY); }},
        {POW_KEY_GOLD, 1, [](player &q) { EXPECT_TRUE(q.flags & PLAYER_FLAGS_GOLD_KEY); }},
        {7, 0, [](player &) {}},
        {8, 0, [](player &) {}},
        {9, 0, [](player &) {}},
        {POW_MISSILE_1, 1, [](player &q) { EXPECT_EQ(q.missile_ammo[0], 1); }},
        {POW_MISSILE_4, 1, [](player &q) { EXPECT_EQ(q.missile_ammo[0], 4); }},
        {POW_QUAD_FIRE, 1, [](player &q) { EXPECT_TRUE(q.flags & PLAYER_FLAGS_QUAD_LASERS); }},
        {POW_VULCAN_WEAPON, 1,
         [](player &q) {
             EXPECT_TRUE(q.guns_owned & 2);
             // The gun brings 196 rounds, twice the 98 of an ammunition pack.
             EXPECT_EQ(q.gun_ammo[1], 196);
         }},
        {POW_SPREADFIRE_WEAPON, 1, [](player &q) { EXPECT_TRUE(q.guns_owned & 4); }},
        {POW_PLASMA_WEAPON, 1, [](player &q) { EXPECT_TRUE(q.guns_owned & 8); }},
        {POW_FUSION_WEAPON, 1, [](player &q) { EXPECT_TRUE(q.guns_owned & 0x10); }},
        {POW_PROXIMITY_WEAPON, 1, [](player &q) { EXPECT_EQ(q.missile_ammo[2], 4); }},
        {POW_HOMING_AMMO_1, 1, [](player &q) { EXPECT_EQ(q.missile_ammo[1], 1); }},
        {POW_HOMING_AMMO_4, 1, [](player &q) { EXPECT_EQ(q.missile_ammo[1], 4); }},
        {POW_SMARTBOMB_WEAPON, 1, [](player &q) { EXPECT_EQ(q.missile_ammo[3], 1); }},
        {POW_MEGA_WEAPON, 1, [](player &q) { EXPECT_EQ(q.missile_ammo[4], 1); }},
        {POW_VULCAN_AMMO, 1,
         [](player &q) {
             // The rounds are stored although the player does not own the gun, ready for when he
             // finds it.
             EXPECT_EQ(q.gun_ammo[1], 98);
             EXPECT_EQ(Primary_weapon, 0) << "the selected slot stays";
         }},
        {POW_CLOAK, 1,
         [](player &q) {
             EXPECT_TRUE(q.flags & PLAYER_FLAGS_CLOAKED);
             EXPECT_EQ(q.cloak_start, GameTime);
         }},
        {24, 0, [](player &) {}},
        {POW_INVULNERABILITY, 1, [](player &q) { EXPECT_TRUE(q.flags & PLAYER_FLAGS_INVULNERABLE); }},
        {26, 0, [](player &) {}},
        {POW_MEGAWOW, 1,
         [](player &q) {
             // Everything goes to its maximum at once, whatever the player held before.
             EXPECT_EQ(q.guns_owned, 0x1F);
             EXPECT_EQ(q.missile_ammo[0], 50);
             EXPECT_EQ(q.missile_ammo[4], 10);
             EXPECT_EQ(q.gun_ammo[1], 200);
             EXPECT_EQ(q.energy, 200 * F);
             EXPECT_EQ(q.laser_grade, 3);
         }},
        {28, 0, [](player &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        *p = player{};
        // The record has just been reset, which also takes away the weapons SetUp gave, so what a
        // check finds came from its own powerup.
        p->lives = 3;
        p->energy = p->shields = 100 * F;
        Primary_weapon = Secondary_weapon = 0;
        // A time other than zero, so that the cloak's start time can be told from a field nobody
        // wrote.
        GameTime = 5 * F;
        EXPECT_EQ(do_powerup(powerup((uint8_t)c.id)), c.used);
        c.check(*p);
    }
}

TEST_F(Weapons, SurplusKeysAndMultiplayer)
{
    // A held weapon gives energy in single player, nothing in multiplayer.
    p->energy = 50 * F;
    // SetUp gave all five guns, so this one is surplus and turns into 18 energy: 50 becomes 68,
    // and the surplus laser below makes it 86.
    EXPECT_EQ(do_powerup(powerup(POW_PLASMA_WEAPON)), 1);
    EXPECT_EQ(p->energy, 68 * F);
    // Grade 3 is the highest, so one more laser has nothing to raise.
    p->laser_grade = 3;
    EXPECT_EQ(do_powerup(powerup(POW_LASER)), 1);
    EXPECT_EQ(p->energy, 86 * F);
    // A key is used up in single player and stays in a multiplayer mode.
    EXPECT_EQ(do_powerup(powerup(POW_KEY_RED)), 1);
    // Unlike a surplus gun, a surplus key gives nothing and is left lying.
    EXPECT_EQ(do_powerup(powerup(POW_KEY_RED)), 0) << "already held";
    Game_mode = 0x20;
    EXPECT_EQ(do_powerup(powerup(POW_PLASMA_WEAPON)), 0);
    // The result 0 leaves the key for the other players.
    EXPECT_EQ(do_powerup(powerup(POW_KEY_BLUE)), 0);
    EXPECT_TRUE(p->flags & PLAYER_FLAGS_BLUE_KEY) << "the key is taken all the same";
    Game_mode = 0;
    Player_is_dead = 1;
    EXPECT_EQ(do_powerup(powerup(POW_ENERGY)), 0) << "nothing for a dead player";
    Player_is_dead = 0;
}

TEST_F(Weapons, PowerupBasicClampsTheFlash)
{
    PaletteRedAdd = 25;
    // The additions are held between -30 and 30: red is 25 + 10 = 35, cut to 30, green is cut from
    // -40 to -30, and blue's 5 passes unchanged.
    powerup_basic(10, -40, 5, 0, "%s", "x");
    EXPECT_EQ(PaletteRedAdd, 30);
    EXPECT_EQ(PaletteGreenAdd, -30);
    EXPECT_EQ(PaletteBlueAdd, 5);
}

TEST_F(Weapons, PowerupFramesAdvanceTheClipAndABurnedOutOneExplodes)
{
    Vclip[3].num_frames = 4;
    Vclip[3].frame_time = 100;
    Vclip[VCLIP_POWERUP_DISAPPEARANCE].sound_num = 77;
    Vclip[VCLIP_POWERUP_DISAPPEARANCE].num_frames = 1;
    Vclip[VCLIP_POWERUP_DISAPPEARANCE].play_time = F;
    object *o = powerup(POW_ENERGY);
    // Clip 3 at frame 0, with 50 units left of that frame.
    o->rtype.vclip_info = {3, 50, 0};
    o->lifeleft = IMMORTAL_TIME;
    FrameTime = 260;
    do_powerup_frame(o);
    EXPECT_EQ(o->rtype.vclip_info.frame_index, 3);
    // 50 - 260 = -210, and three frames of 100 bring it back above zero: frame 3 with 90 left. The
    // next call goes 90 - 260 = -170, which takes two frames, from 3 to 0 and on to 1.
    EXPECT_EQ(o->rtype.vclip_info.frame_left, 90);
    do_powerup_frame(o);
    EXPECT_EQ(o->rtype.vclip_info.frame_index, 1) << "back to 0 at the clip's end";
    EXPECT_EQ(play_count(OBJ_FIREBALL), 0) << "the immortal life never burns out";
    // Zero life is the end of an ordinary powerup, which leaves a fireball with the disappearance
    // clip in its place.
    o->lifeleft = 0;
    do_powerup_frame(o);
    ASSERT_EQ(play_count(OBJ_FIREBALL, VCLIP_POWERUP_DISAPPEARANCE), 1);
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_FIREBALL) {
            // The fireball has a fixed size of 3.5, not the 1.0 of the powerup.
            EXPECT_EQ(Objects[i].size, 7 * F / 2);
        }
    EXPECT_EQ(play_sound_count(77), 1);
    // A clip without frame time stays on its frame (no endless loop).
    Vclip[3].frame_time = 0;
    // The test is that this call returns: adding frames of length 0 would never bring the time
    // left above zero.
    do_powerup_frame(o);
}
