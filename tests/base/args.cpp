#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/args.h"

static void init_args(std::vector<std::string> words)
{
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    InitArgs((int)argv.size(), argv.data());
}

TEST(Args, OptionsAreStoredInLowerCaseAndValuesKeepTheirCase)
{
    struct Case {
        const char *given, *stored;
    } cases[] = {
        {"/Level", "-level"},
        {"-NoSound", "-nosound"},
        {"A1.LVL", "A1.LVL"},
        {"-DataDir", "-datadir"},
        {"/home/me/Data", "/home/me/Data"}, // an absolute path stays a value
        {"/tmp", "/tmp"},                   // a single-word path that exists
        {"/NoSuchOption_zq", "-nosuchoption_zq"},
        {"/", "/"},
        {"", ""},
    };
    std::vector<std::string> words = {"/usr/games/Tarven"};
    for (const Case &c : cases)
        words.push_back(c.given);
    init_args(words);
    ASSERT_EQ(Num_args, (int)words.size());
    EXPECT_STREQ(Args[0], "/usr/games/Tarven");
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_STREQ(Args[i + 1], cases[i].stored) << cases[i].given;
    EXPECT_EQ(Args[Num_args], nullptr);
}

TEST(Args, StoredCopiesAreIndependentOfTheCaller)
{
    std::vector<std::string> words = {"tarven", "-datadir", "Data"};
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    InitArgs(3, argv.data());
    words[2][0] = 'X';
    EXPECT_STREQ(Args[2], "Data");
}

TEST(Args, FindArgIgnoresCaseAndReturnsTheFirst)
{
    init_args({"tarven", "-datadir", "/home/me/data", "-Level", "a1", "/level", "b2", "-debug"});
    EXPECT_EQ(FindArg("-datadir"), 1);
    EXPECT_EQ(FindArg("-DATADIR"), 1);
    EXPECT_EQ(FindArg("-level"), 3);
    EXPECT_EQ(FindArg("-debug"), 7);
    EXPECT_EQ(FindArg("-nosound"), 0);
    EXPECT_EQ(FindArg("tarven"), 0);
    EXPECT_EQ(FindArg("-data"), 0);
    // An option at the end has no value.
    EXPECT_FALSE(FindArg("-debug") + 1 < Num_args);
}

TEST(Args, AtMost100AreStored)
{
    std::vector<std::string> words;
    for (int i = 0; i < 105; i++)
        words.push_back("w" + std::to_string(i));
    init_args(words);
    EXPECT_EQ(Num_args, MAX_ARGS);
    EXPECT_STREQ(Args[99], "w99");
    EXPECT_EQ(FindArg("w100"), 0);

    init_args({"again", "-x"});
    EXPECT_EQ(Num_args, 2);
    EXPECT_EQ(Args[2], nullptr);
    EXPECT_EQ(Args[99], nullptr);
}
