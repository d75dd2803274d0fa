// The segment walk with its clip windows and side ordering, the object
// lists, and the once-per-frame vertex rotation.
#include "engine/render/segwalk.h"

#include <cstdlib>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/base/error.h"
#include "engine/data/tblengine.h"
#include "engine/data/texmerge.h"
#include "engine/render/faces.h"
#include "engine/render/render.h"
#include "engine/world/gameseg.h"
#include "engine/world/walls.h"

// Decides which segments a view draws, through which window each is seen, and which objects are
// drawn with each. render_start_frame must open the frame so that rotate_list refreshes the cached
// points. build_segment_list then walks from the start segment, ordering each segment's sides by
// the eye's position and narrowing the window at each side it passes. build_object_lists works on
// the finished list: it files objects under entries, then sorts each entry by distance from
// Viewer_eye. Both steps share Render_list and the per-entry arrays, so the walk has to come
// first.
static const char *const RENDER_SRC = "engine/main/render";

// The walk's switches at their fixed values: clip windows, sides behind
// the eye skipped, sides ordered, objects drawn from the sorted lists, a
// segment seen twice widened in place, no debug drawing.
static const int window_check = 1;
static const int behind_check = 1;
static const int new_seg_sorting = 1;

int Render_depth = 16;
int Render_full_depth;
int Render_seg_limit = RENDER_SEG_LIMIT;
int Obj_lists_end = OBJ_LISTS_END;

int16_t Seg_depth[MAX_RENDER_SEGS];
window_rect render_windows[MAX_RENDER_SEGS];
int16_t render_pos[MAX_SEGMENTS];
// Set once an entry's sides have been followed; cleared again when its window grows, which makes
// the next pass follow them anew.
static uint8_t processed[MAX_RENDER_SEGS];
uint8_t visited2[MAX_SEGMENTS];
int first_terminal_seg;
static int lcnt_save, scnt_save;
int Orig_list_end;

int16_t render_obj_list[MAX_OBJ_LISTS][OBJS_PER_LIST];
static sort_item sort_list[SORT_LIST_SIZE];
static int n_sort_items;

// Frame stamp of each vertex: its point in Segment_points is current only while the stamp equals
// RL_framecount.
static int32_t Rotated_last[MAX_VERTICES];
static int32_t RL_framecount = -1;
g3_point Segment_points[MAX_VERTICES];

// Local corner numbers, lower first, of the edge two sides of a segment share; -1 for a side with
// itself or its opposite.
static int8_t Two_sides_to_edge[6][6][2];
// The cube tables of the side ordering.
static int8_t Edge_to_sides[8][8][2];

// Calls of the side ordering, and calls in which a pass swapped.
static int Sort_calls, Sort_swapped_calls;

// ---- Vertex rotation ----

void render_start_frame(void)
{
    // -1 means no frame has begun: the stamps are zeroed and counting starts at 1, so no stamp can
    // match by chance. A counter that wraps round to -1 comes through here again.
    if (RL_framecount == -1) {
        RL_framecount = 1;
        std::memset(Rotated_last, 0, sizeof Rotated_last);
    } else {
        // The sum is made unsigned because signed overflow is undefined in C++.
        RL_framecount = (int32_t)((uint32_t)RL_framecount + 1);
    }
}

int rotate_list(int n, const int16_t *vertex_nums)
{
    // The AND starts with all bits set and the OR with none, so the first point's codes pass
    // through unchanged. A bit left in the AND means that all the points are off the same plane.
    uint8_t codes_or = 0, codes_and = 0xff;
    for (int i = 0; i < n; i++) {
        int v = vertex_nums[i];
        g3_point *p = &Segment_points[v];
        if (Rotated_last[v] != RL_framecount) {
            g3_rotate_point(p, &Vertices[v]);
            Rotated_last[v] = RL_framecount;
        }
        codes_and &= p->codes;
        codes_or |= p->codes;
    }
    return codes_or | (codes_and << 8);
}

// Projects the listed points not projected yet.
static void project_list(int n, const int16_t *vertex_nums)
{
    for (int i = 0; i < n; i++) {
        g3_point *p = &Segment_points[vertex_nums[i]];
        // The flag spares a point shared by several sides or segments a second projection.
        if (!(p->flags & PF_PROJECTED))
            g3_project_point(p);
    }
}

// ---- Side flags and windows ----

