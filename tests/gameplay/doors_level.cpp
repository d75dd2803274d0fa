// The fixture level DOORS run step by step through the engine gameplay
// (tests/probes/play_probe.cpp): the player flies forward, crosses the side
// whose trigger opens the automatic door and ends in the segment behind it,
// which the closed door keeps him out of without the trigger.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/findfile.h"
#include "engine/base/datafiles.h"
#include "engine/data/bmread.h"
#include "engine/world/gamemine.h"
#include "engine/world/gamesave.h"
#include "engine/data/piggy.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/weapon.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/play_setup.h"

namespace {
struct move_line {
    int step, seg;
    double z;
};

struct probe_run {
    std::vector<move_line> moves;
    int door_opened_at = -1; // first step the door of the corridor opens
};

// The MOVE and DOOR lines of a run's output.
probe_run parse_run(const std::string &out)
{
    std::istringstream in(out);
    probe_run r;
    std::string line;
    while (std::getline(in, line)) {
        move_line m;
        double x, y;
        int step, seg, side, state;
        if (std::sscanf(line.c_str(), "MOVE %d t %*f pos %lf %lf %lf seg %d", &m.step, &x, &y, &m.z, &m.seg) == 5)
            r.moves.push_back(m);
        else if (std::sscanf(line.c_str(), "DOOR %d seg %d side %d state %d", &step, &seg, &side, &state) == 4 &&
                 seg == LW_DOORS.door_seg && side == LW_DOORS.door_side && state == 1 && r.door_opened_at < 0)
            r.door_opened_at = step;
    }
    return r;
}

probe_run run_doors(bool triggers)
{
    GameLaunch g;
    g.args = {TARVEN_FIXTURE_DIR "/data", "DOORS", "600", "400"};
    if (!triggers)
        g.args.push_back("-notriggers");
    std::filesystem::path dir = fresh_temp_dir("tarven-doors");
    g.out_path = (dir / "out").string();
    int st = wait_program(start_program(TARVEN_PLAY_PROBE, g), 120);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    std::string out = read_text(g.out_path);
    remove_tree(dir.string());
    return parse_run(out);
}

// The player moves from the trigger's segment into the door's (the side
// at z = 40 between segments 1 and 2) and later stands in segment 3,
// behind the door at z = 60. The step of the crossing, or -1.
int check_through_the_door(const probe_run &r)
{
    int crossed = -1;
    for (size_t i = 1; i < r.moves.size() && crossed < 0; i++)
        if (r.moves[i - 1].seg == LW_DOORS.trigger_seg && r.moves[i].seg == LW_DOORS.door_seg)
            crossed = r.moves[i].step;
    EXPECT_GT(crossed, 0);
    if (r.moves.empty())
        return crossed;
    const move_line &last = r.moves.back();
    EXPECT_EQ(last.seg, LW_DOORS.door_seg + 1);
    EXPECT_GT(last.z, 63.0);
    int behind = -1;
    for (const move_line &m : r.moves)
        if (m.seg == LW_DOORS.door_seg + 1 && behind < 0)
            behind = m.step;
    EXPECT_GT(behind, crossed);
    return crossed;
}
} // namespace

TEST(DoorsLevel, ThePlayerCrossesTheTriggerAndEndsBehindTheDoor)
{
    probe_run r = run_doors(true);
    ASSERT_EQ(r.moves.size(), 600u);
    int crossed = check_through_the_door(r);
    EXPECT_EQ(r.door_opened_at, crossed) << "the trigger opens the door in the step it is crossed";
}

TEST(DoorsLevel, WithoutTheTriggerTheClosedDoorKeepsThePlayerOut)
{
    probe_run r = run_doors(false);
    ASSERT_EQ(r.moves.size(), 600u);
    EXPECT_EQ(r.door_opened_at, -1);
    const move_line &last = r.moves.back();
    EXPECT_EQ(last.seg, LW_DOORS.door_seg);
    EXPECT_NEAR(last.z, 60.0 - 3.0, 0.01) << "stopped by the door, its radius away";
}

