// Language catalogs: text conversion, the catalog format, sex forms, the
// printf conversion check, the table, the folder search and loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/args.h"
#include "engine/base/builtin_catalog.h"
#include "engine/base/datafiles.h"
#include "engine/base/language.h"
#include "engine/base/translate.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/lang_writers.h"

namespace fs = std::filesystem;

namespace {

// Converts into a buffer filled with X, so that the ending zero must come from zol_lang_convert
// and not from cleared memory. The default size has room for the longest text and its zero.
std::string convert(const std::string &in, int dialogue = 0, size_t size = ZOL_LANG_TEXT_MAX + 1)
{
    std::vector<char> out(size + 1, 'X');
    int n = zol_lang_convert(out.data(), size, in.c_str(), dialogue);
    // The returned count leaves out the ending zero, also when the text was cut.
    EXPECT_EQ((size_t)n, std::strlen(out.data()));
    return out.data();
}

// A fresh temporary root with the language folders of every kind, and the
// engine's directories pointed into it.
struct LangTest : ::testing::Test {
    fs::path root;

    void SetUp() override
    {
        // The folder carries the name of the running test, so two tests never meet in the same
        // files.
        root = lang_dirs_open(
            std::string("tarven_lang_") + ::testing::UnitTest::GetInstance()->current_test_info()->name(), "install");
        fs::create_directories(root / "user");
        fs::create_directories(root / "install");
        // The table is global and outlives a test. Asking for English empties it, so each test
        // starts without entries from the one before.
        Zol_language = ZOL_LANG_ENGLISH;
        zol_lang_ensure(ZOL_LANG_ENGLISH);
    }

    void TearDown() override
    {
        // The language goes back to English before the folders are removed, so no Spanish table is
        // left for the next test.
        Zol_language = ZOL_LANG_ENGLISH;
        zol_lang_ensure(ZOL_LANG_ENGLISH);
        lang_dirs_close(root.string());
    }

