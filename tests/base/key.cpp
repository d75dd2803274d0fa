// The keyboard module: the key ring and its overflow, repeats, modifiers,
// typed characters in text mode, held times on a fake clock.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/base/key.h"
#include "engine/base/timer.h"
#include "platform/plat_input.h"

namespace {

// Microseconds on the fake clock, shared by every test of this fixture. It moves only through
// fake_sleep, advance_ms and SetUp, so the time between two key events is exactly what a test
// says.
uint64_t Fake_us;
uint64_t fake_now(void)
{
    return Fake_us;
}
void fake_sleep(uint32_t ms)
{
    // Widened before multiplying: in 32 bits the product would wrap from 4,294,968 ms on.
    Fake_us += (uint64_t)ms * 1000;
}
int fake_pump(void)
{
    return 1;
}

void advance_ms(uint64_t ms)
{
    Fake_us += ms * 1000;
}

// The clock's reading ms milliseconds after it started.
fix clock_at_ms(uint64_t ms)
{
    // Takes the same two conversions as a clock reading, so an expected value carries their
    // truncation too.
    return timer_ticks_to_fix(timer_us_to_ticks(ms * 1000));
}

class Key : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static, so that the pointer given to timer_set_clock stays valid after SetUp returns.
        static const timer_clock fake = {fake_now, fake_sleep, fake_pump};
        Fake_us = 5000000;
        // The clock goes in before timer_init, so that the timer starts on fake time and not on
        // real time.
        timer_set_clock(&fake);
        timer_init();
        timer_set_rate(0); // clock restarts at 0
        key_init();
        key_text_mode(0);
    }
    void TearDown() override
    {
        key_text_mode(0);
        key_close();
        timer_set_clock(nullptr);
    }
};

// Empties the ring, oldest entry first. It relies on 0 meaning "nothing waiting", which no stored
// entry may therefore equal.
std::vector<int> drain(void)
{
    std::vector<int> out;
    for (int k; (k = key_inkey()) != 0;)
        out.push_back(k);
    return out;
}

// One full stroke. Only the press makes a ring entry; the release just ends the held state.
void tap(int code)
{
    key_handler(code, 1);
    key_handler(code, 0);
}

} // namespace

TEST_F(Key, FullRingKeepsTheFirstFifteenStrokes)
{
    // Sixteen strokes, 0x02 to 0x11, go into a ring that holds fifteen. The last one is refused
    // and the oldest is not overwritten, so 0x02 to 0x10 come out.
    for (int i = 0; i < 16; i++)
        tap(0x02 + i);
    std::vector<int> got = drain();
    ASSERT_EQ(got.size(), 15u);
    for (int i = 0; i < 15; i++)
        EXPECT_EQ(got[i], 0x02 + i);
    // Space again after reading, and the ring wraps around.
    for (int round = 0; round < 3; round++) {
        // Ten strokes a round never fill the ring, but thirty in all carry its positions past the
        // end.
        for (int i = 0; i < 10; i++)
            tap(0x1E + i);
        EXPECT_EQ(drain().size(), 10u);
    }
}

TEST_F(Key, RepeatsEnterTheRingOnlyWithKeydRepeat)
{
    keyd_repeat = 1;
    // Presses with no release between them count as repeats, and here each one asks for a place in
    // the ring until it is full.
    for (int i = 0; i < 20; i++)
        key_handler(0x11, 1);
    EXPECT_EQ(drain().size(), 15u);
    EXPECT_EQ(key_down_count(0x11), 1); // one press, the rest repeats
    key_handler(0x11, 0);

    keyd_repeat = 0;
    for (int i = 0; i < 5; i++)
        key_handler(0x12, 1);
    EXPECT_EQ(keyd_pressed[0x12], 1);
    EXPECT_EQ(drain(), std::vector<int>{0x12});
    key_handler(0x12, 0);
    EXPECT_EQ(keyd_pressed[0x12], 0);
    // keyd_repeat is a global, so it goes back to the value this test began with.
    keyd_repeat = 1;
}

