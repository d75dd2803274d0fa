// The engine's map module: the edge hash of the seen segments, its colours,
// the depth limit, the wireframe drawing with sorting and fading, and the
// engine's full-screen map.
#include "engine/ui/automap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/2d/pcx.h"
#include "engine/base/error.h"
#include "engine/base/key.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/base/datafiles.h"
#include "engine/g3/g3.h"
#include "engine/ui/uihooks.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gamesave.h"
#include "engine/gameplay/wall.h"
#include "engine/mem/mem.h"
#include "engine/render/segwalk.h"
#include "engine/ui/controls.h"
#include "engine/ui/gamefont.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "platform/plat.h"

// Draws the seen part of a level, or all of it under a map flag, as a wireframe and runs the
// full-screen map around it. automap_build_edge_list merges the outlines of segment sides into
// Edges, a hash table keyed by vertex pair; automap_apply_limit marks the edges beyond the depth
// limit, and draw_all_edges sorts and fades the rest for each frame. These steps share
// Automap_visited: nonzero means seen, and after limit_from_player its values serve as depths too.
// A rebuild loses the too-far marks, so the limit must be applied again after it.
automap_edge Edges[MAX_EDGES];
// Hashing leaves holes, so loops run up to and including Highest_edge_index and test EF_USED. -1
// means an empty table.
int Max_edges = MAX_EDGES, Num_edges, Highest_edge_index = -1;
// The map keys move SegmentLimit between 1 and Max_segments_away, the depth found from the
// player's segment.
int SegmentLimit = 1, Max_segments_away = 1;
static int Automap_cheat;
// Distances are 16.16 fixed point: 0xC80000 is 200 units.
fix ViewDist;
fix_matrix ViewMatrix;
fix_vector view_target;
const uint8_t player_rgb[8][3] = {{15, 15, 23}, {27, 0, 0},  {0, 23, 0},   {30, 11, 31},
                                  {31, 16, 0},  {24, 17, 6}, {14, 21, 12}, {29, 29, 0}};

// Hidden argument of add_one_edge: add_segment_edges sets it for the side in hand and clears it at
// the end.
static int Edge_flicker;
// Indices into Edges of the edges that wait for the depth sort, rebuilt for each frame.
static int16_t DrawingListBright[MAX_EDGES];

constexpr uint32_t PLAYER_FLAGS_MAP_ALL = 0x40;
constexpr uint32_t PLAYER_FLAGS_MAP_ALL_CHEAT = 0x200;

void automap_clear_visited(void)
{
    std::memset(Automap_visited, 0, sizeof Automap_visited);
}

void automap_set_max_edges(void)
{
    // Four slots a vertex, within 1..MAX_EDGES: 500 vertices ask for 2000. The lower bound matters
    // because add_one_edge takes a remainder by this value. It also fixes every edge's hash
    // position, so it must not change without a rebuild.
    Max_edges = Num_vertices * 4;
    if (Max_edges > MAX_EDGES)
        Max_edges = MAX_EDGES;
    if (Max_edges < 1)
        Max_edges = 1;
}

// ---- Colours, found once a build ----

enum map_colour {
    C_GREY,
    C_DOOR,
    C_KEY,
    C_NOTICE,
    C_SPECIAL,
    C_REACTOR,
    C_MAP1,
    C_MAP2,
    C_MAP3,
    C_PLAYER,
    C_UNSEEN,
    N_COLOURS
};
static const uint8_t Colour_rgb[N_COLOURS][3] = {
    {58, 58, 58}, {20, 62, 62}, {0, 30, 30}, {62, 0, 62},  {58, 54, 26}, {62, 32, 0},
    {0, 0, 62},   {0, 62, 0},   {62, 0, 62}, {62, 20, 20}, {0, 0, 50},
};
static int Colour_index[N_COLOURS];

static void find_colours(void)
{
    // Looked up anew for each build, since the indices depend on the palette in force.
    for (int i = 0; i < N_COLOURS; i++)
        Colour_index[i] = gr_find_closest_color(Colour_rgb[i][0], Colour_rgb[i][1], Colour_rgb[i][2]);
}

