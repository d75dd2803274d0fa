// Vector and matrix operations: sums, scaling, lengths, normals, dot and
// cross products, rotation, and angles to and from matrices.
#include "engine/base/vecmat.h"

// 32-bit wrapping arithmetic on coordinates.
static inline fix wadd(fix a, fix b)
{
    // Unsigned addition wraps by definition, whereas overflow of a signed sum would be undefined.
    return (fix)((uint32_t)a + (uint32_t)b);
}
static inline fix wsub(fix a, fix b)
{
    return (fix)((uint32_t)a - (uint32_t)b);
}
static inline fix wabs(fix a)
{
    // The lowest fix has no positive counterpart and comes back unchanged, still negative.
    return a < 0 ? (fix)(0u - (uint32_t)a) : a;
}

// Low 32 bits of a 64-bit sum shifted right by 16.
static inline fix shift64(uint64_t s)
{
    // Drops the upper bits where vm_vec_dot clamps, so a result beyond the fix range wraps.
    return (fix)((int64_t)s >> 16);
}
static inline uint64_t prod(fix a, fix b)
{
    // The product of two fixes carries 32 fraction bits. It is returned unsigned so that callers
    // can sum several with defined wrapping.
    return (uint64_t)((int64_t)a * b);
}

// ---- Sums and scaling ----

fix_vector *vm_vec_add(fix_vector *dest, const fix_vector *a, const fix_vector *b)
{
    // Each coordinate is read before it is written, so dest may be a or b; vm_vec_add2 relies on
    // this.
    dest->x = wadd(a->x, b->x);
    dest->y = wadd(a->y, b->y);
    dest->z = wadd(a->z, b->z);
    return dest;
}

fix_vector *vm_vec_sub(fix_vector *dest, const fix_vector *a, const fix_vector *b)
{
    dest->x = wsub(a->x, b->x);
    dest->y = wsub(a->y, b->y);
    dest->z = wsub(a->z, b->z);
    return dest;
}

fix_vector *vm_vec_add2(fix_vector *dest, const fix_vector *a)
{
    return vm_vec_add(dest, dest, a);
}

fix_vector *vm_vec_sub2(fix_vector *dest, const fix_vector *a)
{
    return vm_vec_sub(dest, dest, a);
}

fix_vector *vm_vec_avg(fix_vector *dest, const fix_vector *a, const fix_vector *b)
{
    // This is the midpoint only while the sum fits a fix, since it wraps before the halving. The
    // shift rounds down: -1 and 0 give -1.
    dest->x = wadd(a->x, b->x) >> 1;
    dest->y = wadd(a->y, b->y) >> 1;
    dest->z = wadd(a->z, b->z) >> 1;
    return dest;
}

fix_vector *vm_vec_scale(fix_vector *v, fix k)
{
    return vm_vec_copy_scale(v, v, k);
}

fix_vector *vm_vec_copy_scale(fix_vector *dest, const fix_vector *src, fix k)
{
    dest->x = fix_mul(src->x, k);
    dest->y = fix_mul(src->y, k);
    dest->z = fix_mul(src->z, k);
    return dest;
}

fix_vector *vm_vec_scale_add(fix_vector *dest, const fix_vector *a, const fix_vector *b, fix k)
{
    dest->x = wadd(a->x, fix_mul(b->x, k));
    dest->y = wadd(a->y, fix_mul(b->y, k));
    dest->z = wadd(a->z, fix_mul(b->z, k));
    return dest;
}

fix_vector *vm_vec_scale_add2(fix_vector *dest, const fix_vector *b, fix k)
{
    return vm_vec_scale_add(dest, dest, b, k);
}

fix_vector *vm_vec_scale2(fix_vector *v, fix n, fix d)
{
    // A zero divisor leaves the vector as it was.
    if (d == 0)
        return v;
    v->x = fix_mul_div(v->x, n, d);
    v->y = fix_mul_div(v->y, n, d);
    v->z = fix_mul_div(v->z, n, d);
    return v;
}

// ---- Lengths and normalising ----

