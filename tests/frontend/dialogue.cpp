// The dialogue window: its keys, the automatic answers, the texts of the
// last wait, the slide step and the wrapping of replies.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/key.h"
#include "engine/frontend/dialogue.h"
#include "engine/world/gamestate.h"
#include "tests/support/setups/args_setup.h"

namespace {

// The dialogue keeps its state in globals, so each test starts and ends with a closed window, an
// empty key queue and no arguments. Dlg_options_read is cleared together with the arguments so
// that the options of one test do not stay in force in the next. GameTime is put back because the
// fade test moves it.
struct DialogueTest : testing::Test {
    fix old_time = 0;
    void SetUp() override
    {
        old_time = GameTime;
        set_args({});
        Dlg_options_read = 0;
        zol_dlg_close();
        key_flush();
    }
    void TearDown() override
    {
        zol_dlg_close();
        key_flush();
        set_args({});
        Dlg_options_read = 0;
        GameTime = old_time;
    }
    void press(int key)
    {
        key_handler(key, 1);
        key_handler(key, 0);
    }
    // Starts a wait with one text and the given number of replies, labelled from 1, while the
    // answers polled later count from 0. With 0 replies the window waits just to be continued.
    void wait_with(int replies)
    {
        zol_dlg_add_text("Well?", 0);
        for (int i = 0; i < replies; i++)
            zol_dlg_add_reply(("Reply " + std::to_string(i + 1)).c_str());
        zol_dlg_start_choice();
    }
};

TEST_F(DialogueTest, KeysChooseMoveAndLeave)
{
    const struct {
        const char *what;
        int replies;
        std::vector<int> keys;
        // -1 means still waiting, -2 that the player left, and 0 or more is the index of the
        // reply. Continuing a wait without replies also gives 0.
        int answer; // of the poll after the keys
    } cases[] = {
        {"key 5 with three replies does nothing", 3, {0x06}, -1},
        {"key 3 chooses reply 3", 3, {0x04}, 2},
        {"keypad 2 chooses reply 2", 3, {0x50}, 1},
        {"keypad 2 with one reply moves down, Enter takes it", 1, {0x50, 0x1c}, 0},
        {"Enter without a selection leaves", 3, {0x1c}, -2},
        {"Down twice and Enter", 3, {0xd0, 0xd0, 0x1c}, 1},
        {"Down past the last stays on it", 2, {0xd0, 0xd0, 0xd0, 0x9c}, 1},
        {"Enter with the focus on the text does nothing", 2, {0xd0, 0x0f, 0x1c}, -1},
        {"Space gives the focus back", 2, {0xd0, 0x39, 0x39, 0x1c}, 0},
        {"keypad 8 with fewer than 8 replies is Up", 3, {0xd0, 0xd0, 0x48, 0x1c}, 0},
        {"Esc leaves", 3, {0x01}, -2},
        {"Enter goes on without replies", 0, {0x1c}, 0},
    };
    for (const auto &c : cases) {
        // Closing and flushing drops the selection and the keys of the case before, which would
        // otherwise change where Down or Enter leads.
        zol_dlg_close();
        key_flush();
        wait_with(c.replies);
        for (int k : c.keys)
            press(k);
        EXPECT_EQ(zol_dlg_poll(), c.answer) << c.what;
        // Any answer but -1 ends the wait, so the poll and the waiting state must agree.
        EXPECT_EQ(zol_dlg_is_waiting(), c.answer == -1) << c.what;
    }
}

TEST_F(DialogueTest, TheAutomaticAnswersSelectAtHalfTheDelayAndChooseAtTheFullDelay)
{
    // Each wait takes the next entry of the list: "2" for the first, then "esc", then "enter". The
    // 2 counts from 1, so the poll returns index 1.
    set_args({"-dlgauto", "2,esc,enter", "-dlgdelay", "30"});
    wait_with(3);
    int frame = 0, got = -1;
    while (got == -1 && frame < 100) {
        got = zol_dlg_poll();
        // Counted after the poll, so frame is the number of polls made: with a delay of 30 the
        // selection shows after the 15th and the answer comes from the 30th.
        frame++;
        if (frame == 14) {
            EXPECT_EQ(Dlg.sel, -1) << "nothing selected before frame 15";
        }
        if (frame == 15) {
            EXPECT_EQ(Dlg.sel, 1) << "reply 2 selected at frame 15";
        }
    }
    EXPECT_EQ(frame, 30);
    EXPECT_EQ(got, 1);
    wait_with(3);
    for (frame = 0, got = -1; got == -1 && frame < 100; frame++)
        got = zol_dlg_poll();
    EXPECT_EQ(got, -2) << "esc";
    wait_with(3);
    for (frame = 0, got = -1; got == -1 && frame < 100; frame++)
        got = zol_dlg_poll();
    EXPECT_EQ(got, 0) << "enter";
    EXPECT_EQ(frame, 30);
}

TEST_F(DialogueTest, TheTextsOfAWaitWithoutRepliesComeBack)
{
    zol_dlg_add_text("First line.", 0);
    zol_dlg_add_text("It goes on.", 1);
    // An empty text is refused and makes no entry, which is why two entries, not three, come back
    // below.
    EXPECT_EQ(zol_dlg_add_text("", 0), 0);
    zol_dlg_start_choice();
    press(0x1c);
    EXPECT_EQ(zol_dlg_poll(), 0);
    EXPECT_EQ(zol_dlg_entries(), 0) << "the end of the wait empties the window";
    EXPECT_TRUE(zol_dlg_is_open());
    ASSERT_EQ(zol_dlg_restore_text(), 1);
    ASSERT_EQ(zol_dlg_entries(), 2);
    int kind = 0;
    EXPECT_STREQ(zol_dlg_entry(1, &kind), "It goes on.");
    EXPECT_EQ(kind, DLG_NARRATION);
    EXPECT_EQ(zol_dlg_restore_text(), 0) << "only once";

    // A wait with replies keeps nothing.
    zol_dlg_close();
    wait_with(2);
    press(0x02);
    EXPECT_EQ(zol_dlg_poll(), 0);
    EXPECT_EQ(zol_dlg_restore_text(), 0);
}

TEST_F(DialogueTest, ATextBeyondTheBufferAndAnEleventhReplyAreDropped)
{
    // Two texts of 6000 characters fit and the third does not. It is dropped whole rather than
    // cut, so the entry count stays at 2.
    std::string big(6000, 'a');
    for (int i = 0; i < 3; i++)
        zol_dlg_add_text(big.c_str(), 0);
    EXPECT_EQ(zol_dlg_entries(), 2);
    EXPECT_LE(Dlg.text_len, DLG_TEXT_BYTES - 1);
    for (int i = 0; i < 11; i++)
        zol_dlg_add_reply("r");
    EXPECT_EQ(Dlg.n_replies, DLG_MAX_REPLIES);
}

TEST_F(DialogueTest, ClosingHalfwayThroughTheOpeningFadesFromTheStepReached)
{
    GameTime = 100000;
    zol_dlg_reset_view();
    EXPECT_EQ(zol_dlg_view_dim(), 0);
    zol_dlg_open();
    EXPECT_EQ(zol_dlg_view_dim(), 1);
    // One fade step lasts 2048 units of GameTime, 1/32 of a second. Opening already shows step 1,
    // so five more steps reach 6, and closing counts down from there instead of from the full 15.
    GameTime += 5 * 2048;
    int reached = zol_dlg_view_dim();
    EXPECT_EQ(reached, 6);
    zol_dlg_close();
    EXPECT_EQ(zol_dlg_view_dim(), reached);
    GameTime += 2048;
    EXPECT_EQ(zol_dlg_view_dim(), reached - 1);
    GameTime += 20 * 2048;
    EXPECT_EQ(zol_dlg_view_dim(), 0);
    zol_dlg_open();
    // Far more time than the fade needs: the step stops at 15 here, as it stopped at 0 after the
    // long wait above.
    GameTime += 40 * 2048;
    EXPECT_EQ(zol_dlg_view_dim(), 15);
    GameTime -= 1000;
    EXPECT_EQ(zol_dlg_view_dim(), 15) << "time went back while open";
}

TEST_F(DialogueTest, ALongReplyWithoutSpacesIsCutWhereItOverflowsInAtMost20Lines)
{
    std::string r(799, 'x');
    int st[20], ln[20];
    // Without a font a character is 6 pixels wide: 20 to a line of 120.
    int n = zol_dlg_wrap_reply(r.c_str(), 120, st, ln, 20);
    EXPECT_EQ(n, 20);
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(ln[i], 20) << i;
        EXPECT_EQ(st[i], 20 * i) << i;
    }
    // A width of 60 holds 10 characters, so the line breaks at the space before "three", and the
    // newline forces the break before "four". The starts and lengths leave out the space and the
    // newline themselves.
    n = zol_dlg_wrap_reply("one two three\nfour", 60, st, ln, 20);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(std::string("one two three\nfour").substr((size_t)st[1], (size_t)ln[1]), "three");
    EXPECT_EQ(std::string("one two three\nfour").substr((size_t)st[2], (size_t)ln[2]), "four");
}

} // namespace
