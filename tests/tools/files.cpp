// File routines and SHA-256 of the tools' library.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/tools_support.h"
#include "tools/common/inst_files.h"
#include "tools/common/inst_sha256.h"

namespace {

// Checks path handling, file operations and SHA-256 digests against known answers. Tests that
// touch the disk work in a TempDir, whose folder is made on construction and removed by the
// destructor, even when an assertion ends the test early. Digest tests go through the sequence
// init, add, hex, and sha_of also selects which of two implementations runs. Since that selection
// is global, it is set back to 1 before sha_of returns.
struct TempDir {
    std::string path = tools_temp_dir("files");
    ~TempDir() { tools_remove(path); }
    std::string at(const std::string &rel) const { return path + "/" + rel; }
};

std::string sha_of(const std::string &s, int hw)
{
    inst_sha256_select(hw);
    sha256_ctx ctx;
    inst_sha256_init(&ctx);
    inst_sha256_add(&ctx, s.data(), s.size());
    // Room for 64 hexadecimal digits and the ending NUL.
    char hex[65];
    inst_sha256_hex(&ctx, hex);
    inst_sha256_select(1);
    return hex;
}

} // namespace

TEST(InstPath, JoinPutsOneSeparatorBetween)
{
    struct {
        const char *folder, *name, *want;
    } cases[] = {
        {"", "a.txt", "a.txt"},
        {"dir/", "a.txt", "dir/a.txt"},
        {"dir\\", "a.txt", "dir\\a.txt"},
        {"dir", "sub/a.txt", "dir/sub/a.txt"},
    };
    for (auto &c : cases) {
        char out[64];
        inst_join(out, sizeof out, c.folder, c.name);
        EXPECT_STREQ(out, c.want) << c.folder << " + " << c.name;
    }
    // Six bytes hold five characters and the NUL, so the joined path is cut to "folde" and still
    // ends properly. inst_join cuts, whereas inst_safe_join refuses what does not fit.
    char small[6];
    inst_join(small, sizeof small, "folder", "name");
    EXPECT_STREQ(small, "folde");
}

TEST(InstPath, ExtensionIsTheTextAfterTheLastDotOfTheLastPart)
{
    // A dot in a folder name does not count, with either separator: "a/b.c/file" and "x\\y.z\\w"
    // both give an empty text, as does a dot with nothing after it.
    struct {
        const char *path, *want;
    } cases[] = {
        {"a/b.c/file", ""}, {"GAME.COW", "COW"}, {"name.", ""}, {"x\\y.z\\w", ""}, {"a.tar.gz", "gz"}, {"", ""},
    };
    for (auto &c : cases)
        EXPECT_STREQ(inst_ext(c.path), c.want) << c.path;
}

TEST(InstPath, StricmpIgnoresCase)
{
    EXPECT_EQ(inst_stricmp("_FILES.TXT", "_files.txt"), 0);
    EXPECT_LT(inst_stricmp("abc", "abd"), 0);
    EXPECT_GT(inst_stricmp("abc", "ab"), 0);
}

TEST(InstPath, UnsafeRelativeNamesAreRefused)
{
    // The test is stricter than climbing out: a backslash or colon anywhere is refused, and so is
    // "x..y", where two dots merely stand inside a name.
    const char *bad[] = {"/etc/passwd", "../x", "a/../b", "a\\b", "c:x", "\\x", "", "..", "a/..", "x..y"};
    for (const char *b : bad)
        EXPECT_EQ(inst_safe_relpath(b), 0) << b;
    const char *good[] = {"a", "ZOL/ZOL.MSN", "a.b.c", "folder/", "./disc/ZOL.MSN"};
    for (const char *g : good)
        EXPECT_EQ(inst_safe_relpath(g), 1) << g;
    char out[32];
    EXPECT_EQ(inst_safe_join(out, sizeof out, "/dest", "../etc"), 0);
    EXPECT_STREQ(out, "");
    // "/dest/longname" needs 15 bytes with its NUL and 8 are given, so the call fails instead of
    // handing back a shortened path that would name another file.
    EXPECT_EQ(inst_safe_join(out, 8, "/dest", "longname"), 0);
    EXPECT_EQ(inst_safe_join(out, sizeof out, "/dest", "A.COW"), 1);
    EXPECT_STREQ(out, "/dest/A.COW");
}