    // Parses catalog text into an empty table.
    int parse(const std::string &text)
    {
        // The reset makes the returned count and later lookups speak of this text alone. A test
        // that wants to add to the table calls zol_lang_parse directly.
        zol_lang_reset();
        return zol_lang_parse(text.data(), text.size());
    }
};

// "<prefix><i>" (built without operator+, which g++ 12 misreports at -O2).
std::string numbered(const char *prefix, int i)
{
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

// Program strings are found by their English text, not by their id. The key is one kind character
// followed by that text in its converted 8-bit form.
const catalog_entry *port(const std::string &english)
{
    return zol_lang_lookup((std::string(1, ZOL_LANG_KEY_PORT) + english).c_str());
}

// The same scheme for names, with a kind character of its own, so that a name and a program string
// with equal English stay two entries.
const catalog_entry *tbl(const std::string &english)
{
    return zol_lang_lookup((std::string(1, ZOL_LANG_KEY_TBL) + english).c_str());
}

} // namespace

// ---- Text conversion ----

struct ConvertCase {
    const char *what;
    std::string in;
    // 1 also turns words such as {name} into single control characters; 0 leaves them as they are.
    int dialogue;
    std::string out;
};

TEST(LangConvert, CatalogValuesBecomeTheGamesEightBitText)
{
    // Dialogue words become the codes 0x09 to 0x11, whatever their case: "Hi {Name}!" gives "Hi",
    // a space, 0x09 and "!". A broken sequence gives one question mark for the bytes that belong
    // together, so E4 B8 followed by "a" is "?a", while FF FE gives two. Some literals are split
    // in two because a hex escape takes in all the hex digits that follow: "\x80b" would be read
    // as one escape.
    const ConvertCase cases[] = {
        {"ASCII stays", "Hello, world 123", 0, "Hello, world 123"},
        {"newline and tab escapes", "a\\nb\\tc", 0, "a\nb\tc"},
        {"hex escape gives the letter A", "\\x41\\x6a", 0, "Aj"},
        {"hex escape in capitals", "\\xC9", 0, "\xC9"},
        {"escaped other character is itself", "\\q\\\\\\{", 0, "q\\{"},
        {"backslash at the end stays", "end\\", 0, "end\\"},
        {"hex escape without digits gives x", "\\xZ1", 0, "xZ1"},
        {"Latin-1 letter", "caf\xC3\xA9", 0, "caf\xE9"},
        {"no-break space is a space",
         "a\xC2\xA0"
         "b",
         0, "a b"},
        {"U+2019 gives an apostrophe", "don\xE2\x80\x99t", 0, "don't"},
        {"quotes and dashes", "\xE2\x80\x9Cx\xE2\x80\x9D \xE2\x80\x94 \xE2\x88\x92", 0, "\"x\" - -"},
        {"CJK character gives a question mark", "\xE4\xB8\xAD", 0, "?"},
        {"four-byte character gives a question mark", "\xF0\x9F\x98\x80!", 0, "?!"},
        {"stray continuation byte",
         "a\x80"
         "b",
         0, "a?b"},
        {"truncated sequence stops at its bad byte",
         "\xE4\xB8"
         "a",
         0, "?a"},
        {"invalid lead byte", "\xFF\xFE", 0, "??"},
        {"overlong sequence", "\xC0\xAF", 0, "?"},
        {"sequence cut by the end", "x\xE2\x80", 0, "x?"},
        {"dialogue token with capital N", "Hi {Name}!", 1, "Hi \x09!"},
        {"last dialogue token", "{gentleman}", 1, "\x11"},
        {"every dialogue token", "{name}{class}{classes}{race}{races}{boy}{man}{sir}", 1,
         "\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10"},
        {"unknown word in braces stays", "{sex:a|b} {dragon}", 1, "{sex:a|b} {dragon}"},
        {"tokens stay outside dialogue mode", "{name}", 0, "{name}"},
        {"unclosed brace stays", "{name", 1, "{name"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(convert(c.in, c.dialogue), c.out) << c.what;
}

TEST(LangConvert, OutputIsCutToTheBufferAndTheLimit)
{
    // The size includes the ending zero, so 4 leaves three characters.
    EXPECT_EQ(convert("abcdef", 0, 4), "abc");
    // The cut counts converted characters: six bytes of input would be three letters, and two fit
    // beside the zero.
    EXPECT_EQ(convert("\xC3\xA9\xC3\xA9\xC3\xA9", 0, 3), "\xE9\xE9");
    std::string big(9000, 'a');
    // The buffer could take all 9000 characters, so here the fixed limit does the cutting.
    EXPECT_EQ(convert(big, 0, 10000).size(), (size_t)ZOL_LANG_TEXT_MAX);
}

// ---- Sex forms ----

TEST(LangSex, FormsResolveForEitherSexAndMalformedOnesStay)
{
    // A form needs exactly two choices and a closing brace, with no brace inside. Anything else
    // stays as written, and the search goes on behind it: in the last case the broken form stays
    // and {sex:o|a} after it still resolves.
    struct Case {
        const char *in;
        const char *male;
        const char *female;
    } cases[] = {
        {"Bienvenid{sex:o|a}", "Bienvenido", "Bienvenida"},
        {"{sex:el|la} {sex:amigo|amiga}.", "el amigo.", "la amiga."},
        {"no forms here", "no forms here", "no forms here"},
        {"{sex:a}", "{sex:a}", "{sex:a}"},
        {"{sex:a|b|c}", "{sex:a|b|c}", "{sex:a|b|c}"},
        {"{sex:a|b", "{sex:a|b", "{sex:a|b"},
        {"{sex:{x}|b} ok{sex:o|a}", "{sex:{x}|b} oko", "{sex:{x}|b} oka"},
    };
    for (const auto &c : cases) {
        char m[64], f[64];
        // The resolver rewrites the text in place, so each sex needs its own copy.
        std::snprintf(m, sizeof m, "%s", c.in);
        std::snprintf(f, sizeof f, "%s", c.in);
        zol_lang_sex_resolve(m, 0);
        zol_lang_sex_resolve(f, 1);
        EXPECT_STREQ(m, c.male) << c.in;
        EXPECT_STREQ(f, c.female) << c.in;
    }
}

// ---- printf conversions ----

TEST(LangFormat, TranslationMustTakeTheSameConversions)
{
    // Kind, order, number, length and precision of the conversions must agree, because the
    // translation is printed with the arguments meant for the English text. "%d tiene %s" for "%s
    // has %d" would read a number as a pointer. "%%" takes no argument and may differ freely. "%n"
    // is refused even when both texts have it, since it writes to memory, and so is a lone "%" at
    // the end.
    struct Case {
        const char *en;
        const char *tr;
        int same;
    } cases[] = {
        {"%s has %d gold", "%s tiene %d de oro", 1},
        {"no conversions", "sin conversiones", 1},
        {"100%% done %s", "%s hecho al 100 %%", 1},
        {"%5.2f m", "%5.2f m", 1},
        {"%s has %d", "%d tiene %s", 0},
        {"%s and %s", "%s", 0},
        {"%s", "%s %s", 0},
        {"%d", "%ld", 0},
        {"%s", "%n%s", 0},
        {"%n", "%n", 0},
        {"%d items", "%d objetos al 100%", 0},
        {"plain", "%s", 0},
        {"%.12s", "%s", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zol_lang_same_conversions(c.en, c.tr), c.same) << c.en << " / " << c.tr;
}

// ---- Catalog format ----

struct ParseCase {
    const char *what;
    std::string text;
    // The count the parser returns; entries it drops are not in it.
    int stored;
    char prefix; // 0: look up the key as an id
    std::string key;
    const char *tr; // null: not in the table
};

TEST_F(LangTest, CatalogFormatCases)
{
    // The start of the id chooses the key: port. and tbl. entries go under their English text, the
    // others under the id itself. An entry ends at an empty line, at the next id or at the end of
    // the text, but not at a comment. So in the third case the entry closes without a translation,
    // and the tr line after the gap belongs to nothing. Just one space after the colon is skipped:
    // "tr:  two" gives " two".
    const ParseCase cases[] = {
        {"program string", "id: port.a\nen: Open\ntr: Abrir\n", 1, ZOL_LANG_KEY_PORT, "Open", "Abrir"},
        {"comment between fields keeps the entry", "id: port.a\nen: Open\n# a note\ntr: Abrir\n", 1, ZOL_LANG_KEY_PORT,
         "Open", "Abrir"},
        {"empty line ends the entry", "id: port.a\nen: Open\n\ntr: Abrir\n", 0, ZOL_LANG_KEY_PORT, "Open", nullptr},
        {"entry without tr is not added", "id: gab.x\nen: Hello\n", 0, 0, "gab.x", nullptr},
        {"program string without en is not added", "id: port.a\ntr: Abrir\n", 0, ZOL_LANG_KEY_PORT, "", nullptr},
        {"empty translation of an English text is dropped", "id: gab.x\nen: Hello\ntr:\n", 0, 0, "gab.x", nullptr},
        {"entry by id without en", "id: tex.5\ntr: Cinco\n", 1, 0, "tex.5", "Cinco"},
        {"carriage returns ignored", "id: port.a\r\nen: Open\r\ntr: Abrir\r\n\r\n", 1, ZOL_LANG_KEY_PORT, "Open",
         "Abrir"},
        {"no space after the prefix", "id:port.a\nen:Open\ntr:Abrir", 1, ZOL_LANG_KEY_PORT, "Open", "Abrir"},
        {"only one space skipped", "id: gab.x\ntr:  two", 1, 0, "gab.x", " two"},
        {"end of text ends the entry", "id: gab.x\ntr: fin", 1, 0, "gab.x", "fin"},
        {"unknown lines ignored", "id: gab.x\nnote: hi\ntr: si\n", 1, 0, "gab.x", "si"},
        {"new id ends the previous entry", "id: gab.a\ntr: A\nid: gab.b\ntr: B\n", 2, 0, "gab.b", "B"},
        {"the key is the converted English", "id: port.a\nen: don\xE2\x80\x99t\ntr: no\n", 1, ZOL_LANG_KEY_PORT,
         "don't", "no"},
        {"name by its English text", "id: tbl.fix.1\nen: Club\ntr: Garrote\n", 1, ZOL_LANG_KEY_TBL, "Club", "Garrote"},
        {"format with other conversions is dropped", "id: port.a\nen: %s has %d\ntr: %d tiene %s\n", 0,
         ZOL_LANG_KEY_PORT, "%s has %d", nullptr},
        {"format with the same conversions", "id: port.a\nen: %s has %d\ntr: %s tiene %d\n", 1, ZOL_LANG_KEY_PORT,
         "%s has %d", "%s tiene %d"},
        {"empty id", "id:\ntr: x\n", 0, 0, "", nullptr},
    };
    for (const auto &c : cases) {
        // Each case starts from an empty table, so a key shared with an earlier case cannot hide a
        // failure.
        EXPECT_EQ(parse(c.text), c.stored) << c.what;
        const catalog_entry *e = c.prefix ? zol_lang_lookup((std::string(1, c.prefix) + c.key).c_str())
                                          : zol_lang_lookup(c.key.c_str());
        if (!c.tr) {
            EXPECT_EQ(e, nullptr) << c.what;
        } else {
            // Fatal, because the next line reads through the pointer.
            ASSERT_NE(e, nullptr) << c.what;
            EXPECT_STREQ(e->tr, c.tr) << c.what;
        }
    }
}

TEST_F(LangTest, FieldsOfEachKindOfEntry)
{
    // One entry for each kind of id, with more fields than some kinds keep. What is dropped
    // matters here as much as what is stored.
    std::string text = catalog_entry_text("tbl.fix.1", "Lantern", "Linterna", "f", "Linternas de {Name}") +
                       catalog_entry_text("gab.hello", "Hello {name}", "Hola {Name}{sex:|, querida}", "f") +
                       catalog_entry_text("tex.7", "Seven", "Siete", "m") +
                       catalog_entry_text("port.x", "Sword", "Espada", "f", "Espadas") +
                       catalog_entry_text("misc.y", "", "Otro", "x");
    EXPECT_EQ(parse(text), 5);
    EXPECT_EQ(zol_lang_table_used(), 5);

    const catalog_entry *e = tbl("Lantern");
    ASSERT_NE(e, nullptr);
    // The key already holds the English text, so an entry found by it carries no second copy.
    EXPECT_EQ(e->en, nullptr);
    EXPECT_EQ(e->gender, ZOL_GENDER_FEM);
    EXPECT_STREQ(e->plural, "Linternas de {Name}") << "tokens stay in a plural";

    e = zol_lang_lookup("gab.hello");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->en, "Hello \x09");
    // The sex form is resolved while parsing, into two texts. The empty first choice gives the
    // male one, and ", querida" goes into tr_female only.
    EXPECT_STREQ(e->tr, "Hola \x09");
    EXPECT_STREQ(e->tr_female, "Hola \x09, querida");
    EXPECT_EQ(e->gender, 0) << "only engine texts keep a gender by id";

    e = zol_lang_lookup("tex.7");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->en, "Seven");
    EXPECT_EQ(e->gender, ZOL_GENDER_MASC);

    e = port("Sword");
    ASSERT_NE(e, nullptr);
    // A program string gives up its gender and plural although the catalog text names both, and
    // tr_female stays null without a sex form.
    EXPECT_EQ(e->gender, 0);
    EXPECT_EQ(e->plural, nullptr);
    EXPECT_EQ(e->tr_female, nullptr);

    e = zol_lang_lookup("misc.y");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->gender, 0);
}

TEST_F(LangTest, LongIdsKeepTheir127FirstCharacters)
{
    // An id of 204 characters, well above the limit.
    std::string id = "gab." + std::string(200, 'z');
    EXPECT_EQ(parse("id: " + id + "\ntr: largo\n"), 1);
    EXPECT_NE(zol_lang_lookup(id.substr(0, ZOL_LANG_ID_MAX).c_str()), nullptr);
    // Only the parser shortens an id. A lookup compares the whole key, so a caller with a longer
    // id has to cut it first.
    EXPECT_EQ(zol_lang_lookup(id.c_str()), nullptr);
}

TEST_F(LangTest, SameKeyReplacesTheTextsAndTheTableGrows)
{
    EXPECT_EQ(
        parse(catalog_entry_text("port.a", "Open", "Abrir") + catalog_entry_text("port.b", "Open", "Abre{sex:|la}")),
        2);
    // Both entries were counted as stored above, but their ids play no part in the key: "Open"
    // twice means one place in the table, with the later texts.
    EXPECT_EQ(zol_lang_table_used(), 1);
    EXPECT_STREQ(port("Open")->tr, "Abre");
    EXPECT_STREQ(port("Open")->tr_female, "Abrela");

    std::string many;
    for (int i = 0; i < 5000; i++)
        many += catalog_entry_text(numbered("gab.n", i), "", numbered("t", i));
    // Parsed without the reset that parse() does, so that "Open" is still there while the table
    // grows: 5000 new entries and the old one make 5001.
    EXPECT_EQ(zol_lang_parse(many.data(), many.size()), 5000);
    EXPECT_EQ(zol_lang_table_used(), 5001);
    // Steps of 499 look at eleven entries spread from 0 to 4990.
    for (int i = 0; i < 5000; i += 499) {
        const catalog_entry *e = zol_lang_lookup(numbered("gab.n", i).c_str());
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->tr, numbered("t", i));
    }
    EXPECT_STREQ(port("Open")->tr, "Abre") << "entries survive the growth";
}

