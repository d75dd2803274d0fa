#pragma once
// A new game on the fixture's built-in mission: the fixture's data folder,
// the fake 2D layer, the mission's first two levels, difficulty 1 and no
// cheats; the game started at level 1 in the working folder the caller
// chose (saved games and player files go there).
#include <cstdio>

#include "engine/base/datafiles.h"
#include "engine/data/bmread.h"
#include "engine/data/texmerge.h"
#include "engine/game/game.h"
#include "engine/game/gamecntl.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/world/object.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/setups/gr_fake.h"
#include "tests/support/writers/mission_writer.h"

// The fixture's data folder as the only one, the fake 2D layer, the
// texture cache and the objects set up once.
inline void fixture_game_data(void)
{
    Zol_num_dirs = 0;
    set_args({"-datadir", TARVEN_FIXTURE_DIR "/data", "-hidden"});
    zol_read_datadir_args();
    bm_forget_loaded(); // the fixture's tables read anew, whatever a test loaded
    gr_fake_install();
    static int once = (texmerge_init(10), init_objects(), 1);
    (void)once;
}

inline void fixture_game_start(void)
{
    fixture_game_data();
    Last_level = 2;
    for (int i = 0; i < 2; i++)
        std::snprintf(Level_names[i], sizeof Level_names[i], "%s", Fixture_levels[i]);
    Current_mission_num = 0;
    Current_mission_filename = Mission_list[0].filename;
    Zol_direct_start = 1;
    Cheats_enabled = 0;
    Difficulty_level = 1;
    StartNewGame(1);
}
