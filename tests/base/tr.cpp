// Translation: program strings, names, ids, female forms, item tokens, the
// checked format lookup and the engine texts of the active language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/2d/font.h"
#include "engine/base/args.h"
#include "engine/base/text.h"
#include "engine/base/datafiles.h"
#include "engine/base/language.h"
#include "engine/base/translate.h"
#include "engine/character/character.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/lang_writers.h"

namespace fs = std::filesystem;

namespace {

// The binding of the character's sex byte that the game makes at start.
const uint8_t *const Program_char_sex = &Zol_char.sex;

// English engine texts of the tests: "Text 0" .. "Text 978".
std::vector<std::string> English_texts;

// A catalog file in the data folder's "lang", Spanish active, and engine
// texts loaded from English_texts.
struct TrTest : ::testing::Test {
    // The folder name includes the test's name, so two tests never use the same catalog.
    fs::path root;
    // The sex picked during character creation, 1 for female. It has no effect until a test points
    // Zol_lang_sex_ptr at it.
    int creation_sex = 0;
    // Takes the place of the character record's sex byte; SetUp binds it for each test.
    uint8_t char_sex = 0;

    void SetUp() override
    {
        root = lang_dirs_open(std::string("tarven_tr_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // With no creation choice set, char_sex decides the female forms.
        Zol_lang_sex_ptr = nullptr;
        Zol_lang_char_sex = &char_sex;
        zol_lang_set(ZOL_LANG_ENGLISH);
        // Rebuilt each time because some tests change entries or overwrite the whole list.
        English_texts.clear();
        for (int i = 0; i < N_TEXT_STRINGS; i++)
            English_texts.push_back("Text " + std::to_string(i));
    }

    // Returns the module to the state before any text was loaded. English comes first, while the
    // pointers the module uses are still valid.
    void TearDown() override
    {
        zol_lang_set(ZOL_LANG_ENGLISH);
        // Both pointers may lead into this fixture object, which is about to be destroyed.
        Zol_lang_sex_ptr = nullptr;
        Zol_lang_char_sex = nullptr;
        // The entries may point into English_texts, which the next SetUp clears, so none may stay
        // behind.
        for (int i = 0; i < N_TEXT_STRINGS; i++) {
            Text_string[i] = nullptr;
            Text_en[i] = nullptr;
        }
        Text_ready = 0;
        // Neither 0 nor 1, so no sex counts as the one the table was built for.
        Text_female = -1;
        lang_dirs_close(root.string());
    }

    // Replaces the whole catalog. The tests write it before they choose Spanish, so the file is
    // there when the language needs it.
    void catalog(const std::string &text) { write_file((root / "data" / "lang" / "es.catalog").string(), text); }

    // What load_text does at its end, with the test's English texts.
    void load_texts()
    {
        // Points into the strings themselves, so English_texts must not change between here and
        // the call below, which takes over the English texts and translates the table if a
        // language is already active.
        for (int i = 0; i < N_TEXT_STRINGS; i++)
            Text_string[i] = English_texts[i].c_str();
        zol_lang_text_loaded();
    }
};

} // namespace

// ---- English ----

TEST_F(TrTest, EnglishReturnsTheVeryInputAndLoadsNoCatalog)
{
    // The catalog does hold a translation of this text, so the unchanged results come from the
    // language and not from a missing entry.
    catalog(catalog_entry_text("port.a", "Open", "Abrir"));
    const char *text = "Open";
    // EXPECT_EQ on two char pointers compares addresses: with English the caller gets back its own
    // pointer, not an equal copy.
    EXPECT_EQ(zol_tr(text), text);
    EXPECT_EQ(zol_tr_sex(text, 1), text);
    EXPECT_EQ(zol_tr_name(text), text);
    EXPECT_EQ(zol_tr_name_plural(text), text);
    EXPECT_EQ(zol_tr_id("port.a", text), text);
    EXPECT_EQ(zol_tr_fmt(text), text);
    EXPECT_EQ(zol_tr(nullptr), nullptr);
    EXPECT_EQ(zol_name_gender(text), 0);
    EXPECT_EQ(zol_lang_table_used(), 0);
    EXPECT_EQ(zol_lang_table_language(), ZOL_LANG_ENGLISH);
    EXPECT_FALSE(lang_logged("LANG:"));
}

// ---- Lookups ----

TEST_F(TrTest, ProgramStringsNamesAndIds)
{
    // The key's prefix decides which lookup sees an entry: port. for program strings, tbl. for
    // names and gab. for ids. After the key come the English text, the translation and, if given,
    // gender and plural.
    catalog(catalog_entry_text("port.a", "Open", "Abrir") +
            catalog_entry_text("tbl.x", "Lantern", "Linterna", "f", "Linternas") +
            catalog_entry_text("tbl.y", "Club", "Garrote", "m") + catalog_entry_text("gab.hi", "Hello", "Hola") +
            catalog_entry_text("gab.any", "", "Cualquiera"));
    zol_lang_set(ZOL_LANG_SPANISH);

    EXPECT_STREQ(zol_tr("Open"), "Abrir");
    const char *missing = "Not in the catalog";
    // A text without a translation comes back as the same pointer, so a caller never gets null for
    // it.
    EXPECT_EQ(zol_tr(missing), missing);
    const char *empty = "";
    EXPECT_EQ(zol_tr(empty), empty);
    EXPECT_EQ(zol_tr_name(missing), missing);
    EXPECT_STREQ(zol_tr("Cannot open file ZOLE.TEX"), "No se puede abrir el archivo ZOLE.TEX")
        << "built-in program string";

    EXPECT_STREQ(zol_tr_name("Lantern"), "Linterna");
    EXPECT_STREQ(zol_tr_name_plural("Lantern"), "Linternas");
    EXPECT_STREQ(zol_tr_name_plural("Club"), "Garrote") << "no plural: the translated name";
    EXPECT_STREQ(zol_tr_name_plural("Unknown"), "Unknown");
    EXPECT_EQ(zol_name_gender("Lantern"), ZOL_GENDER_FEM);
    EXPECT_EQ(zol_name_gender("Club"), ZOL_GENDER_MASC);
    EXPECT_EQ(zol_name_gender("Unknown"), 0);
    EXPECT_STREQ(zol_tr_name("Scimitar"), "Cimitarra") << "built-in item name";
    EXPECT_STREQ(zol_tr("Lantern"), "Lantern") << "names and program strings have their own keys";

    EXPECT_STREQ(zol_tr_id("gab.hi", "Hello"), "Hola");
    // The id exists, but the entry was made for another English text, so the translation no longer
    // fits and the caller's text is used.
    EXPECT_STREQ(zol_tr_id("gab.hi", "Hello there"), "Hello there") << "English text differs";
    // An entry with an empty English field matches any text given with the id.
    EXPECT_STREQ(zol_tr_id("gab.any", "Whatever"), "Cualquiera") << "no English to check";
    EXPECT_STREQ(zol_tr_id("gab.none", "Fallback"), "Fallback");
}

TEST_F(TrTest, FemaleFormsFollowTheCreationChoiceThenTheCharacter)
{
    // The first form after "sex:" is the male one, the second the female. The catalog is UTF-8 and
    // the results are Latin-1, so the bytes C3 B3 become F3. Some literals are split after an
    // escape because a following "a" would be read as another hex digit.
    catalog(catalog_entry_text("port.w", "Welcome", "Bienvenid{sex:o|a}") +
            catalog_entry_text("tbl.t", "Thief", "Ladr{sex:\xC3\xB3n|ona}") +
            catalog_entry_text("gab.g", "Good day",
                               "Buen d\xC3\xAD"
                               "a, {sex:se\xC3\xB1or|se\xC3\xB1ora}"));
    zol_lang_set(ZOL_LANG_SPANISH);
    EXPECT_STREQ(zol_tr("Welcome"), "Bienvenido");
    EXPECT_STREQ(zol_tr_name("Thief"), "Ladr\xF3n");
    EXPECT_STREQ(zol_tr_id("gab.g", "Good day"), "Buen d\xED"
                                                 "a, se\xF1or");

    creation_sex = 1;
    // char_sex is still 0 here, so a female form can only come from the creation choice.
    Zol_lang_sex_ptr = &creation_sex;
    EXPECT_EQ(zol_lang_female(), 1) << "before any character exists";
    EXPECT_STREQ(zol_tr("Welcome"), "Bienvenida");
    EXPECT_STREQ(zol_tr_name("Thief"), "Ladrona");
    EXPECT_STREQ(zol_tr_id("gab.g", "Good day"), "Buen d\xED"
                                                 "a, se\xF1ora");

    // Now the two sources disagree: male by the creation choice, female by the character. That
    // shows which one is asked first.
    creation_sex = 0;
    char_sex = 1;
    EXPECT_STREQ(zol_tr("Welcome"), "Bienvenido") << "the creation choice decides while set";
    Zol_lang_sex_ptr = nullptr;
    EXPECT_STREQ(zol_tr("Welcome"), "Bienvenida") << "then the character's sex";

    // Here the caller names the sex, and it overrides the character, which is still female.
    EXPECT_STREQ(zol_tr_sex("Welcome", 0), "Bienvenido");
    EXPECT_STREQ(zol_tr_sex("Welcome", 1), "Bienvenida");

    // With both pointers null there is nobody to ask, and the male form is the default.
    Zol_lang_char_sex = nullptr;
    EXPECT_EQ(zol_lang_female(), 0) << "no character record";
}

TEST_F(TrTest, CharacterRecordOfTheGameDecidesTheFemaleForms)
{
    catalog(catalog_entry_text("port.w", "Welcome", "Bienvenid{sex:o|a}"));
    zol_lang_set(ZOL_LANG_SPANISH);
    // Undoes the fixture's own binding for this test, so the lookups read the game's real record.
    Zol_lang_char_sex = Program_char_sex;
    Zol_char.sex = 1;
    EXPECT_EQ(zol_lang_female(), 1);
    EXPECT_STREQ(zol_tr("Welcome"), "Bienvenida");
    // The byte is written directly and nothing is told of it; the next lookup must read it anew.
    Zol_char.sex = 0;
    EXPECT_STREQ(zol_tr("Welcome"), "Bienvenido");
}

TEST_F(TrTest, SexTextResolvesOnlyWhileALanguageIsActive)
{
    char text[64];
    // The text is changed in place, so it needs a writable buffer and not a literal. With English
    // the marker stays as it is.
    std::snprintf(text, sizeof text, "List{sex:o|a}");
    zol_lang_sex_text(text);
    EXPECT_STREQ(text, "List{sex:o|a}");
    zol_lang_set(ZOL_LANG_SPANISH);
    char_sex = 1;
    zol_lang_sex_text(text);
    EXPECT_STREQ(text, "Lista");
}

// ---- Checked formats ----

TEST_F(TrTest, FormatLookupsNeverTakeOtherConversions)
{
    // Only the first entry keeps its conversions. port.bad swaps them, port.fem adds one in the
    // female form alone, gab.f changes the type, and port.plain has one where the English has
    // none. gab.plain has no English to compare with, so it can be judged only at the lookup.
    catalog(catalog_entry_text("port.ok", "%s has %d gold", "%s tiene %d de oro") +
            catalog_entry_text("port.bad", "%d of %s", "%s de %d") +
            catalog_entry_text("port.fem", "%s is ready", "%s est\xC3\xA1 listo{sex:|%s}") +
            catalog_entry_text("gab.f", "%d coins", "%s monedas") +
            catalog_entry_text("port.plain", "Welcome", "Bienvenido %s") +
            catalog_entry_text("gab.plain", "", "Hola %s"));
    zol_lang_set(ZOL_LANG_SPANISH);
    EXPECT_STREQ(zol_tr_fmt("%s has %d gold"), "%s tiene %d de oro");
    // The returned text is used as a printf format with arguments meant for the English one. "%s
    // de %d" would make printf read the number as a string pointer, so the English stays.
    EXPECT_STREQ(zol_tr_fmt("%d of %s"), "%d of %s");
    EXPECT_STREQ(zol_tr("%d of %s"), "%d of %s") << "refused when the catalog was read";
    EXPECT_STREQ(zol_tr("%s is ready"), "%s is ready") << "the female form is checked too";
    EXPECT_STREQ(zol_tr_id("gab.f", "%d coins"), "%d coins");
    EXPECT_STREQ(zol_tr("Welcome"), "Welcome") << "a conversion where the English has none";
    EXPECT_STREQ(zol_tr_id("gab.plain", "Hello"), "Hello") << "checked against the caller's English";
    // The refusal is logged with the entry's key and its English text, so that a translator can
    // find it.
    EXPECT_TRUE(lang_logged("LANG: port.bad: the translation has other printf conversions than \"%d of %s\""));
    char buf[64];
    // The use the check exists for: the translated format takes the same arguments in the same
    // order.
    std::snprintf(buf, sizeof buf, zol_tr_fmt("%s has %d gold"), "Ana", 5);
    EXPECT_STREQ(buf, "Ana tiene 5 de oro");
}

// ---- Item tokens ----

TEST(TrItemTokens, TokensTakeTheNamePluralGenderAndQuantity)
{
    // The function gets all it needs as arguments, so no language or catalog is set. The plural is
    // used for any quantity but 1, if there is one that is not empty. The name's first letter
    // turns small, also in Latin-1: C9 becomes E9, but D7, the multiplication sign, is no letter
    // and stays. Tokens without a bar, unclosed ones and unknown ones are left as they are, and a
    // null name gives an empty text.
    struct Case {
        const char *text;
        const char *name;
        const char *plural;
        int gender;
        int quantity;
        const char *out;
    } cases[] = {
        {"You take {item}.", "Lantern", "Lanterns", 0, 1, "You take lantern."},
        {"You take {item}.", "Lantern", "Lanterns", 0, 2, "You take lanterns."},
        {"You take {item}.", "Lantern", "", 0, 2, "You take lantern."},
        {"You take {item}.", "Lantern", nullptr, 0, 3, "You take lantern."},
        {"{item}", "\xC9pica", nullptr, 0, 1, "\xE9pica"},
        {"{item}", "\xD7x", nullptr, 0, 1, "\xD7x"},
        {"{item:el|la} {item}", "Linterna", nullptr, ZOL_GENDER_FEM, 1, "la linterna"},
        {"{item:el|la} {item}", "Garrote", nullptr, ZOL_GENDER_MASC, 1, "el garrote"},
        {"{qty:una|unas} {item}", "Gema", "Gemas", ZOL_GENDER_FEM, 1, "una gema"},
        {"{qty:una|unas} {item}", "Gema", "Gemas", ZOL_GENDER_FEM, 4, "unas gemas"},
        {"{item:a} {qty:x} {item", "N", nullptr, 0, 1, "{item:a} {qty:x} {item"},
        {"no tokens {name}", "N", nullptr, 0, 1, "no tokens {name}"},
        {"{item}", nullptr, nullptr, 0, 1, ""},
    };
    for (const auto &c : cases) {
        // A fresh buffer for each case, since the tokens are replaced in place.
        char buf[128];
        std::snprintf(buf, sizeof buf, "%s", c.text);
        zol_lang_item_tokens(buf, sizeof buf, c.name, c.plural, c.gender, c.quantity);
        EXPECT_STREQ(buf, c.out) << c.text << " / " << (c.name ? c.name : "(none)") << " x" << c.quantity;
    }
}

TEST(TrItemTokens, ResultIsCutToTheCallersBuffer)
{
    // Twelve bytes hold eleven characters and the closing zero, so the name is cut after
    // "averyveryve" and the "!!" behind it is lost.
    char buf[12];
    std::snprintf(buf, sizeof buf, "{item}!!");
    zol_lang_item_tokens(buf, sizeof buf, "Averyveryverylongname", nullptr, 0, 1);
    EXPECT_STREQ(buf, "averyveryve");
    std::string big = "{item}" + std::string(2000, 'z');
    std::vector<char> b(big.begin(), big.end());
    b.push_back(0);
    zol_lang_item_tokens(b.data(), b.size(), "x", nullptr, 0, 1);
    // The buffer has room for more than 2000 characters, yet the result ends at 1023: there is a
    // limit besides the caller's size.
    EXPECT_EQ(std::strlen(b.data()), 1023u);
}

TEST_F(TrTest, ItemTextUsesTheCatalogNamePluralAndGender)
{
    catalog(catalog_entry_text("tbl.l", "Lantern", "Linterna", "f", "Linternas") +
            catalog_entry_text("tbl.c", "Club", "Garrote", "m"));
    char buf[128];
    std::snprintf(buf, sizeof buf, "Coges {item}");
    zol_lang_item_text(buf, sizeof buf, "Lantern", 2);
    // The tokens are still in the buffer, so the same call can be repeated below once Spanish is
    // active.
    EXPECT_STREQ(buf, "Coges {item}") << "nothing with English";

    zol_lang_set(ZOL_LANG_SPANISH);
    zol_lang_item_text(buf, sizeof buf, "Lantern", 2);
    EXPECT_STREQ(buf, "Coges linternas");
    // The template is written again because the call before replaced its tokens.
    std::snprintf(buf, sizeof buf, "{item:El|La} {item}");
    zol_lang_item_text(buf, sizeof buf, "Lantern", 1);
    EXPECT_STREQ(buf, "La linterna");
    std::snprintf(buf, sizeof buf, "{item:El|La} {item}");
    // Three clubs, but the entry has no plural, so the name itself is used. Its gender "m" picks
    // the first article.
    zol_lang_item_text(buf, sizeof buf, "Club", 3);
    EXPECT_STREQ(buf, "El garrote");
}

// ---- Engine texts ----

TEST_F(TrTest, EngineTextsFollowTheLanguageAndBack)
{
    // The number in the key is the index in Text_string. Entry 5 gives an English text other than
    // the loaded one, so it must not be used; entries 4 and 6 give none and are taken unchecked.
    catalog(catalog_entry_text("tex.3", "Text 3", "Texto 3", "m") + catalog_entry_text("tex.4", "", "Texto 4") +
            catalog_entry_text("tex.5", "Other English", "Texto 5", "f") +
            catalog_entry_text("tex.6", "", "List{sex:o|a}", "f"));
    load_texts();
    EXPECT_STREQ(Text_string[3], "Text 3");
    EXPECT_STREQ(Text_en[3], "Text 3");

    zol_lang_set(ZOL_LANG_SPANISH);
    EXPECT_STREQ(Text_string[3], "Texto 3");
    EXPECT_STREQ(Text_string[4], "Texto 4") << "no English field: used";
    EXPECT_STREQ(Text_string[5], "Text 5") << "other English text: not used";
    EXPECT_STREQ(Text_string[6], "Listo");
    EXPECT_STREQ(Text_string[7], "Text 7");
    EXPECT_EQ(zol_text_gender(3), ZOL_GENDER_MASC);
    // An entry whose text was refused lends no gender either; otherwise an English text would be
    // treated as feminine.
    EXPECT_EQ(zol_text_gender(5), 0);
    EXPECT_EQ(zol_text_gender(6), ZOL_GENDER_FEM);
    EXPECT_STREQ(zol_lang_text_en(3), "Text 3");
    // Indexes outside 0 to 978 give an empty string, not null, on both sides of the range.
    EXPECT_STREQ(zol_lang_text_en(979), "");
    EXPECT_STREQ(zol_lang_text_en(-1), "");
    // The form is made for the sex given, while the table goes on holding "Listo" for the male
    // character.
    EXPECT_STREQ(zol_lang_text_sex(6, 1), "Lista");
    EXPECT_STREQ(zol_lang_text_sex(5, 1), "Text 5");
    EXPECT_STREQ(zol_lang_text_sex(979, 0), "");

    zol_lang_set(ZOL_LANG_ENGLISH);
    // The addresses are compared: with English, the table points at the saved English texts
    // themselves.
    for (int i = 0; i < N_TEXT_STRINGS; i++)
        ASSERT_EQ(Text_string[i], Text_en[i]) << i;
    EXPECT_STREQ(Text_string[978], "Text 978");
    EXPECT_STREQ(zol_lang_text_sex(3, 0), "Text 3");
}

TEST_F(TrTest, TextsLoadedWhileSpanishIsAlreadyChosen)
{
    catalog(catalog_entry_text("tex.0", "Text 0", "Texto 0"));
    // The variable is set directly, before there is any text to translate, so the translation has
    // to happen at the end of the load.
    Zol_language = ZOL_LANG_SPANISH; // as the options loader sets it
    load_texts();
    EXPECT_STREQ(Text_string[0], "Texto 0");
}

TEST_F(TrTest, SexChangeSwitchesTheEngineTextsAtTheNextFrame)
{
    catalog(catalog_entry_text("tex.6", "", "List{sex:o|a}") +
            catalog_entry_text("port.w", "Welcome", "Bienvenid{sex:o|a}"));
    load_texts();
    zol_lang_set(ZOL_LANG_SPANISH);
    EXPECT_STREQ(Text_string[6], "Listo");
    char_sex = 1;
    // Text_string holds ready texts, made for one sex. Writing the byte alone cannot change them;
    // a sync or a lookup has to notice it.
    EXPECT_STREQ(Text_string[6], "Listo") << "until the next frame";
    // Compares the present sex with the one the table was built for and rebuilds it; Text_female
    // then records the new one.
    zol_lang_sync();
    EXPECT_STREQ(Text_string[6], "Lista");
    EXPECT_EQ(Text_female, 1);

    char_sex = 0;
    // This lookup takes the place of the frame's sync: it sees that the sex has changed, and the
    // engine text checked next has been rebuilt by it.
    EXPECT_STREQ(zol_tr("Welcome"), "Bienvenido");
    EXPECT_STREQ(Text_string[6], "Listo") << "a program-string lookup rebuilds too";
}

TEST_F(TrTest, EngineTextWithOtherConversionsStaysEnglish)
{
    // Changed before load_texts, because the table takes pointers into these strings.
    English_texts[48] = "%s %s!";
    English_texts[49] = "%s and %s";
    English_texts[50] = "Plain text";
    // Entry 48 has %d for the first %s and is refused. Entry 49 has other words between the same
    // two conversions, which is allowed.
    catalog(catalog_entry_text("tex.48", "", "%d %s!") + catalog_entry_text("tex.49", "", "%s, %s") +
            catalog_entry_text("tex.50", "", "Texto %s"));
    load_texts();
    zol_lang_set(ZOL_LANG_SPANISH);
    EXPECT_STREQ(Text_string[48], "%s %s!");
    EXPECT_STREQ(Text_string[49], "%s, %s");
    EXPECT_STREQ(Text_string[50], "Plain text") << "a conversion where the English has none";
    // A lookup for a given sex makes the same check, so it cannot bring the refused text back.
    EXPECT_STREQ(zol_lang_text_sex(48, 0), "%s %s!");
    EXPECT_TRUE(lang_logged("LANG: tex.48: the translation has other printf conversions"));
}

TEST_F(TrTest, LanguageChangedBehindTheModuleDropsNoTextUnderTheEngine)
{
    catalog(catalog_entry_text("tex.2", "", "Texto 2"));
    load_texts();
    zol_lang_set(ZOL_LANG_SPANISH);
    EXPECT_STREQ(Text_string[2], "Texto 2");
    Zol_language = ZOL_LANG_ENGLISH; // set directly, not through zol_lang_set
    // Any lookup will do, even one that finds nothing: it compares Zol_language with the language
    // of the catalog table. The table is then emptied, and by that time the engine texts must be
    // English again, or the engine would go on showing texts of a table that is gone.
    zol_tr("anything");
    EXPECT_EQ(zol_lang_table_used(), 0);
    EXPECT_STREQ(Text_string[2], "Text 2");
}

TEST_F(TrTest, EnglishTextsOutliveTheLoadedTextBlock)
{
    catalog(catalog_entry_text("tex.1", "Text 1", "Texto 1"));
    load_texts();
    // Overwrites the strings the table pointed at, and the loop below clears the pointers too.
    // From here on the English texts can only come from the copy made when they were loaded.
    English_texts.assign(N_TEXT_STRINGS, std::string(40, '#')); // the block is gone
    for (int i = 0; i < N_TEXT_STRINGS; i++)
        Text_string[i] = nullptr;
    zol_lang_set(ZOL_LANG_SPANISH);
    EXPECT_STREQ(Text_string[1], "Texto 1");
    EXPECT_STREQ(Text_string[2], "Text 2");
    zol_lang_set(ZOL_LANG_ENGLISH);
    EXPECT_STREQ(Text_string[1], "Text 1");
}

// ---- Program strings of the engine ----

TEST_F(TrTest, ErrorMessagesShowInTheActiveLanguage)
{
    // No catalog is written here, so the Spanish message comes from the translations built into
    // the program.
    zol_lang_set(ZOL_LANG_SPANISH);
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            gr_init_font("no-such-font.fnt");
        },
        ::testing::ExitedWithCode(1), "Error: No se puede abrir el archivo de fuente no-such-font.fnt");
}

