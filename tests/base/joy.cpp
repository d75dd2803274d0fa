// The joystick module and the platform's joystick and gamepad: scaling and
// calibration, button records from buttons and hat, the gamepad's menu
// keys with the hold-back, rest flags, and removal, on SDL's virtual devices.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/base/joy.h"
#include "engine/base/timer.h"
#include "platform/plat.h"
#include "platform/plat_input.h"
#include "platform/plat_joy.h"
#include "tests/support/setups/virtual_joy.h"

namespace {

std::vector<int> Keys; // code * 2 + down
void on_key(int code, int down)
{
    Keys.push_back(code * 2 + down);
}
std::vector<int> taps(std::initializer_list<int> codes)
{
    std::vector<int> v;
    for (int c : codes) {
        v.push_back(c * 2 + 1);
        v.push_back(c * 2);
    }
    return v;
}

// Hands SDL's pending events to the input layer.
void pump_events(void)
{
    SDL_UpdateJoysticks();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        plat_input_sdl_event(&e);
}

} // namespace

TEST(JoyScaling, ReadingsScaleAgainstTheCalibration)
{
    int mn[4] = {0, 100, 0, 0}, cen[4] = {512, 600, 512, 512}, mx[4] = {1023, 1000, 1023, 1023};
    joy_set_cal_vals(mn, cen, mx);
    struct row {
        int raw, axis, want;
    };
    const row rows[] = {
        {1023, 0, 127}, {0, 0, -128}, {512, 0, 0},    {767, 0, 63},   {256, 0, -64},   {100, 1, -128},
        {350, 1, -64},  {800, 1, 64}, {1000, 1, 127}, {5000, 1, 127}, {-900, 1, -128}, {0, 4, 0}, // no such axis
    };
    for (const row &r : rows)
        EXPECT_EQ(joy_get_scaled_reading(r.raw, r.axis), r.want) << r.raw << " axis " << r.axis;
    // A calibration narrower than 5 on either side reads 0.
    int mn2[4] = {508, 0, 0, 0}, cen2[4] = {510, 1000, 512, 512}, mx2[4] = {1023, 1004, 1023, 1023};
    joy_set_cal_vals(mn2, cen2, mx2);
    EXPECT_EQ(joy_get_scaled_reading(0, 0), 0);
    EXPECT_EQ(joy_get_scaled_reading(1023, 1), 0);
    int a[4], b[4], c[4];
    joy_get_cal_vals(a, b, c);
    EXPECT_EQ(b[0], 510);
    EXPECT_EQ(c[1], 1004);
}

// Calibrations come from the config file as any int: the widths and the
// scaling must not overflow.
TEST(JoyScaling, CalibrationAtTheIntLimitsScalesWithoutOverflow)
{
    int mn[4] = {INT_MIN, 0, INT_MIN, -10}, cen[4] = {INT_MAX, 512, 0, 0}, mx[4] = {INT_MAX, INT_MAX, INT_MAX, 10};
    joy_set_cal_vals(mn, cen, mx);
    EXPECT_EQ(joy_get_scaled_reading(0, 0), 0);    // no room above the centre
    EXPECT_EQ(joy_get_scaled_reading(1023, 1), 0); // a tiny step of a huge range
    EXPECT_EQ(joy_get_scaled_reading(0, 1), -128);
    EXPECT_EQ(joy_get_scaled_reading(INT_MIN, 2), -128);
    EXPECT_EQ(joy_get_scaled_reading(INT_MAX, 2), 127);
    EXPECT_EQ(joy_get_scaled_reading(INT_MIN, 3), -128);
    EXPECT_EQ(joy_get_scaled_reading(INT_MAX, 3), 127);
}

