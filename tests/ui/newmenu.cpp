// The menu engine, the message box, the file picker and the list box, run on
// a hidden window and driven by SDL events in the platform's queue.
#include <gtest/gtest.h>

#include "engine/base/mouse.h"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/2d/font.h"
#include "engine/base/args.h"
#include "engine/base/timer.h"
#include "engine/base/datafiles.h"
#include "engine/game/player.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/kconfig.h"
#include "engine/ui/msgbox.h"
#include "engine/ui/newmenu.h"
#include "tests/support/guards/death.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/guards/screen_scope.h"
#include "tests/support/setups/menu_script.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/setups/virtual_joy.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/picture.h"

namespace fs = std::filesystem;
using namespace menu_script;

enum {
    K_ESC = 0x01,
    K_ENTER = 0x1C,
    K_TAB = 0x0F,
    K_BACKSP = 0x0E,
    K_SPACE = 0x39,
    K_LSHIFT = 0x2A,
    K_LCTRL = 0x1D,
    K_D = 0x20,
    K_X = 0x2D,
    K_UP = 0xC8,
    K_DOWN = 0xD0,
    K_LEFT = 0xCB,
    K_RIGHT = 0xCD,
    K_HOME = 0xC7,
    K_END = 0xCF,
    K_PGDN = 0xD1,
};

class Menus : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ScreenScope::suite().emplace();
        open_screen();
    }
    static void TearDownTestSuite() { ScreenScope::suite().reset(); }
    void SetUp() override
    {
        begin();
        key_flush(); // keys an earlier test left in the buffer would drive the menu
        Config_control_type = 0;
        Newmenu_allowed_chars = nullptr;
    }
};

// Items of one type with the given texts.
static std::vector<nm_item> items_of(int type, const std::vector<const char *> &texts)
{
    std::vector<nm_item> v(texts.size());
    for (size_t i = 0; i < texts.size(); i++)
        nm_item_set(&v[i], type, texts[i]);
    return v;
}

static int run(std::vector<nm_item> &items, int citem = 0, nm_callback cb = nullptr, const char *title = "Test")
{
    return newmenu_do3(title, nullptr, (int)items.size(), items.data(), cb, citem, nullptr, -1, -1);
}

TEST_F(Menus, AllTextMenuHighlightsNothingAndEndsWithEnterOrEscape)
{
    auto m = items_of(NM_TYPE_TEXT, {"one", "two", "three"});
    taps(2, {K_DOWN, K_DOWN, K_ENTER});
    EXPECT_EQ(run(m), 0);
    begin();
    taps(2, {K_TAB, K_ESC});
    EXPECT_EQ(run(m, 2), -1);
}

TEST_F(Menus, StartingItemIsLimitedAndSkipsTextLinesForward)
{
    struct row {
        int citem, want;
    };
    // Items 1 and 2 are text lines; in the second menu item 4 too.
    for (const row &r : {row{9, 4}, row{1, 3}, row{4, 4}, row{-1, -1}, row{-4, -1}}) {
        std::vector<nm_item> m = items_of(NM_TYPE_MENU, {"a", "b", "c", "d", "e"});
        m[1].type = m[2].type = NM_TYPE_TEXT;
        begin();
        tap(2, K_ENTER);
        EXPECT_EQ(run(m, r.citem), r.want) << r.citem;
    }
    std::vector<nm_item> w = items_of(NM_TYPE_MENU, {"a", "b", "c"});
    w[2].type = NM_TYPE_TEXT;
    begin();
    tap(2, K_ENTER);
    EXPECT_EQ(run(w, 2), 0) << "wraps past the last item";
    // Without a cursor item Down reaches the first selectable one.
    std::vector<nm_item> m = items_of(NM_TYPE_MENU, {"a", "b"});
    m[0].type = NM_TYPE_TEXT;
    begin();
    taps(2, {K_DOWN, K_ENTER});
    EXPECT_EQ(run(m, -1), 1);
}

