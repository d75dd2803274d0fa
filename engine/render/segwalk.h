#pragma once
// The segment walk: breadth-first from the eye's segment through the sides
// the view passes (open sides, open doors, transparent walls, glass), each
// listed segment with the window it is seen through; the per-entry object
// lists, moved forward to the nearest listed segment an object reaches into
// and sorted far to near; and the rotation of the world's vertices into
// view space, once per frame.
#include <cstdint>

#include "engine/g3/g3.h"
#include "engine/world/lastframe.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"

constexpr int RENDER_SEG_LIMIT = 500; // list entries of the classic walk
constexpr int OBJ_LISTS_END = 950;    // object lists of the classic walk
constexpr int MAX_OBJ_LISTS = 1101;   // object lists of the deep walk
constexpr int OBJS_PER_LIST = 5;
constexpr int FIRST_CONTINUATION_LIST = 900;
constexpr int SORT_LIST_SIZE = 50;
constexpr int MAX_SORT_ITEMS = SORT_LIST_SIZE - 1;

// A clip window in pixels, inclusive.
struct window_rect {
    int16_t left, top, right, bot;
};

// Walk levels of the classic walk; the detail level may change it.
extern int Render_depth;
// The frame's limits, set by the frame rendering: classic (0, 500, 950) or
// the deep walk of a GPU view (1, 900, 1101).
extern int Render_full_depth, Render_seg_limit, Obj_lists_end;

// Render_list, N_render_segs and visited are the last frame's
// (engine/world/lastframe.h).
extern int16_t Seg_depth[MAX_RENDER_SEGS];
extern window_rect render_windows[MAX_RENDER_SEGS];
extern int16_t render_pos[MAX_SEGMENTS]; // list index of a segment, -1 none
extern uint8_t visited2[MAX_SEGMENTS];
extern int first_terminal_seg;
extern int Orig_list_end; // list length within the classic depth, at most 500

// Per list entry five slots: objects, then -1 to end or -k to go on in
// list k (900 and up).
extern int16_t render_obj_list[MAX_OBJ_LISTS][OBJS_PER_LIST];

struct sort_item {
    int32_t objnum;
    fix dist;
};

extern g3_point Segment_points[MAX_VERTICES];

// Flags of render_side_flags (the doorway bits of the walls).
constexpr int RENDER_FLAG = 2;
constexpr int RENDER_PAST_FLAG = 4;

// Starts a frame of vertex rotation.
void render_start_frame(void);
// Rotates the listed vertices (each once per frame) into Segment_points;
// the OR of their clip codes in the low byte, the AND in the next (0xff00
// for an empty list).
int rotate_list(int n, const int16_t *vertex_nums);

// The walk's classification of a side: 2 solid, 8 the outside, 5 no wall,
// else the wall's doorway bits; with Zol_fix_glass_windows a glass overlay
// on a wall that is only drawn also lets the view through (6).
int render_side_flags(const segment *seg, int side);

// Clip bits of a point against a window: 1 x <= left, 2 x >= right,
// 4 y <= top, 8 y >= bot.
int code_window_point(int x, int y, const window_rect *w);
// Debug outline of a window in the colour, clamped to the canvas; nothing
// when right or bot is negative.
void draw_window_box(int color, int left, int top, int right, int bot);

// Fills the list, depths, windows, terminal index and Orig_list_end.
void build_segment_list(int start_segnum);
// Fills and sorts the object lists of the first n list entries.
void build_object_lists(int n);
// The next object of a list, following its continuation lists; -1 at its
// end. Start with *list the list entry and *slot 0.
int render_list_next(int *list, int *slot);

// Far to near: distance, except that within the sum of their sizes a
// fireball or weapon sorts as nearer than anything else.
int sort_func(const sort_item *a, const sort_item *b);
// Sorts by insertion with the comparator: safe whatever it answers.
void sort_items(sort_item *items, int n, int (*cmp)(const sort_item *, const sort_item *));
