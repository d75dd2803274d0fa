// The HUD message queue: repeats, the full ring, the length cut, the
// timers under a frame time the test sets, and where the messages are drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/font.h"
#include "engine/2d/palette.h"
#include "engine/base/language.h"
#include "engine/base/translate.h"
#include "engine/game/game.h"
#include "engine/game/gamescreen.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/hud.h"
#include "engine/ui/display.h"
#include "engine/ui/msgwin.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/gr_canvas.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/setups/run_log.h"

class Hud : public testing::Test {
protected:
    font *small = nullptr;
    font *kept_font = nullptr; // the slot's font before the test
    std::string path;
    void SetUp() override
    {
        path = bin_tmp_path("hud", "small-" + std::to_string(::getpid()) + ".fnt");
        write_file(path, gr_font_file(gr_font_make(GR_FONT_MONO)));
        small = gr_init_font(path.c_str());
        uint8_t fade[34 * 256];
        gr_palette_make(gr_palette, fade);
        HUD_color = -1;
        kept_font = Gamefonts[4];
        Gamefonts[4] = small;
        Zol_display_active = 0;
        Cockpit_mode = 3;
        VR_render_sub_buffer[0].cv_bitmap.bm_y = 0;
        HUD_clear_messages();
    }
    void TearDown() override
    {
        HUD_clear_messages();
        Gamefonts[4] = kept_font;
        gr_close_font(small);
        std::remove(path.c_str());
        Zol_display_active = 0;
        Cockpit_mode = 0;
        FrameTime = 0;
    }
    static std::vector<std::string> shown()
    {
        std::vector<std::string> s;
        for (int i = 0; i < HUD_nmessages; i++)
            s.push_back(HUD_messages[(hud_first + i) % HUD_MESSAGE_SLOTS]);
        return s;
    }
    static void send(const std::vector<std::string> &texts)
    {
        for (const std::string &t : texts)
            HUD_init_message("%s", t.c_str());
    }
};

using Texts = std::vector<std::string>;

TEST_F(Hud, RepeatsAndTheFullRing)
{
    struct {
        Texts sent, shown;
    } cases[] = {
        {{"A", "A"}, {"A"}},
        {{"A", "B", "A"}, {"A", "B", "A"}},
        {{"A", "B", "C", "D"}, {"B", "C", "D"}},
        {{"A", "B", "C", "C"}, {"B", "C"}},      // the repeat still drops the oldest
        {{"A", "B", "C", "C", "C"}, {"B", "C"}}, // a ring of two drops nothing
        {{"A", "B", "C", "D", "E", "F", "G"}, {"E", "F", "G"}},
    };
    for (auto &c : cases) {
        HUD_clear_messages();
        send(c.sent);
        EXPECT_EQ(shown(), c.shown) << c.sent.size() << " sent, last " << c.sent.back();
        EXPECT_EQ(hud_last, (hud_first + HUD_nmessages) % HUD_MESSAGE_SLOTS);
    }
}

TEST_F(Hud, RepeatRestartsTheTimerAndCounts)
{
    send({"A"});
    HUD_message_timer = 0x100;
    int count = Zol_display_messages;
    send({"A"});
    EXPECT_EQ(HUD_message_timer, HUD_MESSAGE_TIME);
    EXPECT_EQ(Zol_display_messages, count + 1);
    EXPECT_EQ(shown(), Texts{"A"});
}

TEST_F(Hud, LongTextIsCutAt149Characters)
{
    std::string text(200, 'x');
    HUD_init_message("%s", text.c_str());
    EXPECT_EQ(shown(), Texts{std::string(149, 'x')});
    HUD_init_message("%d-%s", 42, text.c_str());
    EXPECT_EQ(shown().back(), "42-" + std::string(146, 'x'));
}

TEST_F(Hud, FormatIsTranslated)
{
    zol_lang_set(ZOL_LANG_SPANISH);
    HUD_init_message("Cannot write %s\n", "s.ppm");
    zol_lang_set(ZOL_LANG_ENGLISH);
    EXPECT_EQ(shown(), Texts{"No se puede escribir s.ppm\n"});
}

TEST_F(Hud, OldestGoesAfterThreeSecondsTheNextTwoSecondsLater)
{
    TestCanvas cv(320, 200);
    send({"A", "B"});
    FrameTime = 0x8000; // half a second a frame
    std::vector<int> gone_at;
    for (int frame = 1; frame <= 20 && gone_at.size() < 2; frame++) {
        int before = HUD_nmessages;
        HUD_render_message_frame();
        if (HUD_nmessages < before)
            gone_at.push_back(frame);
    }
    // Three seconds have run out once the timer falls below 0: in the
    // seventh frame; the second message's two seconds in the fifth after.
    EXPECT_EQ(gone_at, (std::vector<int>{7, 12}));
    EXPECT_EQ(HUD_nmessages, 0);
}

TEST_F(Hud, EngineMessagesAreIgnoredWhileTheDisplayLayerIsActive)
{
    Zol_display_active = 1;
    int count = Zol_display_messages;
    HUD_k1_message("Shield at %d", 50);
    EXPECT_EQ(HUD_nmessages, 0);
    EXPECT_EQ(Zol_display_messages, count);
    // The game's messages go to the message window; its last line is the
    // repeat test there.
    HUD_init_message("Door locked");
    HUD_init_message("Door locked");
    EXPECT_EQ(Zol_display_messages, count + 2);
    EXPECT_EQ(HUD_nmessages, 1);
    Zol_display_active = 0;
    HUD_k1_message("Shield at %d", 50);
    EXPECT_EQ(shown(), (Texts{"Door locked", "Shield at 50"}));
}

TEST_F(Hud, MessagesAreDrawnTopDownInTheView)
{
    TestCanvas cv(320, 200);
    send({"A", "B"});
    HUD_render_message_frame();
    int h = small->ft_h;
    EXPECT_EQ(cv.row_count(2), 0);
    EXPECT_GT(cv.count(), 0);
    int first = 0, second = 0;
    for (int y = 3; y < 3 + h; y++)
        first += cv.row_count(y);
    for (int y = 4 + h; y < 4 + 2 * h; y++)
        second += cv.row_count(y);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_EQ(first + second, cv.count());
}

TEST_F(Hud, StatusBarShowsTheNewestInTheBandOnce)
{
    TestCanvas cv(320, 200);
    // The band lies on the screen page being drawn (the page goes back
    // before the canvas goes).
    const canvas kept_page = VR_screen_pages[0];
    const int kept_current = VR_current_page;
    VR_screen_pages[0] = *cv.cv;
    VR_current_page = 0;
    Cockpit_mode = CM_STATUS_BAR;
    VR_render_sub_buffer[0].cv_bitmap.bm_y = 40;
    send({"A", "B"});
    HUD_render_message_frame();
    EXPECT_EQ(Last_msg_ycrd, 31);
    EXPECT_STREQ(Displayed_background_message, "B");
    int drawn = 0;
    for (int y = 31; y < 31 + small->ft_h; y++)
        drawn += cv.row_count(y);
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(drawn, cv.count());
    // The text stands: nothing is drawn again while it is the newest.
    std::memset(cv.cv->cv_bitmap.bm_data, 0, 320 * 200);
    HUD_render_message_frame();
    EXPECT_EQ(cv.count(), 0);
    HUD_clear_messages();
    EXPECT_EQ(Last_msg_ycrd, -1);
    EXPECT_STREQ(Displayed_background_message, "");
    VR_screen_pages[0] = kept_page;
    VR_current_page = kept_current;
}
