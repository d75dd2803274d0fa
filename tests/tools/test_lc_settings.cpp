// The tools' settings: the table in step with the game's, the settings
// files read and rewritten as the game keeps them, the language choice,
// INI values and the user folder.
#include "tools/common/lc_settings.h"
#include "tools/common/lc_ini.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/base/settings.h"
#include "platform/plat.h"
#include "tests/support/guards/env_var.h"
#include "tests/support/guards/file_limit.h"
#include "tests/support/setups/run_log.h"
#include "tools/common/wg_sdl.h"

namespace {

// Every Folder makes a new directory when constructed and removes it with its contents when it
// goes out of scope, so tests share no files.
struct Folder {
    std::string dir = make_temp_dir("lcset");
    ~Folder() { remove_tree(dir); }
    std::string path(const std::string &name) const { return dir + "/" + name; }
    void write(const std::string &name, const std::string &text) const
    {
        // The stream truncates an old file, so a loop can write the same name again. It is closed
        // at the end of the statement, before a loader opens the file, and binary mode keeps \r\n
        // as given.
        std::ofstream(path(name), std::ios::binary) << text;
    }
};

int value(const lc_settings &s, const char *key)
{
    int row = lc_opt_index(key);
    // ASSERT_GE cannot be used in a function that returns a value, so the failure is recorded here
    // and the return below keeps -1 from being used as an index. -999 lies outside the ranges of
    // the menu rows.
    EXPECT_GE(row, 0) << key;
    return row < 0 ? -999 : s.values[row];
}

// The option menus' two tables (Improvements and Graphics), key, menu text
// and range: what the launcher shows must be what the game's menus show.
struct menu_row {
    const char *key, *label;
    int min, max;
    // The name at index v is the text for value v; it is empty for check boxes, which have no
    // value names.
    std::vector<std::string> names;
};
// The order matters: the test walks the settings table and compares its n-th check box with the
// n-th row here. A new check box needs its row at the same place.
const menu_row Improvement_rows[] = {
    {"ImprovedPhysics", "Improved physics", 0, 1, {}},
    {"ImprovedJump", "Improved jump controls", 0, 1, {}},
    {"Crouch", "Crouch", 0, 1, {}},
    {"ImprovedAI", "Improved AI", 0, 1, {}},
    {"CasterAI", "Caster AI", 0, 1, {}},
    {"ImprovedBody", "Improved 3D body", 0, 1, {}},
    {"TargetHint", "Target hint", 0, 1, {}},
    {"SafeMusic", "Streaming safe music", 0, 1, {}},
    {"MissSound", "Miss sound", 0, 1, {}},
    {"RulebookItems", "Rulebook items", 0, 1, {}},
    {"MaxHpOnLevelUp", "Maximum HP on level up", 0, 1, {}},
    {"InvisibilityRules", "Invisibility rules", 0, 1, {}},
    {"VerboseCombatLog", "Verbose combat log", 0, 1, {}},
    {"RestoredDragon", "The dragon Ilvenastrix", 0, 1, {}},
    {"NewGear", "New gear", 0, 1, {}},
    {"LichPhylactery", "The phylactery of the lich", 0, 1, {}},
    {"ClassGear", "Single class mage and thief gear", 0, 1, {}},
    {"HiddenCurses", "Hidden curses", 0, 1, {}},
    {"EdrickBody", "The body of Edrick", 0, 1, {}},
    {"SceneryTraps", "Traps in scenery", 0, 1, {}},
};
// With min 0, the number of names is max + 1. RenderScale runs from 0 to 6 and has seven names, so
// value 0 is x1/2 and value 6 is x6.
const menu_row Graphics_rows[] = {
    {"GpuRenderer", "Renderer", 0, 1, {"Software", "GPU"}},
    {"AnimInterpolation", "Animation interpolation", 0, 1, {"Off", "On"}},
    {"Lowres43", "4:3 screen", 0, 1, {"Off", "On"}},
    {"ImprovedLighting", "Improved lighting", 0, 1, {"Off", "On"}},
    {"ImprovedOcclusion", "Improved occlusion", 0, 1, {"Off", "On"}},
    {"RenderScale", "Internal resolution", 0, 6, {"x1/2", "x1", "x2", "x3", "x4", "x5", "x6"}},
    {"UpscaledTextures", "Upscaled textures", 0, 1, {"Off", "On"}},
    {"UpscaledMovies", "Upscaled movies", 0, 1, {"Off", "On"}},
    {"ImprovedModels", "Improved models", 0, 1, {"Off", "On"}},
    {"Anisotropic", "Anisotropic filtering", 0, 1, {"Off", "On"}},
    {"AmbientOcclusion", "Ambient occlusion", 0, 1, {"Off", "On"}},
    {"Shader", "Shader", 0, 2, {"Off", "Subtle", "VGA"}},
    {"ImprovedInfravision", "Improved infravision", 0, 1, {"Off", "On"}},
};

} // namespace

