// The game's start path as far as its modules are built: texts, window,
// input, graphics, palette and fonts, the data tables, the 3D library and
// the merged-texture cache, then the level start and the front end. Each
// module puts its clean-up on the program's close as it starts.
#include "engine/game/game_main.h"

#include "engine/base/args.h"
#include "engine/base/fix.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/data/bmread.h"
#include "engine/data/texmerge.h"
#include "engine/frontend/frontend_standin.h"
#include "engine/g3/g3.h"
#include "engine/game/game_standin.h"
#include "engine/game/startup.h"
#include "engine/sound/sound_standin.h"
#include "engine/ui/gamefont.h"

// Graphics modes of the start path: 640x480 and, with -lowres, 320x200.
static const int GAME_MODE_HIRES = 14;
static const int GAME_MODE_LOWRES = 0;

// Timer, keyboard and mouse, after the window.
static void game_start_input(void)
{
    timer_init();
    timer_set_rate(digi_timer_rate);
    key_init();
    mouse_init(0);
    div0_init();
}

void game_main(const char *level_name)
{
    load_text();
    int lowres = FindArg("-lowres") != 0;
    zol_window_switches();
    if (lowres)
        zol_open_window(320, 200, 3);
    else
        zol_open_window(640, 480, 2);
    game_start_input();
    zol_start_2d(lowres ? GAME_MODE_LOWRES : GAME_MODE_HIRES);
    Gamefont_hires = !lowres;
    zol_load_palette();
    zol_load_fonts();
    zol_load_tables();
    g3_init();
    texmerge_init(10);
    if (level_name)
        game_start_level(level_name);
    zolfe_run();
}
