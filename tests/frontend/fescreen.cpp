// The hot-spot screen engine under scripted input: press, hold and release
// in the default style, keys, repeats and right clicks, the animated click,
// the leave-test, the help message, a swapped hot-spot list and nested
// screens.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/findfile.h"
#include "engine/base/key.h"
#include "engine/base/datafiles.h"
#include "engine/frontend/feframe.h"
#include "engine/frontend/femedia.h"
#include "engine/frontend/femenu.h"
#include "engine/frontend/fescreen.h"
#include "engine/frontend/script.h"
#include "engine/ui/newmenu.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/fe_screen_setup.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/setups/gr_fake.h"
#include "tests/support/writers/frontend_writers.h"

namespace {

constexpr int MODE_640x480 = 14;

// What the callbacks saw: "pre N" / "act N" with the frame it happened in.
struct event {
    std::string what;
    int frame;
};
std::vector<event> Events;
int Stop_at;       // the frame callback ends the screen at this frame
int Leave_answers; // the leave-test refuses this many times
int Leave_asked;
fe_screen *Seen_cur;

void record(const char *what, uint32_t arg)
{
    Events.push_back({std::string(what) + " " + std::to_string(arg), Fe_frame_count});
}
void pre_cb(fe_screen *, uint32_t arg)
{
    record("pre", arg);
}
void act_cb(fe_screen *, uint32_t arg)
{
    record("act", arg);
}
void stop_frame(fe_screen *s)
{
    if (Fe_frame_count >= Stop_at)
        s->stay = 0;
}
int leave_test(fe_screen *)
{
    Leave_asked++;
    return Leave_answers-- <= 0;
}

// Two rectangles and a circle: 0 plain, 1 repeating, 2 a circle sharing
// key T with 0 (which comes first).
fe_screen_feature Base[3] = {
    {100, 100, 140, 140, 0, 0, 0, -1, 0, 0x14, 0, -1, nullptr, pre_cb, act_cb, 0, 0},
    {200, 100, 240, 140, 0, 0, 0, -1, 0, 0x30, 0, -1, nullptr, pre_cb, act_cb, 1, 1},
    {0, 0, 0, 0, 400, 300, 20, -1, 0, 0x14, 0x1f, -1, nullptr, pre_cb, act_cb, 2, 0},
};

fe_screen make_screen(void)
{
    fe_screen s{};
    s.seq[0] = s.seq[1] = s.seq[2] = s.seq[3] = s.seq[4] = s.seq[5] = -1;
    s.features = Base;
    s.n_features = 3;
    s.picture = 12;
    s.default_text = -1;
    s.frame = stop_frame;
    s.leave_test = nullptr;
    return s;
}

class FeScreen : public testing::Test {
protected:
    FeScreenSetup fe{"fescreen"};
    ScratchCwd &cwd = fe.cwd;
    void SetUp() override
    {
        fe.begin();
        Events.clear();
        Stop_at = 1000;
        Leave_answers = 0;
        Leave_asked = 0;
        Cur_screen = nullptr;
        Zol_fe_original_input = 0;
    }
    void TearDown() override
    {
        Zol_fe_original_input = 0;
        fe.end();
    }
    // Runs s under the script (which ends with a long wait) until frame stop.
    void run(fe_screen &s, const std::string &text, int stop)
    {
        std::ofstream("s.txt") << text << "wait 500\n";
        set_args({"-fescript", "s.txt"});
        script_load();
        Stop_at = stop;
        fe_run_screen(&s);
    }
    std::vector<std::string> whats(void) const
    {
        std::vector<std::string> r;
        for (const event &e : Events)
            r.push_back(e.what);
        return r;
    }
};

using V = std::vector<std::string>;

TEST_F(FeScreen, AReleaseOffTheHotSpotCallsNoActionButMovingBackDoes)
{
    fe_screen s = make_screen();
    run(s,
        "press 120 120\nwait 2\nmove 300 300\nwait 2\nrelease\nwait 3\n"
        "press 120 120\nwait 1\nmove 300 300\nwait 1\nmove 121 121\nwait 1\nrelease\nwait 2\n",
        25);
    EXPECT_EQ(whats(), (V{"pre 0", "pre 0", "act 0"}));
    ASSERT_EQ(Events.size(), 3u);
    EXPECT_GT(Events[2].frame, Events[1].frame);
}

TEST_F(FeScreen, AKeyActivatesTheFirstHotSpotThatHasIt)
{
    fe_screen s = make_screen();
    run(s, "key t\nwait 2\nkey s\nwait 2\nkey q\nwait 2\n", 10);
    EXPECT_EQ(whats(), (V{"pre 0", "act 0", "pre 2", "act 2"}));
}

// A key lights its hot spot's control for 0.125 s: the frames shown (as
// the next frame sees them) with the pressed picture at its place.
bitmap *Lit_bm;
std::vector<int> Lit_frames;
void lit_enter(fe_screen *s)
{
    s->controls[0].pressed_bm = Lit_bm;
}
void lit_frame(fe_screen *s)
{
    const std::vector<uint8_t> &f = Gr_fake.last_frame;
    size_t at = (size_t)55 * Gr_fake.last_pitch + 505;
    if (Fe_frame_count > 0 && at < f.size() && f[at] == 77)
        Lit_frames.push_back(Fe_frame_count - 1);
    stop_frame(s);
}

TEST_F(FeScreen, AKeyLightsItsButtonForAnEighthOfASecond)
{
    fe_screen_control c[1] = {{0, 0, nullptr, 500, 50, nullptr, nullptr, nullptr}};
    fe_screen_feature f[1] = {Base[0]};
    f[0].control = 0;
    Lit_bm = gr_create_bitmap(10, 10);
    std::memset(Lit_bm->bm_data, 77, 100);
    Lit_frames.clear();
    fe_screen s = make_screen();
    s.controls = c;
    s.n_controls = 1;
    s.features = f;
    s.n_features = 1;
    s.enter = lit_enter;
    s.frame = lit_frame;
    // The pointer stays off the hot spot; the key comes in frame 4.
    run(s, "wait 3\nkey t\nwait 12\n", 14);
    gr_free_bitmap(Lit_bm);
    ASSERT_EQ(whats(), (V{"pre 0", "act 0"}));
    int keyed = Events[0].frame;
    // Frames at 1/30 s: now reaches the deadline of 8192 in the fifth.
    EXPECT_EQ(Lit_frames, (std::vector<int>{keyed, keyed + 1, keyed + 2, keyed + 3}));
}

TEST_F(FeScreen, AHeldRepeatingHotSpotRepeatsAfterTwoFifthsOfASecond)
{
    fe_screen s = make_screen();
    // Held for 30 frames (one second), released over it.
    run(s, "press 220 120\nwait 29\nrelease\nwait 3\n", 36);
    std::vector<int> acts;
    int pre_frame = -1;
    for (const event &e : Events) {
        if (e.what == "act 1")
            acts.push_back(e.frame);
        else if (pre_frame < 0)
            pre_frame = e.frame;
    }
    ASSERT_GE(acts.size(), 3u);
    // The first repeat 0.4 s after the press, then every 0.125 s (3 or 4
    // frames at 30 a second), the last at the release.
    EXPECT_GE(acts[0] - pre_frame, 11);
    EXPECT_LE(acts[0] - pre_frame, 13);
    for (size_t i = 1; i + 1 < acts.size(); i++) {
        EXPECT_GE(acts[i] - acts[i - 1], 3) << i;
        EXPECT_LE(acts[i] - acts[i - 1], 4) << i;
    }
    EXPECT_EQ(acts.back(), pre_frame + 30) << "once more at the release";
    EXPECT_EQ(acts.size(), 6u);
}

TEST_F(FeScreen, ARightClickActsAtOnceOnlyOnARepeatingHotSpot)
{
    const struct {
        int x;
        V want;
    } cases[] = {{220, {"pre 1", "act 1"}}, {120, {"pre 0"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        Events.clear();
        script_reset();
        fe_screen s = make_screen();
        run(s, "rclick " + std::to_string(c.x) + " 120\nwait 5\n", Fe_frame_count + 8);
        EXPECT_EQ(whats(), c.want);
    }
}

TEST_F(FeScreen, TheAnimatedClickWaitsForTheHeldCursor)
{
    // Sequence 0: the held cursor of five frames.
    std::vector<anim_frame> frames(1);
    frames[0].w = frames[0].h = 4;
    std::vector<uint8_t> prev(16, 7);
    frames[0].body = prev;
    for (int k = 1; k < 5; k++) {
        std::vector<uint8_t> next = prev;
        next[(size_t)k] = 9;
        anim_frame f;
        f.delta = anim_delta_rows(prev, next, 4, 4);
        frames.push_back(f);
        prev = next;
    }
    counted_pair_write(cwd.dir.string(), "FESEQ", {anim_bytes(frames)});
    findfile_invalidate(nullptr);
    fe_media_reset();
    ASSERT_NE(fe_seq_get(0), nullptr);
    ASSERT_EQ(fe_seq_get(0)->count, 5);
    Zol_fe_original_input = 1;
    const struct {
        const char *script;
        int pre_after, act_after; // frames after the press
    } cases[] = {
        // Released after 0.2 s: the pre-action at 0.4 s, the action 0.1 s later.
        {"press 120 120\nwait 5\nrelease\nwait 20\n", 12, 15},
        // Held for a second: the action 0.1 s after the release.
        {"press 120 120\nwait 29\nrelease\nwait 10\n", 12, 33},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        Events.clear();
        script_reset();
        fe_screen s = make_screen();
        s.seq[FE_SEQ_HELD] = 0;
        int start = Fe_frame_count;
        run(s, c.script, start + 45);
        ASSERT_EQ(whats(), (V{"pre 0", "act 0"}));
        EXPECT_GE(Events[0].frame - start, c.pre_after);
        EXPECT_LE(Events[0].frame - start, c.pre_after + 1);
        EXPECT_GE(Events[1].frame - start, c.act_after);
        EXPECT_LE(Events[1].frame - start, c.act_after + 1);
    }
}

TEST_F(FeScreen, ARefusingLeaveTestKeepsTheScreenRunning)
{
    fe_screen s = make_screen();
    s.leave_test = leave_test;
    Leave_answers = 2;
    run(s, "wait 5\n", 3);
    EXPECT_EQ(Leave_asked, 3);
    EXPECT_EQ(s.stay, 0);
    EXPECT_GE(Fe_frame_count, 5) << "two more frames ran before it let go";
}

const char *Help_seen[200];
int Help_slot[200];
void help_frame(fe_screen *s)
{
    if (Fe_frame_count == 2)
        fe_help_message("Not now");
    if (Fe_frame_count < 200)
        Help_seen[Fe_frame_count] = fe_screen_box_text(s, 0, &Help_slot[Fe_frame_count]);
    if (Fe_frame_count >= 100)
        s->stay = 0;
}

TEST_F(FeScreen, AHelpMessageStaysForThreeSecondsThenTheHoverTextReturns)
{
    fe_screen s = make_screen();
    fe_screen_feature f[1] = {Base[0]};
    f[0].help = 5;
    s.features = f;
    s.n_features = 1;
    s.frame = help_frame;
    run(s, "move 120 120\n", 0);
    // Set at frame 2: shown while fe_time < frame 2 + 3 s (frame 92).
    EXPECT_STREQ(Help_seen[2], "Not now");
    EXPECT_EQ(Help_slot[2], 2);
    EXPECT_STREQ(Help_seen[91], "Not now");
    EXPECT_NE(std::string(Help_seen[92]), "Not now");
    EXPECT_EQ(Help_slot[92], 7);
    EXPECT_NE(Help_message, nullptr) << "an expired message is not cleared";
}

fe_screen_feature Swapped[1] = {
    {100, 100, 140, 140, 0, 0, 0, -1, 0, 0, 0, -1, nullptr, pre_cb, act_cb, 7, 0},
};
void swap_pre(fe_screen *s, uint32_t arg)
{
    record("pre", arg);
    s->features = Swapped;
    s->n_features = 1;
}

TEST_F(FeScreen, SwappingTheHotSpotsDisarmsThePressedOne)
{
    fe_screen s = make_screen();
    fe_screen_feature f[1] = {Base[0]};
    f[0].pre_action = swap_pre;
    s.features = f;
    s.n_features = 1;
    // The swap comes at the press: the release over the same place finds
    // nothing armed; a new click on the new list acts.
    run(s, "press 120 120\nwait 2\nrelease\nwait 2\nclick 120 120\nwait 2\n", 12);
    EXPECT_EQ(whats(), (V{"pre 0", "pre 7", "act 7"}));
}

fe_screen *Inner_cur;
void run_inner(fe_screen *, uint32_t)
{
    fe_screen inner = make_screen();
    inner.frame = [](fe_screen *s) {
        Inner_cur = Cur_screen;
        s->stay = 0;
    };
    fe_run_screen(&inner);
    Seen_cur = Cur_screen;
}

TEST_F(FeScreen, AScreenRunFromACallbackRestoresTheOuterOne)
{
    fe_screen s = make_screen();
    fe_screen_feature f[1] = {Base[0]};
    f[0].action = run_inner;
    s.features = f;
    s.n_features = 1;
    run(s, "key t\nwait 3\n", 6);
    EXPECT_NE(Inner_cur, &s);
    EXPECT_NE(Inner_cur, nullptr);
    EXPECT_EQ(Seen_cur, &s);
    EXPECT_EQ(Cur_screen, nullptr);
}

int Draws_in_menu, Draws_seen, Menu_answer = -2;
void count_draw(fe_screen *)
{
    Draws_in_menu++;
}
void ask(fe_screen *, uint32_t)
{
    Draws_in_menu = 0;
    Menu_answer = fe_message_box("Sure?", "Leave now", 2, "Yes", "No");
    Draws_seen = Draws_in_menu;
}

TEST_F(FeScreen, AMessageBoxFromACallbackDrawsOverTheScreen)
{
    fe_screen s = make_screen();
    fe_screen_feature f[1] = {Base[0]};
    f[0].action = ask;
    s.features = f;
    s.n_features = 1;
    s.draw = count_draw;
    Menu_backdrop = nullptr;
    run(s, "key t\nwait 4\nkey enter\nwait 3\n", 12);
    EXPECT_EQ(Menu_answer, 0);
    EXPECT_GE(Draws_seen, 4) << "the screen's draw callback ran under each menu frame";
}

TEST_F(FeScreen, HoverTakesTheFirstHotSpotAndCirclesCountTheirRim)
{
    fe_screen s = make_screen();
    const struct {
        int x, y, want;
    } cases[] = {{100, 100, 0}, {140, 140, 0}, {141, 120, -1}, {420, 300, 2}, {415, 313, 2}, {415, 314, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(fe_screen_hit(&s, c.x, c.y), c.want) << c.x << "," << c.y;
    s.features = nullptr;
    EXPECT_EQ(fe_screen_hit(&s, 120, 120), -1);
}

} // namespace
