// MVE picture decoding: every encoding against the writer's own pictures,
// the copy rule at the edges, the two-buffer swap and short block data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/movie/mve.h"
#include "tests/support/writers/mve_writer.h"

namespace {

// Runs pictures of the given blocks through writer and decoder; every
// shown picture must match the writer's.
struct PicRun {
    int bw, bh;
    // The writer's own copy of the picture buffers. It must go through the same pictures in the
    // same order as w, since later blocks copy from earlier pictures.
    MvePictures model;
    MveWriter w;
    std::vector<std::vector<uint8_t>> want;
    PicRun(int bw_, int bh_) : bw(bw_), bh(bh_)
    {
        model.setup(bw, bh);
        w.video_setup(bw, bh).end_chunk();
    }
    // One picture; blocks beyond the list are raw.
    void add(const std::vector<MveBlock> &blocks, int swap, uint32_t seed)
    {
        std::vector<MveBlock> all = blocks;
        while ((int)all.size() < bw * bh)
            all.push_back(MveBlock{11});
        std::vector<uint8_t> nib, data;
        // Encoding also draws the picture into the model, so shown() below gives what the decoder
        // must produce. The picture opcode has to carry the same swap value, or the two sides
        // would draw into different buffers.
        mve_encode_picture(model, swap, all, seed, &nib, &data);
        w.map(nib).picture((uint16_t)swap, data).show().end_chunk();
        want.push_back(model.shown());
    }
    void check()
    {
        mve_decoder d;
        ASSERT_EQ(mve_open(&d, w.out.data(), w.out.size()), 0);
        for (size_t i = 0; i < want.size(); i++) {
            ASSERT_EQ(mve_next_frame(&d), 1) << d.error;
            std::vector<uint8_t> got(mve_frame(&d), mve_frame(&d) + (size_t)bw * bh * 64);
            EXPECT_EQ(got, want[i]) << "picture " << i;
        }
        EXPECT_EQ(mve_next_frame(&d), 0) << d.error;
        mve_close(&d);
    }
};

std::vector<MveBlock> all_of(int n, MveBlock b)
{
    return std::vector<MveBlock>((size_t)n, b);
}

} // namespace

TEST(MvePicture, EveryEncodingAndFormRoundTrips)
{
    for (int enc = 0; enc < 16; enc++) {
        for (int form = 0; form < mve_forms(enc); form++) {
            SCOPED_TRACE("encoding " + std::to_string(enc) + " form " + std::to_string(form));
            PicRun r(6, 4);
            // Two raw pictures with different seeds fill both buffers with different pixels, so a
            // block copied from the wrong buffer shows up.
            r.add({}, 0, 1);
            r.add({}, 1, 2);
            MveBlock b{enc, form, 0x5A, 3, -5};
            r.add(all_of(24, b), 1, 3);
            r.add(all_of(24, b), 0, 4);
            r.check();
        }
    }
}

