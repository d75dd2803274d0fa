// The engine's screens: credits that end by themselves with their line
// rules, the briefing table and which rows a level shows, a briefing
// message using every command drawn into a picture, plain and scrambled,
// and command numbers beyond their range.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/palette.h"
#include "engine/base/key.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/game/credits.h"
#include "engine/game/gamescreen.h"
#include "engine/game/mission.h"
#include "engine/game/titles.h"
#include "engine/mem/mem.h"
#include "engine/ui/gamefont.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/data_dirs.h"
#include "tests/support/guards/screen_scope.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/setups/gr_fake.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/picture.h"
#include "tests/support/writers/text_writer.h"

namespace {

class Screens : public testing::Test {
protected:
    ScreenScope screen; // the fake screen goes with the test
    DataDirs dirs;      // the fonts, palettes and pictures are the scratch folder's
    std::unique_ptr<ScratchCwd> cwd;
    font *small = nullptr;
    font *kept_font = nullptr; // the slot's font before the test
    void SetUp() override
    {
        cwd = std::make_unique<ScratchCwd>("screens");
        gr_fake_screen(SM_320x200);
        game_init_render_buffers(SM_320x200, 320, 200, 0, 0, 1);
        Screen_mode = -1;
        set_screen_mode(SCREEN_MENU);
        uint8_t pal[768], fade[34 * 256];
        gr_palette_make(pal, fade);
        write_file("palette.256", gr_palette_file(pal, fade));
        write_file("credits.256", gr_palette_file(pal, fade));
        gr_use_palette_table("palette.256");
        for (const char *f : {"font1-1.fnt", "font2-3.fnt", "font2-2.fnt"})
            write_file(f, gr_font_file(gr_font_make(GR_FONT_COLOR)));
        write_file("small.fnt", gr_font_file(gr_font_make(GR_FONT_MONO)));
        small = gr_init_font("small.fnt");
        kept_font = Gamefonts[4];
        Gamefonts[4] = small;
        std::vector<uint8_t> black(320 * 200, 0);
        write_file("stars.pcx", gr_pcx_file(320, 200, black.data(), pal));
        static const timer_clock fake = {gr_fake_time, gr_fake_sleep, gr_fake_pump};
        timer_set_clock(&fake);
    }
    void TearDown() override
    {
        timer_set_clock(nullptr);
        gamescreen_close();
        Gamefonts[4] = kept_font;
        gr_close_font(small);
        cwd.reset();
    }
};

TEST_F(Screens, CreditsOfFewerThanTwentyLinesEndByThemselves)
{
    write_file("credits.tex", std::string("$Header\n*Title\nName one\n"));
    int before = Gr_fake.presents;
    credits_show();
    int frames = Gr_fake.presents - before;
    // Every line read scrolls 11 frames until the text has run off.
    EXPECT_GE(frames, 20 * 11);
    EXPECT_LE(frames, 26 * 11 + 70);
}

TEST_F(Screens, CreditsLinesAndColumns)
{
    std::string l79(79, 'a'), l85(85, 'b');
    std::string text = l79 + "\n" + l85 + "\n";
    const char *p = text.c_str();
    char out[CREDITS_LINE_LEN];
    ASSERT_TRUE(credits_next_line(&p, out));
    EXPECT_EQ(std::string(out), l79);
    ASSERT_TRUE(credits_next_line(&p, out));
    EXPECT_EQ(std::string(out), std::string(79, 'b'));
    ASSERT_TRUE(credits_next_line(&p, out));
    EXPECT_EQ(std::string(out), std::string(6, 'b'));
    EXPECT_FALSE(credits_next_line(&p, out));
    // An empty right column draws only the left half; a first "!" line
    // takes the names font.
    write_file("credits.tex", std::string("!first\t\nLeft\t\nLeft\t\nLeft\t\n"));
    int right = 0, left = 0;
    Gr_fake = gr_fake_state();
    Gr_platform = {gr_fake_present, gr_fake_time, gr_fake_sleep, gr_fake_pump};
    struct catcher {
        static void present(const uint8_t *frame, int w, int h, int pitch, const uint8_t *pal)
        {
            gr_fake_present(frame, w, h, pitch, pal);
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++)
                    if (frame[y * pitch + x])
                        (x < 160 ? Left() : Right())++;
        }
        static int &Left()
        {
            static int n;
            return n;
        }
        static int &Right()
        {
            static int n;
            return n;
        }
    };
    catcher::Left() = catcher::Right() = 0;
    Gr_platform.present = catcher::present;
    credits_show();
    left = catcher::Left();
    right = catcher::Right();
    EXPECT_GT(left, 0);
    EXPECT_EQ(right, 0);
}

