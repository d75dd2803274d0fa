// Demos: a recording made with F5 twice read back by a python3 reader of
// our own, the sizes of object records, the orientation packing, the empty
// HUD message, the name proposals, the frame length bound, playback of the
// recorded score, stepping back, rewinding and the end, a refused old
// demo, damaged demos played under the sanitizers, and the values no
// recording holds (refused by name) or whose sums outgrow 32 bits.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/key.h"
#include "engine/base/lebytes.h"
#include "engine/base/datafiles.h"
#include "engine/world/gamemine.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/newdemo.h"
#include "engine/game/player.h"
#include "engine/gameplay/boss.h"
#include "engine/ui/gauges.h"
#include "engine/ui/hud.h"
#include "engine/world/object.h"
#include "engine/world/gamestate.h"
#include "engine/world/segment.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/writers/demo_writer.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/guards/log_capture.h"

namespace {

// Records small demos in a made level and checks them in three ways: with a separate python3
// reader, by the bytes of single object records, and by playing them. The Demo fixture sets up the
// level and the player whose values go into the header; record() writes dive.dem, and step() makes
// one call of the player in a given mode. Playback writes to the same globals the recording was
// made from, so tests clear those before they compare. Demos with values that no recording holds
// come from demo_file() or from patched bytes.
constexpr fix U = F1_0;

const char *Given_name = "dive";
// Answers the recorder's question for a file name without a menu. It copies at most 8 characters
// and the closing zero, so the caller's buffer needs 9 bytes.
int give_name(char *name)
{
    std::snprintf(name, 9, "%s", Given_name);
    return 1;
}
// Takes the place of the level loader during playback: only the number is noted, and the mine that
// SetUp() loaded stays.
void keep_level(int level)
{
    Current_level_num = level;
}

class Demo : public testing::Test {
protected:
    // Held by pointer so that the scratch directory lasts from SetUp() to the reset at the end of
    // TearDown(); the demos are named relative to it.
    std::unique_ptr<ScratchCwd> cwd;
    std::vector<uint8_t> mine;
    void SetUp() override
    {
        cwd = std::make_unique<ScratchCwd>("demo");
        mine = lw_build(lw_cube_row(3));
        ASSERT_EQ(load_mine_data_zol(mine.data(), (int32_t)mine.size(), 20), 0);
        init_objects();
        // One model without submodels is enough: an object drawn with model 0 then has no joint
        // angles in its record.
        N_polygon_models = 1;
        Polygon_models[0].n_models = 0;
        Player_ship.model = 0;
        Player_num = 0;
        Players[0] = player{};
        Players[0].energy = 100 * U;
        Players[0].shields = 100 * U;
        // These odd values come back in the demo's header, where the reader and the playback test
        // look for them.
        Players[0].score = 1234;
        Players[0].laser_grade = 2;
        Players[0].gun_ammo[1] = 77;
        Primary_weapon = Secondary_weapon = 0; // the header's weapons, whatever a test before chose
        Cheats_enabled = 0;                    // the recorded points count
        ConsoleObject = Viewer = &Objects[0];
        ConsoleObject->render_type = RT_POLYOBJ;
        ConsoleObject->pos = {0, 0, 10 * U};
        Current_level_num = 1;
        Last_level = 1;
        Last_secret_level = 0;
        Game_mode = GM_NORMAL;
        // The game's count starts at 100 on purpose: a recording numbers its own frames from 1,
        // and the tests expect those numbers.
        FrameCount = 100;
        FrameTime = 1092;
        GameTime = 10 * U;
        Newdemo_ask_name = give_name;
        Newdemo_load_level = keep_level;
        Given_name = "dive";
    }
    void TearDown() override
    {
        // A playback that a test left running is ended by its own function first, while its demo
        // file still exists.
        if (Newdemo_state == ND_STATE_PLAYBACK)
            newdemo_stop_playback();
        Newdemo_state = ND_STATE_NORMAL;
        N_polygon_models = 0;
        cwd.reset();
    }
    // A powerup at z that moves 1 unit a frame.
    static int powerup(fix z)
    {
        // The cubes of the row are 20 units long, so z / 20 units gives the segment: z = 30 lies
        // in segment 1.
        fix_vector pos{0, 0, z};
        return obj_create(OBJ_POWERUP, 1, z / (20 * U), &pos, nullptr, U, CT_POWERUP, MT_PHYSICS, RT_POWERUP);
    }
    // Records n frames; each moves the powerup and adds 10 points.
    static void record_frames(int n, int obj)
    {
        for (int i = 0; i < n; i++) {
            FrameCount++;
            Objects[obj].pos.z += U;
            // The frame has to be started first, since the object and score events that follow
            // belong to the frame last started. With 10 points a frame, n frames end at a score of
            // 1234 + 10 * n.
            newdemo_record_start_frame(FrameCount, FrameTime);
            newdemo_record_viewer_object(ConsoleObject);
            newdemo_record_render_object(&Objects[obj]);
            add_points_to_score(10);
        }
    }
    // Recording started, n frames, stopped (F5 twice): the demo "dive.dem".
    void record(int n)
    {
        int obj = powerup(30 * U);
        ASSERT_GE(obj, 0);
        Objects[obj].signature = 77; // the player's is 0
        newdemo_start_recording();
        ASSERT_EQ(Newdemo_state, ND_STATE_RECORDING);
        record_frames(n, obj);
        newdemo_stop_recording();
        ASSERT_EQ(Newdemo_state, ND_STATE_NORMAL);
    }
    static void step(int vcr)
    {
        // The mode is set before every call because the player changes it by itself, for example
        // to paused after a single step.
        Newdemo_vcr_state = vcr;
        newdemo_playback_one_frame();
    }
};

// Our reader written apart: the header, the level record, the frames
// walked back from the trailer by their length fields.
const char *Reader = R"(
import struct,sys
d=open(sys.argv[1],'rb').read()
code,ver,gt=d[0],d[1],d[2]
time,mode,score=struct.unpack_from('<iii',d,3)
p=15
prim=struct.unpack_from('<5h',d,p); p+=10
sec=struct.unpack_from('<5h',d,p); p+=10
laser=d[p]; p+=1
n=d[p]; mission=d[p+1:p+1+n]; p+=1+n
energy,shields=d[p],d[p+1]; p+=2
flags,=struct.unpack_from('<i',d,p); p+=4
pw,sw=d[p],d[p+1]; p+=2
print('header',code,ver,gt,mode,score,prim[1],laser,energy,shields,pw,sw,mission[-1])
print('level',d[p],d[p+1],d[p+2])
first=p+3
size,=struct.unpack_from('<h',d,len(d)-4)
end=len(d)-4-size-1
print('trailer',len(d)-end,size,d[end],d[-2],d[-1])
frames=[]
at=end
length,=struct.unpack_from('<h',d,end+1)
while at>first:
  at-=length
  assert d[at]==2, at
  num,=struct.unpack_from('<i',d,at+3)
  frames.append(num)
  length,=struct.unpack_from('<h',d,at+1)
print('frames',at==first,sorted(frames)==frames[::-1],len(frames),frames[-1],frames[0])
escore,=struct.unpack_from('<i',d,end+1+2+2+2+4+1+1+4+1+1+20+1)
print('end score',escore)
)";

