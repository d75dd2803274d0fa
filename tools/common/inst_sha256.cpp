// SHA-256: the CPU's SHA extensions where the CPU has them (checked once with
// CPUID), else portable code.
#include "tools/common/inst_sha256.h"

#include <cstring>

#include "tools/common/inst_cpu.h"
#include "tools/common/inst_files.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Computes SHA-256 over data given in pieces, or over a whole file. A context goes through
// inst_sha256_init, any number of inst_sha256_add calls and one inst_sha256_hex, which pads it and
// so uses it up. inst_sha256_add gathers partial blocks in the context and hands whole ones to
// inst_sha256_block, which picks the SHA instructions or the portable rounds by the shared flag
// Inst_sha256_hw. Both ways take and leave the same eight state words, so they can be mixed within
// one digest.
#define INST_SHA_X86 1
#endif

// One constant a round, in round order: the portable code takes them singly, the SHA instructions
// load four from 4 * g.
static const uint32_t K256[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must be 1 to 31: a shift by 32 is undefined.
static inline uint32_t ror(uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

static inline uint32_t be32(const uint8_t *p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

// The message schedule lives in a ring of 16 words; the eight working
// variables rotate by name from round to round instead of being moved.
#define S_BSIG0(x) (ror(x, 2) ^ ror(x, 13) ^ ror(x, 22))
#define S_BSIG1(x) (ror(x, 6) ^ ror(x, 11) ^ ror(x, 25))
#define S_SSIG0(x) (ror(x, 7) ^ ror(x, 18) ^ ((x) >> 3))
#define S_SSIG1(x) (ror(x, 17) ^ ror(x, 19) ^ ((x) >> 10))
// Slot i & 15 still holds the word of 16 rounds before, so += completes the sum in place. Round 16
// adds to slot 0 from slots 14, 9 and 1. The rounds must therefore run in order.
#define S_W(i) (w[(i)&15] += S_SSIG1(w[((i)-2) & 15]) + w[((i)-7) & 15] + S_SSIG0(w[((i)-15) & 15]))
// wi is used exactly once, because S_W and S_W0 change the ring when evaluated. Just d and h are
// written; the caller's shifted names make h the next round's a.
#define S_ROUND(a, b, c, d, e, f, g, h, i, wi)                                                                         \
    do {                                                                                                               \
        uint32_t t1 = h + S_BSIG1(e) + ((e & f) ^ (~e & g)) + K256[i] + (wi);                                          \
        d += t1;                                                                                                       \
        h = t1 + S_BSIG0(a) + ((a & b) ^ (a & c) ^ (b & c));                                                           \
    } while (0)
// After eight rounds each name is back at its own variable, so these groups can follow one
// another.
#define S_EIGHT(i, W)                                                                                                  \
    S_ROUND(a, b, c, d, e, f, g, h, (i) + 0, W((i) + 0));                                                              \
    S_ROUND(h, a, b, c, d, e, f, g, (i) + 1, W((i) + 1));                                                              \
    S_ROUND(g, h, a, b, c, d, e, f, (i) + 2, W((i) + 2));                                                              \
    S_ROUND(f, g, h, a, b, c, d, e, (i) + 3, W((i) + 3));                                                              \
    S_ROUND(e, f, g, h, a, b, c, d, (i) + 4, W((i) + 4));                                                              \
    S_ROUND(d, e, f, g, h, a, b, c, (i) + 5, W((i) + 5));                                                              \
    S_ROUND(c, d, e, f, g, h, a, b, (i) + 6, W((i) + 6));                                                              \
    S_ROUND(b, c, d, e, f, g, h, a, (i) + 7, W((i) + 7))
#define S_W0(i) (w[i] = be32(data + 4 * (i)))

static void sha256_blocks_portable(uint32_t hs[8], const uint8_t *data, size_t nblocks)
{
    uint32_t w[16];
    while (nblocks--) {
        uint32_t a = hs[0], b = hs[1], c = hs[2], d = hs[3], e = hs[4], f = hs[5], g = hs[6], h = hs[7];
        S_EIGHT(0, S_W0);
        S_EIGHT(8, S_W0);
        // The first 16 rounds load the block; the other 48 renew the whole ring once a pass.
        for (int i = 16; i < 64; i += 16) {
            S_EIGHT(i, S_W);
            S_EIGHT(i + 8, S_W);
        }
        hs[0] += a;
        hs[1] += b;
        hs[2] += c;
        hs[3] += d;
        hs[4] += e;
        hs[5] += f;
        hs[6] += g;
        hs[7] += h;
        data += 64;
    }
}

#ifdef INST_SHA_X86
// Does the same work with the state in two registers, ordered ABEF and CDGH as the SHA
// instructions expect. The CPU must have them, so call it just when Inst_sha256_hw is set.
__attribute__((target("sha,sse4.1,ssse3"))) static void sha256_blocks_ni(uint32_t h[8], const uint8_t *data,
                                                                         size_t nblocks)
{
    // Reverses the bytes in each 32-bit word, since the message is big-endian.
    const __m128i mask = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i tmp = _mm_loadu_si128((const __m128i *)&h[0]);
    __m128i st1 = _mm_loadu_si128((const __m128i *)&h[4]);
    tmp = _mm_shuffle_epi32(tmp, 0xB1);         // CDAB
    st1 = _mm_shuffle_epi32(st1, 0x1B);         // EFGH
    __m128i st0 = _mm_alignr_epi8(tmp, st1, 8); // ABEF
    st1 = _mm_blend_epi16(st1, tmp, 0xF0);      // CDGH

    while (nblocks--) {
        __m128i save0 = st0, save1 = st1;
        __m128i w[4];
#pragma GCC unroll 16
        for (int g = 0; g < 16; g++) {
            if (g < 4) {
                w[g] = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i *)(data + 16 * g)), mask);
            } else {
                // Makes the next four schedule words from a ring of four vectors. At g 4 the
                // alignr picks words 9 to 12, the ones seven back from 16 to 19.
                __m128i t = _mm_sha256msg1_epu32(w[g & 3], w[(g + 1) & 3]);
                t = _mm_add_epi32(t, _mm_alignr_epi8(w[(g + 3) & 3], w[(g + 2) & 3], 4));
                w[g & 3] = _mm_sha256msg2_epu32(t, w[(g + 3) & 3]);
            }
            __m128i msg = _mm_add_epi32(w[g & 3], _mm_loadu_si128((const __m128i *)&K256[4 * g]));
            // Two rounds turn the old ABEF into the new CDGH, so the result goes into the other
            // register; the second call swaps them back.
            st1 = _mm_sha256rnds2_epu32(st1, st0, msg);
            // Brings the upper two words down, as the instruction uses the low two.
            msg = _mm_shuffle_epi32(msg, 0x0E);
            st0 = _mm_sha256rnds2_epu32(st0, st1, msg);
        }
        st0 = _mm_add_epi32(st0, save0);
        st1 = _mm_add_epi32(st1, save1);
        data += 64;
    }
    // Puts the words back in the order a to h, as h[] is kept outside.
    tmp = _mm_shuffle_epi32(st0, 0x1B);    // FEBA
    st1 = _mm_shuffle_epi32(st1, 0xB1);    // DCHG
    st0 = _mm_blend_epi16(tmp, st1, 0xF0); // DCBA
    st1 = _mm_alignr_epi8(st1, tmp, 8);    // HGFE
    _mm_storeu_si128((__m128i *)&h[0], st0);
    _mm_storeu_si128((__m128i *)&h[4], st1);
}
#endif

