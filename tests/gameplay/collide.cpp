// Contacts: the two regimes of object pairs, the player's bonks and the
// lava scrape, weapons at walls, destroyable overlays, the pair handlers,
// the momentum exchange and a dead player's drops.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/base/vecmat.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/objinit.h"
#include "engine/data/piggy.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/game/playsvc.h"
#include "engine/gameplay/collide.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/wall.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"
#include "tests/support/guards/death.h"
#include "tests/support/setups/play_setup.h"
#include "tests/support/writers/level_writer.h"

// Calls the contact handlers directly on hand-placed objects, without running the physics that
// would normally find the contacts. The fixture loads a fresh row of three cubes for each test,
// and each test then fills in the few table entries its rule reads, such as Weapon_info, TmapInfo
// or Vclip. Results are read back from object flags, shields and velocities, from the player's
// record, and from the log of sounds that the play set-up keeps. Zol_objects_enabled picks between
// two regimes: with it on, the engine's own handling of object pairs and its damage to robots are
// switched off, while wall contacts go on working.
static constexpr fix F = F1_0;

class Collide : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(play_load(lw_cube_row(3)), 0);
        player = play_player(0, play_v(0, 0, 10));
    }
    object *player = nullptr;
    // A point on side 5 of cube 0, the end wall at z = 0, 10 units from the player. Most wall
    // tests strike this side.
    fix_vector wall_point = play_v(0, 0, 0);
};

TEST_F(Collide, BonksByTheSpeedIntoTheWall)
{
    // The damage is the speed over 128, and it counts from 21845, a third of a shield point:
    // 2796160 / 128 = 21845, while one unit less gives 21844 and nothing happens. The volume is
    // the speed above 2796160 over 20, so 19 gives 0 and no sound, 20 gives 1, and 1310720 gives
    // exactly F, where it stays for faster hits.
    struct {
        fix speed;
        fix damage;
        int sound;
        fix volume;
    } cases[] = {
        {2796159, 0, 0, 0},
        {2796160, 21845, 0, 0}, // no sound yet
        {2796160 + 19, 21845, 0, 0},
        {2796160 + 20, 21845, 1, 1}, // the smallest volume
        {2796160 + 1310720, 32085, 1, F},
        {2796160 + 4000000, 53095, 1, F},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.speed);
        // Shields and the sound log are reset for each row, or the damage and sounds of earlier
        // rows would add up.
        Players[0].shields = 100 * F;
        play_reset_calls();
        collide_object_with_wall(player, c.speed, 0, 5, &wall_point);
        EXPECT_EQ(100 * F - Players[0].shields, c.damage);
        // The player's shields are held twice, in Players and in the object, and the two must stay
        // equal after damage.
        EXPECT_EQ(player->shields, Players[0].shields);
        ASSERT_EQ(play_sound_count(SOUND_PLAYER_HIT_WALL), c.sound);
        if (c.sound) {
            EXPECT_EQ(play_sound_volume(SOUND_PLAYER_HIT_WALL), c.volume);
        }
    }
}

TEST_F(Collide, NoBonkDamageAtTenShieldsOrLessOrOnADamagingWall)
{
    Players[0].shields = 10 * F;
    collide_object_with_wall(player, 4000000, 0, 5, &wall_point);
    EXPECT_EQ(Players[0].shields, 10 * F);
    // The limit is tested on the shields before the hit, not after it. One raw unit above 10.0 is
    // enough to take the full 4000000 / 128 = 31250, which ends below 10.0.
    Players[0].shields = 10 * F + 1;
    collide_object_with_wall(player, 4000000, 0, 5, &wall_point);
    EXPECT_LT(Players[0].shields, 10 * F);

    Players[0].shields = 50 * F;
    // A texture with damage of its own turns the bonk off altogether, sound included, even at 50
    // shields and a speed well over the threshold.
    TmapInfo[7].damage = F;
    Segments[0].sides[5].tmap_num = 7;
    play_reset_calls();
    collide_object_with_wall(player, 4000000, 0, 5, &wall_point);
    EXPECT_EQ(Players[0].shields, 50 * F);
    EXPECT_EQ(play_sound_count(SOUND_PLAYER_HIT_WALL), 0);
}

