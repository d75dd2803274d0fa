// Fuzz target: RIZU.QMV and RIZU.DAT as the script loader reads them (the
// input is a u32 index length, the index, then the bodies; the key is
// detected from them). Every script number is decoded, repaired and
// asked about; a decoded body must lie within what RIZU.DAT holds.
#include <cstdint>
#include <cstring>

#include "engine/mem/mem.h"
#include "engine/script/scriptfile.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    if (size < 4)
        return;
    uint32_t qlen = (uint32_t)data[0] | ((uint32_t)data[1] << 8) | ((uint32_t)data[2] << 16) |
                    ((uint32_t)data[3] << 24);
    size_t rest = size - 4;
    if (qlen > rest)
        qlen = (uint32_t)rest;
    fuzz_write(fuzz_data_path("RIZU.QMV"), data + 4, qlen);
    fuzz_write(fuzz_data_path("RIZU.DAT"), data + 4 + qlen, rest - qlen);
    for (int s = 0; s < SCRIPT_COUNT; s++) {
        int32_t n = -1;
        const uint8_t *b = zol_script_body(s, &n);
        if (b && (n < 1 || n > 17049 + 65536))
            __builtin_trap();
        zol_script_has_say(s);
        zol_script_sets_hostile(s);
        uint8_t *copy = zol_conversation_text(s, &n);
        if (copy) {
            if (copy[n] != 0 || copy[n + 1] != 0)
                __builtin_trap();
            mem_free(copy);
        }
    }
}

static void reset(void)
{
    zol_script_files_close();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("scriptfiles", {"-scriptdump"});
    fuzz_run(data, size, body, reset);
    return 0;
}