int Inst_sha256_hw = -1; // -1 until the CPU is checked

void inst_sha256_select(int use_hw)
{
    // Gives 0 or 1, so the check is not repeated; asking for hardware on a CPU without it selects
    // the portable code.
    Inst_sha256_hw = use_hw && inst_cpu_has_sha();
}

// Compresses whole 64-byte blocks.
static void inst_sha256_block(uint32_t h[8], const uint8_t *data, size_t nblocks)
{
    if (Inst_sha256_hw < 0)
        inst_sha256_select(1);
#ifdef INST_SHA_X86
    if (Inst_sha256_hw) {
        sha256_blocks_ni(h, data, nblocks);
        return;
    }
#endif
    sha256_blocks_portable(h, data, nblocks);
}

void inst_sha256_init(sha256_ctx *ctx)
{
    static const uint32_t init[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    memcpy(ctx->h, init, sizeof init);
    ctx->count = 0;
    ctx->waiting = 0;
    memset(ctx->block, 0, sizeof ctx->block);
}

void inst_sha256_add(sha256_ctx *ctx, const void *data, size_t count)
{
    const uint8_t *p = (const uint8_t *)data;
    ctx->count += count;
    // Between calls waiting is 0 to 63. With 10 waiting and 150 more, 54 fill the block, 64 are
    // compressed straight from the input and 32 are kept.
    if (ctx->waiting > 0) {
        size_t take = 64 - (size_t)ctx->waiting;
        if (take > count)
            take = count;
        memcpy(ctx->block + ctx->waiting, p, take);
        ctx->waiting += (int32_t)take;
        p += take;
        count -= take;
        if (ctx->waiting < 64)
            return;
        inst_sha256_block(ctx->h, ctx->block, 1);
        ctx->waiting = 0;
    }
    if (count >= 64) {
        inst_sha256_block(ctx->h, p, count / 64);
        p += count & ~(size_t)63;
        count &= 63;
    }
    if (count) {
        memcpy(ctx->block, p, count);
        ctx->waiting = (int32_t)count;
    }
}

void inst_sha256_hex(sha256_ctx *ctx, char out[65])
{
    // Taken before the padding, because inst_sha256_add counts the padding too.
    uint64_t bits = ctx->count * 8;
    uint8_t pad[72];
    // Padding and the 8 length bytes must end on a block border. With 3 waiting, 53 + 8 fill one
    // block; with 60, 60 + 8 end the second. The longest case, 56 waiting, needs 64 + 8 = 72, the
    // size of pad.
    size_t padlen = (ctx->waiting < 56) ? 56 - (size_t)ctx->waiting : 120 - (size_t)ctx->waiting;
    memset(pad, 0, sizeof pad);
    pad[0] = 0x80;
    for (int i = 0; i < 8; i++)
        pad[padlen + (size_t)i] = (uint8_t)(bits >> (56 - 8 * i));
    inst_sha256_add(ctx, pad, padlen + 8);
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 4; j++) {
            // The state words are written high byte first, whatever the CPU's byte order.
            uint8_t b = (uint8_t)(ctx->h[i] >> (24 - 8 * j));
            out[i * 8 + j * 2] = hex[b >> 4];
            out[i * 8 + j * 2 + 1] = hex[b & 15];
        }
    out[64] = 0;
}

// Shared by all calls of inst_sha256_file, so two must not run at once.
static uint8_t Hash_buf[INST_IO_BLOCK];

int inst_sha256_file(const char *path, char out[65])
{
    // Leaves an empty string when the file cannot be opened or read.
    out[0] = 0;
    int fd = inst_open_read(path);
    if (fd < 0)
        return 0;
    sha256_ctx ctx;
    inst_sha256_init(&ctx);
    int64_t got;
    // A block that is not full ends the loop; a file of exactly one block takes a second read,
    // which gets 0 bytes.
    do {
        got = inst_read(fd, Hash_buf, sizeof Hash_buf);
        if (got > 0)
            inst_sha256_add(&ctx, Hash_buf, (size_t)got);
    } while (got == (int64_t)sizeof Hash_buf);
    inst_close(fd);
    if (got < 0)
        return 0;
    inst_sha256_hex(&ctx, out);
    return 1;
}