TEST_F(Demo, ARecordingHasHeaderLevelFramesAndTrailer)
{
    record(5);
    write_file("reader.py", std::string(Reader));
    // A frame's header holds the length of the frame before it, so the reader walks back from the
    // trailer. The first True says that it landed exactly on the byte after the level record, the
    // second that the numbers rise without a break in order. The end record and trailer take 1 +
    // 43 + 4 = 48 bytes, and the end score is 1234 + 5 * 10 = 1284.
    EXPECT_EQ(command_output("python3 reader.py dive.dem"), "header 1 13 2 0 1234 77 2 100 100 0 0 0\n"
                                                            "level 28 1 1\n"
                                                            "trailer 48 43 0 1 0\n"
                                                            "frames True True 5 1 5\n"
                                                            "end score 1284\n");
    EXPECT_FALSE(std::ifstream(DEMO_TEMP_NAME).good()) << "the temporary file is renamed";
}

// Many flushes of the output buffer: every frame is where its length
// fields say.
TEST_F(Demo, ARecordingLongerThanTheBufferReadsBackWhole)
{
    record(3000);
    std::vector<uint8_t> d = read_file("dive.dem");
    // More than four times 65536 bytes, so the size proves that the recording went out in several
    // pieces. The recorder's own count must match the file, or a piece was lost or written twice.
    ASSERT_GT(d.size(), 4u * 65536);
    EXPECT_EQ((int32_t)d.size(), Newdemo_num_written);
    write_file("reader.py", std::string(Reader));
    std::string out = command_output("python3 reader.py dive.dem");
    EXPECT_NE(out.find("frames True True 3000 1 3000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("end score 31234\n"), std::string::npos) << out;
}

// A write that fails stops the recording and says why.
TEST_F(Demo, AFailedWriteStopsTheRecording)
{
    struct stat st;
    if (stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode))
        GTEST_SKIP() << "no /dev/full";
    // The recorder's temporary file leads to /dev/full, which opens normally but refuses each
    // write for lack of space. The recording therefore starts, and the failure shows only once
    // buffered bytes are written out.
    ASSERT_EQ(symlink("/dev/full", DEMO_TEMP_NAME), 0);
    int obj = powerup(30 * U);
    newdemo_start_recording();
    ASSERT_EQ(Newdemo_state, ND_STATE_RECORDING);
    // Up to 3000 frames, as many as fill the buffer several times in the test above; the loop ends
    // as soon as the recorder has stopped itself.
    for (int i = 0; i < 3000 && Newdemo_state == ND_STATE_RECORDING; i++)
        record_frames(1, obj);
    EXPECT_EQ(Newdemo_state, ND_STATE_NORMAL);
    EXPECT_EQ(Newdemo_no_space, 2);
}

TEST_F(Demo, RecordSizesAndPacking)
{
    uint8_t buf[ND_MAX_OBJECT_RECORD];
    object o{};
    o.type = OBJ_POWERUP;
    o.render_type = RT_NONE;
    // Only the render type and the type are written for an object that is not drawn. A camera with
    // the same render type gets a full record.
    EXPECT_EQ(nd_pack_object(&o, buf), 2) << "render type 0, not a camera";
    o.type = OBJ_CAMERA;
    EXPECT_GT(nd_pack_object(&o, buf), 2);
    // A boss writes its cloak byte.
    N_robot_types = 2;
    Robot_info[1].boss_flag = 1;
    Robot_info[0].boss_flag = 0;
    Robot_info[0].model_num = Robot_info[1].model_num = 0;
    object r{};
    r.type = OBJ_ROBOT;
    r.render_type = RT_POLYOBJ;
    r.segnum = 0;
    r.id = 0;
    // The same robot is packed twice with nothing changed but its id, so the one byte of
    // difference can only be the boss's.
    int plain = nd_pack_object(&r, buf);
    r.id = 1;
    EXPECT_EQ(nd_pack_object(&r, buf), plain + 1);
    Robot_info[1].boss_flag = 0;
    N_robot_types = 0;
    // An element is shifted right by 9 bits: 32768 / 512 = 64. Plus and minus 1.0 are clamped to
    // 127 and -127, as 128 does not fit a signed byte. -0xFFFF lies just inside the limit and
    // rounds down to -128.
    struct {
        fix e;
        int packed;
    } cases[] = {{F1_0, 127}, {-F1_0, -127}, {F1_0 / 2, 64}, {0, 0}, {0xFFFF, 127}, {-0xFFFF, -128}};
    for (auto &c : cases)
        EXPECT_EQ(nd_pack_orient_element(c.e), c.packed) << c.e;
}

// Positions are stored from the first vertex of the object's segment,
// whatever its number.
TEST_F(Demo, PositionsAreStoredFromTheSegmentsFirstVertex)
{
    std::vector<uint8_t> row = lw_build(lw_cube_row(8));
    ASSERT_EQ(load_mine_data_zol(row.data(), (int32_t)row.size(), 20), 0);
    for (int seg : {0, 4, 5, 7}) {
        object o{};
        o.type = OBJ_POWERUP;
        o.render_type = RT_POWERUP;
        o.segnum = (int16_t)seg;
        // The object is placed 3, 2 and 5 units from the base vertex, so the stored numbers are
        // the same for every segment and a wrong base shows at once.
        const fix_vector &first = Vertices[Segments[seg].vertex_nums[0]];
        o.pos = {first.x + 3 * U, first.y + 2 * U, first.z + 5 * U};
        uint8_t buf[ND_MAX_OBJECT_RECORD];
        ASSERT_GT(nd_pack_object(&o, buf), 12);
        // Six bytes come before the position of a powerup: render type, type, id, flags and the
        // two of the signature. Each coordinate is a 16-bit count of 1/64 units, so 3 units make
        // 192.
        EXPECT_EQ((int16_t)(buf[6] | buf[7] << 8), 3 * 64) << seg;
        EXPECT_EQ((int16_t)(buf[8] | buf[9] << 8), 2 * 64) << seg;
        EXPECT_EQ((int16_t)(buf[10] | buf[11] << 8), 5 * 64) << seg;
    }
    // The last vertex of the array, read without a byte past it.
    Segments[2].vertex_nums[0] = MAX_VERTICES - 1;
    Vertices[MAX_VERTICES - 1] = {7 * U, -4 * U, 9 * U};
    object o{};
    o.type = OBJ_POWERUP;
    o.render_type = RT_POWERUP;
    o.segnum = 2;
    o.pos = {8 * U, -2 * U, 9 * U};
    uint8_t buf[ND_MAX_OBJECT_RECORD];
    ASSERT_GT(nd_pack_object(&o, buf), 12);
    // The distances are 8 - 7 = 1, -2 + 4 = 2 and 9 - 9 = 0 units, stored as 64, 128 and 0.
    EXPECT_EQ((int16_t)(buf[6] | buf[7] << 8), 64);
    EXPECT_EQ((int16_t)(buf[8] | buf[9] << 8), 2 * 64);
    EXPECT_EQ((int16_t)(buf[10] | buf[11] << 8), 0);
    Vertices[MAX_VERTICES - 1] = {};
}

TEST_F(Demo, EmptyHudMessageAndTheFrameBound)
{
    newdemo_start_recording();
    newdemo_record_start_frame(FrameCount, FrameTime);
    int32_t before = Newdemo_num_written;
    newdemo_record_hud_message("");
    // The length byte counts the closing zero, so an empty text has length 1, not 0.
    EXPECT_EQ(Newdemo_num_written - before, 3) << "code, length 1, zero";
    // Objects stop before the frame reaches 32767 bytes.
    int obj = powerup(30 * U);
    for (int i = 0; i < 2000; i++)
        newdemo_record_render_object(&Objects[obj]);
    // A powerup's record takes 67 bytes, so 2000 of them would need 134000. A frame's length is
    // stored in a signed 16-bit field, and a longer frame could not be stepped over backwards; the
    // later objects are left out instead.
    EXPECT_LT(frame_bytes_written, ND_MAX_FRAME_BYTES);
    newdemo_stop_recording();
    std::vector<uint8_t> d = read_file("dive.dem");
    ASSERT_GT(d.size(), 60u);
    // The HUD message right after the first frame header.
    size_t at = 0;
    // A frame header is 11 bytes long: the code, 2 for the length before, 4 for the number and 4
    // for the time. The message's code therefore stands at i + 11. The bound keeps the bytes read
    // after it inside the file.
    for (size_t i = 0; i + 15 < d.size(); i++)
        if (d[i] == ND_EVENT_START_FRAME && d[i + 11] == ND_EVENT_HUD_MESSAGE) {
            at = i + 11;
            break;
        }
    ASSERT_NE(at, 0u);
    EXPECT_EQ(d[at + 1], 1);
    EXPECT_EQ(d[at + 2], 0);
}

// Every field a record may carry, from a running count whose values have
// all their bytes set, so each field of the record shows where it came
// from; the unions are filled as the kinds read them.
void fill_record_fields(object &o)
{
    // The seed is fixed and each call of next() moves the count on. A field added, removed or
    // moved here changes all the values after it, and with them the expected bytes of the table in
    // ObjectRecordBytesOfEveryFieldSet.
    uint32_t v = 0x2468ACE1u;
    auto next = [&v]() {
        v = v * 1103515245u + 12345u;
        return (int32_t)v;
    };
    // Braces fix the order: the three calls run from left to right, which the arguments of an
    // ordinary function call would not promise.
    auto vec = [&next]() { return fix_vector{next(), next(), next()}; };
    o.signature = next();
    o.flags = (uint8_t)next();
    o.pos = vec();
    o.size = next();
    o.prev_pos = vec();
    o.mtype.phys_info.velocity = vec();
    o.mtype.phys_info.thrust = vec();
    // The control data share one union, so only the member that the kind uses is filled. A light
    // takes one value from the count and the other kinds three, so everything after it differs
    // between them.
    if (o.control_type == CT_LIGHT)
        o.ctype.light_intensity = next();
    else {
        o.ctype.expl_info.spawn_at = next();
        o.ctype.expl_info.delete_time = next();
        o.ctype.expl_info.delete_target = (int16_t)next();
    }
    if (o.render_type == RT_POLYOBJ || o.render_type == RT_MORPH) {
        polyobj_info &m = o.rtype.pobj_info;
        // The model number is not taken from the count: it must name model 1, whose submodels
        // decide how many angles are written.
        m.model_num = 1;
        m.hidden_submodels = next();
        for (fix_angles &a : m.anim_angles)
            a = fix_angles{(int16_t)next(), (int16_t)next(), (int16_t)next()};
        m.texture_override = next();
    } else {
        o.rtype.vclip_info.clip_id = next();
        o.rtype.vclip_info.frame_left = next();
        o.rtype.vclip_info.frame_index = (int8_t)next();
    }
}

// Model 1 with the given submodels, two robot types of that model (the
// second a boss) and the boss cloaked now.
static void two_robots_one_boss(int submodels)
{
    N_polygon_models = 2;
    Polygon_models[1].n_models = submodels;
    N_robot_types = 2;
    // Both types are cleared first, so that nothing an earlier test put there reaches the records.
    Robot_info[0] = Robot_info[1] = robot_info{};
    Robot_info[0].model_num = Robot_info[1].model_num = 1;
    Robot_info[1].boss_flag = 1;
    // The cloak runs from one second before the present game time to one second after it, so the
    // boss's byte is 1.
    Boss_cloak_start_time = GameTime - U;
    Boss_cloak_end_time = GameTime + U;
}

// The bytes of one object's record for every field set the packer writes:
// each type, render, movement and control kind, the boss's cloak byte, the
// model's angles, clamped orientation elements and a life past 255 ticks.
TEST_F(Demo, ObjectRecordBytesOfEveryFieldSet)
{
    two_robots_one_boss(3);
    // Positions count from the segment's first vertex, or from the origin when there is no
    // segment. In the last row, with segment -1, x is stored as 27 76 (0x7627), in the others as
    // a7 73 (0x73a7). The difference of 640 is the vertex's 10 units at 64 steps each.
    struct {
        uint8_t type, id, render, control, movement;
        int16_t segnum;
        fix life;
        const char *bytes;
    } cases[] = {
        {OBJ_POWERUP, 1, RT_POWERUP, CT_POWERUP, MT_PHYSICS, 1, 3 * U,
         "050701c7065aa7730d9604ea0100593f4dd230af0160b65aea191771dadea386ad30bf99f5038cd824edd50bf33aea1fd562"
         "db12741d78f18c1824ad5b9c8de0a18f42"},
        {OBJ_POWERUP, 1, RT_NONE, CT_POWERUP, MT_PHYSICS, 1, 3 * U, "0007"},
        {OBJ_CAMERA, 0, RT_NONE, CT_NONE, MT_NONE, 2, -U,
         "000600c7065a7f80008109007ff6ffa7730d9604e50200593f4dd230af000063ba0bc360b65aea191771dadea386adf0"},
        {OBJ_ROBOT, 0, RT_POLYOBJ, CT_AI, MT_PHYSICS, 1, 300 * U,
         "010200c7065a7f80008109007ff6ffa7730d9604ea0100593f4dd230af60b65aea191771dadea386adffbf99f5038cd824ed"
         "d50bf33aea1fd562db12741d78f18c188de042c25302907789f88ec0af70bc7c459497a74713"},
        {OBJ_ROBOT, 1, RT_POLYOBJ, CT_AI, MT_SPINNING, 2, 20 * U,
         "010201c7065a7f80008109007ff6ffa7730d9604e50200593f4dd230af60b65aea191771dadea386adff01bf99f5038cd824"
         "edd50bf33a8de042c25302907789f88ec0af70bc7c459497a74713"},
        {OBJ_ROBOT, 200, RT_MORPH, CT_MORPH, MT_NONE, 0, U / 2,
         "0602c8c7065a7f80008109007ff6ffa7730d9604ef0000593f4dd230af60b65aea191771dadea386ad0897a74713"},
        {OBJ_PLAYER, 0, RT_POLYOBJ, CT_FLYING, MT_PHYSICS, 1, 0x7FFFFFFF,
         "010400c7065a7f80008109007ff6ffa7730d9604ea0100593f4dd230af60b65aea191771dadea386adffbf99f5038cd824ed"
         "d50bf33aea1fd562db12741d78f18c1897a74713"},
        {OBJ_CLUTTER, 1, RT_POLYOBJ, CT_NONE, MT_NONE, 1, U,
         "010b01c7065a7f80008109007ff6ffa7730d9604ea0100593f4dd230af60b65aea191771dadea386ad108de042c253029077"
         "89f88ec0af70bc7c459497a74713"},
        {OBJ_WEAPON, 3, RT_WEAPON_VCLIP, CT_WEAPON, MT_PHYSICS, 2, 5 * U,
         "070503c7065aa7730d9604e50200593f4dd230af090163ba0bc360b65aea191771dadea386ad00000500bf99f5038cd824ed"
         "d50bf33aea1fd562db12741d78f18c1824ad5b9c8de0a18f42"},
        {OBJ_WEAPON, 4, RT_POLYOBJ, CT_WEAPON, MT_PHYSICS, 2, 5 * U,
         "010504c7065a7f80008109007ff6ffa7730d9604e50200593f4dd230af090163ba0bc360b65aea191771dadea386ad50bf99"
         "f5038cd824edd50bf33aea1fd562db12741d78f18c180100000024ad5b9c8de042c25302907789f88ec0af70bc7c459497a7"
         "4713"},
        {OBJ_WEAPON, 5, RT_LASER, CT_WEAPON, MT_PHYSICS, 0, 5 * U,
         "030505c7065aa7730d9604ef0000593f4dd230af090163ba0bc360b65aea191771dadea386ad50bf99f5038cd824edd50bf3"
         "3aea1fd562db12741d78f18c18"},
        {OBJ_FIREBALL, 2, RT_FIREBALL, CT_EXPLOSION, MT_NONE, 0, 2 * U,
         "020102c7065aa7730d9604ef0000593f4dd230af020063ba0bc360b65aea191771dadea386ad20519065a0b650dd6cb70124"
         "ad5b9c8de0a18f42"},
        {OBJ_DEBRIS, 0, RT_POLYOBJ, CT_DEBRIS, MT_PHYSICS, 1, 2 * U,
         "010800c7065a7f80008109007ff6ffa7730d9604ea0100593f4dd230af0c0163ba0bc360b65aea191771dadea386ad20bf99"
         "f5038cd824edd50bf33aea1fd562db12741d78f18c180100000024ad5b9c97a74713"},
        {OBJ_HOSTAGE, 0, RT_HOSTAGE, CT_NONE, MT_NONE, 1, U,
         "040300c7065a7f80008109007ff6ffa7730d9604ea0100593f4dd230af60b65aea191771dadea386ad1024ad5b9c8de0a18f"
         "42"},
        {OBJ_LIGHT, 0, RT_ITEM, CT_LIGHT, MT_NONE, 2, U,
         "080d00c7065aa7730d9604e50200593f4dd230af0e0063ba0bc360b65aea191771dadea386ad10519065a0"},
        {OBJ_MISC, 9, RT_ITEM, CT_NONE, MT_SPINNING, -1, U,
         "081009c7065a27768d9804efffff593f4dd230af000363ba0bc360b65aea191771dadea386ad10bf99f5038cd824edd50bf3"
         "3a"},
    };
    // Stored by columns as 7f 80 00, 81 09 00, 7f f6 ff. 0x1234 >> 9 is 9, while -0x1234 rounds
    // down to -10 (f6); 511 falls to 0 and -512 gives -1 (ff). The second and third values lie
    // past the limits and are clamped to -127 (81) and 127 (7f).
    const fix orient[9] = {0xFFFF, -0x10000, 0x10000, -0xFFFF, 0x1234, -0x1234, 0, 511, -512};
    for (auto &c : cases) {
        object o{};
        o.type = c.type;
        o.id = c.id;
        o.render_type = c.render;
        o.control_type = c.control;
        o.movement_type = c.movement;
        o.segnum = c.segnum;
        // A life is stored in sixteenths of a second in one byte: 3 s give 48 (30), 300 s are held
        // at 255 (ff), and -1 s leaves the low byte f0. A weapon drawn as a clip keeps all four
        // bytes.
        o.lifeleft = c.life;
        std::memcpy(&o.orientation, orient, sizeof orient);
        fill_record_fields(o);
        uint8_t buf[ND_MAX_OBJECT_RECORD];
        int n = nd_pack_object(&o, buf);
        // Compared as text, so a failure prints both records whole and the differing field can be
        // found by eye.
        std::string hex;
        for (int k = 0; k < n; k++) {
            char h[3];
            std::snprintf(h, sizeof h, "%02x", buf[k]);
            hex += h;
        }
        EXPECT_EQ(hex, c.bytes) << "type " << (int)c.type << " render " << (int)c.render;
    }
    Robot_info[1].boss_flag = 0;
    N_robot_types = 0;
}

// The record of an object written field by field, as the file lays it out.
std::vector<uint8_t> plain_record(const object &o)
{
    // Written for plainness, to be compared with nd_pack_object(). It borrows
    // nd_pack_orient_element(), nd_segment_base() and nd_model_submodels() from the engine, so a
    // fault in those would not show in this comparison; the fixed bytes of the tests above cover
    // them.
    le_out r;
    r.u8(o.render_type);
    r.u8(o.type);
    if (o.render_type == RT_NONE && o.type != OBJ_CAMERA)
        return r.v;
    r.u8(o.id);
    r.u8(o.flags);
    r.u16(o.signature);
    const uint8_t t = o.type, rt = o.render_type;
    if (rt == RT_POLYOBJ || rt == RT_HOSTAGE || rt == RT_MORPH || t == OBJ_CAMERA) {
        const fix_matrix &m = o.orientation;
        // The matrix goes out by columns: the x of all three vectors, then their y, then their z.
        for (fix e : {m.rvec.x, m.uvec.x, m.fvec.x, m.rvec.y, m.uvec.y, m.fvec.y, m.rvec.z, m.uvec.z, m.fvec.z})
            r.u8(nd_pack_orient_element(e));
    }
    fix_vector base = nd_segment_base(o.segnum);
    // Dropping 10 of the 16 fraction bits leaves steps of 1/64 unit, so 16 bits reach 512 units to
    // either side of the base.
    r.u16((o.pos.x - base.x) >> 10);
    r.u16((o.pos.y - base.y) >> 10);
    r.u16((o.pos.z - base.z) >> 10);
    r.u16(o.segnum);
    const fix_vector &v = o.mtype.phys_info.velocity;
    // A coarse velocity in 16 bits for every object. One moved by physics gets the exact velocity
    // again further on, together with its thrust.
    for (fix c : {v.x, v.y, v.z})
        r.u16(c >> 12);
    // Robots, hostages, players and clutter leave out their control kind, movement kind and size;
    // a powerup writes just its movement kind. All other types write the three fields.
    if (t != OBJ_ROBOT && t != OBJ_HOSTAGE && t != OBJ_PLAYER && t != OBJ_POWERUP && t != OBJ_CLUTTER) {
        r.u8(o.control_type);
        r.u8(o.movement_type);
        r.i32(o.size);
    } else if (t == OBJ_POWERUP) {
        r.u8(o.movement_type);
    }
    r.vec(o.prev_pos);
    if (t == OBJ_WEAPON && rt == RT_WEAPON_VCLIP)
        r.i32(o.lifeleft);
    else
        r.u8((o.lifeleft >> 12) > 255 ? 255 : (uint8_t)(o.lifeleft >> 12));
    // The id is tested before the table is read: an id past the last robot type writes no cloak
    // byte.
    if (t == OBJ_ROBOT && o.id < MAX_ROBOT_TYPES && Robot_info[o.id].boss_flag)
        r.u8(GameTime > Boss_cloak_start_time && GameTime < Boss_cloak_end_time);
    if (o.movement_type == MT_PHYSICS) {
        r.vec(o.mtype.phys_info.velocity);
        r.vec(o.mtype.phys_info.thrust);
    } else if (o.movement_type == MT_SPINNING) {
        r.vec(o.mtype.spin_vel);
    }
    if (o.control_type == CT_EXPLOSION) {
        r.i32(o.ctype.expl_info.spawn_at);
        r.i32(o.ctype.expl_info.delete_time);
        r.u16(o.ctype.expl_info.delete_target);
    } else if (o.control_type == CT_LIGHT) {
        r.i32(o.ctype.light_intensity);
    }
    if (rt == RT_FIREBALL || rt == RT_HOSTAGE || rt == RT_POWERUP || rt == RT_WEAPON_VCLIP) {
        r.i32(o.rtype.vclip_info.clip_id);
        r.i32(o.rtype.vclip_info.frame_left);
        r.u8(o.rtype.vclip_info.frame_index);
    } else if (rt == RT_POLYOBJ || rt == RT_MORPH) {
        const polyobj_info &pm = o.rtype.pobj_info;
        // A robot, a player and clutter have no model number in the record.
        if (t != OBJ_ROBOT && t != OBJ_PLAYER && t != OBJ_CLUTTER) {
            r.i32(pm.model_num);
            r.i32(pm.hidden_submodels);
        }
        // Players and debris carry no angles. For the others the count comes from the model: a
        // robot's by its type, clutter's by its id, the rest by their own number. A robot past the
        // table gets -1 and so no angles, as the row with id 200 in the byte table shows.
        if (t != OBJ_PLAYER && t != OBJ_DEBRIS) {
            int model = t == OBJ_ROBOT     ? (o.id < MAX_ROBOT_TYPES ? Robot_info[o.id].model_num : -1)
                        : t == OBJ_CLUTTER ? o.id
                                           : pm.model_num;
            for (int i = 0; i < nd_model_submodels(model); i++) {
                r.u16(pm.anim_angles[i].p);
                r.u16(pm.anim_angles[i].b);
                r.u16(pm.anim_angles[i].h);
            }
        }
        r.i32(pm.texture_override);
    }
    return r.v;
}

// Every type, render, movement and control kind (and values past the
// known ones), over objects whose every byte is set, against the record
// written field by field; segments in and outside the level, robots with
// and without the boss's byte and past the robot table.
TEST_F(Demo, ObjectRecordsOfEveryKindMatchTheFieldByFieldRecord)
{
    // Models with as many submodels as the angle array holds, so the longest list of angles is
    // written too.
    two_robots_one_boss(MAX_SUBMODELS_ANIM);
    // A plain robot, the boss and an id past the robot table; for other types the id is just a
    // byte, apart from clutter, whose id picks its model.
    const uint8_t ids[] = {0, 1, 200};
    const int16_t segs[] = {0, 2, -1, 900, 30000};
    uint32_t v = 0x13572468u;
    // Counts on through all four loops, 34 * 11 * 5 * 22 = 41140 objects. As 3 and 5 share no
    // factor, every id meets every segment.
    int k = 0;
    for (int type = 0; type < 34; type++)
        for (int render : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 255})
            for (int movement = 0; movement < 5; movement++)
                for (int control = 0; control < 22; control++, k++) {
                    object o;
                    uint8_t *bytes = reinterpret_cast<uint8_t *>(&o);
                    for (size_t i = 0; i < sizeof o; i++) {
                        v = v * 1103515245u + 12345u;
                        // The upper bits are taken, since the low bits of such a count repeat
                        // after a short period.
                        bytes[i] = (uint8_t)(v >> 23);
                    }
                    o.type = (uint8_t)type;
                    o.render_type = (uint8_t)render;
                    o.movement_type = (uint8_t)movement;
                    // The last turn of the loop stands for a control kind far past the known ones.
                    o.control_type = (uint8_t)(control == 21 ? 250 : control);
                    o.id = ids[k % 3];
                    o.segnum = segs[k % 5];
                    // Positions within reach of the base, so that the
                    // differences stay in range.
                    o.pos = {o.pos.x >> 6, o.pos.y >> 6, o.pos.z >> 6};
                    // Every second object names a model that exists; the rest keep whatever number
                    // the random bytes made, so the packer also meets numbers outside the model
                    // table.
                    if (k % 2)
                        o.rtype.pobj_info.model_num = 1;
                    uint8_t buf[ND_MAX_OBJECT_RECORD];
                    int n = nd_pack_object(&o, buf);
                    std::vector<uint8_t> want = plain_record(o);
                    ASSERT_EQ(std::vector<uint8_t>(buf, buf + n), want)
                        << "type " << type << " render " << render << " movement " << movement << " control "
                        << (int)o.control_type << " id " << (int)o.id << " segment " << o.segnum;
                }
    Robot_info[1].boss_flag = 0;
    N_robot_types = 0;
}