TEST(MvePicture, CopyOffsetsOfThePart)
{
    // The byte B holds the distance. For encoding 2, 55 gives (8 + 55 % 7, 55 / 7) = (14, 7); from
    // 56 on, 255 - 56 = 199 gives (199 % 29 - 14, 8 + 199 / 29) = (11, 14). Encoding 3 negates the
    // distance: B = 0 means 8 to the left, from block 9 at x 24 to x 16.
    struct Case {
        const char *what;
        int block;
        MveBlock b;
        int sx, sy; // source pixel of the block's corner in the current picture
    };
    // 6 x 4 blocks; the picture keeps its raw blocks from one picture to the next.
    std::vector<Case> cases = {
        {"encoding 2, B = 55", 0, {2, 0, 55}, 14, 7},
        {"encoding 2, B = 56", 2, {2, 0, 56}, 16 - 14, 8},
        {"encoding 2, B = 255", 0, {2, 0, 255}, 11, 14},
        {"encoding 3, B = 0", 9, {3, 0, 0}, 24 - 8, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PicRun r(6, 4);
        r.add({}, 0, 5);
        // Encoding 1 leaves the other 23 blocks alone, so the source pixels are still those of the
        // first picture when the copy is made.
        std::vector<MveBlock> blocks = all_of(24, MveBlock{1});
        blocks[(size_t)c.block] = c.b;
        r.add(blocks, 0, 6);
        const std::vector<uint8_t> &before = r.want[0];
        const std::vector<uint8_t> &after = r.want[1];
        int bx = (c.block % 6) * 8, by = (c.block / 6) * 8;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                ASSERT_EQ(after[(size_t)(by + y) * 48 + bx + x], before[(size_t)(c.sy + y) * 48 + c.sx + x]);
        r.check();
    }
}

TEST(MvePicture, MotionOutsideThePictureLeavesTheBlock)
{
    struct Case {
        const char *what;
        MveBlock b;
        int block;
    };
    // One pixel outside is enough to drop the whole copy: block 5 spans x 40 to 47, and dx = 1
    // would read x 48. For encoding 4, 0x08 has 8 in its low nibble, no shift in x, and 0 in its
    // high one, 8 rows up.
    std::vector<Case> cases = {
        {"encoding 5, dx = -128 at the left edge", {5, 0, 0, -128, 0}, 6},
        {"encoding 5 one pixel past the right", {5, 0, 0, 1, 0}, 5},
        {"encoding 4 up from the top row", {4, 0, 0x08}, 2},
        {"encoding 2 down past the bottom", {2, 0, 56 + 29}, 19},
        {"encoding 3 left of the left edge", {3, 0, 0}, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PicRun r(6, 4);
        r.add({}, 0, 7);
        r.add({}, 1, 8);
        std::vector<MveBlock> blocks = all_of(24, MveBlock{1});
        blocks[(size_t)c.block] = c.b;
        // A raw block after it: its bytes must start right after the motion.
        blocks[(size_t)c.block + 1] = MveBlock{11};
        // Swap 0 draws over the second picture, so the block left alone must still hold that
        // picture's pixels.
        r.add(blocks, 0, 9);
        const std::vector<uint8_t> &before = r.want[1], &after = r.want[2];
        int bx = (c.block % 6) * 8, by = (c.block / 6) * 8;
        for (int y = 0; y < 8; y++)
            ASSERT_EQ(std::memcmp(&after[(size_t)(by + y) * 48 + bx], &before[(size_t)(by + y) * 48 + bx], 8), 0);
        r.check();
    }
}

TEST(MvePicture, Encoding4At0x88IsEncoding0AndNibbles1And6KeepTheBuffer)
{
    PicRun r(4, 2);
    r.add({}, 0, 10);
    r.add({}, 1, 11);
    // Each nibble of 0x88 less 8 is 0, so the block does not move.
    r.add(all_of(8, MveBlock{4, 0, 0x88}), 1, 12);
    EXPECT_EQ(r.want[2], r.want[1]) << "0x88 copies the previous picture in place";
    // Swap clear: the current buffer is the last picture's; 1 and 6 keep it.
    std::vector<MveBlock> keep = {{1}, {6}, {1}, {6}, {1}, {6}, {1}, {6}};
    r.add(keep, 0, 13);
    EXPECT_EQ(r.want[3], r.want[2]);
    // Swap set: 1 and 6 keep what the buffer held two pictures back.
    r.add(keep, 1, 14);
    // Pictures 0, 2 and 3 were drawn in buffer 0, pictures 1 and 4 in buffer 1. Nothing touched
    // buffer 1 in between, so picture 4 shows picture 1 again.
    EXPECT_EQ(r.want[4], r.want[1]);
    r.check();
}

TEST(MvePicture, FormChoiceReadsTheRightNumberOfBytes)
{
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes; // one block, then encoding 14's colour 0x77
        std::vector<uint8_t> row0, row1;
    };
    // The order of the first two colours picks the form and with it the byte count. In encoding 7,
    // P0 <= P1 takes eight row bytes; otherwise a u16 has one bit for each 2 x 2 square, so 0x0001
    // gives P1 to the first square alone. In the encoding 8 case, 0x0F gives P1 = 8 to the top row
    // of the left half, and equal P2 and P3 make the right half all 4.
    std::vector<Case> cases = {
        {"encoding 7, P0 = P1: eight row bytes",
         {5, 5, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x77},
         {5, 5, 5, 5, 5, 5, 5, 5},
         {5, 5, 5, 5, 5, 5, 5, 5}},
        {"encoding 7, P0 = 1 > P1 = 0: a u16",
         {1, 0, 0x01, 0x00, 0x77},
         {0, 0, 1, 1, 1, 1, 1, 1},
         {0, 0, 1, 1, 1, 1, 1, 1}},
        {"encoding 15, 3 and 7", {3, 7, 0x77}, {3, 7, 3, 7, 3, 7, 3, 7}, {7, 3, 7, 3, 7, 3, 7, 3}},
        {"encoding 8, P0 > P1, P2 = P3: left and right halves",
         {9, 8, 0x0F, 0, 0, 0, 4, 4, 0, 0, 0, 0, 0x77},
         {8, 8, 8, 8, 4, 4, 4, 4},
         {9, 9, 9, 9, 4, 4, 4, 4}},
    };
    // Runs parallel to cases, so a new case needs its encoding added at the same place.
    const int encs[] = {7, 7, 15, 8};
    for (size_t i = 0; i < cases.size(); i++) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.what);
        MveWriter w;
        w.video_setup(2, 1).map({(uint8_t)encs[i], 14}).picture(0, c.bytes).show().end_chunk();
        mve_decoder d;
        ASSERT_EQ(mve_open(&d, w.out.data(), w.out.size()), 0);
        ASSERT_EQ(mve_next_frame(&d), 1) << d.error;
        const uint8_t *p = mve_frame(&d);
        EXPECT_EQ(std::vector<uint8_t>(p, p + 8), c.row0);
        EXPECT_EQ(std::vector<uint8_t>(p + 16, p + 24), c.row1);
        EXPECT_EQ(p[8], 0x77) << "the next block's byte";
        EXPECT_EQ(p[7 * 16 + 15], 0x77);
        mve_close(&d);
    }
}

