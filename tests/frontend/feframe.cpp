// The front end's frame: input edges and the clock under a script, the
// colour slots of each screen and of other pictures, the missing-picture
// palette, clipped blits, the pointer's tip, and the text menu engine
// driven by scripted keys.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/findfile.h"
#include "engine/base/key.h"
#include "engine/base/timer.h"
#include "engine/base/datafiles.h"
#include "engine/frontend/feframe.h"
#include "engine/game/mission.h"
#include "engine/frontend/femedia.h"
#include "engine/frontend/femenu.h"
#include "engine/frontend/feentry.h"
#include "engine/frontend/mainmenu.h"
#include "engine/frontend/script.h"
#include "engine/ui/newmenu.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/fe_screen_setup.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/setups/gr_fake.h"
#include "tests/support/writers/febgnd_writer.h"
#include "tests/support/writers/picture.h"
#include "engine/2d/font.h"

namespace {

constexpr int MODE_640x480 = 14;

// Runs each test on the prepared front-end screen with the log captured. The sink is attached
// after fe.begin() and detached before fe.end(), so Test_log holds the messages of the test itself
// and not those of the setup or the teardown. Tests feed input through script() and step the frame
// by hand, or let a menu run its own loop.
class FeFrame : public testing::Test {
protected:
    FeScreenSetup fe{"feframe"};
    // A reference into fe, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    ScratchCwd &cwd = fe.cwd;
    void SetUp() override
    {
        fe.begin();
        Test_log.clear();
        Zol_log_sink = test_log_sink;
    }
    void TearDown() override
    {
        Zol_log_sink = nullptr;
        fe.end();
    }
    // A script of lines, loaded as -fescript would.
    void script(const std::string &text) { fe.script(text); }
    // A front-end frame with nothing drawn.
    void frame(void)
    {
        fe_frame_begin();
        fe_frame_end();
    }
};

TEST_F(FeFrame, ButtonEdgesAndTheScriptedClock)
{
    // Traced by frame: the press is seen in frame 0, the wait covers 1 and 2, the release comes in
    // 3 and the next wait is 4. A click takes two frames, down in 5 and up in 6. Fe_press and
    // Fe_release last one frame each, while Fe_down stays set until the release.
    script("press 10 20\nwait 2\nrelease\nwait 1\nclick 5 5\n");
    struct {
        int press, release, down;
    } want[] = {{1, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}, {1, 0, 1}, {0, 1, 0}};
    for (int i = 0; i < 7; i++) {
        fix before = fe_time();
        fe_frame_begin();
        EXPECT_EQ(Fe_press, want[i].press) << i;
        EXPECT_EQ(Fe_release, want[i].release) << i;
        EXPECT_EQ(Fe_down, want[i].down) << i;
        fe_frame_end();
        // The scripted clock gives each frame the difference of two truncated totals, so the steps
        // vary between 2184 and 2185 units but 30 frames add up to exactly 65536, one second.
        // Adding a fixed 2184 would drift.
        EXPECT_EQ(fe_time() - before, (fix)((int64_t)(i + 1) * 65536 / 30 - (int64_t)i * 65536 / 30)) << i;
    }
    EXPECT_EQ(Gr_fake.sleeps, 0) << "no rest under a script";
    EXPECT_EQ(Fe_mx, 5);
}

TEST_F(FeFrame, ColourSlotsFollowTheScreenPicture)
{
    const struct {
        int screen, slot, hue;
    } cases[] = {{0, 8, 132}, {1, 8, 69}, {11, 8, 132}, {0, 10, 188}, {9, 10, 238},
                 {3, 7, 250}, {0, 11, 0}, {12, 0, 0},   {5, 1, 255}};
    for (const auto &c : cases) {
        // The screen number is set directly, without loading a picture, to test the lookup by
        // number and slot alone.
        Fe_screen_num = c.screen;
        EXPECT_EQ(fe_hue(c.slot), c.hue) << c.screen << " " << c.slot;
    }
}

TEST_F(FeFrame, OtherPicturesTakeTheNearestColoursOfTheMainMenuPalette)
{
    // Picture 10's palette: entry 250 orange, 132 green; the shown picture
    // has them at other places.
    std::vector<febgnd_picture> pics(12);
    // Pictures are addressed by their index in the archive, so the unused places before picture 10
    // are kept as absent entries.
    for (auto &p : pics)
        p.present = false;
    pics[10].present = true;
    pics[10].width = pics[10].height = 2;
    pics[10].pixels.assign(4, 0);
    pics[10].palette.assign(768, 0);
    // Palette entries are three bytes with components from 0 to 63, so entry n starts at byte 3 *
    // n. Entry 250 becomes (63, 30, 0) and entry 132 becomes (0, 50, 0).
    pics[10].palette[250 * 3] = 63;
    pics[10].palette[250 * 3 + 1] = 30;
    pics[10].palette[132 * 3 + 1] = 50;
    pics[11] = pics[10];
    pics[11].palette.assign(768, 20);
    // Entry 40 is (62, 31, 0) and entry 41 is (0, 49, 0), each slightly off the menu's colours,
    // while all the other entries are a grey of 20. An exact comparison would find neither, so the
    // test proves a search for the nearest colour.
    std::memcpy(&pics[11].palette[40 * 3], "\x3e\x1f\x00", 3);
    std::memcpy(&pics[11].palette[41 * 3], "\x00\x31\x00", 3);
    pics[11].width = 640;
    pics[11].height = 480;
    pics[11].pixels.assign(640 * 480, 1);
    febgnd_write(cwd.dir.string(), pics);
    fe_show_picture(11);
    ASSERT_NE(Fe_bg, nullptr);
    // -1 stands for a picture that is none of the numbered screens. The hues then come from the
    // picture's own palette: slot 7, entry 250 in the menu palette, maps to 40, and slot 8, entry
    // 132, maps to 41.
    EXPECT_EQ(Fe_screen_num, -1);
    EXPECT_EQ(fe_hue(7), 40);
    EXPECT_EQ(fe_hue(8), 41);
    EXPECT_EQ(fe_hue(12), fe_hue(0)) << "a slot above 10 is slot 0's hue";
    frame();
    EXPECT_EQ(Gr_fake.last_frame[0], 1) << "the backdrop is on the screen";
}

TEST_F(FeFrame, AMissingPictureLeavesABlackPaletteWithReadableTextColours)
{
    EXPECT_EQ(fe_load_screen(0), 0);
    EXPECT_TRUE(test_logged("Front end: cannot load picture 10 of FEBGND"));
    // Byte 741 is 3 * 247, so entries 247 to 255 are a light grey and everything below them is
    // black.
    for (int i = 0; i < 768; i++)
        EXPECT_EQ(Fe_pal[i], i >= 741 ? 48 : 0) << i;
    EXPECT_EQ(Fe_bg, nullptr);
    EXPECT_EQ(fe_load_screen(13), 0);
    EXPECT_EQ(fe_load_screen(-1), 0);
}

// A loading picture fills the screen by nearest neighbour in its own
// palette and is presented at once; a missing one shows nothing.
TEST_F(FeFrame, ALoadingPictureFillsTheScreenInItsPaletteOrIsNotShown)
{
    // Fourteen entries, so that number 13 exists in the archive but is absent, while 12 can be
    // loaded.
    std::vector<febgnd_picture> pics(14);
    for (auto &p : pics)
        p.present = false;
    febgnd_picture &pic = pics[12];
    pic.present = true;
    pic.width = 200;
    pic.height = 150;
    // Neighbouring pixels differ by 3 across and by 5 down, so a scaling that is off by one column
    // or row shows up as wrong values.
    for (int y = 0; y < pic.height; y++)
        for (int x = 0; x < pic.width; x++)
            pic.pixels.push_back((uint8_t)(x * 3 + y * 5));
    for (int i = 0; i < 768; i++)
        pic.palette.push_back((uint8_t)(i * 7 % 64));
    febgnd_write(cwd.dir.string(), pics);
    int before = Gr_fake.presents;
    EXPECT_EQ(zolfe_loading_picture(13), 0);
    EXPECT_EQ(Gr_fake.presents, before) << "nothing shown for a missing picture";
    ASSERT_EQ(zolfe_loading_picture(12), 1);
    EXPECT_GT(Gr_fake.presents, before);
    EXPECT_TRUE(test_logged("Front end: loading picture 12"));
    ASSERT_EQ(Gr_fake.last_w, 640);
    ASSERT_EQ(Gr_fake.last_h, 480);
    int wrong = 0;
    // The expected source pixel comes from integer division: screen columns 0 to 3 all read column
    // 0, column 4 reads 1 (800 / 640), and the last one, 639, reads 199. Rows work the same way
    // with 150 to 480. The frame is indexed by its pitch, which need not equal its width.
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            wrong += Gr_fake.last_frame[(size_t)y * Gr_fake.last_pitch + x] !=
                     pic.pixels[(size_t)(y * 150 / 480) * 200 + 200 * x / 640];
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(std::vector<uint8_t>(Gr_fake.last_palette.begin(), Gr_fake.last_palette.end()), pic.palette);
}

TEST_F(FeFrame, BlitsAreClippedToTheScreenAndKeyed)
{
    bitmap *bm = gr_create_bitmap(4, 2);
    const uint8_t px[8] = {1, 2, 3, 4, 5, 255, 7, 8};
    std::memcpy(bm->bm_data, px, 8);
    gr_set_current_canvas(nullptr);
    // 9 occurs nowhere in the bitmap, so a pixel that still holds it was not written.
    gr_clear_canvas(9);
    // At x = -2 the first two columns fall off the left edge, so 3 and 4 land in columns 0 and 1
    // of row 478, and 7 and 8 below them on the last row. Column 2 must keep the background.
    fe_blit(bm, -2, 478, 255);
    const bitmap *scr = &grd_curcanv->cv_bitmap;
    EXPECT_EQ(scr->bm_data[478 * scr->bm_rowsize + 0], 3);
    EXPECT_EQ(scr->bm_data[478 * scr->bm_rowsize + 1], 4);
    EXPECT_EQ(scr->bm_data[479 * scr->bm_rowsize + 0], 7);
    EXPECT_EQ(scr->bm_data[478 * scr->bm_rowsize + 2], 9);
    // Here the right half is cut instead. The key value 255 in the second row falls on column 639,
    // where the 9 must show through.
    fe_blit(bm, 638, 0, 255);
    EXPECT_EQ(scr->bm_data[1 * scr->bm_rowsize + 639], 9) << "the key colour is skipped";
    fe_blit_part(bm, 0, 0, 4, 2, 640, 0, -1); // wholly outside: nothing
    gr_free_bitmap(bm);
}

TEST_F(FeFrame, ThePointerTipIsItsFirstOpaquePixelByColumns)
{
    fe_sequence seq;
    std::memset(&seq, 0, sizeof seq);
    seq.transparent = 0x1ff; // the low byte counts
    bitmap *bm = gr_create_bitmap(3, 8);
    std::memset(bm->bm_data, 0xff, 24);
    // The two opaque pixels are at (0, 5) and (2, 1). A search down the columns meets (0, 5)
    // first, whereas a search along the rows would have found (2, 1).
    bm->bm_data[5 * 3 + 0] = 1;
    bm->bm_data[1 * 3 + 2] = 1;
    seq.frames[0] = bm;
    seq.count = 1;
    fe_set_cursor(&seq, 7);
    EXPECT_EQ(Fe_cursor_bm, bm) << "beyond the last frame: the last";
    EXPECT_EQ(Fe_cursor_tip_x, 0);
    EXPECT_EQ(Fe_cursor_tip_y, 5);
    // With the original input the opaque pixels no longer move the tip, and its row goes back to
    // 0.
    Zol_fe_original_input = 1;
    fe_set_cursor(&seq, 0);
    EXPECT_EQ(Fe_cursor_tip_y, 0);
    Zol_fe_original_input = 0;
    // An empty sequence leaves no cursor picture, which also drops the pointer to bm before the
    // bitmap is freed.
    seq.count = 0;
    fe_set_cursor(&seq, 0);
    EXPECT_EQ(Fe_cursor_bm, nullptr);
    gr_free_bitmap(bm);
}

// ---- The text menu engine under scripted keys (no fonts: texts are not
// measured or drawn, the menu still works) ----

fe_menu_item command(const char *label)
{
    // Everything but the type and the label starts as zero or null. The label is kept as a
    // pointer, so its text must outlive the item.
    fe_menu_item it = {};
    it.type = FE_MI_COMMAND;
    it.label = label;
    return it;
}

TEST_F(FeFrame, MenuCursorWrapsAndSkipsTextLines)
{
    // The cursor starts on item 0 and item 2 is a text line. Up wraps from 0 to 3; two Downs go to
    // 1 and then over the line to 3; a third Down wraps to 0. Escape returns -1 instead of an
    // index.
    const struct {
        const char *keys;
        int result;
    } cases[] = {
        {"key up\nkey enter\n", 3},
        {"key down\nkey down\nkey enter\n", 3},
        {"key down\nkey down\nkey down\nkey enter\n", 0},
        {"key esc\n", -1},
    };
    for (const auto &c : cases) {
        // Each case needs a fresh script, or keys left over from the one before could drive this
        // menu.
        script_reset();
        script(c.keys);
        fe_menu_item items[4] = {command("a"), command("b"), {}, command("d")};
        items[2].type = FE_MI_LINE;
        items[2].label = "line";
        EXPECT_EQ(fe_menu("T", nullptr, items, 4, 0, 1), c.result) << c.keys;
    }
}

TEST_F(FeFrame, MenuFieldsChoicesAndSliders)
{
    // The script types 26 letters into a field of 19, goes Down and presses Left twice on the
    // first choice (3 to 2, then no further), then Down and Enter on the second (2 wraps to 0).
    // Down again and two Rights bring the slider to 2, and three Ups return to the text field,
    // where Enter ends the menu with result 0.
    script("text abcdefghijklmnopqrstuvwxyz\nwait 40\nkey down\nkey left\nkey left\nkey down\nkey enter\n"
           "key down\nkey right\nkey right\nkey up\nkey up\nkey up\nkey enter\n");
    char name[20] = "";
    fe_menu_item items[4] = {};
    items[0].type = FE_MI_TEXT;
    items[0].text = name;
    items[0].text_len = 19;
    items[1].type = FE_MI_CHOICE;
    items[1].minimum = 2;
    items[1].maximum = 4;
    items[1].value = 3;
    items[2].type = FE_MI_CHOICE;
    items[2].minimum = 0;
    items[2].maximum = 2;
    items[2].value = 2;
    items[3].type = FE_MI_SLIDER;
    items[3].maximum = 8;
    EXPECT_EQ(fe_menu(nullptr, nullptr, items, 4, 0, 1), 0);
    EXPECT_STREQ(name, "abcdefghijklmnopqrs") << "19 characters";
    EXPECT_EQ(items[1].value, 2) << "Left stops at the minimum";
    EXPECT_EQ(items[2].value, 0) << "Enter wraps to the minimum";
    EXPECT_EQ(items[3].value, 2);
    // Text input must be off again after the menu, or later keys would still be taken as typed
    // characters.
    EXPECT_EQ(key_text_active(), 0);
}

// A held arrow without a script: the slider steps at once, again after
// 0.4 s, then every 0.1 s; the original input steps every frame. The clock
// moves 25 ms a frame; Escape comes after 60 frames.
TEST_F(FeFrame, AHeldRightStepsASliderOnItsRepeatTicks)
{
    // Static so that the lambdas below can use them without captures. They keep their values
    // between the two passes and are therefore set again at the top of the loop.
    static uint64_t now_us;
    static int frames;
    static std::vector<fix> steps;
    // The test clock counts in microseconds and moves only when the backdrop callback adds 25000
    // to it.
    timer_clock clock = {[] { return now_us; }, nullptr, nullptr};
    for (int original : {0, 1}) {
        SCOPED_TRACE(original ? "original input" : "default input");
        now_us = 7000000;
        frames = 0;
        steps.clear();
        timer_set_clock(&clock);
        Zol_fe_original_input = original;
        // The menu calls the backdrop once a frame, which makes it the place to advance the clock.
        // After frame 60, 1.5 seconds in, it lets go of Right and taps Escape; nothing else in the
        // test would end the menu.
        Menu_backdrop = [] {
            now_us += 25000;
            if (++frames == 60) {
                key_handler(KEY_RIGHT, 0);
                key_handler(KEY_ESC, 1);
                key_handler(KEY_ESC, 0);
            }
        };
        // Pressed before the menu opens and not released until frame 60, so every further step
        // comes from the key being held.
        key_handler(KEY_RIGHT, 1);
        fe_menu_item it = {};
        it.type = FE_MI_SLIDER;
        it.maximum = 100;
        it.changed = [](fe_menu_item *) { steps.push_back(fe_time()); };
        EXPECT_EQ(fe_menu(nullptr, nullptr, &it, 1, 0, 1), -1);
        // The globals are put back before the checks, because a failing ASSERT leaves the function
        // at once and timer_set_clock would still hold a pointer to the local clock.
        Menu_backdrop = nullptr;
        Zol_fe_original_input = 0;
        timer_set_clock(nullptr);
        // The slider starts at 0 and cannot reach its maximum of 100 in 60 frames, so its value
        // must equal the number of change callbacks.
        EXPECT_EQ(it.value, (int)steps.size());
        if (original) {
            EXPECT_GE(steps.size(), 55u) << "a step every frame while held";
            continue;
        }
        ASSERT_GE(steps.size(), 3u);
        // In 1.5 seconds there is room for the step at 0, one at 0.4 and eleven more at 0.1 second
        // intervals, 13 in all.
        EXPECT_LE(steps.size(), 13u);
        // 26214 is 0.4 of the 65536 units in a second, and 6553 below is 0.1. A step can only fall
        // on a frame, so the tolerance is a little over one frame of 25 ms, which is 1638 units.
        EXPECT_NEAR(steps[1] - steps[0], 26214, 1700) << "the first repeat after 0.4 s";
        for (size_t i = 2; i < steps.size(); i++)
            EXPECT_NEAR(steps[i] - steps[i - 1], 6553, 1700) << "then every 0.1 s, step " << i;
    }
}

TEST_F(FeFrame, MenuWidthIsUsedOnceAndTheInputBoxRestoresOnCancel)
{
    script("text xyz\nwait 5\nkey esc\n");
    char buf[80] = "Old name";
    Menu_width = 300;
    // The typed letters are discarded on Escape: the result is 0 and the caller's buffer holds its
    // old text.
    EXPECT_EQ(fe_input_box("Name", buf, 40, nullptr), 0);
    EXPECT_STREQ(buf, "Old name");
    // The width applies to the next menu alone and falls back to -1, so it has to be set again
    // before the second menu.
    EXPECT_EQ(Menu_width, -1);
    script_reset();
    script("key enter\n");
    fe_menu_item one[1] = {command("ok")};
    Menu_width = 300;
    EXPECT_EQ(fe_menu("W", nullptr, one, 1, 0, 1), 0);
    // The box is 360 wide for a width of 300, 30 on each side. Centred on 640 it starts at 140,
    // which puts the item at 170.
    EXPECT_EQ(one[0].x, (640 - 360) / 2 + 30);
}

} // namespace

