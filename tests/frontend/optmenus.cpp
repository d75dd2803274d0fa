// The option menus and the menus around the game: the tables against the
// options table, the in-game Graphics menu's keys, the Language menu that
// keeps the file, and the ESC, inn and death menus' ways out.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/calltrace.h"
#include "engine/base/datafiles.h"
#include "engine/base/key.h"
#include "engine/base/language.h"
#include "engine/base/settings.h"
#include "engine/frontend/escmenu.h"
#include "engine/frontend/feentry.h"
#include "engine/frontend/femenu.h"
#include "engine/frontend/optmenus.h"
#include "engine/frontend/script.h"
#include "engine/game/soak.h"
#include "tests/support/guards/scratch.h"

namespace fs = std::filesystem;

namespace {

// An entry is found by the address of the variable it sets, not by its name, so a menu row and an
// entry belong together when both point at the same int. The result is null when no entry has that
// target, so callers assert it before reading the entry.
const opt_entry *opt_of(const int *target)
{
    for (const opt_entry &o : Opts)
        if (o.target == target)
            return &o;
    return nullptr;
}

TEST(OptionTables, EveryRowIsTheOptionsTablesRowWithItsKeyDefaultAndRange)
{
    static const char *const impr_keys[IMPR_ROWS] = {
        "ImprovedPhysics",  "ImprovedJump", "Crouch",     "ImprovedAI",     "CasterAI",       "ImprovedBody",
        "TargetHint",       "SafeMusic",    "MissSound",  "RulebookItems",  "MaxHpOnLevelUp", "InvisibilityRules",
        "VerboseCombatLog", nullptr,        nullptr,      "RestoredDragon", "NewGear",        "LichPhylactery",
        "ClassGear",        "HiddenCurses", "EdrickBody", "SceneryTraps"};
    // The -1 values at rows 13 and 14 stand beside the null keys and are not compared, because the
    // loop leaves those rows after checking that they have no setting.
    static const int impr_defaults[IMPR_ROWS] = {1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 1, 0, -1, -1, 1, 1, 1, 1, 1, 1, 1};
    for (int r = 0; r < IMPR_ROWS; r++) {
        if (!impr_keys[r]) {
            EXPECT_EQ(Impr_switch[r].setting, nullptr) << r;
            continue;
        }
        const opt_entry *o = opt_of(Impr_switch[r].setting);
        // An ASSERT, since the checks after it read through o.
        ASSERT_NE(o, nullptr) << Impr_switch[r].text;
        EXPECT_STREQ(o->name, impr_keys[r]);
        EXPECT_EQ(o->def, impr_defaults[r]) << o->name;
        EXPECT_EQ(o->min, 0) << o->name;
        EXPECT_EQ(o->max, 1) << o->name;
    }
    // Listed in the order of Gfx_item. The range is held both by the menu row and by the options
    // entry, so the loop compares both with the same numbers; a change to one of them alone fails
    // here.
    static const struct {
        const char *key;
        int min, max, def;
    } gfx[GFX_ROWS] = {{"GpuRenderer", 0, 1, 1},        {"AnimInterpolation", 0, 1, 1}, {"Lowres43", 0, 1, 0},
                       {"ImprovedLighting", 0, 1, 1},   {"ImprovedOcclusion", 0, 1, 1}, {"RenderScale", 0, 6, 3},
                       {"UpscaledTextures", 0, 1, 1},   {"UpscaledMovies", 0, 1, 1},    {"ImprovedModels", 0, 1, 1},
                       {"Anisotropic", 0, 1, 1},        {"AmbientOcclusion", 0, 1, 0},  {"Shader", 0, 2, 1},
                       {"ImprovedInfravision", 0, 1, 1}};
    for (int r = 0; r < GFX_ROWS; r++) {
        const opt_entry *o = opt_of(Gfx_item[r].setting);
        ASSERT_NE(o, nullptr) << Gfx_item[r].text;
        EXPECT_STREQ(o->name, gfx[r].key);
        EXPECT_EQ(o->def, gfx[r].def) << o->name;
        EXPECT_EQ(Gfx_item[r].min, gfx[r].min) << o->name;
        EXPECT_EQ(Gfx_item[r].max, gfx[r].max) << o->name;
        EXPECT_EQ(o->min, gfx[r].min) << o->name;
        EXPECT_EQ(o->max, gfx[r].max) << o->name;
    }
}

// The tests write the live settings through the rows' pointers. The fixture copies them before
// each test and puts them back afterwards, also when an assertion ends the test early.
class GraphicsKeys : public testing::Test {
protected:
    int keep[GFX_ROWS];
    void SetUp() override
    {
        for (int r = 0; r < GFX_ROWS; r++)
            keep[r] = *Gfx_item[r].setting;
    }
    void TearDown() override
    {
        for (int r = 0; r < GFX_ROWS; r++)
            *Gfx_item[r].setting = keep[r];
    }
};

TEST_F(GraphicsKeys, ArrowsClampEnterWrapsAndTheSoftwareRendererFixesTheGpuRows)
{
    // Row numbers in the order of the Graphics menu: RenderScale is row 5 with range 0 to 6,
    // Shader row 11 with range 0 to 2. A row inserted before them shifts both.
    constexpr int RES = 5, SHADER = 11;
    // `after` is the setting left behind and `passed` the key handed back: 0 when the row used the
    // key up, otherwise the key for the caller to handle. F5 comes back as KEY_ESC. On a row the
    // software renderer fixes, Enter still returns 0 though the value stays 1.
    struct key_case {
        const char *name;
        int gpu, row, before, key, after, passed;
    };
    const key_case cases[] = {
        {"Right at x6 stays", 1, RES, 6, KEY_RIGHT, 6, 0},
        {"Enter at x6 wraps", 1, RES, 6, KEY_ENTER, 0, 0},
        {"Left at x1/2 stays", 1, RES, 0, KEY_LEFT, 0, 0},
        {"the keypad's Right", 1, RES, 2, 0x4D, 3, 0},
        {"Left with shift matches nothing", 1, RES, 2, KEY_SHIFTED | KEY_LEFT, 2, KEY_SHIFTED | KEY_LEFT},
        {"another key passes", 1, RES, 2, KEY_UP, 2, KEY_UP},
        {"F5 closes", 1, RES, 2, KEY_F5, 2, KEY_ESC},
        {"Enter on Shader with software", 0, SHADER, 1, KEY_ENTER, 1, 0},
        {"Enter on Shader with the GPU", 1, SHADER, 2, KEY_ENTER, 0, 0},
    };
    for (const key_case &c : cases) {
        Zol_gpu_renderer = c.gpu;
        *Gfx_item[c.row].setting = c.before;
        EXPECT_EQ(zolfe_graphics_key_step(c.row, c.key), c.passed) << c.name;
        EXPECT_EQ(*Gfx_item[c.row].setting, c.after) << c.name;
    }
}

TEST_F(GraphicsKeys, TheRendererRowBringsAndTakesTheNoteLines)
{
    Zol_gpu_renderer = 1;
    EXPECT_STREQ(zolfe_graphics_note(0), "");
    // Row 0 runs from 0 to 1, so Left takes it from 1 to 0; the Enter further down wraps nothing
    // and steps it from 0 back to 1, which empties the note again.
    zolfe_graphics_key_step(0, KEY_LEFT);
    EXPECT_EQ(Zol_gpu_renderer, 0);
    EXPECT_STREQ(zolfe_graphics_note(0), "The software renderer");
    EXPECT_STREQ(zolfe_graphics_note(1), "ignores these settings.");
    char label[48];
    zolfe_graphics_label(0, label, sizeof label);
    EXPECT_STREQ(label, "Renderer\tSoftware");
    zolfe_graphics_key_step(0, KEY_ENTER);
    EXPECT_STREQ(zolfe_graphics_note(1), "");
}

TEST(LanguageMenu, ChoosingTheActiveLanguageKeepsTheOptionsFile)
{
    ScratchCwd scratch("langmenu");
    snprintf(Zol_user_dir, sizeof Zol_user_dir, "%s", scratch.dir.c_str());
    // The queued answer is the active language's own number, so the menu closes on a choice that
    // changes nothing. The user folder points at the scratch folder, where a written tarven.cfg
    // would show.
    Fe_menu_answers[0] = Zol_language;
    Fe_menu_answer_count = 1;
    Fe_menu_answer_pos = 0;
    fe_language_menu();
    EXPECT_FALSE(fs::exists(scratch.dir / "tarven.cfg"));
    Fe_menu_answer_count = Fe_menu_answer_pos = 0;
    Zol_user_dir[0] = 0;
}

// The trace hook is a plain function without a context argument, so it reaches the running test's
// list through this pointer. Null makes it record nothing.
std::vector<std::string> *Calls;
// Number of recorded calls after which Fe_quit is raised; a negative value sets no limit.
int Quit_after = -1;
void record_call(const char *name, const char *detail)
{
    // Other traced calls are dropped, so the tests can compare exact counts of menus and message
    // boxes.
    if (!Calls || (strncmp(name, "nm_", 3) != 0 && strncmp(name, "newmenu", 7) != 0))
        return;
    Calls->push_back(std::string(name) + " " + detail);
    if (Quit_after >= 0 && (int)Calls->size() >= Quit_after)
        Fe_quit = 1;
}

class GameMenus : public testing::Test {
protected:
    std::vector<std::string> calls;
    call_trace_hook keep = nullptr;
    void SetUp() override
    {
        keep = Call_trace;
        Calls = &calls;
        Call_trace = record_call;
        Fe_inn_flag = Fe_leave_game = Fe_have_character = 0;
        Zol_fe_return_harbrimor = 0;
        Fe_quit = 0;
        Quit_after = -1;
    }
    void TearDown() override
    {
        // The hook goes back before Calls is cleared, and the list itself dies with the fixture,
        // so neither may outlive the test.
        Call_trace = keep;
        Calls = nullptr;
        Fe_quit = 0;
        Fe_inn_flag = 0;
        Zol_soak = 0;
    }
};

TEST_F(GameMenus, EscapeAtTheInnExitAsksTheInnQuestionAndTheSoakTestNothing)
{
    Fe_inn_flag = 1;
    Zol_soak = 1;
    zolfe_escape_menu();
    EXPECT_TRUE(calls.empty());
    Zol_soak = 0;
    zolfe_escape_menu();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("nm_messagebox", 0), 0u);
    EXPECT_EQ(Fe_leave_game, 0) << "a declined question stays in the game";
}

TEST_F(GameMenus, TheEscMenuShowsItsSixItemsAndACancelReturnsToTheGame)
{
    Fe_have_character = 1;
    zolfe_escape_menu();
    ASSERT_EQ(calls.size(), 1u);
    // The title and the items come in one string, so this fixes their wording, number and order
    // together.
    EXPECT_EQ(calls[0],
              "newmenu_do |ESC Menu\n|Return to dungeon|Load Game|Save Game|Improvements|Graphics|Abort Game");
    EXPECT_EQ(Fe_leave_game, 0);
    EXPECT_EQ(Fe_have_character, 1);
}

TEST_F(GameMenus, TheDeathMenuComesBackAfterADeclinedAbort)
{
    // A declined abort brings the menu back, so the loop needs an end from outside: the third
    // recorded call raises Fe_quit, and exactly three message boxes must have come by then.
    Quit_after = 3;
    zolfe_death_menu();
    ASSERT_EQ(calls.size(), 3u);
    for (const std::string &c : calls)
        EXPECT_EQ(c.rfind("nm_messagebox", 0), 0u) << c;
}

} // namespace
