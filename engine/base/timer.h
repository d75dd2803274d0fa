#pragma once
// The game's clock: 16.16 seconds since the timer started, counted through
// the 1193180 Hz tick rate of the PC's interval timer from the platform's
// microsecond clock; a coarse clock quantised to Timer_cnt ticks; a delay
// that keeps the window alive; the 18.2 Hz BIOS tick count since midnight.
#include <cstdint>

#include "engine/base/fix.h"

constexpr uint32_t TIMER_TICK_HZ = 1193180;

void timer_init(void);
void timer_close(void);
fix timer_get_fixed_seconds(void);
// The same clock, read inside the input handlers.
fix timer_get_fixed_secondsX(void);
// Ticks since the base rounded down to a multiple of Timer_cnt, as fix.
fix timer_get_approx_seconds(void);
// Quantum of the coarse clock (1..65535, else 65536); restarts the clock.
void timer_set_rate(int count);
// Waits t seconds while pumping the window's events; nothing for t <= 0.
void timer_delay(fix t);
// Sleeps and pumps the window's events through the clock the timer rests
// on (the test clock while one is set); the pump's result is plat_pump's.
void timer_sleep_ms(uint32_t ms);
int timer_pump(void);
// The frame rate given by -fixedfps, 0 without it. Under it the screens
// that pace themselves by the clock count their frames instead, so that a
// scripted run does the same on a busy machine.
int timer_fixed_fps(void);
// The time of n frames at the fixed frame rate (0 without one).
fix timer_fixed_frames_time(int64_t n);

// Ticks since local midnight / 65536 (about 18.2 a second): the time of
// day read at the first call after the timer started, then counted on.
int timer_get_bios_ticks(void);

// How long a key or button was held since it was last asked: while it is
// down, since it went down or was last asked (went_down moves to now); once
// up, the time its releases gathered in held (taken: held becomes 0).
fix timer_held_time(int down, fix *went_down, fix *held);

// Ticks of an elapsed time in microseconds, and ticks as fix seconds.
uint64_t timer_us_to_ticks(uint64_t us);
fix timer_ticks_to_fix(uint64_t ticks);

// The clock, sleep and pump the timer rests on (the platform's by default).
// Tests put a fake clock in; a null entry restores the platform's.
struct timer_clock {
    uint64_t (*now_us)(void);
    void (*sleep_ms)(uint32_t ms);
    int (*pump)(void);
};
void timer_set_clock(const timer_clock *clock);