// Adds one side's edge, or joins it to the entry that another side already made for the same two
// vertices. Ordering the pair makes both directions meet: 10 to 7 and 7 to 10 both start at (7 * 5
// + 10) % Max_edges.
static void add_one_edge(int va, int vb, int color, int side, int segnum)
{
    int lo = va < vb ? va : vb, hi = va < vb ? vb : va;
    int start = (lo * 5 + hi) % Max_edges;
    int n = start;
    // num_faces of 0 marks a free slot, so the probe ends at a free slot or at the same pair.
    // Coming back to the start means neither exists.
    while (Edges[n].num_faces && !(Edges[n].verts[0] == lo && Edges[n].verts[1] == hi)) {
        n = (n + 1) % Max_edges;
        if (n == start)
            Error("Edge list full!");
    }
    automap_edge &e = Edges[n];
    if (!e.num_faces) {
        if (Num_edges >= Max_edges) {
            Int3();
            return;
        }
        e.verts[0] = (int16_t)lo;
        e.verts[1] = (int16_t)hi;
        e.num_faces = 1;
        // Assigning the flags, not or-ing them, also drops flicker and too-far marks left by an
        // earlier build.
        e.flags = EF_USED | EF_DEFINING;
        e.color = (uint8_t)color;
        e.sides[0] = (uint8_t)side;
        e.segnum[0] = (int16_t)segnum;
        Num_edges++;
        if (n > Highest_edge_index)
            Highest_edge_index = n;
    } else {
        // Grey never replaces another colour, so a door's outline survives the plain walls that
        // share its edges. Among other colours the last one added wins.
        if (color != Colour_index[C_GREY])
            e.color = (uint8_t)color;
        // An edge remembers four faces at most. Further ones can still change its colour but play
        // no part in the facing and distance tests.
        if (e.num_faces < 4) {
            e.sides[e.num_faces] = (uint8_t)side;
            e.segnum[e.num_faces] = (int16_t)segnum;
            e.num_faces++;
        }
    }
    // One flickering side is enough to make a shared edge flicker.
    if (Edge_flicker)
        e.flags |= EF_FLICKER;
}

static int seen(int segnum)
{
    // Accepts any number, so callers can pass -1 for a missing neighbour or player and get 0.
    return segnum >= 0 && segnum < 900 && Automap_visited[segnum];
}

static int is_3_or_7(int k)
{
    return k == 3 || k == 7;
}

