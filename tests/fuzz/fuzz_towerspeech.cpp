// Fuzz target: the archmage's speech laid out as the tower does it (~c,
// ~e, ~p, ~s and ~n commands, words against the 375-pixel line and the
// 94-character slot, at most 200 lines and 200 events) in the fixture's
// middle front-end font.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/frontend/town.h"
#include "tests/fuzz/fuzz_support.h"

static font *Font;
static canvas *Canvas;

// The pixel width in the font, as the tower measures with Fe_font_m.
static int width(const char *s)
{
    gr_set_current_canvas(Canvas);
    gr_set_curfont(Font);
    int w = 0, h = 0, aw = 0;
    gr_get_string_size(s, &w, &h, &aw);
    return w;
}

static void parse(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    canvas *old = grd_curcanv;
    fe_tower_layout(text.c_str(), width);
    grd_curcanv = old;
    const tower_state &t = Tower_speech;
    if (t.n_lines < 1 || t.n_lines > TOWER_LINES || t.n_events > TOWER_EVENTS)
        __builtin_trap();
    for (int k = 0; k < t.n_lines; k++)
        if (std::strlen(t.lines[k]) > (size_t)TOWER_LINE_CHARS || t.colour[k] < 0 || t.colour[k] > 10)
            __builtin_trap();
    for (int e = 0; e < t.n_events; e++)
        if (t.events[e].line < 0 || t.events[e].line >= t.n_lines)
            __builtin_trap();
}

static void reset(void) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("towerspeech");
    if (!Font) {
        Font = gr_init_font(TARVEN_FIXTURE_DIR "/data/FNTEMFM_.FNT");
        Canvas = gr_create_canvas(640, 480);
    }
    if (!Font || !Canvas)
        return 0;
    fuzz_run(data, size, parse, reset);
    return 0;
}
