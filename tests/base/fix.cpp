// Fixed-point arithmetic: the tables, products and quotients, sine and
// cosine, the arc functions, atan2 and the square roots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "engine/base/fix.h"

// Checks 16.16 fixed-point routines in two ways: short tables of edge cases, and sweeps against
// references computed in floating point or wide integers. The first test ties the lookup tables to
// their formulas, so the references can recompute the same entries without reading the tables
// under test. Angles take 16 bits, with 0x10000 as a full turn, and the sine and arc sweeps demand
// bit-exact interpolation. The root sweeps allow the integer root or one more.
static constexpr double Pi = std::numbers::pi;

// Every entry equals its formula, computed here in double precision.
TEST(FixTables, EveryEntryFollowsItsFormula)
{
    // One turn is 256 steps. The entries past it let a cosine read the sine 64 steps ahead and
    // still find a right-hand neighbour: index 255 needs 319 and 320.
    for (int i = 0; i <= 320; i++)
        ASSERT_EQ(sin_table[i], std::lround(16384.0 * std::sin(2.0 * Pi * i / 256.0))) << "sin " << i;
    for (int i = 0; i <= 256; i++) {
        ASSERT_EQ(acos_table[i], std::lround(std::acos(i / 256.0) * 65536.0 / (2.0 * Pi))) << "acos " << i;
        ASSERT_EQ(asin_table[i], std::lround(std::asin(i / 256.0) * 65536.0 / (2.0 * Pi))) << "asin " << i;
    }
    EXPECT_EQ(acos_table[0], 16384);
    EXPECT_EQ(acos_table[256], 0);
    // The entry past the end repeats the last one, so exactly 1.0, index 256, has a neighbour to
    // interpolate towards; ref_arc clamps its index to the same effect.
    EXPECT_EQ(acos_table[257], 0);
    EXPECT_EQ(asin_table[256], 16384);
    EXPECT_EQ(asin_table[257], 16384);
    // Entry 0 is 1 although the root of 0 is 0, so the loop starts at 1.
    EXPECT_EQ(guess_table[0], 1);
    for (int i = 1; i < 256; i++)
        ASSERT_EQ(guess_table[i], (int)std::floor(std::sqrt((double)i))) << "guess " << i;
}

// c is the divisor for fix_mul_div; the two-operand tests leave it 0.
struct Fix3 {
    fix a, b, c, want;
};

TEST(FixArith, ProductShiftsTheFullProductAndWraps)
{
    const Fix3 cases[] = {
        {0x10000, 0x10000, 0, 0x10000},
        {0x30000, -0x8000, 0, -0x18000},
        {1, 0x8000, 0, 0},                            // truncated
        {-1, 0x8000, 0, -1},                          // arithmetic shift rounds down
        {0x00800000, 0x01000000, 0, FIX_MIN},         // 128.0 x 256.0 = 2^31 wraps
        {0x01000000, 0x01000000, 0, 0},               // 2^32: low 32 bits are 0
        {0x7FFFFFFF, 0x7FFFFFFF, 0, (fix)0xFFFF0000}, // low 32 bits of (2^62 - 2^32 + 1) >> 16
        {FIX_MIN, FIX_MIN, 0, 0},
    };
    for (const Fix3 &c : cases)
        EXPECT_EQ(fix_mul(c.a, c.b), c.want) << std::hex << c.a << " * " << c.b;
}

TEST(FixArith, QuotientTruncatesSaturatesAndNeverTraps)
{
    // The quotient is (a << 16) / b, cut towards zero and held to the 32-bit range: raw 1 / 3
    // gives 65536 / 3 = 21845. A zero divisor saturates by the sign of a, with 0 counted as
    // positive.
    const Fix3 cases[] = {
        {0x10000, 0x20000, 0, 0x8000},
        {-0x30000, 0x20000, 0, -0x18000},
        {-1, 0x20000, 0, 0}, // -0.5 raw truncates towards zero
        {1, 3, 0, 21845},
        {-1, 3, 0, -21845},
        {0x10000, 0, 0, FIX_MAX},
        {-0x10000, 0, 0, FIX_MIN},
        {0, 0, 0, FIX_MAX},
        {FIX_MIN, 0, 0, FIX_MIN},
        {0x7FFFFFFF, 0x8000, 0, FIX_MAX}, // true value 2^32
        {0x7FFFFFFF, -0x8000, 0, FIX_MIN},
        {FIX_MIN, -0x10000, 0, FIX_MAX}, // 2^31 is one above the range
        {FIX_MIN, 0x10000, 0, FIX_MIN},  // exactly the lowest value
        {FIX_MIN, -1, 0, FIX_MAX},
        {0x40000000, 0x8000, 0, FIX_MAX}, // 16384.0 / 0.5 is just out of range
        {0x3FFFFFFF, 0x8000, 0, 0x7FFFFFFE},
    };
    for (const Fix3 &c : cases)
        EXPECT_EQ(fix_div(c.a, c.b), c.want) << std::hex << c.a << " / " << c.b;
}

