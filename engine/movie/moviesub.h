#pragma once
// Movie subtitles: the cue of a frame's time drawn white with a 1-pixel
// black outline at the bottom of the picture, in FNTEMFM_.FNT. The text is
// drawn into a mask at the movie's own size (cells 0 none, 1 outline,
// 2 text), then laid over the 8-bit picture through its palette or scaled
// over a 32-bit picture. Pictures above 640 x 480 get none.
#include <cstdint>

#include "engine/base/subtitles.h"

struct font;

constexpr int SUB_MASK_W = 640;
constexpr int SUB_MASK_H = 480;

extern const subtitle_cue *Sub_cues;
extern int Sub_n;
extern uint8_t Sub_mask[SUB_MASK_W * SUB_MASK_H];
extern int Sub_w;          // the width of the picture the mask was made for
extern int Sub_y0, Sub_y1; // mask rows in use

// The cue active at t_ms (start <= t < end, first in table order), or null.
const subtitle_cue *movie_subtitle_cue(int t_ms);
// Builds the mask of the frame at t_ms for a w x h picture: 1 when a
// subtitle is to be drawn.
int movie_subtitle_prepare(int t_ms, int w, int h);
// Builds the mask of a text with a font (the font loaded by prepare).
void movie_subtitle_mask(const font *ft, const char *text, int w, int h);
// Draws the mask onto an 8-bit picture at (x0, y0): the palette's nearest
// white and black (lower entry on ties).
void movie_subtitle_overlay(uint8_t *pic, int row_len, int x0, int y0, const uint8_t *palette);
// Scales the mask over a 32-bit picture of W x H (rows of W pixels).
void movie_subtitle_overlay32(uint32_t *pic, int W, int H);