namespace {

// The C string literals passed to zol_tr or zol_tr_fmt in one source file
// (adjacent literals joined, the usual escapes resolved).
void wrapped_literals(const std::string &src, const std::string &file, std::vector<std::string> *out)
{
    // Two passes, because the opening bracket is part of the search text: "zol_tr(" does not match
    // a call of zol_tr_fmt.
    for (const char *call : {"zol_tr(", "zol_tr_fmt("}) {
        size_t at = 0;
        while ((at = src.find(call, at)) != std::string::npos) {
            // The literal may start on the next line.
            size_t p = at + std::strlen(call);
            while (p < src.size() && (src[p] == ' ' || src[p] == '\n'))
                p++;
            // A call with a variable, or the function's own declaration, has no literal to check.
            // Going on from p, which is past the call's name, keeps the search from finding the
            // same place again.
            if (p >= src.size() || src[p] != '"') {
                at = p;
                continue;
            }
            std::string text;
            // Each round takes one literal and the spaces behind it; if another quote follows, it
            // belongs to the same string, as in C.
            while (p < src.size() && src[p] == '"') {
                for (p++; p < src.size() && src[p] != '"'; p++) {
                    char c = src[p];
                    // The character after a backslash is taken at once, so an escaped quote does
                    // not end the literal. Apart from n and t it stands for itself, which covers
                    // quotes and backslashes.
                    if (c == '\\' && p + 1 < src.size()) {
                        char e = src[++p];
                        c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    }
                    text += c;
                }
                p++;
                while (p < src.size() && (src[p] == ' ' || src[p] == '\n'))
                    p++;
            }
            // The file name is put in front so that a failure can say where the text stands; the
            // test cuts it off at the first ": ".
            out->push_back(file + ": " + text);
            at = p;
        }
    }
}

} // namespace