TEST_F(Collide, ScrapingLavaBurnsFlashesHissesAndPushes)
{
    // Wall damage is a rate per second, so a frame of an eighth of a second takes 6 x 1/8 = 0.75
    // shields.
    TmapInfo[7].damage = 6 * F;
    Segments[0].sides[5].tmap_num = 7;
    FrameTime = F / 8;
    GameTime = 10 * F;
    scrape_object_on_wall(player, 0, 5, &wall_point);
    EXPECT_EQ(Players[0].shields, 100 * F - 3 * F / 4);
    EXPECT_EQ(PaletteRedAdd, 3) << "0.75 x 4 from the scrape; the damage's whole points are 0";
    EXPECT_EQ(play_sound_count(SOUND_VOLATILE_WALL_HISS), 1);
    EXPECT_GT(player->mtype.phys_info.velocity.z, 7 * F) << "pushed off the wall along its normal";
    // An eighth of a second after the first hiss is too soon for another. The next step brings it
    // to three eighths, past the quarter second, and the second hiss sounds.
    GameTime += F / 8;
    scrape_object_on_wall(player, 0, 5, &wall_point);
    EXPECT_EQ(play_sound_count(SOUND_VOLATILE_WALL_HISS), 1) << "at most one hiss a quarter second";
    GameTime += F / 4;
    scrape_object_on_wall(player, 0, 5, &wall_point);
    EXPECT_EQ(play_sound_count(SOUND_VOLATILE_WALL_HISS), 2);
}

TEST_F(Collide, TheObjectLayerTakesEveryPairButNotTheWalls)
{
    // The robot moves toward the player, so an engine bump would have to change its velocity. That
    // makes the unchanged -10 below a real sign that nothing ran.
    object *robot = play_object(OBJ_ROBOT, 0, 0, play_v(0, 0, 14), 2 * F, CT_AI, MT_PHYSICS, RT_NONE);
    robot->mtype.phys_info.velocity = play_v(0, 0, -10);
    fix_vector point = play_v(0, 0, 12);
    Zol_objects_enabled = 1;
    collide_two_objects(robot, player, &point);
    EXPECT_EQ(robot->mtype.phys_info.velocity.z, -10 * F) << "no bump";
    EXPECT_EQ(play_sound_count(SOUND_ROBOT_HIT_PLAYER), 0);
    // 20 above the bonk threshold is the lowest speed that both hurts and makes a sound, so this
    // one contact shows both wall rules at work.
    collide_object_with_wall(player, 2796160 + 20, 0, 5, &wall_point);
    EXPECT_EQ(play_sound_count(SOUND_PLAYER_HIT_WALL), 1) << "wall rules run in both regimes";
    EXPECT_LT(Players[0].shields, 100 * F);

    // The first call left the robot's velocity and the sound log as they were, so the same contact
    // can be repeated here and only the regime differs.
    Zol_objects_enabled = 0;
    collide_two_objects(robot, player, &point);
    EXPECT_EQ(play_sound_count(SOUND_ROBOT_HIT_PLAYER), 1);
    EXPECT_NE(robot->mtype.phys_info.velocity.z, -10 * F);
}

