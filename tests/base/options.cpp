// The options file and the settings table: defaults, the two files, the
// command-line overrides, the save and what it writes back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/datafiles.h"
#include "engine/base/language.h"
#include "engine/data/itemfix.h"
#include "engine/game/fixswitch.h"
#include "engine/ui/kconfig_lines.h"
#include "engine/base/settings.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/guards/file_limit.h"
#include "tests/support/writers/options_writer.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

// Finds a setting by its exact, case-sensitive name in Opts and returns the address the table
// holds, so a test reads the same variable that a load writes.
static int *setting(const char *name)
{
    for (const opt_entry &o : Opts)
        if (!std::strcmp(o.name, name))
            return o.target;
    // This marks the test as failed without ending it, so the remaining cases of a loop still run.
    ADD_FAILURE() << "no setting " << name;
    // Callers dereference the result at once, so an unknown name needs a valid address too; a
    // static variable outlives the call.
    static int none;
    return &none;
}

// An install folder and a user folder of their own for each test.
class Options : public testing::Test {
protected:
    fs::path dir;
    // The paths, the language, the item-name flag and the arguments are globals that outlive a
    // test, so they are put into a known state here before the first load.
    void SetUp() override
    {
        dir = fresh_temp_dir("tarven-options");
        fs::create_directories(dir / "install");
        fs::create_directories(dir / "user");
        std::snprintf(Zol_install_dir, sizeof Zol_install_dir, "%s", (dir / "install").c_str());
        std::snprintf(Zol_user_dir, sizeof Zol_user_dir, "%s", (dir / "user").c_str());
        Zol_language = ZOL_LANG_ENGLISH;
        Zol_fix_item_names = 1;
        // TearDown does not touch this rule, so this line is what undoes the 0 that
        // OneRunSwitchesUnderBothRules ends with.
        Zol_opts_remember_all = OPTS_REMEMBER_ALL_OVERRIDES;
        set_args({});
        zol_kconfig_reset();
    }
    void TearDown() override
    {
        set_args({});
        // Emptying both paths keeps code that runs after this test from using folders that are
        // about to be deleted.
        Zol_install_dir[0] = Zol_user_dir[0] = 0;
        Zol_language = ZOL_LANG_ENGLISH;
        Zol_fix_item_names = 1;
        fs::remove_all(dir);
    }
    // Writes both files on each call, even for an empty list, so a case does not inherit lines
    // from the case before it.
    void files(const std::vector<std::string> &def, const std::vector<std::string> &user)
    {
        write_options_file((dir / "install" / "default.cfg").string(), def);
        write_options_file((dir / "user" / "tarven.cfg").string(), user);
    }
    // The arguments must be in place first, because the load applies them over the files. Settings
    // from the table start again from their defaults, so a test may call this repeatedly; the
    // language is not reset by it.
    void load(const std::vector<std::string> &args)
    {
        set_args(args);
        zol_opts_load();
    }
    std::string saved() { return read_text((dir / "user" / "tarven.cfg").string()); }
    // The value a saved file gives the key ("" when the key is missing).
    std::string saved_value(const std::string &key)
    {
        // The comparison includes the '=', so "Shader" is matched as the seven characters
        // "Shader=" and a longer key that merely begins the same way is passed over. The first
        // matching line wins, and a line shorter than the key simply compares unequal.
        for (const std::string &l : split_lines(saved()))
            if (l.compare(0, key.size() + 1, key + "=") == 0)
                return l.substr(key.size() + 1);
        return "";
    }
};

TEST_F(Options, WithoutFilesEverySettingHoldsItsDefault)
{
    // One above the maximum is a value no load can leave behind, so a setting that the load forgot
    // to reset shows up in the comparison below.
    for (const opt_entry &o : Opts)
        *o.target = o.max + 1;
    // The language has no entry among the checked defaults: a load that finds neither a Language
    // line nor an option keeps what was set, here Spanish.
    Zol_language = ZOL_LANG_SPANISH;
    load({});
    // The count has to hold before Opts[33] is read. Together with the two names it pins the ends
    // of the table, whose order is also the order of the lines in a saved file.
    ASSERT_EQ(OPTS_COUNT, 34);
    for (const opt_entry &o : Opts)
        EXPECT_EQ(*o.target, o.def) << o.name;
    EXPECT_EQ(Zol_language, ZOL_LANG_SPANISH);
    EXPECT_STREQ(Opts[0].name, "ImprovedPhysics");
    EXPECT_STREQ(Opts[33].name, "KillXpMessage");
}