TEST_F(Menus, RadioGroupsEndWithExactlyOneButtonOn)
{
    std::vector<nm_item> m = items_of(NM_TYPE_RADIO, {"a", "b", "c", "d", "e"});
    m[0].group = m[1].group = 0; // none on: the first goes on
    m[2].group = m[3].group = m[4].group = 1;
    m[3].value = m[4].value = 1; // two on: the first stays
    tap(2, K_ESC);
    EXPECT_EQ(run(m), -1);
    std::vector<int> values;
    for (const nm_item &it : m)
        values.push_back(it.value);
    EXPECT_EQ(values, (std::vector<int>{1, 0, 0, 1, 0}));
    // Space on another button of a group moves the choice.
    begin();
    taps(2, {K_DOWN, K_SPACE, K_ESC});
    run(m);
    EXPECT_EQ(m[0].value, 0);
    EXPECT_EQ(m[1].value, 1);
    EXPECT_EQ(m[3].value, 1);
}

TEST_F(Menus, NumberPushedPastItsLimitStaysThere)
{
    std::vector<nm_item> m(1);
    nm_item_set(&m[0], NM_TYPE_NUMBER, "Count", 4, 0, 5);
    taps(2, {K_RIGHT, K_RIGHT, K_RIGHT, K_ESC});
    run(m);
    EXPECT_EQ(m[0].value, 5);
    begin();
    taps(2, {K_PGDN, K_ESC});
    run(m);
    EXPECT_EQ(m[0].value, 0);
}

TEST_F(Menus, FirstTypedCharacterReplacesTheTextAndBackspaceEditsIt)
{
    char text[11] = "hello";
    std::vector<nm_item> m(1);
    nm_item_set(&m[0], NM_TYPE_INPUT, nullptr);
    m[0].text = text;
    m[0].text_len = 10;
    type_text(2, "x");
    type_text(3, "y");
    tap(4, K_ENTER);
    EXPECT_EQ(run(m), 0);
    EXPECT_STREQ(text, "xy");
    std::strcpy(text, "hello");
    begin();
    taps(2, {K_BACKSP, K_ENTER});
    run(m);
    EXPECT_STREQ(text, "hell");
    // The filter: '&' is refused, a refused space becomes '_' when the list allows it.
    std::strcpy(text, "");
    static const char allowed[] = "az__";
    Newmenu_allowed_chars = allowed;
    begin();
    type_text(2, "a");
    type_text(3, " ");
    type_text(4, "&");
    type_text(5, "Q");
    tap(6, K_ENTER);
    run(m);
    EXPECT_STREQ(text, "a_");
}

// The text cursor blinks every half second. Under a fixed frame rate it
// counts the shown frames, 15 on and 15 off at 30 frames a second, whatever
// the clock does (a scripted run on a busy machine, where the cursor's
// colour lookups draw from the game's random numbers); on the clock a
// frozen clock leaves it in one state.
TEST_F(Menus, TextCursorBlinksInShownFramesUnderAFixedFrameRate)
{
    static uint64_t now_us, step_us;
    static std::string states;
    timer_clock clock = {[] { return now_us += step_us; }, nullptr, nullptr};
    nm_callback record = [](int, nm_item *, int *, int) { states += nm_cursor_blink_on() ? 'b' : 'a'; };
    struct row {
        bool fixed;
        uint64_t step_us;
    };
    for (const row &r : {row{true, 0}, row{true, 700001}, row{true, 3}, row{false, 0}}) {
        SCOPED_TRACE(testing::Message() << "fixed " << r.fixed << ", clock step " << r.step_us);
        set_args(r.fixed ? std::vector<std::string>{"-datadir", TARVEN_FIXTURE_DIR "/data", "-fixedfps", "30"}
                         : std::vector<std::string>{"-datadir", TARVEN_FIXTURE_DIR "/data"});
        now_us = 5000000;
        step_us = r.step_us;
        states.clear();
        timer_set_clock(&clock);
        char text[11] = "";
        std::vector<nm_item> m(1);
        nm_item_set(&m[0], NM_TYPE_INPUT, nullptr);
        m[0].text = text;
        m[0].text_len = 10;
        begin();
        type_text(2, "h");
        tap(72, K_ENTER);
        EXPECT_EQ(run(m, 0, record), 0);
        timer_set_clock(nullptr);
        EXPECT_STREQ(text, "h");
        ASSERT_GE(states.size(), 70u);
        states = states.substr(5, 60);
        if (!r.fixed) {
            EXPECT_TRUE(states == std::string(60, 'a') || states == std::string(60, 'b')) << states;
            continue;
        }
        char other = states[0] == 'a' ? 'b' : 'a';
        size_t first = states.find(other);
        ASSERT_LE(first, 15u) << states;
        std::string want;
        for (size_t i = 0; i < 60; i++)
            want += (i + 15 - first) / 15 % 2 ? other : states[0];
        EXPECT_EQ(states, want);
    }
    set_args({"-datadir", TARVEN_FIXTURE_DIR "/data"});
}

