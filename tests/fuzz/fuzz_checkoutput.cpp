// Fuzz target: the output of "tarven-content update-check" as the launcher
// reads it (at most 8191 bytes).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tests/fuzz/fuzz_support.h"
#include "tools/common/upd_answer.h"

static void body(const uint8_t *data, size_t size)
{
    char version[64], page[512];
    int r = upd_read_check_output((const char *)data, size < 8191 ? size : 8191, version, page);
    if (r < 0 || r > 2 || std::strlen(version) > 63 || std::strlen(page) > 511)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("checkoutput");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
