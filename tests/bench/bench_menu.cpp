// Speed of the per-step action queries against a plain pass over the same
// key states and mouse items (with the allocations they make counted), and
// of an idle menu frame against a frame that redraws every item.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/shutdown.h"
#include "engine/game/startup.h"
#include "engine/mem/mem.h"
#include "engine/ui/actions.h"
#include "engine/ui/controlmenus.h"
#include "engine/ui/display.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/kconfig_lines.h"
#include "engine/ui/newmenu.h"
#include "platform/plat_joy.h"
#include "tests/support/guards/bench_dir.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/gr_writers.h"

// Every allocation of the program is counted.
static std::atomic<long> Allocations;

void *operator new(std::size_t n)
{
    Allocations++;
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
// The blocks of the counting operator new come from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// The live setting of the queries: the mouse control type in immersive
// mode, so that every labelled action walks the 29 mouse items; a gamepad.
void query_setup(void)
{
    zol_kconfig_reset();
    Zol_control_type = 5;
    Zol_immersive = 1;
    mouse_init(0);
    plat_input_pad_axis(0, 0);
}

} // namespace

static void BM_ActionQueries44(benchmark::State &state)
{
    query_setup();
    long before = Allocations;
    uint64_t blocks = num_blocks;
    for (auto _ : state) {
        int held = 0;
        for (int a = 0; a < ZOL_NUM_ACTIONS; a++)
            held += zol_action_down(a);
        benchmark::DoNotOptimize(held);
    }
    state.counters["allocations"] = (double)(Allocations - before) + (double)(num_blocks - blocks);
}
BENCHMARK(BM_ActionQueries44);

// The same work written as one loop over the 88 key slots and, for each of
// the 30 labelled actions, the 29 live mouse items.
static void BM_PlainLoop88Keys29MouseItems(benchmark::State &state)
{
    query_setup();
    uint8_t keys[ZOL_NUM_ACTIONS * 2];
    for (int a = 0; a < ZOL_NUM_ACTIONS; a++)
        for (int s = 0; s < 2; s++)
            keys[a * 2 + s] = (uint8_t)zol_action_key(a, s);
    const uint8_t *row = Zol_kc_settings[ZOL_KC_MOUSE_ROW];
    for (auto _ : state) {
        int held = 0;
        for (int a = 0; a < ZOL_NUM_ACTIONS; a++) {
            for (int s = 0; s < 2; s++)
                held += keys[a * 2 + s] != 255 && keyd_pressed[keys[a * 2 + s]];
            if (a < ZOL_LABELLED_ACTIONS)
                for (int i = 0; i < ZOL_KC_MOUSE_ITEMS; i++)
                    if (Zol_kc_mouse[i].type == BT_MOUSE_BUTTON && Zol_kc_mouse[i].label == Zol_act_text[a] &&
                        row[i] != 255)
                        held += mouse_button_state(row[i]);
            for (int s = 0; s < 2; s++)
                held += Zol_pad_settings[a][s] < 64 && plat_pad_button(Zol_pad_settings[a][s]);
        }
        benchmark::DoNotOptimize(held);
    }
}
BENCHMARK(BM_PlainLoop88Keys29MouseItems);

// ---- Menu frames ----

namespace {

void no_present(const uint8_t *, int, int, int, const uint8_t *) {}
uint64_t Fake_us = 1000000;
uint64_t fake_time(void)
{
    return Fake_us;
}
void fake_sleep(uint32_t ms)
{
    Fake_us += ms * 1000ull + 1;
}
int fake_pump(void)
{
    return 1;
}

// The screen and the font of the menu frames, closed before the leak report.
struct MenuScreen {
    font *f = nullptr;
    MenuScreen()
    {
        static BenchDir dir("menu");
        std::string path = (dir.path / "font.fnt").string();
        write_file(path, gr_font_file(gr_font_make(GR_FONT_PROP)));
        zol_start_2d(14);
        uint8_t fade[34 * 256];
        gr_palette_make(gr_palette, fade);
        f = gr_init_font(path.c_str());
        for (font *&g : Gamefonts)
            g = f;
        Gr_platform = {no_present, fake_time, fake_sleep, fake_pump};
    }
    ~MenuScreen()
    {
        for (font *&g : Gamefonts)
            g = nullptr;
        gr_close_font(f);
        newmenu_close();
        game_shutdown();
    }
};

void menu_screen(void)
{
    static MenuScreen screen;
}

benchmark::State *Menu_state;
int Redraw_all;

void frame_callback(int n, nm_item *items, int *key, int)
{
    if (!Menu_state->KeepRunning()) {
        *key = -2;
        return;
    }
    if (Redraw_all)
        for (int i = 0; i < n; i++)
            items[i].redraw = 1;
}

void run_menu(benchmark::State &state, int redraw)
{
    menu_screen();
    static char texts[12][40];
    nm_item m[12];
    for (int i = 0; i < 12; i++) {
        std::snprintf(texts[i], sizeof texts[i], "Menu choice number %d", i);
        nm_item_set(&m[i], i == 5 ? NM_TYPE_SLIDER : i == 7 ? NM_TYPE_CHECK : NM_TYPE_MENU, texts[i], 3, 0, 8);
    }
    Menu_state = &state;
    Redraw_all = redraw;
    newmenu_do3("Benchmark", nullptr, 12, m, frame_callback, 0, nullptr, -1, -1);
}

} // namespace

// A frame in which no item is flagged: the pointer, the keys, the counters
// and the presentation of the frame.
static void BM_MenuFrameIdle(benchmark::State &state)
{
    run_menu(state, 0);
}
BENCHMARK(BM_MenuFrameIdle);

static void BM_MenuFrameRedrawAll(benchmark::State &state)
{
    run_menu(state, 1);
}
BENCHMARK(BM_MenuFrameRedrawAll);
