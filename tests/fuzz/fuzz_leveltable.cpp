// Fuzz target: a level table (the current game's and a slot's), read by the
// level save, a slot save and a slot load, and the save lists of a saved
// game taken at the game start.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/base/datafiles.h"
#include "engine/saves/levelfile.h"
#include "engine/saves/levelstore.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/setups/play_setup.h"
#include "tests/support/writers/level_writer.h"

static void body(const uint8_t *data, size_t size)
{
    std::snprintf(Zol_user_dir, sizeof Zol_user_dir, "%s", fuzz_data_dir().c_str());
    play_load(lw_test_level(), 0);
    zolstate_clear_images();
    zolstate_new_game();
    std::string save = fuzz_data_dir() + "/SAVE/";
    fuzz_write(save + "SG2.LS", data, size);
    fuzz_write(save + "CSUF.LS", data, size);
    zolstate_save_level(0);
    zolstate_restore_level(0);
    zolstate_save_slot(2);
    zolstate_load_slot(2);
    zolstate_restore_level(1);
    zolstate_apply_save_lists(data, (int)(size > 100000 ? 100000 : size));
    zolstate_exit_cleanup();
}

static void reset(void)
{
    zolstate_clear_images();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("leveltable");
    fuzz_run_keeping(data, size, body, reset);
    return 0;
}
