// ZIP CRC-32 (reflected polynomial 0xEDB88320): carry-less multiplication
// folding 64 bytes a step where the CPU has it (checked once with CPUID),
// else tables eight bytes a step.
#include "tools/common/inst_crc32.h"

#include "tools/common/inst_cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define INST_CRC_X86 1
#endif

static uint32_t crc_table[8][256];
static int crc_ready;

static void crc_build()
{
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t c = i;
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crc_table[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; i++)
        for (int t = 1; t < 8; t++)
            crc_table[t][i] = (crc_table[t - 1][i] >> 8) ^ crc_table[0][crc_table[t - 1][i] & 0xFF];
    crc_ready = 1;
}

// Running form: the value is kept inverted between calls.
static uint32_t crc_run(uint32_t c, const uint8_t *p, size_t n)
{
    if (!crc_ready)
        crc_build();
    while (n >= 8) {
        uint32_t lo = c ^ ((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
        uint32_t hi = (uint32_t)p[4] | (uint32_t)p[5] << 8 | (uint32_t)p[6] << 16 | (uint32_t)p[7] << 24;
        c = crc_table[7][lo & 0xFF] ^ crc_table[6][(lo >> 8) & 0xFF] ^ crc_table[5][(lo >> 16) & 0xFF] ^
            crc_table[4][lo >> 24] ^ crc_table[3][hi & 0xFF] ^ crc_table[2][(hi >> 8) & 0xFF] ^
            crc_table[1][(hi >> 16) & 0xFF] ^ crc_table[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    while (n--)
        c = crc_table[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return c;
}

#ifdef INST_CRC_X86
// Folding constants, each x^e mod P bit-reflected and shifted left by one:
// K1 e = 544, K2 e = 480 (four lanes of 128 bits), K3 e = 160, K4 e = 96
// (one lane), K5 e = 64; Barrett's P and floor(x^64 / P), reflected.
#define CRC_K1 0x154442bd4ull
#define CRC_K2 0x1c6e41596ull
#define CRC_K3 0x1751997d0ull
#define CRC_K4 0x0ccaa009eull
#define CRC_K5 0x163cd6124ull
#define CRC_P 0x1db710641ull
#define CRC_U 0x1f7011641ull

__attribute__((target("pclmul,sse4.1"))) static inline __m128i crc_fold(__m128i x, __m128i k, __m128i next)
{
    __m128i lo = _mm_clmulepi64_si128(x, k, 0x00), hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

__attribute__((target("pclmul,sse4.1"))) static inline __m128i crc_load(const uint8_t *p)
{
    return _mm_loadu_si128((const __m128i *)p);
}

// Running form over n bytes, n a multiple of 16 and at least 64.
__attribute__((target("pclmul,sse4.1"))) static uint32_t crc_clmul(uint32_t c, const uint8_t *p, size_t n)
{
    const __m128i k12 = _mm_set_epi64x((long long)CRC_K2, (long long)CRC_K1);
    const __m128i k34 = _mm_set_epi64x((long long)CRC_K4, (long long)CRC_K3);
    __m128i x0 = _mm_xor_si128(crc_load(p), _mm_cvtsi32_si128((int)c));
    __m128i x1 = crc_load(p + 16), x2 = crc_load(p + 32), x3 = crc_load(p + 48);
    p += 64;
    n -= 64;
    for (; n >= 64; p += 64, n -= 64) {
        x0 = crc_fold(x0, k12, crc_load(p));
        x1 = crc_fold(x1, k12, crc_load(p + 16));
        x2 = crc_fold(x2, k12, crc_load(p + 32));
        x3 = crc_fold(x3, k12, crc_load(p + 48));
    }
    // Four lanes into one, then the remaining 16-byte pieces.
    __m128i x = crc_fold(crc_fold(crc_fold(x0, k34, x1), k34, x2), k34, x3);
    for (; n >= 16; p += 16, n -= 16)
        x = crc_fold(x, k34, crc_load(p));
    // 128 bits to 64, 64 to 32, then Barrett's reduction.
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
    x = _mm_xor_si128(_mm_clmulepi64_si128(x, k34, 0x10), _mm_srli_si128(x, 8));
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, mask32), _mm_set_epi64x(0, (long long)CRC_K5), 0x00),
                      _mm_srli_si128(x, 4));
    const __m128i pu = _mm_set_epi64x((long long)CRC_U, (long long)CRC_P);
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, mask32), pu, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), pu, 0x00);
    return (uint32_t)_mm_extract_epi32(_mm_xor_si128(x, t), 1);
}
#endif

static int Inst_crc32_hw = -1; // -1 until the CPU is checked

void inst_crc32_select(int use_hw)
{
    Inst_crc32_hw = use_hw && inst_cpu_has_clmul();
}

uint32_t inst_crc32(uint32_t crc, const void *data, size_t n)
{
    const uint8_t *p = (const uint8_t *)data;
    uint32_t c = ~crc;
    if (Inst_crc32_hw < 0)
        inst_crc32_select(1);
#ifdef INST_CRC_X86
    if (Inst_crc32_hw && n >= 64) {
        size_t whole = n & ~(size_t)15;
        c = crc_clmul(c, p, whole);
        p += whole;
        n -= whole;
    }
#endif
    return ~crc_run(c, p, n);
}
