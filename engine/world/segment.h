#pragma once
// The world's cells: segments of six sides joined side to side, their
// shared vertices, and the corner tables of a side.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/g3/g3.h"

constexpr int MAX_SEGMENTS = 900;
constexpr int MAX_VERTICES = 3600;
constexpr int MAX_SIDES_PER_SEGMENT = 6;
constexpr int MAX_VERTICES_PER_SEGMENT = 8;
constexpr int SIDE_IS_QUAD = 1;
constexpr int SIDE_IS_TRI_02 = 2;
constexpr int SIDE_IS_TRI_13 = 3;
// Neighbour numbers besides a segment: none (solid) and the outside.
constexpr int16_t SEG_NONE = -1;
constexpr int16_t SEG_OUTSIDE = -2;
// Plane tolerance of every point-against-side test (16.16).
constexpr fix PLANE_DIST_TOLERANCE = 250;

struct side {
    uint8_t type;         // 1 quad, 2 split 0-2, 3 split 1-3
    uint8_t surface_kind; // the level file's byte after the type: surface bits, door flags
    int16_t wall_num;     // -1 none
    int16_t tmap_num;     // the game's base texture
    uint16_t tmap_num2;   // overlay: texture in bits 0-13, rotation in 14-15, 0 none
    uvl corner_uvls[4];
    fix_vector normals[2];
};
static_assert(sizeof(side) == 80, "a side is stored as in the level file");

struct segment {
    int16_t segnum;
    side sides[MAX_SIDES_PER_SEGMENT];
    int16_t children[MAX_SIDES_PER_SEGMENT]; // -1 none, -2 outside
    int16_t vertex_nums[MAX_VERTICES_PER_SEGMENT];
    int16_t group;
    int16_t objects;                                // first object of its list, -1 none
    uint8_t special;                                // 0 none, 1 fuel, 2 repair, 3 control centre, 4 robot maker
    int8_t matcen_num;                              // robot maker number
    int16_t value;                                  // station index of a special segment
    fix base_light;                                 // the level file's static light
    uint8_t segment_extra[14];                      // game values of the level file, kept as read
    int16_t file_tmap_num[MAX_SIDES_PER_SEGMENT];   // base texture as in the file
    uint16_t file_tmap_num2[MAX_SIDES_PER_SEGMENT]; // overlay as in the file
    uint8_t flat_sides;                             // bit s: side s has no texture of the game
    uint8_t no_overlay_sides;                       // bit s: side s's overlay is not among the game's
};

extern segment Segments[MAX_SEGMENTS];
extern int Num_segments;
extern int Highest_segment_index;
extern fix_vector Vertices[MAX_VERTICES];
extern int Num_vertices;
extern int Highest_vertex_index;
// The segments the player has seen, for the map (1 seen; the map keeps its
// depths in it while it draws).
extern uint8_t Automap_visited[MAX_SEGMENTS];

// The corners of each side as indices into a segment's eight vertices.
inline constexpr int8_t Side_to_verts[MAX_SIDES_PER_SEGMENT][4] = {
    {7, 6, 2, 3}, {0, 4, 7, 3}, {0, 1, 5, 4}, {2, 6, 5, 1}, {4, 5, 6, 7}, {3, 2, 1, 0},
};
extern const int Side_to_verts_int[MAX_SIDES_PER_SEGMENT][4];
// The side across the segment.
extern const int8_t Side_opposite[MAX_SIDES_PER_SEGMENT];