// ---- Menu pictures: the fixture's fonts and pictures, the frame the
// script's last wait leaves on the screen, against the checked-in PPMs ----

class FeMenuPicture : public FeFrame {
protected:
    font *saved_l = nullptr, *saved_m = nullptr;
    void SetUp() override
    {
        // The base setup runs first; then the first search directory is pointed at the fixture's
        // data, and the file finder is invalidated so that no lookup made under the former
        // directory is used again.
        FeFrame::SetUp();
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", TARVEN_FIXTURE_DIR "/data");
        findfile_invalidate(nullptr);
    }
    // The script, then the main menu's picture (faded in at once under it)
    // and the fonts (a colour font takes the palette of its load).
    void run_script(const std::string &text)
    {
        script(text);
        fe_load_screen(0);
        Fe_font_l = fe_font_load("FNTEMFL_.FNT");
        Fe_font_m = fe_font_load("FNTEMFM_.FNT");
    }
    void TearDown() override
    {
        // The fonts are closed and their globals cleared before the base teardown ends the screen.
        // A test that never loaded them leaves both null, which is why each is checked.
        for (font **f : {&Fe_font_l, &Fe_font_m})
            if (*f)
                gr_close_font(*f);
        Fe_font_l = Fe_font_m = nullptr;
        FeFrame::TearDown();
    }
    // The last presented frame as a PPM in its palette.
    static std::vector<uint8_t> last_ppm(void)
    {
        std::string head = "P6\n" + std::to_string(Gr_fake.last_w) + " " + std::to_string(Gr_fake.last_h) + "\n255\n";
        std::vector<uint8_t> out(head.begin(), head.end());
        for (int y = 0; y < Gr_fake.last_h; y++)
            for (int x = 0; x < Gr_fake.last_w; x++) {
                uint8_t c = Gr_fake.last_frame[(size_t)y * Gr_fake.last_pitch + x];
                for (int k = 0; k < 3; k++) {
                    uint8_t v = Gr_fake.last_palette[c * 3 + k];
                    // Widens a 6-bit component to 8 bits by repeating its top bits at the bottom:
                    // 0 stays 0, 32 becomes 130 and 63 becomes 255. A plain shift would leave
                    // white at 252.
                    out.push_back((uint8_t)((v << 2) | (v >> 4)));
                }
            }
        return out;
    }
};

