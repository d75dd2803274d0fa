// The game's clock on the 1193180 Hz tick model, the coarse clock, the
// delay that pumps events, the BIOS ticks, and the debug output switch.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/base/mono.h"
#include "engine/base/timer.h"

namespace {

// Runs the timer on a fake clock that stands still until a test or a fake sleep moves it, so
// elapsed times can be compared exactly. The fixture installs the three fake functions and
// restarts the timer, and the counters record how often a delay pumped and slept. The BIOS tick
// test also reads the real local time, since those ticks count from midnight. The debug output is
// tested in child processes, one for each value of its environment variable.
uint64_t Fake_us;
int Pumps, Sleeps;
uint64_t fake_now(void)
{
    return Fake_us;
}
// Time moves by just the length asked for, so a delay that sleeps too long shows up in Fake_us.
void fake_sleep(uint32_t ms)
{
    Sleeps++;
    Fake_us += (uint64_t)ms * 1000;
}
// Pumping takes no time on this clock, so a delay under it can only end through its sleeps.
int fake_pump(void)
{
    Pumps++;
    return 1;
}

class Timer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static, because the timer is given its address and uses it after SetUp has returned.
        static const timer_clock fake = {fake_now, fake_sleep, fake_pump};
        // The start is not zero, so a timer that returned the raw clock instead of the time since
        // its start would fail.
        Fake_us = 123456789;
        Pumps = Sleeps = 0;
        // The fake clock must be in place before timer_init, or the start would be taken from the
        // real one.
        timer_set_clock(&fake);
        timer_close(); // each test starts the timer, as the game does once
        timer_init();
        timer_set_rate(0);
    }
    void TearDown() override { timer_set_clock(nullptr); }
};

} // namespace

TEST(TimerTicks, MicrosecondsToTicksAndFix)
{
    struct row {
        uint64_t us;
        uint64_t ticks;
        fix secs;
    };
    // Both steps round down: 999999 us are 1193178.8 ticks, kept as 1193178, and these make 65535
    // and not 65536. The row of 3600 s needs more than 32 bits for its ticks. At 65536 s the
    // result would be 65536 * 65536, or 2 to the power 32, which leaves 0 in a 32-bit fix.
    const row rows[] = {
        {0, 0, 0},
        {1, 1, 0},
        {1000000, 1193180, 65536},
        {1500000, 1789770, 98304},
        {999999, 1193178, 65535},
        {3600000000ull, 4295448000ull, 3600 * 65536},
        {65536000000ull, 78196244480ull, 0}, // the clock wraps after 65536 s
    };
    for (const row &r : rows) {
        EXPECT_EQ(timer_us_to_ticks(r.us), r.ticks) << r.us;
        EXPECT_EQ(timer_ticks_to_fix(r.ticks), r.secs) << r.us;
    }
}

TEST_F(Timer, CountsFixedSecondsFromTheStart)
{
    EXPECT_EQ(timer_get_fixed_seconds(), 0);
    Fake_us += 1000000;
    EXPECT_EQ(timer_get_fixed_seconds(), 65536);
    Fake_us += 500000;
    EXPECT_EQ(timer_get_fixed_seconds(), 98304);
    EXPECT_EQ(timer_get_fixed_secondsX(), 98304);
    // A new rate starts the clock again.
    timer_set_rate(9943);
    EXPECT_EQ(timer_get_fixed_seconds(), 0);
    timer_init(); // later calls change nothing
    Fake_us += 250000;
    // A quarter of a second is 65536 / 4 = 16384, or 0x4000.
    EXPECT_EQ(timer_get_fixed_seconds(), 0x4000);
}

TEST_F(Timer, ApproxSecondsStepInQuantaOfTheRate)
{
    timer_set_rate(9943);
    // 9943 ticks are 8333.1 us: the coarse clock is 0 until then.
    Fake_us += 8333;
    EXPECT_EQ(timer_get_approx_seconds(), 0);
    EXPECT_GT(timer_get_fixed_seconds(), 0);
    // 8333 us give 9942 whole ticks, one below the quantum; this microsecond brings them to 9943.
    Fake_us += 1;
    EXPECT_EQ(timer_get_approx_seconds(), timer_ticks_to_fix(9943));
    Fake_us += 8000;
    EXPECT_EQ(timer_get_approx_seconds(), timer_ticks_to_fix(9943));
    // The total is now 16734 us or 19966 ticks, past two quanta of 9943 (19886). The step before
    // stopped at 19489.
    Fake_us += 400;
    EXPECT_EQ(timer_get_approx_seconds(), timer_ticks_to_fix(2 * 9943));

    // Rates outside 1..65535 mean 65536.
    const int bad[] = {0, -3, 65536, 100000};
    for (int r : bad) {
        // Setting the rate starts the count again, so each round measures from zero.
        timer_set_rate(r);
        Fake_us += 54924; // 65534 ticks
        EXPECT_EQ(timer_get_approx_seconds(), 0) << r;
        // 54926 us are 65536 whole ticks, just one quantum of the default rate.
        Fake_us += 2;
        EXPECT_EQ(timer_get_approx_seconds(), timer_ticks_to_fix(65536)) << r;
    }
}

