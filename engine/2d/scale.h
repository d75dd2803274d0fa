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
extern int scale_ydelta_minus_1;
extern int scale_trans_color;
