// The wrap-safe time helpers and the effect timers of objects: starts,
// ends with their messages and side effects, the expiry, the re-basing
// after a load and the Armor pool.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/character/character.h"
#include "engine/character/derived.h"
#include "engine/creatures/objrec.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/spells/spell_log.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/guards/hud_capture.h"
#include "tests/support/setups/objlayer.h"

namespace {

// Fixture with an open object layer and an empty character. The tests set GameTime themselves
// before they use a timer, and the wrap switch is put back because the helper test turns it off.
class SpellTime : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-spelltime"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(3);
        std::memset(&Zol_char, 0, sizeof Zol_char);
        Zol_fix_time_wrap = 1;
    }
    void TearDown() override
    {
        Zol_fix_time_wrap = 1;
        objlayer_end();
    }
};

TEST_F(SpellTime, HelpersNearTheTopOfTheClock)
{
    // Adding 10 seconds to this passes INT32_MAX. The sums below go through uint32_t because
    // signed overflow is undefined in C++.
    const fix top = INT32_MAX - 5 * F1_0; // five seconds below the wrap
    // With the wrap switch on, a timer waits while it lies ahead by at most its span. One tick
    // more counts as stale and therefore due: 5 seconds ahead waits, 5 seconds and a tick does
    // not. A time equal to the clock is neither past, waiting nor due, but it is within the span.
    struct row {
        const char *what;
        fix now, t, span;
        int wrap;
        int past, waits, due, within;
    } rows[] = {
        // A timer 10 s ahead wraps into negative values.
        {"10 s ahead, wrapped", top, (fix)((uint32_t)top + 10u * 65536u), 20 * F1_0, 1, 0, 1, 0, 0},
        {"10 s ahead, plain", top, (fix)((uint32_t)top + 10u * 65536u), 20 * F1_0, 0, 1, 0, 1, 0},
        {"at the game time", top, top, 5 * F1_0, 1, 0, 0, 0, 1},
        {"one span ahead", top, top + 5 * F1_0, 5 * F1_0, 1, 0, 1, 0, 0},
        {"a span and a tick ahead", top - 1, top + 5 * F1_0, 5 * F1_0, 1, 0, 0, 1, 0},
        {"two spans ahead, stale", 0, 10 * F1_0, 5 * F1_0, 1, 0, 0, 1, 0},
        {"two spans ahead, plain", 0, 10 * F1_0, 5 * F1_0, 0, 0, 1, 0, 1},
        {"a second past", top, top - F1_0, 2 * F1_0, 1, 1, 0, 1, 1},
    };
    for (const row &r : rows) {
        GameTime = r.now;
        Zol_fix_time_wrap = r.wrap;
        EXPECT_EQ(zol_time_past(r.t), r.past) << r.what;
        EXPECT_EQ(zol_time_waits(r.t, r.span), r.waits) << r.what;
        EXPECT_EQ(zol_time_due(r.t, r.span), r.due) << r.what;
        EXPECT_EQ(zol_time_within(r.t, r.span), r.within) << r.what;
    }
    Zol_fix_time_wrap = 1;
    GameTime = top;
    fix later = (fix)((uint32_t)top + 10u * 65536u);
    EXPECT_GT(zol_time_cmp(later, top), 0);
    EXPECT_EQ(zol_time_left(later), 10 * F1_0);
    // The same two values compared as plain numbers: the wrapped one is negative, so the order
    // turns round.
    Zol_fix_time_wrap = 0;
    EXPECT_LT(zol_time_cmp(later, top), 0) << "plain: the wrapped time looks earlier";
}