TEST_F(Timer, DelayOfHalfASecondPumpsAboutFiftyTimes)
{
    uint64_t start = Fake_us;
    // 0x8000 is half of 65536. Fifty rounds of one pump and one sleep over 500000 us mean sleeps
    // of 10 ms.
    timer_delay(0x8000);
    EXPECT_EQ(Fake_us - start, 500000u);
    EXPECT_EQ(Pumps, 50);
    EXPECT_EQ(Sleeps, 50);
}

TEST_F(Timer, DelaySleepsTheLastWholeMilliseconds)
{
    // 0x100 is 3906 us: one pump, a sleep of 3 ms, then 906 us without sleeping.
    int spins = 0;
    // A lambda can only become a plain function pointer if it captures nothing, so the counter is
    // reached through a static pointer.
    static int *Spins;
    Spins = &spins;
    static const timer_clock spin = {fake_now, fake_sleep, [](void) -> int {
                                         Pumps++;
                                         // The first pump adds no time, so the sleep is worked out
                                         // from the full 3906 us. Each later one adds 100 us, or
                                         // the wait without sleep would not end on this clock.
                                         if (Pumps > 1) {
                                             (*Spins)++;
                                             Fake_us += 100;
                                         }
                                         return 1;
                                     }};
    timer_set_clock(&spin);
    uint64_t start = Fake_us;
    timer_delay(0x100);
    EXPECT_EQ(Sleeps, 1);
    // The steps of 100 overshoot a little: 3000 us asleep and ten steps make 4000.
    EXPECT_GE(Fake_us - start, 3906u);
    EXPECT_EQ(spins, 10); // 906 us in steps of 100
}

TEST_F(Timer, DelayOfNothingReturnsAtOnce)
{
    timer_delay(0);
    timer_delay(-0x10000);
    EXPECT_EQ(Pumps, 0);
    EXPECT_EQ(Sleeps, 0);
}

TEST_F(Timer, BiosTicksCountFromLocalMidnight)
{
    time_t now = time(nullptr);
    struct tm lt;
    ASSERT_NE(localtime_r(&now, &lt), nullptr);
    // Kept in 64 bits because late in the day the product with 1193180 is about 10 to the power
    // 11.
    int64_t s = (int64_t)lt.tm_hour * 3600 + lt.tm_min * 60 + lt.tm_sec;
    int first = timer_get_bios_ticks();
    int want = (int)((s * 1193180) >> 16);
    // At about 18.2 ticks a second, 40 ticks allow a difference of some two seconds.
    EXPECT_NEAR(first, want, 40); // the second may turn while reading
    Fake_us += 1000000;
    int later = timer_get_bios_ticks();
    // The second reading follows the fake clock: 1193180 / 65536 is 18.2, so one second adds 18 or
    // 19 whole ticks, depending on where it began.
    EXPECT_GE(later - first, 18);
    EXPECT_LE(later - first, 19);
}

TEST(Mono, OutputFollowsTarvenMono)
{
    struct row {
        const char *value; // null: unset
        bool on;
    };
    const row rows[] = {
        {nullptr, false}, {"", false}, {"0", false}, {"abc", false}, {"1", true}, {"7", true}, {"-1", true},
    };
    for (const row &r : rows) {
        // The child keeps the changed environment and the debug state away from the other rows.
        // Its exit code carries the result of minit as 10 or 11. The flush comes before _Exit,
        // which need not write out buffered output, and when the output is off stderr must stay
        // empty.
        EXPECT_EXIT(
            {
                if (r.value)
                    setenv("TARVEN_MONO", r.value, 1);
                else
                    unsetenv("TARVEN_MONO");
                int on = minit();
                mopen(0, 1, 1, 40, 10, "debug");
                _mprintf(0, "mono %d", 42);
                _mprintf(1, " and more\n");
                fflush(stderr);
                std::_Exit(on ? 10 : 11);
            },
            ::testing::ExitedWithCode(r.on ? 10 : 11), r.on ? "^mono 42 and more\n$" : "^$")
            << (r.value ? r.value : "(unset)");
    }
}
