// Speed of the picture screens: a frame of a hot-spot screen (hover over
// six hot spots, presses and releases calling their callbacks, the lit
// button, the help text box, the cursor; under a script, so without the
// rest, with a fake presentation) and the tower's layout of a 200-line
// speech. A front-end frame is paced by an 8 ms rest: the goals are a tenth
// of it for the screen frame and one rest for the layout.
#include <benchmark/benchmark.h>

#include <cstdio>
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
#include "engine/frontend/fescreen.h"
#include "engine/frontend/script.h"
#include "engine/frontend/town.h"
#include "tests/support/guards/bench_dir.h"
#include "tests/support/setups/gr_fake.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/febgnd_writer.h"
#include "tests/support/writers/gr_writers.h"

namespace {

constexpr int SCREEN_FRAMES = 240;

BenchDir &dir(void)
{
    static BenchDir d("fescreen");
    return d;
}

void setup(void)
{
    static bool done;
    if (done)
        return;
    done = true;
    gr_fake_screen(14);
    std::string data = dir().path.string();
    febgnd_picture p;
    p.width = 640;
    p.height = 480;
    for (int i = 0; i < 640 * 480; i++)
        p.pixels.push_back((uint8_t)((i / 640 / 16) % 2 ? 30 : 40));
    std::vector<febgnd_picture> pics(17, p);
    febgnd_write(data, pics);
    write_file(data + "/menu.fnt", gr_font_file(gr_font_make(GR_FONT_COLOR_PROP)));
    Zol_num_dirs = 1;
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", data.c_str());
    findfile_invalidate(nullptr);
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

void load_script(const std::string &text)
{
    std::string path = (dir().path / "s.txt").string();
    std::ofstream(path) << text;
    std::string a0 = "tarven", a1 = "-fescript";
    char *argv[] = {a0.data(), a1.data(), path.data()};
    InitArgs(3, argv);
    script_reset();
    script_load();
}

// The lit button's picture, drawn by the screen's draw callback (the
// benchmark has no archive for the control pictures): the town's largest.
bitmap *Button;
int Calls;
void draw(fe_screen *s)
{
    fe_blit(Button, s->features[0].x1, s->features[0].y1, -1);
}
void frame(fe_screen *s)
{
    if (Fe_frame_count >= SCREEN_FRAMES)
        s->stay = 0;
}
void count(fe_screen *, uint32_t)
{
    Calls++;
}
const char *hint(uint32_t)
{
    return "Go down the well of the inn into the dungeon";
}

fe_screen_feature Features[6] = {
    {275, 120, 334, 189, 0, 0, 0, -1, 0, 0x14, 0x18, -1, hint, count, count, 5, 0},
    {10, 180, 90, 260, 0, 0, 0, -1, 0, 0x22, 0x1f, -1, hint, count, count, 8, 0},
    {215, 190, 304, 264, 0, 0, 0, -1, 0, 0x32, 0x05, -1, hint, count, count, 7, 1},
    {492, 271, 635, 345, 0, 0, 0, -1, 0, 0x2d, 0x01, -1, hint, count, count, 1, 0},
    {0, 0, 0, 0, 551, 422, 32, -1, 1, 0x23c, 0, -1, hint, count, count, 0, 0},
    {800, 600, 801, 601, 0, 0, 0, -1, 0, 0x23d, 0, -1, hint, count, count, 0, 0},
};

} // namespace

static void BM_HotSpotScreenFrame(benchmark::State &state)
{
    setup();
    Button = gr_create_bitmap(140, 70);
    // The pointer walks over the hot spots, pressing and releasing on them.
    std::string text;
    const int spots[5][2] = {{300, 150}, {50, 220}, {250, 220}, {560, 300}, {551, 422}};
    for (int i = 0; i < SCREEN_FRAMES / 8; i++) {
        const int *p = spots[i % 5];
        text += "move " + std::to_string(p[0]) + " " + std::to_string(p[1]) + "\nwait 2\npress " +
                std::to_string(p[0]) + " " + std::to_string(p[1]) + "\nwait 2\nrelease\nwait 1\nmove 5 5\nwait 1\n";
    }
    text += "wait 50\n";
    fe_screen s{};
    for (int &q : s.seq)
        q = -1;
    s.features = Features;
    s.n_features = 6;
    s.box_l = 136;
    s.box_t = 375;
    s.box_r = 501;
    s.box_b = 400;
    s.picture = 1;
    s.default_text = -1;
    s.draw = draw;
    s.frame = frame;
    for (auto _ : state) {
        state.PauseTiming();
        gr_fake_forget_frames();
        load_script(text);
        state.ResumeTiming();
        fe_run_screen(&s);
    }
    gr_free_bitmap(Button);
    benchmark::DoNotOptimize(Calls);
    state.SetItemsProcessed(state.iterations() * SCREEN_FRAMES);
    state.SetLabel("items/s: screen frames a second (goal 0.8 ms a frame: 1250/s)");
}
BENCHMARK(BM_HotSpotScreenFrame)->Unit(benchmark::kMillisecond);

static void BM_TowerSpeechLayout(benchmark::State &state)
{
    setup();
    // Two hundred lines: each a ~n, a colour and words enough to wrap once.
    std::string text;
    for (int i = 0; i < 100; i++)
        text += "~c" + std::to_string(i % 11) + " ~s" + std::to_string(i) +
                " The archmage speaks of the dark below Harbrimor and of the steady hand he needs now ~n ";
    for (auto _ : state)
        fe_tower_layout(text.c_str(), nullptr);
    if (Tower_speech.n_lines != TOWER_LINES)
        state.SkipWithError("the speech did not fill 200 lines");
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items/s: layouts a second (goal 8 ms a layout: 125/s)");
}
BENCHMARK(BM_TowerSpeechLayout)->Unit(benchmark::kMicrosecond);
