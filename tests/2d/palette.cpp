// The palette file, gamma, flashes, timed fades and the closest colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/death.h"
#include "tests/support/setups/gr_fake.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/setups/run_log.h"

namespace {

std::string tmp_path(const char *name)
{
    return bin_tmp_path("tmp_2d_palette", name);
}

// The palette code keeps its state in globals, so the fixture puts them back before each test and
// no case inherits a gamma level, flash or cached colour from the one before.
struct Palettes : testing::Test {
    uint8_t pal[768], fade[34 * 256];
    void SetUp() override
    {
        gr_fake_screen(14);
        gr_palette_make(pal, fade);
        // Copied straight into the table instead of going through gr_palette_load, so nothing is
        // shown and the tests can begin with the display still faded out.
        std::memcpy(gr_palette, pal, 768);
        gr_palette_gamma_param = 0;
        gr_palette_gamma = 0;
        // This is the remembered flash triple. gr_palette_step_up ignores a triple equal to it, so
        // a leftover value would decide whether a test's first flash is applied.
        last_r = last_g = last_b = 0;
        // A count of 0 empties the closest-colour cache. Its answers don't follow later writes to
        // gr_palette, so old ones would be wrong for this palette.
        Num_computed_colors = 0;
    }
};

} // namespace

TEST_F(Palettes, TableFileLoadsPaletteAndFadeRowsWithTransparencyKept)
{
    std::vector<uint8_t> f = gr_palette_file(pal, fade);
    // The file holds 768 palette bytes and then fade rows of 256, so this is row 3, colour 255.
    // The load must turn the 17 back into 255, or the transparent index would become a visible
    // colour when darkened.
    f[768 + 3 * 256 + 255] = 17;
    write_file(tmp_path("PALETTE.256"), f);
    std::memset(gr_palette, 0, 768);
    // The 5s are a marker: if the load touched the display palette, entry 0 would no longer be 5.
    std::memset(gr_dac_palette, 5, 768);
    gr_use_palette_table(tmp_path("PALETTE.256").c_str());
    EXPECT_EQ(0, std::memcmp(gr_palette, pal, 768));
    EXPECT_EQ(gr_fade_table[3 * 256 + 255], 255);
    EXPECT_EQ(gr_fade_table[10 * 256 + 100], fade[10 * 256 + 100]);
    EXPECT_EQ(gr_dac_palette[0], 5) << "the display is not changed";
}

TEST_F(Palettes, BadTableFilesStop)
{
    // A complete file is 768 + 34 * 256 = 9472 bytes. Dropping one gives 9471, and the two pushes
    // below then give 9473, so both sides of the exact size are tried.
    std::vector<uint8_t> f = gr_palette_file(pal, fade);
    f.pop_back();
    write_file(tmp_path("short.256"), f);
    f.push_back(0);
    f.push_back(0);
    write_file(tmp_path("long.256"), f);
    // The exit happens in a child process, and gtest matches the pattern against stderr only.
    // Stdout is joined to it so that the message is seen wherever it is printed.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            gr_use_palette_table(tmp_path("nothere.256").c_str());
        },
        testing::ExitedWithCode(1), lit_re("Can't open palette file <" + tmp_path("nothere.256") + ">"));
    // A file of another size is damaged, named without its folder.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            gr_use_palette_table(tmp_path("short.256").c_str());
        },
        testing::ExitedWithCode(1),
        lit_re("Error: The palette file short.256 is damaged: it has 9471 bytes, not 9472"));
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            gr_use_palette_table(tmp_path("long.256").c_str());
        },
        testing::ExitedWithCode(1), lit_re("Error: The palette file long.256 is damaged: it has 9473 bytes, not 9472"));
}

TEST_F(Palettes, LoadAddsGammaClampedAndPresents)
{
    gr_palette_set_gamma(4); // while faded out: only stored
    EXPECT_EQ(gr_palette_get_gamma(), 4);
    int presents = Gr_fake.presents;
    uint8_t p[768];
    for (int i = 0; i < 768; i++)
        p[i] = (uint8_t)(i % 64);
    // Gamma goes only into the display palette. Component 0 shows 0 + 4 = 4 and component 61 shows
    // 61 + 4 = 65, cut to 63, while gr_current_pal keeps the plain 61.
    gr_palette_load(p);
    EXPECT_EQ(Gr_fake.presents, presents + 1);
    EXPECT_EQ(gr_dac_palette[0], 4);
    EXPECT_EQ(gr_dac_palette[61], 63);
    EXPECT_EQ(gr_current_pal[61], 61);
    EXPECT_EQ(gr_palette_faded_out, 0);
    gr_palette_set_gamma(4);
    EXPECT_EQ(Gr_fake.presents, presents + 1) << "the same level changes nothing";
    gr_palette_set_gamma(20); // clamped to 8, puts the table palette on display
    EXPECT_EQ(gr_palette_get_gamma(), 8);
    EXPECT_EQ(Gr_fake.presents, presents + 2);
    EXPECT_EQ(gr_dac_palette[3 * 10], std::min(63, pal[3 * 10] + 8));
    // The level change displays gr_palette and not the p loaded above, so the current palette has
    // moved to the table as well.
    EXPECT_EQ(0, std::memcmp(gr_current_pal, gr_palette, 768));
    gr_palette_set_gamma(0);
}

