#pragma once
// The ground outside the mine's exit: a height field of up to 64 x 64
// points 40 units apart, heights from a small picture, lit once by a fixed
// light direction, drawn back to front around the viewer with the mine's
// exit tunnel drawn into it once the four cells around the exit are down.
//
// The height of picture row i, column j is byte i x grid_w + j (rows below
// grid_h, columns below grid_w); the drawing runs over cell rows 0 to
// grid_h - 2 and cell columns 0 to grid_w - 2 and never leaves the grid.
#include <cstdint>

#include "engine/base/vecmat.h"

struct bitmap;

constexpr int TERRAIN_MAX_SIDE = 64;
constexpr fix TERRAIN_GRID_SCALE = 0x280000; // 40.0

extern uint8_t *height_array;
extern uint8_t *light_array;
extern int grid_w, grid_h;
extern bitmap *terrain_bm;
extern int mine_tiles_drawn;

// Reads the height map (an IFF picture) and builds the light table; a
// picture that cannot be read or is larger than 64 ends the program with
// "File %s - IFF error: %s".
void load_terrain(const char *name);
// The light of point (row i, column j): 0 on the border.
int terrain_light(int i, int j);
int terrain_height(int i, int j);
// Draws the mesh with the exit point of the map (exit_row, exit_col) at
// origin; the frame's view and the ground orientation are set. An exit
// point outside the map (which the exit data's loader refuses) draws
// nothing.
void render_terrain(const fix_vector *origin, int exit_col, int exit_row);
// The ground orientation the mesh is laid out in (set by the exit data).
extern fix_matrix surface_orient;
// The segment from which the mine is drawn into the ground.
extern int exit_segnum;
// The cells drawn in the last render_terrain, in order (tests).
extern int Terrain_cells_drawn;
void free_height_array(void);
void free_light_table(void);