TEST(InstFiles, SizesOfFilesAndFolders)
{
    TempDir t;
    write_file(t.at("empty"), std::string());
    write_file(t.at("five"), std::string("12345"));
    // A folder has no file size and gives -1, the same answer as a missing path; an empty file
    // gives 0, so callers must not treat 0 as failure.
    EXPECT_EQ(inst_file_size(t.path.c_str()), -1);
    EXPECT_EQ(inst_file_size(t.at("empty").c_str()), 0);
    EXPECT_EQ(inst_file_size(t.at("five").c_str()), 5);
    EXPECT_EQ(inst_file_size(t.at("missing").c_str()), -1);
    EXPECT_TRUE(inst_is_dir(t.path.c_str()));
    EXPECT_FALSE(inst_is_file(t.path.c_str()));
    EXPECT_TRUE(inst_is_file(t.at("five").c_str()));
    // A sparse file above 4 GB keeps its whole size.
    FILE *f = fopen(t.at("big").c_str(), "wb");
    ASSERT_TRUE(f);
    // Seeking to 5 GB and writing one byte gives a length of 5368709121 while using little disk
    // space. A size kept in 32 bits would come out as 1073741825.
    ASSERT_EQ(fseeko(f, (off_t)5 << 30, SEEK_SET), 0);
    fputc(1, f);
    fclose(f);
    EXPECT_EQ(inst_file_size(t.at("big").c_str()), ((int64_t)5 << 30) + 1);
}

TEST(InstFiles, MkdirsMakesEveryLevelAndFailsOnAFile)
{
    TempDir t;
    EXPECT_EQ(inst_mkdirs(t.at("a/b/c/").c_str()), 1);
    EXPECT_TRUE(inst_is_dir(t.at("a/b/c").c_str()));
    write_file(t.at("file"), std::string("x"));
    // A plain file stands where a folder is needed, so no level below it can be made.
    EXPECT_EQ(inst_mkdirs(t.at("file/sub").c_str()), 0);
}