TEST_F(Palettes, FlashesShiftTheTablePaletteOncePerNewTriple)
{
    gr_palette_load(pal);
    gr_palette_step_up(0, 0, 0);
    EXPECT_EQ(0, std::memcmp(gr_dac_palette, pal, 768)) << "the remembered triple starts at 0, 0, 0";
    int presents = Gr_fake.presents;
    // The three parts each take another path: +10 may hit the upper limit, -5 may hit 0, and +70
    // lifts even a 0 past 63, so blue is 63 whatever the table holds.
    gr_palette_step_up(10, -5, 70);
    EXPECT_EQ(Gr_fake.presents, presents) << "flashes do not present";
    const int i = 100;
    EXPECT_EQ(gr_dac_palette[i * 3], std::min(63, pal[i * 3] + 10));
    EXPECT_EQ(gr_dac_palette[i * 3 + 1], std::max(0, pal[i * 3 + 1] - 5));
    EXPECT_EQ(gr_dac_palette[i * 3 + 2], 63);
    // Loading restores the display but leaves the remembered triple alone. The same flash is
    // therefore skipped and the plain palette stays visible.
    gr_palette_load(pal);
    gr_palette_step_up(10, -5, 70);
    EXPECT_EQ(0, std::memcmp(gr_dac_palette, pal, 768)) << "the same triple twice changes nothing";
    gr_palette_clear();
    // The triple is new on purpose, so only the faded-out state can be the reason that nothing
    // happens. If it were applied, component 0 would be at least 1.
    gr_palette_step_up(1, 1, 1);
    EXPECT_EQ(gr_dac_palette[0], 0) << "nothing while faded out";
}

TEST_F(Palettes, FadesKeepTheirWallClockScheduleWithAFakeClock)
{
    // Each case is run as a fade in and then a fade out, and pump_cost is the time in microseconds
    // that the fake clock loses per pump. 63/32 and 63/16 are exact binary fractions and sum back
    // to 63. 63/30 is not, so 30 truncated steps end just below 63 and show 62.
    struct Case {
        int steps, hz;
        uint64_t pump_cost;
        int want_presents;
        uint8_t want_top; // component 63 after fading in
    } cases[] = {
        {32, 70, 0, 32, 63},
        {30, 70, 0, 30, 62}, // truncated deltas, no exact load at the end
        {16, 60, 0, 16, 63},
        {32, 70, 30000, 2, 63},  // each step overruns its slot: only the first and the last are shown
        {32, 70, 10000, 32, 63}, // slower pumps that keep within the slots
        {32, 0, 0, 32, 63},      // no rate: 70 Hz steps
    };
    uint8_t target[768];
    std::memset(target, 63, 768);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps at " << c.hz << " Hz, pump " << c.pump_cost);
        gr_palette_clear();
        gr_refresh_hz = c.hz;
        // Emptied after the clear, so that entry k is the time of this fade's own step k.
        Gr_fake.present_times.clear();
        Gr_fake.pump_cost_us = c.pump_cost;
        uint64_t t0 = Gr_fake.now;
        // Integer division gives the slot length: 14285 us at 70 Hz and 16666 us at 60 Hz. A rate
        // of 0 uses the 70 Hz slot.
        uint64_t T = c.hz > 0 ? 1000000 / c.hz : 14285;
        int presents = Gr_fake.presents;
        EXPECT_EQ(gr_palette_fade_in(target, c.steps, 0), 0);
        EXPECT_EQ(Gr_fake.presents - presents, c.want_presents);
        EXPECT_EQ(gr_dac_palette[7], c.want_top);
        EXPECT_EQ(gr_palette_faded_out, 0);
        // The schedule is checked only where a pump fits its slot. With 30000 us against 14285 us
        // steps are dropped, so the index of a present is no longer its step number. For 32 steps
        // at 70 Hz the fade must end at 32 * 14285 = 457120 us, with less than 1000 us to spare.
        if (c.pump_cost < T) {
            EXPECT_GE(Gr_fake.now, t0 + c.steps * T) << "the fade lasts steps x period";
            EXPECT_LT(Gr_fake.now, t0 + c.steps * T + 1000);
            for (size_t k = 0; k < Gr_fake.present_times.size(); k++)
                EXPECT_LT(Gr_fake.present_times[k], t0 + (k + 1) * T) << "each shown step is on time";
        }

        presents = Gr_fake.presents;
        t0 = Gr_fake.now;
        EXPECT_EQ(gr_palette_fade_out(target, c.steps, 0), 0);
        EXPECT_EQ(gr_dac_palette[7], 0);
        EXPECT_EQ(gr_palette_faded_out, 1);
        EXPECT_EQ(Gr_fake.presents - presents, c.want_presents);
    }
    // Both values are shared with later tests, and the last case leaves the rate at 0.
    Gr_fake.pump_cost_us = 0;
    gr_refresh_hz = 60;
}

