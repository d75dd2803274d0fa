// The ACM decoder on streams from the test encoder, whole and streamed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/mem/mem.h"
#include "engine/sound/acm.h"
#include "tests/support/writers/acm_writer.h"
#include "tests/support/writers/bytes.h"

namespace {

// The source borrows the vector, so the vector has to outlive any stream that reads through it.
// Tests may also set pos directly, which is how the rewind test moves the input back.
struct memory_source {
    const std::vector<uint8_t> *data;
    size_t pos = 0;
    int chunk = 4096; // the most bytes a call gives after the header
};

// Hands out the smaller of max and what is left, then advances pos by that amount. At the end of
// the data it returns 0, and further calls keep returning 0.
int memory_read(void *user, uint8_t *buffer, int max)
{
    memory_source *m = (memory_source *)user;
    size_t left = m->data->size() - m->pos;
    size_t n = (size_t)max < left ? (size_t)max : left;
    // The chunk limit applies from byte 14 on, so a first request for the 14 header bytes is met
    // in one call even with a chunk of 3. A call that starts before byte 14 is not shortened.
    if (m->pos >= 14 && (size_t)m->chunk < n)
        n = (size_t)m->chunk;
    if (n)
        memcpy(buffer, m->data->data() + m->pos, n);
    m->pos += n;
    return (int)n;
}

// The whole-buffer decode, or an empty vector with failed set.
std::vector<int16_t> decode_whole(const std::vector<uint8_t> &file, bool *failed = nullptr)
{
    acm_info info{};
    int16_t *pcm = acm_decode(file.data(), (int32_t)file.size(), &info);
    // The flag is written on success as well as on failure, so a caller can start it at the
    // opposite value and see that it really changed.
    if (failed)
        *failed = !pcm;
    if (!pcm)
        return {};
    // info.samples counts values over all channels, not frames, so it is used directly as the
    // length of the buffer. The copy is made before d_free releases the decoder's buffer.
    std::vector<int16_t> out(pcm, pcm + info.samples);
    d_free(pcm);
    return out;
}

// The stream read in pieces of `piece` values.
std::vector<int16_t> decode_stream(const std::vector<uint8_t> &file, int piece, int chunk, int *error)
{
    // The stream reads through the address of src, so src stays in scope until acm_stream_close
    // below.
    memory_source src{&file};
    src.chunk = chunk;
    acm_info info{};
    acm_stream *s = acm_stream_open(memory_read, &src, &info);
    if (!s) {
        *error = -1;
        return {};
    }
    std::vector<int16_t> out, buf(piece);
    int n;
    // A result of 0 or less ends the loop, so the loop alone cannot tell the end of the stream
    // from a failure. The error is therefore fetched afterwards, while s is still open. Values
    // read before a failure stay in the result.
    while ((n = acm_stream_read(s, buf.data(), piece)) > 0)
        out.insert(out.end(), buf.begin(), buf.begin() + n);
    *error = acm_stream_error(s);
    acm_stream_close(s);
    return out;
}

TEST(AcmDecode, EncodedBlocksDecodeToTheirSamples)
{
    // A block holds rows times 2^levels values. The case {2, 16, 2, 6, 3} has 4 * 16 = 64 values a
    // block and 384 in six blocks; with a cut of 3 the header claims 381, so the decoder must stop
    // inside the last block.
    struct transform_case {
        int levels, rows, channels, blocks;
        int cut; // header count below the whole blocks
    } cases[] = {
        {0, 16, 1, 9, 0}, {1, 5, 1, 7, 0},  {2, 16, 2, 6, 3}, {3, 7, 1, 12, 0}, {4, 200, 1, 2, 11},
        {6, 3, 2, 5, 0},  {8, 16, 1, 3, 1}, {10, 3, 1, 2, 0}, {5, 1, 1, 20, 0},
    };
    for (const transform_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "levels " << c.levels << " rows " << c.rows);
        std::vector<int32_t> coefs = acm_test_coefficients(c.blocks, c.levels, c.rows, 7u + c.levels);
        // The expected samples are derived from these same values rather than from the decoder, so
        // an error in decoding cannot hide in the expectation.
        std::vector<int32_t> values = acm_values_of(coefs, c.levels, c.rows);
        acm_coding coding;
        coding.levels = c.levels;
        coding.rows = c.rows;
        int32_t samples = (int32_t)values.size() - c.cut;
        std::vector<uint8_t> file = acm_encode_values(values, c.channels, 22050, coding, samples);
        ASSERT_FALSE(file.empty());
        std::vector<int16_t> want = acm_samples_of(values, c.levels, samples);

        acm_info info{};
        ASSERT_EQ(acm_get_info(file.data(), (int32_t)file.size(), &info), 1);
        EXPECT_EQ(info.samples, samples);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.rate, 22050u);
        EXPECT_EQ(info.levels, (uint32_t)c.levels);
        EXPECT_EQ(info.rows, c.rows);

