// Doors over time, their reversal and the doorway kept clear, locks and the
// use key, blastable walls, illusions, stuck weapons, and the damaged
// animations that must not break the step.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/text.h"
#include "engine/data/tblengine.h"
#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/gameplay/wall.h"
#include "engine/ui/msgwin.h"
#include "engine/gameplay/collide.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"
#include "tests/support/setups/play_setup.h"
#include "tests/support/writers/level_writer.h"

// Drives doors, blastable walls and illusions in a row of three cubes and checks their state,
// overlay texture, passage, sounds and messages. Each test calls load first, which builds the
// level anew and fills the global arrays Walls, Segments and WallAnims that the helpers read.
// Doors move when a test calls wall_frame_process, directly or through steps_until, so times are
// exact counts of steps: 1092 units each, where 65536 make a second. The text strings are global
// and outlive a load, so a test that replaces one puts the old pointer back at its end.
static constexpr fix F = F1_0;
static constexpr int16_t FRAME0 = 10; // textures 10..13: the door's four frames

// A row of three cubes with a door between the first two (walls 0 and 1)
// and a second doorway between the last two (walls 2 and 3).
class Doors : public testing::Test {
protected:
    // The type, flags, clip and hit points go to the first doorway; the second is a plain
    // automatic door with clip 0. Sound and message counts start again with a load, which lets the
    // table tests load once a case and still expect a count of 1.
    void load(uint8_t type, uint8_t flags, int clip = 0, fix hps = 0)
    {
        lw_level L = lw_cube_row(3);
        int w = lw_add_wall_pair(L, 0, 4, type, flags, WALL_DOOR_CLOSED);
        lw_set_wall_pair(L, w, clip, KEY_NONE, hps, 0);
        int w2 = lw_add_wall_pair(L, 1, 4, WALL_DOOR, WALL_DOOR_AUTO, WALL_DOOR_CLOSED);
        lw_set_wall_pair(L, w2, 0, KEY_NONE, 0, 0);
        // A failed ASSERT leaves load but not the test that called it, and it compiles here
        // because load returns void.
        ASSERT_EQ(play_load(L), 0);
        play_wall_anim(0, 4, FRAME0);
        // The sounds 50 and 51 are free choices; the tests count them to tell opening from
        // closing.
        WallAnims[0].open_sound = 50;
        WallAnims[0].close_sound = 51;
        // Two clips count as present, so the tests that pass clip 1 refer to a valid index and can
        // damage that clip on their own.
        Num_wall_anims = 2;
        // The overlay texture is what shows a door's frame. Starting all sides on the first frame
        // gives both faces of a doorway the same known picture.
        for (int s = 0; s < 3; s++)
            for (side &sd : Segments[s].sides)
                sd.tmap_num2 = FRAME0;
    }
    wall &front() { return Walls[0]; }
    // The same doorway seen from the second cube: wall 1 on side 5 of segment 1, where front() is
    // wall 0 on side 4 of segment 0. Tests compare the two because a change on one side must reach
    // the other.
    wall &back() { return Walls[1]; }
    int overlay() { return Segments[0].sides[4].tmap_num2; }
    // Gives the masked bit and not 0 or 1, so it serves as a truth value.
    int passable() { return wall_is_doorway(&Segments[0], 4) & WID_FLY_FLAG; }
    // Steps until the predicate holds; the step number, or -1 after max.
    template <typename P> int steps_until(P done, int max = 1000)
    {
        // The step comes before the test, so a predicate that already holds still costs one step
        // and the result is never 0.
        for (int i = 1; i <= max; i++) {
            wall_frame_process();
            if (done())
                return i;
        }
        // No expected count is -1, so a door that never gets there fails the comparison instead of
        // hanging the test.
        return -1;
    }
};