// The level in the game itself: the frame loop runs its doors, triggers,
// reactor and stations for ten seconds of fixed steps and ends normally;
// the test move flies the player through the trigger and the door once the
// game has the walking player's test moves and movement log.
TEST(DoorsLevel, TheGameRunsTheLevelToItsLastFrame)
{
    std::filesystem::path dir = fresh_temp_dir("tarven-doors-game");
    std::filesystem::create_directories(dir / "cwd");
    GameLaunch g;
    g.cwd = (dir / "cwd").string();
    g.args = {"-datadir",  TARVEN_FIXTURE_DIR "/data",
              "-level",    "DOORS",
              "-fixedfps", "60",
              "-frames",   "600",
              "-testmove", "forward:400",
              "-movelog",  "-"};
    g.env = {{"TARVEN_NO_GL", "1"}};
    g.out_path = (dir / "out").string();
    g.err_path = (dir / "err").string();
    int st = wait_program(start_game(g));
    std::string out = read_text(g.out_path), err = read_text(g.err_path);
    std::string log = read_text(find_log((dir / "cwd" / "logs").string()));
    remove_tree(dir.string());
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out << err;
    EXPECT_NE(log.find("] Level load: DOORS.LVL (level 3)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("] Level loaded: DOORS.LVL in "), std::string::npos) << log;
    EXPECT_NE(log.find("Session end: normal exit"), std::string::npos) << log;
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    probe_run r = parse_run(out);
    if (r.moves.empty())
        GTEST_SKIP() << "no movement log: the game has no test moves yet";
    check_through_the_door(r);
}

// The level with its tables loaded in-process as the game's start path
// loads them, from the shared fixture data set.
class DoorsTables : public testing::Test {
protected:
    void SetUp() override
    {
        play_reset(0);
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", TARVEN_FIXTURE_DIR "/data");
        findfile_invalidate(nullptr);
        zol_load_tables();
        zol_load_level_data("DOORS");
        ASSERT_EQ(load_level("DOORS"), 0);
        level_translate_textures(0);
        level_resolve_models(0);
    }
    void TearDown() override
    {
        bm_forget_loaded();
        piggy_free_all();
    }
};

// The engine's weapon rows reach Weapon_info through the reader and the
// 1.3 corrections of the item tables.
TEST_F(DoorsTables, WeaponRowsAndClipsComeFromTheTables)
{
    const fix F = F1_0;
    struct row {
        int w;
        fix speed0, fire_wait, lifetime;
        int ammo_usage, fire_count, homing, matter;
    } rows[] = {
        {0, 120 * F, F / 4, 3 * F, 0, 1, 0, 0},
        {3, 150 * F, F / 4, 3 * F, 0, 1, 0, 0},
        {WEAPON_CONCUSSION, 90 * F, F / 2, 8 * F, 0, 1, 0, 1},
        {WEAPON_FLARE, 90 * F, F / 2, 10 * F, 0, 1, 0, 1},
        {WEAPON_VULCAN, 200 * F, 3276, 2 * F, 1, 1, 0, 1},
        {WEAPON_SPREADFIRE, 110 * F, 19660, 3 * F, 0, 3, 0, 0},
        {WEAPON_HOMING, 80 * F, F / 2, 10 * F, 0, 1, 1, 1},
        {WEAPON_PROXIMITY, 0, F / 2, 30 * F, 0, 1, 0, 1},
        {WEAPON_SMART, 60 * F, F / 2, 10 * F, 0, 1, 0, 1},
        {WEAPON_MEGA, 50 * F, F, 12 * F, 0, 1, 1, 1},
        {WEAPON_PLAYER_SMART_CHILD, 90 * F, 6553, 4 * F, 0, 1, 1, 0},
        {WEAPON_SPREADFIRE_SHOT, 110 * F, 19660, 3 * F, 0, 1, 0, 0},
        {WEAPON_ROBOT_SMART_CHILD, 70 * F, 6553, 4 * F, 0, 1, 1, 0},
    };
    for (const row &r : rows) {
        const weapon_info &wi = Weapon_info[r.w];
        SCOPED_TRACE(r.w);
        EXPECT_EQ(wi.render_type, WEAPON_RENDER_VCLIP);
        EXPECT_EQ(wi.weapon_vclip, 0);
        EXPECT_EQ(wi.flash_vclip, 2);
        EXPECT_EQ(wi.wall_hit_vclip, 2);
        EXPECT_EQ(wi.robot_hit_vclip, 2);
        EXPECT_EQ(wi.speed[0], r.speed0);
        EXPECT_EQ(wi.fire_wait, r.fire_wait);
        EXPECT_EQ(wi.lifetime, r.lifetime);
        EXPECT_EQ(wi.ammo_usage, r.ammo_usage);
        EXPECT_EQ(wi.fire_count, r.fire_count);
        EXPECT_EQ(wi.homing, r.homing);
        EXPECT_EQ(wi.matter, r.matter);
    }
    EXPECT_EQ(Weapon_info[0].speed[4], 160 * F) << "one speed per difficulty";
    // The corrections clone row 33 over the plasma and fusion rows.
    for (int w : {WEAPON_PLASMA, WEAPON_FUSION}) {
        EXPECT_EQ(Weapon_info[w].render_type, WEAPON_RENDER_NONE) << w;
        EXPECT_EQ(Weapon_info[w].speed[0], 10 * F) << w;
    }
    // A burned-out powerup's explosion plays clip 62 for its time.
    ASSERT_EQ(Vclip[VCLIP_POWERUP_DISAPPEARANCE].num_frames, 3);
    EXPECT_EQ(Vclip[VCLIP_POWERUP_DISAPPEARANCE].play_time, 3 * F / 4);
    int pw = -1;
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_POWERUP && pw < 0)
            pw = i;
    ASSERT_GE(pw, 0);
    Objects[pw].lifeleft = 0;
    do_powerup_frame(&Objects[pw]);
    int fireball = -1;
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_FIREBALL && Objects[i].id == VCLIP_POWERUP_DISAPPEARANCE)
            fireball = i;
    ASSERT_GE(fireball, 0);
    EXPECT_EQ(Objects[fireball].lifeleft, 3 * F / 4);
}

