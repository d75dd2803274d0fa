#pragma once
// Segment geometry: centres, the masks of a point against a segment's
// sides, the segment that contains a point, and the side types and
// normals computed from the corners when a level is loaded.
#include <cstdint>

#include "engine/world/segment.h"

// Segment masks of get_seg_masks.
struct segmasks {
    uint16_t facemask;
    uint8_t sidemask;
    uint8_t centermask;
};

extern int Trace_depth;
extern int Trace_abort;

void compute_segment_center(fix_vector *vp, const segment *sp);
void compute_center_point_on_side(fix_vector *vp, const segment *sp, int side);
// The side of con whose child is base, or -1.
int find_connect_side(const segment *base, const segment *con);
int get_num_faces(const side *sidep);
void get_side_verts(int16_t *vertlist, int segnum, int sidenum);
void create_all_vertnum_lists(int *num_faces, int *vertnums, int segnum, int sidenum);
void create_abs_vertex_lists(int *num_faces, int *vertices, int segnum, int sidenum);
// Bits 0-15 faces, 16-23 sides, 24-31 centre, as one word.
uint32_t get_seg_masks(const fix_vector *checkp, int segnum, fix rad);
// The centre mask of the point and how far it lies behind each side.
uint8_t get_side_dists(const fix_vector *checkp, int segnum, fix *side_dists);
// The segment that contains the point, searched from segnum (-1 none), or -1.
int find_point_seg(const fix_vector *p, int segnum);

// Side types and normals from the corners.
void validate_segment(segment *sp);
void validate_segment_side(segment *sp, int sidenum);
void create_walls_on_side(segment *sp, int sidenum);
void add_side_as_quad(segment *sp, int sidenum, const fix_vector *normal);
void add_side_as_2_triangles(segment *sp, int sidenum);
void get_verts_for_normal(int va, int vb, int vc, int vd, int *v0, int *v1, int *v2, int *v3,
                          int *negate_flag);
