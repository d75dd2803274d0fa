// Fuzz target: a level file started as the game starts a level and played
// for its first three frames, drawn in software: the level load with the
// town's tables (the level takes the place of CELLAR, whose tables the
// fixture's data folder holds), the level start and the frame loop on a
// clock that moves only when the loop reads or waits. A started level
// keeps what it loaded, so the runs have no leak check.
#include <cstdint>
#include <cstdio>

#include "engine/base/datafiles.h"
#include "engine/behaviour/warp.h"
#include "engine/data/bmread.h"
#include "engine/game/game.h"
#include "engine/game/game_main.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/player.h"
#include "engine/game/scripted.h"
#include "engine/world/object.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/game_fuzz.h"

static void no_present(const uint8_t *, int, int, int, const uint8_t *) {}

// Once per process: the fixture's data behind the target's own folder, the
// 2D layer on a platform that shows nothing, the engine texts, palette,
// fonts and tables, the 3D layer and the game modules, and the town's
// level tables.
static void set_up(void)
{
    static int done;
    if (done)
        return;
    done = 1;
    std::snprintf(Zol_dirs[Zol_num_dirs++], sizeof Zol_dirs[0], "%s", TARVEN_FIXTURE_DIR "/data");
    game_fuzz_setup(no_present);
    build_mission_list(0);
    zol_load_level_data("CELLAR.LVL");
    Game_mode = GM_GAME_OVER;
}

static void body(const uint8_t *data, size_t size)
{
    fuzz_write(fuzz_data_path("CELLAR.LVL"), data, size);
    Last_level = 1;
    std::snprintf(Level_names[0], sizeof Level_names[0], "CELLAR.LVL");
    Zol_direct_start = 1;
    game_default_ship();
    StartNewGame(1);
    if (ConsoleObject && ConsoleObject->size <= 0)
        ConsoleObject->size = ZOL_PLAYER_SIZE;
    zol_trig_place_at_arrival();
    zol_frame_done_reset();
    game();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("levelstart", {"-frames", "3"});
    set_up();
    fuzz_run_keeping(data, size, body, nullptr);
    return 0;
}
