// The level-state file: its length and offsets, the way back over a freshly
// loaded level, the files it refuses without touching the level, and the
// older form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/lebytes.h"
#include "engine/creatures/ailrec.h"
#include "engine/data/bmread.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/saves/levelfile.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/world/walls.h"
#include "tests/support/setups/play_setup.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/state_reader.h"

using namespace state_reader;

namespace {

// Standard output while it lives.
struct LogCapture {
    // The captured text, kept because it can be fetched from the test library only once.
    std::string got;
    bool done = false;
    // The test library allows one capture of standard output at a time, so two of these must not
    // live together.
    LogCapture() { testing::internal::CaptureStdout(); }
    // Ends the capture on the first call and gives the same text on later ones. What is printed
    // after the first call is no longer caught, so ask only when the output of interest is
    // complete.
    const std::string &text()
    {
        if (!done) {
            got = testing::internal::GetCapturedStdout();
            done = true;
        }
        return got;
    }
    // Ends a capture whose text nobody asked for, so that the next one can start.
    ~LogCapture() { text(); }
};

// Lowest object number of this type, or -1 when the level has none.
int first_of(uint8_t type)
{
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == type)
            return i;
    return -1;
}

// What a player would notice of the level: the objects where they are with
// their hit points, the walls and the automap.
std::string world_state(void)
{
    std::string s;
    char line[160];
    for (int i = 0; i <= Highest_object_index; i++) {
        const object &o = Objects[i];
        // Free slots are left out, so leftover values in them make no difference between two
        // states.
        if (o.type == OBJ_NONE)
            continue;
        snprintf(line, sizeof line, "%d:%d/%d seg %d pos %d %d %d hp %d mv %d\n", i, o.type, o.id, o.segnum, o.pos.x,
                 o.pos.y, o.pos.z, o.shields, o.movement_type);
        s += line;
    }
    for (int w = 0; w < Num_walls; w++) {
        snprintf(line, sizeof line, "wall %d %d %d %d\n", w, Walls[w].type, Walls[w].flags, Walls[w].state);
        s += line;
    }
    // One character for each segment; the highest index is itself a segment, hence the <=.
    for (int k = 0; k <= Highest_segment_index; k++)
        s += (char)('0' + Automap_visited[k]);
    return s;
}

// Each test starts from the same small level. The file is built from the engine's global tables
// and applied to them again, with images kept from a restore supplying bytes that the tables do
// not hold.
class StateFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(play_load(lw_test_level()), 0);
        // Images kept by an earlier restore flow into later saves; without this a test would find
        // bytes of the one before it.
        zolstate_clear_images();
        memset(Automap_visited, 0, sizeof Automap_visited);
    }
    // Expects success itself, so the callers go straight to the bytes.
    std::vector<uint8_t> build()
    {
        std::vector<uint8_t> f;
        EXPECT_EQ(zolstate_build_level_file(f), 1);
        return f;
    }
    // Loads the level again but does not drop the kept images or clear the automap, unlike SetUp.
    void reload() { ASSERT_EQ(play_load(lw_test_level()), 0); }
};

TEST_F(StateFile, LengthFollowsTheFormulaAndEveryPartSitsAtItsOffset)
{
    int ogre = first_of(OBJ_ROBOT);
    ASSERT_GE(ogre, 0);
    Objects[ogre].shields = 17 << 16;
    Automap_visited[2] = 1;
    std::vector<uint8_t> f = build();
    lvl_parts p = lvl_split(f);
    // The offsets are used as indexes from here on, so a file that does not split must end the
    // test.
    ASSERT_TRUE(p.ok);
    // Counts slots up to the highest one in use, free ones included, so an object's number is also
    // its place among the images.
    EXPECT_EQ(p.n, Highest_object_index + 1);
    EXPECT_EQ(p.w, Num_walls);
    EXPECT_EQ(p.d, Num_open_doors);
    EXPECT_EQ(p.s, Highest_segment_index + 1);
    // The length depends on nothing but the four counts.
    EXPECT_EQ(f.size(), lvl_length(p.n, p.w, p.d, p.s));
    // Images lie one after another, IMAGE bytes each, so the ogre's starts at its own number times
    // IMAGE.
    const uint8_t *img = &f[p.images + IMAGE * ogre];
    EXPECT_EQ(i32(img), Objects[ogre].signature);
    EXPECT_EQ(img[4], OBJ_ROBOT);
    EXPECT_EQ(i16(img + 14), Objects[ogre].segnum);
    EXPECT_EQ(i32(img + 20), Objects[ogre].pos.x);
    EXPECT_EQ(i32(img + 108), 17 << 16);
    EXPECT_EQ(img[18], 0xFF) << "a new image carries 0xFF at 18 and 19";
    EXPECT_EQ(img[19], 0xFF);
    EXPECT_EQ(i32(&f[p.walls]), Walls[0].segnum);
    EXPECT_EQ(f[p.walls + 16], Walls[0].type);
    EXPECT_EQ(i32(&f[p.highest]), Highest_segment_index);
    EXPECT_EQ(f[p.automap + 2], 1);
    // Index p.s is the first one past the level's last segment.
    EXPECT_EQ(f[p.automap + p.s], 0) << "the automap is zero beyond the level";
    EXPECT_EQ(i32(&f[p.ai]), 1);
    EXPECT_EQ(i32(&f[p.ai + 77740]), 0x60000);
    EXPECT_EQ(i32(&f[p.ai + 20]), 0x3FFFFFFF) << "no cast runs";
}

