// Fuzz target: language catalog text parsed into the table, then looked up.
#include <cstdint>

#include "engine/base/language.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    zol_lang_parse((const char *)data, size);
    static const char *const keys[] = {"tex.1", "gab.a", "\x01Hello", "\x02Sword"};
    for (const char *k : keys)
        zol_lang_lookup(k);
}

static void reset(void)
{
    zol_lang_reset();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("catalog");
    fuzz_run(data, size, body, reset);
    return 0;
}