TEST(JoyUninstalled, ReadsNothingBeforeSetUp)
{
    int x = 5, y = 5, axis[4] = {1, 1, 1, 1};
    joy_get_pos(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(joystick_read_raw_axis(15, axis), 0);
    EXPECT_EQ(axis[0], 0);
    EXPECT_EQ(joy_get_btns(), 0);
    EXPECT_EQ(joy_get_button_state(0), 0);
    joy_set_cen();
    EXPECT_EQ(joy_get_present_mask(), 0);
    EXPECT_EQ(joy_present, 0);
}

class Joy : public ::testing::Test {
protected:
    static SDL_JoystickID Stick;
    static uint64_t Fake_us;
    static uint64_t fake_now(void) { return Fake_us; }
    static void SetUpTestSuite()
    {
        static const timer_clock fake = {fake_now, nullptr, nullptr};
        timer_set_clock(&fake);
        timer_close(); // started again on the fake clock
        timer_init();
        ASSERT_TRUE(SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_EVENTS)) << SDL_GetError();
        Stick = attach_virtual(SDL_JOYSTICK_TYPE_UNKNOWN, 3, 20, 1, "test stick");
        ASSERT_NE(Stick, 0u) << SDL_GetError();
        // A calibration too narrow to use: set-up replaces it.
        int mn[4] = {508, 0, 0, 0}, cen[4] = {510, 512, 512, 512}, mx[4] = {1023, 1023, 1023, 1023};
        joy_set_cal_vals(mn, cen, mx);
        ASSERT_EQ(joy_init(), 1);
    }
    // Back to a joystick module never set up, without the device.
    static void TearDownTestSuite()
    {
        plat_joy_close();
        plat_set_joy_handlers(nullptr, nullptr);
        SDL_DetachVirtualJoystick(Stick);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_EVENTS);
        joy_installed = 0;
        joy_present = 0;
        timer_set_clock(nullptr);
    }
    static SDL_Joystick *device(void) { return SDL_GetJoystickFromID(Stick); }
    void SetUp() override { joy_init(); }
};
SDL_JoystickID Joy::Stick;
uint64_t Joy::Fake_us = 1000000;

TEST_F(Joy, SetUpFindsTheAxesAndRepairsTheCalibration)
{
    EXPECT_EQ(joy_get_present_mask(), 7); // three axes
    int mn[4], cen[4], mx[4];
    joy_get_cal_vals(mn, cen, mx);
    EXPECT_EQ(mn[0], 0);
    EXPECT_EQ(cen[0], 512);
    EXPECT_EQ(mx[0], 1023);
}

TEST_F(Joy, RawAxesAndPositionFromTheDevice)
{
    SDL_Joystick *j = device();
    ASSERT_NE(j, nullptr);
    SDL_SetJoystickVirtualAxis(j, 0, 32767);
    SDL_SetJoystickVirtualAxis(j, 1, -32768);
    SDL_SetJoystickVirtualAxis(j, 2, 0);
    SDL_UpdateJoysticks();
    int axis[4];
    EXPECT_EQ(joystick_read_raw_axis(15, axis), 7);
    EXPECT_EQ(axis[0], 1023);
    EXPECT_EQ(axis[1], 0);
    EXPECT_EQ(axis[2], 512);
    EXPECT_EQ(axis[3], 0);
    EXPECT_EQ(joystick_read_raw_axis(2, axis), 2);
    EXPECT_EQ(axis[0], 0);
    int x, y;
    joy_get_pos(&x, &y);
    EXPECT_EQ(x, 127);
    EXPECT_EQ(y, -128);

    // Centring takes the present position.
    SDL_SetJoystickVirtualAxis(j, 0, -16384);
    SDL_UpdateJoysticks();
    joy_set_cen();
    int mn[4], cen[4], mx[4];
    joy_get_cal_vals(mn, cen, mx);
    EXPECT_EQ(cen[0], 256);
    EXPECT_EQ(cen[1], 0);
    EXPECT_EQ(cen[3], 0);
    EXPECT_EQ(joy_get_present_mask(), 7);
    cen[0] = 512;
    cen[1] = 512;
    joy_set_cal_vals(mn, cen, mx);
}

TEST_F(Joy, DeviceButtonsAndHatFeedTheirRecords)
{
    struct row {
        int device_button, record;
    };
    const row rows[] = {{0, 0}, {3, 3}, {4, 4}, {6, 6}, {7, 8}, {10, 12}, {15, 18}};
    SDL_Joystick *j = device();
    for (const row &r : rows) {
        SDL_SetJoystickVirtualButton(j, r.device_button, true);
        pump_events();
        EXPECT_EQ(joy_get_button_state(r.record), 1) << r.device_button;
        EXPECT_EQ(joy_get_button_down_cnt(r.record), 1) << r.device_button;
        SDL_SetJoystickVirtualButton(j, r.device_button, false);
        pump_events();
        EXPECT_EQ(joy_get_button_state(r.record), 0) << r.device_button;
    }
    SDL_SetJoystickVirtualButton(j, 0, true);
    SDL_UpdateJoysticks();
    EXPECT_EQ(joy_get_btns(), 1);
    SDL_SetJoystickVirtualButton(j, 0, false);
    pump_events();

    const row hats[] = {{SDL_HAT_UP, 19}, {SDL_HAT_RIGHT, 15}, {SDL_HAT_DOWN, 11}, {SDL_HAT_LEFT, 7}};
    for (const row &h : hats) {
        SDL_SetJoystickVirtualHat(j, 0, (Uint8)h.device_button);
        pump_events();
        EXPECT_EQ(joy_get_button_state(h.record), 1) << h.record;
        SDL_SetJoystickVirtualHat(j, 0, SDL_HAT_CENTERED);
        pump_events();
        EXPECT_EQ(joy_get_button_state(h.record), 0) << h.record;
    }
}