TEST_F(StateFile, TheAiImageIsWrittenAfterTheObjectFields)
{
    int ogre = first_of(OBJ_ROBOT);
    ASSERT_GE(ogre, 0);
    // Only an object under AI control gets the values tested below, so another control type would
    // make the test meaningless.
    ASSERT_EQ(Objects[ogre].control_type, CT_AI);
    // The values differ from those given to Ail below, so the bytes in the file tell which write
    // came last.
    Objects[ogre].mtype.phys_info.turnroll = 0x1111;
    Objects[ogre].rp_values[0] = 0x2222;
    // The AI image writer's own values land over the object's fields.
    Ail[ogre].regen_time = 0x7777;
    Ail[ogre].bump_obj = 0x6666;
    Ail[ogre].awareness = 0x55;
    std::vector<uint8_t> f = build();
    lvl_parts p = lvl_split(f);
    ASSERT_TRUE(p.ok);
    const uint8_t *img = &f[p.images + IMAGE * ogre];
    EXPECT_EQ(i32(img + 140), 0x7777);
    EXPECT_EQ(i16(img + 312), 0x6666);
    // The awareness is not in the image but in the AI block, whose records of 47 bytes start 8
    // bytes in.
    EXPECT_EQ(f[p.ai + 8 + 47 * ogre], 0x55);
    EXPECT_EQ(i32(img + 336), 0) << "path length and index start cleared without a block read";
}

TEST_F(StateFile, RestoreOverAFreshLevelBringsBackObjectsWallsAndAutomap)
{
    int ogre = first_of(OBJ_ROBOT);
    Objects[ogre].shields = 5 << 16;
    Objects[ogre].pos.x += 1 << 16;
    Walls[0].flags |= WALL_DOOR_LOCKED;
    Automap_visited[1] = Automap_visited[3] = 1;
    std::string saved = world_state();
    std::vector<uint8_t> f = build();
    reload();
    // Proves that the reload undid the changes; otherwise the check after the restore would pass
    // even if it did nothing.
    ASSERT_NE(world_state(), saved);
    ASSERT_EQ(zolstate_apply_level_file(f.data(), f.size(), "TEMP0.LVL"), 1);
    EXPECT_EQ(world_state(), saved);
    EXPECT_TRUE(Zolstate_ai_block_ok);
    EXPECT_TRUE(Zolstate_img_ok[ogre]);
    // Saved again, the carried-over bytes of the image survive.
    f[12 + IMAGE * ogre + 350] = 0xAB;
    // The images start at byte 12, and byte 350 of one has no field in the object. It can reach
    // the next save only through the image kept by the restore.
    ASSERT_EQ(zolstate_apply_level_file(f.data(), f.size(), "TEMP0.LVL"), 1);
    std::vector<uint8_t> again = build();
    EXPECT_EQ(again[12 + IMAGE * ogre + 350], 0xAB);
}