TEST_F(Doors, AnAutomaticDoorOpensWaitsFiveSecondsFromItsStartAndCloses)
{
    // The step counts come from rounding up: 45 steps make 49140 units, short of the 49152 where
    // frame 3 starts, and 46 make 50232. In the same way 300 steps make 327600, short of the
    // 327680 units in five seconds, so the wait ends on step 301.
    load(WALL_DOOR, WALL_DOOR_AUTO);
    wall_open_door(&Segments[0], 4);
    EXPECT_EQ(front().state, WALL_DOOR_OPENING);
    EXPECT_EQ(back().state, WALL_DOOR_OPENING);
    EXPECT_EQ(play_sound_count(50), 1);
    EXPECT_EQ(Num_open_doors, 1);
    EXPECT_FALSE(passable()) << "an opening door is drawn and seen through, not flown through";

    // Frames of 16384 units, 1092 a step: frame 3 (above half, the last)
    // from step 46 on, at 50232 units.
    EXPECT_EQ(steps_until([&] { return passable(); }), 46);
    EXPECT_EQ(front().state, WALL_DOOR_WAITING);
    EXPECT_EQ(back().state, WALL_DOOR_WAITING);
    EXPECT_EQ(overlay(), FRAME0 + 3);
    // The wait ends 5.0 s after the opening began: step 301 in all.
    EXPECT_EQ(steps_until([&] { return front().state == WALL_DOOR_CLOSING; }), 301 - 46);
    // Turning to closing is silent; the sound belongs to the closing movement that the next steps
    // make.
    EXPECT_EQ(play_sound_count(51), 0);
    // Closing: frame 2 and below block from 32768 units, closed at 49152.
    EXPECT_EQ(steps_until([&] { return !passable(); }), 31);
    EXPECT_EQ(play_sound_count(51), 1);
    EXPECT_EQ(front().state, WALL_DOOR_CLOSING);
    // The 31 steps before and these 15 make 46, as many as the opening took to reach its last
    // frame.
    EXPECT_EQ(steps_until([&] { return front().state == WALL_DOOR_CLOSED; }), 15);
    EXPECT_EQ(back().state, WALL_DOOR_CLOSED);
    EXPECT_EQ(overlay(), FRAME0);
    EXPECT_EQ(Num_open_doors, 0);
}

TEST_F(Doors, AManualDoorStaysOpen)
{
    load(WALL_DOOR, 0);
    wall_open_door(&Segments[0], 4);
    // Without the automatic flag the door leaves the list of moving doors when it reaches its last
    // frame, so no later step can close it.
    EXPECT_EQ(steps_until([&] { return Num_open_doors == 0; }), 46);
    EXPECT_TRUE(passable());
    EXPECT_EQ(overlay(), FRAME0 + 3);
    // 600 steps are about ten seconds, twice the wait of an automatic door.
    for (int i = 0; i < 600; i++)
        wall_frame_process();
    EXPECT_TRUE(passable());
}

TEST_F(Doors, UsingAClosingDoorTurnsItBackFromItsFrame)
{
    load(WALL_DOOR, WALL_DOOR_AUTO);
    wall_open_door(&Segments[0], 4);
    steps_until([&] { return front().state == WALL_DOOR_CLOSING; });
    // 25 steps make 27300 units of closing, one whole frame of 16384 down from frame 3.
    for (int i = 0; i < 25; i++)
        wall_frame_process();
    ASSERT_EQ(overlay(), FRAME0 + 2) << "25 steps into the closing";
    EXPECT_EQ(zol_wall_use_door(&Segments[1], 5, ConsoleObject, 0), WHP_DOOR) << "from the other side";
    EXPECT_EQ(front().state, WALL_DOOR_OPENING);
    EXPECT_EQ(Num_open_doors, 1);
    wall_frame_process();
    EXPECT_EQ(overlay(), FRAME0 + 2) << "no jump back to the first frame";
    // The reversal mirrors the time within the clip's 65536 units: 65536 - 27300 = 38236. The
    // single step above brings it to 39328, still frame 2, and nine more reach 49156, just past
    // the 49152 of the last frame. A restart from zero would need 46 steps.
    EXPECT_EQ(steps_until([&] { return front().state == WALL_DOOR_WAITING; }), 9);
}

