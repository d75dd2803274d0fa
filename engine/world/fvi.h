#pragma once
// The vector cast: what a point or a sphere moving along a line from a
// start segment hits first (a wall, an object or nothing), where, in which
// segment and on which side, and which segments the line passes. The
// search walks the segment graph outward through the sides the line
// crosses; nothing allocates, every list is bounded at 100 entries.
//
// The role-playing layer's mode globals Fvi_zol_* change the radii per
// face and make creatures, the player and scenery bodies (fvi_body.h).
// They are 0 normally; set them only through fvi_zol_scope, which clears
// them again when it ends.
#include <cstdint>

#include "engine/base/vecmat.h"

struct object;

constexpr int MAX_FVI_SEGS = 100;

// Hit types.
constexpr int HIT_NONE = 0;
constexpr int HIT_WALL = 1;
constexpr int HIT_OBJECT = 2;
constexpr int HIT_BAD_P0 = 3; // the start point is not in the start segment

// Query flags.
constexpr int FQ_CHECK_OBJS = 1;
constexpr int FQ_TRANSWALL = 2;   // pass through transparent walls
constexpr int FQ_TRANSPOINT = 4;  // pass where the texture is transparent at the hit
constexpr int FQ_GET_SEGLIST = 8; // collect the segments passed

struct fvi_query {
    const fix_vector *p0, *p1;
    int startseg;
    fix radius;
    int16_t self_objnum;        // never hit; its type selects the pairs tested; -1 none
    const int *ignore_obj_list; // ended by -1, or null
    int flags;
};

struct fvi_info {
    int hit_type;
    fix_vector hit_pnt;  // the sphere's centre at the hit (p1 when none)
    int hit_segnum;      // segment holding hit_pnt, -1 none found
    int hit_sidenum;     // -1 none
    int hit_side_segnum; // -1 none
    int hit_object;      // -1 none
    fix_vector hit_normal;
    int n_segs;
    int segs_passed[MAX_FVI_SEGS];
};

// Face radius modes of Fvi_zol_body.
constexpr int FVI_BODY_OFF = 0;
constexpr int FVI_BODY_WALKING = 1;
constexpr int FVI_BODY_FLOOR_RAY = 2;
constexpr int FVI_BODY_HEAD = 3;
constexpr int FVI_BODY_THIN = 4;

extern int Fvi_zol_body;
extern fix Fvi_zol_rad2;
extern int Fvi_zol_capsule;
extern fix Fvi_zol_cap_up, Fvi_zol_cap_down;
extern int Fvi_zol_open_walls;
extern int Fvi_zol_player_attack;
extern int Fvi_zol_missile;
extern int Fvi_zol_inside_hits;
extern int disable_new_fvi_stuff;
// The swept-sphere edge test of the walking and head casts (1 by default).
extern int Zol_fix_face_edge;

// The mode of one cast; every field 0 is the plain cast.
struct fvi_zol_mode {
    int body = 0;
    fix rad2 = 0;
    int capsule = 0;
    fix cap_up = 0, cap_down = 0;
    int open_walls = 0;
    int player_attack = 0;
    int missile = 0;
    int inside_hits = 0;
};

// Sets the mode globals for its lifetime and clears them all when it ends.
class fvi_zol_scope {
public:
    explicit fvi_zol_scope(const fvi_zol_mode &mode);
    ~fvi_zol_scope();
    fvi_zol_scope(const fvi_zol_scope &) = delete;
    fvi_zol_scope &operator=(const fvi_zol_scope &) = delete;
};

// One cast in a mode, the globals cleared afterwards.
int find_vector_intersection_mode(const fvi_query *fq, fvi_info *hit_data, const fvi_zol_mode &mode);

extern int n_segs_visited;

// The cast; returns hit_data->hit_type.
int find_vector_intersection(const fvi_query *fq, fvi_info *hit_data);

// Whether the object's sphere touches a wall.
int object_intersects_wall(object *objp);
// 1 when a sphere at pnt in segnum touches a side without a neighbour,
// searching the neighbours it reaches into.
int sphere_intersects_wall(const fix_vector *pnt, int segnum, fix rad);
// Texture coordinates of a point on a face.
void find_hitpoint_uv(fix *u, fix *v, const fix_vector *pnt, int segnum, int sidenum, int facenum);

// The geometric tests. vertex_list is the side's absolute face list
// (create_abs_vertex_lists); face f's corners start at entry 3 f.
int find_plane_line_intersection(fix_vector *new_pnt, const fix_vector *plane_pnt, const fix_vector *plane_norm,
                                 const fix_vector *p0, const fix_vector *p1, fix rad);
int check_line_to_line(fix *t1, fix *t2, const fix_vector *p1, const fix_vector *v1, const fix_vector *p2,
                       const fix_vector *v2);
fix check_vector_to_sphere_1(fix_vector *intp, const fix_vector *p0, const fix_vector *p1, const fix_vector *sphere_pos,
                             fix sphere_rad);
