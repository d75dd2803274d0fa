// The town and the tower: the town's hot-spot lists and results under
// scripted keys, the speech picked for a mission step (a step past the
// table, cycling), the stall rule of the scroll, and the speech layout's
// words, commands and limits.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/findfile.h"
#include "engine/base/key.h"
#include "engine/base/datafiles.h"
#include "engine/frontend/feentry.h"
#include "engine/frontend/feframe.h"
#include "engine/frontend/femedia.h"
#include "engine/frontend/fescreens.h"
#include "engine/frontend/script.h"
#include "engine/frontend/town.h"
#include "engine/world/plotflags.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/fe_screen_setup.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/setups/gr_fake.h"

namespace {

// Drives the town and the tower speeches with scripted keys and a hand-moved clock. fe_harbrimor
// is run on key scripts and returns the chosen result, while the speech picking works on the
// globals Fe_olbrisk_mission and Fe_olbrisk_blurb, the step and the index of its next speech.
// fe_tower_layout turns a text into the lines, colours and events of the shared Tower_speech,
// which tower_frame then scrolls by fe_time. The tests move that clock by raising Fe_frame_count,
// 30 frames to a second, and set the timers by hand after the layout.
constexpr int MODE_640x480 = 14;

class TownScreens : public testing::Test {
protected:
    FeScreenSetup fe{"town"};
    ScratchCwd &cwd = fe.cwd;
    void SetUp() override
    {
        // The town's state is global, so it is cleared on both sides of a test, inside the
        // lifetime of the screen setup.
        fe.begin();
        fe_town_reset();
    }
    void TearDown() override
    {
        fe_town_reset();
        fe.end();
    }
    void script(const std::string &text) { fe.script(text); }
};

// Eight pixels a character: lines and words measured without a font.
int eight(const char *s)
{
    return 8 * (int)std::strlen(s);
}

TEST_F(TownScreens, TheFirstListHasTheTowerAndTheExitUntilTheArchmageHasSpoken)
{
    // The short list shows only at step 0 with index 0; a later step or a speech already given
    // brings the full one. The tower answers to O in the short list and T in the full one, both
    // with result 5, and Escape gives the same 1 as X. In the first row that 1 proves that G did
    // not end the screen.
    const struct {
        int mission, blurb;
        const char *keys;
        int result, hot_spots, full_list;
    } cases[] = {
        {0, 0, "key g\nwait 1\nkey x\n", 1, 2, 0}, // no inn yet: G does nothing
        {0, 0, "key o\n", 5, 2, 0},
        {0, 1, "key g\n", 8, 6, 1},
        {3, 0, "key m\n", 7, 6, 1},
        {3, 0, "key esc\n", 1, 6, 1},
        {3, 0, "key t\n", 5, 6, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        // A case can end before its script does, as with the trailing wait, so leftovers are
        // dropped before the next one.
        script_reset();
        Fe_olbrisk_mission = c.mission;
        Fe_olbrisk_blurb = c.blurb;
        script(std::string(c.keys) + "wait 20\n");
        EXPECT_EQ(fe_harbrimor(), c.result);
        EXPECT_EQ(Town.n_features, c.hot_spots);
        EXPECT_EQ(Fe_full_list, c.full_list);
    }
}

TEST_F(TownScreens, AStepPastTheTableIsStoredAsZeroWithTheFirstSpeeches)
{
    Fe_olbrisk_mission = 34;
    Fe_olbrisk_blurb = 0;
    EXPECT_EQ(fe_tower_pick_speech(), 311);
    EXPECT_EQ(Fe_olbrisk_mission, 0);
    EXPECT_EQ(Fe_olbrisk_blurb, 1);
    // As an unsigned number -1 is far beyond the table, so it also becomes step 0. The index is
    // still 1 from the first pick, which is why the second speech, 312, comes now.
    Fe_olbrisk_mission = -1; // compared unsigned
    EXPECT_EQ(fe_tower_pick_speech(), 312);
    EXPECT_EQ(Fe_olbrisk_mission, 0);
}

TEST_F(TownScreens, TheFirstSpeechOfAStepIsSaidOnceThenTheOthersCycle)
{
    // Step 14 has three speeches: 394 is given once, then 395 and 396 alternate. With two
    // speeches, as in step 2, the second repeats for good.
    const struct {
        int step;
        std::vector<int> texts;
    } cases[] = {
        {2, {329, 330, 330, 330}},
        {14, {394, 395, 396, 395, 396}},
        {33, {485, 486, 486}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        Fe_olbrisk_mission = c.step;
        Fe_olbrisk_blurb = 0;
        std::vector<int> got;
        for (size_t i = 0; i < c.texts.size(); i++)
            got.push_back(fe_tower_pick_speech());
        EXPECT_EQ(got, c.texts);
    }
    // An index beyond the step's count starts again at its second speech.
    Fe_olbrisk_mission = 7;
    Fe_olbrisk_blurb = 9;
    EXPECT_EQ(fe_tower_pick_speech(), 372);
}

TEST(TowerSpeech, OneSpeechIsSaidEveryTimeTwoGiveTheSecondAfterTheFirst)
{
    const struct {
        int count;
        std::vector<int> shown; // from index 0, visit by visit
    } cases[] = {
        {1, {0, 0, 0}},
        {2, {0, 1, 1, 1}},
        {3, {0, 1, 2, 1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        int blurb = 0;
        std::vector<int> got;
        for (size_t v = 0; v < c.shown.size(); v++)
            got.push_back(fe_tower_speech_index(blurb, c.count, &blurb));
        EXPECT_EQ(got, c.shown);
    }
    // A stored index out of range: the second speech, or the only one.
    int next;
    EXPECT_EQ(fe_tower_speech_index(5, 1, &next), 0);
    EXPECT_EQ(next, 0);
    EXPECT_EQ(fe_tower_speech_index(-3, 4, &next), 1);
    EXPECT_EQ(next, 2);
}

TEST_F(TownScreens, AStallShiftsTheSpeechTimersByItsExcessOverATenthOfASecond)
{
    script("wait 1000\n");
    Fe_frame_count = 30;
    fe_tower_layout("one ~n two ~n three", eight);
    tower_state &t = Tower_speech;
    t.line_h = 8;
    t.state = TOWER_SCROLLING;
    t.scroll = 5;
    // With no events pending, nothing can fire while only the timers are being tested.
    t.next_event = t.n_events = 0;
    fix now = fe_time();
    t.last_frame = now;
    t.next_step = now + 10240;
    t.hold_end = now + 1000;
    t.scroll_start = now - 5;
    // A full copy is needed, as t refers to the live state that tower_frame changes.
    tower_state before = t;
    Fe_frame_count += 90; // 3 s
    fix later = fe_time();
    tower_frame(nullptr);
    // Times are fixed point with 65536 to a second, so 6553 is a tenth. A gap of 3 s is 196608
    // units, which leaves an excess of about 190055.
    fix excess = later - now - 6553;
    EXPECT_NEAR((double)excess / 65536, 2.9, 0.001);
    EXPECT_EQ(t.hold_end, before.hold_end + excess);
    EXPECT_EQ(t.scroll_start, before.scroll_start + excess);
    // The next step was due 10240 units ahead. After the shift the frame counts as only 6553 units
    // later, so the step is still 3687 away and the scroll does not move.
    EXPECT_EQ(t.scroll, 5) << "the scroll goes on where it was, not 3 s later";
    EXPECT_EQ(t.next_step, before.next_step + excess);
    EXPECT_EQ(t.last_frame, later);
    // Frames 1/15 s apart are no stall.
    Fe_frame_count += 2;
    fix hold = t.hold_end;
    tower_frame(nullptr);
    EXPECT_EQ(t.hold_end, hold);
}

TEST_F(TownScreens, TheScrollFiresEventsByLineAndHoldsAtTheEnd)
{
    script("wait 1000\n");
    fe_tower_layout("first ~n ~e0 second ~n third", eight);
    tower_state &t = Tower_speech;
    ASSERT_EQ(t.n_lines, 3);
    ASSERT_EQ(t.n_events, 1);
    EXPECT_EQ(t.events[0].line, 1);
    t.line_h = 8;
    t.state = TOWER_SCROLLING;
    t.scroll = 0;
    t.next_event = 0;
    t.next_step = 0;
    int fired_at = -1;
    // The bound ends the loop even if the scroll never reaches the holding state.
    for (int i = 0; i < 40 && t.state == TOWER_SCROLLING; i++) {
        Fe_frame_count += 5; // 0.167 s: one step a frame
        // Five frames are longer than a tenth of a second. Without setting last_frame to the
        // present, tower_frame would take the gap for a stall and push next_step back.
        t.last_frame = fe_time();
        tower_frame(nullptr);
        if (fired_at < 0 && t.next_event == 1)
            fired_at = t.scroll;
    }
    EXPECT_EQ(fired_at, 10) << "line 1 is reached at scroll (h + 2) x 1";
    EXPECT_EQ(t.state, TOWER_HOLDING);
    // Three lines of 8 + 2 pixels make 30. The hold then lasts 0xA0000 units, ten seconds, counted
    // from the frame that reached the end.
    EXPECT_EQ(t.scroll, 30);
    EXPECT_EQ(t.hold_end, fe_time() + 0xA0000);
}

TEST_F(TownScreens, WordsFillLinesUpTo375PixelsAnd94Characters)
{
    const std::string wide(50, 'w'); // 400 pixels
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        // 46 characters fit 375 pixels; the next word starts a line.
        {std::string(40, 'a') + " bbbbb " + "cc", {std::string(40, 'a') + " bbbbb", "cc"}},
        // A word wider than the line on an empty line stays there; the next starts a new one.
        {wide + " x", {wide, "x"}},
        {"x " + wide + " y", {"x", wide, "y"}},
        // Tokens are cut at 90 characters.
        {std::string(95, 'z'), {std::string(90, 'z')}},
        {"  \t\r\n", {""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        fe_tower_layout(c.text.c_str(), eight);
        std::vector<std::string> got;
        for (int k = 0; k < Tower_speech.n_lines; k++)
            got.push_back(Tower_speech.lines[k]);
        EXPECT_EQ(got, c.lines);
    }
    // Narrow letters: the 94-character slot ends the line before the width.
    auto one = [](const char *s) { return (int)std::strlen(s); };
    std::string text;
    for (int i = 0; i < 12; i++)
        text += "abcdefghi ";
    fe_tower_layout(text.c_str(), one);
    ASSERT_EQ(Tower_speech.n_lines, 2);
    EXPECT_EQ(std::strlen(Tower_speech.lines[0]), 89u) << "nine words and their blanks";
}

TEST_F(TownScreens, CommandsSetColoursEventsAndLinesWithinTheirLimits)
{
    fe_tower_layout("~c3 red ~n ~c13 ~s4 blue ~p2 ~q9 ~x", eight);
    const tower_state &t = Tower_speech;
    ASSERT_EQ(t.n_lines, 2);
    EXPECT_EQ(t.colour[0], 3) << "an empty line takes the colour";
    EXPECT_EQ(t.colour[1], 2) << "13 mod 11";
    // Only ~s4 and ~p2 become events, each with the line being filled at that point; ~q9 and ~x
    // leave nothing behind.
    ASSERT_EQ(t.n_events, 2);
    EXPECT_EQ(t.events[0].letter, 's');
    EXPECT_EQ(t.events[0].value, 4);
    EXPECT_EQ(t.events[0].line, 1);
    EXPECT_EQ(t.events[1].letter, 'p');

    std::string many;
    // The text asks for 250 events and as many line breaks, but both tables stop at 200. The first
    // 200 events are kept and the later ones dropped, so entry 199 still holds 199.
    for (int i = 0; i < 250; i++)
        many += "~n ~s" + std::to_string(i) + " ";
    many += "last";
    fe_tower_layout(many.c_str(), eight);
    EXPECT_EQ(t.n_lines, 200) << "the 201st ~n is ignored";
    EXPECT_EQ(t.n_events, 200);
    EXPECT_EQ(t.events[199].value, 199);
    EXPECT_STREQ(t.lines[199], "last") << "a full last line still takes a word that fits";
}

TEST_F(TownScreens, ResetClearsTheArchmageState)
{
    // SetUp has already cleared these, so they need values other than zero for the reset to show.
    Fe_olbrisk_mission = 5;
    Fe_olbrisk_blurb = 2;
    Fe_olbrisk_visits = 3;
    fe_town_reset();
    EXPECT_EQ(Fe_olbrisk_mission + Fe_olbrisk_blurb + Fe_olbrisk_visits, 0);
}

} // namespace
