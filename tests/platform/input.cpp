// The input layer: SDL scancodes to PC codes, UTF-8 text, mouse motion
// fractions, wheel steps, buttons and focus loss, events through the pump.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/key.h"
#include "platform/plat.h"
#include "platform/plat_input.h"

namespace {

// Feeds hand-made SDL events and direct calls into the input layer and checks what comes out at
// its handlers. The handlers on_key, on_text, on_button and on_motion append to global lists,
// which the fixture empties before each test and the tests then compare. Most events go straight
// to plat_input_sdl_event; one test pushes them into SDL's queue so that they pass through the
// pump to the keyboard code. The last test reads the input trace back from a log file. Modes such
// as text input and relative motion live in the input layer, not in the fixture, so they can carry
// over from one test to another.
struct key_call {
    int code, down;
};
std::vector<key_call> Keys;
std::vector<uint32_t> Text;
// Folding the two values into one makes a whole sequence comparable as a plain list: right (1)
// pressed is 3, released is 2.
std::vector<int> Buttons; // button * 2 + down
std::vector<std::vector<int>> Motions;

void on_key(int code, int down)
{
    Keys.push_back({code, down});
}
void on_text(uint32_t c)
{
    Text.push_back(c);
}
void on_button(int b, int down)
{
    Buttons.push_back(b * 2 + down);
}
void on_motion(int dx, int dy, int x, int y)
{
    Motions.push_back({dx, dy, x, y});
}

class PlatInput : public ::testing::Test {
protected:
    // One hidden window serves the whole suite. It is static because the suite's set-up and
    // tear-down run without a fixture object.
    static SDL_Window *Win;
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) << SDL_GetError();
        Win = SDL_CreateWindow("input test", 64, 48, SDL_WINDOW_HIDDEN);
        ASSERT_NE(Win, nullptr) << SDL_GetError();
    }
    static void TearDownTestSuite()
    {
        SDL_DestroyWindow(Win);
        SDL_Quit();
    }
    void SetUp() override
    {
        // Mouse buttons an earlier test left held go up: a focus loss
        // releases them.
        plat_set_mouse_handlers(nullptr, nullptr);
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_EVENT_WINDOW_FOCUS_LOST;
        plat_input_sdl_event(&e);
        Keys.clear();
        Text.clear();
        Buttons.clear();
        Motions.clear();
        // The recorders are attached only after the focus loss above, so releases left from an
        // earlier test are never recorded as part of this one.
        plat_set_key_handler(on_key);
        plat_set_text_handler(on_text);
        plat_set_mouse_handlers(on_button, on_motion);
    }
    void TearDown() override
    {
        plat_set_key_handler(nullptr);
        plat_set_text_handler(nullptr);
        plat_set_mouse_handlers(nullptr, nullptr);
        // Some tests turn text input on; turning it off here keeps that from reaching the next
        // test.
        plat_text_input(0);
    }
};
SDL_Window *PlatInput::Win;

// Fields not set here stay 0, among them the key symbol and the keyboard id. A test that looks at
// those has to fill them in itself, as the log test does.
SDL_Event key_event(SDL_Scancode sc, bool down, bool repeat = false)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    e.key.scancode = sc;
    e.key.down = down;
    e.key.repeat = repeat;
    return e;
}

SDL_Event motion_event(float xrel, float yrel, float x, float y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_EVENT_MOUSE_MOTION;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Takes SDL's own button number, where left is 1, middle 2 and right 3, not the number the handler
// receives.
SDL_Event button_event(int sdl_button, bool down)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
    e.button.button = (Uint8)sdl_button;
    e.button.down = down;
    return e;
}

// The direction field only marks the wheel as flipped; y is passed as given, so turning the sign
// is left to the input layer.
SDL_Event wheel_event(float y, bool flipped = false)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_EVENT_MOUSE_WHEEL;
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

} // namespace