TEST(LcOpts, EqualsTheGamesOptionsTableKeyForKeyTheHeadingAside)
{
    // These are pointers into Lc_opts, not copies, so subtracting Lc_opts from one gives its row
    // number, which the loop below compares with lc_opt_index.
    std::vector<const lc_option *> keyed;
    int headings = 0;
    for (int i = 0; i < Lc_n_opts; i++) {
        if (Lc_opts[i].name)
            keyed.push_back(&Lc_opts[i]);
        else
            headings++;
    }
    EXPECT_EQ(Lc_n_opts, 35);
    EXPECT_EQ(headings, 1);
    // 35 rows less one heading leave 34 keys. The count is asserted because the loop below indexes
    // keyed up to OPTS_COUNT.
    ASSERT_EQ((int)keyed.size(), OPTS_COUNT);
    for (int i = 0; i < OPTS_COUNT; i++) {
        SCOPED_TRACE(Opts[i].name);
        EXPECT_STREQ(keyed[i]->name, Opts[i].name);
        EXPECT_EQ(keyed[i]->def, Opts[i].def);
        EXPECT_EQ(keyed[i]->min, Opts[i].min);
        EXPECT_EQ(keyed[i]->max, Opts[i].max);
        // Row number and option number differ after the heading at row 13: option 12 is row 12,
        // but option 13 is row 14. Code that indexes values must go through lc_opt_index.
        EXPECT_EQ(lc_opt_index(Opts[i].name), (int)(keyed[i] - Lc_opts));
    }
}

TEST(LcOpts, ShowsTheOptionMenusRowsWithTheirTextsAndValueNames)
{
    // Check boxes in the Improvements group, in menu order.
    int k = 0;
    for (int i = 0; i < Lc_n_opts; i++) {
        if (Lc_opts[i].kind != LC_KIND_CHECK || !Lc_opts[i].name)
            continue;
        // The bound is asserted before k is used, so an extra check box fails the test instead of
        // reading past the array. The count after the loop catches a missing one.
        ASSERT_LT(k, (int)(sizeof Improvement_rows / sizeof Improvement_rows[0]));
        const menu_row &m = Improvement_rows[k++];
        EXPECT_STREQ(Lc_opts[i].name, m.key);
        EXPECT_STREQ(Lc_opts[i].label, m.label);
    }
    EXPECT_EQ(k, 20);
    k = 0;
    for (int i = 0; i < Lc_n_opts; i++) {
        if (Lc_opts[i].kind != LC_KIND_CHOICE)
            continue;
        ASSERT_LT(k, 13);
        const menu_row &m = Graphics_rows[k++];
        SCOPED_TRACE(m.key);
        EXPECT_STREQ(Lc_opts[i].name, m.key);
        EXPECT_STREQ(Lc_opts[i].label, m.label);
        EXPECT_EQ(Lc_opts[i].min, m.min);
        EXPECT_EQ(Lc_opts[i].max, m.max);
        // The sizes must agree before the loop compares names, since it runs over the expected
        // names and would not notice extra labels.
        ASSERT_EQ(lc_n_labels(Lc_opts[i].choice_row), (int)m.names.size());
        for (int v = 0; v < (int)m.names.size(); v++)
            EXPECT_EQ(lc_label(Lc_opts[i].choice_row, v), m.names[v]);
    }
    EXPECT_EQ(k, 13);
    int heading = -1;
    for (int i = 0; i < Lc_n_opts; i++)
        if (!Lc_opts[i].name)
            heading = i;
    EXPECT_EQ(heading, 13);
    EXPECT_STREQ(Lc_opts[heading].label, "Restored and new content");
    EXPECT_EQ(Lc_opts[34].kind, LC_KIND_HIDDEN) << "KillXpMessage has no control";
    // A choice row without labels, or a value outside a row's range, gives an empty string and not
    // null, so the result can be used as text without a test.
    EXPECT_STREQ(lc_label(0, 0), "");
    EXPECT_STREQ(lc_label(5, 0), "");
    EXPECT_STREQ(lc_label(4, 7), "");
    EXPECT_STREQ(lc_label(1, -1), "");
    EXPECT_EQ(lc_n_labels(0), 0);
}