TEST_F(Joy, HeldTimeAndPressCountsOfARecord)
{
    joy_button_handler(1, 1);
    Fake_us += 250000;
    EXPECT_EQ(joy_get_button_down_time(1), 0x4000);
    Fake_us += 250000;
    joy_button_handler(1, 1); // the same state again changes nothing
    joy_button_handler(1, 0);
    EXPECT_EQ(joy_get_button_down_time(1), 0x4000);
    EXPECT_EQ(joy_get_button_down_time(1), 0);
    EXPECT_EQ(joy_get_button_down_cnt(1), 1);
    EXPECT_EQ(joy_get_button_down_cnt(1), 0);
    joy_button_handler(16, 1); // buttons from 16 on feed nothing
    EXPECT_EQ(joy_get_button_state(16), 0);
}

TEST_F(Joy, RecordsSetByTheControlsIgnoreTheDevice)
{
    joy_set_btn_values(2, 1, 0, 1, 0);
    joy_button_handler(2, 1);
    joy_button_handler(2, 0);
    EXPECT_EQ(joy_get_button_state(2), 1);
    EXPECT_EQ(joy_get_button_down_cnt(2), 1);
    joy_flush();
    joy_button_handler(2, 1);
    EXPECT_EQ(joy_get_button_state(2), 1);
    joy_button_handler(2, 0);
    EXPECT_EQ(joy_get_button_state(2), 0);
}

// ---- Gamepad ----

class Pad : public ::testing::Test {
protected:
    // No button held or counted and both sticks centred from an earlier test.
    void SetUp() override
    {
        plat_set_key_handler(nullptr);
        for (int b = 0; b < PLAT_PAD_BUTTONS; b++) {
            plat_input_pad_button(b, 0);
            plat_pad_button_presses(b);
        }
        for (int a = 0; a < PLAT_PAD_AXES; a++)
            plat_input_pad_axis(a, 0);
        Keys.clear();
        plat_set_key_handler(on_key);
    }
    void TearDown() override { plat_set_key_handler(nullptr); }
};

TEST_F(Pad, MenuKeysFromButtonsAndTheHoldBack)
{
    // No gamepad open: scripted input makes one present.
    plat_input_pad_button(SDL_GAMEPAD_BUTTON_SOUTH, 1);
    plat_input_pad_button(SDL_GAMEPAD_BUTTON_SOUTH, 0);
    EXPECT_EQ(plat_pad_present(), 1);
    const int presses[] = {SDL_GAMEPAD_BUTTON_EAST,      SDL_GAMEPAD_BUTTON_DPAD_UP,    SDL_GAMEPAD_BUTTON_DPAD_DOWN,
                           SDL_GAMEPAD_BUTTON_DPAD_LEFT, SDL_GAMEPAD_BUTTON_DPAD_RIGHT, SDL_GAMEPAD_BUTTON_NORTH};
    for (int b : presses) {
        plat_input_pad_button(b, 1);
        plat_input_pad_button(b, 0);
    }
    EXPECT_EQ(Keys, taps({0x1C, 0x01, 0xC8, 0xD0, 0xCB, 0xCD}));
    EXPECT_EQ(plat_pad_button_presses(SDL_GAMEPAD_BUTTON_SOUTH), 1);
    EXPECT_EQ(plat_pad_button_presses(SDL_GAMEPAD_BUTTON_SOUTH), 0);

    // The game reads the pad: A sends nothing but counts; Start still sends Escape.
    Keys.clear();
    plat_pad_game_frame();
    plat_input_pad_button(SDL_GAMEPAD_BUTTON_SOUTH, 1);
    EXPECT_EQ(plat_pad_button(SDL_GAMEPAD_BUTTON_SOUTH), 1);
    plat_input_pad_button(SDL_GAMEPAD_BUTTON_SOUTH, 0);
    plat_input_pad_button(SDL_GAMEPAD_BUTTON_START, 1);
    plat_input_pad_button(SDL_GAMEPAD_BUTTON_START, 0);
    EXPECT_EQ(Keys, taps({0x01}));
    EXPECT_EQ(plat_pad_button_presses(SDL_GAMEPAD_BUTTON_SOUTH), 1);

    // More than 100 ms after the game's last read the menus get keys again.
    SDL_Delay(150);
    Keys.clear();
    plat_input_pad_button(SDL_GAMEPAD_BUTTON_SOUTH, 1);
    plat_input_pad_button(SDL_GAMEPAD_BUTTON_SOUTH, 0);
    EXPECT_EQ(Keys, taps({0x1C}));

    // Held presses count once; out-of-range buttons are ignored.
    plat_input_pad_button(SDL_GAMEPAD_BUTTON_NORTH, 1);
    plat_input_pad_button(SDL_GAMEPAD_BUTTON_NORTH, 1);
    EXPECT_EQ(plat_pad_button_presses(SDL_GAMEPAD_BUTTON_NORTH), 2); // one from the loop above
    plat_input_pad_button(SDL_GAMEPAD_BUTTON_NORTH, 0);
    plat_input_pad_button(26, 1);
    EXPECT_EQ(plat_pad_button(26), 0);
    EXPECT_EQ(plat_pad_button_presses(-1), 0);
}