// Outside truth: an elastic collision of equal masses swaps the velocities.
TEST_F(Collide, ABumpOfEqualMassesSwapsTheirVelocities)
{
    object *a = play_object(OBJ_ROBOT, 0, 1, play_v(0, 0, 28), 2 * F, CT_AI, MT_PHYSICS, RT_NONE);
    object *b = play_object(OBJ_ROBOT, 0, 1, play_v(0, 0, 32), 2 * F, CT_AI, MT_PHYSICS, RT_NONE);
    // The masses must be equal for the swap to hold. The tolerance of 16 raw units, about 0.0002,
    // covers the rounding of 1/3.
    a->mtype.phys_info.mass = b->mtype.phys_info.mass = 3 * F; // 1/3.0 is rounded: a few units off
    a->mtype.phys_info.velocity = play_v(1, 2, 10);
    b->mtype.phys_info.velocity = play_v(-3, 0, -4);
    // The last argument 0 asks for a bump without damage. The whole vectors are swapped, sideways
    // parts included, not just the part along the line between the two centres.
    bump_two_objects(a, b, 0);
    const fix_vector &va = a->mtype.phys_info.velocity, &vb = b->mtype.phys_info.velocity;
    EXPECT_NEAR(va.x, -3 * F, 16);
    EXPECT_NEAR(va.y, 0, 16);
    EXPECT_NEAR(va.z, -4 * F, 16);
    EXPECT_NEAR(vb.x, F, 16);
    EXPECT_NEAR(vb.y, 2 * F, 16);
    EXPECT_NEAR(vb.z, 10 * F, 16);
    // Momentum and kinetic energy are kept.
    double e0 = 1 + 4 + 100 + 9 + 16, e1 = 0;
    for (const fix_vector *v : {&va, &vb})
        e1 += std::pow(v->x / 65536.0, 2) + std::pow(v->y / 65536.0, 2) + std::pow(v->z / 65536.0, 2);
    EXPECT_NEAR(e1, e0, 0.01);
}

// Force damage: the force each takes over its mass, an eighth for the
// player (who takes a quarter of the force), a sixteenth for a robot, a
// thirty-second for a clawing one; a mass of 0 saturates.
TEST_F(Collide, ForceDamageIsTheReceivedForceOverTheMass)
{
    // The attack type is read from the robot's row, so robots 0 and 1 differ only in this entry
    // and show the two divisors side by side.
    Robot_info[1].attack_type = 1;
    object *robot = play_object(OBJ_ROBOT, 0, 1, play_v(0, 0, 30), 2 * F, CT_AI, MT_PHYSICS, RT_NONE);
    object *claw = play_object(OBJ_ROBOT, 1, 1, play_v(5, 0, 30), 2 * F, CT_AI, MT_PHYSICS, RT_NONE);
    object *clutter = play_object(OBJ_CLUTTER, 0, 1, play_v(-5, 0, 30), 2 * F, CT_NONE, MT_PHYSICS, RT_NONE);
    robot->mtype.phys_info.mass = claw->mtype.phys_info.mass = 2 * F;
    clutter->mtype.phys_info.mass = 0;
    robot->shields = claw->shields = clutter->shields = 10 * F;
    fix_vector push = play_v(0, 0, 80);
    // For the player the force 80 is cut to 20, and over a mass of 1.0 and an eighth that is 2.5
    // shields.
    bump_this_object(player, robot, &push, 1);
    EXPECT_EQ(Players[0].shields, 100 * F - 5 * F / 2);
    EXPECT_EQ(player->mtype.phys_info.velocity.z, 20 * F) << "a quarter of the force, mass 1.0";
    push = play_v(0, 0, 64);
    // Both robots have mass 2.0, so 64 / 2 = 32. A sixteenth of it is 2 for the plain robot, and a
    // thirty-second is 1 for the clawing one.
    bump_this_object(robot, player, &push, 1);
    bump_this_object(claw, player, &push, 1);
    EXPECT_EQ(robot->shields, 8 * F);
    EXPECT_EQ(claw->shields, 9 * F);
    bump_this_object(robot, player, &push, 0);
    EXPECT_EQ(robot->shields, 8 * F) << "a bump without damage";
    // Dividing by a mass of 0 must not trap or wrap to a small value. The result is capped at the
    // top, which far exceeds the clutter's 10 shields.
    bump_this_object(clutter, player, &push, 1);
    EXPECT_TRUE(clutter->flags & OF_EXPLODING) << "no mass: the greatest damage";
}