// Exact length of (x, y, z): 0 when the sum of squares reaches the sign bit,
// the largest fix when the length is beyond it (far corners of a mine).
static fix mag3(fix x, fix y, fix z)
{
    // Squares carry 32 fraction bits, so the root carries 16 and is a fix again: for (3, 4, 0) the
    // sum is 25 * 2^32 and the root 5 * 2^16.
    uint64_t s = prod(x, x) + prod(y, y) + prod(z, z);
    uint32_t m = quad_sqrt((uint32_t)s, (int32_t)(uint32_t)(s >> 32));
    return m > (uint32_t)FIX_MAX ? FIX_MAX : (fix)m;
}

static fix mag3_quick(fix x, fix y, fix z)
{
    // Estimates the length without a root. Three compare-and-swap steps sort the magnitudes so
    // that a is the largest and c the smallest, and the result is about a + 3b/8 + 3c/16. For (3,
    // 4, 0) that is 4 + 1.125 = 5.125, where the exact length is 5.
    fix a = wabs(x), b = wabs(y), c = wabs(z), t;
    if (a < b) {
        t = a;
        a = b;
        b = t;
    }
    if (b < c) {
        t = b;
        b = c;
        c = t;
    }
    if (a < b) {
        t = a;
        a = b;
        b = t;
    }
    fix h = (b >> 2) + (c >> 3);
    return wadd(wadd(a, h), h >> 1);
}

fix vm_vec_mag(const fix_vector *v)
{
    return mag3(v->x, v->y, v->z);
}

fix vm_vec_dist(const fix_vector *a, const fix_vector *b)
{
    return mag3(wsub(a->x, b->x), wsub(a->y, b->y), wsub(a->z, b->z));
}

fix vm_vec_mag_quick(const fix_vector *v)
{
    return mag3_quick(v->x, v->y, v->z);
}

fix vm_vec_dist_quick(const fix_vector *a, const fix_vector *b)
{
    return mag3_quick(wsub(a->x, b->x), wsub(a->y, b->y), wsub(a->z, b->z));
}

// dest = src / m per coordinate, unless m is 0 (then nothing is written).
static fix divide_by(fix_vector *dest, const fix_vector *src, fix m)
{
    if (m == 0)
        return 0;
    // m was computed before the first write, so dest may be src, as in vm_vec_normalize.
    dest->x = fix_div(src->x, m);
    dest->y = fix_div(src->y, m);
    dest->z = fix_div(src->z, m);
    return m;
}

fix vm_vec_normalize(fix_vector *v)
{
    return divide_by(v, v, vm_vec_mag(v));
}

fix vm_vec_copy_normalize(fix_vector *dest, const fix_vector *src)
{
    return divide_by(dest, src, vm_vec_mag(src));
}

fix vm_vec_normalize_quick(fix_vector *v)
{
    // Dividing by the estimate leaves a length near 1 but not exact: (3, 4, 0) comes out about
    // 0.976 long.
    return divide_by(v, v, vm_vec_mag_quick(v));
}

fix vm_vec_normalized_dir(fix_vector *dest, const fix_vector *end, const fix_vector *start)
{
    vm_vec_sub(dest, end, start);
    // Returns the distance between the points. On a return of 0, dest still holds the raw
    // difference, not a unit vector.
    return vm_vec_normalize(dest);
}

fix vm_vec_normalized_dir_quick(fix_vector *dest, const fix_vector *end, const fix_vector *start)
{
    vm_vec_sub(dest, end, start);
    return vm_vec_normalize_quick(dest);
}

// ---- Products, normals and planes ----

fix vm_vec_dot(const fix_vector *a, const fix_vector *b)
{
    int64_t s = (int64_t)(prod(a->x, b->x) + prod(a->y, b->y) + prod(a->z, b->z));
    int64_t q = s >> 16;
    // Clamping keeps the sign of a large result, which callers need when they test for a side or a
    // direction; wrapping could flip it.
    if (q >= FIX_MIN && q <= FIX_MAX)
        return (fix)q;
    return s > 0 ? FIX_MAX : -FIX_MAX;
}

