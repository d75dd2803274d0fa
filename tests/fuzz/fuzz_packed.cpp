// Fuzz target: packed files (.DOG, .COW, .HEN) unpacked from memory.
#include <cstdint>

#include "engine/base/datafiles.h"
#include "engine/mem/mem.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    if (size > 0x7FFFFFF0u)
        return;
    int32_t len = 0;
    uint8_t *out = zol_unpack(data, (int32_t)size, &len);
    if (out) {
        if (out[len] != 0)
            __builtin_trap(); // the zero byte after the data
        mem_free(out);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("packed");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