        EXPECT_EQ(decode_whole(file), want);
        int error = 0;
        // Pieces of 7 values and input chunks of 5 bytes make reads stop and resume inside blocks.
        // The later run with pieces of 1000 does the opposite: where blocks are small, one read
        // spans several of them.
        EXPECT_EQ(decode_stream(file, 7, 5, &error), want);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(decode_stream(file, 1000, 4096, &error), want);
    }
}

TEST(AcmDecode, EveryFillerCodesItsValues)
{
    // Together with the six codes in UnknownCodesFail these are 23 of the 32 values that a 5-bit
    // code can take.
    const int codes[] = {0, 3, 4, 8, 12, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 29};
    for (int code : codes) {
        SCOPED_TRACE(code);
        // The largest magnitude each code is tested with. Codes 3 to 16 use code bits per value:
        // code 3 gives (1 << 2) - 1 = 3, and code 16 gives 32767. Code 0 stands for a column of
        // zeros, so its range is 0.
        int range = code == 0    ? 0
                    : code <= 16 ? (1 << (code - 1)) - 1
                    : code <= 19 ? 1
                    : code <= 22 ? 2
                    : code <= 24 ? 3
                    : code <= 27 ? 4
                                 : 5;
        // Odd rows: the two-zeros codes and the groups of three meet the last row.
        for (int rows : {1, 7, 8}) {
            // With 7 rows, groups of three leave one value over; with 8 they leave two; a single
            // row never fills a group.
            std::vector<int16_t> samples(rows * 5);
            uint32_t seed = (uint32_t)code * 77u + (uint32_t)rows;
            for (size_t i = 0; i < samples.size(); i++) {
                // A fixed generator keeps the data the same on every run; the unsigned arithmetic
                // wraps by definition. Dropping 9 low bits avoids the weakest part of such a
                // sequence. For range 2 the remainder by 5 is 0 to 4, and subtracting 2 gives -2
                // to 2.
                seed = seed * 1664525u + 1013904223u;
                int v = range ? (int)((seed >> 9) % (uint32_t)(2 * range + 1)) - range : 0;
                samples[i] = (int16_t)(i % 4 == 1 ? 0 : v); // runs of zeros too
            }
            // Both ends of the range are set by hand, because five random values at one row may
            // miss them. This must follow the loop, which forces index 1 to zero.
            if (range >= 2)
                samples[0] = (int16_t)-range, samples[1] = (int16_t)range;
            std::vector<uint8_t> file = acm_encode(samples, 1, 11025, rows, code);
            std::vector<int16_t> got = decode_whole(file);
            EXPECT_EQ(got, samples) << "rows " << rows;
        }
    }
}