// A restore gives back every stored field of every kind of object, wall,
// door and side: saved again, the file is the same byte for byte.
TEST_F(StateFile, SavedAgainAfterARestoreTheFileIsTheSame)
{
    struct kind {
        uint8_t type, control, movement, render;
    };
    // Every control, movement and render form the image stores (no
    // creature: its AI image comes from the AI layer).
    const kind kinds[] = {
        {OBJ_CLUTTER, CT_AI, MT_PHYSICS, RT_POLYOBJ},       {OBJ_DEBRIS, CT_DEBRIS, MT_SPINNING, RT_MORPH},
        {OBJ_MISC, CT_EXPLOSION, MT_NONE, RT_HOSTAGE},      {OBJ_WEAPON, CT_WEAPON, MT_PHYSICS, RT_WEAPON_VCLIP},
        {OBJ_POWERUP, CT_POWERUP, MT_SPINNING, RT_POWERUP}, {OBJ_LIGHT, CT_LIGHT, MT_NONE, RT_ITEM},
        {OBJ_HOSTAGE, CT_NONE, MT_PHYSICS, RT_NONE},        {OBJ_DRESSING, CT_NONE, MT_NONE, RT_POLYOBJ},
        {OBJ_CLUTTER, CT_FLYING, MT_PHYSICS, RT_LASER},
    };
    // Numbers the objects made so far and goes into their id, segment and field values, so no two
    // objects look alike.
    int made = 0;
    for (const kind &k : kinds) {
        // Wraps round when there are more kinds than segments.
        int seg = made % (Highest_segment_index + 1);
        fix_vector centre;
        compute_segment_center(&centre, &Segments[seg]);
        object *o = play_object(k.type, (uint8_t)(made + 1), seg, centre, 1 << 16, k.control, k.movement, k.render);
        ASSERT_NE(o, nullptr);
        // A value of its own in every stored byte.
        auto v = [&](int field) { return (int32_t)(0x01000000 * (made + 1) + 0x10101 * field); };
        // v puts the object in the top byte and the field in the other three: field 2 of the first
        // object is 0x01020202. Fields stay below 256, so they never carry into the top byte. A
        // narrower field keeps the low part, here 0x0202.
        o->flags = (uint8_t)(0x10 + made);
        o->rp_word = (int16_t)v(1);
        o->pos = fix_vector{v(2), v(3), v(4)};
        o->orientation = fix_matrix{{v(5), v(6), v(7)}, {v(8), v(9), v(10)}, {v(11), v(12), v(13)}};
        o->file_orient = fix_matrix{{v(14), v(15), v(16)}, {v(17), v(18), v(19)}, {v(20), v(21), v(22)}};
        o->size = v(23);
        o->shields = v(24);
        o->prev_pos = fix_vector{v(25), v(26), v(27)};
        o->drop_type = (int8_t)made, o->drop_id = (int8_t)(made + 2), o->drop_count = 3, o->origin_maker = -2;
        o->stoneskin_charges = (int16_t)v(28);
        o->rp_word2 = (int16_t)v(29);
        o->lifeleft = v(30);
        for (int r = 0; r < N_RP_VALUES; r++)
            o->rp_values[r] = v(40 + r);
        // Only the form that belongs to the movement type is filled, and likewise for control and
        // render below.
        if (k.movement == MT_PHYSICS) {
            physics_info &ph = o->mtype.phys_info;
            ph.velocity = fix_vector{v(70), v(71), v(72)};
            ph.thrust = fix_vector{v(73), v(74), v(75)};
            ph.mass = v(76), ph.drag = v(77), ph.brakes = v(78);
            ph.rotvel = fix_vector{v(79), v(80), v(81)};
            ph.rotthrust = fix_vector{v(82), v(83), v(84)};
            ph.turnroll = (int16_t)v(85);
            ph.flags = (uint16_t)v(86);
        } else if (k.movement == MT_SPINNING)
            o->mtype.spin_vel = fix_vector{v(70), v(71), v(72)};
        switch (k.control) {
        case CT_AI: {
            ai_static &a = o->ctype.ai_info;
            // A real behavior instead of a made-up number, while the fields around it take
            // arbitrary values.
            a.behavior = AIB_STATION;
            for (int f = 0; f < 11; f++)
                a.flags[f] = (uint8_t)(made + f);
            a.shelter_segment = (int16_t)v(90), a.path_first = (int16_t)v(91), a.path_length = (int16_t)v(92);
            a.path_cursor = (int16_t)v(93), a.path_start_segment = (int16_t)v(94);
            a.path_end_segment = (int16_t)v(95), a.threat_sig = v(96), a.threat_objnum = (int16_t)v(97);
            break;
        }
        case CT_DEBRIS:
        case CT_EXPLOSION:
            o->ctype.expl_info.spawn_at = v(90), o->ctype.expl_info.delete_time = v(91);
            o->ctype.expl_info.delete_target = (int16_t)v(92);
            break;
        case CT_WEAPON:
            o->ctype.laser_info.parent_type = (int16_t)v(91), o->ctype.laser_info.parent_objnum = (int16_t)v(92);
            o->ctype.laser_info.parent_sig = v(90);
            break;
        case CT_POWERUP: o->ctype.powerup_count = v(90); break;
        case CT_LIGHT:
            // A light also uses rp_word3, which the other kinds leave alone.
            o->ctype.light_intensity = v(90);
            o->rp_word3 = (int16_t)v(91);
            break;
        }
        switch (k.render) {
        case RT_POLYOBJ:
        case RT_MORPH:
            // The model must not lie below the level's first one, since such a model is stored as
            // 0 and would not come back.
            o->rtype.pobj_info.model_num = Bm_level_first_model;
            o->rtype.pobj_info.hidden_submodels = v(100);
            o->rtype.pobj_info.texture_override = -1;
            o->anim_extra = (int16_t)v(101), o->anim_state = (int16_t)v(102);
            o->anim_frame = v(103), o->anim_set = v(104);
            break;
        case RT_HOSTAGE:
        case RT_POWERUP:
        case RT_WEAPON_VCLIP:
            o->rtype.vclip_info.clip_id = v(100), o->rtype.vclip_info.frame_left = v(101);
            o->rtype.vclip_info.frame_index = (int8_t)(made + 4);
            break;
        case RT_ITEM: o->picture = (int16_t)v(100); break;
        }
        o->zol_flags = (uint32_t)v(110);
        o->item_count = (uint8_t)(made + 7);
        // Counted up last, because v reads it by reference and all fields of one object must share
        // the same number.
        made++;
    }
    // Walls, doors and sides as play leaves them: a door open, a wall shot
    // down, an overlay turned and a side of another texture.
    Walls[0].state = WALL_DOOR_OPENING, Walls[0].flags |= WALL_DOOR_OPENED;
    Walls[2].wall_hp = 7 << 16, Walls[2].type = 0;
    // The high bit turns the overlay. The texture itself is borrowed from another side, so it is
    // one the level really has.
    Segments[1].sides[2].tmap_num2 = (uint16_t)(0x8000 | Segments[2].sides[0].tmap_num2);
    Segments[4].sides[5].tmap_num = Segments[3].sides[2].tmap_num;
    Segments[4].sides[1].surface_kind = 0x21;
    std::vector<uint8_t> first = build();
    // The restore has to rebuild everything from the file, not find it still in memory.
    reload();
    ASSERT_EQ(zolstate_apply_level_file(first.data(), first.size(), "TEMP0.LVL"), 1);
    std::vector<uint8_t> again = build();
    // Equal lengths let the loop below index both files with one position.
    ASSERT_EQ(again.size(), first.size());
    lvl_parts p = lvl_split(first);
    ASSERT_TRUE(p.ok);
    for (size_t at = 0; at < first.size(); at++) {
        if (again[at] == first[at])
            continue;
        // The parts follow each other as images, walls, doors and segments, so the first border
        // beyond the byte names its part.
        const char *part = at < p.walls ? "image" : at < p.doors ? "wall" : at < p.segments ? "door" : "segments";
        // Within the images the offset counts from the start of one image, which points to the
        // field; elsewhere it is the file offset.
        size_t rel = at < p.walls ? (at - p.images) % IMAGE : at;
        ADD_FAILURE() << part << " byte " << rel << " (file offset " << at << ") was " << (int)first[at]
                      << ", saved again " << (int)again[at];
        // Only the first difference is reported, as one wrong field could otherwise fill the
        // output.
        break;
    }
}

