// Fuzz target: one polygon model as an archive stores it, its 218-byte
// record followed by its data; then its frame boxes and body centres.
#include <cstdint>

#include "engine/data/polyframe.h"
#include "engine/data/polyobj.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    if (size < (size_t)POLYOBJ_RECORD_SIZE || size > 0x7FFFFFF0u)
        return;
    int m = polyobj_load_zol_model(data, data + POLYOBJ_RECORD_SIZE, (int)(size - POLYOBJ_RECORD_SIZE));
    if (m < 0)
        return;
    int frames = Polygon_models[m].n_frames;
    for (int f = -1; f <= frames && f < 64; f++) {
        fix_vector lo, hi, c;
        polyobj_frame_points_box(m, f, &lo, &hi);
        polyobj_get_body_center(m, f, &c);
    }
}

static void reset(void)
{
    polyobj_free_all_models();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = false;
    fuzz_setup("model");
    if (!ready) {
        init_polygon_models();
        ready = true;
    }
    fuzz_run(data, size, body, reset);
    return 0;
}