TEST(DemoNames, Proposals)
{
    // A number at the end of the last name goes up by one, and a name without one gets a 1. Names
    // keep to 8 characters: 99999999 becomes 100000000 and is cut to 10000000. Without a last name
    // nothing is proposed.
    struct {
        const char *last, *next;
    } cases[] = {{"", ""},     {"dive", "dive1"},        {"dive9", "dive10"},
                 {"42", "43"}, {"99999999", "10000000"}, {"run", "run1"}};
    for (auto &c : cases) {
        char out[16];
        newdemo_next_name(c.last, out, sizeof out);
        EXPECT_STREQ(out, c.next) << c.last;
    }
    EXPECT_TRUE(demoname_char_allowed('_'));
    EXPECT_TRUE(demoname_char_allowed('-'));
    EXPECT_FALSE(demoname_char_allowed('.'));
}

TEST_F(Demo, PlaybackShowsTheRecordedScoreAndSteps)
{
    record(30);
    // Cleared so that the values checked after the start can only have come from the demo's
    // header.
    Players[0].score = 0;
    Players[0].laser_grade = 0;
    newdemo_start_playback("dive.dem");
    ASSERT_EQ(Newdemo_state, ND_STATE_PLAYBACK);
    EXPECT_EQ(Players[0].laser_grade, 2);
    EXPECT_EQ(Players[0].gun_ammo[1], 77);
    EXPECT_EQ(NewdemoFrameCount, 1) << "the level record and the first frame were read";
    // Without interpolation a step of play reads one recorded frame, whatever the frame time, so
    // the steps below can be counted.
    Newdemo_do_interpolate = 0;
    for (int i = 0; i < 12; i++)
        step(ND_STATE_PLAY);
    int shown = NewdemoFrameCount;
    fix z = Objects[1].pos.z;
    // One frame back right after play shows the same frame and pauses; the
    // next shows the frame before.
    step(ND_STATE_ONEFRAMEBACKWARD);
    EXPECT_EQ(Newdemo_vcr_state, ND_STATE_VCR_PAUSED);
    EXPECT_EQ(NewdemoFrameCount, shown);
    EXPECT_EQ(Objects[1].pos.z, z);
    step(ND_STATE_ONEFRAMEBACKWARD);
    EXPECT_EQ(NewdemoFrameCount, shown - 1);
    // The powerup moved one unit in each recorded frame, so its place shows that the objects went
    // back along with the frame number.
    EXPECT_EQ(Objects[1].pos.z, z - U);
    // The file stands ready to read the frame shown again.
    step(ND_STATE_ONEFRAMEFORWARD);
    EXPECT_EQ(NewdemoFrameCount, shown - 1);
    step(ND_STATE_ONEFRAMEFORWARD);
    EXPECT_EQ(NewdemoFrameCount, shown);
    // Rewind within the first 9 frames: the first frame, paused.
    newdemo_goto_beginning();
    for (int i = 0; i < 5; i++)
        step(ND_STATE_ONEFRAMEFORWARD);
    // The beginning already shows frame 1, so five steps forward reach frame 6.
    EXPECT_EQ(NewdemoFrameCount, 6);
    step(ND_STATE_REWINDING);
    EXPECT_EQ(Newdemo_vcr_state, ND_STATE_VCR_PAUSED);
    EXPECT_EQ(NewdemoFrameCount, 1);
    // Fast forward to the end pauses on the last frame.
    for (int i = 0; i < 4; i++)
        step(ND_STATE_FASTFORWARD);
    // One fast-forward call passes over many frames: four of them cover the 24 that are left.
    // Reaching the end this way keeps the playback open.
    EXPECT_EQ(Newdemo_state, ND_STATE_PLAYBACK);
    EXPECT_TRUE(Newdemo_at_eof);
    EXPECT_EQ(Players[0].score, 1234 + 300) << "the recorded score";
    // Play at the end stops playback.
    Newdemo_at_eof = 0;
    step(ND_STATE_PLAY);
    EXPECT_EQ(Newdemo_state, ND_STATE_NORMAL);
    EXPECT_EQ(Function_mode, FMODE_MENU);
}

