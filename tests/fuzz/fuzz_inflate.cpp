// Fuzz target: a raw deflate stream inflated from memory into a large and
// into a small buffer.
#include <cstdint>
#include <vector>

#include "tools/common/inst_inflate.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    static std::vector<uint8_t> big(1 << 20);
    uint8_t small[100];
    inst_inflate_mem(data, size, big.data(), big.size());
    inst_inflate_mem(data, size, small, sizeof small);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("inflate");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