TEST(AcmDecode, AmplitudeStepScalesTheCodes)
{
    std::vector<int32_t> values(64);
    // The remainder is cast to int before 4 is subtracted, as unsigned arithmetic would wrap below
    // zero. The values run from -4000 to 4000 in steps of 1000, so with a step of 1000 the codes
    // are just -4 to 4.
    for (size_t i = 0; i < values.size(); i++)
        values[i] = (int32_t)((int)(i % 9) - 4) * 1000;
    acm_coding coding;
    coding.val = 1000;
    coding.rows = 8;
    std::vector<uint8_t> file = acm_encode_values(values, 1, 8000, coding);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(decode_whole(file), acm_samples_of(values, 0));
}

TEST(AcmDecode, ValuesClampTo16Bits)
{
    // Values beyond 16 bits, coded with a step of 5.
    std::vector<int32_t> values = {40000, -40000, 35000, -35000, 0, 5, -5, 12345};
    acm_coding coding;
    coding.rows = 8;
    coding.val = 5;
    // All the values are multiples of 5, so the step loses nothing: 40000 is coded as 8000 and
    // 12345 as 2469. Any difference from the input must then come from the clamp.
    std::vector<uint8_t> file = acm_encode_values(values, 1, 8000, coding);
    ASSERT_FALSE(file.empty());
    std::vector<int16_t> want = {32767, -32768, 32767, -32768, 0, 5, -5, 12345};
    EXPECT_EQ(decode_whole(file), want);
}

TEST(AcmDecode, RewindYieldsTheSameSamples)
{
    // Four blocks of 9 rows and 8 columns make 288 values. Reading 100 of them first leaves the
    // stream 28 values into its second block.
    std::vector<int32_t> values = acm_values_of(acm_test_coefficients(4, 3, 9, 3), 3, 9);
    acm_coding coding;
    coding.levels = 3;
    coding.rows = 9;
    std::vector<uint8_t> file = acm_encode_values(values, 2, 22050, coding);
    memory_source src{&file};
    src.chunk = 13;
    acm_stream *s = acm_stream_open(memory_read, &src, nullptr);
    ASSERT_NE(s, nullptr);
    const std::vector<int16_t> want = acm_samples_of(values, 3);
    const int n = (int)values.size();
    std::vector<int16_t> first(n), again(n);
    ASSERT_EQ(acm_stream_read(s, first.data(), 100), 100);
    // The first round rewinds from the middle of a block, the second from the end of the stream.
    // Both must give the full sequence again.
    for (int round = 0; round < 2; round++) {
        // The stream has no way to seek its source, so the caller puts the source back to byte 14,
        // just after the header, before it rewinds the stream.
        src.pos = 14;
        acm_stream_rewind(s);
        ASSERT_EQ(acm_stream_read(s, again.data(), n + 10), n) << round;
        EXPECT_EQ(again, want) << round;
        EXPECT_EQ(acm_stream_read(s, again.data(), 10), 0) << "the stream has ended";
    }
    acm_stream_close(s);
}

// Builds one block of 4 columns by 8 rows, matching the 32 values in the header. After the 4-bit
// and 16-bit amplitude fields come four 5-bit column codes; the second is the one under test and
// the others are zero columns.
std::vector<uint8_t> with_code(int code)
{
    std::vector<uint8_t> file = acm_header(32, 1, 8000, 2, 8);
    AcmBits bits;
    bits.put(3, 4).put(1, 16);
    bits.put(0, 5).put((uint32_t)code, 5).put(0, 5).put(0, 5);
    std::vector<uint8_t> body = bits.done();
    file.insert(file.end(), body.begin(), body.end());
    // The block's own fields take 4 + 16 + 20 = 40 bits. The zero bytes after them give the
    // decoder input to go on with, so a failure is not due to missing data.
    file.resize(file.size() + 16, 0);
    return file;
}

