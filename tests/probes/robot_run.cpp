// Test-only program: loads a level of a data folder with its tables, sets
// up the engine's robot AI for it, drives it for a number of fixed steps
// of 1092 units and prints, once a second of game time, each robot's mode,
// awareness and segment:
//
//   robot-run <data folder> <level> <steps>
//
//   BOSS teleport N gate M
//   ROBOT t T obj N type I mode NAME awareness K seg S
#include <cstdio>
#include <cstdlib>

#include "engine/creatures/objinit.h"
#include "engine/game/game.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/aiinit.h"
#include "engine/gameplay/boss.h"
#include "engine/mem/mem.h"
#include "engine/world/object.h"
#include "tests/support/setups/play_setup.h"

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: robot-run <data folder> <level> <steps>\n");
        return 2;
    }
    mem_report_leaks = 0;
    int steps = std::atoi(argv[3]);
    if (play_load_data_level(argv[1], argv[2]) != 0) {
        std::fprintf(stderr, "robot-run: cannot load the level %s\n", argv[2]);
        return 1;
    }
    Zol_objects_enabled = 0; // the object step runs the engine's AI only with the object layer off
    init_ai_objects();
    std::printf("BOSS teleport %d gate %d\n", Num_boss_teleport_segs, Num_boss_gate_segs);
    for (int step = 1; step <= steps; step++) {
        FrameTime = RealFrameTime = 1092;
        play_step();
        if (step % 60)
            continue;
        for (int i = 0; i <= Highest_object_index; i++) {
            const object &o = Objects[i];
            if (o.type != OBJ_ROBOT)
                continue;
            const ai_local &a = Ai_local_info[i];
            std::printf("ROBOT t %.2f obj %d type %d mode %s awareness %d seg %d\n", GameTime / 65536.0, i, o.id,
                        mode_text[a.mode & 7], a.player_awareness_type, o.segnum);
        }
    }
    return 0;
}