TEST_F(Menus, EditableChoiceLeftWithoutEnterGetsItsTextBack)
{
    char slot[21] = "First save";
    std::vector<nm_item> m(2);
    nm_item_set(&m[0], NM_TYPE_INPUT_MENU, nullptr);
    m[0].text = slot;
    m[0].text_len = 20;
    nm_item_set(&m[1], NM_TYPE_MENU, "Other");
    tap(2, K_ENTER);   // starts the edit (typed text is taken from the next frame)
    type_text(4, "z"); // replaces the text
    tap(5, K_DOWN);    // leaves: the edit is cancelled
    tap(6, K_ESC);
    EXPECT_EQ(run(m), -1);
    EXPECT_STREQ(slot, "First save");
    begin();
    tap(2, K_ENTER);
    type_text(4, "z");
    tap(5, K_ENTER);
    EXPECT_EQ(run(m), 0);
    EXPECT_STREQ(slot, "z");
}

static std::vector<std::string> Log_lines;
static void keep_log(const char *line)
{
    Log_lines.push_back(line);
}

// A long list of long lines; scrolled down, the frame is compared with the
// checked-in picture (TARVEN_REGEN=1 rewrites it).
TEST_F(Menus, LongListScrollsInABoxOfAtMost320AndReportsItsLayout)
{
    mouse_set_pos(0, 0); // the hand pointer's place in the picture
    std::vector<std::string> texts;
    for (int i = 0; i < 30; i++)
        texts.push_back("Menu line number " + std::to_string(i) + " with a long tail of words that goes on and on");
    std::vector<const char *> ptrs;
    for (const std::string &t : texts)
        ptrs.push_back(t.c_str());
    std::vector<nm_item> m = items_of(NM_TYPE_MENU, ptrs);
    set_args({"-fescript"});
    Log_lines.clear();
    auto *old_sink = Zol_log_sink;
    Zol_log_sink = keep_log;
    std::vector<uint8_t> shot;
    int f = 2;
    for (int i = 0; i < 20; i++)
        tap(f++, K_DOWN);
    keep(f + 1, &shot);
    tap(f + 2, K_ENTER);
    EXPECT_EQ(run(m, 0, nullptr, "Scrolling"), 20);
    Zol_log_sink = old_sink;
    set_args({});
    ASSERT_EQ(Log_lines.size(), 1u);
    EXPECT_EQ(Log_lines[0].rfind("Menu: \"Scrolling\": box 320 x 200, scrolls, cursor item 20 at y ", 0), 0u)
        << Log_lines[0];
    EXPECT_NE(Log_lines[0].find(", last item 29 not reached; lines outside the box 0, cursor outside the box 0, "
                                "lines too wide 14"),
              std::string::npos)
        << Log_lines[0];
    picture_check(shot, "menu_scroll.ppm", "tmp_menus");
}

