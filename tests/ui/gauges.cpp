// The engine's gauges: lives for every 50000 points, cheats, the shown
// points' time, the score hidden by a long HUD message, the homing beep's
// intervals, the vulcan cannon's rounds, and the gauge pictures of the
// fixture's archive.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "engine/2d/font.h"
#include "engine/2d/palette.h"
#include "engine/base/text.h"
#include "engine/character/character.h"
#include "engine/base/datafiles.h"
#include "engine/data/piggy.h"
#include "engine/game/game.h"
#include "engine/game/gamecntl.h"
#include "engine/game/playsvc.h"
#include "engine/game/gamescreen.h"
#include "engine/game/player.h"
#include "engine/ui/display.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/gauges.h"
#include "engine/ui/hud.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/guards/gr_canvas.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/setups/run_log.h"

namespace {

// Sets the engine's global state by hand, calls the scoring, homing and drawing functions, then
// reads back globals, recorded sound calls or canvas pixels. The fixture puts player 0 in a known
// state before each of its tests, since that state is shared by the whole program. What a test
// changes beyond that, such as fonts, texts or data folders, it puts back itself at its end. The
// two tests outside the fixture do not use the player state.
class Gauges_ : public testing::Test {
protected:
    void SetUp() override
    {
        Player_num = 0;
        Players[0] = player{};
        Players[0].lives = 3;
        Cheats_enabled = 0;
        score_display = 0;
        score_time = 0;
        Player_is_dead = 0;
        Players[0].homing_distance = -F1_0;
    }
    // Runs even after a failed assertion, so the cheat flag one test sets cannot reach tests
    // outside this fixture.
    void TearDown() override { Cheats_enabled = 0; }
};

TEST_F(Gauges_, EveryMultipleOf50000GivesALife)
{
    struct {
        // 49990 + 20 = 50010 passes one multiple; 49990 + 50020 = 100010 passes both 50000 and
        // 100000, giving two lives but still a single flash.
        int start, points, lives, flashes;
    } cases[] = {{49990, 20, 4, 1}, {49990, 50020, 5, 1}, {100, 200, 3, 0}};
    for (auto &c : cases) {
        Players[0].score = c.start;
        Players[0].lives = 3;
        PaletteRedAdd = PaletteGreenAdd = PaletteBlueAdd = 0;
        // A fresh character for each case, so that xp1 holds this award alone and not the sum of
        // the cases.
        Zol_char = zol_char{};
        Zol_char.valid = 1, Zol_char.class1 = 2, Zol_char.class2 = -1;
        add_points_to_score(c.points);
        EXPECT_EQ(Players[0].score, c.start + c.points);
        EXPECT_EQ(Players[0].lives, c.lives) << c.start << "+" << c.points;
        EXPECT_EQ(PaletteRedAdd, 20 * c.flashes) << "the flash";
        EXPECT_EQ(Zol_char.xp1, c.points) << "every score award is experience";
    }
    // The bonus of the score screen: a life without flash.
    Players[0].score = 49000;
    PaletteRedAdd = 0;
    // 49000 + 1000 lands exactly on 50000, so reaching the multiple is enough. The count starts
    // from the 3 lives the last case above left.
    add_bonus_points_to_score(1000);
    EXPECT_EQ(Players[0].lives, 4);
    EXPECT_EQ(PaletteRedAdd, 0);
}

TEST_F(Gauges_, CheatsShowPointsButNeitherCountNorAward)
{
    Cheats_enabled = 1;
    Players[0].score = 500;
    Zol_char = zol_char{};
    Zol_char.valid = 1, Zol_char.class1 = 2, Zol_char.class2 = -1;
    add_points_to_score(300);
    EXPECT_EQ(score_display, 300);
    EXPECT_EQ(Players[0].score, 500);
    EXPECT_EQ(Zol_char.xp1, 0);
}

TEST_F(Gauges_, ThreeAdditionsKeepThePointsFourSeconds)
{
    for (int i = 0; i < 3; i++)
        add_points_to_score(10);
    // The time does not add up over the calls as the points do: 4 seconds, not 12, beside 10 + 10
    // + 10 = 30.
    EXPECT_EQ(score_time, 4 * F1_0);
    EXPECT_EQ(score_display, 30);
}

TEST_F(Gauges_, HomingBeepIntervals)
{
    struct {
        fix distance, interval;
    } cases[] = {{10 * F1_0, 0x1000}, {64 * F1_0, 0x4000}, {129 * F1_0, 0x8000}, {0x800080, 0x8000}};
    for (auto &c : cases)
        EXPECT_EQ(homing_beep_interval(c.distance), c.interval) << c.distance;
    // A lock beeps once its interval has passed since the last beep.
    Players[0].homing_distance = 10 * F1_0;
    GameTime = 100 * F1_0;
    // With the clock at 100 seconds and the last beeps at 0, the first call is long past its
    // interval and must beep.
    Last_warning_beep_time[0] = Last_warning_beep_time[1] = 0;
    CallRecord rec;
    play_homing_warning();
    GameTime += 0x800;
    play_homing_warning();
    GameTime += 0x1000;
    play_homing_warning();
    // At distance 10 the interval is 0x1000: the call 0x800 after the first beep is silent, the
    // one 0x1800 after it beeps, hence two records from three calls.
    EXPECT_EQ(rec.of("digi_play_sample"), (std::vector<std::string>{"122 65536", "122 65536"}));
}

TEST(GaugesAmmo, VulcanAmmoShowsAsRounds)
{
    // 12.75 rounds a unit, so a whole factor of 12 or 13 would fail here.
    EXPECT_EQ(vulcan_ammo_rounds(100), 1275);
    EXPECT_EQ(vulcan_ammo_rounds(0), 0);
}

TEST_F(Gauges_, ALongOldestHudMessageHidesTheScore)
{
    // The process id keeps test processes running at the same time from sharing one font file.
    std::string path = bin_tmp_path("gauges", "small-" + std::to_string(::getpid()) + ".fnt");
    write_file(path, gr_font_file(gr_font_make(GR_FONT_MONO)));
    font *small = gr_init_font(path.c_str());
    uint8_t fade[34 * 256];
    gr_palette_make(gr_palette, fade);
    font *kept_font = Gamefonts[4];
    Gamefonts[4] = small;
    Zol_display_active = 0;
    Cockpit_mode = CM_FULL_SCREEN;
    static const char score_text[] = "Score";
    const char *keep = Text_string[52];
    Text_string[52] = score_text;
    Players[0].score = 1234;
    // No time passes between frames, so the message cannot run out while it is being drawn.
    FrameTime = 0;
    // Draws the HUD with a single message of the given length on a fresh canvas and counts the set
    // pixels at the top right, where the score stands.
    auto score_pixels = [&](int length) {
        HUD_clear_messages();
        HUD_init_message("%s", std::string((size_t)length, 'x').c_str());
        TestCanvas c(900, 200);
        draw_hud();
        int n = 0;
        for (int y = 0; y < 12; y++)
            for (int x = 700; x < 900; x++)
                n += c.at(x, y) != 0;
        return n;
    };
    EXPECT_GT(score_pixels(38), 0);
    // One character more than the line before hides the score. The zero also shows that the
    // message itself does not reach the counted area.
    EXPECT_EQ(score_pixels(39), 0);
    HUD_clear_messages();
    Text_string[52] = keep;
    // The slot gets its old font back before the small one is closed, so it never points to a
    // closed font.
    Gamefonts[4] = kept_font;
    gr_close_font(small);
    std::remove(path.c_str());
    Cockpit_mode = 0;
}

// The gauges find their pictures by name in the fixture's archive, draw the
// energy bars from them, and look again once the archives change.
TEST(GaugePictures, FoundInTheFixtureArchiveAndDrawn)
{
    Zol_num_dirs = 0;
    set_args({"-datadir", TARVEN_FIXTURE_DIR "/data", "-hidden"});
    zol_read_datadir_args();
    piggy_free_all();
    ASSERT_GE(piggy_load_egg(FIXTURE_EGG), 0);
    init_gauge_canvases();
    gauges_check_pictures();
    for (int i = 0; i < MAX_GAUGE_BMS; i++) {
        int w, h;
        egg_fixture_gauge(i, &w, &h);
        bitmap *bm = gauge_bitmap(i);
        ASSERT_NE(bm, nullptr) << "gauge " << i;
        EXPECT_EQ(bm->bm_w, w) << i;
        EXPECT_EQ(bm->bm_h, h) << i;
    }
    // Full energy: both bars as their pictures, the clear corners left.
    {
        // Filled with 7 rather than 0, so that pixels left alone differ from cleared ones.
        TestCanvas c(320, 200, 7);
        draw_energy_bar(100);
        int w, h;
        std::vector<uint8_t> left = egg_fixture_gauge(GAUGE_ENERGY_LEFT, &w, &h);
        // Overwrites w and h, so the loops below use the right picture's size for both bars, which
        // must therefore match.
        std::vector<uint8_t> right = egg_fixture_gauge(GAUGE_ENERGY_RIGHT, &w, &h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint8_t l = left[(size_t)(y * w + x)], r = right[(size_t)(y * w + x)];
                // 255 is the clear colour: such a pixel must still show the ground's 7.
                ASSERT_EQ(c.at(70 + x, 131 + y), l == 255 ? 7 : l) << x << "," << y;
                ASSERT_EQ(c.at(190 + x, 131 + y), r == 255 ? 7 : r) << x << "," << y;
            }
        // Empty: nothing but the cleared bars.
        TestCanvas e(320, 200, 7);
        draw_energy_bar(0);
        EXPECT_EQ(e.at(70 + 20, 131 + 4), 0);
        EXPECT_EQ(e.at(190 + 20, 131 + 4), 0);
    }
    piggy_free_all();
    gauges_check_pictures();
    // The null comes from the lookup made after the archive was freed.
    EXPECT_EQ(gauge_bitmap(GAUGE_ENERGY_LEFT), nullptr) << "the freed archive's pictures are not kept";
    close_gauge_canvases();
    Zol_num_dirs = 0;
}

} // namespace