TEST_F(Key, ModifierBitsFollowTheHeldKeys)
{
    struct row {
        std::vector<int> held;
        int key;
        int entry;
    };
    // An entry is the key code plus 0x100 for shift, 0x200 for alt, 0x400 for ctrl and 0x800 for
    // delete. With shift, ctrl and alt held, 0x3B becomes 0x3B + 0x700 = 0x73B.
    const row rows[] = {
        {{}, 0x1E, 0x1E},           {{KEY_LSHIFT}, 0x1E, 0x11E}, {{KEY_RSHIFT}, 0x1E, 0x11E},
        {{KEY_LALT}, 0x1E, 0x21E},  {{KEY_RALT}, 0x1E, 0x21E},   {{KEY_LCTRL}, 0x1E, 0x41E},
        {{KEY_RCTRL}, 0x1E, 0x41E}, {{KEY_DELETE}, 0x1E, 0x81E}, {{KEY_LSHIFT, KEY_RCTRL, KEY_LALT}, 0x3B, 0x73B},
        {{}, KEY_LCTRL, 0x41D}, // a modifier key carries its own bit
    };
    for (const row &r : rows) {
        key_flush();
        for (int h : r.held)
            key_handler(h, 1);
        // The held modifiers made entries of their own; without this the next key_inkey would
        // return one of those.
        drain();
        key_handler(r.key, 1);
        EXPECT_EQ(key_inkey(), r.entry) << std::hex << r.entry;
        key_handler(r.key, 0);
        for (int h : r.held)
            key_handler(h, 0);
    }
    // 0xAA never enters the ring.
    key_flush();
    tap(0xAA);
    EXPECT_EQ(key_inkey(), 0);
}

TEST_F(Key, CharactersOfBufferEntries)
{
    EXPECT_EQ(key_typed_char(0x11E), 'A');
    EXPECT_EQ(key_typed_char(0x1E), 'a');
    EXPECT_EQ(key_typed_char(0x102), '!');
    EXPECT_EQ(key_typed_char(0x29), '`');
    EXPECT_EQ(key_typed_char(0x129), '~');
    EXPECT_EQ(key_typed_char(0x37), '*');
    EXPECT_EQ(key_typed_char(0x137), 0); // shifted keypad star: none
    EXPECT_EQ(key_typed_char(0x39), ' ');
    EXPECT_EQ(key_typed_char(0x3B), 0);             // F1
    EXPECT_EQ(key_typed_char(0xC8), 0);             // above 126
    EXPECT_EQ(key_typed_char(KEY_TYPED | 0xE9), 0); // outside text mode
    // Two different answers for "no character": 255 for a key that has none, and -1 for codes
    // above 126 and for typed entries.
    EXPECT_EQ(key_to_ascii(0x3B), 255);
    EXPECT_EQ(key_to_ascii(0x135), '?');
    EXPECT_EQ(key_to_ascii(0xC8), -1);
    EXPECT_EQ(key_to_ascii(KEY_TYPED | 'a'), -1);

    key_text_mode(1);
    EXPECT_EQ(key_typed_char(KEY_TYPED | 0xE9), 0xE9);
    // In text mode characters come from typed entries alone, so a letter key gives none and is not
    // counted twice.
    EXPECT_EQ(key_typed_char(0x1E), 0);
}

TEST_F(Key, TypedCharactersQueueOnlyInTextMode)
{
    plat_input_text("a");
    EXPECT_EQ(key_inkey(), 0);
    key_text_mode(1);
    EXPECT_EQ(key_text_active(), 1);
    // Controls, C1 controls and code points from 256 on are dropped.
    plat_input_text("a\x1f\x7f\xC2\x9F\xC3\xA9\xC4\x80 ~");
    // 0x1F, 0x7F, U+009F (C2 9F) and U+0100 (C4 80) are gone, while C3 A9 arrives as the single
    // code 0xE9.
    EXPECT_EQ(drain(), (std::vector<int>{KEY_TYPED | 'a', KEY_TYPED | 0xE9, KEY_TYPED | ' ', KEY_TYPED | '~'}));
}