TEST_F(Pad, PressCountSaturatesAt255)
{
    for (int i = 0; i < 300; i++) {
        plat_input_pad_button(SDL_GAMEPAD_BUTTON_MISC1, 1);
        plat_input_pad_button(SDL_GAMEPAD_BUTTON_MISC1, 0);
    }
    EXPECT_EQ(plat_pad_button_presses(SDL_GAMEPAD_BUTTON_MISC1), 255);
}

TEST_F(Pad, LeftStickStepsOnceUntilCentred)
{
    plat_input_pad_axis(SDL_GAMEPAD_AXIS_LEFTY, 0);
    Keys.clear();
    plat_input_pad_axis(SDL_GAMEPAD_AXIS_LEFTY, 20000);
    plat_input_pad_axis(SDL_GAMEPAD_AXIS_LEFTY, 30000);
    plat_input_pad_axis(SDL_GAMEPAD_AXIS_LEFTY, 16384); // not beyond the threshold: centred
    plat_input_pad_axis(SDL_GAMEPAD_AXIS_LEFTY, 25000);
    plat_input_pad_axis(SDL_GAMEPAD_AXIS_LEFTY, -40000); // clamped, straight to up
    EXPECT_EQ(plat_pad_axis(SDL_GAMEPAD_AXIS_LEFTY), -32768);
    plat_input_pad_axis(SDL_GAMEPAD_AXIS_LEFTX, 17000);
    plat_input_pad_axis(SDL_GAMEPAD_AXIS_LEFTX, -17000);
    plat_input_pad_axis(SDL_GAMEPAD_AXIS_RIGHTX, 30000); // the right stick sends nothing
    EXPECT_EQ(Keys, taps({0xD0, 0xD0, 0xC8, 0xCD, 0xCB}));

    // A stick held over from gameplay sends nothing until it has been centred.
    plat_input_pad_axis(SDL_GAMEPAD_AXIS_LEFTX, 0);
    Keys.clear();
    plat_pad_game_frame();
    plat_input_pad_axis(SDL_GAMEPAD_AXIS_LEFTX, 30000);
    SDL_Delay(150);
    plat_input_pad_axis(SDL_GAMEPAD_AXIS_LEFTX, 31000);
    EXPECT_TRUE(Keys.empty());
    plat_input_pad_axis(SDL_GAMEPAD_AXIS_LEFTX, 0);
    plat_input_pad_axis(SDL_GAMEPAD_AXIS_LEFTX, 30000);
    EXPECT_EQ(Keys, taps({0xCD}));
    plat_input_pad_axis(SDL_GAMEPAD_AXIS_LEFTX, 0);
    plat_input_pad_axis(6, 100);
    EXPECT_EQ(plat_pad_axis(6), 0);
}

