#pragma once
// Segment geometry: centres, the masks of a point against a segment's
// sides, the segment that contains a point, the travel distance through
// the segments, orientations from a segment's shape, compact positions,
// random points, breadth-first depths, and the side types and normals
// computed from the corners when a level is loaded.
#include <cstdint>

#include "engine/world/segment.h"

struct object;

// Bounds of find_connected_distance.
constexpr int MAX_LOC_POINT_SEGS = 64;
constexpr int MAX_CONNECTED_DEPTH = 62;
constexpr int CONNECTED_NOT_FOUND = 1000;

// The compact position of demo files (24 bytes).
struct shortpos {
    int8_t bytemat[9]; // rvec.x, uvec.x, fvec.x, rvec.y, ... fvec.z
    uint8_t pad;
    int16_t xo, yo, zo; // position less the segment's first vertex, >> 10
    int16_t segment;
    int16_t velx, vely, velz; // >> 12
};
static_assert(sizeof(shortpos) == 24, "a compact position is stored as in demo files");

// Segment masks of get_seg_masks.
struct segmasks {
    uint16_t facemask;
    uint8_t sidemask;
    uint8_t centermask;
};

// Segments on the path find_connected_distance found: 0 the same segment,
// 1 adjacent, 1000 none.
extern int Connected_segment_distance;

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
// get_seg_masks(checkp, segnum, rad[i]) into masks[i] for n radii (1..3),
// the side distances taken once.
void get_seg_masks_radii(const fix_vector *checkp, int segnum, int n, const fix *rad, uint32_t *masks);
// 1 when the point is in the segment: get_seg_masks(p, segnum, 0) has no
// centre bit (an illegal side type ends the program as it does there).
int point_in_segment(const fix_vector *p, int segnum);
// point_in_segment(p[i], segnum[i]) into inside[i] for n points whose
// segments are in range.
void points_in_segments(int n, const fix_vector *const *p, const int *segnum, uint8_t *inside);
// The centre mask of the point and how far it lies behind each side.
uint8_t get_side_dists(const fix_vector *checkp, int segnum, fix *side_dists);
// The segment that contains the point, searched from segnum (-1 none), or -1.
int find_point_seg(const fix_vector *p, int segnum);

// The travel distance from p0 in seg0 to p1 in seg1 through the sides
// whose passability shares a bit with doorway_flags (5 for a side without
// a wall, else wall_is_doorway), along the segment centres of a
// breadth-first path of at most max_depth (-1 none, capped at 62); -1 when
// none is found. Adjacent segments are never looked at for walls.
fix find_connected_distance(const fix_vector *p0, int seg0, const fix_vector *p1, int seg1, int max_depth,
                            int doorway_flags);
// Centre of the end side less the centre of the start side.
void extract_vector_from_segment(const segment *sp, fix_vector *vp, int start, int end);
// The orientation of the segment's shape: forward from side 5 to side 4,
// up from side 3 to side 1.
void extract_orient_from_segment(fix_matrix *m, const segment *seg);
void create_shortpos(shortpos *spp, const object *objp);
// Unpacks into the object and relinks it to the stored segment.
void extract_shortpos(object *objp, const shortpos *spp);
// A random point between the centre and a random corner (up to halfway).
void pick_random_point_in_seg(fix_vector *new_pos, int segnum);
// Breadth-first depths from start over the segments whose depths[] entry
// is non-zero; the greatest depth + 1 (1 when start may not be entered).
int set_segment_depths(int start_seg, uint8_t *segbuf);

// Side types and normals from the corners.
void validate_segment(segment *sp);
// The side's type and normals, then its base texture.
void validate_removable_wall(segment *sp, int sidenum, int tmap_num);
// Every side of the mine, then check_segment_connections (a problem is a
// debug break).
void validate_segment_all(void);
// 1 when a joined side disagrees with its neighbour's; a split on the
// other diagonal switches the neighbour's type instead.
int check_segment_connections(void);
// 1 when the two face normals are not exact negatives of each other.
int check_norms(int segnum, int sidenum, int facenum, int csegnum, int csidenum, int cfacenum);
