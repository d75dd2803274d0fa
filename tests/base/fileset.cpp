// Commit records of file sets: a committed set is finished from its record
// only when every new file is its ".tmp" or already in place with the size
// and digest the record gives; anything else is refused and changes no
// file, the files of the older set whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/fileset.h"
#include "engine/base/sha256.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/slot_files.h"
#include "tests/support/writers/bytes.h"

namespace fs = std::filesystem;

namespace {

std::string sum_of(const std::string &text)
{
    char sum[65];
    sha256_hex((const uint8_t *)text.data(), text.size(), sum);
    return sum;
}

std::string put_line(const std::string &name, const std::string &text)
{
    return record_put_line(name, std::vector<uint8_t>(text.begin(), text.end()));
}

// The names of slot 4's files only.
int slot_four(const char *name, const void *)
{
    return std::string(name).rfind("SAVE/SG4", 0) == 0;
}

} // namespace

TEST(SaveDigest, KnownDigests)
{
    EXPECT_EQ(sum_of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sum_of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length needs a second block.
    EXPECT_EQ(sum_of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(sum_of(std::string(1000, 'a')), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

// A set of two files over an older save (SAVE/SG4.LS "old table", SAVE/SG4_0.LVL
// "old level", SAVE/SG4_1.LVL "old second" that the set drops), its record
// in place, and what the record's files look like then.
TEST(FileSet, ARecordIsFinishedOnlyWhenEveryFileIsTheOneItGives)
{
    const std::string table = "new table", level = "new level";
    const std::string good = std::string("TARVEN-ZOL file set 2\n") + put_line("SAVE/SG4.LS", table) +
                             put_line("SAVE/SG4_0.LVL", level) + "drop SAVE/SG4_1.LVL\nend\n";
    struct row {
        const char *what;
        std::string record;
        std::vector<std::pair<std::string, std::string>> files; // written before the finish
        int result;                                             // of fileset_finish
        bool newer;                                             // the new set in place, else the older whole
    };
    const std::vector<std::pair<std::string, std::string>> both_tmp = {{"SAVE/SG4.LS.tmp", table},
                                                                       {"SAVE/SG4_0.LVL.tmp", level}};
    const row rows[] = {
        {"both new files beside the old ones", good, both_tmp, 1, true},
        {"one renamed already, one beside", good, {{"SAVE/SG4.LS", table}, {"SAVE/SG4_0.LVL.tmp", level}}, 1, true},
        {"both renamed already", good, {{"SAVE/SG4.LS", table}, {"SAVE/SG4_0.LVL", level}}, 1, true},
        {"a .tmp gone (a cleaner of *.tmp)", good, {{"SAVE/SG4.LS.tmp", table}}, -1, false},
        {"a .tmp cut short", good, {{"SAVE/SG4.LS.tmp", table}, {"SAVE/SG4_0.LVL.tmp", "new le"}}, -1, false},
        {"a .tmp of the size but other bytes",
         good,
         {{"SAVE/SG4.LS.tmp", table}, {"SAVE/SG4_0.LVL.tmp", "NEW LEVEL"}},
         -1,
         false},
        {"a stray record over the older save", good, {}, -1, false},
        {"a record of another slot",
         std::string("TARVEN-ZOL file set 2\n") + put_line("SAVE/SG5.LS", table) + "end\n",
         {{"SAVE/SG5.LS.tmp", table}},
         -1,
         false},
        {"a record that leaves the folder",
         std::string("TARVEN-ZOL file set 2\n") + put_line("../SG4.LS", table) + "end\n",
         {},
         -1,
         false},
        {"a record without a new file", "TARVEN-ZOL file set 2\ndrop SAVE/SG4_1.LVL\nend\n", {}, -1, false},
        {"a record cut short", good.substr(0, good.size() - 4), both_tmp, -1, false},
        {"a first-version record with its .tmp files",
         "TARVEN-ZOL file set 1\nput SAVE/SG4.LS\nput SAVE/SG4_0.LVL\ndrop SAVE/SG4_1.LVL\nend\n", both_tmp, 1, true},
        {"a first-version record without them",
         "TARVEN-ZOL file set 1\nput SAVE/SG4.LS\nput SAVE/SG4_0.LVL\nend\n",
         {{"SAVE/SG4.LS.tmp", table}},
         -1,
         false},
    };
    ScratchCwd cwd("fileset");
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        fs::remove_all("user");
        folder_bytes older = {{"SAVE/SG4.LS", {'o', 'l', 'd'}},
                              {"SAVE/SG4_0.LVL", {'o', 'l', 'd', ' ', 'l'}},
                              {"SAVE/SG4_1.LVL", {'o', 'l', 'd', ' ', '2'}},
                              {"SAVE/SG5.LS", {'f', 'i', 'v', 'e'}}};
        put_folder_files("user", older);
        for (const auto &[name, text] : r.files) {
            fs::remove("user/" + name);
            write_file("user/" + name, text);
        }
        write_file("user/SAVE/SG4.SET", r.record);
        folder_bytes before = folder_files("user");
        int had = 0, four = 4;
        std::string why;
        EXPECT_EQ(fileset_finish("user", "SAVE/SG4.SET", &had, &why, slot_four, &four), r.result) << why;
        EXPECT_EQ(had, 1);
        folder_bytes after = folder_files("user");
        if (r.newer) {
            EXPECT_EQ(read_file("user/SAVE/SG4.LS"), std::vector<uint8_t>(table.begin(), table.end()));
            EXPECT_EQ(read_file("user/SAVE/SG4_0.LVL"), std::vector<uint8_t>(level.begin(), level.end()));
            EXPECT_FALSE(fs::exists("user/SAVE/SG4_1.LVL")) << "dropped";
            EXPECT_EQ(unfinished_files(after), std::vector<std::string>());
        } else {
            EXPECT_EQ(after, before) << "a refused set changes no file";
            EXPECT_FALSE(why.empty());
        }
    }
}

// A record whose .tmp is gone names the file in its reason.
TEST(FileSet, TheReasonOfARefusalNamesTheFile)
{
    ScratchCwd cwd("fileset-why");
    fs::create_directories("SAVE");
    write_file("SAVE/SG4.LS", std::string("old"));
    write_file("SAVE/SG4.SET", std::string("TARVEN-ZOL file set 2\n") + put_line("SAVE/SG4.LS", "new") + "end\n");
    int had = 0;
    std::string why;
    EXPECT_EQ(fileset_finish("", "SAVE/SG4.SET", &had, &why), -1);
    EXPECT_EQ(why, "SAVE/SG4.LS.tmp is missing and SAVE/SG4.LS is not the file SAVE/SG4.SET gives");
}

// A set written and committed leaves a record of the sizes and digests,
// which a finish after a stop then checks.
TEST(FileSet, ACommittedSetsRecordCarriesEachFilesSizeAndDigest)
{
    ScratchCwd cwd("fileset-commit");
    fs::create_directories("SAVE");
    file_set set;
    fileset_begin(set, "", "SAVE/SG2.SET");
    ASSERT_EQ(fileset_write(set, "SAVE/SG2.LS", (const uint8_t *)"abc", 3), 1);
    // The record as the commit writes it, before the renames.
    std::string text = std::string("TARVEN-ZOL file set 2\n") + put_line("SAVE/SG2.LS", "abc") + "end\n";
    ASSERT_EQ(fileset_commit(set), 0);
    EXPECT_EQ(set.finished, 1);
    EXPECT_EQ(read_file("SAVE/SG2.LS"), (std::vector<uint8_t>{'a', 'b', 'c'}));
    write_file("SAVE/SG2.SET", text);
    int had = 0;
    EXPECT_EQ(fileset_finish("", "SAVE/SG2.SET", &had), 1) << "the file in place is the one it gives";
    EXPECT_FALSE(fs::exists("SAVE/SG2.SET"));
}