// ---- Built-in catalog ----

TEST_F(LangTest, BuiltInCatalogHoldsTheItemNamesAndSoundProgramStrings)
{
    int stored = parse(std::string(Zol_builtin_catalog, Zol_builtin_catalog_size));
    // A repeated key raises the stored count but not the used one, so the two agree only if each
    // key is new.
    EXPECT_EQ(stored, zol_lang_table_used()) << "no key twice";
    int names = 0, gear = 0, programs = 0, ids = 0;
    // Counts the ids in the raw text, independent of the parser, to compare with what it stored.
    // The pattern starts with a newline, so only an id at the start of a line counts, and the
    // first line of the catalog cannot hold one. strstr also needs a zero at the end of the text,
    // while the parser goes by the size.
    const char *p = Zol_builtin_catalog;
    while ((p = std::strstr(p, "\nid: ")) != nullptr) {
        // Steps over the five characters of the pattern, which puts p on the id and keeps the next
        // search from finding the same place.
        p += 5;
        ids++;
        names += std::strncmp(p, "tbl.fix.", 8) == 0;
        gear += std::strncmp(p, "tbl.gear.", 9) == 0;
        programs += std::strncmp(p, "port.", 5) == 0;
    }
    // Fixed totals: adding or removing an item name in the catalog means changing this number, and
    // the one for gear below works the same way.
    EXPECT_EQ(names, 57);
    EXPECT_EQ(gear, 32) << "the names of the new gear";
    EXPECT_EQ(names + gear + programs, ids) << "only item names and program strings";
    EXPECT_EQ(stored, ids) << "every entry is stored (conversions match)";

    const catalog_entry *e = tbl("Club +1");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->tr, "Garrote +1");
    EXPECT_EQ(e->gender, ZOL_GENDER_MASC);
    EXPECT_STREQ(e->plural, "Garrotes +1");
    e = tbl("Cloak of Displacement");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->gender, ZOL_GENDER_FEM);
    // The key has to match the program's message exactly, including the line feeds that the
    // catalog writes as escapes.
    e = port(
        "The game data is not in %s/data.\n\nRun tarven-import again (tarven-import --source <disc folder or image> "
        "--dest %s/data), or start the game with -datadir.");
    ASSERT_NE(e, nullptr);
    EXPECT_NE(std::strstr(e->tr, "est\xE1n en %s/data.\n\n"), nullptr) << e->tr;
}