TEST(LcSettings, ReadsTheUserFileOverTheInstallFileAndClamps)
{
    Folder f;
    // The install file sets values that differ from the table's defaults, so a row can tell which
    // layer its result came from: the user file, then this file, then the table.
    f.write("default.cfg", "RenderScale=2\nShader=2\nCrouch=0\n");
    // A value not taken as it stands is told on standard output.
    struct row {
        const char *user;
        const char *key;
        int expect;
        const char *told;
    } rows[] = {
        {"RenderScale=9\n", "RenderScale", 6, "RenderScale=9 is out of range (0..6); 6 is used"},
        {"RenderScale=-2\n", "RenderScale", 0, "RenderScale=-2 is out of range (0..6); 0 is used"},
        {"Shader=abc\n", "Shader", 0, "Shader=abc is not a number; 0 is used"},
        {"Shader=1\r\n", "Shader", 1, ""},
        {"", "Shader", 2, ""}, // from default.cfg
        {"", "Crouch", 0, ""},
        {"Crouch=1\n", "Crouch", 1, ""},
        {"ImprovedPathfinding=0\n", "ImprovedAI", 0, ""},
        {"ImprovedPathfinding=7\n", "ImprovedAI", 1, ""},
        {"improvedai=0\n", "ImprovedAI", 1, ""},   // keys are exact
        {"ImprovedAI = 0\n", "ImprovedAI", 1, ""}, // "ImprovedAI " is another key
        {"RenderScale\n", "RenderScale", 2, ""},   // no '='
        {"RenderScale=99999999999999999999\n", "RenderScale", 6,
         "RenderScale=99999999999999999999 is out of range (0..6); 6 is used"},
        {"RenderScale=1", "RenderScale", 1, ""}, // no line end at the end
        {"Language=fr\n", "Shader", 2, "Language=fr is no language of the game; the line is ignored"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.user);
        f.write("tarven.cfg", r.user);
        lc_settings s;
        // Capturing must start before the load and end before the checks, so that out holds just
        // what this load printed.
        testing::internal::CaptureStdout();
        lc_settings_load(&s, f.path("default.cfg").c_str(), f.path("tarven.cfg").c_str());
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(value(s, r.key), r.expect);
        EXPECT_EQ(s.values[13], 0) << "the heading row";
        // The complete output is compared, so a second message, or one for a row that expects
        // none, fails too. The message names the file that held the value.
        EXPECT_EQ(out, *r.told ? "INFO " + f.path("tarven.cfg") + ": " + r.told + "\n" : "");
    }
    lc_settings s;
    // Missing files are no error: the table's defaults stand, the heading's slot is 0 and the
    // language is English.
    lc_settings_load(&s, f.path("none.cfg").c_str(), f.path("missing.cfg").c_str());
    for (int i = 0; i < Lc_n_opts; i++)
        EXPECT_EQ(s.values[i], Lc_opts[i].name ? Lc_opts[i].def : 0) << i;
    EXPECT_EQ(s.lang, 0);
}