TEST_F(Menus, SliderTextIsBuiltWithinItsBuffer)
{
    std::vector<nm_item> m(1);
    nm_item_set(&m[0], NM_TYPE_SLIDER, "A slider label long enough to need cutting down here", 60, 0, 100);
    tap(2, K_ESC);
    run(m);
    EXPECT_LT(std::strlen(m[0].saved_text), sizeof m[0].saved_text);
    EXPECT_EQ(m[0].value, 60);
}

TEST_F(Menus, CallbackEndsTheMenuWithItsValue)
{
    std::vector<nm_item> m = items_of(NM_TYPE_MENU, {"a", "b"});
    static int frames;
    frames = 0;
    auto cb = [](int, nm_item *, int *key, int) {
        if (++frames == 3)
            *key = -5;
    };
    EXPECT_EQ(run(m, 0, cb), -5);
    EXPECT_EQ(frames, 3);
}

TEST_F(Menus, JoystickButtonEndsTheMenuWithTheCursorItem)
{
    // The hidden window never has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    joy_init(); // the joystick subsystem first, then the device
    SDL_JoystickID id = attach_virtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0, "menu test stick");
    ASSERT_NE(id, 0u) << SDL_GetError();
    plat_pump(); // the platform opens the new device
    ASSERT_EQ(joy_init(), 1);
    SDL_Joystick *js = SDL_GetJoystickFromID(id);
    ASSERT_NE(js, nullptr);
    Config_control_type = 1;
    std::vector<nm_item> m = items_of(NM_TYPE_MENU, {"a", "b", "c"});
    tap(2, K_DOWN);
    at(4, [js] {
        SDL_SetJoystickVirtualButton(js, 0, true);
        SDL_UpdateJoysticks();
    });
    at(6, [js] {
        SDL_SetJoystickVirtualButton(js, 0, false);
        SDL_UpdateJoysticks();
    });
    EXPECT_EQ(run(m), 1);
    SDL_SetJoystickVirtualButton(js, 0, false);
    SDL_UpdateJoysticks();
    // Also with an input field current.
    char text[11] = "abc";
    std::vector<nm_item> in(1);
    nm_item_set(&in[0], NM_TYPE_INPUT, nullptr);
    in[0].text = text;
    in[0].text_len = 10;
    begin();
    at(3, [js] {
        SDL_SetJoystickVirtualButton(js, 0, true);
        SDL_UpdateJoysticks();
    });
    at(5, [js] {
        SDL_SetJoystickVirtualButton(js, 0, false);
        SDL_UpdateJoysticks();
    });
    EXPECT_EQ(run(in), 0);
    Config_control_type = 0;
    SDL_DetachVirtualJoystick(id);
}

// Screen positions of items, taken by a callback from the box canvas (the
// current canvas while the callback runs).
static int Item_x[8], Item_y[8];
static void item_places(int n, nm_item *items, int *, int)
{
    const bitmap &b = grd_curcanv->cv_bitmap;
    for (int i = 0; i < n && i < 8; i++) {
        Item_x[i] = b.bm_x + items[i].x + 2;
        Item_y[i] = b.bm_y + items[i].y + items[i].h / 2;
    }
}

static void pointer_to_item(int frame, int item)
{
    at(frame, [item] {
        float wx, wy;
        window_pos(Item_x[item], Item_y[item], &wx, &wy);
        plat_inject_window_mouse(wx, wy, -1, 0);
    });
}

