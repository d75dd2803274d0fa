// The MVE container: header, chunks, opcodes, timer, sound set-up and
// decoding, picture set-up, palette, map checks and every error with its
// file offset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/movie/mve.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/mve_writer.h"

namespace {

// Keeps a movie's bytes together with the decoder that reads them. The decoder works on the
// vector's own memory and the sound callback holds a pointer to this object, so after open() the
// vector must not be resized nor the object moved.
struct Movie {
    std::vector<uint8_t> bytes;
    mve_decoder d{};
    std::vector<int16_t> sound;
    int blocks = 0;
    explicit Movie(std::vector<uint8_t> b) : bytes(std::move(b)) {}
    ~Movie() { mve_close(&d); }
    int open()
    {
        int r = mve_open(&d, bytes.data(), bytes.size());
        mve_set_audio_func(&d, collect, this);
        return r;
    }
    static void collect(void *user, const int16_t *s, int frames)
    {
        Movie *m = (Movie *)user;
        m->blocks++;
        // A frame is one left and one right sample, so frames * 2 values are copied, for mono
        // movies too.
        m->sound.insert(m->sound.end(), s, s + frames * 2);
    }
};

std::vector<uint8_t> header_only()
{
    return MveWriter().out;
}

} // namespace

TEST(MveContainer, HeaderMustMatchInEveryByte)
{
    std::vector<uint8_t> h = header_only();
    ASSERT_EQ(h.size(), 26u);
    EXPECT_EQ(std::string(h.begin(), h.begin() + 18), "Vostremar MVE File");
    {
        Movie m(h);
        EXPECT_EQ(m.open(), 0);
        EXPECT_EQ(mve_next_frame(&m.d), 0) << "a file of its header alone ends at once";
    }
    // One flipped bit changes each byte in turn, so a header check that skipped any of the 26
    // positions would let one of these files open.
    for (size_t i = 0; i < h.size(); i++) {
        std::vector<uint8_t> bad = h;
        bad[i] ^= 0x20;
        Movie m(bad);
        EXPECT_EQ(m.open(), -1) << "byte " << i;
    }
    Movie shorter(std::vector<uint8_t>(h.begin(), h.end() - 1));
    EXPECT_EQ(shorter.open(), -1);
}

TEST(MveContainer, DpcmTableFollowsTheNegationRule)
{
    EXPECT_EQ(Dpcm_delta[0], 0);
    EXPECT_EQ(Dpcm_delta[43], 43);
    EXPECT_EQ(Dpcm_delta[44], 47);
    EXPECT_EQ(Dpcm_delta[119], 32589);
    EXPECT_EQ(Dpcm_delta[127], -1);
    EXPECT_EQ(Dpcm_delta[128], 1);
    EXPECT_EQ(Dpcm_delta[129], 1);
    EXPECT_EQ(Dpcm_delta[130], 5481);
    EXPECT_EQ(Dpcm_delta[255], -1);
    // Entry 130 is 5481, so entry 126 must be -5481. Index 128 would pair with itself, which is
    // why it stays outside the loop and has its own check above, as has index 0.
    for (int k = 1; k < 128; k++)
        EXPECT_EQ(Dpcm_delta[256 - k], -Dpcm_delta[k]) << k;
}

TEST(MveContainer, ChunkStructureAndShowFlag)
{
    // Set-up chunks and a sound-only chunk run within one call; the show
    // chunk returns its picture; the end opcode after a show returns it
    // too and the next call ends.
    MveWriter w;
    w.timer(100, 8).sound_setup(0, 0, 11025).end_chunk();
    w.video_setup(1, 1).end_chunk();
    w.sound(1, 4, {0x80, 0x00, 0xFF, 0x80}).end_chunk();
    w.map({14}).picture(0, {7}).show().end_chunk();
    w.map({14}).picture(1, {9}).show().end().end_chunk();
    Movie m(w.out);
    ASSERT_EQ(m.open(), 0);
    EXPECT_EQ(mve_next_frame(&m.d), 1);
    EXPECT_EQ(m.d.frame_us, 800u);
    EXPECT_EQ(m.d.sample_rate, 11025u);
    EXPECT_EQ(m.blocks, 1) << "the sound chunk was delivered in the same call";
    EXPECT_EQ(mve_frame(&m.d)[0], 7);
    EXPECT_EQ(m.d.frames, 1);
    EXPECT_EQ(mve_next_frame(&m.d), 1);
    EXPECT_EQ(mve_frame(&m.d)[63], 9);
    EXPECT_EQ(mve_next_frame(&m.d), 0);
    EXPECT_EQ(mve_next_frame(&m.d), 0);
    EXPECT_EQ(m.d.frames, 2);
    EXPECT_EQ(m.d.pictures, 2);
    // 8-bit mono: 0x80 is 0 and 0x00 is -32768 in both channels.
    std::vector<int16_t> want = {0, 0, -32768, -32768, 32512, 32512, 0, 0};
    // 0xFF gives (255 - 128) * 256 = 32512. Each mono sample appears twice, so four bytes become
    // eight values.
    EXPECT_EQ(m.sound, want);
}