TEST_F(StateFile, KeptFileBytesServeTheSavesUntilAnotherRestoreReplacesThem)
{
    int ogre = first_of(OBJ_ROBOT);
    ASSERT_GE(ogre, 0);
    Objects[ogre].shields = 5 << 16;
    std::vector<uint8_t> f = build();
    f[12 + IMAGE * ogre + 350] = 0xAB; // a byte only the image carries over
    std::string saved = world_state();
    reload();
    ASSERT_EQ(zolstate_apply_level_file(f.data(), f.size(), "TEMP0.LVL"), 1);
    // The save after a restore from a plain pointer is the yardstick for the restores below.
    std::vector<uint8_t> copied = build();
    ASSERT_EQ(copied[12 + IMAGE * ogre + 350], 0xAB);
    reload();
    {
        // A buffer of its own, because a successful restore takes the bytes away from it.
        file_bytes bytes(f.begin(), f.end());
        ASSERT_EQ(zolstate_apply_level_bytes(bytes, "TEMP0.LVL"), 1);
        EXPECT_TRUE(bytes.empty()) << "the restore holds the bytes now";
    }
    EXPECT_EQ(world_state(), saved);
    EXPECT_EQ(build(), copied) << "a restore from kept bytes saves as one from a copy";

    // A refused file, either way, leaves the kept bytes in use.
    file_bytes bad(f.begin(), f.end());
    bad[0] = 'X';
    {
        // Only keeps the two refusal messages out of the test output; the text is not looked at.
        LogCapture log;
        EXPECT_EQ(zolstate_apply_level_bytes(bad, "TEMP0.LVL"), 0);
        EXPECT_EQ(zolstate_apply_level_file(bad.data(), bad.size(), "TEMP0.LVL"), 0);
    }
    EXPECT_EQ(bad.size(), f.size()) << "a refused file stays the caller's";
    // Had either refusal dropped or replaced the kept bytes, this save would differ.
    EXPECT_EQ(build(), copied);

    // An older file that reaches no object changes no image.
    std::vector<uint8_t> old(32 + 4, 0);
    memcpy(old.data(), "TVLS", 4);
    const int32_t v[7] = {1, 484, 24, 16, 88, 72, Highest_segment_index + 1};
    // The numbers follow the 4 letters, so the header takes 4 + 7 * 4 = 32 bytes. The object count
    // behind it stays zero.
    for (int k = 0; k < 7; k++)
        write_i32le(&old[4 + 4 * k], v[k]);
    file_bytes no_objects(old.begin(), old.end());
    // The file is now 32 + 4 + 1 = 37 bytes long.
    no_objects.push_back(0); // the shortest older file there is
    ASSERT_EQ(zolstate_apply_level_bytes(no_objects, "TEMP0.LVL"), 1);
    EXPECT_EQ(build(), copied);

    // The older form's images are copied: its one object carries its own byte.
    write_i32le(&old[32], 1);
    // An older record is 484 bytes: the first 479 of image 0 and five zeros.
    old.insert(old.end(), copied.begin() + 12, copied.begin() + 12 + 479);
    old.insert(old.end(), 5, 0);
    // The records start at 36, behind header and count, so this is the same byte 350 of the image.
    old[36 + 350] = 0xCD;
    file_bytes old_bytes(old.begin(), old.end());
    ASSERT_EQ(zolstate_apply_level_bytes(old_bytes, "TEMP0.LVL"), 1);
    // Wipes the caller's buffer; a restore that still pointed into it would save 0 here instead of
    // 0xCD.
    old_bytes.assign(old_bytes.size(), 0);
    EXPECT_EQ(build()[12 + 350], 0xCD);

    // Kept again, then a caller's buffer that is copied and then overwritten.
    reload();
    // Sets up kept bytes once more, so the next restore has something to replace.
    file_bytes again(f.begin(), f.end());
    ASSERT_EQ(zolstate_apply_level_bytes(again, "TEMP0.LVL"), 1);
    std::vector<uint8_t> g = f;
    g[12 + IMAGE * ogre + 350] = 0xEF;
    reload();
    ASSERT_EQ(zolstate_apply_level_file(g.data(), g.size(), "TEMP0.LVL"), 1);
    // The pointer form must have made its own copy: with the buffer zeroed, 0xEF can only come
    // from that.
    g.assign(g.size(), 0);
    EXPECT_EQ(build()[12 + IMAGE * ogre + 350], 0xEF);
}