TEST_F(Options, FileLinesAreReadAsWritten)
{
    // "Crouch=" and 192 x's make 199 characters, so "Shader=2" starts at offset 199; with 43
    // blanks the line has 250. Both keys are read when the reader takes at most 199 characters at
    // a time: the first piece gives Crouch no number and so 0, the second sets Shader to 2.
    const std::string long_line = "Crouch=" + std::string(192, 'x') + "Shader=2" + std::string(43, ' ');
    ASSERT_EQ(long_line.size(), 250u);
    // In a row the lines of default.cfg come first, then those of tarven.cfg, then the one setting
    // looked at and its value after the load.
    struct {
        const char *what;
        std::vector<std::string> def, user;
        const char *key;
        int expected;
    } cases[] = {
        {"clamped above", {}, {"RenderScale=9"}, "RenderScale", 6},
        {"clamped below", {}, {"RenderScale=-2"}, "RenderScale", 0},
        {"shader clamped", {}, {"Shader=5"}, "Shader", 2},
        {"tarven.cfg over default.cfg", {"RenderScale=2", "Shader=0"}, {"RenderScale=4"}, "RenderScale", 4},
        {"default.cfg alone", {"RenderScale=2", "Shader=0"}, {"RenderScale=4"}, "Shader", 0},
        {"a blank before '=' is another key", {"Crouch=0"}, {"Crouch =1"}, "Crouch", 0},
        {"a blank after the key is another key", {"Crouch=0"}, {"Crouch\t=1"}, "Crouch", 0},
        {"CR LF line ends", {}, {"Shader=0\r", "AmbientOcclusion=1\r"}, "AmbientOcclusion", 1},
        {"no number reads as 0", {}, {"Anisotropic=on"}, "Anisotropic", 0},
        {"atoi stops at the first other character", {}, {"RenderScale= 4x"}, "RenderScale", 4},
        {"a line without '=' is skipped", {}, {"Shader", "Shader 0"}, "Shader", 1},
        {"older key turns the AI off", {}, {"ImprovedPathfinding=0"}, "ImprovedAI", 0},
        {"a later ImprovedAI line wins", {}, {"ImprovedPathfinding=0", "ImprovedAI=1"}, "ImprovedAI", 1},
        {"older key in default.cfg, newer in tarven.cfg", {"ImprovedPathfinding=0"}, {"ImprovedAI=1"}, "ImprovedAI", 1},
        {"a 250-character line: first piece", {}, {long_line}, "Crouch", 0},
        {"a 250-character line: second piece", {}, {long_line}, "Shader", 2},
    };
    // Where a line must be ignored, the row is built so that using it would show: "Crouch =1"
    // stands against a Crouch=0 in default.cfg, and "Shader 0" against Shader's default of 1.
    for (auto &c : cases) {
        files(c.def, c.user);
        load({});
        EXPECT_EQ(*setting(c.key), c.expected) << c.what;
    }
}

// The code is matched without regard to case, and a carriage return after it does no harm. A blank
// before it does, unlike the number in "RenderScale= 4x", which still reads as 4.
TEST_F(Options, LanguageLineTakesKnownCodesOnly)
{
    struct {
        const char *line;
        int expected;
    } cases[] = {{"Language=es", ZOL_LANG_SPANISH},
                 {"Language=ES\r", ZOL_LANG_SPANISH},
                 {"Language=fr", ZOL_LANG_ENGLISH},
                 {"Language= es", ZOL_LANG_ENGLISH}};
    for (auto &c : cases) {
        // Without this the Spanish of an earlier case would survive the load, and the refused
        // codes could not be told from accepted ones.
        Zol_language = ZOL_LANG_ENGLISH;
        files({}, {c.line});
        load({});
        EXPECT_EQ(Zol_language, c.expected) << c.line;
    }
}

// The option takes the three spellings of a half as 0 and a single digit in range. Anything else
// leaves the default 3 and is not clamped: 7 gives 3 here, while RenderScale=9 in a file gives 6.
// Capitals are fine in the option's name but not in the word "half".
TEST_F(Options, RenderScaleOption)
{
    struct {
        std::vector<std::string> args;
        int expected;
    } cases[] = {
        {{"-renderscale", "0.5"}, 0},  {{"-renderscale", "1/2"}, 0}, {{"-renderscale", "half"}, 0},
        {{"-renderscale", "6"}, 6},    {{"-renderscale", "007"}, 3}, {{"-renderscale", "7"}, 3},
        {{"-renderscale", "2.0"}, 3},  {{"-renderscale", "-1"}, 3},  {{"-renderscale", ""}, 3},
        {{"-renderscale", "HALF"}, 3}, {{"-RenderScale", "1"}, 1},   {{"-renderscale"}, 3},
    };
    for (auto &c : cases) {
        load(c.args);
        EXPECT_EQ(Zol_render_scale, c.expected) << c.args.back();
    }
}

