// The mouse module: cursor and clamping in both modes, accumulated motion,
// button counts and held times on a fake clock, flush, calls before set-up.
#include <gtest/gtest.h>

#include "engine/base/mouse.h"
#include "engine/base/timer.h"
#include "platform/plat_input.h"

namespace {

// Microseconds on the fake clock; tests add to it directly to let time pass while a button is
// held.
uint64_t Fake_us;
uint64_t fake_now(void)
{
    return Fake_us;
}
void fake_sleep(uint32_t ms)
{
    Fake_us += (uint64_t)ms * 1000;
}
int fake_pump(void)
{
    return 1;
}
fix clock_at_ms(uint64_t ms)
{
    // Converts like a clock reading, truncation included, so expected held times can be compared
    // exactly.
    return timer_ticks_to_fix(timer_us_to_ticks(ms * 1000));
}

class Mouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const timer_clock fake = {fake_now, fake_sleep, fake_pump};
        Fake_us = 1000;
        timer_set_clock(&fake);
        timer_init();
        // The clock reads 0 from here, whatever Fake_us holds.
        timer_set_rate(0);
        // Fatal: if the set-up fails, the test body does not run.
        ASSERT_EQ(mouse_init(0), 3);
    }
    void TearDown() override
    {
        mouse_close();
        timer_set_clock(nullptr);
    }
};

} // namespace

