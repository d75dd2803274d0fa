// Item and spell description texts: the number formats, the line
// appender's limits, item bodies on small tables, and the Spanish
// catalog's format sentences.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/fix.h"
#include "engine/character/character.h"
#include "engine/character/charcombat.h"
#include "engine/character/combatframe.h"
#include "engine/data/addedspells.h"
#include "engine/spells/extrafx.h"
#include "engine/ui/desctext.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/table_writer.h"

namespace {

// Builds description texts into caller-supplied buffers and checks them line by line, from the
// single number formats up to whole item and spell bodies. The format tests need no tables, while
// the DescItems tests run on a small object layer that is set up and taken down around each of
// them. Their texts are split by lines_of, which gives no extra entry for a trailing newline, so
// that its size can be compared with the line count returned by the engine. Tests that change the
// character, a repair flag or the console object put the old value back.
std::vector<std::string> lines_of(const char *text)
{
    std::vector<std::string> v;
    std::stringstream in(text);
    std::string l;
    while (std::getline(in, l))
        v.push_back(l);
    return v;
}

// The whole line must match, but it may stand anywhere, so a test does not depend on the lines
// around it.
bool has_line(const std::vector<std::string> &v, const std::string &l)
{
    for (const std::string &x : v)
        if (x == l)
            return true;
    return false;
}

TEST(DescFormat, NumbersDurationsAndDistances)
{
    char b[64];
    // The unit follows the shorter time, and both ends are then cut to whole units: 60 to 3600
    // seconds is "1 to 60 minutes". Ends that become equal are written once, so 120 to 150 seconds
    // is "2 minutes".
    struct {
        int s1, s2;
        const char *want;
    } durations[] = {
        {90, 90, "1 minute"},   {3600, 7200, "1 to 2 hours"}, {30, 45, "30 to 45 seconds"},  {1, 1, "1 second"},
        {59, 59, "59 seconds"}, {120, 150, "2 minutes"},      {60, 3600, "1 to 60 minutes"}, {3600, 3600, "1 hour"},
        {7200, 7200, "2 hours"}};
    for (const auto &c : durations)
        EXPECT_STREQ(desc_duration(b, sizeof b, c.s1, c.s2), c.want) << c.s1 << " " << c.s2;
    // Distances are counted in half feet, and the decimal is left out when it is zero.
    EXPECT_STREQ(desc_distance(b, sizeof b, 25), "12.5 ft");
    EXPECT_STREQ(desc_distance(b, sizeof b, 20), "10 ft");
    // With no dice or no sides only the bonus remains, and a bonus of 0 is then written as "0".
    // Next to real dice a zero bonus is left out.
    EXPECT_STREQ(desc_dice(b, sizeof b, 0, 6, 2), "2");
    EXPECT_STREQ(desc_dice(b, sizeof b, 2, 0, 0), "0");
    EXPECT_STREQ(desc_dice(b, sizeof b, 2, 4, 0), "2d4");
    EXPECT_STREQ(desc_dice(b, sizeof b, 1, 8, -1), "1d8-1");
    EXPECT_STREQ(desc_amounts(b, sizeof b, 3, 3), "3");
    EXPECT_STREQ(desc_amounts(b, sizeof b, 2, 7), "2 to 7");
    EXPECT_STREQ(desc_seconds(b, sizeof b, 0x18000), "1.5");
    EXPECT_STREQ(desc_seconds(b, sizeof b, 0x10000), "1");
    EXPECT_STREQ(desc_seconds(b, sizeof b, 0x4000), "0.3"); // 2.5 tenths round up
    EXPECT_STREQ(desc_effects(b, sizeof b, 0x3), "Armor, Bless");
    // Size 8 leaves seven characters and the terminating zero, so the list is cut right after the
    // separator.
    EXPECT_STREQ(desc_effects(b, 8, 0x3), "Armor, ");
}

TEST(DescFormat, AppenderStopsAtSizeMinusTwoAndCutsLines)
{
    char b[16];
    desc_out d;
    desc_begin(&d, b, sizeof b);
    desc_line(&d, "%s", "0123456789");
    desc_line(&d, "%d", 12345);
    // The first line takes 11 characters with its newline. Of the second, four digits fit before
    // the 15 characters of a 16-byte buffer are used up.
    EXPECT_STREQ(b, "0123456789\n1234");
    // A line that was cut still counts, but one that finds the buffer full does not, so "more"
    // leaves the count at 2.
    EXPECT_EQ(d.lines, 2);
    desc_line(&d, "%s", "more");
    EXPECT_EQ(d.lines, 2);
    desc_begin(&d, b, sizeof b);
    desc_line(&d, "%s", "a long title of many words");
    desc_line(&d, "%s", "x");
    EXPECT_STREQ(b, "a long title of");
    EXPECT_EQ(d.lines, 1);
}

// Every Spanish entry of the descriptions carries the conversions of its
// English text.
TEST(DescFormat, SpanishFormatsKeepTheConversions)
{
    std::ifstream in(TARVEN_SOURCE_DIR "/lang/builtin_es.catalog");
    ASSERT_TRUE(in.good());
    // Matches a whole conversion with its flags, width, precision and length, and also a doubled
    // percent sign. A translation that changes only the width or the length therefore fails too.
    std::regex conv("%[-+ #0]*[0-9]*(\\.[0-9]+)?(ll|l|h)?[a-zA-Z%]");
    auto convs = [&](const std::string &s) {
        // The list keeps the order of the conversions, because the arguments are passed by
        // position and an exchanged pair would read the wrong ones.
        std::vector<std::string> v;
        for (std::sregex_iterator i(s.begin(), s.end(), conv), e; i != e; ++i)
            v.push_back(i->str());
        return v;
    };
    std::string line, id, en;
    int desc = 0;
    while (std::getline(in, line)) {
        // The id and the English text are remembered until the translation line of the same entry
        // arrives, so they have to come before it.
        if (line.rfind("id: ", 0) == 0)
            id = line.substr(4);
        else if (line.rfind("en: ", 0) == 0)
            en = line.substr(4);
        else if (line.rfind("tr: ", 0) == 0 && id.rfind("port.desc.", 0) == 0) {
            desc++;
            EXPECT_EQ(convs(line.substr(4)), convs(en)) << id << ": " << en;
        }
    }
    // Without a lower bound the test would pass on a catalog in which no entry was recognised.
    EXPECT_GT(desc, 200);
}

// Gives each test fresh tables with a few prepared items, and a character marked as not valid. The
// old mark is saved in SetUp and put back in TearDown, since the character is a global.
class DescItems : public testing::Test {
protected:
    int keep_valid = 0;
    static void SetUpTestSuite() { objlayer_root("tarven-desc"); }
    void SetUp() override
    {
        objlayer_begin();
        // With the spells the program adds (56 to 61, the Spiritual Hammer 58).
        std::string ported;
        // The lines are numbered from 0 and a null result ends the list.
        for (int n = 0; zol_spell_port_line(n); n++)
            ported += std::string(zol_spell_port_line(n)) + "\n";
        objlayer_tables(character_item_lines({{'W', 6, "damage_dice=0 damage_bonus=2"},
                                              {'W', 7, "attack_type=projectile arrow thrown=0"},
                                              {'W', 8, "fire_wait=1.5"},
                                              {'W', 9, "pc_spell=21"},
                                              {'M', 50, "plot_item=1"},
                                              {'A', 19, "ring"}}) +
                        ported);
        keep_valid = Zol_char.valid;
        Zol_char.valid = 0; // no character: no THAC0 line
    }
    void TearDown() override
    {
        Zol_char.valid = keep_valid;
        objlayer_end();
    }
};

TEST_F(DescItems, BodiesPricesAndLimits)
{
    char b[2048];
    // Kind 5 goes with the W items of the fixture, 15 with A and 16 with M. A count or price of -1
    // leaves that information out, a count above 1 adds "each" to the price, and the sale flag
    // changes "Price" to "Sale price".
    struct {
        int kind, id, count, price, sale;
        std::vector<std::string> want;
    } cases[] = {
        {99, 1, -1, -1, 0, {"?"}},
        {5, -1, -1, -1, 0, {"?"}},
        {5, 6, -1, -1, 0, {fixture_item_name('W', 6), "Damage: 2", "To hit: +0", "Not magic."}},
        {5, 7, -1, 30, 1, {"Arrow for a bow, range 60 ft.", "Not magic.", "Sale price: 30 gold"}},
        {16, 3, 30000, 2000000000, 0, {"Sling Stones", "Item.", "Price: 2000000000 gold each"}},
        {16, 3, 1, 5, 0, {"Price: 5 gold"}},
        {16, 50, -1, -1, 0, {"Quest item. It cannot be dropped or sold."}},
        {16, 110, -1, -1, 0, {"Key."}},
        {15,
         19,
         -1,
         -1,
         0,
         {"Slot: Ring finger", "While worn: Flying.",
          "You fly where you look and can go up and down; you do not fall."}},
    };
    for (const auto &c : cases) {
        int n = zol_desc_item_text(c.kind, c.id, c.count, c.price, c.sale, b, sizeof b);
        std::vector<std::string> got = lines_of(b);
        EXPECT_EQ(n, (int)got.size()) << b;
        // Only the listed lines are required and others may be present. The unknown items are the
        // exception: their text must be the question mark alone, which the check below the loop
        // makes sure of.
        for (const std::string &w : c.want)
            EXPECT_TRUE(has_line(got, w)) << c.kind << "." << c.id << " lacks \"" << w << "\" in:\n" << b;
        if (c.want.size() == 1 && c.want[0] == "?") {
            EXPECT_EQ(got.size(), 1u);
        }
    }
    // The hand weapon of many effects lists them and explains none.
    zol_desc_item_text(5, 54, -1, -1, 0, b, sizeof b);
    std::vector<std::string> hand = lines_of(b);
    int listed = 0;
    // The comparison yields 0 or 1, so the sum is the number of lines that begin with this prefix.
    for (const std::string &l : hand)
        listed += l.rfind("In the hand: ", 0) == 0;
    EXPECT_EQ(listed, 1) << b;
    EXPECT_FALSE(has_line(hand, "+1 to attack rolls.")) << b;
    // A THAC0 when the character has one.
    Zol_char.valid = 1;
    int thac0 = 0;
    // The expected number comes from the character code itself, so this tests that the text shows
    // the value, not how it is worked out.
    ASSERT_TRUE(zol_char_weapon_thac0(6, &thac0));
    zol_desc_item_text(5, 6, -1, -1, 0, b, sizeof b);
    EXPECT_TRUE(has_line(lines_of(b), "THAC0: " + std::to_string(thac0))) << b;
    Zol_char.valid = 0;
    // A 24-byte buffer: the title first, lines cut, never beyond the buffer.
    char small[24];
    for (int id : {3, 50}) {
        int n = zol_desc_item_text(16, id, 30000, 2000000000, 0, small, sizeof small);
        std::vector<std::string> got = lines_of(small);
        EXPECT_EQ(n, (int)got.size()) << small;
        // 23 characters and the terminating zero fill the 24 bytes.
        EXPECT_LE(std::strlen(small), 23u);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got[0], id == 3 ? "Sling Stones" : fixture_item_name('M', 50));
    }
}

