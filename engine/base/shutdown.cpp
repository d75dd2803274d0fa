// The ordered close of the program.
#include "engine/base/shutdown.h"

#include "platform/plat.h"

// More than every module of the game registers.
constexpr int SHUTDOWN_MAX_STEPS = 64;

static shutdown_step Steps[SHUTDOWN_MAX_STEPS];
static int Num_steps;

int shutdown_register(shutdown_step step)
{
    if (!step)
        return -1;
    for (int i = 0; i < Num_steps; i++)
        if (Steps[i] == step)
            return 0;
    if (Num_steps >= SHUTDOWN_MAX_STEPS)
        return -1;
    Steps[Num_steps++] = step;
    return 0;
}

void game_shutdown(void)
{
    plat_quit_begun();
    // Each step is taken off before it runs, so that a step that ends in an
    // Error is not run again by that Error's close.
    while (Num_steps > 0) {
        shutdown_step step = Steps[--Num_steps];
        step();
    }
}

int shutdown_pending(void)
{
    return Num_steps;
}