TEST_F(Doors, AnAutomaticDoorWaitsForItsDoorwayToClear)
{
    load(WALL_DOOR, WALL_DOOR_AUTO);
    // The robot belongs to the second cube, but with radius 2 at 21 it reaches from 19 to 23 along
    // the row and so stands across the doorway.
    object *creature = play_object(OBJ_ROBOT, 0, 1, play_v(0, 0, 21), 2 * F, CT_AI, MT_NONE, RT_NONE);
    wall_open_door(&Segments[0], 4);
    for (int i = 0; i < 600; i++)
        wall_frame_process();
    EXPECT_TRUE(passable());
    EXPECT_EQ(Num_open_doors, 1);
    EXPECT_EQ(overlay(), FRAME0 + 3);
    obj_delete((int)(creature - Objects));
    // 46 steps are the full length of a closing, so none of it was used up while the doorway was
    // blocked.
    EXPECT_EQ(steps_until([&] { return front().state == WALL_DOOR_CLOSED; }), 46);
}

TEST_F(Doors, LockedDoorsAndTheUseKey)
{
    const char *cant_open = "You cannot open that door";
    const char *saved = Text_string[132];
    Text_string[132] = cant_open;
    struct {
        // Tells zol_wall_use_door whether this user may undo a lock. Without it the key on the
        // door makes no difference; with it a blue or red key still holds the door shut, while a
        // gold key or none lets it open.
        int can_unlock;
        uint8_t keys;
        int result;
        const char *message;
    } cases[] = {
        {0, KEY_NONE, WHP_NO_KEY, cant_open},
        {0, KEY_GOLD, WHP_NO_KEY, cant_open},
        {1, KEY_BLUE, WHP_NO_KEY, "Strong magic prevents you from unlocking this door."},
        {1, KEY_RED, WHP_NO_KEY, "Strong magic prevents you from unlocking this door."},
        {1, KEY_GOLD, WHP_DOOR, nullptr},
        {1, KEY_NONE, WHP_DOOR, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.can_unlock) + " " + std::to_string(c.keys));
        load(WALL_DOOR, WALL_DOOR_LOCKED);
        // load sets both faces to KEY_NONE, so the key of the case is put on after it and on both
        // walls.
        front().keys = back().keys = c.keys;
        EXPECT_EQ(zol_wall_use_door(&Segments[0], 4, ConsoleObject, c.can_unlock), c.result);
        // The lock sound is expected in all six cases, also in the two where the door opens.
        EXPECT_EQ(play_sound_count(SOUND_DOOR_LOCKED), 1);
        EXPECT_EQ(Zol_display_messages, c.message ? 1 : 0);
        if (c.message) {
            EXPECT_STREQ(Msg_last, c.message) << c.message;
        }
        EXPECT_EQ(front().state, c.result == WHP_DOOR ? WALL_DOOR_OPENING : WALL_DOOR_CLOSED);
        EXPECT_TRUE(front().flags & WALL_DOOR_LOCKED) << "the lock stays";
    }
    Text_string[132] = saved;
    load(WALL_OPEN, 0);
    EXPECT_EQ(zol_wall_use_door(&Segments[0], 4, ConsoleObject, 1), WHP_NOT_SPECIAL);
}

TEST_F(Doors, ADoorsNoticeIsShownOncePerDoorway)
{
    load(WALL_DOOR, WALL_DOOR_AUTO | WALL_DOOR_NOTICE);
    // Both faces carry the notice flag, so the use from the other side below would show a second
    // notice if the first had cleared it on one wall alone.
    back().flags = front().flags;
    const char *notice = Text_string[949];
    Text_string[949] = "A notice"; // the window counts only texts that are not empty
    EXPECT_EQ(zol_wall_use_door(&Segments[0], 4, ConsoleObject, 0), WHP_DOOR);
    EXPECT_EQ(play_sound_count(SOUND_DOOR_NOTICE), 1);
    EXPECT_EQ(Zol_display_messages, 1);
    // Shuts the door again at once, so that the next use is a fresh opening and not a use of a
    // moving door.
    wall_close_door(0);
    EXPECT_EQ(zol_wall_use_door(&Segments[0], 4, ConsoleObject, 0), WHP_DOOR);
    wall_close_door(0);
    EXPECT_EQ(zol_wall_use_door(&Segments[1], 5, ConsoleObject, 0), WHP_DOOR);
    EXPECT_EQ(play_sound_count(SOUND_DOOR_NOTICE), 1);
    EXPECT_EQ(Zol_display_messages, 1);
    Text_string[949] = notice;
}