TEST_F(StateFile, RefusedFilesLeaveTheLevelAsLoaded)
{
    std::vector<uint8_t> good = build();
    lvl_parts p = lvl_split(good);
    ASSERT_TRUE(p.ok);
    struct damage {
        const char *name;
        // A plain function pointer, so the lambdas capture nothing and get the offsets of the
        // undamaged file as an argument.
        void (*apply)(std::vector<uint8_t> &, const lvl_parts &);
        const char *message;
    };
    // Each case breaks one thing in a file that is otherwise good. Byte 16 is the type of slot 0,
    // 12 + 4, and the counts of walls and doors sit in the 4 bytes before their parts. The last
    // case adds the 42 bytes of one whole segment, so its length fits a larger level and it is
    // refused with another message.
    const damage cases[] = {
        {"one byte short", [](std::vector<uint8_t> &f, const lvl_parts &) { f.pop_back(); }, "not a state file"},
        {"one byte long", [](std::vector<uint8_t> &f, const lvl_parts &) { f.push_back(0); }, "not a state file"},
        {"eleven bytes", [](std::vector<uint8_t> &f, const lvl_parts &) { f.resize(11); }, "not a state file"},
        {"wrong magic", [](std::vector<uint8_t> &f, const lvl_parts &) { f[0] = 'X'; }, "not a state file"},
        {"version 11", [](std::vector<uint8_t> &f, const lvl_parts &) { write_i32le(&f[4], 11); }, "not a state file"},
        {"no objects", [](std::vector<uint8_t> &f, const lvl_parts &) { write_i32le(&f[8], 0); }, "not a state file"},
        {"801 objects", [](std::vector<uint8_t> &f, const lvl_parts &) { write_i32le(&f[8], 801); },
         "not a state file"},
        {"slot 0 free", [](std::vector<uint8_t> &f, const lvl_parts &) { f[16] = OBJ_NONE; }, "not a state file"},
        {"negative walls", [](std::vector<uint8_t> &f, const lvl_parts &q) { write_i32le(&f[q.walls - 4], -1); },
         "not a state file"},
        {"301 walls", [](std::vector<uint8_t> &f, const lvl_parts &q) { write_i32le(&f[q.walls - 4], 301); },
         "not a state file"},
        {"201 doors", [](std::vector<uint8_t> &f, const lvl_parts &q) { write_i32le(&f[q.doors - 4], 201); },
         "not a state file"},
        {"another highest segment", [](std::vector<uint8_t> &f, const lvl_parts &q) { write_i32le(&f[q.highest], 77); },
         "not a state file"},
        {"a segment more", [](std::vector<uint8_t> &f, const lvl_parts &) { f.insert(f.end(), 42, 0); },
         "segments, the level"},
    };
    std::string before = world_state();
    for (const damage &c : cases) {
        // Damage starts from a fresh copy each time, so the cases do not add up.
        std::vector<uint8_t> f = good;
        c.apply(f, p);
        // Lives for one round only, so each message is matched against the output of its own case.
        LogCapture log;
        EXPECT_EQ(zolstate_apply_level_file(f.data(), f.size(), "TEMP0.LVL"), 0) << c.name;
        // Checked after every case, so a refusal that had already changed something is tied to the
        // case that caused it.
        EXPECT_EQ(world_state(), before) << c.name;
        EXPECT_NE(log.text().find(c.message), std::string::npos) << c.name << ": " << log.text();
    }
}