TEST_F(Pad, VirtualGamepadRestFlagsAndRemoval)
{
    ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD | SDL_INIT_EVENTS)) << SDL_GetError();
    SDL_JoystickID id = attach_virtual(SDL_JOYSTICK_TYPE_GAMEPAD, 6, 15, 0, "test pad");
    ASSERT_NE(id, 0u) << SDL_GetError();
    SDL_Joystick *j = SDL_OpenJoystick(id); // to drive the virtual device
    ASSERT_NE(j, nullptr);
    // An axis that reports -32768 at connection reads 0 until it has rested.
    SDL_SetJoystickVirtualAxis(j, SDL_GAMEPAD_AXIS_LEFTX, -32768);
    SDL_UpdateJoysticks();
    ASSERT_EQ(plat_pad_init(), 1);
    pump_events();
    Keys.clear();
    EXPECT_EQ(plat_pad_present(), 1);
    EXPECT_EQ(plat_pad_axis(SDL_GAMEPAD_AXIS_LEFTX), 0);
    SDL_SetJoystickVirtualAxis(j, SDL_GAMEPAD_AXIS_LEFTX, -20000);
    pump_events();
    EXPECT_EQ(plat_pad_axis(SDL_GAMEPAD_AXIS_LEFTX), 0); // not yet at rest, and no key
    EXPECT_TRUE(Keys.empty());
    SDL_SetJoystickVirtualAxis(j, SDL_GAMEPAD_AXIS_LEFTX, 0);
    pump_events();
    SDL_SetJoystickVirtualAxis(j, SDL_GAMEPAD_AXIS_LEFTX, 12000);
    pump_events();
    EXPECT_EQ(plat_pad_axis(SDL_GAMEPAD_AXIS_LEFTX), 12000); // counts from now on

    // Device buttons follow the button rules.
    Keys.clear();
    SDL_SetJoystickVirtualButton(j, SDL_GAMEPAD_BUTTON_SOUTH, true);
    pump_events();
    EXPECT_EQ(plat_pad_button(SDL_GAMEPAD_BUTTON_SOUTH), 1);
    EXPECT_EQ(Keys, taps({0x1C}));

    // Pulled out while A is held: the button is up and every axis 0.
    SDL_SetJoystickVirtualAxis(j, SDL_GAMEPAD_AXIS_RIGHTX, 30000);
    pump_events();
    SDL_CloseJoystick(j);
    ASSERT_TRUE(SDL_DetachVirtualJoystick(id));
    pump_events();
    EXPECT_EQ(plat_pad_button(SDL_GAMEPAD_BUTTON_SOUTH), 0);
    for (int a = 0; a < PLAT_PAD_AXES; a++)
        EXPECT_EQ(plat_pad_axis(a), 0) << a;
    EXPECT_EQ(plat_pad_present(), 1); // stays present for the run
}

// SDL_Quit at the platform's shutdown closes every device and starts SDL's
// ticks again: a gamepad attached after it is opened and read, and the
// game's last read before it holds no menu key back.
TEST_F(Pad, GamepadAfterAPlatformShutdownIsOpenedAndSendsMenuKeys)
{
    ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD | SDL_INIT_EVENTS)) << SDL_GetError();
    SDL_JoystickID first = attach_virtual(SDL_JOYSTICK_TYPE_GAMEPAD, 6, 15, 0, "pad before");
    ASSERT_NE(first, 0u) << SDL_GetError();
    ASSERT_EQ(plat_pad_init(), 1);
    pump_events();
    plat_pad_game_frame();
    SDL_Delay(150);
    plat_shutdown();

    ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD | SDL_INIT_EVENTS)) << SDL_GetError();
    SDL_JoystickID second = attach_virtual(SDL_JOYSTICK_TYPE_GAMEPAD, 6, 15, 0, "pad after");
    ASSERT_NE(second, 0u) << SDL_GetError();
    ASSERT_EQ(plat_pad_init(), 1);
    SDL_Joystick *j = SDL_OpenJoystick(second);
    ASSERT_NE(j, nullptr);
    pump_events();
    Keys.clear();
    SDL_SetJoystickVirtualButton(j, SDL_GAMEPAD_BUTTON_SOUTH, true);
    pump_events();
    EXPECT_EQ(plat_pad_button(SDL_GAMEPAD_BUTTON_SOUTH), 1);
    EXPECT_EQ(Keys, taps({0x1C}));
    SDL_SetJoystickVirtualButton(j, SDL_GAMEPAD_BUTTON_SOUTH, false);
    pump_events();
    SDL_CloseJoystick(j);
    SDL_DetachVirtualJoystick(second);
    pump_events();
}