// A block's amplitudes cover its step's span of codes; a code outside it
// keeps the amplitude of the last block whose span held it, 0 when none
// did. Three blocks of four raw 16-bit codes, one column, no transform.
TEST(AcmDecode, CodesOutsideTheSpanKeepEarlierAmplitudes)
{
    std::vector<uint8_t> file = acm_header(12, 1, 8000, 0, 4);
    AcmBits bits;
    // A block with pwr p spans the codes -2^p to 2^p - 1. Block 2 spans -4 to 3, so 3 gives 21 and
    // -4 gives -28, while 4 and 1000 keep the first block's 4 and 1000. Block 3 spans -1 and 0, so
    // 1 and 3 take 7 and 21 from block 2. Neither -20000 nor 20000 was ever in a span, so both
    // give 0.
    const struct {
        int pwr, val;
        int codes[4];
    } blocks[] = {
        {14, 1, {1000, 5, -20000, 0}},
        {2, 7, {1000, 3, -4, 4}},
        {0, 2, {1, -1, 3, 20000}},
    };
    for (const auto &b : blocks) {
        bits.put((uint32_t)b.pwr, 4).put((uint32_t)b.val, 16).put(16, 5);
        // Raw codes are stored with an offset of 32768, which makes them non-negative: 0 is
        // written as 32768 and -20000 as 12768.
        for (int k : b.codes)
            bits.put((uint32_t)(k + 32768), 16);
    }
    std::vector<uint8_t> body = bits.done();
    file.insert(file.end(), body.begin(), body.end());
    file.resize(file.size() + 16, 0);
    const std::vector<int16_t> want = {1000, 5, 0, 0, 1000, 21, -28, 4, 7, -2, 21, 0};
    EXPECT_EQ(decode_whole(file), want);
    int error = 0;
    // Pieces of five straddle the blocks of four, so the amplitudes must survive from one read
    // call to the next.
    EXPECT_EQ(decode_stream(file, 5, 3, &error), want);
    EXPECT_EQ(error, 0);
}

TEST(AcmDecode, UnknownCodesFail)
{
    for (int code : {1, 2, 25, 28, 30, 31}) {
        SCOPED_TRACE(code);
        bool failed = false;
        decode_whole(with_code(code), &failed);
        EXPECT_TRUE(failed);
        int error = 0;
        std::vector<int16_t> got = decode_stream(with_code(code), 8, 4096, &error);
        EXPECT_NE(error, 0);
        // The bad code sits in the first block, so no value may come out before the failure.
        EXPECT_TRUE(got.empty());
    }
    // The same bytes with a valid code must decode, which shows that the failures above come from
    // the code and not from the hand-built block.
    bool failed = true;
    EXPECT_EQ(decode_whole(with_code(0), &failed), acm_samples_of(acm_values_of(std::vector<int32_t>(32, 0), 2, 8), 2));
    EXPECT_FALSE(failed);
}

TEST(AcmDecode, RefusedHeaders)
{
    std::vector<int16_t> tone(64);
    for (size_t i = 0; i < tone.size(); i++)
        tone[i] = (int16_t)((int)(i % 16) * 100 - 800);
    // A valid file supplies the body for each case below. Just its header is replaced, so the
    // header fields alone must cause the refusal.
    const std::vector<uint8_t> good = acm_encode(tone, 1, 8000, 16);
    struct header_case {
        const char *name;
        int32_t samples;
        int channels, levels, rows;
    } cases[] = {
        {"channels 0", 64, 0, 0, 16},
        {"channels 3", 64, 3, 0, 16},
        {"rows 0", 64, 1, 0, 0},
        {"negative samples", -1, 1, 0, 16},
        {"block above 2^20 values", 64, 1, 15, 4095},
        {"block of 2^20 + 2^16 values", 64, 1, 12, 257},
    };
    for (const header_case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = good;
        std::vector<uint8_t> head = acm_header(c.samples, c.channels, 8000, c.levels, c.rows);
        std::copy(head.begin(), head.end(), file.begin());
        bool failed = false;
        decode_whole(file, &failed);
        EXPECT_TRUE(failed);
        int error = 0;
        decode_stream(file, 64, 4096, &error);
        EXPECT_EQ(error, -1) << "the stream does not open";
    }
    // The largest block opens.
    std::vector<uint8_t> big = acm_header(0, 1, 8000, 12, 256);
    memory_source src{&big};
    acm_stream *s = acm_stream_open(memory_read, &src, nullptr);
    // 2^12 columns times 256 rows is exactly 2^20 values, the limit itself. Opening succeeds with
    // no block data behind the header.
    EXPECT_NE(s, nullptr);
    acm_stream_close(s);

    acm_info info{};
    // The 99 is a marker that shows whether a refused call wrote to info.
    info.samples = 99;
    EXPECT_EQ(acm_get_info(nullptr, 14, &info), 0);
    // Thirteen bytes are one short of a full header.
    EXPECT_EQ(acm_get_info(good.data(), 13, &info), 0);
    std::vector<uint8_t> wrong = good;
    wrong[0] ^= 1;
    EXPECT_EQ(acm_get_info(wrong.data(), (int32_t)wrong.size(), &info), 0);
    EXPECT_EQ(info.samples, 99) << "a refused signature leaves info alone";
}

