// The command line: options kept in lower case, FindArg, the limit of 100
// arguments, path values and number options.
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

// Argument lines: a path value that begins with '/' stays a path (also a
// single word that names nothing), a number option's value must be a
// whole number, and a number option at the end has none.
TEST(Args, PathValuesStayPathsAndNumberOptionsNeedNumbers)
{
    struct Line {
        std::vector<std::string> words;
        int stored_at; // an argument to check, 0 none
        const char *stored;
        int bad, bad_value; // zol_arg_bad_number's answer
    } lines[] = {
        {{"-datadir", "/nonexistent"}, 2, "/nonexistent", 0, 0},
        {{"/DataDir", "/NoSuchData", "-frames", "5"}, 2, "/NoSuchData", 0, 0},
        {{"-screenshot", "/Shot", "/Level", "A1"}, 3, "-level", 0, 0},
        {{"-musicwav", "/Track", "/Out", "3"}, 3, "/Out", 0, 0},
        {{"-level", "/NoSound"}, 2, "-nosound", 0, 0},
        {{"-frames", "abc"}, 0, nullptr, 1, 2},
        {{"-frames", ""}, 0, nullptr, 1, 2},
        {{"-datadir", "d", "-fixedfps", "30x"}, 0, nullptr, 3, 4},
        {{"-soak", "-7", "-frames", "+10", "-uimode", "3"}, 0, nullptr, 0, 0},
        {{"-frames"}, 0, nullptr, 1, 0},
        {{"-musicwav", "3", "out.wav", "twice"}, 0, nullptr, 1, 4},
        {{"-musicwav", "3", "out.wav"}, 0, nullptr, 0, 0},
        {{"-nosuchoption", "abc"}, 0, nullptr, 0, 0},
    };
    for (const Line &l : lines) {
        std::vector<std::string> words = {"tarven"};
        words.insert(words.end(), l.words.begin(), l.words.end());
        init_args(words);
        std::string line = testing::PrintToString(l.words);
        if (l.stored_at) {
            EXPECT_STREQ(Args[l.stored_at], l.stored) << line;
        }
        int value = -1;
        EXPECT_EQ(zol_arg_bad_number(&value), l.bad) << line;
        EXPECT_EQ(value, l.bad_value) << line;
    }
}