TEST_F(Demo, AFasterPlaybackDrawsBetweenRecordedFrames)
{
    record(40);
    newdemo_start_playback("dive.dem");
    ASSERT_EQ(Newdemo_state, ND_STATE_PLAYBACK);
    Newdemo_do_interpolate = 1;
    FrameTime = 1092 / 4; // four drawn frames to each recorded one
    int between = 0;
    for (int i = 0; i < 80 && Newdemo_state == ND_STATE_PLAYBACK && !Newdemo_at_eof; i++) {
        step(ND_STATE_PLAY);
        // The recorded positions are whole units, so a fraction in z can only come from blending.
        // Object 0 is the player and is passed over.
        for (int n = 1; n <= Highest_object_index; n++)
            if (Objects[n].type == OBJ_POWERUP && Objects[n].pos.z % U != 0)
                between++;
    }
    EXPECT_EQ(playback_style, 2);
    EXPECT_GT(between, 10) << "positions blended between two recorded frames";
    FrameTime = 1092;
}

// A robot read back is cloaked by its type's cloak kind; a boss by the
// byte recorded while its cloak ran.
TEST_F(Demo, PlaybackKeepsTheCloakOfRobotsAndTheBoss)
{
    // The game time is 10 s while recording. For a boss the times decide and the kind does not
    // count: 9 to 12 s covers the moment, 2 to 5 s is over, and 10 to 12 s gives 0 because the
    // start itself is not yet inside.
    struct {
        uint8_t boss, cloak_kind;
        fix cloak_start, cloak_end; // the boss's cloak times while recording
        uint8_t cloaked;
    } cases[] = {{0, 0, 0, 0, 0},          {0, 1, 0, 0, 1},         {0, 2, 0, 0, 1},
                 {1, 0, 9 * U, 12 * U, 1}, {1, 1, 2 * U, 5 * U, 0}, {1, 0, 10 * U, 12 * U, 0}};
    N_robot_types = 1;
    Robot_info[0].model_num = 0;
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "boss " << (int)c.boss << " kind " << (int)c.cloak_kind);
        // The playback of the case before filled the object list, so each case starts from an
        // empty one with a viewer of its own.
        init_objects();
        ConsoleObject = Viewer = &Objects[0];
        ConsoleObject->render_type = RT_POLYOBJ;
        Robot_info[0].boss_flag = c.boss;
        Robot_info[0].cloak_kind = c.cloak_kind;
        Boss_cloak_start_time = c.cloak_start;
        Boss_cloak_end_time = c.cloak_end;
        fix_vector pos{0, 0, 30 * U};
        int obj = obj_create(OBJ_ROBOT, 0, 1, &pos, nullptr, U, CT_AI, MT_PHYSICS, RT_POLYOBJ);
        ASSERT_GE(obj, 0);
        newdemo_start_recording();
        for (int i = 0; i < 3; i++) {
            FrameCount++;
            newdemo_record_start_frame(FrameCount, FrameTime);
            newdemo_record_viewer_object(ConsoleObject);
            newdemo_record_render_object(&Objects[obj]);
        }
        newdemo_stop_recording();
        // Playback reads the type's kind and the boss's times as they are now.
        Boss_cloak_start_time = Boss_cloak_end_time = 0;
        newdemo_start_playback("dive.dem");
        ASSERT_EQ(Newdemo_state, ND_STATE_PLAYBACK);
        int robots = 0;
        // The boss's times are 0 by now, so a cloaked boss can only come from the byte in the
        // record.
        for (int n = 0; n <= Highest_object_index; n++)
            if (Objects[n].type == OBJ_ROBOT) {
                robots++;
                EXPECT_EQ(Objects[n].ctype.ai_info.flags[AI_CLOAK_STATE], c.cloaked);
            }
        EXPECT_EQ(robots, 1);
        newdemo_stop_playback();
    }
    Robot_info[0] = robot_info{};
    N_robot_types = 0;
}

