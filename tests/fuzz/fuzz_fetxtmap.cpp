// Fuzz target: the texts' byte map file "fetxtmap.txt" beside the program,
// and the map found from the same bytes taken as stored texts.
#include "engine/frontend/femedia.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    uint8_t map[256];
    (void)fe_fetxt_map_parse(data, (int32_t)size, map);
    fe_fetxt_map_detect(data, (int32_t)size, map);
}

static void reset(void) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("fetxtmap");
    fuzz_run(data, size, body, reset);
    return 0;
}