// An effect (an explosion, or a warp segment's marker that the station
// update keeps making) is saved as a free slot, so that a load brings back
// every object of the file; an effect in a file (as the release saves it)
// stays behind with the line and the game log's event.
TEST_F(StateFile, AnExplosionStaysBehindAndTheGameLogNamesIt)
{
    object *boom = play_object(OBJ_FIREBALL, 3, 2, Objects[0].pos, 1 << 16, CT_EXPLOSION, MT_NONE, RT_FIREBALL);
    ASSERT_NE(boom, nullptr);
    boom->flags |= OF_ZOL_MARK;
    // Noted now, because the reload below overwrites the object table that boom points into.
    int n = (int)(boom - Objects), seg = boom->segnum, sig = boom->signature;
    std::vector<uint8_t> f = build();
    lvl_parts p = lvl_split(f);
    ASSERT_TRUE(p.ok);
    uint8_t *at = &f[p.images + IMAGE * n];
    // The images in use. The effect is already stored as free and not counted, so the same number
    // is expected in both rounds.
    int stored = 0;
    for (int i = 0; i < p.n; i++)
        stored += f[p.images + IMAGE * i + 4] != OBJ_NONE;
    EXPECT_EQ(at[4], OBJ_NONE) << "the effect is stored as a freed slot";
    EXPECT_EQ(read_i16le(at + 14), -1);
    // The first round applies the file as built, the second with the effect written back into its
    // image.
    for (int released : {0, 1}) {
        SCOPED_TRACE(released ? "an effect in the file" : "as saved");
        std::vector<uint8_t> g = f;
        if (released) {
            uint8_t *e = &g[p.images + IMAGE * n];
            // Signature at 0, type at 4 and segment at 14 are what the save had cleared.
            write_i32le(e, sig);
            e[4] = OBJ_FIREBALL;
            write_u16le(e + 14, (uint16_t)seg);
            // Free slots that still name a segment, as a file may hold them.
            for (int i = 0; i < p.n; i++)
                if (g[p.images + IMAGE * i + 4] == OBJ_NONE)
                    write_u16le(&g[p.images + IMAGE * i + 14], (uint16_t)seg);
        }
        reload();
        LogCapture log;
        ASSERT_EQ(zolstate_apply_level_file(g.data(), g.size(), "TEMP0.LVL"), 1);
        int restored = 0;
        for (int i = 0; i <= Highest_object_index; i++)
            restored += Objects[i].type != OBJ_NONE;
        EXPECT_EQ(restored, stored) << "every stored object but an effect comes back";
        EXPECT_EQ(Objects[n].type, OBJ_NONE);
        // The line must be there in the second round and missing in the first, where the slot was
        // stored as free.
        EXPECT_EQ(log.text().find("STATE: killing object " + std::to_string(n) + " -- illegal segment") !=
                      std::string::npos,
                  released == 1)
            << log.text();
        // Every free slot can be taken again.
        for (int i = 0; i <= Highest_object_index; i++) {
            if (Objects[i].type == OBJ_NONE) {
                // Holds even in the second round, where the free images named a real segment.
                EXPECT_EQ(Objects[i].segnum, -1) << i;
            }
        }
        EXPECT_NE(play_object(OBJ_FIREBALL, 3, 2, Objects[0].pos, 1 << 16, CT_EXPLOSION, MT_NONE, RT_FIREBALL),
                  nullptr);
    }
}