int render_side_flags(const segment *seg, int side)
{
    int child = seg->children[side];
    if (child == SEG_NONE)
        return RENDER_FLAG;
    if (child == SEG_OUTSIDE)
        return WID_EXTERNAL_FLAG;
    // With no wall on the side, a child segment can be both entered and seen through.
    if (seg->sides[side].wall_num == -1)
        return WID_FLY_FLAG | RENDER_PAST_FLAG;
    int flags = wall_is_doorway(const_cast<segment *>(seg), side);
    // Only a wall whose sole flag is "drawn" is upgraded here; any other doorway answer already
    // says whether the view passes and is returned as it is.
    if (flags == RENDER_FLAG && Zol_fix_glass_windows && child >= 0) {
        // The low 14 bits are the texture index. Index 0 never reaches the glass test, and the
        // upper bound keeps the lookup within the loaded textures.
        int t = seg->sides[side].tmap_num2 & 0x3fff;
        if (t != 0 && t < NumTextures && texmerge_texture_is_glass(t))
            return RENDER_FLAG | RENDER_PAST_FLAG;
    }
    return flags;
}

// Points on the border count as outside: with left 10, x = 10 gives bit 1 and x = 11 does not.
// child_window ANDs the codes of four corners, so a side that merely touches the border is
// rejected.
int code_window_point(int x, int y, const window_rect *w)
{
    int code = 0;
    if (x <= w->left)
        code |= 1;
    if (x >= w->right)
        code |= 2;
    if (y <= w->top)
        code |= 4;
    if (y >= w->bot)
        code |= 8;
    return code;
}

void draw_window_box(int color, int left, int top, int right, int bot)
{
    if (right < 0 || bot < 0)
        return;
    int w = grd_curcanv->cv_bitmap.bm_w, h = grd_curcanv->cv_bitmap.bm_h;
    left = left < 0 ? 0 : left;
    top = top < 0 ? 0 : top;
    right = right >= w ? w - 1 : right;
    bot = bot >= h ? h - 1 : bot;
    // After clamping, a box wholly to the right or below has its edges crossed: left 700, right
    // 900 on a canvas 640 wide becomes 700 and 639, and nothing is drawn.
    if (left > right || top > bot)
        return;
    gr_setcolor(color);
    for (int x = left; x <= right; x++) {
        gr_pixel(x, top);
        gr_pixel(x, bot);
    }
    for (int y = top; y <= bot; y++) {
        gr_pixel(left, y);
        gr_pixel(right, y);
    }
}

// ---- The cube tables ----

static void build_cube_tables(void)
{
    // The tables depend only on the fixed cube layout, so the first walk builds them for good.
    static int built;
    if (built)
        return;
    built = 1;
    // Filling with the byte 0xff makes each int8_t entry -1, the mark for "no edge" or "no side".
    std::memset(Two_sides_to_edge, -1, sizeof Two_sides_to_edge);
    std::memset(Edge_to_sides, -1, sizeof Edge_to_sides);
    for (int s0 = 0; s0 < 6; s0++)
        for (int s1 = 0; s1 < 6; s1++) {
            if (s0 == s1 || Side_opposite[s0] == s1)
                continue;
            int n = 0, common[4];
            for (int a = 0; a < 4; a++)
                for (int b = 0; b < 4; b++)
                    if (Side_to_verts[s0][a] == Side_to_verts[s1][b])
                        common[n++] = Side_to_verts[s0][a];
            // Neighbouring sides of a cube share exactly two corners, the ends of their common
            // edge.
            if (n != 2)
                continue;
            int lo = common[0] < common[1] ? common[0] : common[1];
            int hi = common[0] < common[1] ? common[1] : common[0];
            Two_sides_to_edge[s0][s1][0] = (int8_t)lo;
            Two_sides_to_edge[s0][s1][1] = (int8_t)hi;
        }
    // Each edge of a side's corner loop belongs to that side and one other.
    for (int s = 0; s < 6; s++)
        for (int k = 0; k < 4; k++) {
            int a = Side_to_verts[s][k], b = Side_to_verts[s][(k + 1) % 4];
            // The first side to reach an edge is stored alone; the second completes the pair,
            // lower side first. Sides 1 and 4 on one edge give {1, -1} and then {1, 4}.
            int8_t *e = Edge_to_sides[a][b];
            if (e[0] == -1) {
                e[0] = (int8_t)s;
            } else if (e[0] != s) {
                int lo = e[0] < s ? e[0] : s, hi = e[0] < s ? s : e[0];
                e[0] = (int8_t)lo;
                e[1] = (int8_t)hi;
            }
            // The entry is mirrored because the second side may run along the edge in the other
            // direction, and because callers look it up with the corners in either order.
            Edge_to_sides[b][a][0] = e[0];
            Edge_to_sides[b][a][1] = e[1];
        }
}