// Picks a colour for each side of segment g and adds its outline. Later rules override earlier
// ones: the wall on the side, then the segment's special kind, then the map bits of the surface,
// then the player's own segment. A colour of -1 leaves the side out.
static void add_segment_edges(int g)
{
    segment *seg = &Segments[g];
    const int player_seg = ConsoleObject ? ConsoleObject->segnum : -1;
    for (int s = 0; s < MAX_SIDES_PER_SEGMENT; s++) {
        Edge_flicker = 0;
        const side &sd = seg->sides[s];
        int child = seg->children[s];
        int k1 = WALL_IS_DOORWAY(seg, s);
        int mapflags = sd.surface_kind & 0x1C;
        // n folds every negative child into -1, while child keeps its value for the test near the
        // end.
        int n = child >= 0 ? child : -1, e = -1, k2 = 0;
        if (n >= 0) {
            e = find_connect_side(seg, &Segments[n]);
            if (e >= 0) {
                // The bits of both faces are joined, so a mark on either one shows on the map from
                // both segments.
                mapflags |= Segments[n].sides[e].surface_kind & 0x1C;
                k2 = WALL_IS_DOORWAY(&Segments[n], e);
            }
        }
        int colour = -1;    // -1: not drawn
        int only_alone = 0; // a grey side drawn only without a neighbour
        const wall *w = sd.wall_num >= 0 ? &Walls[sd.wall_num] : nullptr;
        auto grey = [&](int alone) {
            colour = C_GREY;
            only_alone = alone;
        };
        if (!w)
            grey(1);
        else if (w->type == WALL_OPEN) {
        } else if (w->type == WALL_DOOR) {
            // A door that isn't closed keeps -1 and is left out unless a later rule gives it a
            // colour.
            if (w->state != WALL_DOOR_CLOSED) {
            } else if (n < 0)
                grey(1);
            else if (!(w->flags & WALL_DOOR_NOTICE)) {
                // Result 7 for both faces leaves the door out. Differing tmap_num2 leads to
                // grey(1), which isn't drawn either because a neighbour exists. Otherwise the door
                // gets its own colour, or the key colour when keys isn't 1.
                if (k1 == 7 && k2 == 7) {
                } else if (e < 0 || sd.tmap_num2 != Segments[n].sides[e].tmap_num2)
                    grey(1);
                else
                    colour = w->keys == 1 ? C_DOOR : C_KEY;
            } else if (!seen(g) || !seen(n))
                grey(0);
            else
                colour = w->keys == 1 ? C_NOTICE : C_KEY;
        } else if (w->type == WALL_ILLUSION) {
            // An illusion that is off isn't drawn. Until the segments on both sides are seen it
            // looks like a plain wall: grey(0) draws it even though there is a neighbour, so the
            // map doesn't give it away.
            if (w->flags & WALL_ILLUSION_OFF) {
            } else if (!seen(g) || (n >= 0 && !seen(n)))
                grey(0);
            else if (n < 0)
                colour = C_NOTICE;
            else if (k1 == 7 && k2 == 7) {
            } else if (is_3_or_7(k1) || is_3_or_7(k2))
                colour = C_NOTICE;
            else
                grey(0);
        } else if (w->type == WALL_CLOSED && n >= 0 && (is_3_or_7(k1) || is_3_or_7(k2))) {
        } else
            grey(1);
        // This replaces -1 as well, so such a segment shows all its sides, open ones included.
        if (seg->special == 2 || seg->special == 6)
            colour = C_SPECIAL;
        else if (seg->special == 3)
            colour = C_REACTOR;
        if (mapflags) {
            // The lowest set bit decides: 0x04 before 0x08 before 0x10.
            colour = mapflags & 0x04 ? C_MAP1 : mapflags & 0x08 ? C_MAP2 : C_MAP3;
            Edge_flicker = 1;
        } else if (colour == C_MAP1 || colour == C_MAP2 || colour == C_NOTICE || colour == C_KEY)
            Edge_flicker = 1;
        // The player's segment wins over everything above and flickers.
        if (g == player_seg) {
            colour = C_PLAYER;
            Edge_flicker = 1;
        }
        // A plain side between two segments is open space and would clutter the map. The test uses
        // child, not n, so a negative child other than -1 also counts as a neighbour here.
        int drawn = colour >= 0 && !(colour == C_GREY && only_alone && child != -1);
        if (drawn) {
            // Comes after the choice to draw, so it changes the colour but neither adds nor
            // removes a side. With the cheat flag alone, unseen segments keep their normal
            // colours.
            if ((Players[Player_num].flags & PLAYER_FLAGS_MAP_ALL) && !seen(g))
                colour = C_UNSEEN;
            int16_t v[4];
            get_side_verts(v, g, s);
            int c = Colour_index[colour];
            // The remainder closes the outline: the last edge runs from v[3] back to v[0].
            for (int i = 0; i < 4; i++)
                add_one_edge(v[i], v[(i + 1) % 4], c, s, g);
        }
    }
    Edge_flicker = 0;
}