fix_vector *vm_vec_cross(fix_vector *dest, const fix_vector *a, const fix_vector *b)
{
    // The three results are finished before dest is written, so dest may be a or b.
    fix x = shift64(prod(a->y, b->z) - prod(a->z, b->y));
    fix y = shift64(prod(a->z, b->x) - prod(a->x, b->z));
    fix z = shift64(prod(a->x, b->y) - prod(a->y, b->x));
    dest->x = x;
    dest->y = y;
    dest->z = z;
    return dest;
}

// Scales an edge so that the cross product of two edges keeps its
// precision: magnitudes above 0x3FFFF shift down, below 0x8000 shift up,
// by an even number of bits.
static void prescale(fix_vector *v)
{
    // The combined value has the same top bit as the largest magnitude, which is enough for
    // comparing against limits of the form 2^n - 1.
    uint32_t check = (uint32_t)wabs(v->x) | (uint32_t)wabs(v->y) | (uint32_t)wabs(v->z);
    if (check > 0x3FFFF) {
        int s = 0;
        // 0x100000 shifted by 2 is 0x40000, still too large, so the shift becomes 4 and gives
        // 0x10000. One shift serves all three coordinates, which keeps the direction apart from
        // the bits dropped.
        while ((check >> s) > 0x3FFFF)
            s += 2;
        v->x >>= s;
        v->y >>= s;
        v->z >>= s;
    } else if (check != 0 && check <= 0x7FFF) {
        int s = 0;
        // 0x1000 shifted by 2 is 0x4000, still too small, so the shift becomes 4 and gives
        // 0x10000.
        while ((check << s) <= 0x7FFF)
            s += 2;
        v->x = (fix)((uint32_t)v->x << s);
        v->y = (fix)((uint32_t)v->y << s);
        v->z = (fix)((uint32_t)v->z << s);
    }
}

fix_vector *vm_vec_perp(fix_vector *dest, const fix_vector *p0, const fix_vector *p1, const fix_vector *p2)
{
    fix_vector t0, t1;
    // The edges run p0 to p1 and p1 to p2, so swapping two of the points turns the result to the
    // other side. Because prescale changes each edge by its own factor, only the direction of the
    // result has a meaning, not its length.
    vm_vec_sub(&t0, p1, p0);
    vm_vec_sub(&t1, p2, p1);
    prescale(&t0);
    prescale(&t1);
    return vm_vec_cross(dest, &t0, &t1);
}

fix_vector *vm_vec_normal(fix_vector *dest, const fix_vector *p0, const fix_vector *p1, const fix_vector *p2)
{
    vm_vec_perp(dest, p0, p1, p2);
    // Coinciding points give a zero vector, which normalising leaves at zero, so a degenerate
    // triangle yields no unit normal.
    vm_vec_normalize(dest);
    return dest;
}

fix vm_dist_to_plane(const fix_vector *point, const fix_vector *normal, const fix_vector *plane_point)
{
    fix_vector t;
    vm_vec_sub(&t, point, plane_point);
    // Positive on the side the normal points to. It is a true distance only for a normal of unit
    // length.
    return vm_vec_dot(&t, normal);
}

// ---- Angles between vectors ----

fixang vm_vec_delta_ang_norm(const fix_vector *a, const fix_vector *b, const fix_vector *fvec)
{
    // The dot product is the cosine only if a and b are unit vectors, and the arc cosine alone
    // can't tell the direction of the turn.
    fixang r = fix_acos(vm_vec_dot(a, b));
    if (fvec) {
        fix_vector c;
        vm_vec_cross(&c, a, b);
        // The angle becomes negative when the cross product of a and b points away from fvec.
        if (vm_vec_dot(&c, fvec) < 0)
            r = (fixang)-r;
    }
    return r;
}

fixang vm_vec_delta_ang(fix_vector *a, fix_vector *b, const fix_vector *fvec)
{
    // This normalises the caller's own vectors, so both stay changed after the call.
    vm_vec_normalize(a);
    vm_vec_normalize(b);
    return vm_vec_delta_ang_norm(a, b, fvec);
}

// ---- Matrices ----