TEST_F(Menus, WheelOverTheCurrentSliderChangesItElseMovesTheCursor)
{
    std::vector<nm_item> m(3);
    nm_item_set(&m[0], NM_TYPE_SLIDER, "Volume", 4, 0, 8);
    nm_item_set(&m[1], NM_TYPE_MENU, "Next");
    nm_item_set(&m[2], NM_TYPE_MENU, "Last");
    pointer_to_item(2, 0);
    wheel(4, 1);
    wheel(5, 1);
    pointer_to_item(6, 2); // the cursor follows the pointer
    wheel(8, 1);           // over a choice the wheel moves the cursor up
    tap(10, K_ENTER);
    EXPECT_EQ(run(m, 0, item_places), 1);
    EXPECT_EQ(m[0].value, 6);
    // A click on a check box toggles it; the right button cancels.
    std::vector<nm_item> c(2);
    nm_item_set(&c[0], NM_TYPE_MENU, "First");
    nm_item_set(&c[1], NM_TYPE_CHECK, "Box", 0);
    begin();
    at(2, [] {
        float wx, wy;
        window_pos(Item_x[1], Item_y[1], &wx, &wy);
        plat_inject_window_mouse(wx, wy, -1, 0);
        plat_inject_window_mouse(wx, wy, 0, 1);
        plat_inject_window_mouse(wx, wy, 0, 0);
    });
    at(4, [] {
        float wx, wy;
        window_pos(Item_x[1], Item_y[1], &wx, &wy);
        plat_inject_window_mouse(wx, wy, 1, 1);
        plat_inject_window_mouse(wx, wy, 1, 0);
    });
    EXPECT_EQ(run(c, 0, item_places), -1);
    EXPECT_EQ(c[1].value, 1);
}

TEST_F(Menus, TwoMenusInARowLeaveTheRelativeMouseModeAsItWas)
{
    for (int relative : {1, 0}) {
        mouse_set_relative(relative);
        for (int i = 0; i < 2; i++) {
            std::vector<nm_item> m = items_of(NM_TYPE_MENU, {"a"});
            begin();
            tap(1, K_ESC);
            run(m);
            EXPECT_EQ(plat_mouse_get_relative(), relative) << "menu " << i;
        }
        EXPECT_EQ(nm_pointer_held(), 0);
    }
}

TEST_F(Menus, MessageBoxComposesItsTranslatedTextAndMatchesItsPicture)
{
    mouse_set_pos(0, 0); // the hand pointer's place in the picture
    std::vector<uint8_t> shot;
    keep(3, &shot);
    tap(4, K_DOWN);
    tap(5, K_ENTER);
    EXPECT_EQ(nm_messagebox("Question", 2, "Yes", "No", "Keep %d of %s?\nSecond line", 3, "the files"), 1);
    picture_check(shot, "menu_box.ppm", "tmp_menus");
    // A text longer than the buffer is cut, not overrun.
    std::string huge(2000, 'w');
    begin();
    tap(2, K_ENTER);
    EXPECT_EQ(nm_messagebox(nullptr, 1, "Ok", "%s", huge.c_str()), 0);
}

// Fonts without the mark characters (they stop at 127, as many do): the
// menu draws its own marks, so that each row shows its state; the same
// menu with the fixture's fonts, which carry the marks, draws theirs.
TEST_F(Menus, CheckBoxesRadioRowsAndSlidersShowTheirStateWithAndWithoutTheFontsMarks)
{
    mouse_set_pos(0, 0);
    std::string dir = TARVEN_BIN_DIR "/tmp_menus";
    fs::create_directories(dir);
    write_file(dir + "/nomarks.fnt", gr_font_file(gr_font_make(GR_FONT_PROP)));
    font *plain = gr_init_font((dir + "/nomarks.fnt").c_str());
    ASSERT_NE(plain, nullptr);
    for (const char *name : {"menu_marks_drawn.ppm", "menu_marks_font.ppm"}) {
        SCOPED_TRACE(name);
        font *kept[3] = {Gamefonts[1], Gamefonts[2], Gamefonts[3]};
        if (name[11] == 'd')
            Gamefonts[1] = Gamefonts[2] = Gamefonts[3] = plain;
        std::vector<nm_item> m(6);
        nm_item_set(&m[0], NM_TYPE_CHECK, "Checked", 1);
        nm_item_set(&m[1], NM_TYPE_CHECK, "Unchecked", 0);
        nm_item_set(&m[2], NM_TYPE_RADIO, "Chosen", 1);
        nm_item_set(&m[3], NM_TYPE_RADIO, "Not chosen", 0);
        nm_item_set(&m[4], NM_TYPE_SLIDER, "Slider", 3, 0, 8);
        nm_item_set(&m[5], NM_TYPE_MENU, "Done");
        std::vector<uint8_t> shot;
        begin();
        keep(3, &shot);
        tap(4, K_ESC);
        EXPECT_EQ(run(m, 5), -1);
        Gamefonts[1] = kept[0];
        Gamefonts[2] = kept[1];
        Gamefonts[3] = kept[2];
        picture_check(shot, name, "tmp_menus");
        EXPECT_GT(m[0].right_offset, 0) << "a column for the marks";
        EXPECT_GT(m[2].right_offset, 0) << "a column for the marks";
    }
    gr_close_font(plain);
}

