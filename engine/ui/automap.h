#pragma once
// The engine's map module: the edge list of the seen segments (a hash of
// vertex pairs), its colours by wall type, the depth limit, the wireframe
// drawing with sorting and fading, and the engine's full-screen map. The
// game's map of interface mode 4 shares the edges and the view state.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/world/segment.h"

struct canvas;

constexpr int MAX_EDGES = 6000;
constexpr uint8_t EF_USED = 0x01;
constexpr uint8_t EF_DEFINING = 0x02;
constexpr uint8_t EF_TOO_FAR = 0x40;
constexpr uint8_t EF_FLICKER = 0x80;

struct automap_edge {
    int16_t verts[2];
    uint8_t sides[4];
    int16_t segnum[4];
    uint8_t flags;
    uint8_t color;
    uint8_t num_faces;
};

extern automap_edge Edges[MAX_EDGES];
extern int Max_edges, Num_edges, Highest_edge_index;
extern int SegmentLimit, Max_segments_away;
extern fix ViewDist;
extern fix_matrix ViewMatrix;
extern fix_vector view_target;
extern const uint8_t player_rgb[8][3];

// The game's map (interface mode 4).
extern int Zol_automap_active;
extern int Zol_fix_automap_reveal;

void automap_clear_visited(void);
void automap_build_edge_list(void);
// Every used edge beyond SegmentLimit gets EF_TOO_FAR.
void automap_apply_limit(void);
// Max_edges from the level's vertices.
void automap_set_max_edges(void);
// Starts a 3D frame in the current canvas with the eye ViewDist behind
// view_target along ViewMatrix and draws the edges in it.
void automap_draw_view(void);
void do_automap(int key_code);
void modex_print_message(int x, int y, const char *text);

void zol_automap_frame(canvas *cv, int x, int y, int w, int h);
int zol_automap_read_controls(void);
void zol_automap_key(int key);
int zol_automap_owns_key(int key);
void zol_automap_print_state(void);