TEST_F(Collide, APersistentWeaponHurtsARobotOnceInARow)
{
    object *robot = play_object(OBJ_ROBOT, 0, 1, play_v(0, 0, 30), 2 * F, CT_AI, MT_PHYSICS, RT_NONE);
    robot->shields = 50 * F;
    object *w = play_weapon(1, 1, play_v(0, 0, 29), play_v(0, 0, 10), (int)(player - Objects));
    w->mtype.phys_info.flags = PF_PERSISTENT;
    fix_vector point = robot->pos;
    // A persistent weapon stays inside its target for several frames and touches it in each, so
    // three contacts must cost 10 shields once, not 30.
    for (int i = 0; i < 3; i++)
        collide_robot_and_weapon(robot, w, &point);
    EXPECT_EQ(robot->shields, 40 * F);
    EXPECT_FALSE(w->flags & OF_SHOULD_BE_DEAD);
    // A plain shot dies on the hit.
    object *shot = play_weapon(1, 1, play_v(0, 0, 29), play_v(0, 0, 10), (int)(player - Objects));
    // The robot was just hit by the other weapon and still takes 10 more, so the block on repeated
    // hits belongs to the weapon and not to the robot.
    collide_robot_and_weapon(robot, shot, &point);
    EXPECT_EQ(robot->shields, 30 * F);
    EXPECT_TRUE(shot->flags & OF_SHOULD_BE_DEAD);
}

TEST_F(Collide, EngineDamageToCreaturesIsRefusedAndLoggedWithTheObjectLayerOn)
{
    object *robot = play_object(OBJ_ROBOT, 0, 1, play_v(0, 0, 30), 2 * F, CT_AI, MT_PHYSICS, RT_NONE);
    robot->shields = 5 * F;
    Zol_objects_enabled = 1;
    // The loop goes on after the log is full: refusals continue, but the line counter stops at
    // ZOL_XP_STOPPED_LINES and does not flood the log.
    for (int i = 0; i < 120; i++)
        EXPECT_EQ(apply_damage_to_robot(robot, 10 * F, -1), 0);
    EXPECT_EQ(robot->shields, 5 * F);
    EXPECT_EQ(Zol_xp_stopped_lines, ZOL_XP_STOPPED_LINES);
    Zol_objects_enabled = 0;
    // The return value tells whether the robot was killed, 1 here and 0 for a refused hit. The
    // kill is counted for the player although the attacker is -1.
    EXPECT_EQ(apply_damage_to_robot(robot, 10 * F, -1), 1);
    EXPECT_TRUE(robot->flags & OF_EXPLODING);
    EXPECT_EQ(Players[0].level_kills, 1);
    EXPECT_EQ(play_count(OBJ_FIREBALL, FIREBALL_DELAY_ID), 1) << "the death starts after a quarter second";
}

TEST_F(Collide, ShotsOfOneParentAndTypeNeverDestroyEachOther)
{
    const int HOMING = 18;
    // The row is made destroyable and given a damage radius so that missiles can react to each
    // other at all. The first pair then survives because of its shared parent and type, not for
    // lack of these entries.
    Weapon_info[HOMING].destroyable = 1;
    Weapon_info[HOMING].damage_radius = 10 * F;
    Weapon_info[HOMING].strength[0] = 30 * F;
    Weapon_info[HOMING].robot_hit_vclip = 0;
    Vclip[0].play_time = F;
    object *a = play_weapon(HOMING, 1, play_v(0, 0, 30), play_v(0, 0, 10), (int)(player - Objects));
    object *b = play_weapon(HOMING, 1, play_v(0, 0, 31), play_v(0, 0, 10), (int)(player - Objects));
    fix_vector point = a->pos;
    collide_weapon_and_weapon(a, b, &point);
    EXPECT_FALSE(a->flags & OF_SHOULD_BE_DEAD);
    EXPECT_FALSE(b->flags & OF_SHOULD_BE_DEAD);
    // Another parent's stronger missile close by: it survives, a does not.
    object *robot = play_object(OBJ_ROBOT, 0, 2, play_v(0, 0, 50), 2 * F, CT_AI, MT_PHYSICS, RT_NONE);
    object *c = play_weapon(HOMING, 1, play_v(0, 0, 32), play_v(0, 0, -10), (int)(robot - Objects));
    // With 30 shields c outlasts the contact, while a ends at exactly 0 and not below. The robot
    // is only there to be c's parent.
    c->shields = 30 * F;
    collide_weapon_and_weapon(a, c, &point);
    EXPECT_TRUE(a->flags & OF_SHOULD_BE_DEAD);
    EXPECT_EQ(a->shields, 0);
    EXPECT_FALSE(c->flags & OF_SHOULD_BE_DEAD);
}

