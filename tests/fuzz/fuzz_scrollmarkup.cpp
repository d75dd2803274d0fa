// Fuzz target: a scroll text with its markup (~C, ~N, ~I, ~P) set on a
// scroll-sized canvas in the fixture's small front-end font, with a small
// icon sheet and one picture.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/frontend/scroll.h"
#include "tests/fuzz/fuzz_support.h"

static font *Font;
static canvas *Canvas;
static bitmap *Icons, *Picture;

static void parse(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    static const int colours[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    bitmap *pictures[4] = {Picture, nullptr, Picture, nullptr};
    canvas *old = grd_curcanv;
    gr_set_current_canvas(Canvas);
    zol_scroll_set_text(text.c_str(), Font, 43, 39, 151, 133, Icons, 16, pictures, colours);
    grd_curcanv = old;
}

static void reset(void) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("scrollmarkup");
    if (!Font) {
        Font = gr_init_font(TARVEN_FIXTURE_DIR "/data/FNTEMFS_.FNT");
        Canvas = gr_create_canvas(236, 212);
        Icons = gr_create_bitmap(128, 48);
        Picture = gr_create_bitmap(200, 30);
        std::memset(Icons->bm_data, 7, 128 * 48);
        std::memset(Picture->bm_data, 9, 200 * 30);
    }
    if (!Font || !Canvas)
        return 0;
    fuzz_run(data, size, parse, reset);
    return 0;
}