// ---- Side ordering ----

// The side of seg that holds the edge of the two world vertices and is not
// notside.
static int find_seg_side(const segment *seg, const int16_t *verts, int notside)
{
    // Each segment numbers its corners in its own way, so the world vertices are first turned into
    // this segment's local corners 0 to 7, which index the edge table.
    int vv0 = -1, vv1 = -1;
    for (int i = 0; i < 8; i++) {
        if (seg->vertex_nums[i] == verts[0])
            vv0 = i;
        if (seg->vertex_nums[i] == verts[1])
            vv1 = i;
    }
    ASSERT(vv0 != -1 && vv1 != -1, "vv0!=-1 && vv1!=-1", RENDER_SRC);
    int side0 = Edge_to_sides[vv0][vv1][0], side1 = Edge_to_sides[vv0][vv1][1];
    ASSERT(side0 != -1 && side1 != -1, "side0!=-1 && side1!=-1", RENDER_SRC);
    if (side0 != notside) {
        ASSERT(side1 == notside, "side1==notside", RENDER_SRC);
        return side0;
    }
    return side1;
}

// The point of a side its normals are measured from.
static const fix_vector *side_point(const segment *seg, int side)
{
    // One point has to serve both normals of the side, as compare_children measures both against
    // the same offset from the eye.
    int corner = seg->sides[side].type == SIDE_IS_TRI_13 ? 1 : 0;
    return &Vertices[seg->vertex_nums[Side_to_verts[side][corner]]];
}

// Sides s0 and s1 of seg meet in an edge. In each of the two children, the side sought is the one
// that holds this edge but does not lead back to seg; its two normals and a point on it are
// returned. s0 and s1 must be neighbours and both must lead to segments.
static void find_joining_side_norms(fix_vector *norm0_0, fix_vector *norm0_1, fix_vector *norm1_0, fix_vector *norm1_1,
                                    fix_vector *pnt0, fix_vector *pnt1, const segment *seg, int s0, int s1)
{
    ASSERT(seg->children[s0] != -1 && seg->children[s1] != -1, "s0!=-1 && s1!=-1", RENDER_SRC);
    const segment *seg0 = &Segments[seg->children[s0]];
    const segment *seg1 = &Segments[seg->children[s1]];
    const int8_t *edge = Two_sides_to_edge[s0][s1];
    ASSERT(edge[0] != -1 && edge[1] != -1, "edge_verts[0]!=-1 && edge_verts[1]!=-1", RENDER_SRC);
    int16_t edge_verts[2] = {seg->vertex_nums[edge[0]], seg->vertex_nums[edge[1]]};
    // The side leading back to seg holds the edge too, so it must be known in order to be
    // excluded.
    int notside0 = find_connect_side(seg, seg0);
    ASSERT(notside0 != -1, "notside0 != -1", RENDER_SRC);
    int notside1 = find_connect_side(seg, seg1);
    ASSERT(notside1 != -1, "notside1 != -1", RENDER_SRC);
    int edgeside0 = find_seg_side(seg0, edge_verts, notside0);
    int edgeside1 = find_seg_side(seg1, edge_verts, notside1);
    *norm0_0 = seg0->sides[edgeside0].normals[0];
    *norm0_1 = seg0->sides[edgeside0].normals[1];
    *norm1_0 = seg1->sides[edgeside1].normals[0];
    *norm1_1 = seg1->sides[edgeside1].normals[1];
    *pnt0 = *side_point(seg0, edgeside0);
    *pnt1 = *side_point(seg1, edgeside1);
}

