// Fuzz target: catalog text as the tools read it, then looked up.
#include <cstdint>

#include "tests/fuzz/fuzz_support.h"
#include "tools/common/lc_catalog.h"

static void body(const uint8_t *data, size_t size)
{
    lc_catalog_load_n((const char *)data, size);
    for (const char *k : {"Open", "&Play", "Version %s", "", "\\x41"})
        lc_tr(1, k);
}

static void reset(void)
{
    lc_catalog_load(nullptr);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("tools_catalog");
    fuzz_run(data, size, body, reset);
    return 0;
}