TEST_F(Demo, GotoEndReadsTheTrailer)
{
    record(8);
    // The score is cleared first: the 1234 + 8 * 10 = 1314 seen after the jump comes from the end
    // of the file, since the frames between were not played.
    Players[0].score = 0;
    newdemo_start_playback("dive.dem");
    ASSERT_EQ(Newdemo_state, ND_STATE_PLAYBACK);
    newdemo_goto_end();
    EXPECT_EQ(Newdemo_vcr_state, ND_STATE_VCR_PAUSED);
    EXPECT_EQ(Players[0].score, 1234 + 80);
    EXPECT_EQ(NewdemoFrameCount, 8);
    newdemo_goto_beginning();
    EXPECT_EQ(NewdemoFrameCount, 1);
}

TEST_F(Demo, AnOldVersionPickedAtRandomIsRefusedSilently)
{
    record(3);
    std::vector<uint8_t> d = read_file("dive.dem");
    // The second byte of a demo is its version, 13 in a recording made here.
    d[1] = 12;
    write_file("dive.dem", d);
    CallRecord rec;
    // A null name lets the player choose a demo itself. The scratch directory holds no other than
    // this one, which is passed over without a message; asked for by name, the same file brings up
    // one.
    newdemo_start_playback(nullptr);
    EXPECT_EQ(Newdemo_state, ND_STATE_NORMAL);
    EXPECT_EQ(rec.count("nm_messagebox"), 0);
    newdemo_start_playback("dive.dem");
    EXPECT_EQ(Newdemo_state, ND_STATE_NORMAL);
    EXPECT_EQ(rec.count("nm_messagebox"), 1);
}

