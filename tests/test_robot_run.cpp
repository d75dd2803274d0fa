// The robot-run program on the robot level: a robot that sees the player
// changes its mode and its segment in the once-a-second lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

TEST(RobotRun, ARobotThatSeesThePlayerChangesModeAndSegment)
{
    std::string cmd = std::string(TARVEN_ROBOT_RUN) + " " TARVEN_FIXTURE_DIR " ROBOTS 600";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::vector<std::string> robot2;
    char line[256];
    int boss_lists = 0;
    while (std::fgets(line, sizeof line, p)) {
        std::string s = line;
        if (s.rfind("BOSS teleport ", 0) == 0)
            boss_lists = std::sscanf(line, "BOSS teleport %*d gate %*d") == 0;
        if (s.find(" obj 2 ") != std::string::npos)
            robot2.push_back(s);
    }
    ASSERT_EQ(pclose(p), 0);
    EXPECT_TRUE(boss_lists);
    ASSERT_EQ(robot2.size(), 10u) << "one line a second for 600 steps";
    EXPECT_NE(robot2.front().find("mode STILL"), std::string::npos) << robot2.front();
    EXPECT_NE(robot2.front().find("seg 3"), std::string::npos) << robot2.front();
    EXPECT_NE(robot2.back().find("mode CHASE_OB"), std::string::npos) << robot2.back();
    EXPECT_EQ(robot2.back().find("seg 3"), std::string::npos) << robot2.back();
}
