// The game's clock on the PC interval timer's tick rate.
#include "engine/base/timer.h"

#include <cstdlib>
#include <ctime>

#include "engine/base/args.h"
#include "engine/base/shutdown.h"
#include "platform/plat.h"

// Derives a 16.16 seconds clock from a microsecond source by way of interval timer ticks, and
// builds the coarse clock, the delay and the time-of-day count on the same source. The source, the
// sleep and the event pump are reached through replaceable pointers, so a test clock can drive
// them. timer_init sets the base that elapsed time is counted from, and timer_set_rate moves it.
// The fixed frame rate helpers read the command line and no clock.
static int Timer_installed;
static uint64_t Timer_base_us;
static uint32_t Timer_cnt = 65536;
static int64_t Bios_base;
static int Bios_base_taken;

static uint64_t (*Now_us)(void) = plat_time_us;
static void (*Sleep_ms)(uint32_t) = plat_sleep_ms;
static int (*Pump)(void) = plat_pump;

void timer_set_clock(const timer_clock *clock)
{
    Now_us = (clock && clock->now_us) ? clock->now_us : plat_time_us;
    Sleep_ms = (clock && clock->sleep_ms) ? clock->sleep_ms : plat_sleep_ms;
    Pump = (clock && clock->pump) ? clock->pump : plat_pump;
}

void timer_sleep_ms(uint32_t ms)
{
    Sleep_ms(ms);
}

int timer_pump(void)
{
    return Pump();
}

uint64_t timer_us_to_ticks(uint64_t us)
{
    // Whole seconds and the rest are converted apart, since a single product would overflow 64
    // bits after about 179 days. 1500000 us gives 1193180 + 596590 = 1789770 ticks.
    return (us / 1000000) * TIMER_TICK_HZ + ((us % 1000000) * TIMER_TICK_HZ) / 1000000;
}

fix timer_ticks_to_fix(uint64_t ticks)
{
    // Only the low 32 bits are kept, so the seconds turn negative at 32768 and start again from 0
    // at 65536.
    return (fix)(uint32_t)((ticks * 65536) / TIMER_TICK_HZ);
}

void timer_close(void)
{
    Timer_installed = 0;
    Bios_base_taken = 0; // a timer started again reads the time of day again
}

void timer_init(void)
{
    if (Timer_installed)
        return;
    Timer_installed = 1;
    Timer_cnt = 65536;
    Timer_base_us = Now_us();
    shutdown_register(timer_close);
}

static uint64_t elapsed_ticks(void)
{
    uint64_t now = Now_us();
    // A source that reads earlier than the base, as after a clock change, counts as 0 instead of a
    // huge unsigned difference.
    return timer_us_to_ticks(now >= Timer_base_us ? now - Timer_base_us : 0);
}

fix timer_get_fixed_seconds(void)
{
    return timer_ticks_to_fix(elapsed_ticks());
}

fix timer_get_fixed_secondsX(void)
{
    return timer_get_fixed_seconds();
}

fix timer_get_approx_seconds(void)
{
    uint64_t t = elapsed_ticks();
    // With the default quantum of 65536 ticks this moves in steps of about 0.055 seconds.
    return timer_ticks_to_fix(t - t % Timer_cnt);
}

void timer_set_rate(int count)
{
    Timer_cnt = (count >= 1 && count <= 65535) ? (uint32_t)count : 65536;
    Timer_base_us = Now_us();
}

void timer_delay(fix t)
{
    if (t <= 0)
        return;
    uint64_t end = Now_us() + (((uint64_t)(uint32_t)t * 1000000) >> 16);
    for (;;) {
        uint64_t now = Now_us();
        if (now >= end)
            return;
        Pump();
        // Pumping takes time too, so the clock is read again before the sleep is sized; the check
        // after it keeps the unsigned difference from wrapping.
        now = Now_us();
        if (now >= end)
            continue;
        uint64_t left = end - now;
        // Long waits are cut into 10 ms sleeps so that events keep being pumped, and the last part
        // below 1 ms is spent looping.
        if (left > 9999)
            Sleep_ms(10);
        else if (left >= 1000)
            Sleep_ms((uint32_t)(left / 1000));
    }
}

fix timer_held_time(int down, fix *went_down, fix *held)
{
    fix now = timer_get_fixed_seconds();
    if (down) {
        fix t = now - *went_down;
        *went_down = now;
        return t;
    }
    fix t = *held;
    *held = 0;
    return t;
}

int timer_fixed_fps(void)
{
    int a = FindArg("-fixedfps");
    int fps = a && a + 1 < Num_args && Args[a + 1] ? std::atoi(Args[a + 1]) : 0;
    return fps > 0 ? fps : 0;
}

fix timer_fixed_frames_time(int64_t n)
{
    int fps = timer_fixed_fps();
    // Computed from the total count, so rounding does not add up over frames: 15 frames at 30 per
    // second give 0x8000, half a second.
    return fps ? (fix)(uint32_t)(n * F1_0 / fps) : 0;
}

int timer_get_bios_ticks(void)
{
    if (!Bios_base_taken) {
        Bios_base_taken = 1;
        int64_t s = 0;
        time_t now = time(nullptr);
        struct tm lt;
        if (now != (time_t)-1 && localtime_r(&now, &lt))
            s = (int64_t)lt.tm_hour * 3600 + lt.tm_min * 60 + lt.tm_sec;
        // The base is the day's ticks minus the source's present ticks, so later calls only add
        // the source's reading. A first call at noon returns 786520; if the time of day can't be
        // read, the count starts at 0.
        Bios_base = s * TIMER_TICK_HZ - (int64_t)timer_us_to_ticks(Now_us());
    }
    return (int)(((int64_t)timer_us_to_ticks(Now_us()) + Bios_base) >> 16);
}