// Rebuilds the table from nothing: looks up the colours, frees the slots, adds the sides of the
// chosen segments, then takes EF_DEFINING from grey edges inside nearly flat surfaces. Follow it
// with automap_apply_limit, as the new entries have no too-far marks.
void automap_build_edge_list(void)
{
    uint32_t pflags = Players[Player_num].flags;
    Automap_cheat = (pflags & PLAYER_FLAGS_MAP_ALL_CHEAT) ? 1 : 0;
    find_colours();
    for (int i = 0; i < Max_edges; i++) {
        Edges[i].flags &= (uint8_t)~EF_USED;
        // This is what frees the slot for add_one_edge; clearing EF_USED hides it from the loops.
        Edges[i].num_faces = 0;
    }
    Num_edges = 0;
    Highest_edge_index = -1;
    int all = Automap_cheat || (pflags & PLAYER_FLAGS_MAP_ALL);
    for (int g = 0; g <= Highest_segment_index && g < MAX_SEGMENTS; g++)
        if (Segments[g].segnum != -1 && (all || seen(g)))
            add_segment_edges(g);
    const int grey = Colour_index[C_GREY];
    // Needs the complete table, since a later segment can still add a face or a colour to an edge.
    // Coloured edges are passed over and keep their full outline.
    for (int i = 0; i <= Highest_edge_index; i++) {
        automap_edge &e = Edges[i];
        if (!(e.flags & EF_USED) || e.num_faces < 2 || e.color != grey)
            continue;
        bool flat = false;
        for (int a = 0; a < e.num_faces && !flat; a++)
            for (int b = a + 1; b < e.num_faces && !flat; b++) {
                // Two sides of one segment aren't compared; flatness is judged across neighbouring
                // segments.
                if (e.segnum[a] == e.segnum[b])
                    continue;
                const fix_vector *na = &Segments[e.segnum[a]].sides[e.sides[a]].normals[0];
                const fix_vector *nb = &Segments[e.segnum[b]].sides[e.sides[b]].normals[0];
                // 0xE667 is about 0.9, so normals within roughly 26 degrees of each other count as
                // one flat surface.
                flat = vm_vec_dot(na, nb) > 0xE667;
            }
        if (flat)
            e.flags &= (uint8_t)~EF_DEFINING;
    }
}

// An edge stays when at least one of its faces belongs to a segment with a depth of
// 1..SegmentLimit. With a limit of 3, faces at depths 5 and 3 keep it. A depth of 0 doesn't count
// as near.
void automap_apply_limit(void)
{
    for (int i = 0; i <= Highest_edge_index; i++) {
        automap_edge &e = Edges[i];
        if (!(e.flags & EF_USED))
            continue;
        e.flags |= EF_TOO_FAR;
        for (int f = 0; f < e.num_faces; f++)
            if (Automap_visited[e.segnum[f]] && Automap_visited[e.segnum[f]] <= SegmentLimit) {
                e.flags &= (uint8_t)~EF_TOO_FAR;
                break;
            }
    }
}

// ---- Drawing ----

static void draw_edge(automap_edge &e, int colour)
{
    gr_setcolor(colour);
    // Lines are drawn from copies, so the rotated points that other edges and the sort still read
    // stay as they are whatever g3_draw_line does to its arguments.
    g3_point p0 = Segment_points[e.verts[0]], p1 = Segment_points[e.verts[1]];
    g3_draw_line(&p0, &p1);
}