TEST_F(Demo, AWrittenDemoPlaysToItsEnd)
{
    write_file("made.dem", demo_file(6));
    newdemo_start_playback("made.dem");
    ASSERT_EQ(Newdemo_state, ND_STATE_PLAYBACK);
    EXPECT_EQ(Viewer->type, OBJ_CAMERA);
    // The start has already read the first of the six frames, so five steps of play reach the end.
    for (int i = 0; i < 5; i++)
        step(ND_STATE_PLAY);
    EXPECT_TRUE(Newdemo_at_eof);
    EXPECT_EQ(Players[0].score, 560);
    // The messages sit in a ring of four, and adding 3 modulo 4 gives the slot just before
    // hud_last.
    EXPECT_STREQ(HUD_messages[(hud_last + 3) % 4], "hi");
}

TEST_F(Demo, InterpolationFractionIsClamped)
{
    // The fraction is t / d held between 0 and 1: twice the length gives 1 and a negative time 0.
    // A length of zero or less gives 1 without a division, even for a negative time.
    struct {
        fix t, d, f;
    } cases[] = {{U / 2, U, U / 2}, {2 * U, U, U}, {-U, U, 0}, {U, 0, U}, {U, -U, U}, {-U, 0, U}};
    for (auto &c : cases)
        EXPECT_EQ(nd_interpolation_fraction(c.t, c.d), c.f) << c.t << " " << c.d;
}

