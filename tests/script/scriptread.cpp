// The readers of script statements: numbers, operands, comparisons, IF
// lists and texts, over assembled bodies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/text.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/script/scriptread.h"
#include "engine/world/plotflags.h"
#include "tests/support/writers/script_writer.h"

namespace {

// The readers work on a script_run, so the fixture builds one over a body without any script file.
// Tests overwrite the global character and text table, and both are saved and put back whole.
struct ScriptReadTest : testing::Test {
    std::vector<uint8_t> bytes;
    script_run r{};
    zol_char saved_char;
    const char *saved_text[N_TEXT_STRINGS];

    void SetUp() override
    {
        saved_char = Zol_char;
        // Copies the table's pointers, not the strings, which is enough because the tests replace
        // entries and don't write into them.
        std::memcpy(saved_text, Text_string, sizeof saved_text);
        zol_srand(7);
    }
    void TearDown() override
    {
        Zol_char = saved_char;
        std::memcpy(Text_string, saved_text, sizeof saved_text);
    }
    // A run over the body (a zero byte after it, as the cache keeps it),
    // without a speaker.
    script_run &run(const std::vector<uint8_t> &b)
    {
        // The run only points into this vector, so the copy has to outlive the call. The returned
        // reference is always the same r: a second call changes what an earlier reference sees.
        // The pointer is taken after the zero is added, since adding it may move the bytes.
        bytes = b;
        bytes.push_back(0);
        r = script_run{};
        // A cleared run would have 0 here, which is the index of a real object.
        r.obj = -1;
        r.script = 12;
        r.body = bytes.data();
        // The size leaves out the added zero, so a reader that goes past the body shows up as a
        // position beyond size.
        r.size = (int32_t)b.size();
        return r;
    }
};

} // namespace

TEST_F(ScriptReadTest, NumbersReadHexadecimalUpToTheirZeroAndNeverPastTheBody)
{
    // A value keeps its low 16 bits, so 12345 becomes 0x2345. Only the first 15 characters count:
    // thirteen zeros and "1f" give 0x1f, and the last "ff" is skipped. The position still moves
    // past the zero, 17 + 1 = 18. Without a zero the reader stops at the end of the body.
    const struct {
        std::vector<uint8_t> b;
        uint16_t value;
        int32_t pos;
    } cases[] = {
        {ScriptAsm().numstr("3ff").b, 0x3ff, 4},
        {ScriptAsm().numstr("ffff").b, 0xffff, 5},
        {ScriptAsm().numstr("12345").b, 0x2345, 6},
        {ScriptAsm().numstr("xyz").b, 0, 4},
        {ScriptAsm().numstr("00000000000001fff").b, 0x1f, 18},
        {ScriptAsm().numstr("").b, 0, 1},
        {{'a', 'b'}, 0xab, 2},
        {{}, 0, 0},
    };
    for (const auto &c : cases) {
        script_run &x = run(c.b);
        EXPECT_EQ(zol_script_number(&x), c.value) << std::string(c.b.begin(), c.b.end());
        EXPECT_EQ(x.pos, c.pos);
    }
}

TEST_F(ScriptReadTest, RandomOperandsStayInTheirRangeEvenReversed)
{
    // An upper end of 0 counts as 1, and reversed ends are swapped: 5 and 0 give 1 to 5, and 0 and
    // 0 give 0 to 1.
    const struct {
        const char *lo, *hi;
        int min, max;
    } cases[] = {
        {"5", "0", 1, 5}, {"3", "3", 3, 3}, {"2", "6", 2, 6}, {"9", "4", 4, 9}, {"4", "3", 3, 4}, {"0", "0", 0, 1},
    };
    for (const auto &c : cases) {
        // Both start outside every range of the table, so the first draw replaces them. With at
        // most six values in a range, 400 draws are ample to meet both ends.
        int seen_min = 1 << 20, seen_max = -1;
        for (int i = 0; i < 400; i++) {
            // Reading moves the position, so each draw needs a new run over the same body.
            script_run &x = run(ScriptAsm().code(SB_RANDOM).numstr(c.lo).numstr(c.hi).b);
            int v = zol_script_operand(&x);
            seen_min = std::min(seen_min, v);
            seen_max = std::max(seen_max, v);
        }
        EXPECT_EQ(seen_min, c.min) << c.lo << " " << c.hi;
        EXPECT_EQ(seen_max, c.max) << c.lo << " " << c.hi;
    }
    // The upper end missing: 1..lo.
    script_run &x = run(ScriptAsm().code(SB_RANDOM).numstr("1").b);
    EXPECT_EQ(zol_script_operand(&x), 1);
    // Both ends are missing here, and the value must still not go above 1.
    script_run &y = run({SB_RANDOM});
    EXPECT_LE(zol_script_operand(&y), 1);
}

