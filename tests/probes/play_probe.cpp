// Test-only program: loads a level of a data folder with its tables and
// runs the engine gameplay (play_step) for a number of fixed steps of 1092
// units, the player flying forward at 20 units a second for the first
// steps; -notriggers leaves the sides the player crosses alone. Prints one
// line a step in the movement log's form:
//
//   play-probe <data folder> <level> <steps> <forward steps> [-notriggers]
//
//   MOVE n t T pos X Y Z seg S vel X Y Z floor 0 state 00 mode 0 pitch 0 fvec X Z
//   DOOR n seg S side D state W flags F (for every door wall that changed)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/creatures/objinit.h"
#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/gameplay/cntrlcen.h"
#include "engine/gameplay/fireball.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/wall.h"
#include "engine/mem/mem.h"
#include "engine/gameplay/collide.h"
#include "engine/world/object.h"
#include "tests/support/setups/play_setup.h"

constexpr fix STEP = 1092;
constexpr fix FORWARD_SPEED = 20 * F1_0;

static int Use_triggers = 1;

static double un(fix f)
{
    return f / 65536.0;
}

static void print_doors(uint8_t *last_state, uint8_t *last_flags, int step)
{
    for (int w = 0; w < Num_walls; w++)
        if (Walls[w].type == WALL_DOOR && (Walls[w].state != last_state[w] || Walls[w].flags != last_flags[w])) {
            std::printf("DOOR %d seg %d side %d state %d flags %02x\n", step, Walls[w].segnum, Walls[w].sidenum,
                        Walls[w].state, Walls[w].flags);
            last_state[w] = Walls[w].state;
            last_flags[w] = Walls[w].flags;
        }
}

int main(int argc, char **argv)
{
    if (argc != 5 && !(argc == 6 && !std::strcmp(argv[5], "-notriggers"))) {
        std::fprintf(stderr, "usage: play-probe <data folder> <level> <steps> <forward steps> [-notriggers]\n");
        return 2;
    }
    Use_triggers = argc == 5;
    mem_report_leaks = 0;
    int steps = std::atoi(argv[3]), forward = std::atoi(argv[4]);
    if (play_load_data_level(argv[1], argv[2]) != 0) {
        std::fprintf(stderr, "play-probe: cannot load the level %s\n", argv[2]);
        return 1;
    }
    if (!Use_triggers)
        for (int w = 0; w < Num_walls; w++)
            Walls[w].trigger = -1;

    static uint8_t last_state[MAX_WALLS], last_flags[MAX_WALLS];
    for (int w = 0; w < Num_walls; w++)
        last_state[w] = Walls[w].state, last_flags[w] = Walls[w].flags;
    for (int step = 1; step <= steps; step++) {
        FrameTime = RealFrameTime = STEP;
        object *pl = ConsoleObject;
        if (step <= forward)
            vm_vec_copy_scale(&pl->mtype.phys_info.velocity, &pl->orientation.fvec, FORWARD_SPEED);
        else if (step == forward + 1)
            pl->mtype.phys_info.velocity = fix_vector{0, 0, 0};
        play_step();
        const physics_info &pi = pl->mtype.phys_info;
        std::printf("MOVE %d t %.4f pos %.4f %.4f %.4f seg %d vel %.4f %.4f %.4f floor %.4f state %02x mode %d "
                    "pitch %d fvec %.4f %.4f\n",
                    step, un(GameTime), un(pl->pos.x), un(pl->pos.y), un(pl->pos.z), pl->segnum, un(pi.velocity.x),
                    un(pi.velocity.y), un(pi.velocity.z), 0.0, 0, 0, 0, un(pl->orientation.fvec.x),
                    un(pl->orientation.fvec.z));
        print_doors(last_state, last_flags, step);
    }
    return 0;
}