TEST(LcSettings, LinesOfAnyLengthStayWhole)
{
    // A long line's tail is part of that line, not a line of its own.
    Folder f;
    std::string long_value(5000, 'x');
    // "Comment=" and 291 letters make 299 characters, so a reader taking 299 at a time would see
    // RenderScale=0 as the start of a line and accept it.
    std::string text = "Comment=" + std::string(291, 'y') + "RenderScale=0\n" + "Binding=" + long_value +
                       "\nShader=2\n";
    f.write("tarven.cfg", text);
    lc_settings s;
    lc_settings_load(&s, "", f.path("tarven.cfg").c_str());
    // 3 is the table's default, as no install file is given. A 0 would mean that the tail of the
    // long line had been read as a setting.
    EXPECT_EQ(value(s, "RenderScale"), 3);
    EXPECT_EQ(value(s, "Shader"), 2);
    ASSERT_EQ(lc_settings_save(&s, f.path("tarven.cfg").c_str()), 1);
    std::vector<std::string> lines = split_lines(read_text(f.path("tarven.cfg")));
    ASSERT_GE(lines.size(), 3u);
    // Both long lines must come back unbroken and in their places; the keys that the file lacked
    // follow after them.
    EXPECT_EQ(lines[0], "Comment=" + std::string(291, 'y') + "RenderScale=0");
    EXPECT_EQ(lines[1], "Binding=" + long_value);
    EXPECT_EQ(lines[2], "Shader=2");
}

TEST(LcSettings, LanguageComesFromTheUserFileThenTheInstallFile)
{
    Folder f;
    // An unknown language in the user file falls back to the install file, so es with fr gives 1.
    // SetupLanguage counts when the install file has no Language line. A blank after the equals
    // sign is part of the value, so " es" is no language.
    struct row {
        const char *install, *user;
        int expect;
    } rows[] = {
        {"Language=es\n", "Language=fr\n", 1},
        {"", "", 0},
        {"SetupLanguage=es\n", "", 1},
        {"Language=en\nSetupLanguage=es\n", "", 0},
        {"Language=es\n", "Language=en\n", 0},
        {"", "Language=es\nLanguage=en\n", 0}, // the last line wins
        {"", "Language=en\nLanguage=de\n", 0},
        {"", "Language=es\r\n", 1},
        {"", "Language= es\n", 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.install) + "|" + r.user);
        f.write("default.cfg", r.install);
        f.write("tarven.cfg", r.user);
        // Two functions work out the language, lc_ui_lang alone and lc_settings_load along with
        // the values. They must agree on every row, and the load also stores its result in s.lang.
        EXPECT_EQ(lc_ui_lang(f.path("default.cfg").c_str(), f.path("tarven.cfg").c_str()), r.expect);
        lc_settings s;
        EXPECT_EQ(lc_settings_load(&s, f.path("default.cfg").c_str(), f.path("tarven.cfg").c_str()), r.expect);
        EXPECT_EQ(s.lang, r.expect);
    }
    f.write("default.cfg", "SetupLanguage=es\n");
    // A null user path is allowed, and the install file then decides alone.
    EXPECT_EQ(lc_ui_lang(f.path("default.cfg").c_str(), nullptr), 1);
    EXPECT_STREQ(lc_lang_code(1), "es");
    EXPECT_STREQ(lc_lang_code(0), "en");
    // The two directions treat the unknown differently: an unknown number becomes "en", but an
    // unknown code becomes -1, so a caller can tell it from English, which is 0. Codes match
    // exactly, in case and blanks.
    EXPECT_STREQ(lc_lang_code(7), "en");
    EXPECT_EQ(lc_lang_from_code("en"), 0);
    EXPECT_EQ(lc_lang_from_code("es"), 1);
    EXPECT_EQ(lc_lang_from_code("ES"), -1);
    EXPECT_EQ(lc_lang_from_code("es "), -1);
    EXPECT_EQ(lc_lang_from_code(nullptr), -1);
}