// ---- Folder search ----

TEST_F(LangTest, FolderSearchOrder)
{
    fs::create_directories(root / "hd");
    lang_set_args({"-langdir", (root / "mine").string(), "-hddir", (root / "hd").string()});
    zol_hd_dir_reset();
    // The expected order of the search, first choice first. The -langdir folder holds catalogs
    // directly, the other places in a lang folder of their own.
    const fs::path places[] = {root / "mine", root / "user" / "lang", root / "hd" / "lang", root / "data" / "lang",
                               root / "install" / "lang"};
    // All five places get the file, then the loop removes each one after it was found. Every pass
    // therefore shows that the next place wins over all those still left.
    for (const auto &p : places)
        write_file((p / "es.catalog").string(), std::string("x"));
    char buf[ZOL_LANG_PATH_MAX + 1];
    for (const auto &p : places) {
        // Success returns the caller's own buffer, and the path in it is used right below, hence
        // the fatal check.
        ASSERT_EQ(zol_lang_path(buf, sizeof buf, "es.catalog"), buf);
        EXPECT_EQ(fs::path(buf), p / "es.catalog");
        fs::remove(p / "es.catalog");
    }
    // With the last copy gone the answer is null.
    EXPECT_EQ(zol_lang_path(buf, sizeof buf, "es.catalog"), nullptr);
}