// Draws in two passes. Edges with all faces toward the viewer go out at once in a dim shade;
// silhouettes and edges facing away are collected, sorted and drawn over them with fading by depth
// and height.
static void draw_all_edges(void)
{
    int n = 0;
    fix min_z = 0x7FFFFFFF;
    for (int i = 0; i <= Highest_edge_index; i++) {
        automap_edge &e = Edges[i];
        if (!(e.flags & EF_USED) || (e.flags & EF_TOO_FAR))
            continue;
        int cc = rotate_list(2, e.verts);
        const g3_point &p1 = Segment_points[e.verts[1]];
        // Taken before the skip below, so edges that aren't drawn also count toward the nearest
        // depth, which later sets the far cut-off.
        if (p1.vec.z < min_z)
            min_z = p1.vec.z;
        if (cc & 0xFF00)
            continue;
        int facing = 0, away = 0;
        for (int f = 0; f < e.num_faces; f++) {
            const fix_vector *norm = &Segments[e.segnum[f]].sides[e.sides[f]].normals[0];
            if (g3_check_normal_facing(&Vertices[e.verts[0]], norm))
                facing = 1;
            else
                away = 1;
        }
        // One face toward the viewer and one away makes a silhouette. It is kept even without
        // EF_DEFINING, so a smooth surface still shows its outline.
        if (facing && away) {
            DrawingListBright[n++] = (int16_t)i;
            continue;
        }
        // An edge inside a flat surface and not on the outline is dropped here.
        if (!(e.flags & EF_DEFINING))
            continue;
        if (facing)
            draw_edge(e, gr_fade_table[8 * 256 + e.color]);
        else
            DrawingListBright[n++] = (int16_t)i;
    }
    if (min_z < 0)
        min_z = 0;
    // Shell sort, farthest first.
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = gap; i < n; i++)
            for (int j = i - gap; j >= 0; j -= gap) {
                // Compares the depth of each edge's first vertex, already rotated above, in
                // descending order so that near edges are drawn over far ones.
                fix a = Segment_points[Edges[DrawingListBright[j]].verts[0]].vec.z;
                fix b = Segment_points[Edges[DrawingListBright[j + gap]].verts[0]].vec.z;
                if (a >= b)
                    break;
                int16_t t = DrawingListBright[j];
                DrawingListBright[j] = DrawingListBright[j + gap];
                DrawingListBright[j + gap] = t;
            }
    const fix_vector *ppos = ConsoleObject ? &ConsoleObject->pos : nullptr;
    for (int i = 0; i < n; i++) {
        automap_edge &e = Edges[DrawingListBright[i]];
        // 0x3E80000 is 1000 units: an edge that far behind the nearest depth is left out.
        if (Segment_points[e.verts[0]].vec.z >= min_z + 0x3E80000)
            continue;
        int d = 0;
        if (ppos) {
            fix_vector c;
            compute_segment_center(&c, &Segments[e.segnum[0]]);
            // Height difference in whole units; every 5 units up or down cost one shade.
            int dy = (c.y - ppos->y) / F1_0;
            d = (dy < 0 ? -dy : dy) / 5;
        }
        // Adds up to about half the range for distance in segments. At depth 4 of 8, 4 * 31 / 8 =
        // 15 adds 7; with a height difference of 30 units adding 6, d is 13 and fade row 18 is
        // used.
        int depth = Automap_visited[e.segnum[0]] * 31;
        if (Max_segments_away)
            depth /= Max_segments_away;
        d += depth / 2;
        // Keeps the row within 0..31 and the flicker's divisor at 1 or more.
        if (d > 31)
            d = 31;
        // Draws a new shade each frame from the computed one up to the nearest: d = 13 gives
        // 0..18, so rows 13..31.
        if (e.flags & EF_FLICKER)
            d = std::rand() % (32 - d);
        draw_edge(e, gr_fade_table[(31 - d) * 256 + e.color]);
    }
}

// Puts the eye ViewDist behind view_target along the view direction. The g3 frame stays open so
// the caller can add objects in the same view, and the caller must end it with g3_end_frame.
void automap_draw_view(void)
{
    render_start_frame();
    g3_start_frame();
    fix_vector eye;
    vm_vec_scale_add(&eye, &view_target, &ViewMatrix.fvec, -ViewDist);
    g3_set_view_matrix(&eye, &ViewMatrix, 0x9000);
    draw_all_edges();
}

// ---- The engine's full-screen map ----

static canvas *Map_pages[2];
// The map window inside each page. Clearing it leaves the page's background and texts around it
// untouched.
static canvas *Map_drawing[2];
static int Current_page;
static canvas *Name_canv;

// Returns a new canvas with the text at double height, which the caller must free with
// gr_free_canvas. The current canvas is the same afterwards as before.
static canvas *print_to_canvas(const char *text, font *f, int fg, int bg)
{
    canvas *old = grd_curcanv;
    // The size query works on the current canvas's font, so a bare canvas that holds just the font
    // stands in while measuring.
    canvas probe{};
    probe.cv_font = f;
    grd_curcanv = &probe;
    int w, h, aw;
    gr_get_string_size(text, &w, &h, &aw);
    grd_curcanv = old;
    // An empty text would otherwise ask for a canvas of zero width.
    if (w < 1)
        w = 1;
    canvas *temp = gr_create_canvas(w, h * 2);
    gr_set_current_canvas(temp);
    // Pixels the text doesn't cover stay 255; the finished canvas is then pasted with gr_bitmapm.
    gr_clear_canvas(255);
    gr_set_curfont(f);
    gr_set_fontcolor(fg, bg);
    gr_string(0, 0, text);
    // Every row doubled, bottom up.
    bitmap &b = temp->cv_bitmap;
    // The stretch happens in place, so it must run upward: with h = 3, row 2 goes to 5 and 4, row
    // 1 to 3 and 2. From the top, row 0 would overwrite row 1 before it was read.
    for (int y = h - 1; y >= 0; y--) {
        std::memcpy(b.bm_data + (size_t)(2 * y + 1) * b.bm_rowsize, b.bm_data + (size_t)y * b.bm_rowsize, (size_t)w);
        std::memcpy(b.bm_data + (size_t)(2 * y) * b.bm_rowsize, b.bm_data + (size_t)y * b.bm_rowsize, (size_t)w);
    }
    gr_set_current_canvas(old);
    return temp;
}