TEST(FixArith, ScaledQuotientUsesTheFullProduct)
{
    // No 16-bit shift here: 7 * 1 / -2 is -3.5, cut to -3. With a zero divisor the sign of the
    // product picks the limit, so 5 * -6 gives FIX_MIN.
    const Fix3 cases[] = {
        {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, // product far beyond 32 bits
        {0x40000000, 6, 8, 0x30000000},
        {7, 1, -2, -3},
        {-7, 1, 2, -3},
        {0x7FFFFFFF, 0x7FFFFFFF, 1, FIX_MAX},
        {-0x7FFFFFFF, 0x7FFFFFFF, 1, FIX_MIN},
        {FIX_MIN, 1, -1, FIX_MAX},
        {5, 6, 0, FIX_MAX},
        {0, 6, 0, FIX_MAX},
        {-5, 6, 0, FIX_MIN},
        {5, -6, 0, FIX_MIN},
    };
    for (const Fix3 &c : cases)
        EXPECT_EQ(fix_mul_div(c.a, c.b, c.c), c.want) << std::hex << c.a << " * " << c.b << " / " << c.c;
}

struct AngleCase {
    int32_t angle;
    fix sin, cos;
};

TEST(FixTrig, SinCosAtTheCardinalAngles)
{
    // Table entries carry 14 fraction bits and are multiplied by 4: at 0x2000 entry 32 is 11585,
    // and 11585 * 4 = 0xB504.
    const AngleCase cases[] = {
        {0, 0, 0x10000},        {0x4000, 0x10000, 0},  {0x2000, 0xB504, 0xB504},
        {0x8000, 0, -0x10000},  {0xC000, -0x10000, 0}, {0x10000, 0, 0x10000}, // upper bits ignored
        {-0x4000, -0x10000, 0}, {0x14000, 0x10000, 0},
    };
    for (const AngleCase &c : cases) {
        // No row expects 1, so an output left unwritten fails.
        fix s = 1, co = 1;
        fix_sincos(c.angle, &s, &co);
        EXPECT_EQ(s, c.sin) << std::hex << c.angle;
        EXPECT_EQ(co, c.cos) << std::hex << c.angle;
    }
}

// Interpolation reference built from the formula, independent of the tables.
static fix ref_sin_step(int i, int f)
{
    // For angle 0x0080, i is 0 and f is 128: t0 = 0, t1 = 402, the step is 402 * 128 / 256 = 201,
    // and the result 201 * 4 = 804.
    long t0 = std::lround(16384.0 * std::sin(2.0 * Pi * i / 256.0));
    long t1 = std::lround(16384.0 * std::sin(2.0 * Pi * (i + 1) / 256.0));
    long d = (t1 - t0) * f;
    // C++ division cuts towards zero, while an arithmetic shift rounds down. For d = -1 this gives
    // -(256 / 256) = -1, where plain division would give 0.
    long shifted = d >= 0 ? d / 256 : -((-d + 255) / 256); // floor division
    return (fix)((t0 + shifted) * 4);
}

TEST(FixTrig, SinCosInterpolateEveryAngleExactly)
{
    // The tolerance of 12 covers three errors: up to 2 from the rounded table entries, about 5
    // from the chord lying inside the curve, and under 4 from the floored step.
    for (int a = 0; a < 0x10000; a++) {
        int i = a >> 8, f = a & 0xFF;
        fix s, c;
        fix_sincos(a, &s, &c);
        ASSERT_EQ(s, ref_sin_step(i, f)) << std::hex << a;
        ASSERT_EQ(c, ref_sin_step(i + 64, f)) << std::hex << a;
        // and stays close to the true values
        ASSERT_NEAR(s, 65536.0 * std::sin(2.0 * Pi * a / 65536.0), 12.0) << std::hex << a;
        ASSERT_LE(s, 0x10000);
        ASSERT_GE(s, -0x10000);
    }
}

TEST(FixTrig, SinCosLeaveNullOutputsAndFastVersionIgnoresTheLowByte)
{
    fix s = 7, c = 7;
    fix_sincos(0x4000, nullptr, &c);
    EXPECT_EQ(c, 0);
    fix_sincos(0x4000, &s, nullptr);
    EXPECT_EQ(s, 0x10000);
    fix_sincos(0x1234, nullptr, nullptr);

    // The high byte 0x20 alone picks entry 32, so the result equals that of 0x2000 with no
    // interpolation.
    fix_fastsincos(0x20FF, &s, &c);
    EXPECT_EQ(s, 0xB504);
    EXPECT_EQ(c, 0xB504);
    fix_fastsincos(0xC080, &s, &c);
    EXPECT_EQ(s, -0x10000);
    EXPECT_EQ(c, 0);
    s = c = 7;
    fix_fastsincos(0, nullptr, &c);
    EXPECT_EQ(c, 0x10000);
    fix_fastsincos(0, &s, nullptr);
    EXPECT_EQ(s, 0);
}

struct ArcCase {
    fix v;
    int want; // as a 16-bit angle
};

TEST(FixTrig, ArcCosineAndArcSineAtTheirEdges)
{
    // Inputs beyond 1.0 either way act as the nearest limit. An arc cosine of 0.5 is a sixth of a
    // turn, 65536 / 6 rounded to 0x2AAB, and -0.5 gives 0x8000 - 0x2AAB = 0x5555.
    const ArcCase acos_cases[] = {
        {0, 0x4000},  {0x10000, 0},       {-0x10000, 0x8000}, {0x8000, 0x2AAB}, {-0x8000, 0x5555},
        {0x20000, 0}, {-0x20000, 0x8000}, {FIX_MIN, 0x8000},  {FIX_MAX, 0},
    };
    for (const ArcCase &c : acos_cases)
        EXPECT_EQ((uint16_t)fix_acos(c.v), (uint16_t)c.want) << std::hex << c.v;

    const ArcCase asin_cases[] = {
        {0, 0},
        {0x10000, 0x4000},
        {-0x10000, -0x4000},
        {0x8000, 0x1555},
        {-0x8000, -0x1555},
        {0x20000, 0x4000},
        {FIX_MIN, -0x4000},
    };
    for (const ArcCase &c : asin_cases)
        EXPECT_EQ(fix_asin(c.v), c.want) << std::hex << c.v;
}

static int ref_arc(bool acos_table_wanted, fix v)
{
    auto entry = [&](int i) {
        if (i > 256)
            i = 256;
        double x = i / 256.0;
        double ang = acos_table_wanted ? std::acos(x) : std::asin(x);
        return std::lround(ang * 65536.0 / (2.0 * Pi));
    };
    long a = std::labs((long)v);
    long r;
    if (a > 0x10000) {
        r = entry(256);
    } else {
        // For v = 0x8040 and arc cosine, i is 128 and f is 64: entries 10923 and 10876 give -47 *
        // 64 / 256, floored to -12, so r = 10911.
        int i = (int)(a >> 8), f = (int)(a & 0xFF);
        long d = (entry(i + 1) - entry(i)) * f;
        r = entry(i) + (d >= 0 ? d / 256 : -((-d + 255) / 256));
    }
    if (v < 0)
        r = acos_table_wanted ? 0x8000 - r : -r;
    // The result wraps to signed 16 bits: the arc cosine of -1.0, 0x8000, comes back as -32768.
    return (int)(int16_t)(uint16_t)r;
}

TEST(FixTrig, ArcCosineAndArcSineInterpolateEveryValueExactly)
{
    for (fix v = -0x10100; v <= 0x10100; v++) {
        ASSERT_EQ(fix_acos(v), ref_arc(true, v)) << std::hex << v;
        ASSERT_EQ(fix_asin(v), ref_arc(false, v)) << std::hex << v;
    }
}

// The cosine comes first, the reverse of the y, x order of std::atan2.
struct Atan2Case {
    fix cos, sin;
    int want;
};

TEST(FixTrig, Atan2GivesTheAngleOfCosineAndSine)
{
    const Atan2Case cases[] = {
        {0x10000, 0, 0},
        {0, 0x10000, 0x4000},
        {-0x10000, 0, 0x8000},
        {0, -0x10000, 0xC000},
        {0, 0, 0},
        {0x10000, 0x10000, 0x1FFF},
        {0x500, 0, 0},
        {0, 0x10, 0x4000},
        {FIX_MIN, FIX_MIN, 0}, // the sum of squares overflows: length 0, result = low bits of sin
    };
    for (const Atan2Case &c : cases)
        EXPECT_EQ((uint16_t)fix_atan2(c.cos, c.sin), (uint16_t)c.want) << std::hex << c.cos << ", " << c.sin;
}

TEST(FixTrig, Atan2InvertsSinCosAroundTheCircle)
{
    for (int a = 0; a < 0x10000; a += 0x53) {
        fix s, c;
        fix_sincos(a, &s, &c);
        // Scaling both by 100 keeps the angle and still fits 32 bits.
        int got = (uint16_t)fix_atan2(c * 100, s * 100);
        // Narrowing to 16 signed bits measures the short way round: 0xFFFF against 0 differs by
        // -1, not 65535.
        int diff = (int16_t)(uint16_t)(got - a);
        EXPECT_LE(std::abs(diff), 0x10) << std::hex << a << " -> " << got;
    }
}

struct SqrtCase {
    int64_t in;
    int64_t want;
};

TEST(FixSqrt, LongSqrtEdges)
{
    const SqrtCase cases[] = {
        {0, 0},
        {-1, 0},
        {INT32_MIN, 0},
        {1, 1},
        {2, 1},
        {3, 2},
        {4, 2},
        {24, 5},
        {25, 5},
        {0xFFFF, 256},
        {0x10000, 256},
        {0x7FFFFFFF, 46341},
        {46340LL * 46340, 46340},
    };
    for (const SqrtCase &c : cases)
        EXPECT_EQ(long_sqrt((int32_t)c.in), c.want) << c.in;
}

// Returns the exact floor root. The floating-point estimate may be off after rounding, so the
// loops move it until s * s <= v < (s + 1) * (s + 1); 128-bit products keep the squares from
// overflowing.
static uint64_t isqrt64(uint64_t v)
{
    uint64_t s = (uint64_t)std::sqrt((long double)v);
    while ((unsigned __int128)s * s > v)
        s--;
    while ((unsigned __int128)(s + 1) * (s + 1) <= v)
        s++;
    return s;
}

TEST(FixSqrt, LongSqrtIsTheRootOrOneMore)
{
    // The step grows with v to keep the sweep short. It stays below 2^20, so v passes the limit
    // without wrapping round 32 bits.
    for (uint32_t v = 1; v < 0x80000000u; v += 2147 + (v >> 12)) {
        uint64_t s = isqrt64(v);
        uint16_t r = long_sqrt((int32_t)v);
        ASSERT_TRUE(r == s || r == s + 1) << v << " -> " << r;
        if (s * s == v) {
            ASSERT_EQ(r, s) << v; // exact squares are exact
        }
    }
}

TEST(FixSqrt, QuadSqrtEdges)
{
    // The low word comes first and is unsigned, the high word second and signed: (0, 9) means 9 *
    // 2^32, with root 3 * 65536 = 196608. A negative high word gives 0.
    EXPECT_EQ(quad_sqrt(0x80000000u, 0), 46341u);
    EXPECT_EQ(quad_sqrt(0, 1), 65536u);
    EXPECT_EQ(quad_sqrt(0, 9), 196608u);
    EXPECT_EQ(quad_sqrt(0, -1), 0u);
    EXPECT_EQ(quad_sqrt(0xFFFFFFFFu, INT32_MIN), 0u);
    EXPECT_EQ(quad_sqrt(24, 0), 5u);
    EXPECT_EQ(quad_sqrt(0, 0), 0u);
    EXPECT_EQ(quad_sqrt(0xFFFFFFFFu, 0x7FFFFFFF), 3037000500u); // 2^63 - 1
}

TEST(FixSqrt, QuadSqrtIsTheRootOrOneMore)
{
    std::mt19937_64 rng(7);
    for (int n = 0; n < 200000; n++) {
        // The random shift spreads the values over all magnitudes instead of mostly huge ones, and
        // the mask keeps the high word from being negative.
        uint64_t v = (rng() >> (rng() % 63)) & 0x7FFFFFFFFFFFFFFFull;
        uint64_t s = isqrt64(v);
        uint32_t r = quad_sqrt((uint32_t)v, (int32_t)(v >> 32));
        ASSERT_TRUE(r == s || r == s + 1) << v << " -> " << r;
    }
}

TEST(FixSqrt, FixSqrtOfFixedPointValues)
{
    EXPECT_EQ(fix_sqrt(0x10000), 0x10000);
    EXPECT_EQ(fix_sqrt(0x40000), 0x20000);
    // The root of the raw value is shifted left by 8, so the low 8 bits are 0: the root of 131072
    // is 362, or 0x16A, giving 0x16A00.
    EXPECT_EQ(fix_sqrt(0x20000), 0x16A00);
    EXPECT_EQ(fix_sqrt(0), 0);
    EXPECT_EQ(fix_sqrt(-0x10000), 0);
    EXPECT_EQ(fix_sqrt(0x7FFFFFFF), 46341 << 8);
}

TEST(FixDiv0, InitHookReportsSuccess)
{
    EXPECT_EQ(div0_init(), 1);
}