TEST_F(StateFile, PushedSceneryComesBackStillWithItsLastMovement)
{
    object *barrel = play_object(OBJ_DRESSING, 0, 1, Objects[0].pos, 2 << 16, CT_NONE, MT_NONE, RT_NONE);
    ASSERT_NE(barrel, nullptr);
    int n = (int)(barrel - Objects);
    // The barrel does not move, but the value shows whether the physics fields go through the
    // file.
    barrel->mtype.phys_info.velocity.x = 0x12345;
    std::vector<uint8_t> f = build();
    lvl_parts p = lvl_split(f);
    EXPECT_EQ(f[p.images + IMAGE * n + 11], MT_PHYSICS) << "still scenery is written as physics";
    reload();
    ASSERT_EQ(zolstate_apply_level_file(f.data(), f.size(), "TEMP0.LVL"), 1);
    // The file says physics, so the restore has to turn still scenery back to no movement while
    // keeping the velocity.
    EXPECT_EQ(Objects[n].movement_type, MT_NONE);
    EXPECT_EQ(Objects[n].mtype.phys_info.velocity.x, 0x12345);
}

TEST_F(StateFile, DoorsMovingOrHeldOpenAreStoredAsMoving)
{
    struct door_case {
        const char *name;
        int active;
        uint8_t state, flags;
        // Number of door records expected in the file.
        int stored;
    };
    // The record made for a door held open takes its time from this animation.
    WallAnims[0].play_time = 3 << 16;
    WallAnims[0].num_frames = 4;
    Num_wall_anims = 1;
    const door_case cases[] = {
        {"an active door", 1, WALL_DOOR_OPENING, WALL_DOOR_OPENED, 1},
        {"held open without a record", 0, WALL_DOOR_OPENING, WALL_DOOR_OPENED, 1},
        {"opening without the opened flag", 0, WALL_DOOR_OPENING, 0, 0},
        {"closed", 0, WALL_DOOR_CLOSED, 0, 0},
    };
    for (const door_case &c : cases) {
        // The table of active doors is global and would carry over from the case before.
        Num_open_doors = 0;
        if (c.active) {
            ActiveDoors[0] = active_door{1, {0, -1}, {1, -1}, 0x4000};
            Num_open_doors = 1;
        }
        Walls[0].state = c.state;
        Walls[0].flags = c.flags;
        std::vector<uint8_t> f = build();
        lvl_parts p = lvl_split(f);
        ASSERT_TRUE(p.ok) << c.name;
        EXPECT_EQ(p.d, c.stored) << c.name;
        // With no record stored there is nothing at the doors offset to look at.
        if (p.d == 1) {
            EXPECT_EQ(i16(&f[p.doors + 4]), 0) << c.name;
            // An active door keeps its own time, 0x4000. One held open without a record gets the
            // animation's whole play time, 3 << 16, as if it had run to its end.
            EXPECT_EQ(i32(&f[p.doors + 12]), c.active ? 0x4000 : 3 << 16) << c.name;
        }
    }
}

TEST_F(StateFile, AModelBelowTheLevelsFirstModelIsStoredAsZero)
{
    int ogre = first_of(OBJ_ROBOT);
    int keep = Bm_level_first_model;
    // Raising the border to one above the ogre's model puts that model just below it.
    Bm_level_first_model = Objects[ogre].rtype.pobj_info.model_num + 1;
    std::vector<uint8_t> f = build();
    // Put back before the check, so a failure does not leave the border changed for later tests.
    Bm_level_first_model = keep;
    EXPECT_EQ(i32(&f[12 + IMAGE * ogre + 354]), 0);
}

// -statelog lists the loaded models by number and name, and names the
// level's model each restored model object takes.
TEST_F(StateFile, TheStateLogNamesTheLoadedModels)
{
    int ogre = first_of(OBJ_ROBOT);
    int model = Objects[ogre].rtype.pobj_info.model_num;
    std::vector<uint8_t> f = build();
    reload();
    // The test level's models are not loaded: one stands in for the ogre's.
    static uint8_t data[4];
    // The tables of models and names are global; the entry, the count and the name are saved here
    // and put back after the restore.
    polymodel saved_model = Polygon_models[model];
    int saved_n = N_polygon_models;
    char saved_name[13];
    std::memcpy(saved_name, Pof_names[model], sizeof saved_name);
    Polygon_models[model].model_data = data;
    Polygon_models[model].n_models = 1;
    // The count is raised only when the ogre's model lies outside it, and never lowered.
    if (N_polygon_models <= model)
        N_polygon_models = model + 1;
    std::snprintf(Pof_names[model], sizeof Pof_names[model], "ogre.pof");
    // Switched on for this one restore, so the captured text holds the lines of that restore
    // alone.
    Zolstate_log = 1;
    LogCapture out;
    ASSERT_EQ(zolstate_apply_level_file(f.data(), f.size(), "TEMP0.LVL"), 1);
    Zolstate_log = 0;
    Polygon_models[model] = saved_model;
    N_polygon_models = saved_n;
    std::memcpy(Pof_names[model], saved_name, sizeof saved_name);
    std::string text = out.text();
    EXPECT_NE(text.find("STATELOG pof " + std::to_string(model) + " ogre.pof\n"), std::string::npos) << text;
    EXPECT_NE(text.find("STATELOG model: obj " + std::to_string(ogre) + " "), std::string::npos) << text;
    EXPECT_NE(text.find("port " + std::to_string(model) + " (ogre.pof)\n"), std::string::npos) << text;
}

