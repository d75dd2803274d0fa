// ISO 9660 images and cue sheets: xorriso's images, raw sectors, images in ZIP
// archives, and hand-made images with odd or damaged directories.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/tools_support.h"
#include "tools/common/inst_iso.h"

namespace {

// The folder of one test. The destructor removes it, so it goes away also when a failed ASSERT
// leaves the test early.
struct TempDir {
    std::string path = tools_temp_dir("iso");
    ~TempDir() { tools_remove(path); }
    std::string at(const std::string &rel) const { return path + "/" + rel; }
};

// The paths are sorted so that a comparison does not depend on the order in which the folders were
// walked. An expected list must therefore be in byte order, where "ZOL/." comes before "ZOL/A_B".
std::vector<std::string> paths(const iso_image &img)
{
    std::vector<std::string> v;
    for (int i = 0; i < img.count; i++)
        v.push_back(img.files[i].path);
    std::sort(v.begin(), v.end());
    return v;
}

// Gives a pointer into img.files, or null for an unknown path. The pointer must not be used after
// inst_iso_close, which empties the list.
const iso_file *find(const iso_image &img, const std::string &path)
{
    for (int i = 0; i < img.count; i++)
        if (path == img.files[i].path)
            return &img.files[i];
    return nullptr;
}

std::vector<uint8_t> read_whole(iso_image &img, const iso_file *f)
{
    std::vector<uint8_t> v(f->size);
    // A failed read gives two marker bytes. They cannot equal the 300000 bytes that the callers
    // compare with, so the failure shows up in that comparison.
    if (!inst_iso_read(&img, f, 0, v.data(), v.size()))
        return {0xDE, 0xAD};
    return v;
}

// The folder tree that the xorriso tests put on their images.
void write_tree(const TempDir &t, std::vector<uint8_t> &big)
{
    // 300000 bytes fill 146 sectors of 2048 bytes and part of a 147th, so reading the file back
    // has to cross sector borders and stop inside a sector.
    big = tools_text_bytes(300000, 8);
    write_file(t.at("tree/ZOL/ZOL.MSN"), std::string("mission"));
    write_file(t.at("tree/ZOL/BIG.COW"), big);
    write_file(t.at("tree/ZOL/NOEXT"), std::string("no extension"));
    write_file(t.at("tree/README.TXT"), std::string("readme"));
}

} // namespace

TEST(Cue, SheetsGiveTheImageAndItsSectorFormat)
{
    // The result is 1 for a data track, -1 when the first track is audio and 0 when no track
    // belongs to a quoted FILE name. Keywords count in upper case only. A raw sector of 2352 bytes
    // starts with 12 sync and 4 header bytes, so MODE1 data is at 16; MODE2 has 8 more bytes of
    // subheader, which gives 24.
    struct {
        const char *text;
        int res;
        const char *name;
        int32_t ss, off;
    } cases[] = {
        {"FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n", 1, "disc.bin", 2352, 16},
        {"FILE \"d.bin\" BINARY\r\nTRACK 01 MODE2/2352\r\n", 1, "d.bin", 2352, 24},
        {"\t FILE \"a b.iso\" BINARY\nTRACK 01 MODE1/2048\nTRACK 02 AUDIO\n", 1, "a b.iso", 2048, 0},
        {"FILE \"x.bin\" BINARY\nTRACK 01 AUDIO\nTRACK 02 MODE1/2352\n", -1, "x.bin", 0, 0},
        {"FILE \"x.bin\" BINARY\nINDEX 01 00:00:00\n", 0, "x.bin", 0, 0},
        {"TRACK 01 MODE1/2352\nFILE noquotes BINARY\n", 0, "", 0, 0},
        {"FILE \"x.bin\" BINARY\ntrack 01 mode1/2352\n", 0, "x.bin", 0, 0},
    };
    for (auto &c : cases) {
        char name[64] = "";
        int32_t ss = 0, off = 0;
        EXPECT_EQ(inst_cue_parse(c.text, name, sizeof name, &ss, &off), c.res) << c.text;
        // The name is checked for each result: a FILE line that was read leaves its name even when
        // the track after it is refused.
        EXPECT_STREQ(name, c.name) << c.text;
        // Sector size and offset have a meaning only for a data track, so the zeros in the other
        // rows are not compared.
        if (c.res == 1) {
            EXPECT_EQ(ss, c.ss) << c.text;
            EXPECT_EQ(off, c.off) << c.text;
        }
    }
}