TEST(ScancodeTable, MapsEveryKeyOfTheTableToItsSetOneCode)
{
    struct row {
        SDL_Scancode sc;
        int code;
    };
    // Keys that a PC keyboard sends with an E0 prefix have 0x80 added to their code: left Ctrl is
    // 0x1D and right Ctrl 0x9D, Return is 0x1C and keypad Enter 0x9C. Pause, at 0x61, does not
    // follow this pattern.
    static const row rows[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},
        {SDL_SCANCODE_1, 0x02},
        {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_MINUS, 0x0C},
        {SDL_SCANCODE_EQUALS, 0x0D},
        {SDL_SCANCODE_BACKSPACE, 0x0E},
        {SDL_SCANCODE_TAB, 0x0F},
        {SDL_SCANCODE_Q, 0x10},
        {SDL_SCANCODE_P, 0x19},
        {SDL_SCANCODE_LEFTBRACKET, 0x1A},
        {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_L, 0x26},
        {SDL_SCANCODE_SEMICOLON, 0x27},
        {SDL_SCANCODE_APOSTROPHE, 0x28},
        {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_BACKSLASH, 0x2B},
        {SDL_SCANCODE_NONUSHASH, 0x2B},
        {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_COMMA, 0x33},
        {SDL_SCANCODE_PERIOD, 0x34},
        {SDL_SCANCODE_SLASH, 0x35},
        {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_KP_MULTIPLY, 0x37},
        {SDL_SCANCODE_LALT, 0x38},
        {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_CAPSLOCK, 0x3A},
        {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
        {SDL_SCANCODE_SCROLLLOCK, 0x46},
        {SDL_SCANCODE_KP_7, 0x47},
        {SDL_SCANCODE_KP_9, 0x49},
        {SDL_SCANCODE_KP_MINUS, 0x4A},
        {SDL_SCANCODE_KP_4, 0x4B},
        {SDL_SCANCODE_KP_6, 0x4D},
        {SDL_SCANCODE_KP_PLUS, 0x4E},
        {SDL_SCANCODE_KP_1, 0x4F},
        {SDL_SCANCODE_KP_3, 0x51},
        {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
        {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_PAUSE, 0x61},
        {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_PRINTSCREEN, 0xB7},
        {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_HOME, 0xC7},
        {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_PAGEUP, 0xC9},
        {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_END, 0xCF},
        {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_PAGEDOWN, 0xD1},
        {SDL_SCANCODE_INSERT, 0xD2},
        {SDL_SCANCODE_DELETE, 0xD3},
        // Keys outside the table give nothing.
        {SDL_SCANCODE_LGUI, 0},
        {SDL_SCANCODE_RGUI, 0},
        {SDL_SCANCODE_APPLICATION, 0},
        {SDL_SCANCODE_F13, 0},
        {SDL_SCANCODE_KP_EQUALS, 0},
        {SDL_SCANCODE_MUTE, 0},
        {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const row &r : rows)
        EXPECT_EQ(plat_scancode_to_key(r.sc), r.code) << SDL_GetScancodeName(r.sc);
    // Scancodes just outside 0 to 511 must give 0 as well, so the lookup has to check its range on
    // both sides.
    EXPECT_EQ(plat_scancode_to_key(512), 0);
    EXPECT_EQ(plat_scancode_to_key(-1), 0);
}

TEST(ScancodeTable, HoldsExactlyTheHundredAndThreeKeys)
{
    int mapped = 0;
    std::vector<int> seen(256, 0);
    // Scancode 0 is SDL's unknown key, so counting starts at 1.
    for (int sc = 1; sc < 512; sc++) {
        int code = plat_scancode_to_key(sc);
        if (code) {
            mapped++;
            // The code is used as an index here, so the table must not hold one above 255.
            seen[code]++;
        }
    }
    // Together with the limits below, 103 keys make 102 different codes, as two keys share 0x2B.
    // Adding a key to the table means raising this count.
    EXPECT_EQ(mapped, 103);
    // Only the backslash code is shared (backslash and the non-US hash key).
    for (int c = 0; c < 256; c++)
        EXPECT_LE(seen[c], c == 0x2B ? 2 : 1) << c;
    // The row table above checks only the two ends of the digit row, 1 and 0; this makes sure that
    // the codes between them are each given by exactly one key.
    for (int c = 0x02; c <= 0x0B; c++)
        EXPECT_EQ(seen[c], 1) << "digit row " << c;
}

TEST_F(PlatInput, KeyEventsReachTheHandlerAsPcCodes)
{
    SDL_Event e = key_event(SDL_SCANCODE_A, true);
    plat_input_sdl_event(&e);
    e = key_event(SDL_SCANCODE_A, true, true); // repeat: another press
    plat_input_sdl_event(&e);
    e = key_event(SDL_SCANCODE_A, false);
    plat_input_sdl_event(&e);
    e = key_event(SDL_SCANCODE_LGUI, true); // no key event
    plat_input_sdl_event(&e);
    e = key_event(SDL_SCANCODE_KP_ENTER, true);
    plat_input_sdl_event(&e);
    // Five events were sent but the LGUI press leaves no entry, so keypad Enter lands at index 3.
    ASSERT_EQ(Keys.size(), 4u);
    EXPECT_EQ(Keys[0].code, 0x1E);
    EXPECT_EQ(Keys[0].down, 1);
    EXPECT_EQ(Keys[1].code, 0x1E);
    EXPECT_EQ(Keys[1].down, 1);
    EXPECT_EQ(Keys[2].code, 0x1E);
    EXPECT_EQ(Keys[2].down, 0);
    EXPECT_EQ(Keys[3].code, 0x9C);
}

TEST_F(PlatInput, KeyEntryTakesOnlyCodesOneTo255)
{
    plat_input_key(0, 1);
    plat_input_key(256, 1);
    // 255 is the highest code accepted, and any nonzero down value arrives as 1: the 7 is recorded
    // as 1.
    plat_input_key(255, 7);
    ASSERT_EQ(Keys.size(), 1u);
    EXPECT_EQ(Keys[0].code, 255);
    EXPECT_EQ(Keys[0].down, 1);
}

TEST_F(PlatInput, Utf8TextDecodesToCodePoints)
{
    struct row {
        const char *bytes;
        std::vector<uint32_t> cps;
    };
    // Lead and continuation bytes give their low bits: C3 A9 is 3 * 64 + 41 = 233, and E2 82 AC is
    // 2 * 4096 + 2 * 64 + 44 = 0x20AC. A broken sequence drops only itself, and decoding goes on
    // with the byte that broke it. C0 80 yields code point 0 without ending the string.
    const row rows[] = {
        {"Az", {65, 122}},
        {"\xC3\xA9", {233}},
        {"\xC3\x41", {65}},              // missing continuation: only the A
        {"\xE2\x82\xAC", {0x20AC}},      // euro sign
        {"\xF0\x9F\x98\x80", {0x1F600}}, // four bytes
        {"\x80x\xF8y", {'x', 'y'}},      // stray continuation and 0xF8 are skipped
        {"\xE2\x82", {}},                // cut short at the end
        {"\xC0\x80", {0}},               // overlong forms pass
    };
    for (const row &r : rows) {
        Text.clear();
        // This entry is called without turning text input on first; the switch is tested on SDL
        // events in the next test.
        plat_input_text(r.bytes);
        EXPECT_EQ(Text, r.cps) << r.bytes;
    }
    Text.clear();
    plat_input_text(nullptr);
    EXPECT_TRUE(Text.empty());
}

TEST_F(PlatInput, TextEventsPassOnlyWhileTextInputIsOn)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_EVENT_TEXT_INPUT;
    e.text.text = "\xC3\xA9";
    plat_text_input(0);
    plat_input_sdl_event(&e);
    EXPECT_TRUE(Text.empty());
    // The same event is sent again, so the switch alone decides whether it passes.
    plat_text_input(1);
    plat_input_sdl_event(&e);
    EXPECT_EQ(Text, std::vector<uint32_t>{233});
}

TEST_F(PlatInput, RelativeMotionKeepsItsFractions)
{
    plat_mouse_set_relative(0); // clears the fractions
    for (int i = 0; i < 6; i++) {
        SDL_Event e = motion_event(0.5f, -0.5f, 10.7f, 20.2f);
        plat_input_sdl_event(&e);
    }
    // Motions that come to no whole pixel are still reported, because the position may matter;
    // hence six entries for six events.
    ASSERT_EQ(Motions.size(), 6u);
    // The first 0.5 gives 0 and is kept; the second makes 1.0, which gives 1 and leaves nothing.
    // Negative halves mirror this, so rounding is toward zero on both axes.
    const int want_dx[] = {0, 1, 0, 1, 0, 1};
    const int want_dy[] = {0, -1, 0, -1, 0, -1};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(Motions[i][0], want_dx[i]) << i;
        EXPECT_EQ(Motions[i][1], want_dy[i]) << i;
        // The position is cut, not rounded, and gathers no fractions: 10.7 is 10 every time.
        EXPECT_EQ(Motions[i][2], 10);
        EXPECT_EQ(Motions[i][3], 20);
    }
    // Setting the mode drops a pending half pixel.
    SDL_Event e = motion_event(0.5f, 0, 0, 0);
    plat_input_sdl_event(&e);
    plat_mouse_set_relative(0);
    plat_input_sdl_event(&e);
    // Two halves were sent, so a 1 here would mean that the first half had outlived the mode call.
    EXPECT_EQ(Motions.back()[0], 0);
}

