#pragma once
// 16.16 fixed-point numbers, 16-bit angles, and the table-driven
// trigonometry and square roots. Every result is bit-exact: the engine's
// clip, facing and collision decisions depend on them.
#include <cstdint>

typedef int32_t fix;    // 16.16; 1.0 is 0x10000
typedef int16_t fixang; // 0x10000 is a full turn; only the low 16 bits count

constexpr fix F1_0 = 0x10000;
constexpr fix F0_5 = 0x8000;

constexpr fix FIX_MAX = 0x7FFFFFFF;
constexpr fix FIX_MIN = -0x7FFFFFFF - 1;

inline constexpr fix i2f(int32_t i)
{
    return (fix)((uint32_t)i << 16);
}
inline constexpr int32_t f2i(fix f)
{
    return f >> 16;
}

// Product: 64-bit product shifted right by 16, low 32 bits kept (wraps).
inline constexpr fix fix_mul(fix a, fix b)
{
    return (fix)(((int64_t)a * b) >> 16);
}

inline constexpr fix fix_saturate64(int64_t q)
{
    return q > FIX_MAX ? FIX_MAX : q < FIX_MIN ? FIX_MIN : (fix)q;
}

// Quotient: (a << 16) / b in 64 bits, truncated and saturated. A zero
// divisor gives FIX_MAX for a >= 0 and FIX_MIN for a < 0.
// Units in double precision to fix, truncated toward zero and held in the
// fix range.
inline constexpr fix fix_from_units(double v)
{
    double raw = v * 65536.0;
    if (raw >= 2147483647.0)
        return FIX_MAX;
    if (raw <= -2147483648.0)
        return FIX_MIN;
    return (fix)raw;
}

inline constexpr fix fix_div(fix a, fix b)
{
    if (b == 0)
        return a < 0 ? FIX_MIN : FIX_MAX;
    return fix_saturate64((int64_t)((uint64_t)(int64_t)a << 16) / b);
}

// Scaled quotient: a * b / c in 64 bits, truncated and saturated; c == 0
// saturates by the sign of the product.
inline constexpr fix fix_mul_div(fix a, fix b, fix c)
{
    int64_t p = (int64_t)a * b;
    if (c == 0)
        return p < 0 ? FIX_MIN : FIX_MAX;
    return fix_saturate64(p / c);
}

// Constant tables (exposed for the tests and for callers that read them).
extern const int16_t sin_table[321];   // round(16384 sin(2 pi i / 256)), i = 0..320
extern const int16_t acos_table[258];  // round(acos(i / 256) * 65536 / (2 pi)), 257 repeats 256
extern const int16_t asin_table[258];  // round(asin(i / 256) * 65536 / (2 pi)), 257 repeats 256
extern const uint8_t guess_table[256]; // floor(sqrt(i)), entry 0 is 1

// Angles are taken in an int so that any caller's angle (0xC000, a sum of
// angles) can be passed; only its low 16 bits are used. Either output
// pointer may be null.
void fix_sincos(int32_t a, fix *sin, fix *cos);
void fix_fastsincos(int32_t a, fix *sin, fix *cos);

fixang fix_acos(fix v);
fixang fix_asin(fix v);
fixang fix_atan2(fix cos, fix sin); // cosine first

uint16_t long_sqrt(int32_t a);
uint32_t quad_sqrt(uint32_t low, int32_t high);
fix fix_sqrt(fix a);

// Start-up hook of the divide-by-zero handling; the quotient rule needs none.
int div0_init(void);