TEST_F(LangTest, FolderSearchIgnoresCaseAndFoldersAndShortBuffers)
{
    // Both the folder and the file name differ in case from what the search asks for.
    write_file((root / "user" / "LANG" / "ES.Catalog").string(), std::string("x"));
    char buf[ZOL_LANG_PATH_MAX + 1];
    EXPECT_NE(zol_lang_path(buf, sizeof buf, "es.catalog"), nullptr);
    // Eight bytes cannot hold even the file name, and a shortened path would name some other file,
    // so the result is null.
    char tiny[8];
    EXPECT_EQ(zol_lang_path(tiny, sizeof tiny, "es.catalog"), nullptr);
    fs::create_directories(root / "data" / "lang" / "dir.catalog");
    EXPECT_EQ(zol_lang_path(buf, sizeof buf, "dir.catalog"), nullptr) << "a folder is not a file";
}

// ---- Loading ----

TEST_F(LangTest, SpanishWithoutAFileHasTheProgramStringsOnly)
{
    // Nothing wrote a catalog file in this test, so all entries come from the built-in catalog.
    zol_lang_ensure(ZOL_LANG_SPANISH);
    EXPECT_EQ(zol_lang_table_language(), ZOL_LANG_SPANISH);
    int builtin = zol_lang_table_used();
    // More than the 57 item names, since gear names and program strings are in the built-in
    // catalog as well.
    EXPECT_GT(builtin, 57);
    EXPECT_TRUE(lang_logged("LANG: es: " + std::to_string(builtin) + " entries of the program\n"));
    EXPECT_TRUE(lang_logged("LANG: no file es.catalog: the text of the game files stays English\n"));
    EXPECT_NE(tbl("Scimitar"), nullptr);
}