// The room off the corridor holds the robot maker with its station, the
// two powerups and the hostage.
TEST_F(DoorsTables, TheLevelPlacesPowerupsAHostageAndARobotMaker)
{
    const lw_doors_layout &D = LW_DOORS;
    std::vector<std::pair<int, int>> in_room; // type, id
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type != OBJ_NONE && Objects[i].segnum == D.maker_room)
            in_room.push_back({Objects[i].type, Objects[i].id});
    std::vector<std::pair<int, int>> want = {{OBJ_POWERUP, D.energy_id}, {OBJ_POWERUP, D.vulcan_id}, {OBJ_HOSTAGE, 0}};
    EXPECT_EQ(in_room, want);
    EXPECT_EQ(Segments[D.maker_room].special, SEGMENT_IS_ROBOTMAKER);
    ASSERT_EQ(Num_robot_centers, 1);
    EXPECT_EQ(RobotCenters[0].segnum, D.maker_room);
    EXPECT_EQ(RobotCenters[0].robot_types_mask, 1);
    ASSERT_EQ(RobotCenters[0].fuelcen_num, D.maker_station);
    EXPECT_EQ(Station[D.maker_station].Type, SEGMENT_IS_ROBOTMAKER);
    EXPECT_EQ(Station[D.maker_station].segnum, D.maker_room);
    init_all_matcens(); // asserts the maker and its station agree
    EXPECT_EQ(Station[D.maker_station].Uses_left, 3);
}
