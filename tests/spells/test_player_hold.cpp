// Hold Person and Sleep on the player: the hold's length, what blocks him,
// the refusals on the real-time clock, the Potion of Freedom, the held
// screen effect's fade, the sleep view and waking by damage.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/timer.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/creatures/levelstart.h"
#include "engine/spells/playerhold.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/guards/gr_canvas.h"
#include "tests/support/guards/hud_capture.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/picture.h"

namespace {

// Masks for the effects word. The number shifted for HOLD, 14, is also the one that picks the
// hold's end time in zol_spell_end_slot.
constexpr uint32_t HOLD = 1u << 14, SLEEP = 1u << 26, FEAR = 1u << 8;

// The fake real-time clock, in microseconds. It moves only when a test sets it, so no test has to
// wait.
uint64_t Now_us;
uint64_t fake_now(void)
{
    return Now_us;
}
const timer_clock Fake_clock = {fake_now, nullptr, nullptr};

// Two clocks matter here and the tests move them separately. GameTime decides when a hold ends,
// while the real-time clock, replaced by Now_us, paces the refusal messages, the fade of the held
// view and the letters of the sleep view. The hold code also remembers things between calls, such
// as an earlier hold, the last message and the view's strength, so each test starts and ends with
// a reset.
class PlayerHold : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-playerhold"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(2);
        std::memset(&Zol_char, 0, sizeof Zol_char);
        p = ConsoleObject;
        p->effects = 0;
        // The sleep view shows only while the view is the player's own.
        Viewer = p;
        GameTime = 1000 * F1_0;
        // The repairs and both views start switched on. A test that needs one off changes it
        // itself, and TearDown puts it back.
        Zol_fix_player_hold = Zol_fix_sleep_wake = Zol_hold_view = Zol_sleep_view = 1;
        Player_is_dead = Zol_player_dead = 0;
        Now_us = 10000000;
        timer_set_clock(&Fake_clock);
        zol_hold_reset();
    }
    void TearDown() override
    {
        // The fake clock is taken out again so that later tests do not run on a standing time.
        timer_set_clock(nullptr);
        p->effects = 0;
        Zol_fix_player_hold = Zol_fix_sleep_wake = Zol_hold_view = Zol_sleep_view = 1;
        zol_hold_reset();
        objlayer_end();
    }
    // Hold Person on the player ending `seconds` of game time from now
    // (-1: no end).
    void hold_for(double seconds)
    {
        // Only the hold bit is added, other effects stay. The end is an absolute game time: 10
        // seconds from the starting 1000 gives 1010 * 65536.
        p->effects |= HOLD;
        *zol_spell_end_slot(p, 14) = seconds < 0 ? FX_NO_END : GameTime + (fix)(seconds * 65536);
    }
    // The cast cuts off fractions, so a sum such as 1.1 + 0.1 * i may land a microsecond low. At a
    // fade of 2 per second that is far below the tolerance of the view tests.
    static void at(double seconds) { Now_us = (uint64_t)(seconds * 1e6); }
    object *p = nullptr;
};

TEST_F(PlayerHold, HoldOnThePlayerLastsSixToEighteenSeconds)
{
    // Indexed by the seconds drawn, 0 to 18. The asserts in the loop end the test before a larger
    // or negative value could be used as an index.
    int seen[19] = {};
    // The seeds are fixed, so whether each of the 13 lengths turns up does not vary from run to
    // run.
    for (uint32_t seed = 1; seed <= 400; seed++) {
        zol_srand(seed);
        const fix t = zol_hold_player_time();
        // Whole seconds are checked first, because the divisions below would hide a fraction.
        ASSERT_EQ(t % F1_0, 0);
        ASSERT_GE(t / F1_0, 6);
        ASSERT_LE(t / F1_0, 18);
        seen[t / F1_0]++;
    }
    for (int s = 6; s <= 18; s++)
        EXPECT_GT(seen[s], 0) << s << " s never drawn";
}

