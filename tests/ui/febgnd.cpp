// Tests of the interface pictures index: the LZSS stream against an
// independent coder, the index and record rules, the icon-sheet extension
// and the refusal of a record longer than its file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/base/datafiles.h"
#include "engine/creatures/gear.h"
#include "engine/mem/mem.h"
#include "engine/ui/febgnd.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/febgnd_writer.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/setups/run_log.h"

namespace {

std::string Dir;

void use_dir(const std::string &dir)
{
    Zol_num_dirs = 0;
    set_args({"-datadir", dir, "-hidden"});
    zol_read_datadir_args();
    N_febgnd = 0;
}

std::vector<uint8_t> pattern(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        // Runs and repeats, so that the coder finds references.
        v[i] = (uint8_t)((i / 7) % 5 == 0 ? 0x20 : ((seed >> 16) % 4) + (i % 64 < 32 ? 10 : 200));
    }
    return v;
}

std::vector<uint8_t> run_python(const std::string &args, const std::vector<uint8_t> &in)
{
    std::string dir = make_temp_dir("lzss");
    write_file(dir + "/in", in);
    std::string cmd = "python3 " + std::string(TARVEN_SOURCE_DIR) + "/tests/support/writers/lzss.py " + args + " < " +
                      dir + "/in > " + dir + "/out";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::string out = read_text(dir + "/out");
    remove_tree(dir);
    return std::vector<uint8_t>(out.begin(), out.end());
}

std::vector<uint8_t> unpack(const std::vector<uint8_t> &packed, size_t size)
{
    std::vector<uint8_t> out(size, 0);
    zol_lzss_unpack(packed.data(), packed.size(), out.data(), size);
    return out;
}

febgnd_picture plain(int w, int h, uint8_t value = 7)
{
    febgnd_picture p;
    p.width = w;
    p.height = h;
    p.pixels.assign((size_t)w * h, value);
    return p;
}

class Febgnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dir = make_temp_dir("febgnd");
        use_dir(Dir);
    }
    void TearDown() override
    {
        N_febgnd = 0;
        remove_tree(Dir);
    }
};

} // namespace

TEST(Lzss, WriterAndPythonCoderAgree)
{
    std::vector<uint8_t> data = pattern(20000, 3);
    std::vector<uint8_t> ours = lzss_encode(data);
    std::vector<uint8_t> literal = lzss_encode(data, false);
    EXPECT_LT(ours.size() * 2, literal.size()) << "the writer uses back references";
    EXPECT_EQ(run_python("decode " + std::to_string(data.size()), ours), data);
    EXPECT_EQ(unpack(ours, data.size()), data);
    std::vector<uint8_t> theirs = run_python("encode", data);
    EXPECT_EQ(unpack(theirs, data.size()), data);
}

TEST(Lzss, RingAndStreamEnds)
{
    // A reference into the untouched ring gives spaces; one that overlaps
    // its own output repeats a run.
    std::vector<uint8_t> spaces = {0x00, 0x00, 0x0F}; // flag 0: reference at 0, 18 bytes
    EXPECT_EQ(unpack(spaces, 18), std::vector<uint8_t>(18, 0x20));
    std::vector<uint8_t> run = {0x01, 'A', 0xEE, 0xF2}; // 'A', then 5 from 0xFEE
    EXPECT_EQ(unpack(run, 6), std::vector<uint8_t>(6, 'A'));
    // A reference past the picture's end stops at its last pixel.
    std::vector<uint8_t> capped = unpack(run, 3);
    EXPECT_EQ(capped, std::vector<uint8_t>(3, 'A'));
    // A stream ending inside a reference leaves the rest 0.
    std::vector<uint8_t> cut = {0x01, 'B', 0xEE};
    std::vector<uint8_t> expect(5, 0);
    expect[0] = 'B';
    EXPECT_EQ(unpack(cut, 5), expect);
    // A flag byte that is the last input byte ends decoding.
    std::vector<uint8_t> flag_last = {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0xFF};
    std::vector<uint8_t> eight = unpack(flag_last, 12);
    EXPECT_EQ(eight[7], 'h');
    EXPECT_EQ(eight[8], 0);
}

TEST_F(Febgnd, IndexRules)
{
    struct row {
        const char *what;
        uint32_t count;
        size_t entries;
        int loads;
    };
    static const row Rows[] = {
        {"count 0", 0, 1, 0}, {"count 257", 257, 257, 0}, {"short index", 3, 2, 0},
        {"count 1", 1, 1, 1}, {"count 256", 256, 256, 1},
    };
    std::vector<uint8_t> dat;
    std::vector<uint8_t> one = febgnd_index_bytes({plain(4, 2)}, &dat);
    write_file(Dir + "/FEBGND.DAT", dat);
    for (const row &r : Rows) {
        ByteWriter w;
        w.u32(r.count);
        for (size_t k = 0; k < r.entries; k++)
            w.bytes(one.data() + 4, 16);
        write_file(Dir + "/FEBGND.JRG", w.b);
        N_febgnd = 0;
        EXPECT_EQ(zol_febgnd_index_load(), r.loads) << r.what;
        bitmap *bm = zol_febgnd_load(0, nullptr);
        EXPECT_EQ(bm != nullptr, r.loads == 1) << r.what;
        gr_free_bitmap(bm);
    }
    // Without the data file nothing loads.
    std::remove((Dir + "/FEBGND.DAT").c_str());
    N_febgnd = 0;
    EXPECT_EQ(zol_febgnd_index_load(), 0);
}

