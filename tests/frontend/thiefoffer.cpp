// The thief skill-points panel's rules: the per-skill limit, the 95 cap,
// taking back, Escape, the record's skill order and the offer's refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/base/datafiles.h"
#include "engine/base/findfile.h"
#include "engine/base/key.h"
#include "engine/character/character.h"
#include "engine/character/charhooks.h"
#include "engine/frontend/thiefoffer.h"
#include "engine/ui/gamefont.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/setups/charlog_reader.h"

namespace {

// Exercises the skill-points panel through its plain state, mostly without drawing. The tests fill
// the global Zol_char, build a thief_panel from it with thief_panel_init, then spend and take back
// points by direct calls or key codes and read the panel's work values and points.
// thief_panel_apply writes the outcome to the character's base and current skills, whose order
// differs from that of the panel's rows. The last tests go through the whole offer and the layout.
// They swap global hooks, directories, fonts and the canvas, which must be put back because other
// tests in the process share them.
struct ThiefPanel : testing::Test {
    void SetUp() override { std::memset(&Zol_char, 0, sizeof Zol_char); }
    void TearDown() override { std::memset(&Zol_char, 0, sizeof Zol_char); }
    // Base and current values in record order (hide, move, traps, climb,
    // open locks) and the points.
    static void character(const int (&skills)[5], int points)
    {
        // Base and current start equal, so a case has no item bonus unless the test adds one
        // afterwards.
        for (int k = 0; k < 5; k++)
            Zol_char.skill[k] = char_base()->skill[k] = skills[k];
        Zol_char.thief_points = points;
    }
    static int give_all(thief_panel &p, int r)
    {
        // Counts the points accepted before the first refusal, whether that comes from the
        // per-skill limit, the 95 cap or an empty pool.
        int n = 0;
        while (thief_panel_give(&p, r))
            n++;
        return n;
    }
};

TEST_F(ThiefPanel, EachSkillTakesAtMostHalfThePoints)
{
    // The limit is half the points rounded down, but at least 1: 7 points give 3, and a single
    // point can still be spent.
    struct {
        int points, limit;
    } cases[] = {{1, 1}, {2, 1}, {7, 3}, {60, 30}};
    for (const auto &c : cases) {
        character({10, 10, 10, 60, 10}, c.points);
        thief_panel p;
        thief_panel_init(&p);
        EXPECT_EQ(p.limit, c.limit) << c.points;
        // The skill starts at 10 and gains at most 30, so it stays far below 95 and the cap cannot
        // be what stops it.
        EXPECT_EQ(give_all(p, 0), c.limit < c.points ? c.limit : c.points) << c.points;
    }

    // 7 points: Escape is refused until three skills have had theirs.
    character({10, 10, 10, 60, 10}, 7);
    thief_panel p;
    thief_panel_init(&p);
    EXPECT_EQ(thief_panel_key(&p, KEY_ESC), TP_REFUSED);
    // Row 0 takes its limit of 3 and leaves 4 points; the three keys on row 1 leave 1.
    give_all(p, 0);
    p.sel = 1;
    EXPECT_EQ(thief_panel_key(&p, KEY_EQUAL), TP_CHANGED);
    EXPECT_EQ(thief_panel_key(&p, KEY_RIGHT), TP_CHANGED);
    EXPECT_EQ(thief_panel_key(&p, KEY_RIGHT), TP_CHANGED);
    // One point is left, but row 1 already has its 3, so the key changes nothing.
    EXPECT_EQ(thief_panel_key(&p, KEY_RIGHT), TP_NONE);
    EXPECT_EQ(p.points, 1);
    EXPECT_EQ(thief_panel_key(&p, KEY_ESC), TP_REFUSED);
    // The selection wraps at both ends: up goes from row 1 to 0 and on to 4, and down returns from
    // 4 to 0.
    EXPECT_EQ(thief_panel_key(&p, KEY_UP), TP_CHANGED);
    EXPECT_EQ(thief_panel_key(&p, KEY_UP), TP_CHANGED);
    EXPECT_EQ(p.sel, 4);
    EXPECT_EQ(thief_panel_key(&p, KEY_DOWN), TP_CHANGED);
    EXPECT_EQ(p.sel, 0);
    // The last point goes to a third row. With the pool empty, Escape is no longer refused.
    p.sel = 2;
    EXPECT_EQ(thief_panel_key(&p, KEY_RIGHT), TP_CHANGED);
    EXPECT_EQ(thief_panel_key(&p, KEY_ESC), TP_LEAVE);
}

TEST_F(ThiefPanel, NinetyFourTakesOnePointAndNothingGoesBelowItsBase)
{
    // Ten points allow 5 per skill, so here the cap of 95 stops the giving after one point.
    character({94, 10, 10, 60, 10}, 10);
    thief_panel p;
    thief_panel_init(&p);
    EXPECT_EQ(give_all(p, 0), 1);
    EXPECT_EQ(p.work[0], 95);
    // The first take returns the point just given; the second is refused because 94 is the base
    // value. The pool is therefore back at 10.
    EXPECT_TRUE(thief_panel_take(&p, 0));
    EXPECT_FALSE(thief_panel_take(&p, 0));
    EXPECT_EQ(thief_panel_key(&p, KEY_MINUS), TP_NONE);
    EXPECT_EQ(thief_panel_key(&p, KEY_LEFT), TP_NONE);
    EXPECT_EQ(p.work[0], 94);
    EXPECT_EQ(p.points, 10);
}

TEST_F(ThiefPanel, EscapeWithEverySkillFullKeepsThePointsLeft)
{
    // In record order, traps take 2 points (93 to 95) and open locks take 1 (94 to 95). The others
    // are at or above the cap, even the 99, and take none, so 10 - 3 = 7 points remain and Escape
    // has nothing left to wait for.
    character({95, 95, 93, 99, 94}, 10);
    thief_panel p;
    thief_panel_init(&p);
    for (int r = 0; r < THIEF_SKILLS; r++)
        give_all(p, r);
    EXPECT_EQ(p.points, 7);
    EXPECT_EQ(thief_panel_key(&p, KEY_ESC), TP_LEAVE);
    thief_panel_apply(&p);
    EXPECT_EQ(Zol_char.thief_points, 7);
    EXPECT_EQ(char_base()->skill[2], 95);
    EXPECT_EQ(char_base()->skill[4], 95);
}

TEST_F(ThiefPanel, EachRowChangesItsOwnSkillOfTheRecord)
{
    // Current values above the base (an item's bonus) keep their distance.
    const char *names[5] = {"Hide In Shadows", "Move Silently", "Open Locks", "Find/Remove Traps", "Climb Walls"};
    // Maps a panel row to its index in the record: row 2, Open Locks, is skill 4, while rows 3 and
    // 4 are skills 2 and 3.
    const int record_of_name[5] = {0, 1, 4, 2, 3};
    for (int r = 0; r < THIEF_SKILLS; r++) {
        EXPECT_STREQ(Thief_panel_names[r], names[r]);
        character({10, 20, 30, 40, 50}, 4);
        for (int k = 0; k < 5; k++)
            Zol_char.skill[k] += 5;
        thief_panel p;
        thief_panel_init(&p);
        give_all(p, r);
        thief_panel_apply(&p);
        for (int k = 0; k < 5; k++) {
            // Four points give a limit of 2, so the chosen skill alone rises by 2. For row 2,
            // skill 4 goes from base 50 to 52 and its current value from 55 to 57; the other 2
            // points stay unspent.
            int base = 10 * (k + 1) + (k == record_of_name[r] ? 2 : 0);
            EXPECT_EQ(char_base()->skill[k], base) << names[r] << " skill " << k;
            EXPECT_EQ(Zol_char.skill[k], base + 5) << names[r] << " skill " << k;
        }
        EXPECT_EQ(Zol_char.thief_points, 2);
    }
}

TEST_F(ThiefPanel, NoOfferWithoutPointsOrWithEverySkillFull)
{
    int asked = 0;
    // The replacement callback captures nothing, so it reaches the local count through a static
    // pointer.
    static int *counter;
    counter = &asked;
    auto old = Char_ui.choice_box;
    Char_ui.choice_box = [](const char *, int, const char *const *) {
        ++*counter;
        return 1;
    };
    set_args({});
    // The question is put only if there are points and some skill is below 95; one skill at 94 is
    // enough.
    struct {
        int skills[5], points, asks;
    } cases[] = {
        {{95, 95, 95, 95, 95}, 10, 0},
        {{10, 10, 10, 60, 10}, 0, 0},
        {{95, 95, 95, 95, 94}, 10, 1}, // asked, and the answer "no" ends it
    };
    for (const auto &c : cases) {
        asked = 0;
        character(c.skills, c.points);
        EXPECT_EQ(zol_thief_points_offer(), 0);
        EXPECT_EQ(asked, c.asks);
    }
    Char_ui.choice_box = old;
}

// With pictures, font and a screen, a run with no one to answer (-frames)
// logs the offer and shows nothing.
TEST_F(ThiefPanel, AnUnattendedRunShowsNoPanel)
{
    // The path is copied out first because Zol_dirs[0] is a buffer that gets overwritten below.
    // Each change of the directory list is followed by findfile_invalidate, here and when it is
    // restored.
    char old_dir[ZOL_DIR_LEN];
    std::snprintf(old_dir, sizeof old_dir, "%s", Zol_dirs[0]);
    int old_n = Zol_num_dirs;
    Zol_num_dirs = 1;
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", TARVEN_FIXTURE_DIR "/data");
    findfile_invalidate(nullptr);
    font *old_font = Gamefonts[4];
    Gamefonts[4] = gr_init_font(TARVEN_FIXTURE_DIR "/data/FNTEMFS_.FNT");
    ASSERT_NE(Gamefonts[4], nullptr);
    canvas *cv = gr_create_canvas(640, 480), *old_cv = grd_curcanv;
    // Filling the canvas with 7 lets the count below notice any pixel drawn in another colour.
    std::memset(cv->cv_bitmap.bm_data, 7, 640 * 480);
    gr_set_current_canvas(cv);
    int old_auto = Zol_auto_choice;
    Zol_auto_choice = 0;
    set_args({"-frames", "5"});
    {
        CharLogReader log;
        character({10, 10, 10, 60, 10}, 7);
        EXPECT_EQ(zol_thief_points_offer(), 0);
        bool said = false;
        for (const std::string &l : log.lines())
            said |= l == "thief points: 7 points, the screen is not shown in a run with no one to answer";
        EXPECT_TRUE(said);
        EXPECT_EQ(Zol_char.thief_points, 7);
        int touched = 0;
        for (int i = 0; i < 640 * 480; i++)
            touched += cv->cv_bitmap.bm_data[i] != 7;
        EXPECT_EQ(touched, 0);
    }
    set_args({});
    Zol_auto_choice = old_auto;
    // The old canvas becomes current before this one is freed, so grd_curcanv does not point at
    // released memory.
    grd_curcanv = old_cv;
    gr_free_canvas(cv);
    gr_close_font(Gamefonts[4]);
    Gamefonts[4] = old_font;
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", old_dir);
    Zol_num_dirs = old_n;
    findfile_invalidate(nullptr);
}

} // namespace