TEST(MessageBoxLines, ALongSentenceIsBrokenAtSpacesIntoLinesThatFit)
{
    struct row {
        const char *text;
        int columns;
        const char *lines;
    } rows[] = {
        {"The saved game hero.sg0 is damaged: it names the level 0", 20,
         "The saved game\nhero.sg0 is damaged:\nit names the level 0"},
        {"kept\nlines stay as they are", 40, "kept\nlines stay as they are"},
        {"a wordlongerthanitsline stays whole", 8, "a\nwordlongerthanitsline\nstays\nwhole"},
        {"", 10, ""},
    };
    for (const row &r : rows) {
        char text[100];
        std::snprintf(text, sizeof text, "%s", r.text);
        nm_wrap_lines(text, r.columns);
        EXPECT_STREQ(text, r.lines) << r.text;
    }
}

TEST(MenusDeath, MoreThanFiveChoicesStopTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            nm_messagebox(nullptr, 6, "1", "2", "3", "4", "5", "6", "%s", "x");
        },
        ::testing::ExitedWithCode(1), "Assertion failed: nchoices <= 5");
}

// ---- The file picker and the list box ----

class Picker : public Menus {
protected:
    fs::path dir, old;
    void SetUp() override
    {
        Menus::SetUp();
        dir = fs::path(bin_tmp_path("menus", "picker-" + std::to_string(::getpid())));
        fs::remove_all(dir);
        fs::create_directories(dir);
        old = fs::current_path();
        fs::current_path(dir);
        Players[Player_num].pilot_name[0] = 0;
    }
    void TearDown() override
    {
        fs::current_path(old);
        fs::remove_all(dir);
    }
    void files(const std::vector<std::string> &names)
    {
        for (const std::string &n : names)
            write_file((dir / n).string(), std::string("x"));
    }
};

TEST_F(Picker, ListsAtMostAHundredFilesWithoutWrappingAtTheEnds)
{
    std::vector<std::string> names;
    for (int i = 0; i < 101; i++)
        names.push_back("d" + std::to_string(1000 + i) + ".dem");
    files(names);
    // 99 steps down reach the last entry that End reaches: 100 are listed.
    int f = 2;
    for (int i = 0; i < 99; i++)
        tap(f++, K_DOWN);
    tap(f, K_ENTER);
    char a[13] = "", b[13] = "";
    ASSERT_EQ(newmenu_get_filename("Demos", "*.dem", a, 1), 1);
    begin();
    taps(2, {K_END, K_DOWN, K_DOWN, K_ENTER});
    ASSERT_EQ(newmenu_get_filename("Demos", "*.dem", b, 1), 1);
    EXPECT_STREQ(a, b);
    // Up on the first entry stays there; the list is sorted.
    begin();
    taps(2, {K_UP, K_UP, K_ENTER});
    ASSERT_EQ(newmenu_get_filename("Demos", "*.DEM", a, 1), 1);
    EXPECT_EQ(std::string(a).substr(0, 2), "d1");
    EXPECT_LE(std::string(a), std::string(b));
    // A key with a character jumps to the next entry that begins with it.
    files({"zebra.dem"});
    begin();
    taps(2, {0x2C, K_ENTER});
    ASSERT_EQ(newmenu_get_filename("Demos", "*.dem", a, 1), 1);
    EXPECT_STREQ(a, "zebra.dem");
}