// Compares two children by where the eye lies relative to the sides that continue from their
// shared edge. The answer 1 asks for a swap: the eye is behind a plane of c0's side but behind
// neither of c1's. Dot products -5 and 3 for c0 with 2 and 7 for c1 give 1. The mirrored case
// gives -1, and anything else 0, which leaves the order alone.
static int compare_children(const segment *seg, int c0, int c1)
{
    // Opposite sides share no edge, so there is nothing to measure between them.
    if (Side_opposite[c0] == c1)
        return 0;
    ASSERT(c0 != -1 && c1 != -1, "c0!=-1 && c1!=-1", RENDER_SRC);
    fix_vector n0_0, n0_1, n1_0, n1_1, p0, p1, t;
    find_joining_side_norms(&n0_0, &n0_1, &n1_0, &n1_1, &p0, &p1, seg, c0, c1);
    vm_vec_sub(&t, &Viewer_eye, &p0);
    fix a0 = vm_vec_dot(&n0_0, &t), b0 = vm_vec_dot(&n0_1, &t);
    vm_vec_sub(&t, &Viewer_eye, &p1);
    fix a1 = vm_vec_dot(&n1_0, &t), b1 = vm_vec_dot(&n1_1, &t);
    if (a0 < 0 || b0 < 0)
        return (a1 >= 0 && b1 >= 0) ? 1 : 0;
    return (a1 < 0 || b1 < 0) ? -1 : 0;
}

// The side ordering of the walk.
static void sort_seg_children(const segment *seg, int n, int16_t *sides)
{
    if (n == 0)
        return;
    Sort_calls++;
    if (n == 1)
        return;
    int swapped_once = 0;
    // Pairwise answers need not form a consistent order, so the passes are limited to n; a cycle
    // of preferences cannot keep the loop running. Only the answer 1 swaps, and a pass without a
    // swap ends the work early.
    for (int pass = 0; pass < n; pass++) {
        int swapped = 0;
        for (int i = 0; i < n - 1; i++)
            for (int j = i + 1; j < n; j++)
                if (sides[i] != -1 && sides[j] != -1 && compare_children(seg, sides[i], sides[j]) == 1) {
                    int16_t t = sides[i];
                    sides[i] = sides[j];
                    sides[j] = t;
                    swapped = 1;
                }
        if (!swapped)
            break;
        swapped_once = 1;
    }
    Sort_swapped_calls += swapped_once;
}

// ---- The walk ----

// The window through which a child is seen from the entry's window:
// false when the side's outline misses the window or lies off one plane.
static bool child_window(const segment *seg, int side, const window_rect *cur, window_rect *out)
{
    *out = *cur;
    const int16_t *vn = seg->vertex_nums;
    // Both masks start full and lose a bit as soon as one corner is not off that plane or window
    // edge. The corners must have been rotated and projected before.
    uint8_t codes_and = 0xff;
    int window_and = 0xf;
    int16_t minx = 32767, miny = 32767, maxx = -32767, maxy = -32767;
    for (int k = 0; k < 4; k++) {
        const g3_point *p = &Segment_points[vn[Side_to_verts[side][k]]];
        if (!(p->flags & PF_PROJECTED))
            return true; // a corner not projected: the whole window, no test
        int x = f2i(p->sx), y = f2i(p->sy);
        codes_and &= p->codes;
        window_and &= code_window_point(x, y, cur);
        minx = x < minx ? (int16_t)x : minx;
        maxx = x > maxx ? (int16_t)x : maxx;
        miny = y < miny ? (int16_t)y : miny;
        maxy = y > maxy ? (int16_t)y : maxy;
    }
    // A remaining bit means that all four corners are beyond the same view plane or the same
    // window edge, so nothing of the child can show.
    if (codes_and || window_and)
        return false;
    // The result is the overlap of the side's bounding box with the current window: a box from x
    // 600 to 700 in a window from 0 to 639 gives 600 to 639.
    out->left = minx > cur->left ? minx : cur->left;
    out->top = miny > cur->top ? miny : cur->top;
    out->right = maxx < cur->right ? maxx : cur->right;
    out->bot = maxy < cur->bot ? maxy : cur->bot;
    return true;
}

// Equal edges count as within, so finding a segment again through the same window does not reopen
// it.
static bool window_within(const window_rect *a, const window_rect *b)
{
    return a->left >= b->left && a->top >= b->top && a->right <= b->right && a->bot <= b->bot;
}