TEST_F(Doors, ClosingOnRequest)
{
    load(WALL_DOOR, WALL_DOOR_AUTO);
    wall_open_door(&Segments[0], 4);
    // This request comes while the door is still opening and has to be ignored.
    zol_wall_start_close(&Segments[0], 4);
    EXPECT_EQ(front().state, WALL_DOOR_OPENING) << "only a waiting door is turned to closing";
    steps_until([&] { return front().state == WALL_DOOR_WAITING; });
    // The request comes from the far side and must still turn the whole doorway.
    zol_wall_start_close(&Segments[1], 5);
    EXPECT_EQ(front().state, WALL_DOOR_CLOSING);
    EXPECT_EQ(steps_until([&] { return front().state == WALL_DOOR_CLOSED; }), 46);

    // An open door out of the list closes at once.
    front().flags |= WALL_DOOR_OPENED;
    // The door has finished closing and left the list by now. Setting the flag on both walls and
    // the last frame on the near side imitates a door that was built open.
    back().flags |= WALL_DOOR_OPENED;
    Segments[0].sides[4].tmap_num2 = FRAME0 + 3;
    zol_wall_start_close(&Segments[0], 4);
    EXPECT_FALSE(passable());
    EXPECT_EQ(overlay(), FRAME0);
    // The second sound is that of the immediate closing; the first came from the timed one.
    EXPECT_EQ(play_sound_count(51), 2);
}

TEST_F(Doors, KeysAndLocksStopThePlayersHitsWithAMessageWhenMovingIn)
{
    const char *saved14 = Text_string[14], *saved15 = Text_string[15];
    Text_string[14] = "YELLOW";
    Text_string[15] = "ACCESS DENIED";
    load(WALL_DOOR, 0);
    front().keys = KEY_GOLD;
    object *p = play_player(0, play_v(0, 0, 15));
    // Side 4 lies towards larger z, so a positive z velocity moves the player into the door and
    // the negative one below moves him away from it.
    p->mtype.phys_info.velocity = play_v(0, 0, 10);
    EXPECT_EQ(wall_hit_process(&Segments[0], 4, F, 0, p), WHP_NO_KEY);
    // The message is text 14, a space and text 15.
    EXPECT_STREQ(Msg_last, "YELLOW ACCESS DENIED");
    EXPECT_EQ(Zol_display_messages, 1);
    p->mtype.phys_info.velocity = play_v(0, 0, -10);
    Text_string[15] = "NO ENTRY"; // else a repeat, which the HUD would not show again
    EXPECT_EQ(wall_hit_process(&Segments[0], 4, F, 0, p), WHP_NO_KEY);
    EXPECT_EQ(Zol_display_messages, 1) << "no message backing into it";
    EXPECT_EQ(wall_hit_process(&Segments[0], 4, F, 1, p), WHP_NOT_SPECIAL) << "another player's hit";
    Players[0].flags |= PLAYER_FLAGS_GOLD_KEY;
    // The player is still moving away here: holding the key opens the door whatever the direction,
    // as direction matters for the message alone.
    EXPECT_EQ(wall_hit_process(&Segments[0], 4, F, 0, p), WHP_DOOR);
    EXPECT_EQ(front().state, WALL_DOOR_OPENING);
    Text_string[14] = saved14;
    Text_string[15] = saved15;
}

