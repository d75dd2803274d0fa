// The AI image of the level state: its bytes as python3's struct reads
// them, the record's AI values, and what a restore repairs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/base/lebytes.h"
#include "engine/behaviour/aiimage.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/objrec.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/setups/objlayer.h"

// Writes one creature's AI state into a byte image and a record, restores it from them, and checks
// the values in both directions. Before each test the fixture sets up a level with one
// AI-controlled object, whose number n selects its entry in both Objects and Ail. A test either
// fills Ail[n] and calls zol_ai_to_image, or builds the two buffers by hand and calls
// zol_ai_from_image, which takes some values from each of them. Time checks depend on the global
// GameTime, so it has to be set before the restore.
class AiImage : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-aiimage"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(4);
        objlayer_tables("$MONSTER name=Kobold max_hit_points=8\n");
        monster_ext_build();
        o = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 30), CT_AI, MT_PHYSICS, RT_NONE);
        n = (int)(o - Objects);
    }
    void TearDown() override { objlayer_end(); }
    object *o = nullptr;
    int n = 0;
};

// Passes the image as hex text to an independent reader, so a layout mistake shared by the
// engine's own writer and reader would still show. The format covers 6 + 2 + 8 + 28 = 44 bytes and
// struct.unpack accepts no other length, so AI_IMAGE_SIZE must be 44. It yields 14 numbers: six
// bytes, one 16-bit value and seven 32-bit values. If the pipe cannot be opened or python prints
// nothing, the result is empty and the caller's comparison fails.
static std::string python_reads(const uint8_t *image)
{
    std::string hex;
    char b[3];
    for (int i = 0; i < AI_IMAGE_SIZE; i++) {
        std::snprintf(b, sizeof b, "%02x", image[i]);
        hex += b;
    }
    std::string cmd = "python3 -c \"import struct,sys; v=struct.unpack('<6Bh8x6ii', bytes.fromhex('" + hex +
                      "')); sys.stdout.write(' '.join(map(str, v)))\"";
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    return out;
}

TEST_F(AiImage, BytesAsAStructReaderSeesThem)
{
    creature_ai &ai = Ail[n];
    ai.awareness = 3;
    ai.blocked = 1;
    ai.script_walk = 1;
    ai.mode = AIM_CHASE_OB;
    ai.player_visible = 1;
    ai.move_flags = 0x28;
    ai.walk_goal = -2;
    ai.alert_time = 0x30000;
    ai.contact_time = -5;
    ai.attack_sound_time = 0x12345678;
    ai.next_attack_sound = 7;
    ai.time_acc = -0x8000;
    ai.next_time = 0x50000;
    ai.morale = -3;
    uint8_t image[AI_IMAGE_SIZE], record[AI_STATE_RECORD_SIZE] = {};
    // The filler exposes two mistakes: a write into bytes 8 to 15, which must still hold 0xAB
    // afterwards, and a field the writer leaves out, which would decode as a wrong number.
    std::memset(image, 0xAB, sizeof image);
    zol_ai_to_image(n, image, record);
    EXPECT_EQ(python_reads(image), "3 1 1 3 1 40 -2 196608 -5 305419896 7 -32768 327680 -3");
    for (int i = 8; i < 16; i++)
        EXPECT_EQ(image[i], 0xAB) << "byte " << i << " is the writer's";
    // Only a walk under way is stored: script_walk 1 gives byte 1, while 2, the arrived state,
    // gives 0.
    ai.script_walk = 2;
    zol_ai_to_image(n, image, record);
    EXPECT_EQ(image[2], 0) << "arrived is no walk";
}

TEST_F(AiImage, RecordValuesGoBackAndForth)
{
    creature_ai &ai = Ail[n];
    ai.regen_time = 0x11223344;
    ai.bump_obj = 12;
    ai.bump_count = 4;
    ai.target = 0;
    ai.floor_dropped = 1;
    ai.cycle_byte = 9;
    ai.cast_time = 0x70000;
    ai.act = 2;
    uint8_t image[AI_IMAGE_SIZE] = {}, record[AI_STATE_RECORD_SIZE] = {};
    // Bits already in this byte must survive the save. The dropped flag adds only 0x20, so 0x41
    // becomes 0x61.
    record[AIR_FLOOR_BYTE] = 0x41;
    zol_ai_to_image(n, image, record);
    EXPECT_EQ(read_i32le(record + AIR_REGEN_TIME), 0x11223344);
    EXPECT_EQ(read_i16le(record + AIR_BLOCKER), 12);
    EXPECT_EQ(read_i16le(record + AIR_BLOCKED_COUNT), 4);
    EXPECT_EQ(record[AIR_FLOOR_BYTE], 0x61) << "the byte's other bits stay";
    EXPECT_EQ(record[AIR_CYCLE_BYTE], 9);
    EXPECT_EQ(read_i32le(record + AIR_NEXT_SPELL), 0x70000);
    // This record byte carries ai.act, which is 2 here; ai.awareness travels in byte 0 of the
    // image.
    EXPECT_EQ(record[AIR_AWARENESS], 2);
    // The restore takes the object's zol_flags from this field, so a known value is put there
    // between save and restore.
    write_u32le(record + AIR_FLAGS, ZF_HOSTILE | 3);
    // Clearing the entry means the nonzero values checked below can only come from the two
    // buffers.
    std::memset(&ai, 0, sizeof ai);
    // The saved cast_time is 0x70000, or 7 s. After the restore it equals the 40 s clock, so the
    // stored time itself is not brought back.
    GameTime = 40 * F1_0;
    zol_ai_from_image(n, image, record);
    EXPECT_EQ(ai.regen_time, 0x11223344);
    EXPECT_EQ(ai.bump_obj, 12);
    EXPECT_EQ(ai.floor_dropped, 1);
    EXPECT_EQ(ai.cycle_byte, 9);
    EXPECT_EQ(ai.act, 2);
    EXPECT_EQ(ai.target, 0);
    EXPECT_EQ(ai.cast_time, GameTime) << "the next spell is due now";
    EXPECT_EQ(o->zol_flags, ZF_HOSTILE | 3);
}