// No fixture, so mouse_init has not run here. A fixture test that ran earlier has closed the
// module again in its TearDown.
TEST(MouseUninstalled, CallsBeforeSetUpGiveZeros)
{
    // Starting at 7 shows that the calls write the zeros themselves and do not leave the variables
    // as they were.
    int x = 7, y = 7, dx = 7, dy = 7;
    plat_input_mouse_motion(5, 5, 50, 50); // no handler registered
    mouse_set_pos(30, 30);
    mouse_get_pos(&x, &y);
    mouse_get_delta(&dx, &dy);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(mouse_get_btns(), 0);
    EXPECT_EQ(mouse_button_down_count(0), 0);
    EXPECT_EQ(mouse_button_down_time(0), 0);
    mouse_get_cyberman_pos(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(Mouse, RelativeMotionMovesTheCursorInsideTheLimits)
{
    EXPECT_EQ(plat_mouse_get_relative(), 1); // set-up asks for relative mode
    mouse_set_pos(319, 100);
    plat_input_mouse_motion(5, 0, 0, 0);
    int x, y, dx, dy;
    mouse_get_pos(&x, &y);
    EXPECT_EQ(x, 319); // stays at max x
    EXPECT_EQ(y, 100);
    // The 5 lost at the edge are not remembered by the cursor: it goes from 319 to 299, and y
    // stops at 0 instead of -50.
    plat_input_mouse_motion(-20, -150, 0, 0);
    mouse_get_pos(&x, &y);
    EXPECT_EQ(x, 299);
    EXPECT_EQ(y, 0);
    mouse_get_delta(&dx, &dy);
    // The sum of both motions, 5 - 20, although the cursor itself moved by -20. Reading the sum
    // clears it, so the second call gives zeros.
    EXPECT_EQ(dx, -15); // the motion counts in full
    EXPECT_EQ(dy, -150);
    mouse_get_delta(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

TEST_F(Mouse, AbsoluteModeFollowsTheFramePosition)
{
    mouse_set_relative(0);
    mouse_set_limits(10, 20, 629, 459);
    // In this mode the last two arguments place the cursor, and the motion of 3 and 4 does not
    // move it.
    plat_input_mouse_motion(3, 4, 400, 300);
    int x, y;
    mouse_get_pos(&x, &y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    plat_input_mouse_motion(0, 0, -8, 900); // in the bars: clamped
    mouse_get_pos(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 459);
    // New limits clamp the cursor at once.
    mouse_set_limits(0, 0, 99, 99);
    mouse_get_pos(&x, &y);
    // x was already inside the new limits and stays; y comes down from 459 to 99.
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 99);
    mouse_set_relative(1);
}

TEST_F(Mouse, TwoPressesCountTwoDownsAndKeepTheFirstDownTime)
{
    plat_input_mouse_button(MOUSE_LEFT_BUTTON, 1);
    Fake_us += 100000;
    // Pressed again with no release between. The count goes up, but the time still runs from the
    // first press: 100 ms + 150 ms = 250 ms.
    plat_input_mouse_button(MOUSE_LEFT_BUTTON, 1);
    Fake_us += 150000;
    plat_input_mouse_button(MOUSE_LEFT_BUTTON, 0);
    EXPECT_EQ(mouse_button_down_count(MOUSE_LEFT_BUTTON), 2);
    EXPECT_EQ(mouse_button_down_count(MOUSE_LEFT_BUTTON), 0);
    EXPECT_EQ(mouse_button_down_time(MOUSE_LEFT_BUTTON), clock_at_ms(250));
    EXPECT_EQ(mouse_button_down_time(MOUSE_LEFT_BUTTON), 0);
    // A release without a press counts but adds no time.
    plat_input_mouse_button(MOUSE_RIGHT_BUTTON, 0);
    EXPECT_EQ(mouse_button_down_time(MOUSE_RIGHT_BUTTON), 0);
}

TEST_F(Mouse, HeldButtonGivesSlicesOfItsTime)
{
    // With the press away from 0, a held time wrongly measured from the clock's start would show
    // as 1.5 s instead of 0.5 s.
    Fake_us += 1000000; // the clock at 1 s
    plat_input_mouse_button(MOUSE_MIDDLE_BUTTON, 1);
    // The buttons are bits: left 1, right 2, middle 4.
    EXPECT_EQ(mouse_get_btns(), 4);
    EXPECT_EQ(mouse_button_state(MOUSE_MIDDLE_BUTTON), 1);
    Fake_us += 500000;
    EXPECT_EQ(mouse_button_down_time(MOUSE_MIDDLE_BUTTON), 0x8000);
    Fake_us += 250000;
    // Each reading takes only the time since the one before, here 250 ms of the 750 ms held.
    EXPECT_EQ(mouse_button_down_time(MOUSE_MIDDLE_BUTTON), 0x4000);
    // Button numbers out of range give 0.
    EXPECT_EQ(mouse_button_state(11), 0);
    EXPECT_EQ(mouse_button_down_count(11), 0);
}

TEST_F(Mouse, FlushReleasesHeldButtonsUntilTheNextPress)
{
    plat_input_mouse_button(MOUSE_LEFT_BUTTON, 1);
    plat_input_mouse_button(MOUSE_RIGHT_BUTTON, 1);
    EXPECT_EQ(mouse_get_btns(), 3);
    mouse_set_pos(50, 60);
    // No release arrives for the two held buttons. The flush forgets them and their counts, and a
    // button shows again only when a new press comes.
    mouse_flush();
    EXPECT_EQ(mouse_get_btns(), 0);
    EXPECT_EQ(mouse_button_down_count(MOUSE_LEFT_BUTTON), 0);
    int x, y;
    mouse_get_pos(&x, &y); // the cursor stays
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    plat_input_mouse_button(MOUSE_LEFT_BUTTON, 1);
    EXPECT_EQ(mouse_get_btns(), 1);
}

TEST_F(Mouse, CloseUnregistersTheHandlers)
{
    mouse_close();
    EXPECT_EQ(plat_mouse_get_relative(), 0);
    // Sent while no handler is registered, so it must not turn up after the next mouse_init.
    plat_input_mouse_button(MOUSE_LEFT_BUTTON, 1);
    ASSERT_EQ(mouse_init(0), 3);
    EXPECT_EQ(mouse_get_btns(), 0);
    // A second call while installed gives the same result, and the single close in TearDown still
    // ends it.
    EXPECT_EQ(mouse_init(0), 3); // already installed
}