// The attack times: a melee swing lasts at least 1 s, a speed weapon's is
// halved, a shot waits its fire_wait unless the rate repair is off.
TEST_F(DescItems, AttackTimesFollowTheTimingRules)
{
    char b[2048];
    // The last case needs both strings: the wanted line proves that a text was still built, and
    // the absent one that only the shot time is gone. Weapon 9 shows the halving, from the minimum
    // of 1 s to 0.5 s.
    struct {
        int id, missile_rate;
        const char *want, *absent;
    } cases[] = {
        {6, 1, "Melee weapon, 1 s for each attack.", nullptr},
        {8, 1, "Melee weapon, 1.5 s for each attack.", nullptr},
        {9, 1, "Melee weapon, 0.5 s for each attack.", nullptr},
        {7, 1, "0.3 s for each shot.", nullptr},
        {7, 0, "Arrow for a bow, range 60 ft.", "0.3 s for each shot."},
    };
    // The repair flag is a global that each row overwrites, so it is kept here and put back after
    // the loop.
    const int keep = Zol_fix_missile_rate;
    for (const auto &c : cases) {
        Zol_fix_missile_rate = c.missile_rate;
        zol_desc_item_text(5, c.id, -1, -1, 0, b, sizeof b);
        std::vector<std::string> got = lines_of(b);
        EXPECT_TRUE(has_line(got, c.want)) << c.id << " lacks \"" << c.want << "\" in:\n" << b;
        if (c.absent) {
            EXPECT_FALSE(has_line(got, c.absent)) << c.id << ":\n" << b;
        }
    }
    Zol_fix_missile_rate = keep;
}