TEST_F(FeMenuPicture, ABoxedMenuShowsEachItemType)
{
    // Three Downs put the cursor on the name field, and the two frames after them let that state
    // reach the screen. Escape then closes the menu, and the last frame presented is the one
    // compared.
    run_script("wait 3\nkey down\nkey down\nkey down\nwait 2\nkey esc\n");
    char field[20] = "Aldric", input[20] = "Empty";
    static const char *const Names[] = {"Low", "High"};
    fe_menu_item items[7] = {};
    items[0].type = FE_MI_COMMAND;
    items[0].label = "A command";
    items[1].type = FE_MI_SLIDER;
    items[1].label = "Volume";
    items[1].maximum = 8;
    items[1].value = 5;
    items[2].type = FE_MI_CHECK;
    items[2].label = "Checked";
    items[2].value = 1;
    items[3].type = FE_MI_TEXT;
    items[3].label = "Name";
    items[3].text = field;
    items[3].text_len = 19;
    items[4].type = FE_MI_LINE;
    items[4].label = "A line of text";
    items[5].type = FE_MI_INPUT;
    items[5].label = "Input";
    items[5].text = input;
    items[5].text_len = 19;
    items[6].type = FE_MI_CHOICE;
    items[6].label = "Detail";
    items[6].maximum = 1;
    items[6].names = Names;
    items[6].fixed = 1;
    EXPECT_EQ(fe_menu("Every item", "Its subtitle", items, 7, 0, 1), -1);
    picture_check(last_ppm(), "fe-menu-items.ppm", "frontend");
}