TEST(MveContainer, OpcodesRunToTheirStatedLengthAndShortTailsEndTheChunk)
{
    // A timer opcode of 10 bytes (4 beyond what it reads) and 3 stray bytes
    // at the end of a chunk: reading continues after each.
    MveWriter w;
    // Only the first six bytes count: 10 * 3 = 30 microseconds. If the stated length were not
    // followed, the 0xEE bytes would be taken for the next opcode's header.
    w.op(0x02, 0, {10, 0, 0, 0, 3, 0, 0xEE, 0xEE, 0xEE, 0xEE}).op(0x13, 0, {1, 2});
    // Three bytes cannot hold a 4-byte opcode header, so they are dropped, even though they begin
    // like a picture set-up.
    w.chunk.insert(w.chunk.end(), {0x05, 0x00, 0x05});
    w.end_chunk();
    w.video_setup(1, 1).map({1}).picture(0, {}).show().end_chunk();
    // The last chunk header is cut short: the movie ends without an error.
    w.out.insert(w.out.end(), {0x00, 0x00, 0x00});
    Movie m(w.out);
    ASSERT_EQ(m.open(), 0);
    EXPECT_EQ(mve_next_frame(&m.d), 1);
    EXPECT_EQ(m.d.frame_us, 30u);
    EXPECT_EQ(mve_next_frame(&m.d), 0);
    EXPECT_STREQ(m.d.error, "");
}