TEST_F(SpellTime, StartAndExpiry)
{
    object *p = ConsoleObject;
    GameTime = 100 * F1_0;
    // The return value tells whether the effect was started. The slot holds an absolute time, 100
    // + 10 seconds, and a refused second start must not lengthen it.
    ASSERT_EQ(zol_spell_start_effect(p, FX_BLESS, 10 * F1_0), 1);
    EXPECT_EQ(*zol_spell_end_slot(p, FXB_BLESS), 110 * F1_0);
    EXPECT_EQ(zol_spell_start_effect(p, FX_BLESS, 50 * F1_0), 0) << "already on";
    EXPECT_EQ(*zol_spell_end_slot(p, FXB_BLESS), 110 * F1_0) << "the old end kept";
    GameTime = 110 * F1_0;
    zol_spell_expire(p, 0);
    EXPECT_TRUE(p->effects & FX_BLESS) << "a slot equal to the game time runs this frame";
    // One tick, the smallest step of the clock, is enough to pass the end.
    GameTime += 1;
    zol_spell_expire(p, 0);
    EXPECT_FALSE(p->effects & FX_BLESS);
    EXPECT_EQ(*zol_spell_end_slot(p, FXB_BLESS), 0);
    // Pools end when used up; Regeneration never ends here.
    p->effects = 1u | FX_REGENERATION;
    obj_armor_pool(p) = 3 * F1_0;
    // The pool is in 16.16 points: 3 less 2.5 leaves 0.5, and a rest below one point is dropped to
    // 0. The hit only empties the pool; the expiry call that follows has taken the Armor bit away
    // by the time the flags are compared.
    zol_spell_armor_hit(p, 2 * F1_0 + 0x8000);
    EXPECT_EQ(obj_armor_pool(p), 0) << "less than a point left";
    zol_spell_expire(p, 0);
    EXPECT_EQ(p->effects, FX_REGENERATION);
}

TEST_F(SpellTime, EndsOnThePlayer)
{
    object *p = ConsoleObject;
    Zol_char.valid = 1;
    Zol_char.ac = 7;
    CallRecord rec;
    SpellLog slog;
    HudCapture hud;
    // Both invisibility bits share one end slot, so ending bit 17 has to clear bit 16 as well,
    // with one sound and one message for the pair.
    p->effects = (1u << 16) | (1u << 17);
    zol_spell_end_effect(p, 17);
    EXPECT_EQ(p->effects, 0u) << "both invisibilities end";
    EXPECT_EQ(rec.of("digi_play_sample"), std::vector<std::string>{"161 65536"});
    EXPECT_EQ(hud.messages, std::vector<std::string>{"Invisibility expired."});
    std::vector<std::string> lines = slog.lines();
    // Stops before the indexing below if a line is missing. The order is fixed: message, armor
    // class, end. Only the start of the last two is compared, leaving the number and the time
    // open.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "spell: message: Invisibility expired.");
    EXPECT_EQ(lines[1].find("spell: the player has armor class "), 0u) << lines[1];
    EXPECT_EQ(lines[2].find("spell: effect Invisibility of obj 0 you ends at "), 0u) << lines[2];
    // Only the HUD list is emptied. The log keeps its three lines, so the two from Feather Fall
    // bring it to five.
    hud.messages.clear();
    p->effects = FX_FEATHER_FALL;
    zol_spell_end_effect(p, FXB_FEATHER_FALL);
    EXPECT_TRUE(hud.messages.empty()) << "Feather Fall has no message";
    EXPECT_EQ(slog.lines().size(), 5u) << "still the armour class and the end";
}

TEST_F(SpellTime, RestoredTimersFarAheadEndSoon)
{
    object *p = ConsoleObject;
    GameTime = 1000 * F1_0;
    p->effects = FX_BLESS | FX_HASTE | FX_SLOW;
    *zol_spell_end_slot(p, FXB_BLESS) = GameTime + 20000 * F1_0;
    *zol_spell_end_slot(p, FXB_HASTE) = GameTime + 100 * F1_0;
    *zol_spell_end_slot(p, FXB_SLOW) = FX_NO_END;
    // An end 20000 seconds ahead is beyond the longest timer, so it is pulled back to the game
    // time and runs out once the clock moves on. An end 100 seconds ahead and the FX_NO_END mark
    // must come through unchanged.
    zol_spell_restore_timers(p);
    EXPECT_EQ(*zol_spell_end_slot(p, FXB_BLESS), GameTime);
    EXPECT_EQ(*zol_spell_end_slot(p, FXB_HASTE), GameTime + 100 * F1_0);
    EXPECT_EQ(*zol_spell_end_slot(p, FXB_SLOW), FX_NO_END);
    // Effect 0 has no end slot, so code that walks over the effect bits must test the pointer
    // before it reads or writes through it.
    EXPECT_EQ(zol_spell_end_slot(p, 0), nullptr) << "Armor keeps a pool";
    EXPECT_EQ(zol_spell_end_slot(p, 16), zol_spell_end_slot(p, 17)) << "one slot for both invisibilities";
}

} // namespace
