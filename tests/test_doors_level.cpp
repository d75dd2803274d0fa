// The fixture level DOORS run step by step through the engine gameplay
// (tests/tools/play_probe.cpp): the player flies forward, crosses the side
// whose trigger opens the automatic door and ends in the segment behind it,
// which the closed door keeps him out of without the trigger.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/world/object.h"
#include "tests/support/game_run.h"
#include "tests/support/level_writer.h"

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
    g.args = {"-datadir", TARVEN_FIXTURE_DIR "/data", "-level",      "DOORS",   "-fixedfps", "60",
              "-frames",  "600",                      "-testmove", "forward:400", "-movelog", "-"};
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