TEST_F(Collide, TheProximityBombDiesOnAnyHitAndOnlyARobotsFlareDiesAtAWall)
{
    object *bomb = play_weapon(WEAPON_ID_PROXIMITY, 0, play_v(0, 0, 15), play_v(0, 0, 1), -1);
    // The persistent flag would keep another weapon alive after a hit, as in the robot test above.
    // The bomb has to die in spite of it.
    bomb->mtype.phys_info.flags = PF_PERSISTENT;
    maybe_kill_weapon(bomb, player);
    EXPECT_TRUE(bomb->flags & OF_SHOULD_BE_DEAD);

    object *robot = play_object(OBJ_ROBOT, 0, 2, play_v(0, 0, 50), 2 * F, CT_AI, MT_PHYSICS, RT_NONE);
    // The two flares are alike except for their parent, so the different outcome at the wall can
    // only come from who fired them. The laser below shows that a player's ordinary shot does die
    // there.
    object *robots = play_weapon(WEAPON_ID_FLARE, 0, play_v(0, 0, 15), play_v(0, 0, 10), (int)(robot - Objects));
    object *players = play_weapon(WEAPON_ID_FLARE, 0, play_v(0, 0, 15), play_v(0, 0, 10), (int)(player - Objects));
    collide_object_with_wall(robots, 0, 0, 5, &wall_point);
    collide_object_with_wall(players, 0, 0, 5, &wall_point);
    EXPECT_TRUE(robots->flags & OF_SHOULD_BE_DEAD);
    EXPECT_FALSE(players->flags & OF_SHOULD_BE_DEAD);
    object *laser = play_weapon(1, 0, play_v(0, 0, 15), play_v(0, 0, 10), (int)(player - Objects));
    collide_object_with_wall(laser, 0, 0, 5, &wall_point);
    EXPECT_TRUE(laser->flags & OF_SHOULD_BE_DEAD);
}

TEST_F(Collide, AWeaponInLavaMakesAnAreaExplosion)
{
    TmapInfo[3].flags = TMI_VOLATILE;
    Segments[0].sides[5].tmap_num = 3;
    Weapon_info[1].impact_size = F;
    Weapon_info[1].strength[0] = 8 * F;
    // The sound is set only so that its absence below means something; with no sound given, the
    // count would be 0 in any case.
    Weapon_info[1].wall_hit_sound = 40;
    Vclip[VCLIP_VOLATILE_WALL_HIT].play_time = F;
    object *w = play_weapon(1, 0, play_v(0, 0, 3), play_v(0, 0, -10), (int)(player - Objects));
    fix_vector point = play_v(0, 0, 1);
    // The player is also the parent of the shot, and the explosion hurts him all the same.
    Players[0].shields = 100 * F;
    collide_object_with_wall(w, 0, 0, 5, &point);
    EXPECT_EQ(play_sound_count(SOUND_VOLATILE_WALL_HIT), 1);
    EXPECT_EQ(play_sound_count(40), 0) << "no wall-hit sound in lava";
    EXPECT_EQ(play_count(OBJ_FIREBALL, VCLIP_VOLATILE_WALL_HIT), 1);
    EXPECT_LT(Players[0].shields, 100 * F) << "the player 9 units away is in its 30-unit radius";
    EXPECT_TRUE(w->flags & OF_SHOULD_BE_DEAD);
}