TEST_F(PlayerHold, WhatBlocksThePlayer)
{
    // The switches work crosswise: Hold Person blocks only with the hold repair, while Sleep
    // blocks only with the sleep view and does not care about the repair. Death overrides both. A
    // hold without sleep blocks the player but leaves the two sleep answers at 0.
    struct row {
        const char *what;
        uint32_t effects;
        int fix_hold, sleep_view, dead;
        int blocks, sleep_blocks, view_on;
    } rows[] = {
        {"free", 0, 1, 1, 0, 0, 0, 0},
        {"held", HOLD, 1, 1, 0, 1, 0, 0},
        {"held without the hold repair", HOLD, 0, 1, 0, 0, 0, 0},
        {"held, no sleep view", HOLD, 1, 0, 0, 1, 0, 0},
        {"asleep", SLEEP, 1, 1, 0, 1, 1, 1},
        {"asleep with -nosleepview", SLEEP, 1, 0, 0, 0, 0, 0},
        {"asleep without the hold repair", SLEEP, 0, 1, 0, 1, 1, 1},
        {"held and dead", HOLD | SLEEP, 1, 1, 1, 0, 0, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        p->effects = r.effects;
        Zol_fix_player_hold = r.fix_hold;
        Zol_sleep_view = r.sleep_view;
        Zol_player_dead = r.dead;
        EXPECT_EQ(zol_hold_blocks_player(), r.blocks);
        EXPECT_EQ(zol_sleep_blocks_player(), r.sleep_blocks);
        EXPECT_EQ(zol_sleep_view_on(), r.view_on);
    }
    // The last row left the player dead, which alone would turn the view off. He has to live for
    // the viewer to be the reason.
    Zol_player_dead = 0;
    p->effects = SLEEP;
    Viewer = &Objects[1];
    EXPECT_EQ(zol_sleep_view_on(), 0) << "the view rides on another object";
}

TEST_F(PlayerHold, ACastingPlayerWhoBecomesHeldLosesTheCastOnce)
{
    CallRecord calls;
    EXPECT_EQ(zol_hold_blocks_player(), 0);
    hold_for(10);
    // The block is asked for again and again during a hold, but the cast may be interrupted only
    // at the change from free to held.
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(zol_hold_blocks_player(), 1);
    EXPECT_EQ(calls.of("zol_spell_interrupt"), std::vector<std::string>{"1"});
    p->effects = 0;
    // This call lets the code see the player free. It is what makes the Sleep that follows count
    // as a new hold.
    EXPECT_EQ(zol_hold_blocks_player(), 0);
    p->effects = SLEEP;
    EXPECT_EQ(zol_hold_blocks_player(), 1);
    EXPECT_EQ(calls.count("zol_spell_interrupt"), 2) << "a new hold after a free step stops the cast again";
}

TEST_F(PlayerHold, RefusalsAtMostOnceASecondOfRealTime)
{
    HudCapture hud;
    EXPECT_EQ(zol_hold_refuse(), 0);
    EXPECT_EQ(zol_hold_refuse_item(16, 10), 0);
    EXPECT_TRUE(hud.messages.empty()) << "a free player is not refused";
    hold_for(10);
    // kind -2 stands for a refusal without an item and goes to zol_hold_refuse; the other kinds go
    // to zol_hold_refuse_item. The message at 10.0 keeps 10.5 and 10.9 quiet, though both are
    // still refused, and 11.2 is more than a second later and speaks again. At 5.0 the clock lies
    // before the last message, and the text has to come at once instead of waiting for the clock
    // to catch up.
    struct step {
        double at;
        int kind, id;
        int refused;
        const char *message; // null: none shown
    } steps[] = {
        {10.0, -1, -1, 1, "You are held and cannot act."},
        {10.5, 16, 10, 1, nullptr},
        {10.9, -2, 0, 1, nullptr}, // equipping
        {11.2, -1, -1, 1, "You are held and cannot act."},
        {11.3, 16, 78, 0, nullptr}, // the Potion of Freedom
        {12.1, 16, 78, 0, nullptr},
        {5.0, -2, 0, 1, "You are held and cannot act."}, // the clock went back
    };
    for (const step &s : steps) {
        SCOPED_TRACE(s.at);
        at(s.at);
        // Cleared for each step, so a step is judged by its own message only.
        hud.messages.clear();
        EXPECT_EQ(s.kind == -2 ? zol_hold_refuse() : zol_hold_refuse_item(s.kind, s.id), s.refused);
        if (s.message)
            EXPECT_EQ(hud.messages, std::vector<std::string>{s.message});
        else
            EXPECT_TRUE(hud.messages.empty());
    }
    // Asleep: the potion is refused too, with the sleeper's text.
    p->effects = SLEEP;
    // The last message came at 5.0, so the one-second pause cannot swallow this one.
    at(20);
    hud.messages.clear();
    EXPECT_EQ(zol_hold_refuse_item(16, 78), 1);
    EXPECT_EQ(hud.messages, std::vector<std::string>{"You are asleep and cannot act."});
}

TEST_F(PlayerHold, PotionOfFreedomEndsAHoldThatFearDidNotBring)
{
    // after is the whole effects word, so a row also fails if another effect is lost. The message
    // has to come exactly when the hold is removed.
    struct row {
        const char *what;
        uint32_t effects;
        int fix_hold;
        uint32_t after;
        int message;
    } rows[] = {
        {"held", HOLD, 1, 0, 1},
        {"held by Fear", HOLD | FEAR, 1, HOLD | FEAR, 0},
        {"held without the repair", HOLD, 0, HOLD, 0},
        {"asleep", SLEEP, 1, SLEEP, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        HudCapture hud;
        p->effects = r.effects;
        Zol_fix_player_hold = r.fix_hold;
        zol_hold_free_player();
        EXPECT_EQ(p->effects, r.after);
        if (r.message)
            EXPECT_EQ(hud.messages, std::vector<std::string>{"Hold Person expired."});
        else
            EXPECT_TRUE(hud.messages.empty());
    }
}

TEST_F(PlayerHold, HeldViewFadesInHoldsAndFadesOut)
{
    // The first call while free sets the strength to 0 and gives the fade the time from which the
    // next frame is measured.
    at(1.0);
    EXPECT_FLOAT_EQ(zol_hold_view_amount(), 0.0f);
    hold_for(10);
    // In over half a second, 0.1 s a frame.
    const float in[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    // The strength rises by 2 per second, so 0.1 s adds 0.2. The fifth frame reaches 1.0 and the
    // sixth shows that it stays there.
    for (int i = 0; i < 6; i++) {
        at(1.1 + 0.1 * i);
        EXPECT_NEAR(zol_hold_view_amount(), in[i], 0.002) << "frame " << i;
    }
    // A quarter of a second left: the target is one half, reached at 2 per
    // second.
    GameTime = *zol_spell_end_slot(p, 14) - F1_0 / 4;
    // The last frame was at 1.6 with strength 1.0, so one step of 0.2 down leaves 0.8.
    at(1.7);
    EXPECT_NEAR(zol_hold_view_amount(), 0.8f, 0.002);
    at(1.8);
    EXPECT_NEAR(zol_hold_view_amount(), 0.6f, 0.002);
    // A full step from 0.6 would give 0.4. The fade stops at its target of 0.5 instead.
    at(1.9);
    EXPECT_NEAR(zol_hold_view_amount(), 0.5f, 0.002);
    // Run out, after a pause: the strength snaps.
    GameTime = *zol_spell_end_slot(p, 14) + 1;
    at(3.0);
    EXPECT_FLOAT_EQ(zol_hold_view_amount(), 0.0f);
    // The target is twice the seconds left, at most 1: with 0.1 s left it is 0.2, with 10 s it is
    // 1. A hold brought by Fear, or the view switched off, makes it 0.
    struct row {
        const char *what;
        double left; // -1 no end
        uint32_t extra;
        int hold_view;
        float amount;
    } rows[] = {
        {"no end", -1, 0, 1, 1.0f},
        {"Fear", 10, FEAR, 1, 0.0f},
        {"-noholdview", 10, 0, 0, 0.0f},
        {"0.1 s left", 0.1, 0, 1, 0.2f},
    };
    double t = 10;
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        // hold_for only adds its bit, so the Fear of an earlier row has to be cleared here.
        p->effects = 0;
        hold_for(r.left);
        p->effects |= r.extra;
        Zol_hold_view = r.hold_view;
        // A full second lies between two rows. At 2 per second that covers the whole range from 0
        // to 1, so the value read is the row's target and not a step on the way.
        t += 1;
        at(t);
        EXPECT_NEAR(zol_hold_view_amount(), r.amount, 0.002);
    }
}

TEST_F(PlayerHold, DamageWakesTheSleeper)
{
    HudCapture hud;
    // Bit 2 is the blindness that comes with the sleep. Waking has to take both.
    p->effects = SLEEP | (1u << 2);
    Zol_fix_sleep_wake = 0;
    zol_sleep_player_hurt(p);
    EXPECT_EQ(p->effects, SLEEP | (1u << 2)) << "without the repair he sleeps on";
    Zol_fix_sleep_wake = 1;
    // The player is asleep and the repair is on, so only the object passed in can be the reason
    // that he sleeps on.
    zol_sleep_player_hurt(&Objects[1]);
    EXPECT_EQ(p->effects & SLEEP, SLEEP) << "another object's damage";
    zol_sleep_player_hurt(p);
    EXPECT_EQ(p->effects, 0u) << "the sleep and its blindness end";
    // Two effects end but a single message is shown.
    EXPECT_EQ(hud.messages, std::vector<std::string>{"Sleep expired."});
    EXPECT_EQ(zol_hold_blocks_player(), 0);
}

// The sleep view in the test font: black, then "z", "zz", "zzz" in the
// grey nearest (56, 56, 56), half a second each, from a fixed start.
TEST_F(PlayerHold, SleepViewPictures)
{
    // The process id in the name keeps test processes that run side by side from writing the same
    // file.
    const std::string path = bin_tmp_path("spells", "sleep-" + std::to_string(::getpid()) + ".fnt");
    write_file(path, gr_font_file(gr_font_make(GR_FONT_MONO)));
    font *f = gr_init_font(path.c_str());
    ASSERT_NE(f, nullptr);
    uint8_t fade[34 * 256];
    // The palette has to be filled before the color searches below, which pick the nearest of its
    // entries.
    gr_palette_make(gr_palette, fade);
    init_computed_colors();
    font *fonts[5] = {nullptr, nullptr, nullptr, nullptr, f};
    // The global now points at a local array. It has to be set back to null before the function
    // ends.
    Zol_sleep_fonts = fonts;
    const int black = gr_find_closest_color(0, 0, 0), grey = gr_find_closest_color(56, 56, 56);
    {
        TestCanvas cv(80, 40, 7);
        struct shot {
            double at;
            // One round of three pictures takes 1.5 s: 0.1 falls in the first half second, 0.6 in
            // the second, 1.2 in the third. 1.6 is 0.1 into the next round, so it is compared with
            // the first picture again.
            const char *name;
        } shots[] = {{0.1, "sleep_z.ppm"}, {0.6, "sleep_zz.ppm"}, {1.2, "sleep_zzz.ppm"}, {1.6, "sleep_z.ppm"}};
        for (const shot &s : shots) {
            SCOPED_TRACE(s.name);
            at(s.at);
            zol_sleep_view_draw();
            picture_check(picture_ppm(&cv.cv->cv_bitmap), s.name, "tests");
            // The comparisons count as 0 or 1. ink is the number of grey pixels, other that of
            // pixels neither grey nor black.
            int ink = 0, other = 0;
            for (int y = 0; y < cv.h; y++)
                for (int x = 0; x < cv.w; x++)
                    ink += cv.at(x, y) == grey, other += cv.at(x, y) != grey && cv.at(x, y) != black;
            EXPECT_GT(ink, 0);
            EXPECT_EQ(other, 0) << "only black and the grey";
        }
        // Without font 1 and 4 only the clearing.
        fonts[4] = nullptr;
        // The letter of the last shot is still on the canvas, so an all-black result shows that
        // the clearing happens even without a font.
        zol_sleep_view_draw();
        int not_black = 0;
        for (int y = 0; y < cv.h; y++)
            for (int x = 0; x < cv.w; x++)
                not_black += cv.at(x, y) != black;
        EXPECT_EQ(not_black, 0);
    }
    // The pointer is dropped before the font is closed, so nothing can draw with a closed font.
    Zol_sleep_fonts = nullptr;
    gr_close_font(f);
    std::remove(path.c_str());
}

} // namespace