TEST(AcmDecode, InputThatEndsEarly)
{
    // A tone that ends in a quiet tail of 40 blocks coded as zero columns
    // (25 bits each).
    std::vector<int16_t> tone(4000 + 640, 0);
    // The 4000 tone values fill exactly 250 blocks of 16 rows, so the quiet tail starts on a block
    // boundary. Its 40 blocks take 1000 bits, or 125 bytes, so both cuts below fall wholly inside
    // it.
    for (size_t i = 0; i < 4000; i++)
        tone[i] = (int16_t)((int)(i * 37 % 2001) - 1000);
    const std::vector<uint8_t> file = acm_encode(tone, 1, 22050, 16);

    // A few bytes short: the tail reads as zero bits, here the same samples.
    std::vector<uint8_t> cut10(file.begin(), file.end() - 10);
    bool failed = true;
    EXPECT_EQ(decode_whole(cut10, &failed), tone);
    EXPECT_FALSE(failed);
    int error = 0;
    EXPECT_EQ(decode_stream(cut10, 333, 100, &error), tone);
    EXPECT_EQ(error, 0);

    // Cut by more than 64 bytes: it fails.
    std::vector<uint8_t> cut70(file.begin(), file.end() - 70);
    // The bytes lost here are still part of the quiet tail, so zero bits would again give the
    // right samples. The decoder must fail because of how much is missing.
    decode_whole(cut70, &failed);
    EXPECT_TRUE(failed);
    std::vector<int16_t> got = decode_stream(cut70, 333, 100, &error);
    EXPECT_NE(error, 0);
    EXPECT_LT(got.size(), tone.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), tone.begin())) << "what came before the failure";

    // A header that claims more values than the input can code.
    std::vector<uint8_t> claims = file;
    // The sample count is the 32-bit field at byte 4 of the header.
    patch_u32(claims, 4, 100000000);
    decode_whole(claims, &failed);
    EXPECT_TRUE(failed);

    // Nothing after the header: no block at all.
    std::vector<uint8_t> bare = acm_header(16, 1, 8000, 0, 16);
    // Sixteen zero samples could be made up from zero bits here too, but an input without any
    // block data counts as a failure.
    decode_whole(bare, &failed);
    EXPECT_TRUE(failed);
    // No values asked: an empty result, not a failure.
    std::vector<uint8_t> empty = acm_header(0, 1, 8000, 0, 16);
    acm_info info{};
    int16_t *pcm = acm_decode(empty.data(), (int32_t)empty.size(), &info);
    // A null result is kept for failure, so a decode of zero values still returns a pointer, which
    // the caller frees.
    EXPECT_NE(pcm, nullptr);
    d_free(pcm);
}

} // namespace