TEST_F(PlatInput, WheelFractionsAddUpToWholeSteps)
{
    (void)plat_mouse_wheel();
    std::vector<int> steps;
    for (int i = 0; i < 5; i++) {
        SDL_Event e = wheel_event(0.4f);
        plat_input_sdl_event(&e);
        steps.push_back(plat_mouse_wheel());
    }
    // The running sums are 0.4, 0.8, 1.2 (one step, 0.2 kept), 0.6 and 1.0 (one step). Reading the
    // wheel takes the whole steps but must leave the fraction, or five reads would never reach a
    // step.
    EXPECT_EQ(steps, (std::vector<int>{0, 0, 1, 0, 1}));
    // Flipped wheels count the other way; whole steps from scripts add up.
    SDL_Event e = wheel_event(2.0f, true);
    plat_input_sdl_event(&e);
    plat_input_mouse_wheel(3);
    // The flipped event counts as -2, and -2 + 3 leaves 1. The read also empties the counter, so
    // the next one gives 0.
    EXPECT_EQ(plat_mouse_wheel(), 1);
    EXPECT_EQ(plat_mouse_wheel(), 0);
    // Steps not yet read stop at the int range.
    plat_input_mouse_wheel(INT32_MAX);
    // A plain int sum would overflow here; the counter has to stay at its limit, and likewise at
    // the lower end below.
    plat_input_mouse_wheel(INT32_MAX);
    EXPECT_EQ(plat_mouse_wheel(), INT32_MAX);
    plat_input_mouse_wheel(INT32_MIN);
    plat_input_mouse_wheel(-1);
    EXPECT_EQ(plat_mouse_wheel(), INT32_MIN);
}