TEST(InstFiles, CopyLinkListFindAndRemove)
{
    TempDir t;
    std::vector<uint8_t> data = tools_text_bytes(200000, 3);
    write_file(t.at("src/Data.Bin"), data);
    write_file(t.at("src/other.txt"), std::string("other"));
    inst_mkdirs(t.at("src/sub").c_str());
    ASSERT_EQ(inst_copy_file(t.at("src/Data.Bin").c_str(), t.at("copy").c_str()), 1);
    EXPECT_EQ(read_file(t.at("copy")), data);
    EXPECT_EQ(inst_copy_file(t.at("nothing").c_str(), t.at("copy2").c_str()), 0);

    // A link replaces an existing file.
    write_file(t.at("linked"), std::string("old"));
    ASSERT_EQ(inst_link_or_copy(t.at("src/Data.Bin").c_str(), t.at("linked").c_str()), 1);
    EXPECT_EQ(read_file(t.at("linked")), data);
    // Across volumes (/dev/shm is its own file system) the link becomes a copy.
    if (inst_is_dir("/dev/shm")) {
        // This file lies outside the TempDir, so it is unlinked by hand below; the process number
        // keeps runs at the same time apart.
        std::string other = "/dev/shm/tarven-link-test-" + std::to_string(getpid());
        EXPECT_EQ(inst_link_or_copy(t.at("src/Data.Bin").c_str(), other.c_str()), 1);
        EXPECT_EQ(read_file(other), data);
        inst_unlink(other.c_str());
    }

    file_list list;
    ASSERT_EQ(inst_list_dir(t.at("src").c_str(), &list), 1);
    ASSERT_EQ(list.count, 2); // no folders
    // The order of a directory listing is not fixed, so the expected size is chosen by name and
    // not by position.
    for (int i = 0; i < list.count; i++)
        EXPECT_EQ(list.sizes[i], std::string(list.names[i]) == "Data.Bin" ? data.size() : 5u);
    inst_list_free(&list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(inst_list_dir(t.at("none").c_str(), &list), 0);

    char found[512];
    // The search ignores case but returns the spelling on disk, which a file system that tells
    // case apart needs for opening the file.
    ASSERT_EQ(inst_find_name(t.at("src").c_str(), "DATA.BIN", found, sizeof found), 1);
    EXPECT_EQ(std::string(found), t.at("src/Data.Bin"));
    EXPECT_EQ(inst_find_name(t.at("src").c_str(), "sub", found, sizeof found), 0);
    ASSERT_EQ(inst_find_dir(t.path.c_str(), "SRC", found, sizeof found), 1);

    // Read-only files and folders go too; a missing path counts as removed.
    chmod(t.at("src/other.txt").c_str(), 0444);
    chmod(t.at("src/sub").c_str(), 0555);
    EXPECT_EQ(inst_remove_tree(t.at("src").c_str()), 1);
    EXPECT_FALSE(inst_is_dir(t.at("src").c_str()));
    EXPECT_EQ(inst_remove_tree(t.at("src").c_str()), 1);
}

TEST(InstFiles, FreeSpaceIsKnownForAFolder)
{
    EXPECT_GT(inst_free_space("/tmp"), 0);
    EXPECT_EQ(inst_free_space("/no/such/folder"), -1);
}

TEST(Sha256, StandardVectorsOnBothPaths)
{
    // The lengths exercise the padding: 56 bytes plus the marker and the 8-byte length make 65,
    // one too many for a block, so a second is needed. A million bytes are exactly 15625 blocks,
    // leaving the padding a block of its own.
    struct {
        std::string in, want;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (auto &c : cases) {
        EXPECT_EQ(sha_of(c.in, 0), c.want) << "portable, length " << c.in.size();
        EXPECT_EQ(sha_of(c.in, 1), c.want) << "hardware, length " << c.in.size();
    }
}

TEST(Sha256, PiecesOfAnySizeGiveTheSameDigest)
{
    std::vector<uint8_t> data = tools_text_bytes(10007, 9);
    std::string whole = tools_sha256(data);
    // Sizes 63, 64 and 65 lie around the block size, so input is carried over between calls in
    // different ways. The last piece is cut to what is left: with pieces of 1000 it has 7 bytes.
    for (size_t piece : {1, 3, 63, 64, 65, 1000}) {
        sha256_ctx ctx;
        inst_sha256_init(&ctx);
        for (size_t at = 0; at < data.size(); at += piece)
            inst_sha256_add(&ctx, data.data() + at, std::min(piece, data.size() - at));
        char hex[65];
        inst_sha256_hex(&ctx, hex);
        EXPECT_EQ(whole, hex) << "pieces of " << piece;
    }
}

TEST(Sha256, FileDigestMatchesSha256sum)
{
    TempDir t;
    // With 55 bytes the padding just fills one block, with 56 it spills into another.
    for (size_t n : {0, 55, 56, 64, 65536, 65537, 300001}) {
        std::string p = t.at("f" + std::to_string(n));
        write_file(p, tools_text_bytes(n, (uint32_t)n));
        std::string out;
        ASSERT_EQ(tools_run("sha256sum " + p, &out), 0);
        char hex[65];
        ASSERT_EQ(inst_sha256_file(p.c_str(), hex), 1);
        EXPECT_EQ(out.substr(0, 64), hex) << n;
    }
    // Starts as a non-empty string, so the last check proves that a failed call clears the digest.
    char hex[65] = "x";
    EXPECT_EQ(inst_sha256_file(t.at("missing").c_str(), hex), 0);
    EXPECT_STREQ(hex, "");
}
