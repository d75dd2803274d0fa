#pragma once
// The level's exit sequence: the player's object flies out along the
// tunnel that leads out of the mine, a camera catches up and looks back,
// explosions go off around it, then the view goes outside (terrain,
// satellite, stars, the exit structure blowing up) before the level ends.
// It needs the level's exit data file (the level's name with "END", or its
// scrambled "TXB"; else the first level's); without one the level ends at
// once.
//
// Headings and directions of the exit data are degrees of any size (whole
// turns drop out); an exit point outside the height map or a satellite
// size outside 0..14563 (its height, 9/4 of the size, must be a fix) ends
// the program with "The exit data file %s is damaged: %s".
//
// The tunnel walk is bounded: it stops after Highest_segment_index + 1
// steps or at a segment seen before, and the level then ends without the
// sequence.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/world/gamestate.h"

constexpr int N_STARS = 500;

extern int endlevel_data_loaded;
extern fix_vector mine_exit_point;
extern fix_vector station_pos, satellite_pos;
extern fix satellite_size;
extern int exit_point_bmx, exit_point_bmy;

void load_endlevel_data(int level);
// The exit data's pictures, height map and light table freed (also at
// shutdown); no exit data loaded.
void free_endlevel_data(void);
void start_endlevel_sequence(void);
void stop_endlevel_sequence(void);
void do_endlevel_frame(void);
void render_endlevel_frame(fix eye_offset);
// Turns the angles towards the desired ones; bits 0 pitch, 1 bank, 2
// heading arrived.
int chase_angles(fix_angles *cur, const fix_angles *desired);
// Measures the tunnel from the player's segment: its length and the
// transition segment; -1 when it ends in a wall or runs in a cycle.
int endlevel_measure_tunnel(int *transition);
