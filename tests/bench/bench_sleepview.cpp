// The sleep view on a 640x480 canvas (the clear to black and the "zzz" in
// the test font) against a plain clear of the same canvas in the same run
// (the ratio counter).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/spells/playerhold.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/bench/bench_time.h"
#include "tests/support/guards/bench_dir.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/gr_writers.h"

namespace {

using bench::Clock;
using bench::seconds_since;

BenchDir &dir(void)
{
    static BenchDir d("sleepview");
    return d;
}

// A sleeping player who is the viewer, the test font as game font 1 and
// the test palette.
void setup(void)
{
    static int done;
    static font *fonts[5];
    if (done)
        return;
    done = 1;
    objlayer_root("tarven-bench-sleepview");
    objlayer_begin();
    objlayer_mine(2);
    ConsoleObject->effects = 1u << 26;
    Viewer = ConsoleObject;
    const std::string path = (dir().path / "sleep.fnt").string();
    write_file(path, gr_font_file(gr_font_make(GR_FONT_MONO)));
    fonts[1] = gr_init_font(path.c_str());
    Zol_sleep_fonts = fonts;
    uint8_t fade[34 * 256];
    gr_palette_make(gr_palette, fade);
    init_computed_colors();
}

void BM_SleepView640x480(benchmark::State &st)
{
    setup();
    canvas *cv = gr_create_canvas(640, 480);
    gr_set_current_canvas(cv);
    double t_ours = 0, t_base = 0;
    int c = 0;
    for (auto _ : st) {
        Clock::time_point t0 = Clock::now();
        if (zol_sleep_view_on())
            zol_sleep_view_draw();
        benchmark::ClobberMemory();
        const double a = seconds_since(t0);
        t0 = Clock::now();
        gr_clear_canvas(c++ & 0xff);
        benchmark::ClobberMemory();
        t_base += seconds_since(t0);
        t_ours += a;
        st.SetIterationTime(a);
    }
    st.counters["us_per_frame"] = t_ours / (double)st.iterations() * 1e6;
    st.counters["ratio"] = t_ours / t_base;
    gr_free_canvas(cv);
    grd_curcanv = nullptr;
}
BENCHMARK(BM_SleepView640x480)->UseManualTime();

} // namespace
