// Fuzz target: a "QFNT" font file, loaded, measured and drawn with every
// character on a small canvas, then closed.
#include <cstdint>
#include <string>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "tests/fuzz/fuzz_support.h"

// Created on the first input and kept for the life of the process; while it is null, Text has not
// been built either.
static canvas *Canvas;
static std::string Text;

static void body(const uint8_t *data, size_t size)
{
    std::string path = fuzz_data_path("FUZZ.FNT");
    fuzz_write(path, data, size);
    font *ft = gr_init_font(path.c_str());
    gr_set_curfont(ft);
    gr_set_fontcolor(15, -1);
    int w, h, aw;
    gr_get_string_size(Text.c_str(), &w, &h, &aw);
    gr_string(0, 0, Text.c_str());
    gr_string(GR_STRING_CENTER, 3, Text.c_str());
    // The negative start puts part of the text beyond the left and top edges of the 64 by 24
    // canvas.
    gr_ustring(-5, -2, Text.c_str());
    // Deselected before closing, so that no closed font stays current.
    gr_set_curfont(nullptr);
    gr_close_font(ft);
}

static void reset(void)
{
    Canvas->cv_font = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("font");
    if (!Canvas) {
        Canvas = gr_create_canvas(64, 24);
        gr_set_current_canvas(Canvas);
        // Starts at 1 because a zero byte would end the string that c_str() hands over.
        for (int c = 1; c < 256; c++)
            Text += (char)c;
        Text += "\nAV To\n";
    }
    fuzz_run(data, size, body, reset);
    return 0;
}