fix_matrix *vm_angles_2_matrix(fix_matrix *m, const fix_angles *a)
{
    fix sp, cp, sb, cb, sh, ch;
    fix_sincos(a->p, &sp, &cp);
    fix_sincos(a->b, &sb, &cb);
    fix_sincos(a->h, &sh, &ch);

    // Products shared by the right and up rows below. With all angles 0 the sines vanish and the
    // rows come out as the identity matrix.
    fix sbsh = fix_mul(sb, sh);
    fix cbch = fix_mul(cb, ch);
    fix sbch = fix_mul(sb, ch);
    fix cbsh = fix_mul(cb, sh);

    m->rvec.x = cbch + fix_mul(sp, sbsh);
    m->rvec.y = fix_mul(sb, cp);
    m->rvec.z = fix_mul(sp, sbch) - cbsh;

    m->uvec.x = fix_mul(sp, cbsh) - sbch;
    m->uvec.y = fix_mul(cb, cp);
    m->uvec.z = sbsh + fix_mul(sp, cbch);

    // The forward row depends on pitch and heading alone, which lets vm_extract_angles_matrix
    // recover those two before the bank.
    m->fvec.x = fix_mul(sh, cp);
    m->fvec.y = -sp;
    m->fvec.z = fix_mul(ch, cp);
    return m;
}

fix_matrix *vm_vector_2_matrix(fix_matrix *m, const fix_vector *fvec, const fix_vector *uvec, const fix_vector *rvec)
{
    // The work is done in locals, so the inputs may be rows of m, and a zero forward vector
    // returns with m unwritten.
    fix_vector x, y, z = *fvec;
    if (vm_vec_normalize(&z) == 0)
        return m;

    if (uvec) {
        y = *uvec;
        if (vm_vec_normalize(&y) != 0) {
            // uvec is only a hint: the right vector is taken perpendicular to it and to forward,
            // then up is rebuilt from those two so that the axes are at right angles. A uvec
            // parallel to fvec gives no right vector and falls through to the forward-only case;
            // rvec is considered only when uvec is null.
            vm_vec_cross(&x, &y, &z);
            if (vm_vec_normalize(&x) != 0) {
                vm_vec_cross(&y, &z, &x);
                goto done;
            }
        }
    } else if (rvec) {
        x = *rvec;
        if (vm_vec_normalize(&x) != 0) {
            vm_vec_cross(&y, &z, &x);
            if (vm_vec_normalize(&y) != 0) {
                vm_vec_cross(&x, &y, &z);
                goto done;
            }
        }
    }

    // Forward vector alone.
    if (vm_vec_normalize(&z) == 0)
        return m;
    // Looking straight up or down leaves no horizontal part to derive the right vector from, so
    // the x axis is used. Up is then the cross product of z and x, for example (0, 0, -1) when z
    // is (0, 1, 0).
    if (z.x == 0 && z.z == 0) {
        x = {F1_0, 0, 0};
        y = {0, 0, z.y < 0 ? F1_0 : -F1_0};
    } else {
        // The right vector is kept horizontal, so the result has no bank. Forward (0, 0, 1) gives
        // right (1, 0, 0) and up (0, 1, 0).
        x = {z.z, 0, wsub(0, z.x)};
        vm_vec_normalize(&x);
        vm_vec_cross(&y, &z, &x);
    }

done:
    m->rvec = x;
    m->uvec = y;
    m->fvec = z;
    return m;
}

fix_vector *vm_vec_rotate(fix_vector *dest, const fix_vector *src, const fix_matrix *m)
{
    // Each coordinate is the dot product with one row, that is, src measured along the axes of m.
    // The results are held back until all are computed, so dest may be src.
    fix x = shift64(prod(src->x, m->rvec.x) + prod(src->y, m->rvec.y) + prod(src->z, m->rvec.z));
    fix y = shift64(prod(src->x, m->uvec.x) + prod(src->y, m->uvec.y) + prod(src->z, m->uvec.z));
    fix z = shift64(prod(src->x, m->fvec.x) + prod(src->y, m->fvec.y) + prod(src->z, m->fvec.z));
    dest->x = x;
    dest->y = y;
    dest->z = z;
    return dest;
}