TEST_F(PlatInput, MouseButtonsAreNumberedLeftRightMiddle)
{
    const int sdl[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};
    for (int b : sdl) {
        SDL_Event e = button_event(b, true);
        plat_input_sdl_event(&e);
        e = button_event(b, false);
        plat_input_sdl_event(&e);
    }
    // The handler's order differs from SDL's: right is 1 and middle is 2. The extra button X1
    // gives no call at all, so eight events leave six entries.
    EXPECT_EQ(Buttons, (std::vector<int>{0 * 2 + 1, 0, 1 * 2 + 1, 1 * 2, 2 * 2 + 1, 2 * 2}));
}

TEST_F(PlatInput, FocusLossReleasesHeldButtonsOnly)
{
    SDL_Event e = button_event(SDL_BUTTON_LEFT, true);
    plat_input_sdl_event(&e);
    e = key_event(SDL_SCANCODE_W, true);
    plat_input_sdl_event(&e);
    // Drops the recorded presses, so that what is listed afterwards comes from the focus loss
    // alone.
    Buttons.clear();
    Keys.clear();
    SDL_zero(e);
    e.type = SDL_EVENT_WINDOW_FOCUS_LOST;
    plat_input_sdl_event(&e);
    EXPECT_EQ(Buttons, std::vector<int>{0}); // (0, 0)
    // The W key is still down, yet this layer sends no release for it; code that tracks keys
    // cannot count on one from here.
    EXPECT_TRUE(Keys.empty());
    plat_input_sdl_event(&e);
    EXPECT_EQ(Buttons.size(), 1u); // nothing held any more
}