TEST(LcSettings, SaveKeepsUnknownLinesInPlaceAndWritesEachKeyOnce)
{
    Folder f;
    // Shader and Language appear twice and ImprovedAI stands under its old key, with foreign lines
    // between them. Saving has to settle all three without moving the lines it does not know.
    f.write("tarven.cfg", "KeyForward=17\n"
                          "Shader=0\n"
                          "ImprovedPathfinding=0\n"
                          "Language=en\n"
                          "# a note\n"
                          "Shader=2\n"
                          "Language=es\n"
                          "KeyBack=31\n");
    lc_settings s;
    lc_settings_load(&s, "", f.path("tarven.cfg").c_str());
    EXPECT_EQ(value(s, "ImprovedAI"), 0);
    EXPECT_EQ(value(s, "Shader"), 2) << "the later line wins on reading";
    EXPECT_EQ(s.lang, 1);
    s.values[lc_opt_index("Shader")] = 1;
    s.lang = 0;
    ASSERT_EQ(lc_settings_save(&s, f.path("tarven.cfg").c_str()), 1);
    std::vector<std::string> lines = split_lines(read_text(f.path("tarven.cfg")));
    std::vector<std::string> head(lines.begin(), lines.begin() + 5);
    // A repeated key keeps the place of its first line, with the new value, and its later line
    // goes. Eight lines become five: the second Shader, the second Language and
    // ImprovedPathfinding are dropped.
    EXPECT_EQ(head, (std::vector<std::string>{"KeyForward=17", "Shader=1", "Language=en", "# a note", "KeyBack=31"}));
    int ai = 0, shader = 0, lang = 0;
    for (const std::string &l : lines) {
        // rfind with position 0 tests whether the line starts with the key, so a key in the middle
        // of a line does not count.
        EXPECT_NE(l.rfind("ImprovedPathfinding=", 0), 0u) << "the old key is dropped";
        ai += l == "ImprovedAI=0";
        shader += l.rfind("Shader=", 0) == 0;
        lang += l.rfind("Language=", 0) == 0;
    }
    EXPECT_EQ(ai, 1);
    EXPECT_EQ(shader, 1);
    EXPECT_EQ(lang, 1);
    // Of the table's 34 keys just Shader had a line to rewrite, so 33 are appended, ImprovedAI=0
    // among them.
    EXPECT_EQ(lines.size(), 5u + 33u) << "the other table keys appended";
    // The new text goes through tarven.cfg.new, which must not remain after a successful save.
    EXPECT_FALSE(std::ifstream(f.path("tarven.cfg.new")).good());
}

TEST(LcSettings, SaveIntoAMissingFileWritesTheTableThenTheLanguage)
{
    Folder f;
    lc_settings s;
    lc_settings_load(&s, "", "");
    s.lang = 1;
    ASSERT_EQ(lc_settings_save(&s, f.path("tarven.cfg").c_str()), 1);
    std::vector<std::string> lines = split_lines(read_text(f.path("tarven.cfg")));
    // 34 keys in the order of the game's table and one Language line make 35; the heading writes
    // none.
    ASSERT_EQ(lines.size(), 35u);
    int k = 0;
    for (int i = 0; i < OPTS_COUNT; i++)
        EXPECT_EQ(lines[k++], std::string(Opts[i].name) + "=" + std::to_string(Opts[i].def));
    EXPECT_EQ(lines[34], "Language=es");
}