TEST(Iso, XorrisoImagesPlainJolietAndRockRidge)
{
    TempDir t;
    std::vector<uint8_t> big;
    write_tree(t, big);
    // -J adds Joliet names and -R Rock Ridge names. All four images must give the same paths; the
    // tree has only short upper-case names, which plain ISO 9660 can hold as well.
    for (const char *opts : {"", "-J", "-R", "-J -R"}) {
        std::string iso = t.at("d.iso");
        ASSERT_EQ(tools_run("xorriso -as mkisofs " + std::string(opts) + " -quiet -o " + iso + " " + t.at("tree") +
                            " 2>/dev/null"),
                  0);
        iso_image img;
        char msg[256];
        ASSERT_EQ(inst_iso_open(&img, iso.c_str(), msg, sizeof msg), 1) << msg;
        EXPECT_EQ(paths(img), (std::vector<std::string>{"README.TXT", "ZOL/BIG.COW", "ZOL/NOEXT", "ZOL/ZOL.MSN"}))
            << opts;
        const iso_file *f = find(img, "ZOL/BIG.COW");
        ASSERT_TRUE(f);
        EXPECT_EQ(read_whole(img, f), big);
        std::string out = t.at("out.cow");
        int64_t progress = 0;
        // The callback adds up what it is given, so the total equals the file size only if each
        // call reports the bytes since the last one and not a running sum.
        ASSERT_EQ(inst_iso_extract(
                      &img, f, out.c_str(), [](int64_t n, void *u) { *(int64_t *)u += n; }, &progress),
                  1);
        EXPECT_EQ(read_file(out), big);
        EXPECT_EQ(progress, (int64_t)big.size());
        uint8_t b[2];
        // Two bytes from the last one on reach one byte past the end. Such a read fails as a whole
        // instead of giving the one byte that exists.
        EXPECT_EQ(inst_iso_read(&img, f, f->size - 1, b, 2), 0);
        inst_iso_close(&img);
        EXPECT_EQ(img.count, 0);
    }
}

TEST(Iso, RawSectorImagesAreProbedOrNamedByTheirCueSheet)
{
    TempDir t;
    std::vector<uint8_t> big;
    write_tree(t, big);
    ASSERT_EQ(tools_run("xorriso -as mkisofs -quiet -o " + t.at("d.iso") + " " + t.at("tree") + " 2>/dev/null"), 0);
    std::vector<uint8_t> iso = read_file(t.at("d.iso"));
    write_file(t.at("m1.bin"), tools_iso_to_raw(iso, 1));
    write_file(t.at("m2.bin"), tools_iso_to_raw(iso, 2));
    write_file(t.at("sub/disc.bin"), tools_iso_to_raw(iso, 1));
    // The sheet names its image without a folder, and the image lies beside it in sub. The name is
    // thus resolved from the folder of the sheet, while the absolute name in abs.cue is taken as
    // it stands.
    write_file(t.at("sub/disc.cue"), std::string("FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n"));
    write_file(t.at("abs.cue"), "FILE \"" + t.at("m2.bin") + "\" BINARY\nTRACK 01 MODE2/2352\n");
    // The .bin and .iso files are opened directly, so their format must be found from the data;
    // the two sheets state it. Both ways must end in the same sector size and offset.
    struct {
        const char *path;
        int32_t ss, off;
    } cases[] = {{"m1.bin", 2352, 16},
                 {"m2.bin", 2352, 24},
                 {"sub/disc.cue", 2352, 16},
                 {"abs.cue", 2352, 24},
                 {"d.iso", 2048, 0}};
    for (auto &c : cases) {
        iso_image img;
        char msg[512];
        ASSERT_EQ(inst_iso_open(&img, t.at(c.path).c_str(), msg, sizeof msg), 1) << c.path << ": " << msg;
        EXPECT_EQ(img.sector_size, c.ss) << c.path;
        EXPECT_EQ(img.data_offset, c.off) << c.path;
        const iso_file *f = find(img, "ZOL/BIG.COW");
        ASSERT_TRUE(f) << c.path;
        EXPECT_EQ(read_whole(img, f), big) << c.path;
        inst_iso_close(&img);
    }
    // A cue sheet that names a mode its image does not have.
    write_file(t.at("wrong.cue"), std::string("FILE \"m1.bin\" BINARY\nTRACK 01 MODE2/2352\n"));
    iso_image img;
    char msg[512];
    // With offset 24 instead of 16 each sector is read 8 bytes too late and no descriptor is
    // recognised. The format of the sheet is not replaced by a probed one, and the message names
    // the image, not the sheet.
    EXPECT_EQ(inst_iso_open(&img, t.at("wrong.cue").c_str(), msg, sizeof msg), 0);
    EXPECT_EQ(std::string(msg), t.at("m1.bin") + " is not an ISO 9660 disc image.");
}