TEST(MveContainer, ErrorsCarryTheirTextAndFileOffset)
{
    struct Case {
        const char *what;
        std::vector<uint8_t> chunk; // one chunk's body after a picture set-up chunk
        const char *text;
        int offset; // from the start of this chunk's body
    };
    // Returns the body alone: end_chunk() is not called here, and the loop below adds the chunk
    // header. Every opcode gets version 0.
    auto ops = [](std::initializer_list<std::pair<int, std::vector<uint8_t>>> list) {
        MveWriter w;
        for (auto &o : list)
            w.op(o.first, 0, o.second);
        return w.chunk;
    };
    const std::vector<uint8_t> map1 = {0x11};
    // An offset counts the opcode's 4-byte header, its data and any opcode before it: the short
    // timer ends at 4 + 5 = 9, the short picture data at 5 + 4 + 13 = 22. An opcode that runs past
    // the chunk is reported at its own start, 0. The size bytes 0x01, 0x02 make 0x0201 = 513, and
    // 250 + 10 colours pass the 256 of the palette.
    std::vector<Case> cases = {
        {"unknown opcode 0x06", ops({{0x06, {}}}), "unknown opcode", 4},
        {"unknown opcode 0x16", ops({{0x16, {1}}}), "unknown opcode", 5},
        {"short timer", ops({{0x02, {1, 2, 3, 4, 5}}}), "short opcode 0x02", 9},
        {"short sound set-up", ops({{0x03, {0, 0, 0, 0, 0, 0, 0}}}), "short opcode 0x03", 11},
        {"short picture set-up", ops({{0x05, {1, 0, 1}}}), "short opcode 0x05", 7},
        {"true colour", ops({{0x05, {1, 0, 1, 0, 0, 0, 1, 0}}}), "", 0},
        {"zero width", ops({{0x05, {0, 0, 1, 0}}}), "bad video size", 8},
        {"513 blocks high", ops({{0x05, {1, 0, 0x01, 0x02}}}), "bad video size", 8},
        {"palette past 256", ops({{0x0C, {250, 0, 10, 0}}}), "bad palette", 8},
        {"palette bytes missing", ops({{0x0C, {0, 0, 2, 0, 1, 2, 3, 4, 5}}}), "bad palette", 13},
        {"short picture data", ops({{0x0F, map1}, {0x11, std::vector<uint8_t>(13)}}), "short opcode 0x11", 22},
        {"map too short", ops({{0x0F, {}}, {0x11, std::vector<uint8_t>(14)}}), "no decoding map for opcode 0x11", 22},
        {"no map", ops({{0x11, std::vector<uint8_t>(14)}}), "no decoding map for opcode 0x11", 18},
        {"opcode past the chunk", {4, 0, 0x02, 0, 1, 2}, "opcode past the end of the chunk", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MveWriter w;
        // 2 x 1 blocks: a map of 1 byte holds both nibbles.
        w.video_setup(2, 1).end_chunk();
        // The 4 bytes are the header that end_chunk() puts in front of the body, so this is the
        // file offset of the chunk's first opcode. It has to be taken before the chunk is written.
        const size_t body = w.out.size() + 4;
        w.chunk = c.chunk;
        w.end_chunk();
        Movie m(w.out);
        ASSERT_EQ(m.open(), 0);
        // The empty text marks the true-colour row. Its version byte, the fourth of the opcode
        // header, is set only after open(), which works because the decoder reads the bytes in
        // place.
        if (!*c.text) {
            // Version 2 set-up with a true-colour flag; the version is in the
            // opcode header.
            m.bytes[body + 3] = 2;
            EXPECT_EQ(mve_next_frame(&m.d), -1);
            EXPECT_EQ(std::string(m.d.error),
                      "16-bit video is not supported (file offset " + std::to_string(body + 12) + ")");
            continue;
        }
        EXPECT_EQ(mve_next_frame(&m.d), -1);
        EXPECT_EQ(std::string(m.d.error),
                  std::string(c.text) + " (file offset " + std::to_string(body + c.offset) + ")");
        EXPECT_EQ(mve_next_frame(&m.d), 0) << "done after an error";
    }
}

TEST(MveContainer, ChunkPastTheEndAndPicturesBeforeSetUp)
{
    {
        MveWriter w;
        w.timer(1, 1).end_chunk();
        // With one byte less, the chunk's stated length overruns the file. Offset 30 is the
        // 26-byte file header plus the 4-byte chunk header.
        w.out.pop_back();
        Movie m(w.out);
        ASSERT_EQ(m.open(), 0);
        EXPECT_EQ(mve_next_frame(&m.d), -1);
        EXPECT_STREQ(m.d.error, "chunk past the end of the file (file offset 30)");
    }
    {
        MveWriter w;
        w.map({0}).picture(0, {}).end_chunk();
        Movie m(w.out);
        ASSERT_EQ(m.open(), 0);
        EXPECT_EQ(mve_next_frame(&m.d), -1);
        // The chunk's body starts at 30; 5 bytes of map opcode and 18 of picture opcode lead to
        // 53, the end of the opcode that needed the set-up.
        EXPECT_STREQ(m.d.error, "video data before opcode 0x05 (file offset 53)");
    }
}

TEST(MveContainer, SecondSetUpOfTheSameSizeClearsBothPictures)
{
    MveWriter w;
    w.video_setup(1, 1).map({14}).picture(0, {5}).show().end_chunk();
    w.map({14}).picture(1, {6}).show().end_chunk();
    // Encoding 1 leaves a block as the buffer holds it, so this picture shows what the set-up left
    // there: zeros, and not the 5 and 6 drawn before.
    w.video_setup(1, 1).map({1}).picture(0, {}).show().end_chunk();
    Movie m(w.out);
    ASSERT_EQ(m.open(), 0);
    ASSERT_EQ(mve_next_frame(&m.d), 1);
    ASSERT_EQ(mve_next_frame(&m.d), 1);
    EXPECT_EQ(m.d.cur, 1);
    const uint8_t *keep = m.d.pic[0];
    ASSERT_EQ(mve_next_frame(&m.d), 1);
    EXPECT_EQ(m.d.pic[0], keep) << "the buffers are reused";
    EXPECT_EQ(m.d.cur, 0);
    for (int i = 0; i < 64; i++)
        ASSERT_EQ(m.d.pic[0][i] | m.d.pic[1][i], 0);
}

TEST(MveSound, FormatsByVersionAndFlags)
{
    struct Case {
        const char *what;
        int version;
        uint16_t flags;
        uint16_t decoded;
        std::vector<uint8_t> bytes;
        std::vector<int16_t> want;
    };
    // Flag 1 is stereo, 2 is 16-bit and 4 is compressed. Three bytes of 8-bit stereo make one
    // frame and the odd byte is lost. Compressed data opens with a 16-bit start value for each
    // channel, delivered as the first frame; each later byte picks a step from Dpcm_delta: 16,
    // then + 1 = 17, then entry 255 (-1) back to 16. Sums are held to the 16-bit range: 32752 +
    // 32589 becomes 32767.
    std::vector<Case> cases = {
        {"16-bit mono", 0, 2, 4, {0x34, 0x12, 0xFF, 0xFF}, {0x1234, 0x1234, -1, -1}},
        {"16-bit stereo", 0, 3, 8, {1, 0, 2, 0, 3, 0, 4, 0}, {1, 2, 3, 4}},
        {"8-bit stereo, cut to the payload", 0, 1, 8, {0x81, 0x7F, 0x80}, {256, -256}},
        {"compressed flag ignored by version 0", 0, 4 | 2, 2, {0x10, 0x00}, {16, 16}},
        {"compressed mono", 1, 4, 6, {0x10, 0x00, 1, 255}, {16, 16, 17, 17, 16, 16}},
        {"compressed stereo of its start values alone", 1, 5, 40, {1, 0, 2, 0}, {1, 2}},
        {"compressed stereo alternates channels", 1, 5, 8, {0, 0, 0, 0, 10, 130}, {0, 0, 10, 5481}},
        {"compressed saturates", 1, 4, 4, {0xF0, 0x7F, 119}, {32752, 32752, 32767, 32767}},
        {"compressed saturates below", 1, 4, 4, {0x10, 0x80, 137}, {-32752, -32752, -32768, -32768}},
        {"compressed without its start values", 1, 5, 8, {1, 0}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MveWriter w;
        w.sound_setup(c.version, c.flags, 22050).sound(1, c.decoded, c.bytes).end_chunk();
        Movie m(w.out);
        ASSERT_EQ(m.open(), 0);
        EXPECT_EQ(mve_next_frame(&m.d), 0);
        EXPECT_EQ(m.sound, c.want);
        EXPECT_EQ(m.d.sound_frames, c.want.size() / 2);
    }
}

TEST(MveSound, SilenceMasksAndSoundBeforeSetUp)
{
    MveWriter w;
    w.sound(1, 4, {1, 0, 1, 0}).end_chunk(); // before the set-up: skipped
    w.sound_setup(0, 3, 22050).end_chunk();
    // A frame of 16-bit stereo takes 4 bytes: 10 bytes make 2 frames and drop the rest, while 3
    // bytes make none and deliver no block. The silence with mask 2 is ignored.
    w.silence(1, 10).silence(2, 8).silence(1, 3).end_chunk();
    // Mask 2 is ignored for sound too. The 0x08 opcode is one byte short of its three 16-bit
    // fields and is skipped without an error.
    w.sound(2, 4, {1, 0, 1, 0}).op(0x08, 0, {0, 0, 1, 0, 4}).end_chunk();
    w.sound(1, 4, {7, 0, 8, 0}).end_chunk();
    Movie m(w.out);
    ASSERT_EQ(m.open(), 0);
    EXPECT_EQ(mve_next_frame(&m.d), 0);
    EXPECT_EQ(m.blocks, 2) << "10 bytes of silence (2 frames) and one sound block";
    std::vector<int16_t> want = {0, 0, 0, 0, 7, 8};
    EXPECT_EQ(m.sound, want);
    EXPECT_EQ(m.d.sound_frames, 3u);
}