TEST_F(LangTest, CatalogFileEntriesReplaceBuiltInOnes)
{
    // The id port.mine is free to choose: the equal English text is what makes this entry take the
    // place of the built-in one.
    std::string file = catalog_entry_text("port.mine", "Cannot open file ZOLE.TEX", "Sin ZOLE.TEX") +
                       catalog_entry_text("tex.1", "One", "Uno");
    write_file((root / "user" / "lang" / "es.catalog").string(), file);
    zol_lang_ensure(ZOL_LANG_SPANISH);
    // The file has to be read after the built-in catalog, because the later of two equal keys
    // stays.
    EXPECT_STREQ(port("Cannot open file ZOLE.TEX")->tr, "Sin ZOLE.TEX");
    const std::string path = (root / "user" / "lang" / "es.catalog").string();
    EXPECT_TRUE(lang_logged("LANG: " + path + ": 2 entries\n")) << "the replaced entry counts";
}

TEST_F(LangTest, LangdirCatalogWinsOverTheUserFolders)
{
    // The same id with a different text in each place, so the translation found tells which file
    // was loaded.
    write_file((root / "user" / "lang" / "es.catalog").string(), catalog_entry_text("gab.w", "", "user"));
    write_file((root / "mine" / "es.catalog").string(), catalog_entry_text("gab.w", "", "langdir"));
    // The arguments must be in place before the language is loaded, as loading is what searches
    // the folders.
    lang_set_args({"-langdir", (root / "mine").string()});
    zol_lang_ensure(ZOL_LANG_SPANISH);
    ASSERT_NE(zol_lang_lookup("gab.w"), nullptr);
    EXPECT_STREQ(zol_lang_lookup("gab.w")->tr, "langdir");
}