TEST(Iso, OpeningFailuresGiveTheirMessages)
{
    TempDir t;
    write_file(t.at("audio.cue"), std::string("FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\n"));
    write_file(t.at("notrack.cue"), std::string("REM nothing\n"));
    write_file(t.at("lost.cue"), std::string("FILE \"lost.bin\" BINARY\nTRACK 01 MODE1/2352\n"));
    write_file(t.at("drive.cue"), std::string("FILE \"D:\\GAME\\disc.bin\" BINARY\nTRACK 01 MODE1/2352\n"));
    // 40000 bytes reach past sector 16, where the descriptors start, in both layouts: 17 * 2048 =
    // 34816 and 17 * 2352 = 39984. So it is the content that fails here, while short.iso ends long
    // before that sector.
    write_file(t.at("junk.iso"), std::vector<uint8_t>(40000, 7));
    write_file(t.at("short.iso"), std::vector<uint8_t>(100, 0));
    std::vector<uint8_t> img_bytes = tools_iso_build({{"A.TXT;1", {'a'}}});
    std::vector<uint8_t> huge_root = img_bytes;
    // Sector 16 holds the volume descriptor and byte 156 of it the root's record, with the
    // little-endian size at 10. Its top byte set to 0x02 makes the size at least 0x02000000, or 32
    // MiB.
    huge_root[16 * 2048 + 156 + 10 + 3] = 0x02; // root size above 16 MiB
    write_file(t.at("hugeroot.iso"), huge_root);
    std::vector<uint8_t> far_root = img_bytes;
    // The little-endian start sector is at byte 2 of the record. 0x40 in its third byte adds
    // 0x400000, about 4.2 million sectors.
    far_root[16 * 2048 + 156 + 2 + 2] = 0x40; // root sector far past the end
    write_file(t.at("farroot.iso"), far_root);
    // The messages are compared whole. A drive letter path is not joined to the folder of the
    // sheet, and the last row opens the folder itself.
    struct {
        const char *path;
        std::string msg;
    } cases[] = {
        {"missing.cue", "Cannot open " + t.at("missing.cue") + "."},
        {"audio.cue", "The first track of " + t.at("audio.cue") + " is not a data track."},
        {"notrack.cue", t.at("notrack.cue") + " is not a cue sheet with a data track."},
        {"lost.cue", "Cannot open " + t.at("lost.bin") + "."},
        {"drive.cue", "Cannot open D:\\GAME\\disc.bin."},
        {"junk.iso", t.at("junk.iso") + " is not an ISO 9660 disc image."},
        {"short.iso", t.at("short.iso") + " is not an ISO 9660 disc image."},
        {"hugeroot.iso", "Cannot read the directories of " + t.at("hugeroot.iso") + "."},
        {"farroot.iso", "Cannot read the directories of " + t.at("farroot.iso") + "."},
        {"", "Cannot open " + t.path + "/."},
    };
    for (auto &c : cases) {
        iso_image img;
        char msg[512];
        EXPECT_EQ(inst_iso_open(&img, t.at(c.path).c_str(), msg, sizeof msg), 0) << c.path;
        EXPECT_EQ(std::string(msg), c.msg);
        // After a failed open there is no descriptor and no file list left, so the test does not
        // call inst_iso_close.
        EXPECT_EQ(img.fd, -1);
        EXPECT_EQ(img.files, nullptr);
    }
}