TEST_F(TrTest, EveryWrappedProgramStringHasItsSpanishText)
{
    zol_lang_set(ZOL_LANG_SPANISH);
    std::vector<std::string> found;
    for (const char *dir : {"engine", "platform", "tools"}) {
        fs::path base = fs::path(TARVEN_SOURCE_DIR) / dir;
        // A recursive iterator throws on a folder that does not exist, so such a folder is
        // skipped.
        if (!fs::exists(base))
            continue;
        for (const auto &f : fs::recursive_directory_iterator(base)) {
            std::string ext = f.path().extension().string();
            if (ext != ".cpp" && ext != ".h")
                continue;
            std::vector<uint8_t> bytes = read_file(f.path().string());
            wrapped_literals(std::string(bytes.begin(), bytes.end()), f.path().filename().string(), &found);
        }
    }
    // Guards the loop below: if the scan found nothing, it would pass without checking a single
    // text.
    EXPECT_GE(found.size(), 10u);
    for (const auto &item : found) {
        // Only the first ": " is the separator; a later one belongs to the text, as in an error
        // message.
        std::string text = item.substr(item.find(": ") + 2);
        // Compares addresses, since a text without a translation comes back as the caller's own
        // pointer. A Spanish text spelled just like the English one therefore still counts as
        // present.
        EXPECT_NE(zol_tr(text.c_str()), text.c_str()) << "no Spanish text for " << item;
    }
}
