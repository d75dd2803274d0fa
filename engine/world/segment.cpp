// The segment and vertex arrays of the loaded level.
#include "engine/world/segment.h"

// Holds one level in fixed arrays; the highest indices start at -1, so a range check against them
// rejects every number before loading.
segment Segments[MAX_SEGMENTS];
uint8_t Automap_visited[MAX_SEGMENTS];
int Num_segments;
int Highest_segment_index = -1;
fix_vector Vertices[MAX_VERTICES];
int Num_vertices;
int Highest_vertex_index = -1;

const int Side_to_verts_int[MAX_SIDES_PER_SEGMENT][4] = {
    {7, 6, 2, 3}, {0, 4, 7, 3}, {0, 1, 5, 4}, {2, 6, 5, 1}, {4, 5, 6, 7}, {3, 2, 1, 0},
};
const int8_t Side_opposite[MAX_SIDES_PER_SEGMENT] = {2, 3, 0, 1, 5, 4};