fix_matrix *vm_transpose_matrix(fix_matrix *m)
{
    fix t;
    // Swaps the three pairs across the diagonal. For a pure rotation the result is also the
    // inverse.
    t = m->rvec.y;
    m->rvec.y = m->uvec.x;
    m->uvec.x = t;
    t = m->rvec.z;
    m->rvec.z = m->fvec.x;
    m->fvec.x = t;
    t = m->uvec.z;
    m->uvec.z = m->fvec.y;
    m->fvec.y = t;
    return m;
}

fix_matrix *vm_copy_transpose_matrix(fix_matrix *dest, const fix_matrix *src)
{
    fix_matrix t = *src;
    *dest = t;
    return vm_transpose_matrix(dest);
}

// One row of s1 turned back from the frame of s0.
static fix_vector unrotate_row(const fix_matrix *s0, const fix_vector *r)
{
    fix_vector d;
    // The transposed product: the row becomes r->x * rvec + r->y * uvec + r->z * fvec of s0, the
    // reverse of what vm_vec_rotate does.
    d.x = shift64(prod(s0->rvec.x, r->x) + prod(s0->uvec.x, r->y) + prod(s0->fvec.x, r->z));
    d.y = shift64(prod(s0->rvec.y, r->x) + prod(s0->uvec.y, r->y) + prod(s0->fvec.y, r->z));
    d.z = shift64(prod(s0->rvec.z, r->x) + prod(s0->uvec.z, r->y) + prod(s0->fvec.z, r->z));
    return d;
}

fix_matrix *vm_matrix_x_matrix(fix_matrix *dest, const fix_matrix *s0, const fix_matrix *s1)
{
    // Built in a local so that dest may be s0 or s1. Rotating by the result equals rotating by s0
    // first and then by s1, up to rounding.
    fix_matrix t;
    t.rvec = unrotate_row(s0, &s1->rvec);
    t.uvec = unrotate_row(s0, &s1->uvec);
    t.fvec = unrotate_row(s0, &s1->fvec);
    *dest = t;
    return dest;
}

// ---- Angles of matrices and vectors ----

fix_angles *vm_extract_angles_matrix(fix_angles *a, const fix_matrix *m)
{
    fixang h = 0, p = 0, b = 0;
    // fix_atan2 takes the cosine part first, and the forward row holds cos h * cos p in z and sin
    // h * cos p in x. With both zero the view is straight up or down and the heading stays 0.
    if (m->fvec.x != 0 || m->fvec.z != 0)
        h = fix_atan2(m->fvec.z, m->fvec.x);

    fix sh, ch;
    fix_sincos(h, &sh, &ch);
    fix sinp = wsub(0, m->fvec.y);
    fix cosp;
    // The cosine of the pitch is recovered by dividing by the larger of the heading's sine and
    // cosine, which avoids a zero or tiny divisor.
    if (wabs(sh) < wabs(ch))
        cosp = fix_div(m->fvec.z, ch);
    else
        cosp = fix_div(m->fvec.x, sh);

    if (cosp != 0 || sinp != 0) {
        p = fix_atan2(cosp, sinp);
        if (cosp != 0) {
            // The y parts of right and up are the sine and cosine of the bank times cos p, so the
            // division leaves the bank alone. With cosp at 0 they carry nothing, and the bank
            // stays 0.
            fix sb = fix_div(m->rvec.y, cosp);
            fix cb = fix_div(m->uvec.y, cosp);
            if (sb != 0 || cb != 0)
                b = fix_atan2(cb, sb);
        }
    }
    a->p = p;
    a->b = b;
    a->h = h;
    return a;
}

fix_angles *vm_extract_angles_vector(fix_angles *a, const fix_vector *v)
{
    fix_vector n;
    // A vector without length has no direction, so the angles keep their former values.
    if (vm_vec_copy_normalize(&n, v) == 0)
        return a;
    a->b = 0;
    // Forward y is minus the sine of the pitch, as in vm_angles_2_matrix, hence the negation. A
    // direction alone holds no bank, so that is set to 0.
    a->p = fix_asin(wsub(0, n.y));
    a->h = (n.x == 0 && n.z == 0) ? 0 : fix_atan2(n.z, n.x);
    return a;
}