TEST(Iso, NamesVersionsDepthAndDamagedRecords)
{
    TempDir t;
    std::string deep8 = "D1|D2|D3|D4|D5|D6|D7|D8|";
    // A bar separates folders. IN8.TXT lies eight folders deep and is listed, IN9.TXT lies nine
    // deep and is not, nor is the content of a folder named "..". The name with a NUL needs its
    // length of 11, or the string would end at the NUL. LONG.DAT declares 100 bytes but brings
    // one.
    std::vector<tools_iso_entry> files = {
        {"ZOL|GAME.COW;1", {'c'}},
        {"ZOL|NOEXT.;1", {'n'}},
        {"ZOL|PLAIN", {'p'}},
        {deep8 + "IN8.TXT;1", {'8'}},
        {deep8 + "D9|IN9.TXT;1", {'9'}},
        {"ZOL|..;1", {'x'}},
        {std::string("ZOL|A/B;1"), {'x'}},
        {std::string("ZOL|NUL\0X;1", 11), {'x'}},
        {"BAD|..|INSIDE.TXT;1", {'x'}},
        {"ZOL|PASTEND.DAT;1", {'e'}, 5000, 9999},
        {"ZOL|LONG.DAT;1", {'l'}, 100},
    };
    write_file(t.at("n.iso"), tools_iso_build(files));
    iso_image img;
    char msg[256];
    ASSERT_EQ(inst_iso_open(&img, t.at("n.iso").c_str(), msg, sizeof msg), 1) << msg;
    // The version and a final dot are dropped, so "NOEXT.;1" gives NOEXT and "..;1" gives a single
    // dot. A slash or NUL inside a name becomes an underscore, which keeps it from splitting or
    // ending the path.
    std::vector<std::string> want = {deep8.substr(0, 0) + "D1/D2/D3/D4/D5/D6/D7/D8/IN8.TXT",
                                     "ZOL/.",
                                     "ZOL/A_B",
                                     "ZOL/GAME.COW",
                                     "ZOL/LONG.DAT",
                                     "ZOL/NOEXT",
                                     "ZOL/NUL_X",
                                     "ZOL/PASTEND.DAT",
                                     "ZOL/PLAIN"};
    EXPECT_EQ(paths(img), want);
    // Entries with such names stay in the list and are marked, so a caller can tell them from
    // ordinary ones.
    for (const char *bad : {"ZOL/.", "ZOL/A_B", "ZOL/NUL_X"})
        EXPECT_EQ(find(img, bad)->bad_name, 1) << bad;
    EXPECT_EQ(find(img, "ZOL/GAME.COW")->bad_name, 0);
    // Extents outside the image are not read.
    uint8_t buf[200];
    EXPECT_EQ(inst_iso_read(&img, find(img, "ZOL/PASTEND.DAT"), 0, buf, 10), 0);
    // The declared 100 bytes lie inside the image although the file brought only one, and that is
    // enough for the read.
    EXPECT_EQ(inst_iso_read(&img, find(img, "ZOL/LONG.DAT"), 0, buf, 100), 1);
    EXPECT_EQ(inst_iso_extract(&img, find(img, "ZOL/PASTEND.DAT"), t.at("x").c_str(), nullptr, nullptr), 0);
    inst_iso_close(&img);

    // A record that runs past its folder ends that folder's walk, nothing more.
    std::vector<uint8_t> bytes = tools_iso_build({{"A.TXT;1", {'a'}}, {"B.TXT;1", {'b'}}});
    size_t root = 18 * 2048;
    // A folder starts with the records of itself and its parent, 34 bytes each: 33 fixed bytes and
    // a name of one. The next record is at 68, and its first byte is its length.
    size_t second = root + 34 + 34;
    bytes[second] = 250;
    bytes.resize(root + 2048); // cut the file data too
    write_file(t.at("d.iso"), bytes);
    ASSERT_EQ(inst_iso_open(&img, t.at("d.iso").c_str(), msg, sizeof msg), 1) << msg;
    inst_iso_close(&img);
}

TEST(Iso, ImagesInsideZipArchives)
{
    TempDir t;
    std::vector<uint8_t> big;
    write_tree(t, big);
    ASSERT_EQ(tools_run("xorriso -as mkisofs -quiet -o " + t.at("d.iso") + " " + t.at("tree") + " 2>/dev/null"), 0);
    write_file(t.at("d.bin"), tools_iso_to_raw(read_file(t.at("d.iso")), 2));
    // zip -0 stores the members and -9 deflates them, so both ways of reading a member are used.
    ASSERT_EQ(tools_run("cd " + t.path + " && zip -q -0 s.zip d.iso d.bin && zip -q -9 z.zip d.iso d.bin"), 0);
    for (const char *archive : {"s.zip", "z.zip"}) {
        zip_archive zip;
        ASSERT_EQ(inst_zip_open(&zip, t.at(archive).c_str()), 1);
        for (const char *member : {"d.iso", "d.bin"}) {
            iso_image img;
            char msg[256];
            // d.iso and the raw d.bin get the same two zeros, so the sector format has to be found
            // from the data.
            ASSERT_EQ(inst_iso_open_zip(&img, &zip, inst_zip_find(&zip, member), 0, 0, member, msg, sizeof msg), 1)
                << msg;
            const iso_file *f = find(img, "ZOL/BIG.COW");
            ASSERT_TRUE(f);
            EXPECT_EQ(read_whole(img, f), big) << archive << " " << member;
            // The reader is asked for its result before inst_iso_close, while the image still has
            // it. The image is closed before the archive it reads from.
            EXPECT_EQ(inst_zip_reader_finish(img.zr), 1);
            inst_iso_close(&img);
        }
        inst_zip_close(&zip);
    }
    tools_zip_member enc("enc.iso", read_file(t.at("d.iso")));
    // Bit 0 of a member's flags means encrypted. The bytes are those of a good image, so the flag
    // alone causes the refusal.
    enc.flags = 1;
    write_file(t.at("e.zip"), tools_zip_build({enc}));
    zip_archive zip;
    ASSERT_EQ(inst_zip_open(&zip, t.at("e.zip").c_str()), 1);
    iso_image img;
    char msg[256];
    EXPECT_EQ(inst_iso_open_zip(&img, &zip, 0, 0, 0, "enc.iso", msg, sizeof msg), 0);
    EXPECT_STREQ(msg, "Cannot read enc.iso in the ZIP archive (not stored or deflate, or encrypted).");
    inst_zip_close(&zip);
}