TEST_F(StateFile, TheOlderFormIsReadWhenItsHeaderMatchesTheLevel)
{
    // Makes the 32 byte header and an object count of zero. The segment count is the number that
    // the cases vary.
    auto header = [](int segments) {
        std::vector<uint8_t> f(32 + 4, 0);
        memcpy(f.data(), "TVLS", 4);
        const int32_t v[7] = {1, 484, 24, 16, 88, 72, segments};
        for (int k = 0; k < 7; k++)
            write_i32le(&f[4 + 4 * k], v[k]);
        return f;
    };
    std::string before = world_state();
    // The level has Highest_segment_index + 1 segments, so this header names one too many.
    std::vector<uint8_t> wrong = header(Highest_segment_index + 2);
    // Brings the file to the shortest accepted length, so the refusal is due to the header and not
    // to the size.
    wrong.push_back(0);
    LogCapture log;
    EXPECT_EQ(zolstate_apply_level_file(wrong.data(), wrong.size(), "TEMP0.LVL"), 0);
    EXPECT_NE(log.text().find("not a state file of this level and this program"), std::string::npos);
    EXPECT_EQ(world_state(), before);

    // One object record of 484 bytes, no walls, nothing else: the level
    // keeps what the file does not reach.
    std::vector<uint8_t> f = header(Highest_segment_index + 1);
    write_i32le(&f[32], 1);
    std::vector<uint8_t> img = build();
    // 479 bytes of the player's image and 5 zeros make the 484 byte record that the header
    // announces.
    f.insert(f.end(), img.begin() + 12, img.begin() + 12 + 479);
    f.insert(f.end(), 5, 0);
    int walls = Num_walls;
    EXPECT_EQ(zolstate_apply_level_file(f.data(), f.size(), "TEMP0.LVL"), 1);
    // The file names one object, so the level's other objects are gone, while the walls it does
    // not reach stay.
    EXPECT_EQ(Highest_object_index, 0);
    EXPECT_EQ(Objects[0].type, OBJ_PLAYER);
    EXPECT_EQ(Num_walls, walls);
}

} // namespace

namespace {

TEST_F(StateFile, ADoorFrameWithoutALevelTextureComesBackAsTheAnimationsFirstFrame)
{
    // Used before the save and again after the reload, so saving and restoring see the same
    // animation whatever the load does to the table.
    auto anim = [] {
        WallAnims[0].num_frames = 3;
        WallAnims[0].frames[0] = 40;
        WallAnims[0].frames[1] = 41;
        WallAnims[0].flags = 0;
        Num_wall_anims = 1;
    };
    anim();
    Walls[0].clip_num = 0;
    int seg = Walls[0].segnum, side = Walls[0].sidenum;
    Segments[seg].sides[side].tmap_num2 = 41; // a frame the level's textures do not name
    std::vector<uint8_t> f = build();
    reload();
    anim();
    // Neither 40 nor 41, so the value found after the restore must have been put there by it.
    Segments[seg].sides[side].tmap_num2 = 0;
    ASSERT_EQ(zolstate_apply_level_file(f.data(), f.size(), "TEMP0.LVL"), 1);
    // The saved frame was 41, which has no level texture to be found by; the restore falls back to
    // frames[0], which is 40.
    EXPECT_EQ(Segments[seg].sides[side].tmap_num2, 40) << "the door code needs a frame there";
}

TEST_F(StateFile, AnOlderCompanionOfAnotherLevelIsSkipped)
{
    std::vector<uint8_t> tig(40, 0);
    memcpy(tig.data(), "TVLT", 4);
    // One segment more than the level has, with the rest of the header right.
    const int32_t head[7] = {1, 484, 24, 16, 88, 72, Highest_segment_index + 2};
    for (int k = 0; k < 7; k++)
        write_i32le(&tig[4 + 4 * k], head[k]);
    LogCapture log;
    EXPECT_EQ(zolstate_apply_companion(tig.data(), tig.size(), 0), 0);
    // The segment count is the last of the seven numbers, at 4 + 4 * 6 = 28. Correcting it alone
    // makes the same file acceptable.
    write_i32le(&tig[28], Highest_segment_index + 1);
    EXPECT_EQ(zolstate_apply_companion(tig.data(), tig.size(), 0), 1);
    // The capture covers both calls; the line comes from the first, refused one.
    EXPECT_NE(log.text().find("not a state file of this level and this program"), std::string::npos);
}

} // namespace