TEST_F(Demo, DamagedDemosNeverCrash)
{
    record(12);
    const std::vector<uint8_t> good = read_file("dive.dem");
    // Plays one damaged file in all the ways a user can move through it, changing the mode at each
    // call and jumping to the end once. The count of 40 calls bounds a file that would otherwise
    // keep going, and a refused file skips the loop.
    auto play = [&](const std::vector<uint8_t> &d) {
        write_file("bad.dem", d);
        newdemo_start_playback("bad.dem");
        for (int i = 0; i < 40 && Newdemo_state == ND_STATE_PLAYBACK; i++) {
            static const int modes[] = {ND_STATE_PLAY, ND_STATE_ONEFRAMEBACKWARD, ND_STATE_FASTFORWARD,
                                        ND_STATE_REWINDING, ND_STATE_ONEFRAMEFORWARD};
            step(modes[i % 5]);
            if (i == 20)
                newdemo_goto_end();
        }
        if (Newdemo_state == ND_STATE_PLAYBACK)
            newdemo_stop_playback();
    };
    // Cut short at every seventh length, beginning with an empty file, so the end falls in the
    // header, within records and in the trailer.
    for (size_t n = 0; n < good.size(); n += 7)
        play(std::vector<uint8_t>(good.begin(), good.begin() + (long)n));
    std::srand(7);
    // A fixed seed repeats the same damage from run to run. Three bytes are changed each time, and
    // the value for the exclusive or starts at 1, because 0 would leave the byte as it was.
    for (int k = 0; k < 120; k++) {
        std::vector<uint8_t> d = good;
        for (int j = 0; j < 3; j++)
            d[(size_t)std::rand() % d.size()] ^= (uint8_t)(1 + std::rand() % 255);
        play(d);
    }
    // Nothing is compared: the test passes by getting here without a crash or a sanitizer's
    // report.
    SUCCEED();
}