TEST(Iso, MutatedDirectoriesNeverReadOutOfBounds)
{
    TempDir t;
    std::vector<tools_iso_entry> files;
    for (int i = 0; i < 30; i++)
        files.push_back({"ZOL|F" + std::to_string(i) + ".COW;1", tools_text_bytes(100 + 50 * (size_t)i, (uint32_t)i)});
    files.push_back({"ZOL|SUB|DEEP.TXT;1", {'d'}});
    std::vector<uint8_t> good = tools_iso_build(files);
    // The fixed start value gives the same 300 images in each run, so a failure can be repeated.
    uint32_t x = 4242;
    for (int round = 0; round < 300; round++) {
        std::vector<uint8_t> bad = good;
        // One to six bytes are changed in each round, all in sectors 16 to 19. Position and value
        // come from the upper bits of x, as the low bits of such a generator repeat after a few
        // steps.
        for (int k = 0; k < 1 + round % 6; k++) {
            x = x * 1103515245u + 12345u;
            size_t at = 16 * 2048 + (x >> 8) % (4 * 2048); // descriptors and the first folders
            bad[at] = (uint8_t)(x >> 24);
        }
        write_file(t.at("f.iso"), bad);
        iso_image img;
        char msg[256];
        // An image that is refused is a good outcome too. Nothing is compared in this test: a bad
        // access shows only as a crash or in a build with a sanitizer.
        if (!inst_iso_open(&img, t.at("f.iso").c_str(), msg, sizeof msg))
            continue;
        for (int i = 0; i < img.count; i++) {
            // A changed size can claim up to 4 GiB, so the buffer stops at 1 MiB. The result of
            // the read may be either.
            std::vector<uint8_t> buf(std::min<uint32_t>(img.files[i].size, 1 << 20));
            inst_iso_read(&img, &img.files[i], 0, buf.data(), buf.size());
        }
        inst_iso_close(&img);
    }
}

TEST(Iso, FoldersPointingBackUpTheTreeEndTheWalk)
{
    TempDir t;
    std::vector<tools_iso_entry> files = {{"ZOL|GAME.COW;1", {'g'}}};
    for (int i = 0; i < 20; i++)
        files.push_back({"L" + std::to_string(10 + i) + "|X.TXT;1", {'x'}});
    std::vector<uint8_t> img_bytes = tools_iso_build(files);
    // Every L folder's record in the root now points at the root itself.
    size_t root = 18 * 2048;
    // The walk starts behind the two 34-byte records and goes on by each record's length, until a
    // zero length marks the unused rest of the sector.
    for (size_t p = root + 68; p < root + 2048 && img_bytes[p];) {
        uint8_t *r = &img_bytes[p];
        if (r[33] == 'L') {
            // The root's own first record gives the start sector and the size. Each is stored in
            // both byte orders, hence 8 bytes per copy.
            memcpy(r + 2, &img_bytes[root + 2], 8);
            memcpy(r + 10, &img_bytes[root + 10], 8);
        }
        p += r[0];
    }
    write_file(t.at("loop.iso"), img_bytes);
    iso_image img;
    char msg[256];
    ASSERT_EQ(inst_iso_open(&img, t.at("loop.iso").c_str(), msg, sizeof msg), 1) << msg;
    EXPECT_TRUE(find(img, "ZOL/GAME.COW"));
    // Each of the 20 folders leads to the same 20 again. Eight levels alone would mean 20^8, or
    // 25.6 billion folders, so the walk needs a bound of its own; the files before it must still
    // be found.
    EXPECT_LE(img.count, 1 << 18);
    inst_iso_close(&img);
}