TEST(LcSettings, AFailedSaveKeepsTheOldFile)
{
    Folder f;
    // The line of 3000 characters takes the file past the limit of 1000 bytes set below. The save
    // has to copy that line, so it fails before the new file is complete.
    std::string old = "KeyForward=17\n" + std::string(3000, '#') + "\nShader=2\n";
    f.write("tarven.cfg", old);
    lc_settings s;
    lc_settings_load(&s, "", f.path("tarven.cfg").c_str());
    s.values[lc_opt_index("Shader")] = 0;
    {
        FileSizeLimit limit(1000);
        EXPECT_EQ(lc_settings_save(&s, f.path("tarven.cfg").c_str()), 0);
    }
    EXPECT_EQ(read_text(f.path("tarven.cfg")), old);
    EXPECT_FALSE(std::ifstream(f.path("tarven.cfg.new")).good()) << "the temporary is removed";

    // An old file that cannot be read is not replaced by one without its lines.
    mkdir(f.path("dir.cfg").c_str(), 0755);
    EXPECT_EQ(lc_settings_save(&s, f.path("dir.cfg").c_str()), 0);
    // A folder that does not exist.
    EXPECT_EQ(lc_settings_save(&s, f.path("no/tarven.cfg").c_str()), 0);
}

TEST(LcIni, FindsValuesBySectionAndKey)
{
    Folder f;
    // Blanks around the key and before the value are dropped, but those after the value are kept.
    // The first equals sign ends the key, so token is abc=def. The second [server] header
    // continues the first one's section.
    f.write("content.ini", "top = first\n"
                           "[server]\r\n"
                           "  url   =   https://example.test/  \r\n"
                           "; url = commented\n"
                           "# token = no\n"
                           "token=abc=def\n"
                           "[other]\n"
                           "url = elsewhere\n"
                           "[server]\n"
                           "late = yes\n" +
                               std::string("long = ") + std::string(3000, 'z') + "\n");
    // The empty section name means the lines before the first header. It is no fallback: top is
    // not found under server. Sections and keys match by case.
    struct row {
        const char *section, *key;
        int found;
        std::string value;
    } rows[] = {
        {"", "top", 1, "first"},           {"server", "url", 1, "https://example.test/  "},
        {"server", "token", 1, "abc=def"}, {"other", "url", 1, "elsewhere"},
        {"server", "late", 1, "yes"},      {"server", "top", 0, ""},
        {"Server", "url", 0, ""},          {"server", "URL", 0, ""},
        {"missing", "url", 0, ""},         {"server", "long", 1, std::string(3000, 'z')},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.section) + "/" + r.key);
        char out[4096];
        EXPECT_EQ(lc_ini_get(f.path("content.ini").c_str(), r.section, r.key, out, sizeof out), r.found);
        // out is not initialized, so this also shows that a failed lookup leaves an empty string
        // in it.
        EXPECT_EQ(std::string(out), r.value);
    }
    char small[5];
    // A value that does not fit is cut and still counts as found: five bytes hold four characters
    // and the terminator.
    EXPECT_EQ(lc_ini_get(f.path("content.ini").c_str(), "other", "url", small, sizeof small), 1);
    EXPECT_STREQ(small, "else");
    EXPECT_EQ(lc_ini_get(f.path("none.ini").c_str(), "", "top", small, sizeof small), 0);
}

TEST(LcUserFolder, IsThePreferenceFolderTheGameUses)
{
    std::string home = make_temp_dir("lcpref");
    ASSERT_FALSE(home.empty());
    // The variable must be set before both calls, as both folders are expected beneath it; this
    // also keeps the test out of the user's real data folder.
    EnvVar data_home("XDG_DATA_HOME", home.c_str());
    char game[1024], tools[1024];
    ASSERT_EQ(plat_pref_dir("TARVEN-ZOL", game, sizeof game), 1);
    ASSERT_EQ(wg_pref_dir("TARVEN-ZOL", tools, sizeof tools), 1);
    EXPECT_STREQ(tools, game);
    EXPECT_EQ(std::string(tools), home + "/TARVEN-ZOL");
    char small[8];
    // The path does not fit in 8 bytes. The call fails with an empty string and no shortened path,
    // which would name a different folder.
    EXPECT_EQ(wg_pref_dir("TARVEN-ZOL", small, sizeof small), 0);
    EXPECT_STREQ(small, "");
    remove_tree(home);
}