// Each pass of the outer loop expands the entries known when it began; children found meanwhile
// are appended and wait for the next pass. A segment has one entry at most, found through
// render_pos, and a second sighting widens its window instead of adding another. The start segment
// must be a valid index.
void build_segment_list(int start_segnum)
{
    build_cube_tables();
    for (int i = 0; i <= Highest_segment_index; i++) {
        visited[i] = 0;
        visited2[i] = 0;
        render_pos[i] = -1;
    }
    std::memset(processed, 0, sizeof processed);

    Render_list[0] = (int16_t)start_segnum;
    Seg_depth[0] = 0;
    render_pos[start_segnum] = 0;
    visited[start_segnum] = 1;
    // Window edges are inclusive, hence width and height less one.
    render_windows[0] = window_rect{0, 0, (int16_t)(grd_curcanv->cv_bitmap.bm_w - 1),
                                    (int16_t)(grd_curcanv->cv_bitmap.bm_h - 1)};
    Orig_list_end = -1;
    int lcnt = 1, ecnt = 1, terminal = 0;
    bool full = false;

    // In full depth the pass count is only a backstop; the walk normally ends when a pass finds
    // nothing to expand or the list is full.
    const int depth_limit = Render_full_depth ? MAX_RENDER_SEGS : Render_depth;
    for (int l = 0; l < depth_limit && !full; l++) {
        // Reached only in full depth: notes how long the list was when the classic number of
        // passes was done.
        if (l == Render_depth)
            Orig_list_end = lcnt;
        int examined = 0;
        // The scan restarts at entry 0 in every pass, because a widened entry may lie anywhere in
        // the list.
        for (int scnt = 0; scnt < ecnt && !full; scnt++) {
            if (processed[scnt])
                continue;
            processed[scnt] = 1;
            int segnum = Render_list[scnt];
            if (segnum == -1)
                continue;
            examined++;
            const segment *seg = &Segments[segnum];

            int16_t child_list[MAX_SIDES_PER_SEGMENT];
            int n_children = 0;
            for (int c = 0; c < MAX_SIDES_PER_SEGMENT; c++) {
                int ch = seg->children[c];
                // Sides without a child or leading outside lack this flag, so the negative child
                // numbers stop here and are never used as an index.
                if (!(render_side_flags(seg, c) & RENDER_PAST_FLAG))
                    continue;
                if (!window_check && visited[ch])
                    continue;
                if (behind_check) {
                    // Repeating this for each side is cheap, as vertices already stamped in this
                    // frame are not rotated again.
                    rotate_list(8, seg->vertex_nums);
                    uint8_t codes_and = 0xff;
                    for (int k = 0; k < 4; k++)
                        codes_and &= Segment_points[seg->vertex_nums[Side_to_verts[c][k]]].codes;
                    // The side is skipped only if all four corners are behind the eye; one corner
                    // in front keeps it.
                    if (codes_and & CC_BEHIND)
                        continue;
                }
                child_list[n_children++] = (int16_t)c;
            }
            // Children are appended in this order, and drawing runs from the end of the list to
            // its start, so a side placed earlier is drawn later, over the others.
            if (new_seg_sorting && n_children)
                sort_seg_children(seg, n_children, child_list);

            for (int i = 0; i < n_children && !full; i++) {
                int c = child_list[i];
                int ch = seg->children[c];
                rotate_list(8, seg->vertex_nums);
                project_list(8, seg->vertex_nums);
                window_rect nw;
                if (!child_window(seg, c, &render_windows[scnt], &nw))
                    continue;
                int rp = render_pos[ch];
                if (rp != -1) {
                    window_rect *old = &render_windows[rp];
                    if (window_within(&nw, old))
                        continue;
                    // The stored window grows to enclose both views: {10, 10, 50, 50} with {40,
                    // 20, 80, 40} becomes {10, 10, 80, 50}. The enclosing box may cover pixels
                    // that neither view had.
                    old->left = nw.left < old->left ? nw.left : old->left;
                    old->top = nw.top < old->top ? nw.top : old->top;
                    old->right = nw.right > old->right ? nw.right : old->right;
                    old->bot = nw.bot > old->bot ? nw.bot : old->bot;
                    // The wider window may reveal more children, so the entry is opened again; it
                    // keeps its place and depth in the list.
                    processed[rp] = 0;
                    continue;
                }
                render_pos[ch] = (int16_t)lcnt;
                Render_list[lcnt] = (int16_t)ch;
                // The depth is the number of the pass that found the segment, so the start's
                // direct neighbours carry 0 just as the start does.
                Seg_depth[lcnt] = (int16_t)l;
                render_windows[lcnt] = nw;
                lcnt++;
                // The entry just added still counts. The walk stops in the middle of entry scnt,
                // which becomes the first terminal entry because its sides were not all followed.
                if (lcnt >= Render_seg_limit) {
                    full = true;
                    terminal = scnt;
                    break;
                }
                visited[ch] = 1;
            }
        }
        if (full)
            break;
        if (Render_full_depth && examined == 0)
            break;
        // Entries from here on were added in this pass and have not been expanded. If the first
        // pass adds three children, terminal becomes 1 and ecnt 4, so entries 1 to 3 are terminal
        // should the walk end now.
        terminal = ecnt;
        ecnt = lcnt;
    }

    // A walk that ended before the classic depth was passed has its whole list within it.
    if (Orig_list_end == -1 || Orig_list_end > lcnt)
        Orig_list_end = lcnt;
    if (Orig_list_end > RENDER_SEG_LIMIT)
        Orig_list_end = RENDER_SEG_LIMIT;
    N_render_segs = lcnt_save = lcnt;
    first_terminal_seg = scnt_save = terminal;
}