TEST(Briefings, TheTableAnswersALevelsLastScreen)
{
    struct {
        int level, row;
    } cases[] = {{13, 20}, {127, 40}, {126, -1}, {0, 3}, {-2, 38}, {99, -1}};
    for (auto &c : cases)
        EXPECT_EQ(get_briefing_screen(c.level), c.row) << c.level;
}

TEST_F(Screens, ALevelShowsItsRows)
{
    write_file("brief.tex", std::string("$S 10\nA\n$S 11\nB\n$S\n"));
    std::snprintf(Briefing_text_filename, sizeof Briefing_text_filename, "brief.tex");
    struct {
        int level;
        std::vector<std::string> rows;
    } cases[] = {{6, {"9", "10"}}, {-2, {"38"}}, {1, {"0", "1", "2", "3", "4"}}};
    for (auto &c : cases) {
        CallRecord rec;
        do_briefing_screens(c.level);
        EXPECT_EQ(rec.of("show_briefing_screen"), c.rows) << c.level;
    }
    Skip_briefing_screens = 1;
    CallRecord rec;
    do_briefing_screens(6);
    EXPECT_EQ(rec.count("show_briefing_screen"), 0);
    Skip_briefing_screens = 0;
    Briefing_text_filename[0] = 0;
}

// A message with every command, for screen 1's box (27, 34, 257 x 177).
const std::vector<std::string> Every_command = {
    "; a comment line",
    "$S 2",
    "$C 2",
    "$F",
    "$T 40",
    "Col\tTab",
    "$C 7",
    "$R 99",
    "$N nothing",
    "$B missing",
    "joined \\",
    "line",
    "$Q unknown",
    "$P",
    "Second page",
    "$C 1",
    "A long line that runs past the right edge of the box and goes on below it",
    "$S",
};

int no_wait(void)
{
    return 0;
}

std::vector<uint8_t> draw_message(const char *text_file)
{
    char *text = load_screen_text(text_file);
    canvas *screen = &grd_curscreen->sc_canvas;
    gr_set_current_canvas(screen);
    gr_clear_canvas(0);
    Gr_fake.last_frame.clear();
    show_briefing_message(1, briefing_find_message(text, 2), no_wait);
    mem_free(text);
    return picture_ppm(&screen->cv_bitmap);
}

TEST_F(Screens, EveryBriefingCommandDrawsThePicture)
{
    write_file("every.tex", text_file_bytes(Every_command));
    std::vector<uint8_t> plain = draw_message("every.tex");
    picture_check(plain, "briefing_commands.ppm", "tests");
    // The scrambled form with invented parameters gives the same picture.
    write_file("scram.txb", text_scrambled_bytes(Every_command, 3, 0x5A));
    EXPECT_EQ(draw_message("scram.tex"), plain);
    // A message without "$S" ends at the text's zero.
    write_file("open.tex", std::string("$S 2\nno end"));
    draw_message("open.tex");
}

// Numbers of any size in the commands: a tab stop beyond the box stands at
// its edge, an animation named with a '#' and a frame number steps its own
// frames, a message number beyond the int range is the largest.
TEST_F(Screens, CommandNumbersBeyondTheirRangeStayInTheBox)
{
    struct {
        std::vector<std::string> big, same;
    } cases[] = {
        {{"$S 2", "$T 99999999999999", "\tX", "$S"}, {"$S 2", "$T 257", "\tX", "$S"}},
        {{"$S 2", "$T -99999999999999", "\tX", "$S"}, {"$S 2", "\tX", "$S"}},
        {{"$S 2", "$N door#2147483647", "Typed", "$S"}, {"$S 2", "$N door", "Typed", "$S"}},
        {{"$S 2", "$O anim#2147483647", "Typed", "$S"}, {"$S 2", "$O anim", "Typed", "$S"}},
        {{"$S 99999999999", "$S 2", "Two", "$S"}, {"$S 2", "Two", "$S"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.big[1]);
        write_file("big.tex", text_file_bytes(c.big));
        write_file("same.tex", text_file_bytes(c.same));
        EXPECT_EQ(draw_message("big.tex"), draw_message("same.tex"));
    }
    EXPECT_EQ(screen_number(" 99999999999"), INT32_MAX);
    EXPECT_EQ(screen_number("-99999999999"), INT32_MIN);
}

} // namespace
