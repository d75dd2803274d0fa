// The shared set-up of the screen-text fuzz targets.
#include "tests/fuzz/screen_fuzz.h"

#include <vector>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/datafiles.h"
#include "engine/base/key.h"
#include "engine/base/timer.h"
#include "engine/game/gamescreen.h"
#include "engine/ui/gamefont.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/screen_writers.h"

// Runs screen code against a simulated clock: sleep_ms is the one place that advances Now_us, and
// it also presses the Space and Escape keys that have fallen due. screen_fuzz_setup hands these
// callbacks to Gr_platform and the timer once, and screen_fuzz_keys schedules the presses from the
// clock's present value.
static uint64_t Now_us = 1000000, Space_every, Next_space, Escape_at;
static int Escape_pending;

static void press(int key)
{
    key_handler(key, 1);
    key_handler(key, 0);
}

static void drop_frame(const uint8_t *, int, int, int, const uint8_t *) {}
static uint64_t now_us(void)
{
    return Now_us;
}
static void sleep_ms(uint32_t ms)
{
    // The extra microsecond moves the clock even for a sleep of 0 ms, so a loop that polls with
    // zero sleeps still reaches the next key.
    Now_us += (uint64_t)ms * 1000 + 1;
    if (Space_every && Now_us >= Next_space) {
        // Counted from the present time, so one long sleep gives a single press: with 100 ms
        // spacing, sleeping 1000 ms presses Space once, not ten times.
        Next_space = Now_us + Space_every;
        press(KEY_SPACEBAR);
    }
    if (Escape_pending && Now_us >= Escape_at) {
        Escape_pending = 0;
        press(KEY_ESC);
    }
}
static int pump(void)
{
    return 1;
}

void screen_fuzz_keys(uint32_t space_ms, uint32_t escape_ms)
{
    key_flush();
    Space_every = (uint64_t)space_ms * 1000;
    Next_space = Now_us + Space_every;
    Escape_at = Now_us + (uint64_t)escape_ms * 1000;
    Escape_pending = 1;
}

void screen_fuzz_setup(void)
{
    static int done;
    if (done)
        return;
    done = 1;
    gr_write_fixture(fuzz_data_dir());
    write_fixture_screens(fuzz_data_dir());
    // The ending's pictures, which the fixture does without.
    std::vector<uint8_t> picture = screen_picture(40, 30);
    for (const char *name : {"end01.pcx", "end02.pcx", "end03.pcx"})
        fuzz_write(fuzz_data_path(name), picture.data(), picture.size());
    Gr_platform = {drop_frame, now_us, sleep_ms, pump};
    static const timer_clock clock = {now_us, sleep_ms, pump};
    timer_set_clock(&clock);
    timer_init();
    key_init();
    gr_init(-1);
    gr_set_mode(SM_320x200);
    zol_load_palette();
    gamefont_init();
}
