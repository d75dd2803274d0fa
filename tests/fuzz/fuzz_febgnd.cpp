// Fuzz target: the interface pictures index and its data file. The input
// is a u32 length n, then n bytes of FEBGND.JRG, then FEBGND.DAT; every
// picture of the index is loaded, with and without its palette.
#include <cstdint>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/base/lebytes.h"
#include "engine/ui/febgnd.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    if (size < 4)
        return;
    uint32_t n = read_u32le(data);
    if (n > size - 4)
        n = (uint32_t)(size - 4);
    fuzz_write(fuzz_data_path("FEBGND.JRG"), data + 4, n);
    fuzz_write(fuzz_data_path("FEBGND.DAT"), data + 4 + n, size - 4 - n);
    N_febgnd = 0;
    if (!zol_febgnd_index_load())
        return;
    uint8_t pal[768];
    for (int k = 0; k < N_febgnd; k++) {
        gr_free_bitmap(zol_febgnd_decode(k));
        gr_free_bitmap(zol_febgnd_load(k, pal));
    }
}

static void reset(void)
{
    N_febgnd = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("febgnd");
    fuzz_run(data, size, body, reset);
    return 0;
}