TEST_F(Collide, AClutterBelowZeroIsNotExplodedAgain)
{
    object *clutter = play_object(OBJ_CLUTTER, 0, 1, play_v(0, 0, 30), 3 * F, CT_NONE, MT_NONE, RT_NONE);
    clutter->shields = 5 * F;
    fix_vector point = clutter->pos;
    object *w1 = play_weapon(1, 1, play_v(0, 0, 27), play_v(0, 0, 10), -1);
    // The first hit takes 5 - 10 = -5 and starts the explosion. The second must change nothing, or
    // one clutter would get two delayed explosions.
    collide_weapon_and_clutter(w1, clutter, &point);
    EXPECT_EQ(clutter->shields, -5 * F);
    EXPECT_TRUE(clutter->flags & OF_EXPLODING);
    object *w2 = play_weapon(1, 1, play_v(0, 0, 27), play_v(0, 0, 10), -1);
    collide_weapon_and_clutter(w2, clutter, &point);
    EXPECT_EQ(clutter->shields, -5 * F);
    EXPECT_EQ(play_count(OBJ_FIREBALL, FIREBALL_DELAY_ID), 1);
}

TEST_F(Collide, ADeadPlayersBombsDropByQuarters)
{
    // The drops fit (bombs + 2) / 4 rounded down, with 3 as the most: 7 gives 2, 1 gives 0, 2
    // gives 1, and 20 would give 5 but is held at 3.
    struct {
        int bombs, drops;
    } cases[] = {{7, 2}, {1, 0}, {2, 1}, {20, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bombs);
        // The powerups of the row before are removed, since the counts below cover the whole
        // level.
        for (int i = 0; i <= Highest_object_index; i++)
            if (Objects[i].type == OBJ_POWERUP)
                obj_delete(i);
        // The record is wiped so that the bombs are all he can drop. The second count then proves
        // that nothing else came out.
        Players[0] = {};
        // Owned missiles are a bit mask: 4 is bit 2, which goes with missile_ammo[2].
        Players[0].missiles_owned = 4;
        Players[0].missile_ammo[2] = (uint16_t)c.bombs;
        drop_player_eggs(player);
        EXPECT_EQ(play_count(OBJ_POWERUP, 17), c.drops);
        EXPECT_EQ(play_count(OBJ_POWERUP), c.drops);
    }
}

TEST_F(Collide, ADeadPlayersThingsInTheirOrder)
{
    Players[0] = {};
    Players[0].laser_grade = 2;
    Players[0].flags = PLAYER_FLAGS_QUAD_LASERS;
    // Bits 1 and 3 are set, the vulcan and the plasma of the list below, and gun_ammo[1] holds the
    // rounds that go with the first of them.
    Players[0].guns_owned = 2 | 8;
    Players[0].gun_ammo[1] = 300;
    Players[0].missile_ammo[0] = 3;
    Players[0].missile_ammo[1] = 5;
    drop_player_eggs(player);
    std::vector<int> ids;
    // The ids are gathered in slot order, which matches the order of dropping as long as new
    // objects take rising slots.
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_POWERUP)
            ids.push_back(Objects[i].id);
    // Laser twice, quad, vulcan (with its rounds), plasma, a homing pack of
    // four and one, three single missiles.
    EXPECT_EQ(ids, (std::vector<int>{3, 3, 12, 13, 15, 19, 18, 10, 10, 10}));
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_POWERUP && Objects[i].id == 13) {
            EXPECT_EQ(Objects[i].ctype.powerup_count, 300);
        }
}

// A side with an overlay whose effect can be shot away: a 64 x 64 bitmap
// with its left half transparent, or one of another shape.
struct blowup_side {
    // The bitmap points into this vector and does not own the pixels, so the vector must live as
    // long as the bitmap is in the table. It holds exactly w x h bytes, so a read past the image
    // is a read past the allocation.
    std::vector<uint8_t> pixels;
    void set_up(int w, int h, int rotation)
    {
        pixels.assign((size_t)(w * h), 0);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                pixels[(size_t)(y * w + x)] = x < w / 2 ? 255 : 7;
        bitmap &bm = GameBitmaps[40];
        bm = bitmap{};
        bm.bm_w = (int16_t)w, bm.bm_h = (int16_t)h, bm.bm_rowsize = (int16_t)w;
        bm.bm_data = pixels.data();
        // The lookup runs from overlay texture 20 to bitmap 40 for the pixel test, and from
        // TmapInfo[20] to effect 3 for what follows: texture 21 takes the overlay's place and clip
        // 4 plays as the explosion.
        Textures[20] = 40;
        TmapInfo[20].eclip_num = 3;
        Effects[3].dest_bm_num = 21;
        Effects[3].dest_vclip = 4;
        Effects[3].dest_size = 2 * F;
        Vclip[4].play_time = F;
        // The overlay number sits in the low 14 bits and its turn, 0 to 3, in the top two. A turn
        // of 2 gives 20 | 0x8000.
        Segments[0].sides[5].tmap_num2 = (uint16_t)(20 | (rotation << 14));
    }
    // Clears the global table entry before the pixels are freed, so that no later test finds a
    // bitmap with a dangling pointer.
    ~blowup_side() { GameBitmaps[40] = bitmap{}; }
};