static void create_name_canv(void)
{
    char name[160];
    int n = 0;
    // The number prefix appears for positive levels; otherwise n stays 0 and the name starts the
    // string.
    if (Current_level_num > 0)
        n = std::snprintf(name, sizeof name, "%s %i: ", Text_string[377], Current_level_num);
    std::snprintf(name + n, sizeof name - (size_t)n, "%s", Current_level_name);
    Name_canv = print_to_canvas(name, Gamefonts[4], gr_find_closest_color(0, 62, 0), -1);
}

static void page_text(int x, int y, const char *text, font *f)
{
    // The text goes on both pages, since they are shown in turn. The second page is left as the
    // current canvas, so a caller that goes on drawing must set its own.
    canvas *c = print_to_canvas(text, f, gr_find_closest_color(40, 40, 40), -1);
    for (canvas *page : Map_pages) {
        gr_set_current_canvas(page);
        gr_bitmapm(x, y, &c->cv_bitmap);
    }
    gr_free_canvas(c);
}

void modex_print_message(int x, int y, const char *text)
{
    // Null pages mean the full-screen map isn't open, and the message is dropped.
    if (!Map_pages[0])
        return;
    page_text(x, y, text, Gamefonts[1]);
    gr_set_current_canvas(Map_drawing[Current_page]);
}

static void draw_object_sphere(const object *obj, fix size, int colour)
{
    g3_point p;
    g3_rotate_point(&p, &obj->pos);
    gr_setcolor(colour);
    g3_draw_sphere(&p, size);
}

static void draw_player(const object *obj)
{
    const uint8_t *c = player_rgb[Player_num];
    // The table's components reach 31; doubling brings them to the range of the other map colours.
    int colour = gr_find_closest_color(c[0] * 2, c[1] * 2, c[2] * 2);
    draw_object_sphere(obj, obj->size, colour);
    g3_point a, b, t;
    fix_vector v;
    g3_rotate_point(&a, &obj->pos);
    // The arrow's tip lies three sizes ahead. The loop below draws two barbs from it to points two
    // sizes ahead and one size to either side, and a last line two sizes long shows which way is
    // up.
    vm_vec_scale_add(&v, &obj->pos, &obj->orientation.fvec, obj->size * 3);
    g3_rotate_point(&t, &v);
    gr_setcolor(colour);
    g3_point a2 = a, t2 = t;
    g3_draw_line(&a2, &t2);
    for (int sgn = -1; sgn <= 1; sgn += 2) {
        vm_vec_scale_add(&v, &obj->pos, &obj->orientation.fvec, obj->size * 2);
        vm_vec_scale_add2(&v, &obj->orientation.rvec, obj->size * sgn);
        g3_rotate_point(&b, &v);
        g3_point t3 = t;
        g3_draw_line(&t3, &b);
    }
    vm_vec_scale_add(&v, &obj->pos, &obj->orientation.uvec, obj->size * 2);
    g3_rotate_point(&b, &v);
    a2 = a;
    g3_draw_line(&a2, &b);
}

// Draws one frame into the other page and shows it. Objects come after the wireframe and use its
// still open g3 frame; the level name comes last, on the whole page and not in the map window.
static void draw_automap(void)
{
    Current_page = !Current_page;
    gr_set_current_canvas(Map_drawing[Current_page]);
    gr_clear_canvas(0);
    automap_draw_view();
    if (ConsoleObject)
        draw_player(ConsoleObject);
    for (int i = 0; i <= Highest_object_index; i++) {
        const object *o = &Objects[i];
        // Type 3 objects are drawn wherever they are; the type 7 objects below need their segment
        // to be seen and are drawn at four times their size.
        if (o->type == 3)
            draw_object_sphere(o, o->size, gr_find_closest_color(0, 62, 0));
        else if (o->type == 7 && (o->id >= 4 && o->id <= 6) && seen(o->segnum)) {
            int c = o->id == 5   ? gr_find_closest_color(126, 10, 10)
                    : o->id == 6 ? gr_find_closest_color(126, 126, 20)
                                 : gr_find_closest_color(10, 10, 126);
            draw_object_sphere(o, o->size * 4, c);
        }
    }
    g3_end_frame();
    gr_set_current_canvas(Map_pages[Current_page]);
    if (Name_canv)
        gr_bitmapm(5, 5, &Name_canv->cv_bitmap);
    gr_show_canvas(Map_pages[Current_page]);
}

