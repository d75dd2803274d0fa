// Speed of the description window and its self-check on the fixture's
// item tables and pictures. The window's frame (the box centred on the
// screen and the laid-out text of a long description) against a plain
// blit of the same box, and the self-check of every description against
// building the same texts without checking them, each pair in the same
// run (the ratio counters). Goals: a frame under 2% of a 60 Hz frame
// (333 us), the self-check under 1 s.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "engine/2d/gr.h"
#include "engine/base/datafiles.h"
#include "engine/base/findfile.h"
#include "engine/character/character.h"
#include "engine/creatures/objrec.h"
#include "engine/data/addedspells.h"
#include "engine/frontend/descwin.h"
#include "engine/spells/spelltable.h"
#include "engine/ui/desctext.h"
#include "engine/ui/febgnd.h"
#include "engine/ui/gamefont.h"
#include "engine/world/gamestate.h"
#include "tests/bench/bench_time.h"
#include "tests/support/setups/gr_fake.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/table_writer.h"

namespace {

using bench::Clock;
using bench::seconds_since;

void setup(void)
{
    static int done;
    if (done)
        return;
    done = 1;
    objlayer_root("tarven-bench-desc");
    objlayer_begin();
    std::string ported;
    for (int n = 0; zol_spell_port_line(n); n++)
        ported += std::string(zol_spell_port_line(n)) + "\n";
    objlayer_tables(guarded_item_lines(Fixture_item_extras) + ported);
    Zol_num_dirs = 1;
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", TARVEN_FIXTURE_DIR "/data");
    findfile_invalidate(nullptr);
    N_febgnd = 0;
    gr_fake_screen(14);
    Zol_hires = 1;
    gamefont_init();
}

// Standard output to /dev/null while the self-check prints its lines.
struct quiet {
    int saved;
    quiet()
    {
        std::fflush(stdout);
        saved = dup(1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~quiet()
    {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
};

void BM_DescWindowFrameVsBoxBlit(benchmark::State &st)
{
    setup();
    int pic, x, y, w, h;
    zol_desc_box(1, &pic, &x, &y, &w, &h);
    bitmap *box = zol_febgnd_load(pic, nullptr);
    // The longest description of the weapon table.
    int best = 0, best_len = 0;
    char text[DESC_TEXT];
    for (int id = 0; item_table_entry(ITEM_WEAPON, id); id++) {
        zol_desc_item_text(ITEM_WEAPON, id, 3, 120, 0, text, sizeof text);
        int len = (int)std::string(text).size();
        if (len > best_len)
            best = id, best_len = len;
    }
    if (!box || !Gamefonts[4] || !zol_desc_open_item(ITEM_WEAPON, best, 3, 120, 0)) {
        st.SkipWithError("no box picture or game font in the fixture");
        if (box)
            gr_free_bitmap(box);
        return;
    }
    gr_set_current_canvas(nullptr);
    const bitmap &screen = grd_curcanv->cv_bitmap;
    int cx = (screen.bm_w - box->bm_w) / 2, cy = (screen.bm_h - box->bm_h) / 2;
    double t_ours = 0, t_base = 0;
    for (auto _ : st) {
        Clock::time_point t0 = Clock::now();
        zol_desc_draw();
        double a = seconds_since(t0);
        t0 = Clock::now();
        gr_bitmapm(cx, cy, box);
        t_base += seconds_since(t0);
        t_ours += a;
        benchmark::DoNotOptimize(screen.bm_data[0]);
        st.SetIterationTime(a);
    }
    zol_desc_close();
    gr_free_bitmap(box);
    st.counters["chars"] = best_len;
    st.counters["us_per_frame"] = t_ours / (double)st.iterations() * 1e6;
    st.counters["goal_us"] = 1e6 / 60 * 0.02;
    st.counters["ratio"] = t_ours / t_base;
}
BENCHMARK(BM_DescWindowFrameVsBoxBlit)->UseManualTime();

int build_all(void)
{
    static char text[DESC_TEXT];
    int lines = 0;
    for (int kind : {ITEM_WEAPON, ITEM_ARMOR, ITEM_MISC})
        for (int id = 0; item_table_entry(kind, id); id++) {
            lines += zol_desc_item_text(kind, id, 3, -1, 0, text, sizeof text);
            lines += zol_desc_item_text(kind, id, 3, 99999, 1, text, sizeof text);
        }
    for (int s = 0; s < ZOL_SPELLS; s++)
        lines += zol_desc_spell_text(s, -1, text, sizeof text);
    return lines;
}

void BM_DescSelfCheckVsBuildingTheTexts(benchmark::State &st)
{
    setup();
    double t_ours = 0, t_base = 0;
    int failed = 0;
    for (auto _ : st) {
        Clock::time_point t0 = Clock::now();
        {
            quiet q;
            failed = zol_desc_log_all(0);
        }
        double a = seconds_since(t0);
        t0 = Clock::now();
        benchmark::DoNotOptimize(build_all());
        t_base += seconds_since(t0);
        t_ours += a;
        st.SetIterationTime(a);
    }
    // A check that finds a fault fails the benchmark, which times nothing
    // worth having then.
    if (failed) {
        std::fprintf(stderr, "desc: the self-check found %d failures (zol_desc_log_all)\n", failed);
        std::abort();
    }
    st.counters["failed"] = failed;
    st.counters["ms_per_check"] = t_ours / (double)st.iterations() * 1e3;
    st.counters["goal_ms"] = 1000;
    st.counters["ratio"] = t_ours / t_base;
}
BENCHMARK(BM_DescSelfCheckVsBuildingTheTexts)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
