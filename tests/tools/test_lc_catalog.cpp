// The tools' catalog: pairs read from catalog text, the lookup by English
// text, and the built-in catalog shared with the game.
#include "tools/common/lc_catalog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/builtin_catalog.h"
#include "tools/common/lc_settings.h"

TEST(LcCatalog, StoresPairsWithASpanishTextAndTurnsEscapesIntoBytes)
{
    // The doubled backslashes reach the loader as written escapes. \xe9 must become the two UTF-8
    // bytes C3 A9, and the unknown \q stays as it is. The gender line changes nothing, and the
    // last line has no line end.
    const char *text = "# comment\r\n"
                       "id: port.a\r\n"
                       "en: Open\r\n"
                       "tr: Abrir\r\n"
                       "\n"
                       "id: port.b\n"
                       "en: Empty\n"
                       "tr:\n"
                       "id: port.c\n"
                       "en: Line\\none\\ttab \\\\ back \\x41\\xe9 \\q\n"
                       "tr: L\\xednea\n"
                       "gender: f\n"
                       "id: port.d\n"
                       "en: Open\n"
                       "tr: Second\n"
                       "\n"
                       "en: No id before\n"
                       "tr:  Two blanks\n"
                       "\n"
                       "en: Last\n"
                       "tr: \xC3\x9Altimo";
    // Five pairs are counted: both Open entries, the escaped line, the one without an id and the
    // last. Empty has no Spanish text and is left out.
    EXPECT_EQ(lc_catalog_load(text), 5);
    EXPECT_EQ(lc_catalog_count(), 5);
    struct row {
        const char *en, *expect;
    } rows[] = {
        {"Open", "Abrir"},  // the first pair wins
        {"Empty", "Empty"}, // an empty tr: line is no pair
        {"Line\none\ttab \\ back A\xC3\xA9 \\q", "L\xC3\xADnea"},
        {"No id before", " Two blanks"}, // one blank after the colon is skipped
        {"Last", "\xC3\x9Altimo"},       // the end of the text stores the pair
        {"Missing", "Missing"},
        {"", ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.en);
        EXPECT_STREQ(lc_tr(1, r.en), r.expect);
        // This compares pointers, not characters: with language 0 the argument comes back
        // uncopied, so the result lives as long as the argument does.
        EXPECT_EQ(lc_tr(0, r.en), r.en) << "English gives the argument itself";
    }
    EXPECT_EQ(lc_has_tr("Open"), 1);
    EXPECT_EQ(lc_has_tr("Empty"), 0);
    const char *missing = "Missing";
    // A text without an entry also comes back as the same pointer, while a null argument gives an
    // empty string.
    EXPECT_EQ(lc_tr(1, missing), missing);
    EXPECT_STREQ(lc_tr(1, nullptr), "");

    // Loading null drops the stored pairs. The catalog is shared by the whole program, so the
    // tests end with this call to leave nothing for the next one.
    EXPECT_EQ(lc_catalog_load(nullptr), 0);
    EXPECT_STREQ(lc_tr(1, "Open"), "Open");
    EXPECT_EQ(lc_has_tr("Open"), 0);
}

TEST(LcCatalog, GrowsPastItsFirstTable)
{
    std::string text;
    for (int i = 0; i < 3000; i++)
        text += "id: port.n" + std::to_string(i) + "\nen: t" + std::to_string(i) + "\ntr: s" + std::to_string(i) + "\n";
    EXPECT_EQ(lc_catalog_load(text.c_str()), 3000);
    // The first and the last pair are looked up, so entries stored before the table grew must
    // still be found afterwards.
    EXPECT_STREQ(lc_tr(1, "t0"), "s0");
    EXPECT_STREQ(lc_tr(1, "t2999"), "s2999");
    lc_catalog_load(nullptr);
}

TEST(LcCatalog, TheBuiltInCatalogIsTheGamesAndHoldsEveryWindowText)
{
    // The sizes must match first, because memcmp below reads that many bytes from both arrays.
    ASSERT_EQ(Lang_port_es_size, Zol_builtin_catalog_size);
    EXPECT_EQ(std::memcmp(Lang_port_es, Zol_builtin_catalog, Lang_port_es_size), 0);
    // The byte after the counted size is a zero, so the array can also be read as a C string.
    EXPECT_EQ(Lang_port_es[Lang_port_es_size], 0);
    EXPECT_GT(lc_catalog_load_n(Lang_port_es, Lang_port_es_size), 300);

    // Every label of the settings table and its choices.
    for (int i = 0; i < Lc_n_opts; i++) {
        // Rows without a label have no text to translate. The heading has one and is checked like
        // the others.
        if (!Lc_opts[i].label)
            continue;
        EXPECT_EQ(lc_has_tr(Lc_opts[i].label), 1) << Lc_opts[i].label;
        for (int k = 0; k < lc_n_labels(Lc_opts[i].choice_row); k++) {
            const char *t = lc_label(Lc_opts[i].choice_row, k);
            // Names that read the same in Spanish need no entry.
            if (std::strcmp(t, "GPU") && std::strcmp(t, "Software") && std::strcmp(t, "VGA") && t[0] != 'x') {
                EXPECT_EQ(lc_has_tr(t), 1) << t;
            }
        }
    }
    // The launcher's own texts.
    for (const char *t :
         {"Version %s", "Improvements", "Graphics", "Language", "Check for updates at start (once a day)", "&Play",
          "Check for &updates", "&Close", "&Update...", "The software renderer", "ignores these settings.",
          "A new release of TARVEN-ZOL is available: %s (installed: %s).", "Cannot start %s.",
          "The settings cannot be written to %s.", "OK"})
        EXPECT_EQ(lc_has_tr(t), 1) << t;
    // The & mark is part of the lookup key, and the Spanish text carries its own mark. Changing a
    // label's mark in the code therefore needs the same change in the catalog.
    EXPECT_STREQ(lc_tr(1, "&Play"), "&Jugar");
    lc_catalog_load(nullptr);
}