TEST_F(FeMenuPicture, ALongListScrollsWithItsArrows)
{
    std::string keys = "wait 2\n";
    // Every seventh item from 3 on is a text line that the cursor passes over, so 30 Downs from
    // item 0 end on item 35, well below the part of the list shown at first.
    for (int i = 0; i < 30; i++)
        keys += "key down\n";
    run_script(keys + "wait 2\nkey esc\n");
    static char labels[40][16];
    fe_menu_item items[40] = {};
    for (int i = 0; i < 40; i++) {
        std::snprintf(labels[i], sizeof labels[i], "Slot %d", i);
        items[i].type = i % 7 == 3 ? FE_MI_LINE : FE_MI_COMMAND;
        items[i].label = labels[i];
    }
    EXPECT_EQ(fe_menu("A long list", nullptr, items, 40, 0, 1), -1);
    picture_check(last_ppm(), "fe-menu-scroll.ppm", "frontend");
    EXPECT_TRUE(test_logged_prefix("Menu: \"A long list\": box ")) << "-fescript reports every menu";
}

// The mouse takes the cursor when it moves onto an item, not while it rests
// there: Up after a move onto the third item chooses the second.
TEST_F(FeMenuPicture, AMouseRestingOnAnItemLeavesTheCursorToTheKeys)
{
    fe_menu_item items[3] = {command("First"), command("Second"), command("Third")};
    run_script("key esc\n");
    // A first run that is closed at once is there for the layout: it fills in the x and y of the
    // items, which the cases below use to aim the mouse.
    ASSERT_EQ(fe_menu("Layout", nullptr, items, 3, 0, 1), -1);
    // After the move onto the third item, Enter alone gives 2. With Up first it must give 1; a
    // resting mouse that claimed the cursor every frame would pull it back to 2.
    const struct {
        const char *then;
        int result;
    } cases[] = {{"key enter\n", 2}, {"wait 3\nkey up\nwait 3\nkey enter\n", 1}};
    for (const auto &c : cases) {
        script_reset();
        char move[64];
        std::snprintf(move, sizeof move, "wait 1\nmove %d %d\nwait 1\n", items[2].x + 2, items[2].y + 2);
        script(std::string(move) + c.then);
        EXPECT_EQ(fe_menu("Layout", nullptr, items, 3, 0, 1), c.result) << c.then;
    }
}