// The written demo's layout: a 46-byte header, the 3-byte level record,
// frames of one size, the end record and trailer.
constexpr size_t DEMO_FIRST_FRAME = 49;
size_t demo_frame_at(int frame)
{
    // Files of two frames and of one differ by exactly one frame, as header and trailer cancel
    // out. Frames count from 1, so frame 1 stands at offset 49.
    size_t step = demo_file(2).size() - demo_file(1).size();
    return DEMO_FIRST_FRAME + (size_t)(frame - 1) * step;
}

// A frame number below 0 and a score event past the score's range are in
// no recording: playback stops with the file's name and its fault, at the
// start, in play or at the jump to the end. The frame count read at the
// end stops at its largest value.
TEST_F(Demo, ValuesNoRecordingHoldsStopPlaybackByName)
{
    // A frame's number stands 3 bytes into it, after the code and the length, and the starting
    // score at byte 11 of the file. A score of INT32_MAX - 5 = 2147483642 has room for 5 more
    // points, so the first event of 10 is refused.
    struct {
        const char *what;
        void (*patch)(std::vector<uint8_t> &d);
        int goto_end;
        const char *message; // "" plays on
    } cases[] = {
        {"frame 5 numbered -5", [](std::vector<uint8_t> &d) { write_i32le(&d[demo_frame_at(5) + 3], -5); }, 0,
         "a frame has the negative number -5"},
        {"the last frame numbered INT32_MIN",
         [](std::vector<uint8_t> &d) { write_i32le(&d[demo_frame_at(12) + 3], INT32_MIN); }, 1,
         "a frame has the negative number -2147483648"},
        {"a score 5 below the largest", [](std::vector<uint8_t> &d) { write_i32le(&d[11], INT32_MAX - 5); }, 0,
         "a score event of 10 points takes the score 2147483642 out of range"},
        {"the last frame numbered INT32_MAX",
         [](std::vector<uint8_t> &d) { write_i32le(&d[demo_frame_at(12) + 3], INT32_MAX); }, 1, ""},
    };
    // The log goes to the test's own list, because that is where the fault's message is looked
    // for; the old sink is put back at the end.
    auto keep_sink = Zol_log_sink;
    Zol_log_sink = test_log_sink;
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        Test_log.clear();
        std::vector<uint8_t> d = demo_file(12);
        c.patch(d);
        write_file("bad.dem", d);
        Newdemo_do_interpolate = 0;
        newdemo_start_playback("bad.dem");
        // The start may have refused the file already, and then there is nothing to jump in.
        if (c.goto_end && Newdemo_state == ND_STATE_PLAYBACK)
            newdemo_goto_end();
        for (int i = 0; i < 20 && Newdemo_state == ND_STATE_PLAYBACK; i++) {
            step(ND_STATE_PLAY);
            if (c.goto_end && !*c.message) {
                // After the jump the count stays at the top of its range. Going one past INT32_MAX
                // would wrap to a negative number and fail here.
                EXPECT_GE(NewdemoFrameCount, INT32_MAX - 1);
            }
        }
        // Twenty steps are more than the twelve frames need, so a demo that plays on has also
        // reached its end by now.
        EXPECT_EQ(Newdemo_state, ND_STATE_NORMAL);
        if (*c.message)
            EXPECT_TRUE(test_logged(std::string("Demo: The demo file bad.dem is damaged: ") + c.message))
                << (Test_log.empty() ? "" : Test_log.back());
        else
            EXPECT_FALSE(test_logged_prefix("Demo: "));
    }
    Zol_log_sink = keep_sink;
    Newdemo_do_interpolate = 1;
}

// Frame times as large or as small as the field holds: their sums, the
// switch to interpolation and the fraction between frames stay exact in
// 64 bits, with and without interpolation.
TEST_F(Demo, FrameTimesOfAnySizeKeepTheirSums)
{
    // The time stands 7 bytes into a frame, after its number. Twelve times INT32_MAX is
    // 25769803764, far past 32 bits.
    for (int32_t t : {INT32_MAX, INT32_MIN, 0x40000000})
        for (int interpolate : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "time " << t << " interpolate " << interpolate);
            std::vector<uint8_t> d = demo_file(12);
            for (int f = 1; f <= 12; f++)
                write_i32le(&d[demo_frame_at(f) + 7], t);
            write_file("times.dem", d);
            Newdemo_do_interpolate = interpolate;
            newdemo_start_playback("times.dem");
            ASSERT_EQ(Newdemo_state, ND_STATE_PLAYBACK);
            for (int i = 0; i < 40 && Newdemo_state == ND_STATE_PLAYBACK; i++)
                step(ND_STATE_PLAY);
            if (Newdemo_state == ND_STATE_PLAYBACK)
                newdemo_stop_playback();
        }
    Newdemo_do_interpolate = 1;
    // Scaling by U before the division adds 16 bits: 3 * 2^50 would become 3 * 2^66 and overflow
    // even 64 bits. The results must still be exactly 3/4 and 1/2.
    EXPECT_EQ(nd_interpolation_fraction((int64_t)3 << 50, (int64_t)4 << 50), 3 * U / 4);
    EXPECT_EQ(nd_interpolation_fraction((int64_t)1 << 61, (int64_t)1 << 62), U / 2);
}

} // namespace