TEST_F(Palettes, FadesThatHaveNothingToDoReturnAtOnce)
{
    gr_palette_clear();
    uint64_t t0 = Gr_fake.now;
    int presents = Gr_fake.presents;
    // The display is already black, so the fade out must neither wait out its 32 steps nor
    // present.
    gr_palette_fade_out(pal, 32, 0);
    EXPECT_EQ(Gr_fake.now, t0);
    EXPECT_EQ(Gr_fake.presents, presents);
    gr_palette_load(pal);
    uint8_t other[768] = {0};
    std::memcpy(gr_current_pal, pal, 768);
    presents = Gr_fake.presents;
    // The display is not faded out, so the fade in has nothing to do. The time is still compared
    // with the t0 from the top, which means the load in between took no clock time either.
    gr_palette_fade_in(other, 32, 0);
    EXPECT_EQ(Gr_fake.now, t0);
    EXPECT_EQ(Gr_fake.presents, presents);
    EXPECT_EQ(0, std::memcmp(gr_current_pal, pal, 768)) << "not even the current palette changes";
}

TEST_F(Palettes, FadeOutStartsFromThePaletteGivenPlusGamma)
{
    gr_palette_load(pal);
    gr_palette_step_up(20, 20, 20); // a flash in effect ends at the first step
    // Four steps from 40 go down by 10 each: 30, 20, 10, 0. A first value other than 30 would mean
    // that the flash or the loaded palette had been taken as the start.
    uint8_t given[768];
    std::memset(given, 40, 768);
    gr_palette_set_gamma(0);
    Gr_fake.palettes.clear();
    gr_palette_fade_out(given, 4, 0);
    ASSERT_EQ(Gr_fake.palettes.size(), 4u);
    EXPECT_EQ(Gr_fake.palettes[0][0], 30);
    EXPECT_EQ(Gr_fake.palettes[1][0], 20);
    EXPECT_EQ(Gr_fake.palettes[3][0], 0);
    EXPECT_EQ(0, std::memcmp(gr_current_pal, pal, 768)) << "fading out keeps the current palette";
}

TEST_F(Palettes, ClosestColourSearchAndItsCache)
{
    // Exact match, ties to the lower index, never 254 or 255.
    std::memset(gr_palette, 0, 768);
    // Four neighbouring entries share each red level, so red 5 matches entries 20 to 23 and the
    // lowest, 20, must win.
    for (int i = 0; i < 256; i++) {
        gr_palette[i * 3] = (uint8_t)(i / 4);
        gr_palette[i * 3 + 1] = 10;
        gr_palette[i * 3 + 2] = 10;
    }
    gr_palette[254 * 3] = 63;
    gr_palette[254 * 3 + 1] = 63;
    gr_palette[254 * 3 + 2] = 63;
    EXPECT_EQ(gr_find_closest_color(0, 10, 10), 0);
    EXPECT_EQ(gr_find_closest_color(5, 10, 10), 20);
    EXPECT_EQ(gr_find_closest_color(63, 63, 63), 252); // 254 is never considered
    EXPECT_EQ(gr_find_closest_color_current(5, 10, 10), gr_find_closest_color_current(5, 10, 10));

    // Cached answers survive a new table until a load empties the cache.
    gr_palette[20 * 3] = 40;
    EXPECT_EQ(gr_find_closest_color(5, 10, 10), 20);
    // Entry 20 no longer has red 5. Once the cache is empty, the search runs again and finds 21,
    // the next entry with that level.
    gr_palette_load(gr_palette);
    EXPECT_EQ(gr_find_closest_color(5, 10, 10), 21);

    // Frequently asked colours move one place forward per hit from place 5 on.
    Num_computed_colors = 0;
    // The red value marks the place: colour i * 8 is stored at place i. The hit on 56 at place 7
    // then swaps it with its neighbour at place 6.
    for (int i = 0; i < 8; i++)
        gr_find_closest_color(i * 8, 1, 1);
    EXPECT_EQ(Num_computed_colors, 8);
    EXPECT_EQ(Computed_colors[7].r, 56);
    gr_find_closest_color(56, 1, 1);
    EXPECT_EQ(Computed_colors[6].r, 56);
    gr_find_closest_color(8 * 4, 1, 1); // at place 4: stays
    EXPECT_EQ(Computed_colors[4].r, 32);

    // A full cache replaces a random place and keeps its count.
    for (int i = 0; i < 40; i++)
        gr_find_closest_color(i, 2, 3);
    // The 40 colours are all new, since the eight cached ones have green and blue 1. The first 24
    // fill the cache to 32 and the other 16 each replace an entry.
    EXPECT_EQ(Num_computed_colors, 32);
    // Each channel of 0x7FFF holds the five-bit maximum 31, which doubles to 62 on the palette's 0
    // to 63 scale.
    EXPECT_EQ(gr_find_closest_color_15bpp(0x7FFF), gr_find_closest_color(62, 62, 62));
}
