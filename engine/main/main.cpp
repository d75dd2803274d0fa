// The game program's entry.
#include <cstdio>

#include "engine/base/args.h"
#include "engine/base/error.h"
#include "engine/main/checklevel.h"
#include "engine/main/text.h"
#include "engine/main/zolfile.h"
#include "engine/main/zollog.h"

// The run log with the crash handler and the start-up summary.
static void main_start_run_log(void)
{
    zollog_start();
}

// The game's start path. So far it loads the engine texts; the window,
// input, graphics, tables and the front end follow as they are built.
static int main_game_start(void)
{
    load_text();
    return 0;
}

int main(int argc, char **argv)
{
    error_init(nullptr);
    setvbuf(stdout, nullptr, _IONBF, 0);
    InitArgs(argc, argv);
    zol_read_datadir_args();
    main_start_run_log();
    int a = FindArg("-checklevel");
    if (a && a + 1 < Num_args)
        return zol_check_level(Args[a + 1]);
    return main_game_start();
}
