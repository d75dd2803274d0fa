// Case-insensitive string hash table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/error.h"
#include "engine/base/hash.h"

// Exercises a string table that resolves collisions by probing onward from a key's home slot.
// Insertion lower-cases the caller's text in place and stores the pointer, so key buffers must be
// writable and outlive their use in the table. A new key yields its slot and a known one yields 0,
// while a search yields the stored value or -1. Tables are set up before use, and the fatal cases
// run as death tests because they end the process.
TEST(Hash, InitRoundsUpToAPowerOfTwo)
{
    const struct {
        int n, size, bits;
    } cases[] = {
        {0, 2, 1}, {1, 2, 1},     {2, 2, 1},     {3, 4, 2},     {4, 4, 2},
        {5, 8, 3}, {100, 128, 7}, {128, 128, 7}, {129, 256, 8}, {32768, 32768, 15},
    };
    for (const auto &c : cases) {
        hashtable ht;
        EXPECT_EQ(hashtable_init(&ht, c.n), 0);
        EXPECT_EQ(ht.size, c.size) << "n=" << c.n;
        EXPECT_EQ(ht.bits, c.bits) << "n=" << c.n;
        EXPECT_EQ(ht.mask, c.size - 1);
        EXPECT_EQ(ht.count, 0);
        for (int i = 0; i < ht.size; i++)
            ASSERT_EQ(ht.keys[i], nullptr);
        hashtable_free(&ht);
        EXPECT_EQ(ht.size, 0);
    }
}

// Error's report reaches the log hook; the death tests show it on stderr.
static void log_to_stderr(const char *kind, const char *msg)
{
    std::fprintf(stderr, "%s: %s\n", kind, msg);
}

TEST(HashDeathTest, InitAboveTheLimitEnds)
{
    // The block runs in a child process, so its log hook and its exit leave the other tests alone.
    EXPECT_EXIT(
        {
            set_log_func(log_to_stderr);
            hashtable ht;
            hashtable_init(&ht, 32769);
        },
        testing::ExitedWithCode(1), "Error: Hashtable has size of 0");
}

TEST(Hash, KeyIsXorOfLowerCaseCharactersShiftedByPosition)
{
    // The shift makes order count: "AB" gives 0x61 ^ 0xC4 = 0xA5, while "BA" would give 0x62 ^
    // 0xC2 = 0xA0.
    EXPECT_EQ(hashtable_getkey(""), 0u);
    EXPECT_EQ(hashtable_getkey("a"), (uint32_t)'a');
    EXPECT_EQ(hashtable_getkey("AB"), (uint32_t)'a' ^ ((uint32_t)'b' << 1));
    EXPECT_EQ(hashtable_getkey("Ab"), hashtable_getkey("aB"));
    // Position 32 shifts by 0 again: 33 equal letters cancel the first.
    std::string s(33, 'x');
    uint32_t expect = 0;
    for (int i = 0; i < 33; i++)
        expect ^= (uint32_t)'x' << (i % 32);
    EXPECT_EQ(hashtable_getkey(s.c_str()), expect);
    // Bytes above 127 take part unsigned.
    EXPECT_EQ(hashtable_getkey("\xE9"), 0xE9u);
}

TEST(Hash, InsertAndSearchIgnoreCase)
{
    hashtable ht;
    hashtable_init(&ht, 10);
    char k1[] = "Sword", k2[] = "SWORD", k3[] = "shield";
    int slot = hashtable_insert(&ht, k1, 7);
    EXPECT_EQ(ht.keys[slot], k1);
    EXPECT_STREQ(k1, "sword");
    EXPECT_EQ(hashtable_insert(&ht, k2, 9), 0);
    EXPECT_STREQ(k2, "sword"); // the second caller's text is lower-cased too
    EXPECT_EQ(ht.count, 1);
    hashtable_insert(&ht, k3, 3);
    EXPECT_EQ(ht.count, 2);
    // The repeated insert kept the first value, so this is 7 and not 9.
    EXPECT_EQ(hashtable_search(&ht, "sWoRd"), 7);
    EXPECT_EQ(hashtable_search(&ht, "SHIELD"), 3);
    EXPECT_EQ(hashtable_search(&ht, "axe"), -1);
    EXPECT_EQ(hashtable_search(&ht, "swor"), -1);
    hashtable_free(&ht);
    EXPECT_EQ(hashtable_search(&ht, "sword"), -1);
}

TEST(Hash, CollisionsProbeToTheNextFreeSlotAndWrap)
{
    hashtable ht;
    hashtable_init(&ht, 4); // 4 slots, mask 3
    // "c" (0x63) and "g" (0x67) both land in slot 3; the second wraps to 0.
    char a[] = "c", b[] = "g", c[] = "k";
    EXPECT_EQ(hashtable_insert(&ht, a, 1), 3);
    EXPECT_EQ(hashtable_insert(&ht, b, 2), 0); // slot 0 looks like "present"
    EXPECT_EQ(ht.keys[0], b);
    // "k" is 0x6B, so its home is 0x6B & 3 = 3 as well; slots 3 and 0 are taken and it settles in
    // 1.
    EXPECT_EQ(hashtable_insert(&ht, c, 3), 1);
    EXPECT_EQ(hashtable_search(&ht, "C"), 1);
    EXPECT_EQ(hashtable_search(&ht, "G"), 2);
    EXPECT_EQ(hashtable_search(&ht, "K"), 3);
    EXPECT_EQ(hashtable_search(&ht, "o"), -1); // same home, probes to free slot 2
    EXPECT_EQ(ht.count, 3);
    hashtable_free(&ht);
}

TEST(Hash, SearchOfAFullTableForAnAbsentKeyGivesMinusOne)
{
    hashtable ht;
    hashtable_init(&ht, 2);
    char a[] = "a", b[] = "b";
    hashtable_insert(&ht, a, 1);
    hashtable_insert(&ht, b, 2);
    // With mask 1, "a" sits in slot 1 and "b" in slot 0, so no empty slot is left to stop the
    // probe.
    EXPECT_EQ(hashtable_search(&ht, "z"), -1); // all slots probed, no loop forever
    EXPECT_EQ(hashtable_search(&ht, "B"), 2);
    hashtable_free(&ht);
}

TEST(HashDeathTest, InsertIntoAFullTableEnds)
{
    // A size of 100 rounds up to 128 slots, so the 129th name has no room. The names are all built
    // before the first insert, because a growing vector moves its strings and would leave stored
    // key pointers dangling. The "filled 128" text shows that the exit came from the last insert
    // and not an earlier one.
    EXPECT_EXIT(
        {
            set_log_func(log_to_stderr);
            hashtable ht;
            hashtable_init(&ht, 100);
            static std::vector<std::string> names;
            for (int i = 0; i < 129; i++)
                names.push_back("name" + std::to_string(i));
            for (int i = 0; i < 128; i++)
                hashtable_insert(&ht, names[i].data(), i);
            std::fprintf(stderr, "filled %d\n", ht.count);
            hashtable_insert(&ht, names[128].data(), 128);
        },
        testing::ExitedWithCode(1), "filled 128\n(.|\n)*Error: Out of hash slots");
}
