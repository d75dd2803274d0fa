// Inflate and the ZIP reader, against zlib, Debian's zip and python's zipfile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/tools_support.h"
#include "tools/common/inst_crc32.h"
#include "tools/common/inst_inflate.h"
#include "tools/common/inst_zip.h"

#ifdef TARVEN_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

struct TempDir {
    std::string path = tools_temp_dir("zip");
    ~TempDir() { tools_remove(path); }
    std::string at(const std::string &rel) const { return path + "/" + rel; }
};

std::vector<uint8_t> random_bytes(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    uint32_t x = seed | 1;
    for (auto &b : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = (uint8_t)x;
    }
    return v;
}

std::vector<uint8_t> inflate_all(const std::vector<uint8_t> &z, size_t cap)
{
    std::vector<uint8_t> out(cap + 1);
    int64_t n = inst_inflate_mem(z.data(), z.size(), out.data(), out.size());
    if (n < 0)
        return {0xDE, 0xAD};
    out.resize((size_t)n);
    return out;
}

#ifdef TARVEN_HAVE_ZLIB
std::vector<uint8_t> zlib_deflate(const std::vector<uint8_t> &in, int level, int strategy)
{
    z_stream s;
    memset(&s, 0, sizeof s);
    EXPECT_EQ(deflateInit2(&s, level, Z_DEFLATED, -15, 9, strategy), Z_OK);
    std::vector<uint8_t> out(deflateBound(&s, in.size()) + 64);
    s.next_in = (Bytef *)in.data();
    s.avail_in = (uInt)in.size();
    s.next_out = out.data();
    s.avail_out = (uInt)out.size();
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}
#endif

// Deflate bits, least significant first; 1-bit Huffman codes are plain bits.
struct BitWriter {
    std::vector<uint8_t> b;
    int used = 0;
    BitWriter &put(uint32_t v, int n)
    {
        for (int i = 0; i < n; i++) {
            if (used % 8 == 0)
                b.push_back(0);
            b.back() |= (uint8_t)(((v >> i) & 1) << (used % 8));
            used++;
        }
        return *this;
    }
};

// A final dynamic block of 257 literal/length and 1 distance codes whose
// code-length code gives the symbols a < b one bit each (a is 0, b is 1), or
// with c too two bits each (a 00, b 01, c 10, sent first bit first).
BitWriter dynamic_header(int a, int b, int c = -1)
{
    static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    BitWriter w;
    w.put(1, 1).put(2, 2).put(0, 5).put(0, 5).put(15, 4);
    for (int sym : order)
        w.put(sym == a || sym == b || sym == c ? (c < 0 ? 1 : 2) : 0, 3);
    return w;
}

std::vector<uint8_t> mixed_bytes(size_t n)
{
    std::vector<uint8_t> v = tools_text_bytes(n / 2, 5);
    std::vector<uint8_t> r = random_bytes(n / 4, 77);
    v.insert(v.end(), r.begin(), r.end());
    v.insert(v.end(), n - v.size(), 'z');
    return v;
}

} // namespace

#ifdef TARVEN_HAVE_ZLIB
TEST(Inflate, ZlibStreamsOfEveryLevelAndStrategyInflateByteForByte)
{
    struct {
        const char *what;
        std::vector<uint8_t> data;
    } inputs[] = {
        {"empty", {}},
        {"text", tools_text_bytes(700000, 1)},
        {"random", random_bytes(300000, 2)},
        {"zeros", std::vector<uint8_t>(600000, 0)},
        {"mixed", mixed_bytes(1000000)},
        {"one byte", {42}},
    };
    for (auto &in : inputs)
        for (int level : {0, 1, 6, 9})
            for (int strategy : {Z_DEFAULT_STRATEGY, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED}) {
                std::vector<uint8_t> z = zlib_deflate(in.data, level, strategy);
                EXPECT_EQ(inflate_all(z, in.data.size()), in.data)
                    << in.what << " level " << level << " strategy " << strategy;
            }
}

