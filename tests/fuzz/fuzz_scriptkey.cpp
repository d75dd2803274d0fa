// Fuzz target: the script key file; a key taken has the stream's symmetry
// and a speech line of 17 characters or none.
#include <cstdint>
#include <cstring>

#include "engine/script/scriptfile.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    script_key k{};
    if (!zol_script_key_parse(data, (int32_t)size, &k))
        return;
    for (int j = 0; j < SCRIPT_KEY_LEN; j++)
        if (k.stream[j] != k.stream[((45 - j) % 70 + 70) % 70])
            __builtin_trap();
    if (k.has_line54 && std::strlen(k.line54) > SCRIPT_LINE54_LEN)
        __builtin_trap();
}

static void reset(void) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("scriptkey");
    fuzz_run(data, size, body, reset);
    return 0;
}
