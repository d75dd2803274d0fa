// Fuzz target: the market's stock file PEMMIK.DAT and its slot copy
// THESTORE.1 (fields reversed): read into the buy lists and written back,
// rewards added at a mission step taken from the first byte, the slot copy
// loaded and saved.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/base/datafiles.h"
#include "engine/frontend/market.h"
#include "engine/frontend/marketstock.h"
#include "engine/world/plotflags.h"
#include "tests/fuzz/fuzz_support.h"

static void parse(const uint8_t *data, size_t size)
{
    Fe_olbrisk_mission = size ? data[0] % 33 : 0;
    fuzz_write("PEMMIK.DAT", data, size);
    fe_market_stock_read();
    fe_market_stock_write();
    fuzz_write("PEMMIK.DAT", data, size);
    fe_market_check_rewards();
    fe_market_reward(size ? data[size - 1] % 10 : 0);
    fuzz_write("THESTORE.1", data, size);
    fe_market_store(1, 0);
    fe_market_store(2, 1);
    fe_market_stock_read();
}

static void reset(void)
{
    fe_market_lists_clear();
    Mk_stock_kept_count = 0;
    Fe_olbrisk_mission = 0;
    fuzz_remove("PEMMIK.DAT");
    fuzz_remove("THESTORE.1");
    fuzz_remove("THESTORE.2");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("marketstock");
    Zol_user_dir[0] = 0;
    fuzz_run(data, size, parse, reset);
    return 0;
}