// The panel's places by resolution on a 640 x 480 screen: a 400 x 300
// picture centred, the margins of each resolution, the rows, the bottom
// line and the mouse held in the content area shifted by 15.
TEST_F(ThiefPanel, TheLayoutFollowsTheResolutionsMargins)
{
    font *f = gr_init_font(TARVEN_FIXTURE_DIR "/data/FNTEMFS_.FNT");
    ASSERT_NE(f, nullptr);
    canvas *cv = gr_create_canvas(640, 480), *old_cv = grd_curcanv;
    gr_set_current_canvas(cv);
    gr_set_curfont(f);
    // The expected columns are built from text widths measured in the same font that the layout is
    // given.
    int w555, w999, h, aw;
    gr_get_string_size("555%", &w555, &h, &aw);
    gr_get_string_size("999", &w999, &h, &aw);
    const int fh = f->ft_h;
    // At low resolution the content area is 309 x 224 at (167, 133), with the message right at its
    // bottom edge, 357. At high resolution it is 200 x 70 at (220, 220), with the message 5 pixels
    // below it, at 295.
    const struct {
        int hires, x, y, w, h, msg_y, button;
    } cases[] = {
        {0, 120 + 47, 90 + 43, 400 - 91, 300 - 76, 90 + 43 + 224, 26},
        {1, 120 + 100, 90 + 130, 400 - 200, 300 - 230, 90 + 130 + 70 + 5, 37},
    };
    bitmap *pic = gr_create_bitmap(400, 300);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hires);
        thief_panel_geometry g;
        ASSERT_EQ(thief_panel_layout(c.hires, pic, f, &g), 1);
        EXPECT_EQ(g.px, 120);
        EXPECT_EQ(g.py, 90);
        EXPECT_EQ(g.x, c.x);
        EXPECT_EQ(g.y, c.y);
        EXPECT_EQ(g.w, c.w);
        EXPECT_EQ(g.h, c.h);
        EXPECT_EQ(g.msg_y, c.msg_y);
        EXPECT_EQ(g.row_h, fh + 6);
        EXPECT_EQ(g.row_step, fh + 11);
        // The names start after a 3 pixel margin, a column as wide as "555%" and a gap of 8, and
        // run to the right edge of the content area.
        EXPECT_EQ(g.name_x, c.x + 3 + w555 + 8);
        EXPECT_EQ(g.name_w, c.w - w555 - 11);
        // The minus button, the number and the plus button are centred as one group; the 32 is the
        // two gaps of 16.
        EXPECT_EQ(g.minus_x, c.x + (c.w - w999 - 2 * c.button - 32) / 2);
        EXPECT_EQ(g.points_x, g.minus_x + c.button + 16);
        EXPECT_EQ(g.plus_x, g.points_x + w999 + 16);
        // The bottom line is as tall as the larger of button and font, and the smaller one is
        // centred within it.
        int m = c.button > fh ? c.button : fh;
        EXPECT_EQ(g.button_y, c.y + c.h - m + (m - c.button) / 2);
        EXPECT_EQ(g.points_y, c.y + c.h - m + (m - fh) / 2);
        int x1, y1, x2, y2;
        thief_panel_mouse_box(&g, &x1, &y1, &x2, &y2);
        EXPECT_EQ(x1, c.x + 15);
        EXPECT_EQ(y1, c.y + 15);
        EXPECT_EQ(x2, c.x + c.w + 15);
        EXPECT_EQ(y2, c.y + c.h + 15);
    }
    gr_free_bitmap(pic);
    // Pictures too small for the margins give no panel: no width at low
    // resolution (47 + 44), no height at high (130 + 100).
    thief_panel_geometry g;
    // The narrow picture leaves 91 - 91 = 0 pixels of width, the flat one 230 - 230 = 0 of height.
    // At low resolution the flat one still has 230 - 76 = 154 pixels of height, so it is accepted.
    bitmap *narrow = gr_create_bitmap(91, 300), *flat = gr_create_bitmap(400, 230);
    EXPECT_EQ(thief_panel_layout(0, narrow, f, &g), 0);
    EXPECT_EQ(thief_panel_layout(1, flat, f, &g), 0);
    EXPECT_EQ(thief_panel_layout(0, flat, f, &g), 1);
    gr_free_bitmap(narrow);
    gr_free_bitmap(flat);
    grd_curcanv = old_cv;
    gr_free_canvas(cv);
    gr_close_font(f);
}