// No files are written here, so a value comes from the defaults and the options alone. The rows
// with two options show which one prevails, for example -newgear over -noimprovements, but
// -origitems over -rulebookitems.
TEST_F(Options, CommandLineOverrides)
{
    struct {
        std::vector<std::string> args;
        const char *key;
        int expected;
    } cases[] = {
        {{"-software"}, "GpuRenderer", 0},
        {{"-noimprovements", "-newgear"}, "NewGear", 1},
        {{"-noimprovements", "-newgear"}, "Crouch", 0},
        {{"-noimprovements", "-rulebookitems"}, "RulebookItems", 1},
        {{"-rulebookitems"}, "RulebookItems", 1},
        {{"-rulebookitems", "-origitems"}, "RulebookItems", 0},
        {{"-rulebookitems", "-norulebookitems"}, "RulebookItems", 0},
        {{"-origitems"}, "NewGear", 0},
        {{"-squarepixels", "-screen43"}, "Lowres43", 0},
        {{"-screen43"}, "Lowres43", 1},
        {{"-killxpmessage", "-nokillxpmessage"}, "KillXpMessage", 0},
        {{"-noimprovements", "-killxpmessage"}, "KillXpMessage", 1},
        {{"-maxhplevelup"}, "MaxHpOnLevelUp", 1},
        {{"-verbosecombat"}, "VerboseCombatLog", 1},
        {{"-noaniminterp"}, "AnimInterpolation", 0},
        {{"-noimprovements"}, "AnimInterpolation", 1},
        {{"-noimprovements"}, "ImprovedLighting", 1},
    };
    // The message uses the first and the last argument, so a row needs at least one.
    for (auto &c : cases) {
        load(c.args);
        EXPECT_EQ(*setting(c.key), c.expected) << c.args[0] << " " << c.args.back() << ": " << c.key;
    }
    Zol_fix_item_names = 1;
    // -newgear is left out of the list below because it turns its own setting back on; the sixteen
    // others must all be 0. The item-name flag is outside the table and stays 1.
    load({"-noimprovements", "-newgear"});
    for (const char *key : {"ImprovedPhysics", "ImprovedJump", "Crouch", "ImprovedAI", "CasterAI", "ImprovedBody",
                            "TargetHint", "MissSound", "RulebookItems", "RestoredDragon", "LichPhylactery",
                            "EdrickBody", "SceneryTraps", "ImprovedOcclusion", "ImprovedInfravision", "KillXpMessage"})
        EXPECT_EQ(*setting(key), 0) << key;
    EXPECT_EQ(Zol_fix_item_names, 1);
    load({"-rulebookitems", "-ORIGITEMS"});
    // load() goes no further than zol_opts_load, so the switch table is applied by a call of its
    // own. The capitals of -ORIGITEMS must not matter to it.
    zol_fix_switches_apply();
    EXPECT_EQ(Zol_fix_item_names, 0) << "the switch table clears it";
    load({"-language", "es"});
    EXPECT_EQ(Zol_language, ZOL_LANG_SPANISH);
    // A load keeps the language, so Spanish from the line before would otherwise hide whether "xx"
    // was refused.
    Zol_language = ZOL_LANG_ENGLISH;
    load({"-language", "xx"});
    EXPECT_EQ(Zol_language, ZOL_LANG_ENGLISH);
}