TEST_F(LangTest, SwitchingToEnglishReleasesAndBackLoadsAgain)
{
    write_file((root / "data" / "lang" / "es.catalog").string(), catalog_entry_text("gab.w", "", "v1"));
    zol_lang_ensure(ZOL_LANG_SPANISH);
    EXPECT_STREQ(zol_lang_lookup("gab.w")->tr, "v1");
    // A second request for the language already in the table leaves its entries alone.
    zol_lang_ensure(ZOL_LANG_SPANISH);
    EXPECT_STREQ(zol_lang_lookup("gab.w")->tr, "v1") << "same language: nothing reloaded";

    // The file changes while the old table is still loaded. After the switch to English and back,
    // "v2" can only come from reading the file again.
    write_file((root / "data" / "lang" / "es.catalog").string(), catalog_entry_text("gab.w", "", "v2"));
    zol_lang_ensure(ZOL_LANG_ENGLISH);
    EXPECT_EQ(zol_lang_table_used(), 0);
    EXPECT_EQ(zol_lang_lookup("gab.w"), nullptr);
    zol_lang_ensure(ZOL_LANG_SPANISH);
    ASSERT_NE(zol_lang_lookup("gab.w"), nullptr);
    EXPECT_STREQ(zol_lang_lookup("gab.w")->tr, "v2");
}

TEST_F(LangTest, DamagedCatalogFilesLoadWhatTheyCan)
{
    // The garbage before the first id and the control bytes between the entries match no field and
    // are skipped. The E4 after "bien" starts a sequence that the line end cuts off, so it becomes
    // a question mark. The last entry has no English text and its translation is zero bytes.
    std::string junk = "\xFF\xFE garbage\nid: gab.ok\ntr: bien\xE4\n\x01\x02\nid: port.x\ntr: ";
    // The length is given because a string built from the bare literal would stop at its first
    // zero and add nothing.
    junk += std::string("\0\0\0", 3);
    write_file((root / "data" / "lang" / "es.catalog").string(), junk);
    zol_lang_ensure(ZOL_LANG_SPANISH);
    ASSERT_NE(zol_lang_lookup("gab.ok"), nullptr);
    EXPECT_STREQ(zol_lang_lookup("gab.ok")->tr, "bien?");
}

// ---- Languages ----

TEST(LangCodes, CodesLabelsAndTheirReverse)
{
    EXPECT_STREQ(zol_lang_code(0), "en");
    EXPECT_STREQ(zol_lang_code(1), "es");
    // Numbers outside the list fall back to English, below zero as well as above.
    EXPECT_STREQ(zol_lang_code(7), "en");
    EXPECT_STREQ(zol_lang_code(-1), "en");
    // Labels are in the game's 8-bit text: F1 is one character, not UTF-8.
    EXPECT_STREQ(zol_lang_label(1), "Espa\xF1ol");
    EXPECT_STREQ(zol_lang_label(2), "English");
    EXPECT_EQ(zol_lang_from_code("ES"), 1);
    EXPECT_EQ(zol_lang_from_code("en"), 0);
    EXPECT_EQ(zol_lang_from_code("fr"), -1);
    // The whole code must match, though case does not matter. A part of one, an unknown code and
    // null all give -1, which keeps them apart from English, 0.
    EXPECT_EQ(zol_lang_from_code("e"), -1);
    EXPECT_EQ(zol_lang_from_code(nullptr), -1);
}