TEST_F(Picker, CtrlDRemovesAPlayerWithItsSavedGames)
{
    files({"alice.plr", "bob.plr"});
    for (int i = 0; i < 10; i++)
        files({"alice.sg" + std::to_string(i)});
    files({"alice.sg10"});
    tap(2, K_DOWN);       // alice (entry 0 creates a new player)
    tap(3, K_D, K_LCTRL); // the question
    tap(6, K_ENTER);      // its first choice deletes
    tap(9, K_ESC);
    char name[13] = "";
    EXPECT_EQ(newmenu_get_filename("Players", "*.plr", name, 1), 0);
    EXPECT_FALSE(fs::exists(dir / "alice.plr"));
    for (int i = 0; i < 10; i++)
        EXPECT_FALSE(fs::exists(dir / ("alice.sg" + std::to_string(i)))) << i;
    EXPECT_TRUE(fs::exists(dir / "alice.sg10"));
    EXPECT_TRUE(fs::exists(dir / "bob.plr"));
    // Entry 0 is never deleted; the cursor starts on the current player.
    std::strcpy(Players[Player_num].pilot_name, "BOB");
    begin();
    tap(2, K_ENTER);
    EXPECT_EQ(newmenu_get_filename("Players", "*.plr", name, 1), 1);
    EXPECT_STREQ(name, "bob");
    // Deleting the last player file chooses the new-player entry.
    begin();
    tap(2, K_D, K_LCTRL);
    tap(5, K_ENTER);
    EXPECT_EQ(newmenu_get_filename("Players", "*.plr", name, 1), 1);
    EXPECT_STREQ(name, "<New player>");
    EXPECT_FALSE(fs::exists(dir / "bob.plr"));
    // With no player file the new-player entry comes at once.
    begin();
    EXPECT_EQ(newmenu_get_filename("Players", "*.plr", name, 1), 1);
    EXPECT_STREQ(name, "<New player>");
}

TEST_F(Picker, DeletingTheLastDemoClosesThePickerWithNothing)
{
    files({"last.dem", "other.txt"});
    tap(2, K_D, K_LCTRL);
    tap(5, K_ENTER);
    char name[13] = "";
    EXPECT_EQ(newmenu_get_filename("Demos", "*.dem", name, 1), 0);
    EXPECT_FALSE(fs::exists(dir / "last.dem"));
    EXPECT_TRUE(fs::exists(dir / "other.txt"));
}

TEST_F(Picker, ListBoxChoosesWithoutWrappingAndItsCallbackCanEndIt)
{
    char a[] = "alpha", b[] = "beta", c[] = "gamma";
    char *items[] = {a, b, c};
    taps(2, {K_DOWN, K_DOWN, K_DOWN, K_ENTER});
    EXPECT_EQ(newmenu_listbox("Pick", 3, items, 1, nullptr), 2);
    begin();
    taps(2, {K_UP, K_ENTER});
    EXPECT_EQ(newmenu_listbox1("Pick", 3, items, 1, 1, nullptr), 0);
    begin();
    tap(2, K_ESC);
    EXPECT_EQ(newmenu_listbox("Pick", 3, items, 1, nullptr), -1);
    static int calls;
    calls = 0; // counted from this run on, also when the test runs again
    auto cb = [](int *, int *, char *[], int *key) {
        if (++calls == 3)
            *key = -4;
        return 0;
    };
    begin();
    EXPECT_EQ(newmenu_listbox("Pick", 3, items, 0, cb), -4);
}