TEST_F(Options, SaveWritesTheTableLanguageAndControlLines)
{
    // A row of 128 digits, which is 32 groups of four, all different from the climb and crouch
    // keys that the load puts in.
    const std::string keys = "KeyConfig0=" + std::string(128, 'a');
    files({}, {"Shader=2", keys, "PadSpeed=4", "ControlType=3"});
    load({});
    ASSERT_TRUE(zol_opts_save());
    std::vector<std::string> lines = split_lines(saved());
    // 34 settings and the language make 35 lines; the indexes below rely on that minimum.
    ASSERT_GE(lines.size(), 35u);
    for (int i = 0; i < OPTS_COUNT; i++)
        EXPECT_EQ(lines[i], std::string(Opts[i].name) + "=" + std::to_string(*Opts[i].target));
    EXPECT_EQ(lines[31], "Shader=2");
    EXPECT_EQ(lines[34], "Language=en");
    // The control block comes last, in the writer's order, with the lines
    // read applied: the row keeps the climb and crouch keys.
    std::vector<std::string> rest(lines.begin() + 35, lines.end());
    // Three control lines were given but fifteen are written, so a save also puts out those the
    // file did not have.
    ASSERT_EQ(rest.size(), 15u);
    EXPECT_EQ(rest[0], "ControlType=3");
    EXPECT_EQ(rest[2], "KeyConfigCrouch=1dff");
    // The row keeps its 128 digits: 40 + 4 + 80 + 4. Counted from 0, group 10 has become 10ff and
    // group 31 has become 1dff, the same key as in KeyConfigCrouch.
    EXPECT_EQ(rest[3], "KeyConfig0=" + std::string(40, 'a') + "10ff" + std::string(80, 'a') + "1dff");
    EXPECT_EQ(rest[11].substr(0, 10), "PadConfig=");
    EXPECT_EQ(rest[13], "PadSpeed=4");
    // A successful save must leave no temporary file beside the real one.
    EXPECT_FALSE(fs::exists(dir / "user" / "tarven.cfg.tmp"));
}

TEST_F(Options, SaveKeepsTheFileValueOfAnOverrideNoMenuChanged)
{
    files({}, {"GpuRenderer=1", "RenderScale=4", "Language=en", "Lowres43=0"});
    // The run now holds 0, 2, Spanish and 1 where the file says 1, 4, en and 0, so writing the
    // running values would change all four lines.
    load({"-software", "-renderscale", "2", "-language", "es", "-screen43"});
    ASSERT_TRUE(zol_opts_save());
    EXPECT_EQ(saved_value("GpuRenderer"), "1");
    EXPECT_EQ(saved_value("RenderScale"), "4");
    EXPECT_EQ(saved_value("Language"), "en");
    EXPECT_EQ(saved_value("Lowres43"), "0");
    // A menu switched the renderer back on and chose another scale.
    Zol_gpu_renderer = 1;
    // Scale 5 differs from both the override's 2 and the file's 4, so it counts as a choice made
    // during the run.
    Zol_render_scale = 5;
    ASSERT_TRUE(zol_opts_save());
    EXPECT_EQ(saved_value("GpuRenderer"), "1");
    EXPECT_EQ(saved_value("RenderScale"), "5");
    // From a file that had the renderer off, the menu's 1 is stored too.
    files({}, {"GpuRenderer=0"});
    // The file and -software both say 0 now. The 1 saved below can therefore come only from the
    // change after the load, which the check with GpuRenderer=1 in the file could not show.
    load({"-software"});
    Zol_gpu_renderer = 1;
    ASSERT_TRUE(zol_opts_save());
    EXPECT_EQ(saved_value("GpuRenderer"), "1");
}