TEST(MvePicture, DataEndingInsideARawBlockReadAsZerosToTheLastBlock)
{
    // Block 0 raw with 10 of its 64 bytes, then two colour blocks: all 0,
    // then the failure.
    MveWriter w;
    w.video_setup(3, 1).map({14, 14, 14}).picture(0, {9, 9, 9}).show().end_chunk();
    w.map({11, 14, 14}).picture(1, std::vector<uint8_t>(10, 0x42)).show().end_chunk();
    mve_decoder d;
    ASSERT_EQ(mve_open(&d, w.out.data(), w.out.size()), 0);
    ASSERT_EQ(mve_next_frame(&d), 1);
    EXPECT_EQ(mve_next_frame(&d), -1);
    // The offset is the end of opcode 0x11: only the 4 header bytes of the empty show opcode come
    // after it.
    EXPECT_EQ(std::string(d.error),
              "the block data of opcode 0x11 ends too soon (file offset " + std::to_string(w.out.size() - 4) + ")");
    const uint8_t *p = d.pic[d.cur];
    // The ten 0x42 bytes that were present are not drawn either; the block that runs short is zero
    // throughout.
    for (int i = 0; i < 24 * 8; i++)
        ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(d.pic[d.cur ^ 1][0], 9) << "the previous picture stays";
    // The failed picture is counted as well.
    EXPECT_EQ(d.pictures, 2);
    mve_close(&d);
}

TEST(MvePicture, ExtraBytesAfterTheLastBlockAreIgnored)
{
    MveWriter w;
    std::vector<uint8_t> data = {1, 2, 3, 4, 0xEE, 0xEE};
    w.video_setup(2, 2).map({14, 14, 14, 14}).picture(0, data).show().end_chunk();
    mve_decoder d;
    ASSERT_EQ(mve_open(&d, w.out.data(), w.out.size()), 0);
    EXPECT_EQ(mve_next_frame(&d), 1) << d.error;
    // In a picture 16 wide this is pixel (8, 8), the corner of the fourth block, which took the
    // fourth byte and not one of the extra 0xEE.
    EXPECT_EQ(mve_frame(&d)[8 * 16 + 8], 4);
    mve_close(&d);
}
