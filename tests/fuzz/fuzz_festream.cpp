// Fuzz target: the front end's picture streams (FESTREAM.JRG and .DAT),
// every stream's first and last frame read.
#include "engine/2d/gr.h"
#include "tests/fuzz/fuzz_fe_pair.h"

static void body(const uint8_t *data, size_t size)
{
    fe_pair_write("FESTREAM", data, size);
    int n = fe_stream_count();
    for (int i = 0; i < n; i++) {
        int x, y, w, h, frames;
        fe_stream_info(i, &x, &y, &w, &h, &frames);
        gr_free_bitmap(fe_stream_frame(i, 0));
        gr_free_bitmap(fe_stream_frame(i, -1));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("festream");
    fuzz_run(data, size, body, fe_media_reset);
    return 0;
}
