// The fixture's words on the player's path through the front end: every
// help line and default text of the picture screens, the class names and
// descriptions, and the item rows the market lists read as words, never
// as a placeholder.
#include <gtest/gtest.h>

#include <string>

#include "engine/frontend/chargen.h"
#include "engine/frontend/fescreens.h"
#include "tests/support/writers/table_writer.h"
#include "tests/support/writers/text_writer.h"

namespace {

void expect_words(int n, const char *where)
{
    std::string t = fixture_engine_text(n);
    EXPECT_FALSE(t.empty()) << where << ": text " << n;
    EXPECT_EQ(t.find("Engine"), std::string::npos) << where << ": text " << n << " is \"" << t << "\"";
}

void expect_features(const fe_screen_feature *f, int n, const char *where)
{
    for (int i = 0; i < n; i++)
        if (f[i].help >= 0)
            expect_words(f[i].help, where);
}

TEST(FixtureWords, ScreensClassesAndItemsReadAsWords)
{
    const struct {
        const fe_screen *s;
        const char *name;
    } screens[] = {{&S1, "race"},   {&S2, "class"},    {&S3, "abilities"}, {&S4, "name"},
                   {&Town, "town"}, {&Tower, "tower"}, {&Mk, "market"}};
    for (const auto &s : screens) {
        if (s.s->default_text >= 0)
            expect_words(s.s->default_text, s.name);
        expect_features(s.s->features, s.s->n_features, s.name);
    }
    expect_features(Town_features, 6, "town");
    expect_features(Town_first_features, 2, "first town");
    expect_features(Mk_popup_features, 5, "quantity window");
    for (const cg_class &c : Cg_classes) {
        expect_words(c.name_text, "class name");
        expect_words(c.desc_text, "class description");
    }
    for (const std::string &lines : {guarded_item_lines(), character_item_lines({})})
        EXPECT_EQ(lines.find("name=\"Item "), std::string::npos);
}

} // namespace
