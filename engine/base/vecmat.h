#pragma once
// Vectors, matrices and angles on fixed-point numbers. Every operation
// works on caller-owned records; none allocates. Unless noted, the
// destination may be one of the sources.
#include "engine/base/fix.h"

struct fix_vector {
    fix x, y, z;
};

// Rows: the right, up and forward axes.
struct fix_matrix {
    fix_vector rvec, uvec, fvec;
};

// Pitch, bank and heading.
struct fix_angles {
    fixang p, b, h;
};

// The records also appear in file formats.
static_assert(sizeof(fix_vector) == 12);
static_assert(sizeof(fix_matrix) == 36);
static_assert(sizeof(fix_angles) == 6);

// Arithmetic (coordinates wrap at 32 bits); each returns dest.
fix_vector *vm_vec_add(fix_vector *dest, const fix_vector *a, const fix_vector *b);
fix_vector *vm_vec_sub(fix_vector *dest, const fix_vector *a, const fix_vector *b);
fix_vector *vm_vec_add2(fix_vector *dest, const fix_vector *a);
fix_vector *vm_vec_sub2(fix_vector *dest, const fix_vector *a);
fix_vector *vm_vec_avg(fix_vector *dest, const fix_vector *a, const fix_vector *b);
fix_vector *vm_vec_scale(fix_vector *v, fix k);
fix_vector *vm_vec_copy_scale(fix_vector *dest, const fix_vector *src, fix k);
fix_vector *vm_vec_scale_add(fix_vector *dest, const fix_vector *a, const fix_vector *b, fix k);
fix_vector *vm_vec_scale_add2(fix_vector *dest, const fix_vector *b, fix k);
fix_vector *vm_vec_scale2(fix_vector *v, fix n, fix d); // v * n / d; d == 0 leaves v

// Lengths and directions. A zero length normalizes nothing and returns 0.
fix vm_vec_mag(const fix_vector *v);
fix vm_vec_dist(const fix_vector *a, const fix_vector *b);
fix vm_vec_mag_quick(const fix_vector *v);
fix vm_vec_dist_quick(const fix_vector *a, const fix_vector *b);
fix vm_vec_normalize(fix_vector *v);
fix vm_vec_copy_normalize(fix_vector *dest, const fix_vector *src);
fix vm_vec_normalize_quick(fix_vector *v);
fix vm_vec_normalized_dir(fix_vector *dest, const fix_vector *end, const fix_vector *start);
fix vm_vec_normalized_dir_quick(fix_vector *dest, const fix_vector *end, const fix_vector *start);

// Products, planes and angles.
fix vm_vec_dot(const fix_vector *a, const fix_vector *b); // saturating
fix_vector *vm_vec_cross(fix_vector *dest, const fix_vector *a, const fix_vector *b);
inline fix vm_vec_dotprod(const fix_vector *a, const fix_vector *b)
{
    return vm_vec_dot(a, b);
}
inline fix_vector *vm_vec_crossprod(fix_vector *dest, const fix_vector *a, const fix_vector *b)
{
    return vm_vec_cross(dest, a, b);
}
fix_vector *vm_vec_perp(fix_vector *dest, const fix_vector *p0, const fix_vector *p1, const fix_vector *p2);
fix_vector *vm_vec_normal(fix_vector *dest, const fix_vector *p0, const fix_vector *p1, const fix_vector *p2);
fix vm_dist_to_plane(const fix_vector *point, const fix_vector *normal, const fix_vector *plane_point);
fixang vm_vec_delta_ang_norm(const fix_vector *a, const fix_vector *b, const fix_vector *fvec);
fixang vm_vec_delta_ang(fix_vector *a, fix_vector *b, const fix_vector *fvec); // normalizes a and b

// Matrices; each returns its destination.
fix_matrix *vm_angles_2_matrix(fix_matrix *m, const fix_angles *a);
fix_matrix *vm_vector_2_matrix(fix_matrix *m, const fix_vector *fvec, const fix_vector *uvec,
                               const fix_vector *rvec); // uvec, rvec may be null
fix_vector *vm_vec_rotate(fix_vector *dest, const fix_vector *src, const fix_matrix *m);
fix_matrix *vm_transpose_matrix(fix_matrix *m);
fix_matrix *vm_copy_transpose_matrix(fix_matrix *dest, const fix_matrix *src);
fix_matrix *vm_matrix_x_matrix(fix_matrix *dest, const fix_matrix *s0, const fix_matrix *s1);
fix_angles *vm_extract_angles_matrix(fix_angles *a, const fix_matrix *m);
fix_angles *vm_extract_angles_vector(fix_angles *a, const fix_vector *v);
