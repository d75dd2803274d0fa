// Vectors and matrices: sums and scaling, lengths and normalizing, dot and
// cross products, matrices from angles and vectors, and angles read back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/vecmat.h"

// Pins down the fixed-point vector and matrix routines by giving them raw values, where 0x10000 is
// 1.0, and mostly demanding bit-exact results. The comparison and printing operators let the gtest
// macros work on whole vectors and matrices; where rounding piles up, a tolerance in raw units
// takes over. Many routines return their destination pointer, so a call is often dereferenced
// inside the expectation itself. Each test builds its own operands and shares only the constant
// identity matrix, so the tests can run in any order, but steps inside a test often reuse the
// result of the step before.
static bool operator==(const fix_vector &a, const fix_vector &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

static bool operator==(const fix_matrix &a, const fix_matrix &b)
{
    return a.rvec == b.rvec && a.uvec == b.uvec && a.fvec == b.fvec;
}

static std::ostream &operator<<(std::ostream &os, const fix_vector &v)
{
    // Hex shows negative components in two's complement, so -3 prints as fffffffd. The stream goes
    // back to decimal so that numbers printed after the vector are not in hex.
    return os << std::hex << "(" << v.x << ", " << v.y << ", " << v.z << ")" << std::dec;
}

static std::ostream &operator<<(std::ostream &os, const fix_matrix &m)
{
    return os << "[" << m.rvec << " " << m.uvec << " " << m.fvec << "]";
}

// The tolerance counts raw units per component, so 8 means 8/65536. The differences are plain
// integer subtractions, so the operands must be close enough not to overflow.
static void expect_near(const fix_vector &a, const fix_vector &b, int tol, const char *what)
{
    EXPECT_LE(std::abs(a.x - b.x), tol) << what << ": " << a << " vs " << b;
    EXPECT_LE(std::abs(a.y - b.y), tol) << what << ": " << a << " vs " << b;
    EXPECT_LE(std::abs(a.z - b.z), tol) << what << ": " << a << " vs " << b;
}

// The rows are the right, up and forward vectors, in the order used by every matrix literal here.
static const fix_matrix Identity = {{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};

TEST(VecArith, SumsWrapAndAverageShiftsArithmetically)
{
    fix_vector a = {0x7FFFFFFF, -3, FIX_MIN}, b = {1, 0, -1}, d;
    EXPECT_EQ(*vm_vec_add(&d, &a, &b), (fix_vector{FIX_MIN, -3, 0x7FFFFFFF}));
    // The operand order matters: this is b - a. In x, 1 - 0x7FFFFFFF gives 0x80000002; in z, -1 -
    // FIX_MIN gives 0x7FFFFFFF without wrapping.
    EXPECT_EQ(*vm_vec_sub(&d, &b, &a), (fix_vector{(fix)0x80000002, 3, 0x7FFFFFFF}));
    // The sum wraps before it is halved: x becomes 0x80000000, then 0xC0000000. In y, -3 shifted
    // right gives -2, where a division would give -1.
    EXPECT_EQ(*vm_vec_avg(&d, &a, &b), (fix_vector{(fix)0xC0000000, -2, 0x3FFFFFFF}));
    fix_vector c = {0x7FFFFFFF, 0x7FFFFFFF, 2};
    EXPECT_EQ(*vm_vec_avg(&d, &c, &c), (fix_vector{-1, -1, 2})); // 32-bit sum, then shift

    d = {1, 2, 3};
    vm_vec_add2(&d, &b);
    EXPECT_EQ(d, (fix_vector{2, 2, 2}));
    vm_vec_sub2(&d, &b);
    EXPECT_EQ(d, (fix_vector{1, 2, 3}));
}

TEST(VecArith, ScalingUsesTheProductRule)
{
    fix_vector v = {0x30000, -0x10000, 1}, d;
    // The 64-bit product is shifted right by 16, so the raw 1 times 0x8000 falls below one unit
    // and becomes 0.
    EXPECT_EQ(*vm_vec_copy_scale(&d, &v, 0x8000), (fix_vector{0x18000, -0x8000, 0}));
    vm_vec_scale(&v, -0x20000);
    EXPECT_EQ(v, (fix_vector{-0x60000, 0x20000, -2}));

    fix_vector a = {0x10000, 0x10000, 0x10000}, b = {0x20000, -0x40000, 0};
    // Computes a + b * k with k = 0.5: x is 1 + 2 * 0.5 = 2 and y is 1 - 4 * 0.5 = -1.
    EXPECT_EQ(*vm_vec_scale_add(&d, &a, &b, 0x8000), (fix_vector{0x20000, -0x10000, 0x10000}));
    vm_vec_scale_add2(&a, &b, 0x18000);
    EXPECT_EQ(a, (fix_vector{0x40000, -0x50000, 0x10000}));
}

TEST(VecArith, Scale2IsASaturatedScaledQuotientAndIgnoresZeroDivisor)
{
    fix_vector v = {0x7FFFFFFF, -0x7FFFFFFF, 9};
    vm_vec_scale2(&v, 3, 2);
    // 0x7FFFFFFF * 3 / 2 does not fit in 32 bits and is clamped to the limit of its sign. The
    // small component shows the truncation: 27 / 2 gives 13.
    EXPECT_EQ(v, (fix_vector{FIX_MAX, FIX_MIN, 13}));
    fix_vector w = {100, -100, 7};
    vm_vec_scale2(&w, 1, -3);
    // The quotient is cut towards zero for either sign: 100 / -3 gives -33 and 7 / -3 gives -2.
    EXPECT_EQ(w, (fix_vector{-33, 33, -2}));
    vm_vec_scale2(&w, 5, 0);
    EXPECT_EQ(w, (fix_vector{-33, 33, -2}));
}

// One input with its expected true length and its expected cheap estimate, both in raw units.
struct LenCase {
    fix_vector v;
    fix exact, quick;
};

TEST(VecLength, ExactAndQuickLengths)
{
    // The quick figures fit the largest component plus 3/8 of the middle one and 3/16 of the
    // smallest, by absolute value. For 3, 4, 0 that is 4 + 1.125 = 5.125, or 0x52000, above the
    // true 5; for 1, 1, 1 it is 1.5625, below the true 1.732.
    const LenCase cases[] = {
        {{0x30000, 0x40000, 0}, 0x50000, 0x52000},
        {{0, -0x40000, 0x30000}, 0x50000, 0x52000},
        {{0x10000, 0x10000, 0x10000}, 0x1BB68, 0x19000},
        {{0, 0, 0}, 0, 0},
        {{0, 0, -7}, 7, 7},
        {{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, 0, -0x38000004}, // squares overflow; the quick sum wraps
    };
    for (const LenCase &c : cases) {
        EXPECT_EQ(vm_vec_mag(&c.v), c.exact) << c.v;
        EXPECT_EQ(vm_vec_mag_quick(&c.v), c.quick) << c.v;
    }
    fix_vector a = {0x50000, 0x10000, -0x20000}, b = {0x20000, -0x30000, -0x20000};
    EXPECT_EQ(vm_vec_dist(&a, &b), 0x50000);
    EXPECT_EQ(vm_vec_dist_quick(&a, &b), 0x52000);
    // Differences are 32-bit values.
    fix_vector far = {0x7FFFFFFF, 0, 0}, near = {-2, 0, 0};
    // 0x7FFFFFFF - (-2) wraps to -0x7FFFFFFF, whose length is 0x7FFFFFFF.
    EXPECT_EQ(vm_vec_dist(&far, &near), 0x7FFFFFFF);
    fix_vector wrap = {-0x7FFFFFFF, 0, 0};
    // The true gap is almost the full 32-bit range, but the difference wraps to -2, so two far
    // points measure as nearly touching.
    EXPECT_EQ(vm_vec_dist(&far, &wrap), 2);
}

TEST(VecLength, NormalizeDividesWithTruncationAndReturnsTheLength)
{
    fix_vector v = {0x30000, 0x40000, 0};
    EXPECT_EQ(vm_vec_normalize(&v), 0x50000);
    // 3/5 of 65536 is 39321.6, cut to 0x9999, and 4/5 is 52428.8, cut to 0xCCCC. A normalized
    // vector can therefore come out slightly shorter than 1.0.
    EXPECT_EQ(v, (fix_vector{0x9999, 0xCCCC, 0}));

    fix_vector n = {-0x30000, -0x40000, 0};
    EXPECT_EQ(vm_vec_normalize(&n), 0x50000);
    EXPECT_EQ(n, (fix_vector{-0x9999, -0xCCCC, 0})); // towards zero

    fix_vector q = {0x30000, 0x40000, 0};
    EXPECT_EQ(vm_vec_normalize_quick(&q), 0x52000);
    // Dividing by the estimate 5.125 instead of 5 gives 0.585 and 0.780, so the result is about
    // 2.4 percent shorter than a unit vector.
    EXPECT_EQ(q, (fix_vector{38362, 51150, 0}));

    fix_vector src = {0, 0, 0x20000}, dest = {1, 2, 3};
    EXPECT_EQ(vm_vec_copy_normalize(&dest, &src), 0x20000);
    EXPECT_EQ(dest, (fix_vector{0, 0, 0x10000}));
    EXPECT_EQ(src, (fix_vector{0, 0, 0x20000}));
}

TEST(VecLength, DegenerateVectorsAreNotNormalized)
{
    fix_vector zero = {0, 0, 0}, dest = {5, 6, 7};
    EXPECT_EQ(vm_vec_normalize(&zero), 0);
    EXPECT_EQ(zero, (fix_vector{0, 0, 0}));
    EXPECT_EQ(vm_vec_normalize_quick(&zero), 0);
    EXPECT_EQ(vm_vec_copy_normalize(&dest, &zero), 0);
    // With a zero length the destination is not written at all, so a caller must check the
    // returned length before using it.
    EXPECT_EQ(dest, (fix_vector{5, 6, 7}));

    fix_vector huge = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    // The overflowing length comes back as 0, so a huge vector is treated like a zero one and
    // keeps its value.
    EXPECT_EQ(vm_vec_normalize(&huge), 0);
    EXPECT_EQ(huge, (fix_vector{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}));

    fix_vector p = {0x10000, 0x20000, 0x30000};
    EXPECT_EQ(vm_vec_normalized_dir(&dest, &p, &p), 0);
    // Unlike the copying normalize above, this one does write its destination: the zero difference
    // replaces 5, 6, 7.
    EXPECT_EQ(dest, (fix_vector{0, 0, 0}));
}

TEST(VecLength, NormalizedDirPointsFromStartToEnd)
{
    fix_vector start = {0x10000, 0x10000, 0x10000}, end = {0x10000, 0x10000, -0x20000}, d;
    // The end point comes before the start point in the arguments; swapping them would flip the
    // direction. The difference lies on one axis, so the quick variant below gives the same
    // length.
    EXPECT_EQ(vm_vec_normalized_dir(&d, &end, &start), 0x30000);
    EXPECT_EQ(d, (fix_vector{0, 0, -0x10000}));
    EXPECT_EQ(vm_vec_normalized_dir_quick(&d, &end, &start), 0x30000);
    EXPECT_EQ(d, (fix_vector{0, 0, -0x10000}));
}

TEST(VecProduct, DotSaturatesSymmetrically)
{
    fix_vector a = {0x10000, 0x20000, 0x30000}, b = {0x40000, 0x50000, 0x60000};
    EXPECT_EQ(vm_vec_dot(&a, &b), 0x200000);
    EXPECT_EQ(vm_vec_dotprod(&a, &b), 0x200000);

    fix_vector m = {0x7FFFFFFF, 0, 0}, neg = {-0x7FFFFFFF, 0, 0};
    EXPECT_EQ(vm_vec_dot(&m, &m), 0x7FFFFFFF);
    // The lower clamp is -0x7FFFFFFF, not FIX_MIN, so a saturated result can be negated without
    // overflow.
    EXPECT_EQ(vm_vec_dot(&m, &neg), -0x7FFFFFFF);

    // Just inside the range, and the arithmetic shift of a small negative sum.
    fix_vector c = {0x7FFFFFFF, 0, 0}, one = {0x10000, 0, 0};
    EXPECT_EQ(vm_vec_dot(&c, &one), 0x7FFFFFFF);
    fix_vector t = {-1, 0, 0}, u = {1, 0, 0};
    // The raw sum -1 shifted right by 16 stays -1, whereas a division would give 0.
    EXPECT_EQ(vm_vec_dot(&t, &u), -1);
    // Products summed before the shift: 3 x (0x8000 x 0x8000) = 0.75 raw 0xC000.
    fix_vector h = {0x8000, 0x8000, 0x8000};
    EXPECT_EQ(vm_vec_dot(&h, &h), 0xC000);
    fix_vector r = {1, 1, 0}, s = {0x8000, 0x8000, 0};
    EXPECT_EQ(vm_vec_dot(&r, &s), 1); // two 0.5 raw products add up to 1
}

TEST(VecProduct, CrossOfTheAxesAndWrapWithoutSaturation)
{
    fix_vector x = {F1_0, 0, 0}, y = {0, F1_0, 0}, d;
    EXPECT_EQ(*vm_vec_cross(&d, &x, &y), (fix_vector{0, 0, F1_0}));
    EXPECT_EQ(*vm_vec_crossprod(&d, &y, &x), (fix_vector{0, 0, -F1_0}));

    fix_vector a = {0, 0x01000000, 0}, b = {0, 0, 0x01000000};
    vm_vec_cross(&d, &a, &b);
    EXPECT_EQ(d, (fix_vector{0, 0, 0})); // 2^32 keeps only its low 32 bits
    fix_vector c = {0, 0x00800000, 0}, e = {0, 0, 0x01000000};
    vm_vec_cross(&d, &c, &e);
    // 2^23 * 2^24 is 2^47, and the shift leaves 2^31, which reads as FIX_MIN: a large positive
    // product changes sign instead of being clamped.
    EXPECT_EQ(d.x, FIX_MIN);
}

// The edges run from the first point to the second and from the second to the third; the expected
// value is their cross product after scaling.
struct PerpCase {
    fix_vector e0, e1, want;
};

TEST(VecProduct, PerpPrescalesBothEdges)
{
    // Each edge is scaled by its own largest component before the cross product, so the result's
    // length says nothing about the triangle's area; only its direction counts. In the fourth row
    // 0x7FFF becomes 0x1FFFC, and 0x3FFFF * 0x1FFFC shifted right by 16 is 0x7FFEE.
    const PerpCase cases[] = {
        {{16, 0, 0}, {0, 16, 0}, {0, 0, 0x10000}},             // both shifted left by 12
        {{0x100000, 0, 0}, {0, 0x100000, 0}, {0, 0, 0x10000}}, // both shifted right by 4
        {{0x20000, 0, 0}, {0, 0x8000, 0}, {0, 0, 0x10000}},    // 0x8000..0x3FFFF unchanged
        {{0x3FFFF, 0, 0}, {0, 0x7FFF, 0}, {0, 0, 0x7FFEE}},    // 0x7FFF shifts by 2 only
        {{0x40000, 0, 0}, {0, -0x10000, 0}, {0, 0, -0x10000}}, // 0x40000 shifts right by 2
        {{0, 0, 0}, {0, 0x10000, 0}, {0, 0, 0}},
    };
    // A base point away from the origin shows that only the edges matter, not the position.
    const fix_vector p0 = {0x1000, -0x2000, 0x3000};
    for (const PerpCase &c : cases) {
        fix_vector p1, p2, d;
        vm_vec_add(&p1, &p0, &c.e0);
        vm_vec_add(&p2, &p1, &c.e1);
        EXPECT_EQ(*vm_vec_perp(&d, &p0, &p1, &p2), c.want) << c.e0 << " " << c.e1;
    }
}

TEST(VecProduct, NormalIsTheUnitPerpOrStaysDegenerate)
{
    fix_vector p0 = {0, 0, 0}, p1 = {0x30000, 0, 0}, p2 = {0x30000, 0, 0x50000}, d;
    EXPECT_EQ(*vm_vec_normal(&d, &p0, &p1, &p2), (fix_vector{0, -F1_0, 0}));
    fix_vector q2 = {0x60000, 0, 0};
    // Three points on one line give a zero cross product. The zero is written, replacing the
    // normal left in d by the call before.
    EXPECT_EQ(*vm_vec_normal(&d, &p0, &p1, &q2), (fix_vector{0, 0, 0}));
}

TEST(VecProduct, DistanceToPlane)
{
    fix_vector point = {0x70000, 0x50000, -0x10000}, normal = {0, F1_0, 0}, on = {0x10000, 0x20000, 0x30000};
    // The distance is (point - on) dot normal, here 5 - 2 = 3. It is positive on the side the
    // normal points to, and is a true distance only for a unit normal.
    EXPECT_EQ(vm_dist_to_plane(&point, &normal, &on), 0x30000);
    fix_vector below = {0, -0x10000, 0};
    EXPECT_EQ(vm_dist_to_plane(&below, &normal, &on), -0x30000);
}

TEST(VecProduct, DeltaAngleIsSignedByTheForwardVector)
{
    fix_vector x = {F1_0, 0, 0}, y = {0, F1_0, 0}, z = {0, 0, F1_0}, nz = {0, 0, -F1_0};
    EXPECT_EQ(vm_vec_delta_ang_norm(&x, &y, &z), 0x4000);
    EXPECT_EQ(vm_vec_delta_ang_norm(&x, &y, &nz), -0x4000);
    // Without a forward vector there is no side to compare with, so the angle stays positive.
    EXPECT_EQ(vm_vec_delta_ang_norm(&x, &y, nullptr), 0x4000);
    EXPECT_EQ(vm_vec_delta_ang_norm(&x, &x, &z), 0);

    fix_vector a = {0x20000, 0, 0}, b = {0, 0, 0x30000};
    EXPECT_EQ(vm_vec_delta_ang(&a, &b, &y), -0x4000); // x cross z points down
    // The inputs are normalized in place, so a caller that still needs the original lengths must
    // pass copies.
    EXPECT_EQ(a, x);
    EXPECT_EQ(b, z);
}

TEST(Matrix, AnglesToMatrix)
{
    fix_matrix m;
    fix_angles zero = {0, 0, 0};
    EXPECT_EQ(*vm_angles_2_matrix(&m, &zero), Identity);

    // The angles are ordered pitch, bank, heading, and 0x4000 is a quarter turn. This heading
    // swings the forward vector from +z to +x.
    fix_angles head = {0, 0, 0x4000};
    vm_angles_2_matrix(&m, &head);
    EXPECT_EQ(m, (fix_matrix{{0, 0, -F1_0}, {0, F1_0, 0}, {F1_0, 0, 0}}));

    fix_angles pitch = {0x4000, 0, 0};
    vm_angles_2_matrix(&m, &pitch);
    // A positive pitch looks down: the forward vector becomes -y.
    EXPECT_EQ(m, (fix_matrix{{F1_0, 0, 0}, {0, 0, F1_0}, {0, -F1_0, 0}}));

    fix_angles bank = {0, 0x4000, 0};
    vm_angles_2_matrix(&m, &bank);
    EXPECT_EQ(m, (fix_matrix{{0, F1_0, 0}, {-F1_0, 0, 0}, {0, 0, F1_0}}));

    // A general orientation is orthonormal to within rounding.
    fix_angles any = {0x1234, -0x2345, 0x6789};
    vm_angles_2_matrix(&m, &any);
    fix_vector c;
    vm_vec_cross(&c, &m.uvec, &m.fvec);
    expect_near(c, m.rvec, 8, "u x f");
    EXPECT_NEAR(vm_vec_mag(&m.fvec), F1_0, 8);
    EXPECT_NEAR(vm_vec_dot(&m.rvec, &m.fvec), 0, 8);
}

TEST(Matrix, VectorToMatrixForwardOnly)
{
    fix_matrix m;
    fix_vector up = {0, F1_0, 0}, down = {0, -F1_0, 0};
    vm_vector_2_matrix(&m, &up, nullptr, nullptr);
    // A vertical forward vector has no horizontal part to take a right vector from; the right
    // vector is then +x, and the up vector is -z when looking up and +z when looking down.
    EXPECT_EQ(m, (fix_matrix{{F1_0, 0, 0}, {0, 0, -F1_0}, {0, F1_0, 0}}));
    vm_vector_2_matrix(&m, &down, nullptr, nullptr);
    EXPECT_EQ(m, (fix_matrix{{F1_0, 0, 0}, {0, 0, F1_0}, {0, -F1_0, 0}}));

    fix_vector ahead = {0, 0, 0x20000};
    vm_vector_2_matrix(&m, &ahead, nullptr, nullptr);
    EXPECT_EQ(m, Identity);

    fix_vector east = {0x50000, 0, 0};
    vm_vector_2_matrix(&m, &east, nullptr, nullptr);
    // The same matrix as a heading of 0x4000 gives, so both ways of building an orientation agree.
    EXPECT_EQ(m, (fix_matrix{{0, 0, -F1_0}, {0, F1_0, 0}, {F1_0, 0, 0}}));
}

TEST(Matrix, VectorToMatrixWithUpOrRight)
{
    fix_matrix m;
    fix_vector f = {0, 0, 0x20000}, up = {0, 0x70000, 0}, right = {0x30000, 0, 0};
    vm_vector_2_matrix(&m, &f, &up, nullptr);
    EXPECT_EQ(m, Identity);
    vm_vector_2_matrix(&m, &f, nullptr, &right);
    EXPECT_EQ(m, Identity);

    // The up vector need not be perpendicular: it is projected.
    fix_vector tilted = {0, 0x10000, 0x10000};
    vm_vector_2_matrix(&m, &f, &tilted, nullptr);
    // Taking the forward part out of 0, 1, 1 leaves 0, 1, 0, which is the identity's up vector.
    EXPECT_EQ(m, Identity);

    // An upside-down up vector turns the right vector too.
    fix_vector under = {0, -0x10000, 0};
    vm_vector_2_matrix(&m, &f, &under, nullptr);
    EXPECT_EQ(m, (fix_matrix{{-F1_0, 0, 0}, {0, -F1_0, 0}, {0, 0, F1_0}}));

    // The up vector wins over the right vector.
    fix_vector left = {-0x10000, 0, 0};
    vm_vector_2_matrix(&m, &f, &up, &left);
    EXPECT_EQ(m, Identity);
}

TEST(Matrix, VectorToMatrixFallsBackOrLeavesTheMatrix)
{
    fix_matrix m, forward_only;
    fix_vector f = {0, 0, 0x20000}, parallel = {0, 0, 0x50000}, zero = {0, 0, 0};
    vm_vector_2_matrix(&forward_only, &f, nullptr, nullptr);

    vm_vector_2_matrix(&m, &f, &parallel, nullptr);
    // An up vector parallel to forward, or a zero one, cannot fix the roll, so the result is the
    // one built from forward alone. The same holds for the right vector below.
    EXPECT_EQ(m, forward_only);
    vm_vector_2_matrix(&m, &f, &zero, nullptr);
    EXPECT_EQ(m, forward_only);
    vm_vector_2_matrix(&m, &f, nullptr, &parallel);
    EXPECT_EQ(m, forward_only);
    vm_vector_2_matrix(&m, &f, nullptr, &zero);
    EXPECT_EQ(m, forward_only);
    EXPECT_EQ(m, (fix_matrix{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}}));

    fix_matrix keep = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    m = keep;
    // A zero forward vector has no direction, so even a usable up vector does not help. The matrix
    // keeps its old contents and the pointer is still returned, so the return value does not
    // reveal the failure.
    EXPECT_EQ(vm_vector_2_matrix(&m, &zero, &f, nullptr), &m);
    EXPECT_EQ(m, keep);
}

TEST(Matrix, RotateTransposeAndProduct)
{
    fix_matrix h90, m, t;
    fix_angles head = {0, 0, 0x4000};
    vm_angles_2_matrix(&h90, &head);

    fix_vector x = {F1_0, 0, 0}, d;
    // Each output component is the dot product of the vector with one row, which expresses the
    // vector in the matrix's own frame: +x lies straight ahead after a quarter turn of heading.
    EXPECT_EQ(*vm_vec_rotate(&d, &x, &h90), (fix_vector{0, 0, F1_0}));
    fix_vector big = {0x7FFF0000, 0x12345, -0x54321};
    EXPECT_EQ(*vm_vec_rotate(&d, &big, &Identity), big);

    const fix_matrix a = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    EXPECT_EQ(*vm_copy_transpose_matrix(&t, &a), (fix_matrix{{1, 4, 7}, {2, 5, 8}, {3, 6, 9}}));
    m = a;
    vm_transpose_matrix(&m);
    EXPECT_EQ(m, t);

    vm_matrix_x_matrix(&m, &h90, &h90);
    // Two quarter turns make a half turn, so right and forward are negated and up stays.
    EXPECT_EQ(m, (fix_matrix{{-F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, -F1_0}}));
    vm_matrix_x_matrix(&m, &Identity, &a);
    EXPECT_EQ(m, a);

    // Rotating by the product is rotating by s0, then by s1.
    fix_matrix s0, s1;
    fix_angles a0 = {0x1000, 0x0800, 0x3000}, a1 = {-0x2000, 0x1800, 0x0400};
    vm_angles_2_matrix(&s0, &a0);
    vm_angles_2_matrix(&s1, &a1);
    vm_matrix_x_matrix(&m, &s0, &s1);
    fix_vector v = {0x30000, -0x20000, 0x50000}, once, twice, direct;
    vm_vec_rotate(&once, &v, &s0);
    vm_vec_rotate(&twice, &once, &s1);
    vm_vec_rotate(&direct, &v, &m);
    // The two-step path rounds once more, and errors in the matrix entries are multiplied by
    // components as large as 5.0, hence a wider tolerance than for unit vectors.
    expect_near(direct, twice, 16, "product order");
}

TEST(Matrix, ExtractAnglesFromAMatrix)
{
    // Starting from 9 proves that the zeros below were written.
    fix_angles a = {9, 9, 9};
    vm_extract_angles_matrix(&a, &Identity);
    EXPECT_EQ(a.p, 0);
    EXPECT_EQ(a.b, 0);
    EXPECT_EQ(a.h, 0);

    // The pitches stay within a quarter turn, since past that the same orientation can also be
    // described by a different set of angles and the round trip would not return the input.
    const fix_angles cases[] = {
        {0, 0, 0x4000},       {0, 0, -0x4000},          {0x1000, 0, 0}, {-0x1800, 0, 0x2000}, {0x0800, 0x1000, -0x3000},
        {0, -0x2800, 0x7000}, {0x2000, 0x3000, 0x1000},
    };
    for (const fix_angles &c : cases) {
        fix_matrix m;
        vm_angles_2_matrix(&m, &c);
        vm_extract_angles_matrix(&a, &m);
        // Narrowing to 16 bits measures the difference around the circle: 0x7FFF and -0x8000
        // differ by 0xFFFF, which becomes -1.
        EXPECT_LE(std::abs((int16_t)(a.p - c.p)), 0x10) << c.p << " " << c.b << " " << c.h;
        EXPECT_LE(std::abs((int16_t)(a.b - c.b)), 0x10) << c.p << " " << c.b << " " << c.h;
        EXPECT_LE(std::abs((int16_t)(a.h - c.h)), 0x10) << c.p << " " << c.b << " " << c.h;
    }
    fix_matrix m;
    fix_angles head = {0, 0, 0x4000};
    vm_angles_2_matrix(&m, &head);
    vm_extract_angles_matrix(&a, &m);
    EXPECT_EQ(a.h, 0x4000);
    EXPECT_EQ(a.p, 0);
    EXPECT_EQ(a.b, 0);

    // Looking straight down: heading and bank cannot be told apart.
    fix_matrix down = {{F1_0, 0, 0}, {0, 0, F1_0}, {0, -F1_0, 0}};
    vm_extract_angles_matrix(&a, &down);
    // The whole turn is reported as pitch, with bank and heading set to 0.
    EXPECT_EQ(a.p, 0x4000);
    EXPECT_EQ(a.b, 0);
    EXPECT_EQ(a.h, 0);
}

TEST(Matrix, ExtractAnglesFromAVector)
{
    // There is no expected bank here because a direction alone carries no roll; the loop expects 0
    // for it.
    struct Case {
        fix_vector v;
        fixang p, h;
    };
    // Straight back is a half turn, which needs the cast to fit the signed angle. The two vertical
    // vectors have no heading, so 0 is expected.
    const Case cases[] = {
        {{0, 0, 0x30000}, 0, 0},       {{0x20000, 0, 0}, 0, 0x4000},  {{0, 0, -0x10000}, 0, (fixang)0x8000},
        {{0, -0x50000, 0}, 0x4000, 0}, {{0, 0x10000, 0}, -0x4000, 0},
    };
    for (const Case &c : cases) {
        fix_angles a = {9, 9, 9};
        vm_extract_angles_vector(&a, &c.v);
        EXPECT_EQ(a.p, c.p) << c.v;
        EXPECT_EQ(a.b, 0) << c.v;
        EXPECT_EQ(a.h, c.h) << c.v;
    }
    fix_angles a = {9, 8, 7};
    fix_vector zero = {0, 0, 0};
    vm_extract_angles_vector(&a, &zero);
    // A zero vector leaves the angles as they were; three different starting values show that none
    // was touched or swapped.
    EXPECT_EQ(a.p, 9);
    EXPECT_EQ(a.b, 8);
    EXPECT_EQ(a.h, 7);
}