static void limit_from_player(void)
{
    if (!ConsoleObject)
        return;
    // Passes Automap_visited along to be used as depths from here on, and opens the limit fully.
    // The edge list has to be built already, because the limit works on its entries.
    int depth = set_segment_depths(ConsoleObject->segnum, Automap_visited);
    SegmentLimit = Max_segments_away = depth;
    automap_apply_limit();
}

// Runs the whole map as its own loop with game time stopped, and returns after it is closed. The
// canvas, the pages and the clock are put back at the end, so a way out of the loop has to go
// through done and not a return.
void do_automap(int key_code)
{
    (void)key_code;
    if (!ConsoleObject)
        return;
    int stopped = 1;
    Ui_game.stop_time();
    canvas *old_canvas = grd_curcanv; // the map's pages are freed at its end
    create_name_canv();
    // Before the build, because the table size decides where edges hash.
    automap_set_max_edges();
    gr_set_mode(6); // 320 x 400; both pages lie in its one frame
    // The screen stays dark while the pages are filled; the palette is loaded after the first
    // finished frame.
    gr_palette_clear();
    for (int i = 0; i < 2; i++) {
        Map_pages[i] = gr_create_sub_canvas(&grd_curscreen->sc_canvas, 0, 0, 320, 400);
        Map_drawing[i] = gr_create_sub_canvas(Map_pages[i], 16, 69, 288, 272);
    }
    bitmap background{};
    char path[512];
    uint8_t pal[768];
    int err = pcx_read_bitmap(zol_data_path("MAP.PCX", path, sizeof path), &background, BM_LINEAR, pal);
    if (err) {
        std::printf("File %s - PCX error: %s\n", "MAP.PCX", pcx_errormsg(err));
        Error("File %s - PCX error: %s", "MAP.PCX", pcx_errormsg(err));
    }
    for (canvas *page : Map_pages) {
        gr_set_current_canvas(page);
        gr_bitmap(0, 0, &background);
    }
    // gr_bitmap has put the picture on both pages, so its pixels aren't needed any longer.
    mem_free(background.bm_data);
    page_text(40, 22, Text_string[374], Gamefonts[0]);
    page_text(70, 353, Text_string[375], Gamefonts[4]);
    page_text(70, 369, Text_string[376], Gamefonts[4]);
    page_text(70, 385, Text_string[546], Gamefonts[4]);

    automap_build_edge_list();
    // ViewDist outlives the map, so a zoom chosen earlier returns at the next opening; 200 units
    // apply when it is still 0.
    if (!ViewDist)
        ViewDist = 0xC80000;
    ViewMatrix = ConsoleObject->orientation;
    // With 65536 to the full turn, 9000 is a tilt of about 49 degrees from the player's own
    // orientation.
    fix_angles ta{9000, 0, 0};
    view_target = ConsoleObject->pos;
    limit_from_player();

    // The held map control: within 0x4001 after opening it does not close
    // the map; held longer, its release closes it (and Esc does not).
    fix opened = timer_get_fixed_seconds();
    int held_open = Controls.map_held != 0, held_long = 0;
    int first = 1, done = 0;
    while (!done) {
        fix start = timer_get_fixed_seconds();
        controls_read_all();
        int held = Controls.map_held != 0;
        // Time is in 16.16 seconds, so 0x4001 is just over a quarter of a second.
        if (held_open && !held_long && held && start - opened > 0x4001)
            held_long = 1;
        // The order counts: a long hold closes on release, a short one just ends the opening
        // press, and a new press is looked at after that. The release of the opening press
        // therefore can't close the map by accident.
        if (held_long && !held)
            done = 1;
        else if (held_open && !held)
            held_open = 0; // released early: the next new press closes
        else if (!held_open && Controls.map_presses)
            done = 1;
        // Empties the key queue in each pass, so several presses between two frames all take
        // effect.
        for (int key; (key = key_inkey()) != 0;) {
            if (key == KEY_ESC && !held_long)
                done = 1;
            else if (key == 12 && SegmentLimit > 1) {
                SegmentLimit--;
                automap_apply_limit();
            } else if (key == 13 && SegmentLimit < Max_segments_away) {
                SegmentLimit++;
                automap_apply_limit();
            } else if (key == (KEY_ALTED | 0x21) && Cheats_enabled) {
                // The cheat flag is lent to the build and the old flags return right after it, so
                // the player's state is unchanged.
                uint32_t f = Players[Player_num].flags;
                Players[Player_num].flags |= PLAYER_FLAGS_MAP_ALL_CHEAT;
                automap_build_edge_list();
                Players[Player_num].flags = f;
                automap_apply_limit();
            } else if (key == 0xB7)
                Ui_game.screenshot(1);
            else if (key == 0x0E)
                Int3();
            else if (key == 0x821) {
                // Marks the segments 0..899 as seen. The build then takes them all, and
                // limit_from_player turns the plain marks into depths and raises the limit to
                // match.
                for (int g = 0; g <= Highest_segment_index && g < 900; g++)
                    Automap_visited[g] = 1;
                automap_build_edge_list();
                limit_from_player();
            }
        }
        if (Controls.primary_presses) {
            view_target = ConsoleObject->pos;
            ViewDist = 0xC80000;
            ta = fix_angles{9000, 0, 0};
        }
        // Forward thrust brings the eye closer. The result may leave the range here and is clamped
        // before the frame is drawn.
        ViewDist -= Controls.thrust * 1500;
        // The cast wraps the sum at a full turn. A heading of 1150 adds 1150 * 65536 / 115000 =
        // 655; bank has twice the divisor and so turns at half the rate.
        ta.h = (fixang)(ta.h + Controls.heading * 65536 / 115000);
        ta.p = (fixang)(ta.p + Controls.pitch * 65536 / 115000);
        ta.b = (fixang)(ta.b + Controls.bank * 65536 / 230000);
        fix_matrix tm;
        vm_angles_2_matrix(&tm, &ta);
        // The angles are applied on top of the player's orientation, so the map opens relative to
        // where the player faces, not to the world axes.
        vm_matrix_x_matrix(&ViewMatrix, &ConsoleObject->orientation, &tm);
        if (Controls.lift || Controls.slide) {
            fix_vector moved = view_target;
            vm_vec_scale_add2(&moved, &ViewMatrix.uvec, Controls.lift * 350);
            vm_vec_scale_add2(&moved, &ViewMatrix.rvec, Controls.slide * 350);
            // A move that would take the target more than 1000 units from the player is dropped
            // whole, leaving the old target.
            if (vm_vec_dist_quick(&moved, &ConsoleObject->pos) <= 0x3E80000)
                view_target = moved;
        }
        // Zoom stays within 100..2000 units.
        if (ViewDist < 0x640000)
            ViewDist = 0x640000;
        if (ViewDist > 0x7D00000)
            ViewDist = 0x7D00000;
        draw_automap();
        if (first) {
            gr_palette_load(gr_palette);
            first = 0;
        }
        // 936 / 65536 is about 14 ms, which holds the loop to around 70 frames a second and keeps
        // the speed of the controls even.
        while (timer_get_fixed_seconds() - start < 936)
            plat_sleep_ms(1);
        if (plat_pump())
            done = 1;
    }
    // Restored before the pages go, so the current canvas never points at freed memory.
    gr_set_current_canvas(old_canvas);
    for (int i = 0; i < 2; i++) {
        // The map window was cut from the page, so it is freed first. The null pointers tell
        // modex_print_message that the map is closed.
        gr_free_sub_canvas(Map_drawing[i]);
        gr_free_sub_canvas(Map_pages[i]);
        Map_pages[i] = Map_drawing[i] = nullptr;
    }
    gr_free_canvas(Name_canv);
    Name_canv = nullptr;
    // Drops keys and presses left over from the map so they don't act in the game.
    Game_flow.flush_inputs();
    if (stopped)
        Ui_game.start_time();
}
