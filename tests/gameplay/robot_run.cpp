// The robot-run program on the fixture level ROBOTS: the boss has its
// teleport and gate lists, and a robot that sees the player changes its
// mode and its segment in the once-a-second lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/writers/level_writer.h"

namespace {
struct robot_line {
    int type, awareness, seg;
    std::string mode;
};
} // namespace

TEST(RobotRun, ARobotThatSeesThePlayerChangesModeAndSegment)
{
    std::string cmd = std::string(TARVEN_ROBOT_RUN) + " " TARVEN_FIXTURE_DIR "/data ROBOTS 600";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::vector<robot_line> claw;
    int teleport = -1, gate = -1, bosses = 0;
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
        robot_line r;
        char mode[32];
        std::sscanf(line, "BOSS teleport %d gate %d", &teleport, &gate);
        if (std::sscanf(line, "ROBOT t %*f obj %*d type %d mode %31s awareness %d seg %d", &r.type, mode, &r.awareness,
                        &r.seg) != 4)
            continue;
        r.mode = mode;
        if (r.type == LW_ROBOTS.claw_type)
            claw.push_back(r);
        bosses += r.type == LW_ROBOTS.boss_type;
    }
    ASSERT_EQ(pclose(p), 0);
    EXPECT_EQ(bosses, 10);
    EXPECT_GT(teleport, 0);
    EXPECT_GT(gate, 0);
    ASSERT_EQ(claw.size(), 10u) << "one line a second for 600 steps";
    EXPECT_EQ(claw.front().mode, "STILL");
    EXPECT_EQ(claw.front().seg, LW_ROBOTS.claw_seg);
    EXPECT_EQ(claw.back().mode, "CHASE_OB");
    EXPECT_NE(claw.back().seg, LW_ROBOTS.claw_seg);
}