TEST_F(ScriptReadTest, ComparisonsAndIfListsGoStrictlyLeftToRight)
{
    Zol_char.class1 = 1;
    Zol_char.class2 = -1;
    Zol_char.race = 2;
    Zol_char.flags = 0;
    Zol_char.sex = 0;
    Zol_char.str = 12;
    Zol_char.max_hp = 30;
    std::vector<uint8_t> yes = {140}; // mage
    std::vector<uint8_t> no = {139};  // cleric
    std::vector<uint8_t> male = {149}, female = {150};
    // Joins two conditions with an operator byte between them. Nested calls only append bytes, so
    // the grouping is left to the reader.
    auto cond = [](std::vector<uint8_t> a, int op, std::vector<uint8_t> b) {
        a.push_back((uint8_t)op);
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The first two rows tell the groupings apart. (true OR false) AND false is false, while true
    // OR (false AND false) would be true. (false AND true) OR true is true, while false AND (true
    // OR true) would be false. Numbers are hexadecimal: "c" is 12 and "12" is 18, so strength 12
    // is below the latter.
    const struct {
        const char *what;
        std::vector<uint8_t> list;
        bool value;
        int depth;
    } cases[] = {
        {"a OR b AND c is (a OR b) AND c", cond(cond(yes, SB_OR, no), SB_AND, no), false, 1},
        {"a AND b OR c is (a AND b) OR c", cond(cond(no, SB_AND, yes), SB_OR, yes), true, 1},
        {"NOT", {SB_NOT, 139}, true, 1},
        {"race elf, male", cond({145}, SB_AND, male), true, 1},
        {"female", female, false, 1},
        {"half-elf flag", {148}, false, 1},
        {"strength 12 >= c", {153, SB_GREATER_EQ, 'c', 0}, true, 1},
        {"strength 12 < 12 (hex 18)", {153, SB_LESS, '1', '2', 0}, true, 1},
        {"strength 12 < c", {153, SB_LESS, 'c', 0}, false, 1},
        {"max hit points", {153, SB_LESS, SB_MAX_HP}, true, 1},
        {"500 = 1f4", {152, SB_EQUAL, '1', 'f', '4', 0}, true, 1},
        {"number compared", {'7', 0, SB_NOT_EQUAL, '7', 0}, false, 1},
        {"bad comparison code", {153, 140, '1', 0}, false, 1},
        {"no THEN", {140, 200}, true, 0},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> b = c.list;
        // The row that ends in 200 is meant to have no THEN and is left alone; the others get
        // theirs here.
        if (b.back() != 200)
            b.push_back(SB_THEN);
        script_run &x = run(b);
        EXPECT_EQ(zol_script_if(&x), c.value) << c.what;
        // The depth goes up when THEN is reached, even if the list is false; without a THEN it
        // stays 0.
        EXPECT_EQ(x.depth, c.depth) << c.what;
        EXPECT_EQ(x.pos, x.size) << c.what;
    }
    Zol_char.flags = 1;
    script_run &x = run({148, SB_THEN});
    EXPECT_TRUE(zol_script_if(&x)) << "flag bit 0 makes the race 5";

    // Both sides always run: the global flag of the right side is read
    // after a true left side of an OR.
    zol_script_set_gflag(60, 1);
    // The digits "3c" are 0x3c, which is flag 60.
    script_run &g = run(cond(yes, SB_OR, {241, '3', 'c', 0, 0}));
    EXPECT_TRUE(zol_script_if(&g));
    EXPECT_EQ(g.pos, g.size) << "the second condition was read whole";
    zol_script_set_gflag(60, 0);

    // Testing global flags 1..19 first copies the mission flag over them.
    zol_mission_set_flag(5, 1);
    // Flag 6 is set globally but not in the mission, the reverse of flag 5. The copy must
    // therefore work both ways: 5 becomes 1 and 6 falls back to 0.
    zol_script_set_gflag(6, 1);
    EXPECT_TRUE(zol_script_if(&run({241, '5', 0, SB_THEN})));
    EXPECT_EQ(zol_script_gflag(5), 1);
    EXPECT_FALSE(zol_script_if(&run({241, '6', 0, SB_THEN})));
    EXPECT_EQ(zol_script_gflag(6), 0);
    zol_mission_set_flag(5, 0);
    zol_script_set_gflag(5, 0);
}

TEST_F(ScriptReadTest, TextsPickAnAlternativeAndFillInTheCharacter)
{
    // Six bytes are the five letters and the closing zero.
    std::memcpy(Zol_char.name, "tarla", 6);
    Zol_char.class1 = 1;
    Zol_char.race = 1;
    Zol_char.flags = 0;
    Zol_char.sex = 1;
    Text_string[650] = "dwarf";
    Text_string[955] = "dwarves";
    // The index is 890 + 2 * code + sex: code 14 with sex 1 gives 919, and code 16 gives 923.
    Text_string[890 + 28 + 1] = "lady";
    Text_string[890 + 32 + 1] = ""; // code 16: an empty word
    char buf[SCRIPT_TEXT_SIZE];
    // The name is capitalised anywhere, the other words only at the start of a sentence. A full
    // stop or an exclamation mark starts a new one, even across two spaces; a comma doesn't.
    const struct {
        std::string text, expanded;
    } cases[] = {
        {"Hello, \x09.", "Hello, Tarla."},
        {"\x0c and \x0d", "Dwarf and dwarves"},
        {"Go.  \x0e! \x0c?", "Go.  Lady! Dwarf?"},
        {"A \x0e, \x0c", "A lady, dwarf"},
        {"\x10\x0c", "dwarf"}, // an empty word ends the sentence start
    };
    for (const auto &c : cases) {
        script_run &x = run(ScriptAsm().text(c.text).end().b);
        zol_script_text(&x, buf);
        EXPECT_STREQ(buf, c.expanded.c_str());
        EXPECT_EQ(x.pos, (int32_t)c.text.size() + 1) << "stops before the statement";
    }

    int seen[3] = {};
    for (int i = 0; i < 300; i++) {
        script_run &x = run(ScriptAsm().text("a").text("b").text("c").end().b);
        zol_script_text(&x, buf);
        // Three texts of a letter and a zero take 6 bytes. The reader must pass all of them
        // whichever it picks, or the next statement would be read from a leftover text.
        ASSERT_EQ(x.pos, 6);
        seen[buf[0] - 'a']++;
    }
    // About 100 of the 300 draws are expected for each, so 60 leaves wide room; the fixed seed
    // keeps the result the same from run to run.
    for (int n : seen)
        EXPECT_GT(n, 60) << "each of three about a third of the time";

    script_run &longer = run(ScriptAsm().text(std::string(900, 'w')).b);
    zol_script_text(&longer, buf);
    // A text too long for the buffer is cut at 797 characters, not refused.
    EXPECT_EQ(std::strlen(buf), 797u);

    script_run &none = run(ScriptAsm().end().b);
    zol_script_text(&none, buf);
    EXPECT_STREQ(buf, "");
    // With no text at the position nothing is consumed, so the statement there can still be run.
    EXPECT_EQ(none.pos, 0);

    // A text cut by the end of the body ends there.
    std::vector<uint8_t> cut = {'o', 'k'};
    script_run &c = run(cut);
    zol_script_text(&c, buf);
    EXPECT_STREQ(buf, "ok");
    EXPECT_EQ(c.pos, 2);
}