TEST_F(Febgnd, SizeRulesAndPalette)
{
    std::vector<febgnd_picture> pics = {plain(1024, 1024, 9), plain(1025, 4), plain(4, 1025), plain(3, 2, 5),
                                        plain(2, 2)};
    pics[4].packed = {0x01}; // a stream of one flag byte: nothing but 0
    febgnd_write(Dir, pics);
    // Picture 4 gets size 768 by cutting its record.
    std::vector<uint8_t> dat;
    std::vector<uint8_t> jrg = febgnd_index_bytes(pics, &dat);
    patch_u32(jrg, 4 + 16 * 4 + 12, 768);
    write_file(Dir + "/FEBGND.JRG", jrg);

    bitmap *big = zol_febgnd_load(0, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->bm_w, 1024);
    EXPECT_EQ(big->bm_rowsize, 1024);
    EXPECT_EQ(big->bm_data[1024 * 1024 - 1], 9);
    gr_free_bitmap(big);
    EXPECT_EQ(zol_febgnd_load(1, nullptr), nullptr) << "1025 wide";
    EXPECT_EQ(zol_febgnd_load(2, nullptr), nullptr) << "1025 high";
    EXPECT_EQ(zol_febgnd_load(4, nullptr), nullptr) << "size 768";
    EXPECT_EQ(zol_febgnd_load(5, nullptr), nullptr) << "past the index";
    EXPECT_EQ(zol_febgnd_load(-1, nullptr), nullptr);

    uint8_t pal[768];
    bitmap *small = zol_febgnd_load(3, pal);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(small->bm_data, small->bm_data + 6), std::vector<uint8_t>(6, 5));
    uint8_t test_pal[768], fade[34 * 256];
    gr_palette_make(test_pal, fade);
    EXPECT_EQ(std::memcmp(pal, test_pal, 768), 0);
    gr_free_bitmap(small);
}

TEST_F(Febgnd, RecordLongerThanItsFileIsRefusedWithoutAllocating)
{
    std::vector<febgnd_picture> pics = {plain(8, 8)};
    std::vector<uint8_t> dat;
    std::vector<uint8_t> jrg = febgnd_index_bytes(pics, &dat);
    patch_u32(jrg, 16, 0xFFFFFF00u); // size
    write_file(Dir + "/FEBGND.JRG", jrg);
    write_file(Dir + "/FEBGND.DAT", dat);
    ASSERT_EQ(zol_febgnd_index_load(), 1);
    uint64_t serial = mem_next_serial();
    EXPECT_EQ(zol_febgnd_decode(0), nullptr);
    EXPECT_EQ(mem_next_serial(), serial);
}

TEST_F(Febgnd, IconSheetExtension)
{
    // Pictures 22 to 24 at their sizes; 25 of another size as 22's twin.
    std::vector<febgnd_picture> pics(26, plain(4, 4));
    pics[22] = plain(256, 800, 3);
    pics[23] = plain(128, 400, 4);
    pics[24] = plain(256, 800, 5);
    febgnd_write(Dir, pics);
    // The gear icons 204..209 are tinted copies of icons 11, 12 and 20.

    struct row {
        int n, w, h;
    } Rows[] = {{22, 256, 864}, {23, 128, 432}, {24, 256, 864}};
    for (const row &r : Rows) {
        bitmap *bm = zol_febgnd_load(r.n, nullptr);
        ASSERT_NE(bm, nullptr) << r.n;
        EXPECT_EQ(bm->bm_w, r.w) << r.n;
        EXPECT_EQ(bm->bm_h, r.h) << r.n;
        int c = r.n == 23 ? 16 : 32;
        const uint8_t *icon = r.n == 23 ? Zol_port_icons_lo[1].data() : Zol_port_icons_hi[1].data();
        // Icon 201: the second built-in icon, cell column 1 of row 25.
        for (int y = 0; y < c; y++)
            EXPECT_EQ(std::memcmp(bm->bm_data + (size_t)(25 * c + y) * r.w + c, icon + y * c, (size_t)c), 0);
        // Icons 204..209 are drawn through the tint map, 210 stays transparent.
        for (int d = 204; d <= 210; d++)
            EXPECT_EQ(bm->bm_data[(size_t)(d / 8 * c) * r.w + d % 8 * c] != 255, d < 210) << r.n << " " << d;
        EXPECT_EQ(bm->bm_data[(size_t)(r.h - 1) * r.w + r.w - 1], 255) << r.n;
        gr_free_bitmap(bm);
    }
}

TEST_F(Febgnd, IconSheetOfAnotherSizeOrWithoutPalette)
{
    std::vector<febgnd_picture> pics(25, plain(4, 4));
    pics[22] = plain(256, 799, 3);
    std::vector<uint8_t> dat;
    std::vector<uint8_t> jrg = febgnd_index_bytes(pics, &dat);
    // Picture 23 (128 x 400): its palette's place lies past the file's end
    // while its pixels' place wraps round to the file's first two bytes.
    patch_u32(jrg, 4 + 16 * 23, 0xFFFFFD00u);
    patch_u32(jrg, 4 + 16 * 23 + 4, 128);
    patch_u32(jrg, 4 + 16 * 23 + 8, 400);
    patch_u32(jrg, 4 + 16 * 23 + 12, 770);
    write_file(Dir + "/FEBGND.JRG", jrg);
    write_file(Dir + "/FEBGND.DAT", dat);
    bitmap *odd = zol_febgnd_load(22, nullptr);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->bm_h, 799) << "another size stays as loaded";
    gr_free_bitmap(odd);
    bitmap *bm = zol_febgnd_decode(23);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->bm_h, 416) << "one added row without the palette";
    EXPECT_EQ(std::memcmp(bm->bm_data + (size_t)400 * 128 + 3 * 16, Zol_port_icons_lo[3].data(), 16), 0);
    gr_free_bitmap(bm);
}