TEST_F(PlatInput, LayoutCharacterOfAKey)
{
    EXPECT_EQ(plat_key_layout_char(0), 0u);
    EXPECT_EQ(plat_key_layout_char(256), 0u);
    EXPECT_EQ(plat_key_layout_char(0x3B), 0u); // F1 makes no character
    EXPECT_EQ(plat_key_layout_char(0x1C), 0u); // Return is below 32
    EXPECT_EQ(plat_key_layout_char(0xAA), 0u); // no key has it
    // The character depends on the keyboard layout in use, so this asks only for a printable one
    // and not for the letter a.
    uint32_t a = plat_key_layout_char(0x1E);
    EXPECT_TRUE(a >= 32 && a != 127) << a;
    EXPECT_EQ(plat_key_layout_char(0x39), (uint32_t)' ');
}

TEST_F(PlatInput, PushedKeyEventsReachTheKeyboardThroughThePump)
{
    // From here the real keyboard code receives the keys, so this test looks at key_inkey and
    // keyd_pressed and not at the Keys list.
    key_init();
    SDL_Event e = key_event(SDL_SCANCODE_LSHIFT, true);
    // SDL copies the event into its queue, so e can be reused at once.
    ASSERT_TRUE(SDL_PushEvent(&e));
    e = key_event(SDL_SCANCODE_B, true);
    ASSERT_TRUE(SDL_PushEvent(&e));
    // No pump call comes before this, so key_inkey has to fetch the queued events itself. The
    // Shift press already carries the shifted flag in its own result.
    EXPECT_EQ(key_inkey(), 0x2A | KEY_SHIFTED);
    EXPECT_EQ(key_inkey(), 0x30 | KEY_SHIFTED);
    EXPECT_EQ(key_inkey(), 0);
    EXPECT_EQ(keyd_pressed[0x30], 1);
    e = key_event(SDL_SCANCODE_B, false);
    ASSERT_TRUE(SDL_PushEvent(&e));
    e = key_event(SDL_SCANCODE_LSHIFT, false);
    ASSERT_TRUE(SDL_PushEvent(&e));
    // The queued releases take effect only when the pump runs; until then B still counts as
    // pressed.
    EXPECT_EQ(plat_pump(), 1);
    EXPECT_EQ(keyd_pressed[0x30], 0);
    key_close();
}