// What a restore repairs: levels above 5, targets other than the player,
// modes of a door or the home walk, the path, a start time far ahead, and
// animations outside their state.
TEST_F(AiImage, RestoreRepairsWhatAStateMayHold)
{
    struct {
        uint8_t alert, mode;
        int32_t target;
        uint8_t want_alert, want_mode;
        int32_t want_target;
    } cases[] = {
        {9, AIM_HOME, 7, 5, AIM_WANDER, -1},
        {2, AIM_OPENDOOR, -1, 2, AIM_WANDER, -1},
        {5, AIM_RUN_FROM, 0, 5, AIM_RUN_FROM, 0},
        {0, 200, 1, 0, AIM_WANDER, -1},
    };
    for (auto &c : cases) {
        creature_ai &ai = Ail[n];
        // Each mode that the restore rejects is expected to end as AIM_WANDER, the value set here
        // beforehand.
        ai.mode = AIM_WANDER; // the level start's
        ai.path_count = 5;
        ai.path_index = 3;
        uint8_t image[AI_IMAGE_SIZE] = {}, record[AI_STATE_RECORD_SIZE] = {};
        image[0] = c.alert;
        image[3] = c.mode;
        // Offset 36 holds next_time. A start at 100 s with the clock at 10 s is 90 s ahead, so it
        // is pulled back to the clock.
        write_i32le(image + 36, 100 * F1_0);
        write_i32le(record + AIR_TARGET, c.target);
        // The two states are accepted or refused as a pair: goal state 9 is out of range, so the
        // current state from the record is dropped too and the object keeps AIS_REST.
        record[AIR_CUR_STATE] = AIS_LOCK;
        record[AIR_GOAL_STATE] = 9;
        o->ctype.ai_info.flags[AI_CUR_STATE] = AIS_REST;
        // The stored frame is the first one of ANIM_RUN and does not belong to ANIM_WALK, so the
        // object stays in ANIM_STAND.
        write_u16le(record + AIR_ANIM_STATE, ANIM_WALK);
        write_i32le(record + AIR_FRAME, Zol_anim_first[ANIM_RUN]);
        o->anim_state = ANIM_STAND;
        GameTime = 10 * F1_0;
        zol_ai_from_image(n, image, record);
        EXPECT_EQ(ai.awareness, c.want_alert);
        EXPECT_EQ(ai.mode, c.want_mode) << (int)c.mode;
        EXPECT_EQ(ai.target, c.want_target);
        EXPECT_EQ(ai.path_count, 0);
        EXPECT_EQ(ai.next_time, GameTime) << "a start more than 1 s ahead";
        EXPECT_EQ(obj_cur_state(o), AIS_REST) << "a goal state out of range keeps both";
        EXPECT_EQ(o->anim_state, ANIM_STAND) << "a frame outside its state";
    }
}

// A creature saved on a script walk to its home segment plans its path
// again and restarts the walk; one going elsewhere only gets the path.
TEST_F(AiImage, ScriptWalksRestartHomeward)
{
    // The walk restarts only if the home segment equals the goal and the script number is not 0.
    // The second case fails on home 1 against goal 2, the third on script number 0; all three
    // still get the two-segment path.
    struct {
        int home, goal, script, walks;
    } cases[] = {{2, 2, 5, 1}, {1, 2, 5, 0}, {2, 2, 0, 0}};
    for (auto &c : cases) {
        o->ctype.ai_info.shelter_segment = (int16_t)c.home;
        // The entry is shared by all cases, so a walk restarted in the first one must not carry
        // over into the next.
        Ail[n].script_walk = 0;
        uint8_t image[AI_IMAGE_SIZE] = {}, record[AI_STATE_RECORD_SIZE] = {};
        image[2] = 1;
        image[3] = AIM_FOL_PATH;
        write_u16le(image + 6, (uint16_t)c.goal);
        write_u32le(record + AIR_FLAGS, (uint32_t)c.script);
        zol_ai_from_image(n, image, record);
        EXPECT_EQ(Ail[n].mode, AIM_FOL_PATH);
        EXPECT_EQ(Ail[n].path_count, 2) << "a new path from segment 1 to 2";
        EXPECT_EQ(Ail[n].script_walk, c.walks) << c.home << " " << c.script << ": the walk restarts";
    }
    uint8_t image[AI_IMAGE_SIZE] = {}, record[AI_STATE_RECORD_SIZE] = {};
    image[3] = AIM_FOL_PATH;
    write_u16le(image + 6, 99);
    zol_ai_from_image(n, image, record);
    EXPECT_EQ(Ail[n].path_count, 0) << "no valid goal segment";
}