// The mode loop: modes outside its list enter the main menu (here quit at
// once); the inn starts the level list's GSINN, or level 1 without one.
TEST_F(FeMenuPicture, TheModeLoopSendsOtherModesToTheMainMenuAndTheInnToItsLevel)
{
    // The level list is global and is changed below, so the count and the first three names are
    // saved here and restored at the end.
    int saved_last = Last_level;
    char saved_names[3][13];
    std::memcpy(saved_names, Level_names, sizeof saved_names);
    // The first two levels are not the inn, whatever ran before.
    std::snprintf(Level_names[0], sizeof Level_names[0], "LEVEL01.LVL");
    std::snprintf(Level_names[1], sizeof Level_names[1], "LEVEL02.LVL");
    for (int mode : {3, 9, 0, 6, -2}) {
        SCOPED_TRACE(mode);
        script_reset();
        // Escape in the main menu brings up the quit question, and Enter accepts it with its first
        // answer. That sets Fe_quit and lets zolfe_run() return 0.
        run_script("key esc\nwait 1\nkey enter\n");
        // Cleared in each pass so that the main menu's line must come from this run and not from
        // the one before.
        Test_log.clear();
        Fe_quit = 0;
        Fe_mode = mode;
        EXPECT_EQ(zolfe_run(), 0);
        EXPECT_TRUE(test_logged_prefix("Front end: main menu, ")) << "the main menu ran";
        EXPECT_EQ(Fe_quit, 1);
    }
    Fe_quit = 0;
    // An empty list and a list whose third level has another name both give level 1. The inn is
    // found without regard to case and with or without the extension, and its place in the array,
    // index 2, becomes level number 3.
    const struct {
        int last;
        const char *third;
        int level;
    } inns[] = {{0, "", 1}, {3, "LEVEL03.LVL", 1}, {3, "gsinn.lvl", 3}, {3, "GSINN", 3}};
    for (const auto &c : inns) {
        SCOPED_TRACE(c.third);
        script_reset();
        run_script("wait 1\n");
        Last_level = c.last;
        std::snprintf(Level_names[2], sizeof Level_names[2], "%s", c.third);
        Fe_mode = 8;
        EXPECT_EQ(zolfe_run(), c.level);
        EXPECT_EQ(Fe_mode, 1);
        // Cleared by hand after each start, so that the next pass does not begin as if a game were
        // still running.
        Fe_in_game = 0;
    }
    Last_level = saved_last;
    std::memcpy(Level_names, saved_names, sizeof saved_names);
    Fe_mode = 1;
}

