// Speed of the front end's frame: a frame of a ten-item text menu over its
// backdrop (under a script, so without the rest and with a fake
// presentation), and the backdrop's copy into the screen against a plain
// copy of 640 x 480 bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/base/findfile.h"
#include "engine/base/key.h"
#include "engine/base/shutdown.h"
#include "engine/frontend/feframe.h"
#include "engine/frontend/femenu.h"
#include "engine/frontend/script.h"
#include "tests/support/guards/bench_dir.h"
#include "tests/support/setups/gr_fake.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/febgnd_writer.h"
#include "tests/support/writers/gr_writers.h"

namespace {

// Sets both the length of the script and the items counted per iteration, so the reported rate
// stays frames a second when it changes.
constexpr int MENU_FRAMES = 200;

BenchDir &dir(void)
{
    static BenchDir d("frontend");
    return d;
}

// The screen, a backdrop picture and a font in the benchmark's data folder.
void setup(void)
{
    // Both menu benchmarks call this, and the flag lets only the first call through: the font is
    // loaded once and the shutdown function registered once.
    static bool done;
    if (done)
        return;
    done = true;
    gr_fake_screen(14);
    std::string data = dir().path.string();
    febgnd_picture p;
    p.width = 640;
    p.height = 480;
    // Stripes 16 rows high: i / 640 is the row, so row 5 gives band 0 and colour 40, row 20 gives
    // band 1 and colour 30.
    for (int i = 0; i < 640 * 480; i++)
        p.pixels.push_back((uint8_t)((i / 640 / 16) % 2 ? 30 : 40));
    std::vector<febgnd_picture> pics(17, p);
    febgnd_write(data, pics);
    write_file(data + "/menu.fnt", gr_font_file(gr_font_make(GR_FONT_COLOR_PROP)));
    Zol_num_dirs = 1;
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", data.c_str());
    findfile_invalidate(nullptr);
    // Both names share one font, which is why the shutdown function closes it once, through
    // Fe_font_m, and then clears both.
    Fe_font_l = Fe_font_m = fe_font_load("menu.fnt");
    key_init();
    shutdown_register([] {
        fe_frame_reset();
        if (Fe_font_m)
            gr_close_font(Fe_font_m);
        Fe_font_l = Fe_font_m = nullptr;
        script_reset();
    });
}

// A script of MENU_FRAMES frames ending in Esc.
void menu_script(void)
{
    std::string path = (dir().path / "s.txt").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before script_load runs.
    std::ofstream(path) << "wait " << MENU_FRAMES - 1 << "\nkey esc\n";
    std::string a0 = "tarven", a1 = "-fescript";
    char *argv[] = {a0.data(), a1.data(), path.data()};
    InitArgs(3, argv);
    script_reset();
    script_load();
}

} // namespace

static void BM_FrontEndMenuFrame(benchmark::State &state)
{
    setup();
    menu_script();
    fe_load_screen(0);
    // The items keep pointers into this array, so it has to outlive the fe_menu call; "Menu item
    // number 9" fits well within 24 bytes.
    static char labels[10][24];
    for (auto _ : state) {
        state.PauseTiming();
        gr_fake_forget_frames();
        // The Esc at the script's end closes the menu, so each iteration needs the script loaded
        // afresh; the file work falls in the paused time.
        menu_script();
        fe_menu_item items[10] = {};
        for (int i = 0; i < 10; i++) {
            std::snprintf(labels[i], sizeof labels[i], "Menu item number %d", i);
            items[i].type = i == 4 ? FE_MI_SLIDER : i == 6 ? FE_MI_CHECK : FE_MI_COMMAND;
            items[i].label = labels[i];
            items[i].maximum = 8;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(fe_menu("A menu", "of ten items", items, 10, 0, 1));
    }
    // One iteration is a whole menu run of 200 frames: a run of 0.2 s reports 1000 items a second,
    // or 1 ms a frame.
    state.SetItemsProcessed(state.iterations() * MENU_FRAMES);
    state.SetLabel("items/s: menu frames a second (1 ms a frame is 1000/s)");
}
BENCHMARK(BM_FrontEndMenuFrame)->Unit(benchmark::kMillisecond);

static void BM_FrontEndBackdropFrame(benchmark::State &state)
{
    setup();
    menu_script(); // the fades happen at once
    fe_load_screen(1);
    for (auto _ : state) {
        fe_frame_begin();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FrontEndBackdropFrame);

static void BM_PlainCopy640x480(benchmark::State &state)
{
    // The same 307200 bytes an iteration as the backdrop benchmark reports, so the two
    // bytes-per-second figures compare directly.
    std::vector<uint8_t> src(640 * 480, 7), dst(640 * 480);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), dst.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_PlainCopy640x480);
