// Fuzz target: a save-game record with its save lists, loaded from slot 0
// as the load screen does (its description first), then the level started
// with the lists it kept.
#include <cstdint>
#include <cstdio>

#include "engine/base/datafiles.h"
#include "engine/frontend/feentry.h"
#include "engine/frontend/femenu.h"
#include "engine/frontend/saverec.h"
#include "engine/frontend/slots.h"
#include "engine/mem/mem.h"
#include "engine/saves/levelfile.h"
#include "engine/saves/levelstore.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/setups/play_setup.h"
#include "tests/support/writers/level_writer.h"

static void body(const uint8_t *data, size_t size)
{
    std::snprintf(Zol_user_dir, sizeof Zol_user_dir, "%s", fuzz_data_dir().c_str());
    play_load(lw_test_level(), 0);
    fuzz_write(fuzz_data_path("SG0.SG"), data, size);
    char head[24];
    zolfe_read_save_head(0, head);
    int error = 0;
    if (fe_load_slot(0, &error))
        zolstate_game_started(1);
    zolstate_set_save_lists(nullptr, 0);
}

static void reset(void)
{
    zolstate_set_save_lists(nullptr, 0);
    if (Fe_save_record)
        mem_free(Fe_save_record);
    Fe_save_record = nullptr;
    Fe_save_record_size = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("saverecord");
    fuzz_run_keeping(data, size, body, reset);
    return 0;
}