// Flushes put empty stored blocks and block ends at odd bit positions.
static std::vector<uint8_t> zlib_deflate_flushed(const std::vector<uint8_t> &in, int level, int window, size_t piece,
                                                 int flush)
{
    z_stream s;
    memset(&s, 0, sizeof s);
    EXPECT_EQ(deflateInit2(&s, level, Z_DEFLATED, -window, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> out(deflateBound(&s, in.size()) + in.size() / piece * 16 + 64);
    s.next_out = out.data();
    s.avail_out = (uInt)out.size();
    for (size_t at = 0; at < in.size(); at += piece) {
        s.next_in = (Bytef *)in.data() + at;
        s.avail_in = (uInt)std::min(piece, in.size() - at);
        EXPECT_EQ(deflate(&s, flush), Z_OK);
    }
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

TEST(Inflate, FlushedStreamsAndSmallWindowsInflateByteForByte)
{
    TempDir t;
    std::vector<uint8_t> data = mixed_bytes(400000);
    int n = 0;
    for (int window : {9, 12, 15})
        for (size_t piece : {1000, 65536, 100003})
            for (int flush : {Z_SYNC_FLUSH, Z_FULL_FLUSH, Z_PARTIAL_FLUSH}) {
                tools_zip_member m("m.bin", data);
                m.method = 8;
                m.deflated = zlib_deflate_flushed(data, 1 + n++ % 9, window, piece, flush);
                EXPECT_EQ(inflate_all(m.deflated, data.size()), data) << window << " " << piece << " " << flush;
                // The same stream read from a file, through the 64 KB input refills.
                write_file(t.at("f.zip"), tools_zip_build({m}));
                zip_archive zip;
                ASSERT_EQ(inst_zip_open(&zip, t.at("f.zip").c_str()), 1);
                int32_t len = 0;
                uint8_t *got = inst_zip_read(&zip, 0, &len);
                ASSERT_TRUE(got) << window << " " << piece << " " << flush;
                EXPECT_TRUE((size_t)len == data.size() && memcmp(got, data.data(), data.size()) == 0);
                free(got);
                inst_zip_close(&zip);
            }
}

TEST(Inflate, DeflatedMemberReadsInPiecesAndBackwards)
{
    TempDir t;
    std::vector<uint8_t> data = mixed_bytes(900000);
    tools_zip_member m;
    m.name = "big.bin";
    m.data = data;
    m.method = 8;
    m.deflated = zlib_deflate(data, 6, Z_DEFAULT_STRATEGY);
    write_file(t.at("a.zip"), tools_zip_build({m}));
    zip_archive zip;
    ASSERT_EQ(inst_zip_open(&zip, t.at("a.zip").c_str()), 1);
    zip_reader *r = inst_zip_reader_open(&zip, 0);
    ASSERT_TRUE(r);
    std::vector<uint8_t> buf(1000);
    ASSERT_EQ(inst_zip_reader_read_at(r, 1000, buf.data(), 1000), 1);
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), data.begin() + 1000));
    ASSERT_EQ(inst_zip_reader_read_at(r, 0, buf.data(), 100), 1);
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 100, data.begin()));
    ASSERT_EQ(inst_zip_reader_read_at(r, 800000, buf.data(), 1000), 1);
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), data.begin() + 800000));
    EXPECT_EQ(inst_zip_reader_read_at(r, data.size() - 10, buf.data(), 11), 0); // past the end
    EXPECT_EQ(inst_zip_reader_finish(r), 1);
    inst_zip_reader_close(r);
    int32_t len = 0;
    uint8_t *whole = inst_zip_read(&zip, 0, &len);
    ASSERT_TRUE(whole);
    ASSERT_EQ((size_t)len, data.size());
    EXPECT_EQ(memcmp(whole, data.data(), data.size()), 0);
    EXPECT_EQ(whole[len], 0);
    free(whole);
    inst_zip_close(&zip);
}

TEST(Inflate, DamageEndsTheReadAndEveryLaterOne)
{
    TempDir t;
    std::vector<uint8_t> data = mixed_bytes(2000000);
    tools_zip_member m("cut.bin", data);
    m.method = 8;
    m.deflated = zlib_deflate(data, 6, Z_DEFAULT_STRATEGY);
    m.deflated.resize(m.deflated.size() / 2); // the stream ends half way
    write_file(t.at("cut.zip"), tools_zip_build({m}));
    zip_archive zip;
    ASSERT_EQ(inst_zip_open(&zip, t.at("cut.zip").c_str()), 1);
    zip_reader *r = inst_zip_reader_open(&zip, 0);
    ASSERT_TRUE(r);
    std::vector<uint8_t> buf(data.size());
    ASSERT_EQ(inst_zip_reader_read_at(r, 0, buf.data(), 1000), 1);
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 1000, data.begin()));
    EXPECT_EQ(inst_zip_reader_read_at(r, 0, buf.data(), buf.size()), 0);
    EXPECT_EQ(inst_zip_reader_read_at(r, 0, buf.data(), 10), 0);
    EXPECT_EQ(inst_zip_reader_finish(r), 0);
    inst_zip_reader_close(r);
    char sha[65];
    EXPECT_EQ(inst_zip_extract(&zip, 0, t.at("out").c_str(), sha, nullptr, nullptr), 0);
    inst_zip_close(&zip);
}

TEST(Inflate, MutatedStreamsNeverReadOutOfBounds)
{
    std::vector<uint8_t> data = mixed_bytes(60000);
    std::vector<uint8_t> z = zlib_deflate(data, 9, Z_DEFAULT_STRATEGY);
    uint32_t x = 12345;
    for (int round = 0; round < 600; round++) {
        std::vector<uint8_t> bad = z;
        for (int k = 0; k < 1 + round % 4; k++) {
            x = x * 1103515245u + 12345u;
            bad[(x >> 8) % bad.size()] ^= (uint8_t)(1 + (x >> 24) % 255);
        }
        std::vector<uint8_t> out(data.size() + 1);
        inst_inflate_mem(bad.data(), bad.size(), out.data(), out.size());
    }
    // A truncated stream does not give the whole data.
    std::vector<uint8_t> half(z.begin(), z.begin() + (long)z.size() / 2);
    EXPECT_NE(inflate_all(half, data.size()), data);
}

// Inflates z into a buffer of cap bytes followed by guard bytes that must
// stay untouched; the stream is copied to an allocation of its exact size.
static int64_t inflate_guarded(const std::vector<uint8_t> &z, size_t cap, std::vector<uint8_t> *out)
{
    std::unique_ptr<uint8_t[]> in(new uint8_t[z.size() + 1]);
    memcpy(in.get(), z.data(), z.size());
    std::vector<uint8_t> buf(cap + 64, 0xA5);
    int64_t n = inst_inflate_mem(in.get(), z.size(), buf.data(), cap);
    for (size_t i = cap; i < buf.size(); i++)
        if (buf[i] != 0xA5)
            return -2; // written past the buffer
    buf.resize(cap);
    *out = buf;
    return n;
}

// Matches overlapping their source by 1..17 bytes between stretches of noise,
// so the word copies run in the fast loop; buffers that end inside a match
// are refused without a byte written past them.
TEST(Inflate, OverlappingMatchesAndBuffersEndingInsideThem)
{
    for (size_t period = 1; period <= 17; period++) {
        std::vector<uint8_t> data = random_bytes(3000, 9);
        std::vector<uint8_t> unit = random_bytes(period, 100 + (uint32_t)period);
        size_t run_at = data.size();
        for (size_t i = 0; i < 1000 + period * 37; i++)
            data.push_back(unit[i % period]);
        size_t run_end = data.size();
        std::vector<uint8_t> tail = random_bytes(3000, 11);
        data.insert(data.end(), tail.begin(), tail.end());
        for (int strategy : {Z_DEFAULT_STRATEGY, Z_RLE}) {
            std::vector<uint8_t> z = zlib_deflate(data, 9, strategy);
            std::vector<uint8_t> got;
            EXPECT_EQ(inflate_guarded(z, data.size(), &got), (int64_t)data.size()) << period;
            EXPECT_EQ(got, data) << period;
            for (size_t cut : {run_at + 1, run_at + 7, run_at + 300, run_end - 17, run_end - 1, data.size() - 1})
                EXPECT_EQ(inflate_guarded(z, cut, &got), -1) << period << " " << cut;
        }
    }
}