TEST_F(FeMenuPicture, TheMainMenuListsFiveOrSevenItemsAndAsksBeforeQuitting)
{
    Fe_have_character = 0;
    Fe_full_list = 0;
    Main_menu_choice = 0;
    Fe_mode = 1;
    // Escape opens the quit question; Down moves from the first answer to the second, so Enter
    // declines and Fe_quit stays 0.
    run_script("key esc\nwait 1\nkey down\nkey enter\n");
    fe_main_menu();
    EXPECT_TRUE(test_logged("Front end: main menu, 5 items"));
    int menus = 0;
    // rfind with position 0 matches at the start of the line only. The two menus counted are the
    // main menu and the quit question.
    for (const std::string &l : Test_log)
        menus += l.rfind("Menu: ", 0) == 0;
    EXPECT_EQ(menus, 2) << "a cancel asks the quit question";
    EXPECT_EQ(Fe_quit, 0) << "answered no";
    EXPECT_EQ(Main_menu_choice, 0);

    // Having a character adds two items to the menu. The three Downs below start from the
    // remembered choice 0 and reach index 3, Return to Game.
    Fe_have_character = 1;
    script_reset();
    // Plain script() is enough here, since the picture and the fonts from run_script() above are
    // still loaded.
    script("key down\nkey down\nkey down\nkey enter\n");
    fe_main_menu();
    EXPECT_TRUE(test_logged("Front end: main menu, 7 items, Save Game, Return to Game"));
    EXPECT_EQ(Fe_mode, 4) << "Return to Game goes to the town";
    EXPECT_EQ(Main_menu_choice, 3);
    EXPECT_EQ(Menu_backdrop, nullptr);
    Fe_have_character = 0;
    Fe_mode = 1;
}