TEST_F(Doors, BlastableFramesFollowTheHitPoints)
{
    struct {
        // A threshold has to be passed and not just reached. With four frames each stands for 25.0
        // points of damage: 25.0 keeps frame 0, one unit more shows frame 1, and one unit above
        // 75.0 blasts the wall although it has hit points left.
        fix damage;
        int frame; // -1: blasted
    } cases[] = {{0, -2}, {1, 0}, {25 * F, 0}, {25 * F + 1, 1}, {50 * F + 1, 2}, {75 * F, 2}, {75 * F + 1, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.damage);
        load(WALL_BLASTABLE, 0, 0, WALL_HPS);
        if (c.damage) {
            EXPECT_EQ(wall_hit_process(&Segments[0], 4, c.damage, 0, ConsoleObject), WHP_BLASTABLE);
        }
        EXPECT_EQ(back().wall_hp, front().wall_hp);
        // -2 marks the case without any hit, which checks the picture straight after loading.
        if (c.frame == -2) {
            EXPECT_EQ(overlay(), FRAME0);
        } else if (c.frame >= 0) {
            EXPECT_EQ(overlay(), FRAME0 + c.frame);
            EXPECT_FALSE(front().flags & WALL_BLASTED);
        } else {
            EXPECT_EQ(overlay(), FRAME0 + 3) << "a wall that does not explode shows its last frame";
            EXPECT_TRUE(front().flags & WALL_BLASTED);
            EXPECT_TRUE(back().flags & WALL_BLASTED);
            EXPECT_TRUE(passable());
        }
    }
}

TEST_F(Doors, AnExplodingWallBurstsOnceBlasted)
{
    load(WALL_BLASTABLE, 0, 0, WALL_HPS);
    WallAnims[0].flags = WCF_EXPLODES;
    // 80.0 is above the 75.0 that blasts a wall with this clip, so one hit is enough.
    wall_damage(&Segments[0], 4, 80 * F);
    EXPECT_TRUE(front().flags & WALL_BLASTED);
    EXPECT_EQ(overlay(), FRAME0) << "the burst shows the last frame later";
    EXPECT_EQ(play_sound_count(SOUND_EXPLOSION), 1);
    wall_damage(&Segments[0], 4, 80 * F);
    EXPECT_EQ(play_sound_count(SOUND_EXPLOSION), 1) << "a blasted wall takes no more damage";
}

// Damaged animations: no clip, an empty clip, a clip shorter than its frames.
TEST_F(Doors, WallsWithoutAUsableAnimationStillWork)
{
    load(WALL_BLASTABLE, 0, -1, WALL_HPS);
    // With the four-frame clip 60.0 would change the picture. Here there is no frame to pick, so
    // hit points alone decide, and the 40.0 below takes the last of them.
    wall_damage(&Segments[0], 4, 60 * F);
    EXPECT_FALSE(front().flags & WALL_BLASTED);
    wall_damage(&Segments[0], 4, 40 * F);
    EXPECT_TRUE(front().flags & WALL_BLASTED) << "blasted once its hit points are gone";
    EXPECT_EQ(overlay(), FRAME0);

    load(WALL_BLASTABLE, 0, 1, WALL_HPS); // clip 1 has no frames
    // Called from the far side, and the flag is then checked on the near one.
    wall_destroy(&Segments[1], 5);
    EXPECT_TRUE(front().flags & WALL_BLASTED);

    load(WALL_DOOR, WALL_DOOR_AUTO, 1);
    WallAnims[1].num_frames = 0;
    wall_open_door(&Segments[0], 4);
    EXPECT_EQ(front().state, WALL_DOOR_CLOSED) << "a door without frames does not move";

    load(WALL_DOOR, WALL_DOOR_AUTO, 1);
    // 10 / 20 is 0 in integers, so a time per frame worked out from this clip is zero and must not
    // be divided by.
    WallAnims[1].play_time = 10; // 10 units for 20 frames
    WallAnims[1].num_frames = 20;
    for (int i = 0; i < 20; i++)
        WallAnims[1].frames[i] = (int16_t)(FRAME0 + i);
    wall_open_door(&Segments[0], 4);
    wall_frame_process();
    EXPECT_EQ(front().state, WALL_DOOR_WAITING) << "one step shows the whole clip";
    EXPECT_EQ(overlay(), FRAME0 + 19);
    // The first step has been spent already, so 300 more bring the end of the wait at step 301,
    // and one closing step covers the whole short clip.
    EXPECT_EQ(steps_until([&] { return front().state == WALL_DOOR_CLOSED; }), 301);
}