TEST_F(Collide, ADestroyableOverlayIsShotAwayWhereItIsNotTransparent)
{
    blowup_side b;
    b.set_up(64, 64, 0);
    // Side 5 lies at z = 0; its u runs along -y there.
    fix_vector transparent = play_v(0, 5, 0), solid = play_v(0, -5, 0);
    EXPECT_EQ(check_effect_blowup(&Segments[0], 5, &transparent), 0);
    EXPECT_EQ(Segments[0].sides[5].tmap_num2, 20);
    EXPECT_EQ(check_effect_blowup(&Segments[0], 5, &solid), 1);
    EXPECT_EQ(Segments[0].sides[5].tmap_num2, 21);
    EXPECT_EQ(play_count(OBJ_FIREBALL, 4), 1);

    // Turned overlays keep their turn; a player's shot that blew one up
    // makes no wall-hit sound.
    b.set_up(64, 64, 2);
    Weapon_info[1].wall_hit_sound = 40;
    object *w = play_weapon(1, 0, play_v(0, 5, 3), play_v(0, 0, -10), (int)(player - Objects));
    fix_vector other_half = play_v(0, 5, 0);
    collide_object_with_wall(w, 0, 0, 5, &other_half);
    EXPECT_EQ(Segments[0].sides[5].tmap_num2, 21 | 0x8000);
    EXPECT_EQ(play_sound_count(40), 0);
}

TEST_F(Collide, ATurnedOverlayOfAnotherShapeIsReadInsideItsPixels)
{
    blowup_side b;
    for (int rotation = 0; rotation < 4; rotation++)
        for (int shape = 0; shape < 2; shape++) {
            // A quarter turn exchanges the two axes, so a 64 x 16 image read with the wrong width
            // or height would go outside its rows. Both shapes are needed to cover either
            // direction.
            int w = shape ? 16 : 64, h = shape ? 64 : 16;
            b.set_up(w, h, rotation);
            for (double x = -9.5; x < 10; x += 1.9)
                for (double y = -9.5; y < 10; y += 1.9) {
                    // A hit on a solid pixel changes the overlay to 21, and the points after it
                    // would no longer read this bitmap, so the overlay is laid again for each
                    // point.
                    Segments[0].sides[5].tmap_num2 = (uint16_t)(20 | (rotation << 14));
                    fix_vector p = play_v(x, y, 0);
                    check_effect_blowup(&Segments[0], 5, &p); // the sanitizers watch the reads
                }
        }
}

TEST(CollideFatal, WallContactsOfObjectsWithoutWallRulesEndTheProgram)
{
    ASSERT_EQ(play_load(lw_cube_row(1)), 0);
    object *o = play_object(OBJ_CLUTTER, 0, 0, play_v(0, 0, 10), F, CT_NONE, MT_NONE, RT_NONE);
    fix_vector p = play_v(0, 0, 0);
    // The statement runs in a child process whose exit code and stderr are checked, so stdout is
    // joined to stderr for the message to be found. The parent's level and object stay as they
    // were, which lets the same object be used again below with another type.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            collide_object_with_wall(o, F, 0, 5, &p);
        },
        testing::ExitedWithCode(1), lit_re("Unhandled object type hit wall in collide"));
    o->type = OBJ_NONE;
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            collide_object_with_wall(o, F, 0, 5, &p);
        },
        testing::ExitedWithCode(1), lit_re("A object of type NONE hit a wall!"));
}