namespace {

// Returns an empty string when the file cannot be opened, in which case the log test fails on each
// text it wants.
std::string read_file(const std::string &path)
{
    std::string s;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return s;
    char buf[4096];
    size_t n;
    // Appending by count keeps zero bytes and takes a short last block as it is.
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

} // namespace

TEST_F(PlatInput, InputLogTracesEventsIntoTheRunLog)
{
    std::string dir = std::string(TARVEN_BIN_DIR) + "/input-log-test";
    // Clears what an interrupted earlier run may have left, so the log read below comes from this
    // run.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(plat_log_open(dir.c_str(), 20), 1);
    // The path is copied while the log is open, because the file is read only after closing it.
    std::string path = plat_log_path();

    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_EVENT_KEYBOARD_ADDED; // logged with or without the trace
    e.kdevice.which = 77;
    plat_input_sdl_event(&e);

    plat_set_input_log(1);
    plat_input_log_start();
    plat_text_input(1);
    plat_mouse_set_relative(1);
    e = key_event(SDL_SCANCODE_A, true);
    // The trace prints the key symbol and the keyboard id, which key_event leaves at 0; SDLK_A is
    // the 0x61 wanted below.
    e.key.key = SDLK_A;
    e.key.which = 7;
    plat_input_sdl_event(&e);
    SDL_zero(e);
    e.type = SDL_EVENT_TEXT_INPUT;
    e.text.text = "\xC3\xA9";
    plat_input_sdl_event(&e);
    e = motion_event(1.5f, -2.0f, 10.5f, 20.0f);
    e.motion.which = 3;
    plat_input_sdl_event(&e);
    e = button_event(SDL_BUTTON_RIGHT, true);
    e.button.which = 3;
    e.button.x = 10;
    e.button.y = 20;
    plat_input_sdl_event(&e);
    SDL_zero(e);
    e.type = SDL_EVENT_WINDOW_MOVED;
    e.window.data1 = 12;
    e.window.data2 = 34;
    plat_input_sdl_event(&e);
    plat_input_hold_pointer(); // the per-second summary
    plat_set_input_log(0);
    plat_mouse_set_relative(0);
    // The log is closed before it is read, so that buffered lines are in the file.
    plat_log_close("normal");

    std::string log = read_file(path);
    // Each entry is searched for as a piece of the log, in no order. Several stop just before a
    // value that depends on the system, such as the relative mode's result or the focus. The
    // offscreen entry means that the test has to run with SDL_VIDEO_DRIVER=offscreen in its
    // environment. The summary shows 1 key but no motions or buttons because it was written at the
    // key press, before those events came.
    const char *want[] = {
        "Input: keyboard 77 added ('?')",
        "Input: SDL compiled ",
        "Input: environment SDL_VIDEO_DRIVER=offscreen",
        "Input: environment GTK_IM_MODULE=",
        "Input: hint SDL_MOUSE_RELATIVE_MODE_CENTER=",
        "Input: hint SDL_VIDEO_FORCE_EGL=",
        "Input: window flags 0x",
        "Input: text input on: ok",
        "Input: relative mouse mode on: ",
        "Input key down: scancode 4 (A), key 0x61, mod 0x0, repeat 0, keyboard 7, game code 0x1e",
        "Input text: UTF-8 c3 a9, text input 1",
        "Input motion: mouse 3, x 10.5 y 20.0 (frame pixels), xrel 1.50 yrel -2.00, relative ",
        "Input button down: mouse 3, button 3, x 10.0 y 20.0",
        "Input window: moved, data 12 34, relative ",
        // The first summary comes with the first traced event.
        "Input second: keys 1 down (0 repeats) 0 up (keyboard 7), mouse 0 motions (0 with no relative motion) "
        "sum xrel 0.0 yrel 0.0 (mouse 0), 0 buttons, 0 wheel, 0 warps, relative 1, grab 0, focus ",
    };
    for (const char *w : want)
        EXPECT_NE(log.find(w), std::string::npos) << w << "\n--- log:\n" << log;
    // Without the trace, events other than devices are not logged.
    EXPECT_EQ(log.find("Input key up"), std::string::npos);
    std::filesystem::remove_all(dir);
}