// ---- Object lists ----

// Appends an object to a list, chaining a continuation list when full.
static void add_obj_to_seglist(int objnum, int listnum)
{
    int n = listnum;
    for (;;) {
        int slot = 0;
        // The last slot never takes an object; it holds -1 or the link, so a list carries four
        // objects.
        while (slot < OBJS_PER_LIST - 1 && render_obj_list[n][slot] >= 0)
            slot++;
        int v = render_obj_list[n][slot];
        // Object numbers are zero or more and -1 is the end, so anything lower is a link: -900
        // leads to list 900.
        if (v < -1) {
            int k = -v;
            if (k >= Obj_lists_end) {
                _Int3(RENDER_SRC, 1732);
                return;
            }
            n = k;
            continue;
        }
        if (slot != OBJS_PER_LIST - 1) {
            render_obj_list[n][slot] = (int16_t)objnum;
            render_obj_list[n][slot + 1] = -1;
            return;
        }
        int k = FIRST_CONTINUATION_LIST;
        // A list whose first slot is -1 is free, which relies on build_object_lists having emptied
        // them all. When none is left, the object is not listed.
        while (k < Obj_lists_end && render_obj_list[k][0] != -1)
            k++;
        if (k >= Obj_lists_end) {
            _Int3(RENDER_SRC, 1761);
            return;
        }
        // The fifth object of list 3, with list 900 free, puts -900 in the last slot of list 3 and
        // starts list 900 with that object.
        render_obj_list[n][OBJS_PER_LIST - 1] = (int16_t)-k;
        render_obj_list[k][0] = (int16_t)objnum;
        render_obj_list[k][1] = -1;
        return;
    }
}