TEST_F(DescItems, SpellTexts)
{
    char b[2048];
    // An invalid spell number gives one line with a question mark, as an unknown item does.
    EXPECT_EQ(zol_desc_spell_text(-1, -1, b, sizeof b), 1);
    EXPECT_STREQ(b, "?");
    // The second argument is the caster level: level 5 gives 5d6, and the text also names the
    // upper limit of 10d6.
    int n = zol_desc_spell_text(32, 5, b, sizeof b);
    std::vector<std::string> got = lines_of(b);
    EXPECT_EQ(n, (int)got.size());
    ASSERT_GE(got.size(), 5u) << b;
    EXPECT_EQ(got[0], "Lightning Bolt");
    EXPECT_TRUE(has_line(got, "Bounces off walls. After a bounce it can hit you.")) << b;
    EXPECT_TRUE(has_line(got, "Deals 5d6 electric damage.")) << b;
    EXPECT_TRUE(has_line(got, "With more caster levels: up to 10d6.")) << b;
    EXPECT_TRUE(has_line(got, "Area: Each creature on its line")) << b;
}

// The Spiritual Hammer (58) tells the time left only while the player
// holds it.
TEST_F(DescItems, TheHeldHammerShowsItsTimeLeft)
{
    char b[2048];
    const std::string held = "You hold it now: 2 minutes and 5 seconds are left.";
    object *keep = ConsoleObject;
    ConsoleObject = &Objects[0];
    zol_desc_spell_text(58, 5, b, sizeof b);
    EXPECT_TRUE(has_line(lines_of(b), "It ends when you take another item or a spell into your hand.")) << b;
    EXPECT_FALSE(has_line(lines_of(b), held)) << b;
    // The extra state is matched to the object by its signature, so this is copied before the end
    // time is set.
    Xfx[0].signature = Objects[0].signature;
    // F1_0 is one second of game time, so 125 of them are 2 minutes and 5 seconds.
    Xfx[0].hammer_end = GameTime + 125 * F1_0;
    zol_desc_spell_text(58, 5, b, sizeof b);
    EXPECT_TRUE(has_line(lines_of(b), held)) << b;
    // Cleared so that no later test finds the hammer still in the player's hand.
    Xfx[0].hammer_end = 0;
    ConsoleObject = keep;
}

} // namespace