// Streams whose last bytes fall at every offset from the end of the fast
// loop's reach, read from allocations of their exact size.
TEST(Inflate, StreamsEndingAtEveryOffsetOfARefill)
{
    std::vector<uint8_t> all = mixed_bytes(6000);
    for (size_t extra = 0; extra < 80; extra++) {
        std::vector<uint8_t> data(all.begin(), all.begin() + 3000 + (long)extra * 37);
        for (int level : {1, 9}) {
            std::vector<uint8_t> z = zlib_deflate(data, level, level == 1 ? Z_FIXED : Z_DEFAULT_STRATEGY);
            std::vector<uint8_t> got;
            EXPECT_EQ(inflate_guarded(z, data.size(), &got), (int64_t)data.size()) << extra;
            EXPECT_EQ(got, data) << extra;
            // Without its last byte the stream fails, or ends well where the
            // bits lost were zeros of the end code: never other bytes.
            std::vector<uint8_t> cut(z.begin(), z.end() - 1);
            int64_t n = inflate_guarded(cut, data.size(), &got);
            EXPECT_TRUE(n == -1 || (n == (int64_t)data.size() && got == data)) << extra << " " << n;
        }
    }
}
#endif

TEST(Inflate, DamagedStreamsAreRefused)
{
    struct {
        const char *what;
        std::vector<uint8_t> stream;
    } cases[] = {
        {"block type 3", {0x07, 0x00}},
        {"stored with a wrong NLEN", {0x01, 0x05, 0x00, 0x00, 0x00, 'h', 'e', 'l', 'l', 'o'}},
        // Fixed block: literal 'a' then a match at distance 2 after one byte.
        {"distance before the start", {0x4b, 0x04, 0x42, 0x00}},
        // Dynamic header with HLIT = 30 (287 codes).
        {"too many length codes", {0xf5, 0xff, 0xff, 0xff}},
        {"truncated stored block", {0x01, 0x10, 0x00, 0xef, 0xff, 'a', 'b'}},
    };
    for (auto &c : cases)
        EXPECT_EQ(inflate_all(c.stream, 64), (std::vector<uint8_t>{0xDE, 0xAD})) << c.what;
    // Dynamic headers: code lengths that cannot make a code.
    BitWriter all_ones;
    all_ones.put(1, 1).put(2, 2).put(0, 5).put(0, 5).put(15, 4);
    for (int i = 0; i < 19; i++)
        all_ones.put(1, 3);
    BitWriter repeat_first = dynamic_header(1, 16).put(1, 1).put(0, 2);
    // 256 zeros, a one for the end code, then 11 zeros where one length is left.
    BitWriter repeat_past = dynamic_header(0, 1, 18).put(1, 1).put(0, 1).put(127, 7).put(1, 1).put(0, 1).put(107, 7);
    repeat_past.put(0, 1).put(1, 1).put(1, 1).put(0, 1).put(0, 7);
    BitWriter lit_over = dynamic_header(0, 1);
    for (int i = 0; i < 258; i++)
        lit_over.put(1, 1);                                                               // 258 codes of one bit
    BitWriter no_end = dynamic_header(0, 18).put(1, 1).put(127, 7).put(1, 1).put(109, 7); // 138 + 120 zeros
    struct {
        const char *what;
        std::vector<uint8_t> stream;
    } dyn[] = {
        {"over-subscribed code-length code", all_ones.b},
        {"repeat of the previous length at the start", repeat_first.b},
        {"zeros repeated past the announced lengths", repeat_past.b},
        {"over-subscribed literal/length code", lit_over.b},
        {"no end-of-block code", no_end.b},
    };
    for (auto &c : dyn) {
        std::vector<uint8_t> z = c.stream;
        z.resize(z.size() + 8, 0);
        EXPECT_EQ(inflate_all(z, 64), (std::vector<uint8_t>{0xDE, 0xAD})) << c.what;
    }
    // The good forms of the same streams.
    EXPECT_EQ(inflate_all({0x01, 0x05, 0x00, 0xfa, 0xff, 'h', 'e', 'l', 'l', 'o'}, 64),
              (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(inflate_all({0x03, 0x00}, 64), std::vector<uint8_t>{});
}

// Fixed-code blocks written bit by bit: Huffman codes go first bit first.
void put_code(BitWriter &w, uint32_t code, int len)
{
    for (int i = len - 1; i >= 0; i--)
        w.put((code >> i) & 1, 1);
}

void put_fixed_symbol(BitWriter &w, int sym)
{
    if (sym < 144)
        put_code(w, 0x30 + (uint32_t)sym, 8);
    else if (sym < 256)
        put_code(w, 0x190 + (uint32_t)(sym - 144), 9);
    else if (sym < 280)
        put_code(w, (uint32_t)(sym - 256), 7);
    else
        put_code(w, 0xC0 + (uint32_t)(sym - 280), 8);
}

// Codes no stream may use, and distances past the start, after a few
// literals (the checked path) or after 2000 with input to spare (the fast
// loop): every one is refused.
TEST(Inflate, InvalidCodesAndDistancesAreRefusedOnBothPaths)
{
    enum { GOOD, LEN_286, LEN_287, DIST_30, DIST_31, PAST_START };
    for (int before : {1, 5, 2000}) {
        for (int kind = GOOD; kind <= PAST_START; kind++) {
            BitWriter w;
            w.put(1, 1).put(1, 2);
            std::vector<uint8_t> want;
            for (int i = 0; i < before; i++) {
                int c = 'a' + (i * 7) % 26;
                put_fixed_symbol(w, c);
                want.push_back((uint8_t)c);
            }
            if (kind == LEN_286 || kind == LEN_287) {
                put_fixed_symbol(w, kind == LEN_286 ? 286 : 287);
                put_code(w, 0, 5);
            } else {
                // Length 3, then distance code 30/31, or one past what exists.
                static const uint32_t base[] = {1,  2,  3,   4,   5,   7,   9,   13,  17,   25,   33,  49,
                                                65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049};
                put_fixed_symbol(w, 257);
                uint32_t distance = kind == PAST_START ? (uint32_t)before + 1 : (uint32_t)before;
                if (kind == DIST_30 || kind == DIST_31) {
                    put_code(w, kind == DIST_30 ? 30 : 31, 5);
                } else {
                    uint32_t c = 0;
                    while (base[c + 1] <= distance)
                        c++;
                    put_code(w, c, 5);
                    w.put(distance - base[c], c < 4 ? 0 : (int)(c / 2 - 1));
                }
                for (int i = 0; kind == GOOD && i < 3; i++)
                    want.push_back(want[want.size() - distance]);
            }
            for (int i = 0; i < 100; i++) {
                put_fixed_symbol(w, 'q');
                want.push_back('q');
            }
            put_fixed_symbol(w, 256);
            std::vector<uint8_t> got = inflate_all(w.b, 65536);
            if (kind == GOOD) {
                EXPECT_EQ(got, want) << before;
            } else {
                EXPECT_EQ(got, (std::vector<uint8_t>{0xDE, 0xAD})) << before << " kind " << kind;
            }
        }
    }
}

// Canonical codes of a set of lengths (RFC 1951, 3.2.2).
static std::vector<uint32_t> canonical_codes(const std::vector<int> &lens)
{
    int count[16] = {0};
    for (int l : lens)
        count[l]++;
    count[0] = 0;
    uint32_t next[16], code = 0;
    for (int l = 1; l < 16; l++) {
        code = (code + (uint32_t)count[l - 1]) << 1;
        next[l] = code;
    }
    std::vector<uint32_t> codes(lens.size());
    for (size_t i = 0; i < lens.size(); i++)
        codes[i] = lens[i] ? next[lens[i]]++ : 0;
    return codes;
}

// A final dynamic block of 286 literal/length and 30 distance codes, each
// length sent as a four-bit code of the code-length code.
struct DynamicBlock {
    BitWriter w;
    std::vector<int> lens, dlens;
    std::vector<uint32_t> codes, dcodes;
    DynamicBlock(const std::vector<int> &lit_lens, const std::vector<int> &dist_lens)
        : lens(lit_lens), dlens(dist_lens), codes(canonical_codes(lit_lens)), dcodes(canonical_codes(dist_lens))
    {
        static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        w.put(1, 1).put(2, 2).put(286 - 257, 5).put(30 - 1, 5).put(19 - 4, 4);
        for (int sym : order)
            w.put(sym < 16 ? 4 : 0, 3);
        for (int l : lens)
            put_code(w, (uint32_t)l, 4);
        for (int l : dlens)
            put_code(w, (uint32_t)l, 4);
    }
    void symbol(int sym) { put_code(w, codes[sym], lens[sym]); }
    void distance(int code) { put_code(w, dcodes[code], dlens[code]); }
};

// A complete code of few literals whose matches mostly take one short code
// for the length and its extra bits and one for the distance, of any
// length: 'a'..'p' 7 bits, lengths 257-258 5 bits, 259-268 4, the end and
// lengths 269-273 6, the other lengths 7 (285 the last code of the longest
// length); distances 0 and 1 4 bits, the others 5.
static std::vector<int> whole_match_lens()
{
    std::vector<int> lens(286, 0);
    for (int c = 0; c < 16; c++)
        lens['a' + c] = 7;
    for (int sym = 256; sym < 286; sym++)
        lens[sym] = sym == 256 ? 6 : sym <= 258 ? 5 : sym <= 268 ? 4 : sym <= 273 ? 6 : 7;
    return lens;
}

// Codes that expect few literals, few literals and mostly short lengths,
// many literals, and few literals with matches of any length in short codes
// (the decoder may take a different loop or table for each): past 2000
// literals a length code the code leaves out, a distance code it leaves
// out, a distance one past the start, or a good match; all but the match
// are refused.
TEST(Inflate, DynamicCodesOfFewAndManyLiteralsRefuseWhatTheyLeaveOut)
{
    enum { GOOD, NO_LENGTH, NO_DISTANCE, PAST_START };
    for (int code = 0; code < 4; code++) {
        // Complete codes: few, literals 'a'..'p' 6 bits, end and lengths up
        // to 273 5 bits, the other lengths 6; short, 'a'..'p' 6 bits, lengths
        // 257-260 3 bits, to 264 5, the end and lengths to 277 7, the other
        // lengths 9; many, 'a'..'p' 5 bits, 'A'..'P' 7, end and lengths to
        // 273 6, the other lengths 7; whole, whole_match_lens. Symbol 285 has
        // the last code of the longest length, distance 29 too.
        const int many = code == 2;
        std::vector<int> lens(286, 0);
        for (int c = 0; c < 16; c++) {
            lens['a' + c] = many ? 5 : 6;
            if (many)
                lens['A' + c] = 7;
        }
        for (int sym = 256; sym < 286; sym++)
            lens[sym] = (sym <= 273 ? 5 : 6) + many;
        if (code == 1)
            for (int sym = 256; sym < 286; sym++)
                lens[sym] = sym == 256 ? 7 : sym <= 260 ? 3 : sym <= 264 ? 5 : sym <= 277 ? 7 : 9;
        if (code == 3)
            lens = whole_match_lens();
        std::vector<int> dlens(30, 5);
        dlens[0] = dlens[1] = 4;
        for (int kind = GOOD; kind <= PAST_START; kind++) {
            std::vector<int> l = lens, d = dlens;
            if (kind == NO_LENGTH)
                l[285] = 0;
            if (kind == NO_DISTANCE)
                d[29] = 0;
            DynamicBlock b(l, d);
            std::vector<uint8_t> want;
            for (int i = 0; i < 2000; i++) {
                int c = (many && i % 3 == 0 ? 'A' : 'a') + (i * 7) % 16;
                b.symbol(c);
                want.push_back((uint8_t)c);
            }
            if (kind == NO_LENGTH) {
                put_code(b.w, (1u << l[284]) - 1, l[284]);
            } else {
                b.symbol(257); // length 3
                if (kind == NO_DISTANCE) {
                    put_code(b.w, 31, 5);
                } else {
                    uint32_t distance = kind == PAST_START ? 2001 : 2000;
                    b.distance(21); // 1537 and 9 extra bits
                    b.w.put(distance - 1537, 9);
                    for (int i = 0; kind == GOOD && i < 3; i++)
                        want.push_back(want[want.size() - distance]);
                }
            }
            for (int i = 0; i < 100; i++) {
                b.symbol('q' - 16);
                want.push_back('q' - 16);
            }
            b.symbol(256);
            std::vector<uint8_t> got = inflate_all(b.w.b, 65536);
            if (kind == GOOD) {
                EXPECT_EQ(got, want) << code;
            } else {
                EXPECT_EQ(got, (std::vector<uint8_t>{0xDE, 0xAD})) << code << " kind " << kind;
            }
        }
    }
}

#ifdef TARVEN_HAVE_ZLIB
// A code of about half literals where a length and a distance take one bit
// each, so that one root index holds a whole match of two code bits:
// literals and matches from one and two bytes back in a random order, the
// stream's last symbols decoded on the checked path. Streams of several
// sizes inflate byte for byte; a buffer a byte short is refused.
TEST(Inflate, MatchesOfOneBitCodesAmongLiteralsInflateByteForByte)
{
    std::vector<int> lens(286, 0), dlens(30, 0);
    for (int c = 'a'; c < 'a' + 15; c++)
        lens[c] = 5;
    lens[256] = 5;
    lens[257] = 1;           // length 3
    dlens[0] = dlens[1] = 1; // distances 1 and 2
    for (int count = 3000; count < 3008; count++) {
        DynamicBlock b(lens, dlens);
        std::vector<uint8_t> want;
        uint32_t x = 77u + (uint32_t)count;
        for (int i = 0; i < count; i++) {
            x = x * 1103515245u + 12345u;
            if (want.size() < 2 || (x >> 16) % 2 == 0) {
                int c = 'a' + (int)((x >> 20) % 15);
                b.symbol(c);
                want.push_back((uint8_t)c);
            } else {
                int code = (int)((x >> 24) & 1);
                b.symbol(257);
                b.distance(code);
                for (int k = 0; k < 3; k++)
                    want.push_back(want[want.size() - 1 - (size_t)code]);
            }
        }
        b.symbol(256);
        std::vector<uint8_t> got;
        EXPECT_EQ(inflate_guarded(b.w.b, want.size(), &got), (int64_t)want.size()) << count;
        EXPECT_EQ(got, want) << count;
        EXPECT_EQ(inflate_guarded(b.w.b, want.size() - 1, &got), -1) << count;
    }
}

// A code of few literals where most matches of any length take one root
// index with their distance code: 'a'..'p' 6 bits, the end and lengths to
// 273 5 bits, the other lengths 6; distances 33-96 (codes 10-12) 2 bits,
// distance 1 and 9-12 (codes 0 and 6) 3 bits. Literals and matches of every
// length symbol and of these distance codes in a random order, long ones
// and ones that overlap their source among them, the stream's last symbols
// decoded on the checked path. Streams of several sizes inflate byte for
// byte; a buffer a byte short is refused.
TEST(Inflate, WholeMatchesOfAnyLengthAmongFewLiteralsInflateByteForByte)
{
    static const uint16_t len_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const uint8_t len_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const struct {
        int code;
        uint32_t base;
        int extra;
    } dists[] = {{0, 1, 0}, {6, 9, 2}, {10, 33, 4}, {11, 49, 4}, {12, 65, 5}};
    std::vector<int> lens(286, 0), dlens(30, 0);
    for (int c = 0; c < 16; c++)
        lens['a' + c] = 6;
    for (int sym = 256; sym < 286; sym++)
        lens[sym] = sym <= 273 ? 5 : 6;
    dlens[0] = dlens[6] = 3;
    dlens[10] = dlens[11] = dlens[12] = 2;
    for (int count = 5000; count < 5006; count++) {
        DynamicBlock b(lens, dlens);
        std::vector<uint8_t> want;
        uint32_t x = 991u + (uint32_t)count;
        auto next = [&x] {
            x = x * 1103515245u + 12345u;
            return x >> 8;
        };
        for (int i = 0; i < count; i++) {
            if (want.size() < 100 || next() % 8 == 0) {
                int c = 'a' + (int)(next() % 16);
                b.symbol(c);
                want.push_back((uint8_t)c);
                continue;
            }
            const int sym = 257 + (int)(next() % 29);
            const uint32_t extra = next() & ((1u << len_extra[sym - 257]) - 1);
            const uint32_t length = len_base[sym - 257] + extra;
            const auto &d = dists[next() % 5];
            const uint32_t dx = next() & ((1u << d.extra) - 1);
            b.symbol(sym);
            b.w.put(extra, len_extra[sym - 257]);
            b.distance(d.code);
            b.w.put(dx, d.extra);
            for (uint32_t k = 0; k < length; k++)
                want.push_back(want[want.size() - (d.base + dx)]);
        }
        b.symbol(256);
        std::vector<uint8_t> got;
        EXPECT_EQ(inflate_guarded(b.w.b, want.size(), &got), (int64_t)want.size()) << count;
        EXPECT_EQ(got, want) << count;
        EXPECT_EQ(inflate_guarded(b.w.b, want.size() - 1, &got), -1) << count;
    }
}

// Literals (mostly 16 letters, now and then any byte: long codes) and
// copies (some long, some from under 16 bytes back) in a given proportion.
static std::vector<uint8_t> literals_and_copies(size_t n, uint32_t lit_percent, uint32_t seed)
{
    std::vector<uint8_t> v;
    uint32_t x = seed | 1;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    while (v.size() < n) {
        uint32_t r = next();
        if (v.size() < 64 || r % 100 < lit_percent) {
            uint32_t c = next();
            v.push_back((uint8_t)((c & 0xF00) ? 'a' + (c & 15) : c));
            continue;
        }
        uint32_t m = next();
        size_t len = (m & 7) == 0 ? 3 + (m >> 8) % 256 : 3 + (m >> 8) % 14;
        size_t distance = (m & 0x30) == 0 ? 1 + (m >> 16) % 16 : 1 + (m >> 12) % std::min<size_t>(v.size(), 32768);
        distance = std::min(distance, v.size());
        for (size_t i = 0; i < len && v.size() < n; i++)
            v.push_back(v[v.size() - distance]);
    }
    return v;
}

// Blocks whose codes expect from a tenth to nine tenths of literals inflate
// byte for byte, and a buffer one byte short is refused untouched past it.
TEST(Inflate, StreamsOfEveryShareOfLiteralsInflateByteForByte)
{
    for (uint32_t share : {10u, 30u, 50u, 60u, 70u, 90u}) {
        std::vector<uint8_t> data = literals_and_copies(300000, share, share);
        for (int level : {1, 6, 9}) {
            std::vector<uint8_t> z = zlib_deflate(data, level, Z_DEFAULT_STRATEGY);
            std::vector<uint8_t> got;
            EXPECT_EQ(inflate_guarded(z, data.size(), &got), (int64_t)data.size()) << share << " " << level;
            EXPECT_EQ(got, data) << share << " " << level;
            EXPECT_EQ(inflate_guarded(z, data.size() - 1, &got), -1) << share << " " << level;
        }
    }
}

// One stream whose blocks change kind: codes of literals alone (Huffman
// only), fixed codes, dynamic codes of few literals and of about half, each
// block after one of another kind decoded with the tables and loop of its
// own; whole into memory and through the archive reader.
TEST(Inflate, BlocksOfChangingKindsInOneStreamInflateByteForByte)
{
    static const struct {
        uint32_t lit_percent;
        int strategy;
    } parts[] = {{100, Z_HUFFMAN_ONLY}, {100, Z_FIXED},           {5, Z_DEFAULT_STRATEGY},  {60, Z_DEFAULT_STRATEGY},
                 {30, Z_HUFFMAN_ONLY},  {20, Z_DEFAULT_STRATEGY}, {100, Z_DEFAULT_STRATEGY}};
    std::vector<uint8_t> data;
    z_stream zs;
    memset(&zs, 0, sizeof zs);
    ASSERT_EQ(deflateInit2(&zs, 6, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> z(1 << 20);
    zs.next_out = z.data();
    zs.avail_out = (uInt)z.size();
    uint32_t seed = 1;
    for (const auto &part : parts) {
        std::vector<uint8_t> piece = literals_and_copies(70000, part.lit_percent, seed++);
        ASSERT_EQ(deflateParams(&zs, 6, part.strategy), Z_OK);
        zs.next_in = piece.data();
        zs.avail_in = (uInt)piece.size();
        ASSERT_EQ(deflate(&zs, Z_NO_FLUSH), Z_OK);
        ASSERT_EQ(zs.avail_in, 0u);
        data.insert(data.end(), piece.begin(), piece.end());
    }
    ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    z.resize(zs.total_out);
    deflateEnd(&zs);
    std::vector<uint8_t> got;
    EXPECT_EQ(inflate_guarded(z, data.size(), &got), (int64_t)data.size());
    EXPECT_EQ(got, data);
    TempDir t;
    tools_zip_member m;
    m.name = "kinds.bin";
    m.data = data;
    m.method = 8;
    m.deflated = z;
    write_file(t.at("k.zip"), tools_zip_build({m}));
    zip_archive zip;
    ASSERT_EQ(inst_zip_open(&zip, t.at("k.zip").c_str()), 1);
    int32_t len = 0;
    uint8_t *whole = inst_zip_read(&zip, 0, &len);
    ASSERT_TRUE(whole);
    ASSERT_EQ((size_t)len, data.size());
    EXPECT_EQ(memcmp(whole, data.data(), data.size()), 0);
    free(whole);
    inst_zip_close(&zip);
}
#endif

TEST(Zip, ArchivesOfDebianZipAndPythonReadWhole)
{
    TempDir t;
    std::vector<uint8_t> text = tools_text_bytes(400000, 11), rnd = random_bytes(70000, 12);
    write_file(t.at("in/Text.TXT"), text);
    write_file(t.at("in/sub/random.bin"), rnd);
    write_file(t.at("in/empty.dat"), std::string());
    ASSERT_EQ(tools_run("cd " + t.at("in") + " && zip -q -9 -r ../deflated.zip . && zip -q -0 -r ../stored.zip ."), 0);
    ASSERT_EQ(tools_run("cd " + t.at("in") + " && zip -q -r -fd ../descr.zip ."), 0);
    std::string py =
        "import zipfile, sys, io\n"
        "src = sys.argv[1]\n"
        "files = {'Text.TXT': open(src + '/Text.TXT','rb').read(), 'sub/random.bin': open(src + "
        "'/sub/random.bin','rb').read(), 'empty.dat': b''}\n"
        "for name, comp in (('py_deflated.zip', zipfile.ZIP_DEFLATED), ('py_stored.zip', zipfile.ZIP_STORED)):\n"
        "    with zipfile.ZipFile(sys.argv[2] + '/' + name, 'w', comp) as z:\n"
        "        for n, d in files.items(): z.writestr(n, d)\n"
        "class Pipe(io.RawIOBase):\n"
        "    def __init__(s, f): s.f = f\n"
        "    def writable(s): return True\n"
        "    def write(s, b): return s.f.write(b)\n"
        "with open(sys.argv[2] + '/py_stream.zip', 'wb') as f:\n"
        "    with zipfile.ZipFile(Pipe(f), 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "        for n, d in files.items():\n"
        "            with z.open(n, 'w') as m: m.write(d)\n"
        "with zipfile.ZipFile(sys.argv[2] + '/py_zip64.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for n, d in files.items():\n"
        "        with z.open(n, 'w', force_zip64=True) as m: m.write(d)\n";
    write_file(t.at("make.py"), py);
    ASSERT_EQ(tools_run("python3 " + t.at("make.py") + " " + t.at("in") + " " + t.path), 0);
    struct {
        const char *name;
        std::vector<uint8_t> *data;
    } want[] = {{"Text.TXT", &text}, {"sub/random.bin", &rnd}, {"empty.dat", nullptr}};
    for (const char *archive : {"deflated.zip", "stored.zip", "descr.zip", "py_deflated.zip", "py_stored.zip",
                                "py_stream.zip", "py_zip64.zip"}) {
        zip_archive zip;
        ASSERT_EQ(inst_zip_open(&zip, t.at(archive).c_str()), 1) << archive;
        for (auto &w : want) {
            std::string name = w.name;
            int i = inst_zip_find(&zip, name.c_str());
            if (i < 0)
                i = inst_zip_find(&zip, ("./" + name).c_str());
            ASSERT_GE(i, 0) << archive << " " << name;
            std::vector<uint8_t> expect = w.data ? *w.data : std::vector<uint8_t>{};
            char sha[65];
            EXPECT_EQ(inst_zip_sha256(&zip, i, sha), 1) << archive << " " << name;
            EXPECT_EQ(std::string(sha), tools_sha256(expect)) << archive << " " << name;
            std::string dst = t.at("out.bin");
            ASSERT_EQ(inst_zip_extract(&zip, i, dst.c_str(), sha, nullptr, nullptr), 1) << archive << " " << name;
            EXPECT_EQ(read_file(dst), expect) << archive << " " << name;
        }
        inst_zip_close(&zip);
    }
}

TEST(Zip, ArchiveShapesThatOpen)
{
    TempDir t;
    tools_zip_member a{"a.txt", {'a', 'b', 'c'}}, b{"B/b.txt", tools_text_bytes(5000, 2)};
    tools_zip_options comment;
    comment.comment_len = 65535;
    tools_zip_options prefix;
    prefix.prefix = std::vector<uint8_t>(100, 'P');
    tools_zip_options z64;
    z64.zip64 = true;
    tools_zip_options z64p = z64;
    z64p.prefix = std::vector<uint8_t>(100, 'P');
    struct {
        const char *what;
        tools_zip_options opt;
    } shapes[] = {{"plain", {}},
                  {"long comment", comment},
                  {"data in front", prefix},
                  {"zip64", z64},
                  {"zip64 after data", z64p}};
    for (auto &s : shapes) {
        write_file(t.at("s.zip"), tools_zip_build({a, b}, s.opt));
        zip_archive zip;
        ASSERT_EQ(inst_zip_open(&zip, t.at("s.zip").c_str()), 1) << s.what;
        ASSERT_EQ(zip.count, 2) << s.what;
        int32_t len = 0;
        uint8_t *d = inst_zip_read(&zip, inst_zip_find(&zip, "b/B.TXT"), &len);
        ASSERT_TRUE(d) << s.what;
        EXPECT_EQ(std::vector<uint8_t>(d, d + len), b.data) << s.what;
        free(d);
        inst_zip_close(&zip);
    }
    write_file(t.at("empty.zip"), tools_zip_build({}));
    zip_archive zip;
    ASSERT_EQ(inst_zip_open(&zip, t.at("empty.zip").c_str()), 1);
    EXPECT_EQ(zip.count, 0);
    inst_zip_close(&zip);

    // A damaged central record after three good ones.
    std::vector<tools_zip_member> five;
    for (int i = 0; i < 5; i++)
        five.push_back({"m" + std::to_string(i), {(uint8_t)i}});
    tools_zip_options damaged;
    damaged.damage_record = true;
    write_file(t.at("d.zip"), tools_zip_build(five, damaged));
    ASSERT_EQ(inst_zip_open(&zip, t.at("d.zip").c_str()), 1);
    EXPECT_EQ(zip.count, 3);
    inst_zip_close(&zip);
}

TEST(Zip, FilesThatAreNotArchivesAreRefused)
{
    TempDir t;
    std::vector<uint8_t> good = tools_zip_build({{"a.txt", {'a'}}});
    std::vector<uint8_t> no_dir = good;
    no_dir[no_dir.size() - 6] = 0xF0; // directory offset past the end record
    std::vector<uint8_t> z64 = tools_zip_build({{"a.txt", {'a'}}}, {{}, 0, true});
    std::vector<uint8_t> z64_no_loc = z64;
    z64_no_loc[z64_no_loc.size() - 42] = 'X'; // the locator's signature
    // The ZIP64 end record lies 98 bytes before the end: 56 + locator 20 + 22.
    std::vector<uint8_t> z64_no_rec = z64;
    z64_no_rec[z64_no_rec.size() - 98] = 'X';
    std::vector<uint8_t> z64_many = z64;
    z64_many[z64_many.size() - 98 + 32] = 0x41; // 1,000,001 = 0x0F4241
    z64_many[z64_many.size() - 98 + 33] = 0x42;
    z64_many[z64_many.size() - 98 + 34] = 0x0F;
    struct {
        const char *what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"21 bytes", std::vector<uint8_t>(good.end() - 21, good.end())},
        {"no end record", std::vector<uint8_t>(5000, 'x')},
        {"directory outside the file", no_dir},
        {"ZIP64 markers without a locator", z64_no_loc},
        {"ZIP64 locator without its end record", z64_no_rec},
        {"more than 1,000,000 entries", z64_many},
    };
    for (auto &c : cases) {
        write_file(t.at("bad.zip"), c.bytes);
        zip_archive zip;
        EXPECT_EQ(inst_zip_open(&zip, t.at("bad.zip").c_str()), 0) << c.what;
        EXPECT_EQ(zip.fd, -1);
    }
    zip_archive zip;
    EXPECT_EQ(inst_zip_open(&zip, t.at("missing.zip").c_str()), 0);
}

TEST(Zip, MembersThatCannotBeReadAreStillListed)
{
    TempDir t;
    std::vector<uint8_t> data = tools_text_bytes(3000, 4);
    tools_zip_member enc{"enc", data}, other{"lzma", data}, sizes{"sizes", data}, crc{"crc", data}, past{"past", data},
        good{"good", data};
    enc.flags = 1;
    other.method = 14;
    sizes.size = 10;
    crc.bad_crc = true;
    past.comp_size = 1 << 30;
    past.size = 1 << 30;
    write_file(t.at("m.zip"), tools_zip_build({enc, other, sizes, crc, past, good}));
    zip_archive zip;
    ASSERT_EQ(inst_zip_open(&zip, t.at("m.zip").c_str()), 1);
    ASSERT_EQ(zip.count, 6);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(inst_zip_reader_open(&zip, i), nullptr) << zip.entries[i].name;
    EXPECT_EQ(inst_zip_reader_open(&zip, 4), nullptr) << "data past the end of the file";
    EXPECT_EQ(inst_zip_reader_open(&zip, 6), nullptr);
    EXPECT_EQ(inst_zip_reader_open(&zip, -1), nullptr);
    // A wrong CRC-32: the whole member is written, the extraction fails.
    char sha[65];
    std::string dst = t.at("crc.out");
    EXPECT_EQ(inst_zip_extract(&zip, 3, dst.c_str(), sha, nullptr, nullptr), 0);
    EXPECT_EQ(read_file(dst), data);
    EXPECT_EQ(inst_zip_read(&zip, 3, nullptr), nullptr);
    EXPECT_EQ(inst_zip_sha256(&zip, 3, sha), 0);
    int64_t progress = 0;
    EXPECT_EQ(inst_zip_extract(
                  &zip, 5, dst.c_str(), sha, [](int64_t n, void *u) { *(int64_t *)u += n; }, &progress),
              1);
    EXPECT_EQ(progress, 3000);
    EXPECT_EQ(inst_zip_find(&zip, "GOOD"), 5);
    EXPECT_EQ(inst_zip_find(&zip, "goo"), -1);
    inst_zip_close(&zip);
}

TEST(Zip, Crc32OfTheCheckString)
{
    EXPECT_EQ(inst_crc32(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(inst_crc32(inst_crc32(0, "1234", 4), "56789", 5), 0xCBF43926u);
}

// Both ways of computing (the CPU's carry-less multiplication where it has
// it, and the tables) against one bit at a time, over lengths around the
// 16- and 64-byte steps, at every start alignment, chained from any value.
TEST(Zip, Crc32MatchesBitwiseOnEveryLengthAndAlignment)
{
    auto bitwise = [](uint32_t crc, const uint8_t *p, size_t n) {
        uint32_t c = ~crc;
        while (n--) {
            c ^= *p++;
            for (int k = 0; k < 8; k++)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
        return ~c;
    };
    std::vector<uint8_t> data = random_bytes(70000, 5);
    for (int hw : {1, 0}) {
        inst_crc32_select(hw);
        for (size_t off = 0; off < 16; off += 3)
            for (size_t n : {0, 1, 15, 16, 17, 63, 64, 65, 79, 80, 127, 128, 129, 200, 1000, 4096, 65537}) {
                uint32_t seed = (uint32_t)(n * 2654435761u);
                EXPECT_EQ(inst_crc32(seed, data.data() + off, n), bitwise(seed, data.data() + off, n))
                    << "hw " << hw << " offset " << off << " length " << n;
            }
    }
    inst_crc32_select(1);
}

TEST(Zip, MutatedArchivesNeverReadOutOfBounds)
{
    TempDir t;
    std::vector<tools_zip_member> members;
    for (int i = 0; i < 4; i++)
        members.push_back({"dir/m" + std::to_string(i), tools_text_bytes(700 + 300 * (size_t)i, (uint32_t)i)});
    std::vector<uint8_t> good = tools_zip_build(members, {{}, 10, true});
    uint32_t x = 777;
    for (int round = 0; round < 400; round++) {
        std::vector<uint8_t> bad = good;
        for (int k = 0; k < 1 + round % 5; k++) {
            x = x * 1103515245u + 12345u;
            // Mostly the directory and end records, sometimes anywhere.
            size_t span = round % 3 ? 400 : bad.size();
            size_t at = bad.size() - 1 - (x >> 8) % span;
            bad[at] = (uint8_t)(x >> 24);
        }
        write_file(t.at("f.zip"), bad);
        zip_archive zip;
        if (!inst_zip_open(&zip, t.at("f.zip").c_str()))
            continue;
        for (int i = 0; i < zip.count; i++) {
            char sha[65];
            inst_zip_sha256(&zip, i, sha);
            free(inst_zip_read(&zip, i, nullptr));
        }
        inst_zip_close(&zip);
    }
}
