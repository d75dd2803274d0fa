#pragma once
// Drawing a bitmap (plain or RLE) stretched or shrunk into a rectangle of
// the current canvas, index 255 transparent.
#include "engine/2d/gr.h"

struct grs_point {
    fix x, y;
};

constexpr int SCALE_MAX_ROW = 640;

// vertbuf[0] is the top-left corner, vertbuf[2] the bottom-right (16.16).
void scale_bitmap(bitmap *bp, const grs_point *vertbuf);

// Enlargement state, rebuilt by every call.
extern int scale_whole_step, scale_adj_up, scale_adj_down, scale_error_term;
extern int scale_initial_pixel_count, scale_final_pixel_count;
extern int scale_ydelta_minus_1;
extern int scale_trans_color;
extern uint8_t *scale_source_ptr, *scale_dest_ptr;
extern int scale_cc_run_length[SCALE_MAX_ROW];
extern int scale_cc_num_runs;
extern uint8_t scale_rle_data[SCALE_MAX_ROW];