TEST_F(Doors, NoRoomForAMovingDoorLeavesItClosed)
{
    load(WALL_DOOR, WALL_DOOR_AUTO);
    // 199 doors move already (the second doorway stands for all of them).
    for (int i = 0; i < MAX_DOORS - 1; i++)
        ActiveDoors[i] = active_door{1, {2, -1}, {3, -1}, 0};
    Num_open_doors = MAX_DOORS - 1;
    Walls[2].state = Walls[3].state = WALL_DOOR_OPENING;
    wall_open_door(&Segments[0], 4);
    // The list is refused at MAX_DOORS - 1 entries, so its last slot stays free. A refused door
    // keeps its state and makes no sound, as if it had not been used.
    EXPECT_EQ(Num_open_doors, MAX_DOORS - 1);
    EXPECT_EQ(front().state, WALL_DOOR_CLOSED);
    EXPECT_EQ(play_sound_count(50), 0);
    // Lowering the count drops the last entry and leaves room for exactly one more door.
    Num_open_doors = MAX_DOORS - 2;
    wall_open_door(&Segments[0], 4);
    EXPECT_EQ(Num_open_doors, MAX_DOORS - 1) << "the 199th still moves";
    EXPECT_EQ(front().state, WALL_DOOR_OPENING);
}

TEST_F(Doors, IllusionsAreSwitchedOnBothSides)
{
    load(WALL_ILLUSION, 0, -1);
    EXPECT_EQ(wall_is_doorway(&Segments[0], 4) & (WID_FLY_FLAG | WID_RENDER_FLAG), WID_FLY_FLAG | WID_RENDER_FLAG);
    // Switching off from one side and on again from the other shows that either face works the
    // whole doorway.
    wall_illusion_off(&Segments[1], 5);
    EXPECT_TRUE(front().flags & WALL_ILLUSION_OFF);
    EXPECT_TRUE(back().flags & WALL_ILLUSION_OFF);
    EXPECT_EQ(wall_is_doorway(&Segments[0], 4), WID_NO_WALL);
    wall_illusion_on(&Segments[0], 4);
    EXPECT_FALSE(front().flags & WALL_ILLUSION_OFF);
    EXPECT_FALSE(back().flags & WALL_ILLUSION_OFF);
}

TEST_F(Doors, StuckWeaponsGoWithTheirDoorOrWhenTheirSlotComesUp)
{
    load(WALL_DOOR, WALL_DOOR_AUTO);
    object *in_door = play_weapon(1, 0, play_v(0, 0, 19), play_v(0, 0, 0), -1);
    object *in_second = play_weapon(1, 1, play_v(0, 0, 39), play_v(0, 0, 0), -1);
    object *gone = play_weapon(1, 1, play_v(0, 0, 38), play_v(0, 0, 0), -1);
    add_stuck_object(in_door, 0, 4);   // wall 0
    add_stuck_object(in_second, 1, 4); // wall 2
    add_stuck_object(gone, 1, 4);
    EXPECT_EQ(Num_stuck_objects, 3);
    // A record is tied to its object by the signature too, so a changed one marks the record as
    // stale even though the object is still there.
    gone->signature += 1000; // the slot was reused
    // FrameCount runs over 0, 1 and 2 so that the slots of all three records get their turn.
    for (FrameCount = 0; FrameCount < 3; FrameCount++)
        remove_obsolete_stuck_objects();
    EXPECT_EQ(Num_stuck_objects, 1) << "wall 0's weapon and the stale one are forgotten";
    // The survivor keeps its slot: records are not moved together when others go.
    EXPECT_EQ(Stuck_objects[1].wallnum, 2);
    wall_open_door(&Segments[1], 4);
    wall_frame_process();
    EXPECT_EQ(Num_stuck_objects, 0);
    // The weapon is not deleted on the spot but given a quarter of a second to live.
    EXPECT_EQ(in_second->lifeleft, F / 4) << "it falls out of the opening door";
}
