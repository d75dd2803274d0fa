// Fuzz target: the front end's texts (FETXTE.JRG and .DAT), every entry
// restored by the byte map found from them.
#include "tests/fuzz/fuzz_fe_pair.h"

static void body(const uint8_t *data, size_t size)
{
    fe_pair_write("FETXTE", data, size);
    for (int n = -1; n < 80; n++)
        (void)fe_fetxt(n)[0];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("fetxte");
    fuzz_run(data, size, body, fe_media_reset);
    return 0;
}