TEST_F(Key, LeavingTextModeKeepsTheKeysInOrder)
{
    key_text_mode(1);
    key_handler(0x10, 1);
    advance_ms(10);
    plat_input_text("xy");
    advance_ms(10);
    key_handler(0x11, 1);
    // The ring holds 0x10, x, y, 0x11 at this point. Leaving takes out the two typed entries and
    // closes the gap, and the keys keep their own press times.
    key_text_mode(0);
    fix t1 = 0, t2 = 0;
    EXPECT_EQ(key_inkey_time(&t1), 0x10);
    EXPECT_EQ(key_peekkey(), 0x11);
    EXPECT_EQ(key_inkey_time(&t2), 0x11);
    EXPECT_EQ(key_inkey(), 0);
    EXPECT_EQ(t2 - t1, clock_at_ms(20));
}

TEST_F(Key, DownTimeGivesSlicesWhileHeldAndTheTapOnceAfter)
{
    key_handler(0x11, 1);
    advance_ms(250);
    // A fix counts 0x10000 to the second, so 250 ms read 0x4000. Each reading takes the time since
    // the previous one, hence 500 ms and not 750 below.
    EXPECT_EQ(key_down_time(0x11), 0x4000);
    advance_ms(500);
    EXPECT_EQ(key_down_time(0x11), 0x8000);
    key_handler(0x11, 0);
    EXPECT_EQ(key_down_time(0x11), 0); // slices already taken

    key_handler(0x12, 1);
    advance_ms(125);
    key_handler(0x12, 0);
    // Pressed at 750 ms and released at 875 ms. The difference is taken between two truncated
    // readings, so it falls one short of 0x2000.
    EXPECT_EQ(key_down_time(0x12), clock_at_ms(875) - clock_at_ms(750)); // 0x1FFF: ticks truncate
    EXPECT_EQ(key_down_time(0x12), 0);
    EXPECT_EQ(key_down_time(256), 0);
    EXPECT_EQ(key_down_count(0x12), 1);
    EXPECT_EQ(key_down_count(0x12), 0);
    EXPECT_EQ(key_down_count(300), 0);
}

TEST_F(Key, FlushClearsTheRingAndTheStates)
{
    key_handler(0x1E, 1);
    key_flush();
    EXPECT_EQ(key_inkey(), 0);
    EXPECT_EQ(keyd_pressed[0x1E], 0);
    EXPECT_EQ(key_down_count(0x1E), 0);
}

TEST_F(Key, HandlerIgnoresCodesOutsideOneTo255)
{
    // Code 0 could not be told from key_inkey's answer for an empty ring.
    key_handler(0, 1);
    key_handler(256, 1);
    key_handler(-5, 1);
    EXPECT_EQ(key_inkey(), 0);
}

TEST(KeyGetch, ReturnsEscapeAtOnceAfterTheWindowWasClosed)
{
    // Runs in a child process, so SDL and the pushed event leave no trace in the other tests. The
    // exit code carries the result: 42 for the expected key, 43 for another one.
    EXPECT_EXIT(
        {
            SDL_Init(SDL_INIT_EVENTS);
            key_init();
            SDL_Event e;
            SDL_zero(e);
            e.type = SDL_EVENT_QUIT;
            SDL_PushEvent(&e);
            std::_Exit(key_getch() == KEY_ESC ? 42 : 43);
        },
        ::testing::ExitedWithCode(42), "");
}

TEST(KeyGetch, WaitsForAStroke)
{
    // The event is queued before key_getch is called, so the wait ends with it. The SDL scancode
    // has to come back as the module's own code, 0x15.
    EXPECT_EXIT(
        {
            SDL_Init(SDL_INIT_EVENTS);
            key_init();
            SDL_Event e;
            SDL_zero(e);
            e.type = SDL_EVENT_KEY_DOWN;
            e.key.scancode = SDL_SCANCODE_Y;
            e.key.down = true;
            SDL_PushEvent(&e);
            std::_Exit(key_getch() == 0x15 ? 42 : 43);
        },
        ::testing::ExitedWithCode(42), "");
}