int sort_func(const sort_item *a, const sort_item *b)
{
    // The difference is taken in 64 bits, where two 32-bit distances cannot overflow. A negative
    // result means that a is nearer.
    int64_t d = (int64_t)a->dist - b->dist;
    const object *oa = &Objects[a->objnum], *ob = &Objects[b->objnum];
    int64_t sizes = (int64_t)oa->size + ob->size;
    // A weapon at 103 with size 2 and a robot at 100 with size 5 are 3 apart, less than 7, so the
    // weapon sorts as nearer and is drawn after the robot.
    if ((d < 0 ? -d : d) < sizes) {
        bool fa = oa->type == OBJ_FIREBALL || oa->type == OBJ_WEAPON;
        bool fb = ob->type == OBJ_FIREBALL || ob->type == OBJ_WEAPON;
        if (fa && !fb)
            return -1;
        if (fb && !fa)
            return 1;
    }
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

// sort_func is no strict weak order (the fireball rule is not transitive),
// so a library sort may read outside the array; insertion stays inside.
void sort_items(sort_item *items, int n, int (*cmp)(const sort_item *, const sort_item *))
{
    for (int i = 1; i < n; i++) {
        sort_item t = items[i];
        int j = i;
        // The strict comparison leaves items that compare equal in their former order.
        while (j > 0 && cmp(&t, &items[j - 1]) < 0) {
            items[j] = items[j - 1];
            j--;
        }
        items[j] = t;
    }
}

// The list index an object is drawn from: the lowest listed segment that a
// side of its sphere reaches into, through open sides and doorways.
static int migrate_object(const object *obj, int listnum)
{
    if (obj->type == OBJ_CNTRLCEN)
        return listnum;
    const segment *own = &Segments[obj->segnum];
    int cur = obj->segnum, index = listnum;
    // Another round follows only when index has dropped, so the loop must end, at entry 0 at the
    // latest.
    for (bool moved = true; moved;) {
        moved = false;
        uint32_t masks = get_seg_masks(&obj->pos, cur, obj->size);
        int sidemask = (masks >> 16) & 0xff;
        if (!sidemask)
            break;
        int best = index, best_seg = cur;
        for (int sn = 0; sn < MAX_SIDES_PER_SEGMENT; sn++) {
            if (!(sidemask & (1 << sn)))
                continue;
            int child = own->children[sn];
            if (child < 0)
                continue;
            if (own->sides[sn].wall_num != -1 && !(wall_is_doorway(const_cast<segment *>(own), sn) & WID_FLY_FLAG))
                continue;
            // The search covers only entries before the present one; a child listed later, or not
            // at all, does not move the object.
            for (int k = index - 1; k >= 0; k--)
                if (Render_list[k] == child) {
                    if (k < best) {
                        best = k;
                        best_seg = child;
                    }
                    break;
                }
        }
        if (best < index) {
            index = best;
            cur = best_seg;
            moved = true;
        }
    }
    return index;
}

// Advances list and slot past the object it returns, so the caller just repeats the call. A link
// switches to the first slot of the next list without returning anything.
int render_list_next(int *list, int *slot)
{
    while (*slot < OBJS_PER_LIST) {
        int v = render_obj_list[*list][*slot];
        if (v == -1)
            return -1;
        if (v < -1) {
            *list = -v;
            *slot = 0;
            continue;
        }
        (*slot)++;
        return v;
    }
    return -1;
}

// The objects of list entry i into sort_list (at most MAX_SORT_ITEMS).
static void collect_list(int i)
{
    n_sort_items = 0;
    int n = i, slot = 0;
    // The count is tested before the next object is fetched, which keeps sort_list within bounds.
    // Objects past the limit are not collected, and write_back_list then ends the list before
    // them.
    for (int v; n_sort_items < MAX_SORT_ITEMS && (v = render_list_next(&n, &slot)) != -1; n_sort_items++) {
        sort_list[n_sort_items].objnum = v;
        sort_list[n_sort_items].dist = vm_vec_dist_quick(&Objects[v].pos, &Viewer_eye);
    }
}

// Writes sort_list back into the slots of entry i, farthest first, and
// ends the list after it.
static void write_back_list(int i)
{
    int n = i, slot = 0;
    // sort_list runs from near to far, so it is read backwards: distances 10, 20, 30 are written
    // as 30, 20, 10.
    for (int k = n_sort_items - 1; k >= 0; k--) {
        // The slots are revisited in the order collect_list read them, so the links are still in
        // place and are followed, not overwritten.
        if (render_obj_list[n][slot] < -1) {
            n = -render_obj_list[n][slot];
            slot = 0;
        }
        render_obj_list[n][slot++] = (int16_t)sort_list[k].objnum;
    }
    if (slot < OBJS_PER_LIST)
        render_obj_list[n][slot] = -1;
}

// Filing must be complete before any sorting, because an object of a later entry can still move to
// an earlier one. Viewer_eye must already hold this frame's eye.
void build_object_lists(int n)
{
    for (int i = 0; i < MAX_OBJ_LISTS; i++)
        render_obj_list[i][0] = -1;

    for (int i = 0; i < n; i++) {
        int segnum = Render_list[i];
        if (segnum == -1)
            continue;
        // A broken chain ends after as many steps as there are objects.
        int steps = 0;
        for (int objnum = Segments[segnum].objects; objnum != -1 && steps < MAX_OBJECTS;
             objnum = Objects[objnum].next, steps++) {
            object *obj = &Objects[objnum];
            ASSERT(obj->segnum == segnum, "obj->segnum == segnum", RENDER_SRC);
            // Attached objects are left out because do_render_object draws them along with the
            // object they belong to.
            if (obj->flags & OF_ATTACHED)
                continue;
            add_obj_to_seglist(objnum, migrate_object(obj, i));
        }
    }

    for (int i = 0; i < n; i++) {
        if (Render_list[i] == -1)
            continue;
        collect_list(i);
        if (n_sort_items == 0)
            continue;
        sort_items(sort_list, n_sort_items, sort_func);
        write_back_list(i);
    }
}