// Where the OpenGL driver draws on the CPU, the internal resolution, the
// anisotropic filtering and the output shader get lighter values for the
// run unless a file or the command line gives them; a save writes what the
// files held, or what a menu chose since.
TEST_F(Options, CpuDriverLightensOnlyTheSettingsNoFileOrOptionGives)
{
    // A row lists the values during the run, then the values saved. With nothing given the run
    // uses 1, 0, 0 while the save writes the defaults 3, 1, 1. A file line that merely repeats a
    // default still counts as given: RenderScale=3 keeps the scale at 3.
    struct {
        const char *what;
        std::vector<std::string> def, user, args;
        int scale, aniso, shader;
        const char *saved_scale, *saved_aniso, *saved_shader;
    } cases[] = {
        {"nothing given", {}, {}, {}, 1, 0, 0, "3", "1", "1"},
        {"tarven.cfg gives the shader", {}, {"Shader=2"}, {}, 1, 0, 2, "3", "1", "2"},
        {"tarven.cfg gives the defaults' own values",
         {},
         {"RenderScale=3", "Anisotropic=1"},
         {},
         3,
         1,
         0,
         "3",
         "1",
         "1"},
        {"default.cfg gives the scale", {"RenderScale=4"}, {}, {}, 4, 0, 0, "4", "1", "1"},
        {"the command line gives the scale", {}, {"Anisotropic=0"}, {"-renderscale", "2"}, 2, 0, 0, "3", "0", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        files(c.def, c.user);
        load(c.args);
        // This has to follow the load, which is where it becomes known what the files and the
        // options gave.
        zol_opts_cpu_driver();
        EXPECT_EQ(Zol_render_scale, c.scale);
        EXPECT_EQ(Zol_anisotropic, c.aniso);
        EXPECT_EQ(Zol_shader, c.shader);
        ASSERT_TRUE(zol_opts_save());
        EXPECT_EQ(saved_value("RenderScale"), c.saved_scale);
        EXPECT_EQ(saved_value("Anisotropic"), c.saved_aniso);
        EXPECT_EQ(saved_value("Shader"), c.saved_shader);
    }
    // A menu's choice after it is saved.
    files({}, {});
    load({});
    zol_opts_cpu_driver();
    // 2 is neither the lighter value 0 nor the default 1, so finding it in the file proves that
    // the later choice was stored. The untouched scale still goes back as 3, not as the 1 in use.
    Zol_shader = 2;
    ASSERT_TRUE(zol_opts_save());
    EXPECT_EQ(saved_value("Shader"), "2");
    EXPECT_EQ(saved_value("RenderScale"), "3");
}

TEST_F(Options, OneRunSwitchesUnderBothRules)
{
    const std::vector<std::string> args = {"-noimprovements", "-notargethint", "-noimprovedinfra", "-noaniminterp",
                                           "-newgear"};
    // With 1, the save gives back the file's value for all five settings. With 0, it writes the
    // zeros that the switches left. NewGear is 1 during the run either way, since -newgear follows
    // up on -noimprovements, yet it is saved as 1 or 0 depending on the rule.
    struct {
        int remember_all;
        const char *key;
        const char *expected;
    } cases[] = {
        {1, "TargetHint", "1"},
        {1, "ImprovedInfravision", "1"},
        {1, "AnimInterpolation", "1"},
        {1, "Crouch", "1"},
        {1, "NewGear", "1"},
        {0, "TargetHint", "0"},
        {0, "ImprovedInfravision", "0"},
        {0, "AnimInterpolation", "0"},
        {0, "Crouch", "0"},
        {0, "NewGear", "0"}, // -newgear remembers the 0 that -noimprovements left
    };
    for (auto &c : cases) {
        files({}, {"TargetHint=1", "ImprovedInfravision=1", "AnimInterpolation=1", "Crouch=1", "NewGear=1"});
        // Set before the load, so that the same rule covers both the overrides and the save after
        // them.
        Zol_opts_remember_all = c.remember_all;
        load(args);
        ASSERT_TRUE(zol_opts_save());
        EXPECT_EQ(saved_value(c.key), c.expected) << c.key << " remembering all: " << c.remember_all;
    }
}

// What a settings write cut short by a kill left beside tarven.cfg (the
// game's temporary file, the launcher's) goes at the next start.
TEST_F(Options, LeftoversOfACutWriteAreRemovedAtTheStart)
{
    // The leftovers say Shader=2, so a load that took its settings from one of them would not end
    // with 0.
    files({}, {"Shader=0"});
    for (const char *name : {"tarven.cfg.tmp", "tarven.cfg.new"})
        write_options_file((dir / "user" / name).string(), {"Shader=2"});
    load({});
    EXPECT_EQ(Zol_shader, 0);
    EXPECT_FALSE(fs::exists(dir / "user" / "tarven.cfg.tmp"));
    EXPECT_FALSE(fs::exists(dir / "user" / "tarven.cfg.new"));
}

TEST_F(Options, FailedSaveKeepsTheOldFile)
{
    std::vector<std::string> old;
    // Twenty short lines come to about 180 bytes, which fits under the limit of 400, while a full
    // save with its control block does not. The repeated Shader lines also look nothing like a
    // real save, so a replaced file would be noticed.
    for (int i = 0; i < 20; i++)
        old.push_back("Shader=" + std::to_string(i % 3));
    files({}, old);
    const std::string before = saved();
    load({});
    int ok, again;
    testing::internal::CaptureStderr(); // into a file: the limit leaves room for the line
    {
        // The limit lasts to the end of this block, so it is lifted before the captured text is
        // read and the files are checked.
        FileSizeLimit limit(400);
        ok = zol_opts_save();
        again = zol_opts_save();
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(saved(), before);
    EXPECT_FALSE(fs::exists(dir / "user" / "tarven.cfg.tmp"));
    // The player is told once, not at every save.
    EXPECT_EQ(err, "Settings: cannot write " + (dir / "user" / "tarven.cfg").string() + ", the file stays as it was\n");
}
