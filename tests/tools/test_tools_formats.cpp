// Readers of the tools' own files: content.ini and release archives (python's
// tarfile as the outside truth).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/tools_support.h"
#include "tools/common/inst_tar.h"
#include "tools/common/lc_ini.h"

namespace {

// Holds one temporary directory for its lifetime. Paths built from it are useless once it is gone,
// so it must outlive the archives made in it.
struct Tmp {
    std::string path = tools_temp_dir("formats");
    ~Tmp() { tools_remove(path); }
};

TEST(ToolsIni, Lookup)
{
    Tmp t;
    std::string path = t.path + "/content.ini";
    std::string long_value(5000, 'v');
    std::ofstream(path) << "top = before any header\r\n"
                           "[content]\n"
                           "  base_url  =   https://example.org/c\r\n"
                           "# base_url = https://commented\n"
                           "; client_token = no\n"
                           "client_token=\n"
                           "Base_URL = case differs\n"
                           "long="
                        << long_value
                        << "\n"
                           "\t[update]\n"
                           "releases_url = https://example.org/r\n"
                           "[other\n"
                           "base_url = still update\n";
    // An empty value (client_token) counts as found, unlike a missing key. base_url and Base_URL
    // are two keys. The 5000 characters of long are cut to 99 by the buffer of 100, and the
    // indented [update] header is accepted.
    struct {
        const char *section, *key;
        int found;
        std::string value;
    } cases[] = {
        {"", "top", 1, "before any header"},
        {"content", "base_url", 1, "https://example.org/c"},
        {"content", "client_token", 1, ""},
        {"content", "Base_URL", 1, "case differs"},
        {"content", "long", 1, long_value.substr(0, 99)},
        {"update", "releases_url", 1, "https://example.org/r"},
        {"update", "base_url", 1, "still update"}, // a broken header selects nothing
        {"content", "missing", 0, ""},
        {"Content", "base_url", 0, ""},
    };
    for (const auto &c : cases) {
        char out[100];
        EXPECT_EQ(lc_ini_get(path.c_str(), c.section, c.key, out, sizeof out), c.found) << c.key;
        EXPECT_EQ(std::string(out), c.value) << c.key;
    }
    char out[8];
    EXPECT_EQ(lc_ini_get((t.path + "/none.ini").c_str(), "content", "base_url", out, sizeof out), 0);
}

// Writes an archive with python's tarfile; each member (name, text), "@dir"
// a folder, "@sym" a symbolic link, "@hard" a hard link to the first member.
std::string py_tar(const Tmp &t, const std::vector<std::pair<std::string, std::string>> &members,
                   const std::string &format = "PAX_FORMAT")
{
    // Script and archive lie in the caller's folder and are removed with it. A second call for the
    // same Tmp overwrites both.
    std::string py = t.path + "/tar.py", out = t.path + "/a.tar.gz";
    std::ofstream f(py);
    f << "import io, tarfile\nt = tarfile.open('" << out << "', 'w:gz', format=tarfile." << format << ")\n";
    for (const auto &m : members) {
        // Names and texts go into Python literals, so escapes are read twice: by C++, then by
        // Python. The text x\\x00y in a test arrives as three bytes with a zero in the middle, and
        // x\\\\y as a name with one backslash.
        f << "i = tarfile.TarInfo('" << m.first << "')\n";
        if (m.second == "@dir")
            f << "i.type = tarfile.DIRTYPE\nt.addfile(i)\n";
        else if (m.second == "@sym")
            f << "i.type = tarfile.SYMTYPE\ni.linkname = 'x'\nt.addfile(i)\n";
        else if (m.second == "@hard")
            f << "i.type = tarfile.LNKTYPE\ni.linkname = '" << members[0].first << "'\nt.addfile(i)\n";
        else
            f << "d = b'" << m.second << "'\ni.size = len(d)\nt.addfile(i, io.BytesIO(d))\n";
    }
    f << "t.close()\n";
    // The script must be closed before Python runs, or its last lines could still be in the
    // stream's buffer.
    f.close();
    EXPECT_EQ(tools_run("python3 " + py), 0);
    return out;
}

std::string text_of(const std::string &path)
{
    // Built from the byte range and not from a C string, so zero bytes in the file are kept.
    std::vector<uint8_t> b = read_file(path);
    return std::string(b.begin(), b.end());
}

TEST(ToolsTar, UnpacksFilesAndFolders)
{
    // The formats store a long name differently: PAX in an extended header, GNU in an extra entry,
    // USTAR split into a prefix and a name.
    for (const char *format : {"PAX_FORMAT", "GNU_FORMAT", "USTAR_FORMAT"}) {
        Tmp t;
        // The path has 90 + 1 + 60 + 6 = 157 characters, which USTAR can split into a prefix of 90
        // and a name of 66. Its folders have no entries of their own, so unpacking must create
        // them.
        std::string deep = std::string(90, 'd') + "/" + std::string(60, 'e') + "/f.txt"; // beyond the 100-byte name
        std::string a = py_tar(t,
                               {{"./", "@dir"},
                                {"top.txt", "top"},
                                {"sub", "@dir"},
                                {"sub/x.bin", "x\\x00y"},
                                {deep, "deep"},
                                {"empty.txt", ""}},
                               format);
        std::string root = t.path + "/root";
        // top.txt exists beforehand with a second hard link outside the root. Writing into the
        // existing file would change both names; replacing it leaves the outside one with its old
        // text.
        ASSERT_EQ(tools_run("mkdir -p " + root + " && echo old > " + root + "/top.txt && ln " + root + "/top.txt " +
                            t.path + "/outside"),
                  0);
        int32_t files = 0;
        char msg[256];
        ASSERT_EQ(inst_targz_check(a.c_str(), &files, msg, sizeof msg), 1) << msg;
        // Four files are counted: top.txt, x.bin, f.txt and empty.txt. The two folder entries do
        // not count.
        EXPECT_EQ(files, 4);
        ASSERT_EQ(inst_targz_extract(a.c_str(), root.c_str(), nullptr, nullptr, msg, sizeof msg), 1) << format << msg;
        EXPECT_EQ(text_of(root + "/top.txt"), "top");
        EXPECT_EQ(text_of(t.path + "/outside"), "old\n"); // renamed over, never written through a link
        EXPECT_EQ(read_file(root + "/sub/x.bin"), std::vector<uint8_t>({'x', 0, 'y'}));
        EXPECT_EQ(text_of(root + "/" + deep), "deep");
        EXPECT_EQ(text_of(root + "/empty.txt"), "");
        // grep returns a nonzero status when it finds nothing, so nonzero is the good result here.
        EXPECT_NE(tools_run("ls -a " + root + " | grep -q tarven-new"), 0); // no temporary names left
    }
}

TEST(ToolsTar, RefusesWholeArchives)
{
    // The sound a.txt comes before the bad member in each case. A reader that unpacked while
    // checking would already have written it, so its absence shows that the archive is checked to
    // the end first.
    struct {
        std::vector<std::pair<std::string, std::string>> members;
        const char *why;
    } cases[] = {
        {{{"a.txt", "a"}, {"../b.txt", "b"}}, "outside"}, {{{"a.txt", "a"}, {"sub/../../b.txt", "b"}}, "outside"},
        {{{"a.txt", "a"}, {"/abs.txt", "b"}}, "outside"}, {{{"a.txt", "a"}, {"l", "@sym"}}, "not a file"},
        {{{"a.txt", "a"}, {"h", "@hard"}}, "not a file"}, {{{"a.txt", "a"}, {"x\\\\y", "b"}}, "outside"},
    };
    for (const auto &c : cases) {
        Tmp t;
        std::string a = py_tar(t, c.members);
        std::string root = t.path + "/root";
        char msg[256];
        EXPECT_EQ(inst_targz_extract(a.c_str(), root.c_str(), nullptr, nullptr, msg, sizeof msg), 0)
            << c.members[1].first;
        // The message has to give the reason: "outside" for a path that leaves the root, is
        // absolute or holds a backslash, "not a file" for links.
        EXPECT_NE(std::string(msg).find(c.why), std::string::npos) << msg;
        struct stat st;
        EXPECT_NE(stat((root + "/a.txt").c_str(), &st), 0); // nothing was written
        EXPECT_NE(stat((t.path + "/b.txt").c_str(), &st), 0);
    }
}

TEST(ToolsTar, DamagedArchives)
{
    Tmp t;
    std::string a = py_tar(t, {{"a.txt", std::string(3000, 'a')}});
    std::vector<uint8_t> good = read_file(a);
    std::vector<std::vector<uint8_t>> damaged;
    damaged.push_back(std::vector<uint8_t>(good.begin(), good.begin() + (long)good.size() / 2)); // cut
    std::vector<uint8_t> crc = good;
    // A gzip file ends with four bytes of CRC and four of length, so the sixth byte from the end
    // belongs to the CRC. The data still unpacks whole, and the damage shows when the checksum is
    // compared.
    crc[crc.size() - 6] ^= 1; // the trailer's checksum
    damaged.push_back(crc);
    damaged.push_back({'n', 'o', 't', ' ', 'g', 'z', 'i', 'p', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (const auto &d : damaged) {
        write_file(t.path + "/d.tar.gz", d);
        char msg[256];
        // The file count may be null when the caller does not need it. A refusal must come with a
        // message.
        EXPECT_EQ(inst_targz_check((t.path + "/d.tar.gz").c_str(), nullptr, msg, sizeof msg), 0);
        EXPECT_NE(msg[0], 0);
    }
}

} // namespace
