// Level files for tests and their predicted level report.
#include "tests/support/writers/level_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/base/lebytes.h"
#include "engine/world/gamemine.h"
#include "engine/world/gamesave.h"
#include "engine/gameplay/wall.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/packer.h"

// Turns level descriptions into level files, builds such descriptions from cubes, walls and
// objects, and predicts the report for them. The usual path is a cube builder, then joins, walls
// and objects, then lw_build; lw_load and lw_compute_sides send the built bytes through the
// engine's loaders and so overwrite its global level. Segments, vertices, walls and triggers refer
// to one another by their position in the level's vectors, so these must not be reordered once
// something points at them. Record sizes and offsets are shared between the write functions,
// lw_build and lw_predict_report.
static std::vector<uint8_t> fixture_brain_bytes(void);

static void vec(ByteWriter &w, const fix_vector &v)
{
    w.i32(v.x).i32(v.y).i32(v.z);
}

// A side takes 80 bytes: 8 for type, pad, wall and textures, 48 for the four uvl triples and 24
// for the two normals. The report's side checksum depends on this layout.
static void write_side(ByteWriter &w, const lw_side &s)
{
    w.u8(s.type).u8(s.pad).i16(s.wall_num).i16(s.tmap).u16(s.tmap2);
    for (int c = 0; c < 4; c++)
        w.i32(s.uvl[c][0]).i32(s.uvl[c][1]).i32(s.uvl[c][2]);
    vec(w, s.normals[0]);
    vec(w, s.normals[1]);
}

// A segment takes 536 bytes: 4 of numbers, six sides of 80, the children at 484, the vertices at
// 496 and the light at 512. lw_build writes 536 as the record size and lw_predict_report reads by
// these offsets, so a field added here has to be followed in both.
static void write_segment(ByteWriter &w, const lw_segment &s)
{
    w.i16(s.segnum).i16(s.group);
    for (const lw_side &sd : s.sides)
        write_side(w, sd);
    for (int16_t c : s.children)
        w.i16(c);
    for (int16_t v : s.verts)
        w.i16(v);
    w.i32(s.static_light);
    w.bytes(s.extra, 12);
    w.i16(s.objects).i16(s.value);
    // The 14 extra bytes lie in two places: the first 12 follow the light at 516, the last 2 come
    // after objects and value, at 532.
    w.bytes(s.extra + 12, 2);
    w.u8(s.special).u8(s.matcen_num);
}

static void write_object(ByteWriter &w, const lw_object &o, int version)
{
    w.u8(o.type).u8(o.id).u8(o.control).u8(o.movement).u8(o.render).u8(o.flags);
    w.i16(o.segnum).i16(o.rp_word);
    vec(w, o.pos);
    vec(w, o.orient.rvec);
    vec(w, o.orient.uvec);
    vec(w, o.orient.fvec);
    w.i32(o.size).i32(o.shields);
    vec(w, o.last_pos);
    w.u8(o.contains_type).u8(o.contains_id).u8(o.contains_count);
    w.i16(o.stoneskin).i16(o.rp_word2).i32(o.rp_value);
    for (int32_t v : o.rp_values)
        w.i32(v);
    // The flags word exists from version 41 on. It makes the fixed part 205 bytes instead of 201,
    // and the three blocks below start right after it.
    if (version >= 41)
        w.u32(o.zol_flags);
    // The blocks carry no length of their own. A reader derives the lengths from movement, control
    // and render, so a block of the wrong size shifts everything that follows it.
    w.bytes(o.movement_data).bytes(o.control_data).bytes(o.render_data);
}

std::vector<uint8_t> lw_build(const lw_level &L, lw_layout *layout)
{
    lw_layout lay;
    ByteWriter w;
    // The header is 20 bytes. The word at 8 is the offset of the mine block, which follows at
    // once, hence 20; the word at 12 is the offset of the game block, not known yet and patched
    // below.
    w.str("LVLP").i32(0).i32(20).i32(0).i32(0);

    // Mine block: file info, texture names, vertices, segments.
    lay.mine_info = w.size();
    // The file info is reserved as zeros and filled in after the tables, because it holds offsets
    // that are known only once those are written.
    w.zeros(144);
    lay.textures = w.size();
    for (const std::string &t : L.textures)
        w.fixed_str(t, 13);
    lay.vertices = w.size();
    for (const fix_vector &v : L.vertices)
        vec(w, v);
    lay.segments = w.size();
    for (const lw_segment &s : L.segments)
        write_segment(w, s);
    {
        std::vector<uint8_t> &b = w.b;
        size_t m = lay.mine_info;
        b[m] = 0x84;
        b[m + 1] = 0x28;
        b[m + 2] = (uint8_t)L.mine_version;
        b[m + 3] = (uint8_t)(L.mine_version >> 8);
        patch_u32(b, m + 4, 144);
        patch_u32(b, m + 8, -1);
        patch_u32(b, m + 16, -1);
        // The tables are described by offset, count and record size: segments at 24, 28 and 32,
        // vertices at 60, 64 and 68, textures at 72, 76 and 80. Offsets count from the start of
        // the file, not of the block.
        patch_u32(b, m + 24, (int32_t)lay.segments);
        patch_u32(b, m + 28, (int32_t)L.segments.size());
        patch_u32(b, m + 32, 536);
        patch_u32(b, m + 60, (int32_t)lay.vertices);
        patch_u32(b, m + 64, (int32_t)L.vertices.size());
        patch_u32(b, m + 68, 12);
        patch_u32(b, m + 72, (int32_t)lay.textures);
        patch_u32(b, m + 76, (int32_t)L.textures.size());
        patch_u32(b, m + 80, 13);
    }

    // Game block.
    lay.game_info = w.size();
    // Fills the header word that was left at 0; game_offset reads it back when a level is loaded.
    patch_u32(w.b, 12, (int32_t)lay.game_info);
    w.zeros(119);
    lay.name = w.size();
    w.str(L.level_name).u8(0);
    w.u16((uint32_t)L.pof_names.size());
    lay.pof_names = w.size();
    for (const std::string &p : L.pof_names)
        w.fixed_str(p, 13);
    size_t pof_end = w.size();
    // Objects differ in length, so the start of each one is recorded. objects_end closes the last,
    // which lets the report work out every length by subtraction.
    for (const lw_object &o : L.objects) {
        lay.objects.push_back(w.size());
        write_object(w, o, L.game_version);
    }
    lay.objects_end = w.size();
    lay.walls = w.size();
    // A wall takes 24 bytes: four 32-bit fields, six single bytes and a 16-bit pad. The report
    // hashes the first 22 and so leaves the pad out.
    for (const lw_wall &x : L.walls)
        w.i32(x.segnum)
            .i32(x.sidenum)
            .i32(x.hps)
            .i32(x.linked_wall)
            .u8(x.type)
            .u8(x.flags)
            .u8(x.state)
            .u8((uint8_t)x.trigger)
            .u8((uint8_t)x.clip_num)
            .u8(x.keys)
            .i16(x.pad);
    lay.doors = w.size();
    for (const lw_door &d : L.doors)
        w.i32(d.n_parts).i16(d.front[0]).i16(d.front[1]).i16(d.back[0]).i16(d.back[1]).i32(d.time);
    lay.triggers = w.size();
    // A trigger takes 54 bytes: 14 of fixed fields, then ten segment and ten side numbers. The
    // arrays are written whole, whatever num_links says, so that the record size stays constant.
    for (const lw_trigger &t : L.triggers) {
        w.u8(t.type).i16(t.flags).i32(t.value).i32(t.time).u8(t.link_num).i16(t.num_links);
        for (int16_t s : t.seg)
            w.i16(s);
        for (int16_t s : t.side)
            w.i16(s);
    }
    lay.control = w.size();
    for (const lw_control &c : L.control) {
        w.i16(c.num_links);
        for (int16_t s : c.seg)
            w.i16(s);
        for (int16_t s : c.side)
            w.i16(s);
    }
    lay.matcens = w.size();
    for (const lw_matcen &m : L.matcens)
        w.i32(m.robot_flags).i32(m.hit_points).i32(m.interval).i16(m.segnum).i16(m.fuelcen_num);
    {
        std::vector<uint8_t> &b = w.b;
        size_t g = lay.game_info;
        b[g] = 0x05;
        b[g + 1] = 0x67;
        b[g + 2] = (uint8_t)L.game_version;
        b[g + 3] = (uint8_t)(L.game_version >> 8);
        patch_u32(b, g + 4, 119);
        patch_u32(b, g + 27, (int32_t)pof_end);
        // Writes one table entry of the game info. An empty table gets offset -1 and count 0
        // instead of an offset that would point at the next table.
        auto table = [&](size_t at, size_t off, size_t n, int recsize) {
            patch_u32(b, g + at, n ? (int32_t)off : -1);
            patch_u32(b, g + at + 4, (int32_t)n);
            patch_u32(b, g + at + 8, recsize);
        };
        // The record size is 0 for objects because their records have no common size. The test for
        // emptiness keeps objects[0] from being read when there are none.
        table(35, lay.objects.empty() ? 0 : lay.objects[0], L.objects.size(), 0);
        table(47, lay.walls, L.walls.size(), 24);
        table(59, lay.doors, L.doors.size(), 16);
        table(71, lay.triggers, L.triggers.size(), 54);
        table(95, lay.control, L.control.size(), 42);
        table(107, lay.matcens, L.matcens.size(), 16);
    }
    lay.size = w.size();
    if (layout)
        *layout = lay;
    return w.b;
}

// Vertex positions of the cube row (n cubes).
static fix_vector lw_cube_vertex(int plane, int corner)
{
    static const int xy[4][2] = {{10, 10}, {10, -10}, {-10, -10}, {-10, 10}};
    // Coordinates are 16.16 fixed point and planes lie 20 units apart: plane 2, corner 1 is (10,
    // -10, 40).
    return fix_vector{xy[corner][0] * 65536, xy[corner][1] * 65536, plane * 20 * 65536};
}

// Lines n cubes up along z. Neighbours share a plane of four vertices, so 5 cubes need 6 planes
// and 24 vertices, and cube i uses vertices 4i to 4i + 7.
lw_level lw_cube_row(int n)
{
    lw_level L;
    L.textures = {"rock01"};
    for (int p = 0; p <= n; p++)
        for (int c = 0; c < 4; c++)
            L.vertices.push_back(lw_cube_vertex(p, c));
    // Inward normals of the six sides.
    static const fix_vector normals[6] = {{65536, 0, 0}, {0, -65536, 0}, {-65536, 0, 0},
                                          {0, 65536, 0}, {0, 0, -65536}, {0, 0, 65536}};
    for (int i = 0; i < n; i++) {
        lw_segment s;
        s.segnum = (int16_t)i;
        for (int v = 0; v < 4; v++) {
            s.verts[v] = (int16_t)(4 * i + v);
            s.verts[v + 4] = (int16_t)(4 * (i + 1) + v);
        }
        for (int k = 0; k < 6; k++) {
            // The normals also show the side order used throughout: 0 lies at -x, 1 at +y, 2 at
            // +x, 3 at -y (the floor), 4 at +z and 5 at -z.
            s.sides[k].normals[0] = s.sides[k].normals[1] = normals[k];
            for (int c = 0; c < 4; c++) {
                s.sides[k].uvl[c][0] = (c == 1 || c == 2) ? 65536 : 0;
                s.sides[k].uvl[c][1] = (c >= 2) ? 65536 : 0;
                // The third value differs for each segment and side, so swapped sides change the
                // checksum: segment 2, side 3 gets 0x8203.
                s.sides[k].uvl[c][2] = 0x8000 + i * 0x100 + k;
            }
        }
        // Side 4 leads to the next cube and side 5 to the previous one; -1 closes both ends of the
        // row.
        s.children[4] = (int16_t)(i + 1 < n ? i + 1 : -1);
        s.children[5] = (int16_t)(i > 0 ? i - 1 : -1);
        s.static_light = 0x10000 + i;
        L.segments.push_back(s);
    }
    return L;
}

// The mine builder.

lw_level lw_cube_block(int nx, int ny, int nz)
{
    // The block is centred on x and y and starts at z = 0: with nx = 2 the vertices lie at x =
    // -20, 0 and 20. Unlike in the cube row, the sides keep the defaults of lw_side, so normals
    // have to come from lw_compute_sides.
    lw_level L;
    L.textures = {"rock01"};
    // Numbers a grid point with x running fastest, over one point more than there are cubes: in a
    // 2 x 2 x 2 block, point (1, 1, 1) is 1 + 3 * (1 + 3 * 1) = 13.
    auto vid = [&](int i, int j, int k) { return (int16_t)(i + (nx + 1) * (j + (ny + 1) * k)); };
    for (int k = 0; k <= nz; k++)
        for (int j = 0; j <= ny; j++)
            for (int i = 0; i <= nx; i++)
                L.vertices.push_back(fix_vector{(i * 20 - nx * 10) * F1_0, (j * 20 - ny * 10) * F1_0, k * 20 * F1_0});
    // Returns -1 for a place outside the block, which is also the value for "no neighbour", so the
    // children of the outer cubes need no test of their own.
    auto sid = [&](int a, int b, int c) -> int16_t {
        if (a < 0 || b < 0 || c < 0 || a >= nx || b >= ny || c >= nz)
            return -1;
        return (int16_t)(a + nx * (b + ny * c));
    };
    static const int xy[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (int c = 0; c < nz; c++)
        for (int b = 0; b < ny; b++)
            for (int a = 0; a < nx; a++) {
                lw_segment s;
                s.segnum = sid(a, b, c);
                for (int p = 0; p < 2; p++)
                    for (int q = 0; q < 4; q++)
                        s.verts[4 * p + q] = vid(a + xy[q][0], b + xy[q][1], c + p);
                // The neighbours are listed in side order: -x, +y, +x, -y, +z, -z.
                const int16_t ch[6] = {sid(a - 1, b, c), sid(a, b + 1, c), sid(a + 1, b, c),
                                       sid(a, b - 1, c), sid(a, b, c + 1), sid(a, b, c - 1)};
                for (int k = 0; k < 6; k++)
                    s.children[k] = ch[k];
                L.segments.push_back(s);
            }
    return L;
}

// Gives the corners of each side the texture coordinates (0,0), (1,0), (1,1) and (0,1), and a
// light made from segment and side as in lw_cube_row. Type and normals stay unset until
// lw_compute_sides.
static void default_sides(lw_segment &s, int seg)
{
    for (int k = 0; k < 6; k++)
        for (int c = 0; c < 4; c++) {
            s.sides[k].uvl[c][0] = (c == 1 || c == 2) ? 65536 : 0;
            s.sides[k].uvl[c][1] = (c >= 2) ? 65536 : 0;
            s.sides[k].uvl[c][2] = 0x8000 + seg * 0x100 + k;
        }
}

// Adds a cube with eight vertices of its own, even where some already exist at the same place.
// lw_join_shared_sides compares vertex numbers, so it will not link such a cube to a neighbour;
// lw_add_box is the one that shares vertices.
int lw_add_cube(lw_level &L, fix_vector centre, fix half)
{
    static const int xy[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    lw_segment s;
    int seg = (int)L.segments.size();
    s.segnum = (int16_t)seg;
    for (int p = 0; p < 2; p++)
        for (int c = 0; c < 4; c++) {
            s.verts[4 * p + c] = (int16_t)L.vertices.size();
            L.vertices.push_back(
                fix_vector{centre.x + xy[c][0] * half, centre.y + xy[c][1] * half, centre.z + (p ? half : -half)});
        }
    default_sides(s, seg);
    s.static_light = 0x10000;
    L.segments.push_back(s);
    return seg;
}

static fix_vector side_centre(const lw_level &L, int seg, int side)
{
    // The sum is 64 bits wide because four coordinates can exceed 32: at 10000 units each is
    // 655360000, and four of them make 2621440000.
    int64_t x = 0, y = 0, z = 0;
    for (int c = 0; c < 4; c++) {
        const fix_vector &v = L.vertices[(size_t)lw_side_vertex(L, seg, side, c)];
        x += v.x, y += v.y, z += v.z;
    }
    return fix_vector{(fix)(x / 4), (fix)(y / 4), (fix)(z / 4)};
}

int lw_side_vertex(const lw_level &L, int seg, int side, int corner)
{
    return L.segments[(size_t)seg].verts[Side_to_verts[side][corner]];
}

// Adds a copy of a segment, moved so that its opposite side lands on the given side, and links the
// two. For a cube with side 0 at x = -10 and side 2 at x = 10 the offset is (-20, 0, 0), and the
// copy spans x from -30 to -10. A link the side already had is replaced.
int lw_join_cube(lw_level &L, int seg, int side)
{
    int opposite = Side_opposite[side];
    fix_vector a = side_centre(L, seg, side), b = side_centre(L, seg, opposite);
    fix_vector offset{a.x - b.x, a.y - b.y, a.z - b.z};
    lw_segment s;
    int nseg = (int)L.segments.size();
    s.segnum = (int16_t)nseg;
    for (int v = 0; v < 8; v++) {
        const fix_vector &old = L.vertices[(size_t)L.segments[(size_t)seg].verts[v]];
        // The new position is worked out before a vertex is appended, because push_back may move
        // the vector and leave the reference to the old vertex dangling.
        fix_vector p{old.x + offset.x, old.y + offset.y, old.z + offset.z};
        int found = -1;
        for (int c = 0; c < 4; c++) {
            int n = lw_side_vertex(L, seg, side, c);
            const fix_vector &q = L.vertices[(size_t)n];
            // Positions must match exactly. On a plain cube the four vertices of the opposite side
            // land on existing ones, so a joined cube adds four vertices instead of eight.
            if (q.x == p.x && q.y == p.y && q.z == p.z)
                found = n;
        }
        if (found < 0) {
            found = (int)L.vertices.size();
            L.vertices.push_back(p);
        }
        s.verts[v] = (int16_t)found;
    }
    default_sides(s, nseg);
    s.static_light = 0x10000;
    // The link is needed in both directions: lw_add_wall_pair looks for the way back when it
    // places the second wall.
    s.children[opposite] = (int16_t)seg;
    L.segments[(size_t)seg].children[side] = (int16_t)nseg;
    L.segments.push_back(s);
    return nseg;
}

// Returns the first vertex at exactly this position or appends one. A difference of a single
// fixed-point step already makes a new vertex.
static int shared_vertex(lw_level &L, fix_vector p)
{
    for (size_t i = 0; i < L.vertices.size(); i++) {
        const fix_vector &q = L.vertices[i];
        if (q.x == p.x && q.y == p.y && q.z == p.z)
            return (int)i;
    }
    L.vertices.push_back(p);
    return (int)L.vertices.size() - 1;
}

// The corners come in the order of the segment's verts, four on one plane and then four on the
// other. Vertices are shared by position but no neighbours are linked; call lw_join_shared_sides
// once all parts are added.
int lw_add_hex(lw_level &L, const fix_vector corners[8])
{
    lw_segment s;
    int seg = (int)L.segments.size();
    s.segnum = (int16_t)seg;
    for (int v = 0; v < 8; v++)
        s.verts[v] = (int16_t)shared_vertex(L, corners[v]);
    default_sides(s, seg);
    s.static_light = 0x10000;
    L.segments.push_back(s);
    return seg;
}

int lw_add_box(lw_level &L, fix_vector lo, fix_vector hi)
{
    fix_vector c[8];
    for (int p = 0; p < 2; p++) {
        fix z = p ? hi.z : lo.z;
        // Same corner order as lw_cube_vertex: (+x,+y), (+x,-y), (-x,-y), (-x,+y). Each component
        // of lo must be below that of hi, or the box is turned inside out.
        c[4 * p + 0] = {hi.x, hi.y, z};
        c[4 * p + 1] = {hi.x, lo.y, z};
        c[4 * p + 2] = {lo.x, lo.y, z};
        c[4 * p + 3] = {lo.x, hi.y, z};
    }
    return lw_add_hex(L, c);
}

void lw_join_shared_sides(lw_level &L)
{
    auto corners = [&](int seg, int side) {
        std::vector<int> v;
        for (int c = 0; c < 4; c++)
            v.push_back(lw_side_vertex(L, seg, side, c));
        // Two segments list the corners of a common side in different orders, so the numbers are
        // sorted: 4 5 6 7 and 7 6 5 4 then compare equal.
        std::sort(v.begin(), v.end());
        return v;
    };
    int n = (int)L.segments.size();
    // Starting b at a + 1 looks at each pair of segments once and keeps a segment from being
    // joined to itself.
    for (int a = 0; a < n; a++)
        for (int sa = 0; sa < 6; sa++)
            for (int b = a + 1; b < n; b++)
                for (int sb = 0; sb < 6; sb++)
                    if (corners(a, sa) == corners(b, sb)) {
                        L.segments[(size_t)a].children[sa] = (int16_t)b;
                        L.segments[(size_t)b].children[sb] = (int16_t)a;
                    }
}

// The vertex moves for every segment that uses its number, so neighbours stay closed. Normals and
// side types are out of date afterwards until lw_compute_sides runs.
void lw_move_vertex(lw_level &L, int vertex, fix_vector d)
{
    fix_vector &v = L.vertices[(size_t)vertex];
    v.x += d.x, v.y += d.y, v.z += d.z;
}

// Puts a wall on both faces of an opening and returns the number of the first; the second is that
// number plus 1, which lw_set_wall_pair, lw_add_grating and lw_doors_level rely on. The side must
// already lead to a neighbour that links back.
int lw_add_wall_pair(lw_level &L, int seg, int side, uint8_t type, uint8_t flags, uint8_t state)
{
    int child = L.segments[(size_t)seg].children[side];
    int cside = 0;
    // Finds the side by which the neighbour leads back: from segment 0, side 4 of a cube row it is
    // side 5 of segment 1.
    while (cside < 6 && L.segments[(size_t)child].children[cside] != seg)
        cside++;
    int first = (int)L.walls.size();
    lw_wall w;
    w.type = type, w.flags = flags, w.state = state;
    w.segnum = seg, w.sidenum = side;
    lw_wall back = w;
    back.segnum = child, back.sidenum = cside;
    L.walls.push_back(w);
    L.walls.push_back(back);
    L.segments[(size_t)seg].sides[side].wall_num = (int16_t)first;
    L.segments[(size_t)child].sides[cside].wall_num = (int16_t)(first + 1);
    return first;
}

void lw_set_wall_pair(lw_level &L, int first_wall, int clip, uint8_t keys, fix hps, int overlay)
{
    for (int k = 0; k < 2; k++) {
        lw_wall &w = L.walls[(size_t)(first_wall + k)];
        w.clip_num = (int8_t)clip, w.keys = keys, w.hps = hps;
        // An overlay of 0 leaves the sides' second texture as it is, so texture 0 cannot be set
        // this way.
        if (overlay)
            L.segments[(size_t)w.segnum].sides[w.sidenum].tmap2 = (uint16_t)overlay;
    }
}

int lw_add_trigger(lw_level &L, int seg, int side, int16_t flags, fix value,
                   const std::vector<std::pair<int, int>> &links)
{
    int wall = L.segments[(size_t)seg].sides[side].wall_num;
    // A trigger is reached through a wall, so a side without one first gets an open pair, and the
    // side must then have a neighbour. An existing wall, such as a door, is used as it stands.
    if (wall < 0)
        wall = lw_add_wall_pair(L, seg, side, WALL_OPEN, 0, 0);
    lw_trigger t;
    t.flags = flags, t.value = value;
    t.num_links = (int16_t)links.size();
    // The record has room for ten links, so a caller should pass no more.
    for (size_t i = 0; i < links.size() && i < 10; i++)
        t.seg[i] = (int16_t)links[i].first, t.side[i] = (int16_t)links[i].second;
    L.triggers.push_back(t);
    int n = (int)L.triggers.size() - 1;
    // Just the wall on the given side gets the trigger; its partner is left alone. The number is
    // stored in a signed byte, which holds up to 127.
    L.walls[(size_t)wall].trigger = (int8_t)n;
    return n;
}

int lw_add_door(lw_level &L, int seg, int side)
{
    return lw_add_wall_pair(L, seg, side, WALL_DOOR, 0, WALL_DOOR_CLOSED);
}

int lw_add_grating(lw_level &L, int seg, int side, int texture)
{
    int w = lw_add_wall_pair(L, seg, side, WALL_CLOSED, 0, 0);
    for (int k = 0; k < 2; k++) {
        const lw_wall &x = L.walls[(size_t)(w + k)];
        L.segments[(size_t)x.segnum].sides[x.sidenum].tmap2 = (uint16_t)texture;
    }
    return w;
}

int lw_add_object(lw_level &L, uint8_t type, uint8_t id, int seg, fix_vector pos, fix size, uint8_t control,
                  uint8_t movement, uint8_t render)
{
    lw_object o;
    o.type = type, o.id = id, o.control = control, o.movement = movement, o.render = render;
    o.segnum = (int16_t)seg, o.pos = o.last_pos = pos, o.size = size, o.shields = 10 << 16;
    // The blocks are sized here from the movement, control and render types and filled with zeros.
    // The sizes have to agree with movement_len, control_len and render_len, or the file can no
    // longer be read past this object.
    o.movement_data.assign(movement == MT_PHYSICS ? 64 : movement == MT_SPINNING ? 12 : 0, 0);
    switch (control) {
    case CT_AI: o.control_data.assign(24, 0); break;
    case CT_EXPLOSION: o.control_data.assign(10, 0); break;
    case CT_WEAPON: o.control_data.assign(8, 0); break;
    case CT_POWERUP: o.control_data.assign(4, 0); break;
    case CT_LIGHT: o.control_data.assign(6, 0); break;
    default: break;
    }
    switch (render) {
    case RT_POLYOBJ:
    case RT_MORPH: {
        ByteWriter w;
        // These 24 bytes have the layout of poly_bytes: model 0 first and -1 for the texture last.
        w.i32(0).i16(0).i16(0).i32(0).i32(0).i32(0).i32(-1);
        o.render_data = w.b;
        break;
    }
    case RT_FIREBALL:
    case RT_POWERUP:
    case RT_WEAPON_VCLIP: o.render_data.assign(9, 0); break;
    case RT_ITEM: o.render_data.assign(4, 0); break;
    default: break;
    }
    L.objects.push_back(o);
    // The index holds as long as the objects are not rearranged; lw_doors_level swaps two at its
    // end.
    return (int)L.objects.size() - 1;
}

static int32_t game_offset(const std::vector<uint8_t> &b)
{
    return read_i32le(b.data() + 12);
}

// Loads the level into the engine's globals, the mine at offset 20 first and the game block after
// it. A mine that fails gives -1 and the game block is not tried; otherwise the result is that of
// the game loader.
int lw_load(const lw_level &L)
{
    std::vector<uint8_t> b = lw_build(L);
    if (load_mine_data_zol(b.data(), (int32_t)b.size(), 20) != 0)
        return -1;
    return load_game_data_zol(b.data(), (int32_t)b.size(), game_offset(b));
}

// Lets the engine work out side types and normals and copies them back. It has to run after the
// last change to the geometry. If the mine does not load, the level stays as it was.
void lw_compute_sides(lw_level &L)
{
    std::vector<uint8_t> b = lw_build(L);
    if (load_mine_data_zol(b.data(), (int32_t)b.size(), 20) != 0)
        return;
    for (size_t i = 0; i < L.segments.size(); i++)
        for (int k = 0; k < 6; k++) {
            const side &sd = Segments[i].sides[k];
            L.segments[i].sides[k].type = sd.type;
            L.segments[i].sides[k].normals[0] = sd.normals[0];
            L.segments[i].sides[k].normals[1] = sd.normals[1];
        }
}

static fix_vector cube_centre(int seg)
{
    // Fits cube rows only, where segment s spans z from 20s to 20s + 20: the centre of segment 2
    // is at z = 50.
    return fix_vector{0, 0, (20 * seg + 10) * 65536};
}

static std::vector<uint8_t> phys_bytes(int32_t mass, int32_t drag, uint16_t flags)
{
    // Fifteen 32-bit words and two 16-bit ones make the 64 bytes of a physics block. Velocity and
    // rotation are not zero, so a misplaced field shows in the object checksum.
    ByteWriter w;
    w.i32(0).i32(0).i32(0x1000); // velocity
    w.i32(0).i32(0).i32(0);      // thrust
    w.i32(mass).i32(drag).i32(0);
    w.i32(0).i32(0x200).i32(0); // rotvel
    w.i32(0).i32(0).i32(0);     // rotthrust
    w.i16(0).u16(flags);
    return w.b;
}

static std::vector<uint8_t> poly_bytes(int32_t model, int32_t texture)
{
    ByteWriter w;
    // The model number is at byte 0 and the 0x20 word at bytes 16 to 19; lw_fixture_level patches
    // both places directly.
    w.i32(model).i16(3).i16(2).i32(17).i32(1).i32(0x20).i32(texture);
    return w.b;
}

// The player is appended, so he is object 0 only if no object was added before him.
int lw_add_player(lw_level &L, int seg, fix_vector pos)
{
    lw_object player;
    player.type = 4, player.control = 4, player.movement = 1, player.render = 1;
    player.segnum = (int16_t)seg, player.pos = player.last_pos = pos;
    player.size = 0x30000, player.shields = 100 << 16;
    player.movement_data = phys_bytes(0x10000, 0x8000, 0x42);
    player.render_data = poly_bytes(0, -1);
    L.objects.push_back(player);
    return (int)L.objects.size() - 1;
}

lw_level lw_test_level(void)
{
    lw_level L = lw_cube_row(5);
    L.textures = {"rock01", "door01.bbm", "grate", "missing1"};
    L.level_name = "The Inn Well";
    L.pof_names = {"player.pof", "ogre.pof"};
    // The low bits choose texture 2, "grate", and the high bits its rotation.
    L.segments[2].sides[0].tmap2 = 0x4000 | 2;
    L.segments[3].sides[1].tmap = 3;
    // This byte and extra[13] below land at 516 and 533 of their segment records, both inside the
    // segment data checksum, so a loader that drops them is noticed.
    L.segments[1].extra[0] = 9;
    L.segments[2].extra[13] = 0x44;
    L.segments[0].sides[3].pad = 1; // water

    // A door between segments 0 and 1, its trigger, and an illusion.
    L.segments[0].sides[4].wall_num = 0;
    L.segments[1].sides[5].wall_num = 1;
    L.segments[3].sides[0].wall_num = 2;
    lw_wall w0;
    w0.segnum = 0, w0.sidenum = 4, w0.type = 2, w0.clip_num = 0, w0.trigger = 0, w0.hps = 100 << 16;
    w0.flags = 0x10;
    lw_wall w1 = w0;
    // The copy took over trigger 0 as well; -1 leaves it on the front wall alone.
    w1.segnum = 1, w1.sidenum = 5, w1.trigger = -1;
    lw_wall w2;
    w2.segnum = 3, w2.sidenum = 0, w2.type = 3, w2.keys = 2;
    L.walls = {w0, w1, w2};
    lw_trigger t;
    t.flags = 1, t.num_links = 1, t.seg[0] = 1, t.side[0] = 5, t.value = 0x30000;
    L.triggers = {t};
    lw_door d;
    d.front[0] = 0, d.back[0] = 1, d.time = 0x8000;
    L.doors = {d};
    lw_control cc;
    cc.num_links = 1, cc.seg[0] = 3, cc.side[0] = 0;
    L.control = {cc};

    // A robot maker in the last segment.
    L.segments[4].special = 4;
    L.segments[4].matcen_num = 0;
    lw_matcen m;
    m.robot_flags = 3, m.hit_points = 500 << 16, m.interval = 5 << 16, m.segnum = 4, m.fuelcen_num = 7;
    L.matcens = {m};

    lw_object player;
    player.type = 4, player.id = 7, player.control = 4, player.movement = 1, player.render = 1;
    player.segnum = 0, player.pos = cube_centre(0), player.size = 0x30000, player.shields = 100 << 16;
    player.movement_data = phys_bytes(0x10000, 0x8000, 0x42);
    player.render_data = poly_bytes(0, -1);
    player.zol_flags = 0x205;

    lw_object ogre;
    ogre.type = 2, ogre.id = 0, ogre.control = 1, ogre.movement = 1, ogre.render = 1;
    ogre.segnum = 1, ogre.pos = cube_centre(1), ogre.size = 0x50000, ogre.shields = 24 << 16;
    ogre.movement_data = phys_bytes(0x40000, 0x8000, 0x10);
    {
        ByteWriter a;
        a.u8(0x80);
        for (int k = 1; k < 12; k++)
            a.u8(k);
        // Twelve bytes and six 16-bit words make the 24 bytes that control type 1 needs.
        a.i16(1).i16(-1).i16(0).i16(0).i16(1).i16(2);
        ogre.control_data = a.b;
    }
    ogre.render_data = poly_bytes(1, 1);
    // Value 20 lies at byte 169 of the object record, which the report hashes a second time by
    // itself.
    ogre.rp_values[20] = 0x11; // effect word
    ogre.stoneskin = 2;

    lw_object armour;
    armour.type = 15, armour.id = 4, armour.movement = 3, armour.render = 8;
    armour.segnum = 2, armour.pos = cube_centre(2);
    // Value 8 lies at byte 121. For items the report counts just its low byte, here 3, and treats
    // the whole word as 0.
    armour.rp_values[8] = 0x0103; // three of them
    {
        ByteWriter s;
        s.i32(0).i32(0x8000).i32(0);
        armour.movement_data = s.b;
        ByteWriter r;
        r.i32(0x12345);
        armour.render_data = r.b;
    }

    lw_object light;
    light.type = 13, light.control = 14, light.segnum = 3, light.pos = cube_centre(3);
    {
        ByteWriter c;
        c.i32(0x28000).i16(77);
        light.control_data = c.b;
    }

    lw_object misc;
    misc.type = 16, misc.id = 2, misc.control = 13, misc.render = 5, misc.segnum = 4, misc.pos = cube_centre(4);
    misc.control_data.assign(4, 0xEE);
    misc.render_data.assign(9, 0x5A);

    // Lies in segment 3 though the file says 2: relinked.
    lw_object clutter;
    clutter.type = 11, clutter.render = 7, clutter.segnum = 2;
    // At z = 65 the position falls in cube 65 / 20 = 3.
    clutter.pos = fix_vector{0, 0, 65 * 65536};
    clutter.render_data = {1, 0, 0, 0, 0, 0, 1, 0, 3};

    // Outside every segment: moved to the centre of its own.
    lw_object stray;
    stray.type = 16, stray.id = 1, stray.segnum = 1, stray.pos = fix_vector{0, 50 * 65536, 30 * 65536};

    // In a segment that does not exist: dropped.
    lw_object lost;
    lost.type = 11, lost.segnum = 900;

    // The order matters: lw_fixture_level keeps the first five and changes objects 0 and 1 by
    // index, so the three misplaced ones must stay at the end.
    L.objects = {player, ogre, armour, light, misc, clutter, stray, lost};
    return L;
}

// The report.

namespace {
// 32-bit FNV-1a, fed in pieces: hashing two parts one after the other gives the same as hashing
// them joined. i32 takes the low byte first, so a value hashes like its bytes in the file.
struct fnv {
    uint32_t h = 0x811C9DC5u;
    void bytes(const uint8_t *p, size_t n)
    {
        for (size_t i = 0; i < n; i++)
            h = (h ^ p[i]) * 0x01000193u;
    }
    void byte(uint8_t b) { bytes(&b, 1); }
    void i32(int32_t v)
    {
        uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
        bytes(b, 4);
    }
};

} // namespace

static size_t movement_len(int t)
{
    return t == 1 ? 64 : t == 3 ? 12 : 0;
}

// Bytes of the control block by type. The report needs them to find the render block behind it, so
// they must match what lw_add_object assigns.
static size_t control_len(int t)
{
    switch (t) {
    case 1: return 24;
    case 2: return 10;
    case 9: return 8;
    case 13: return 4;
    case 14: return 6;
    default: return 0;
    }
}

static size_t render_len(int t)
{
    switch (t) {
    case 1:
    case 6: return 24;
    case 2:
    case 5:
    case 7: return 9;
    case 8: return 4;
    default: return 0;
    }
}

// Works out the expected report from the description and the built bytes without asking the
// engine. The layout must come from the lw_build call that made b, because the checksums read the
// file at its offsets.
std::string lw_predict_report(const lw_level &L, const std::vector<uint8_t> &b, const lw_layout &lay,
                              const std::string &name)
{
    std::string out;
    char line[256];
    auto add = [&](const char *fmt, auto... args) {
        if constexpr (sizeof...(args) == 0) {
            out += fmt; // a plain line
        } else {
            std::snprintf(line, sizeof line, fmt, args...);
            out += line;
        }
    };
    // Reduces a path to the level's name: "data/gsinn.dog" becomes "GSINN". A name without a dot
    // is kept whole.
    size_t cut = name.find_last_of("/\\:");
    std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    base = base.substr(0, base.find('.'));
    for (char &c : base)
        c = (char)std::toupper((unsigned char)c);
    const int nsegs = (int)L.segments.size();
    add("level %s\n", base.c_str());
    add("file_size %d\n", (int)b.size());
    add("mine_version %d\n", L.mine_version);
    add("game_version %d\n", L.game_version);
    add("level_name %s\n", L.level_name.substr(0, 35).c_str());
    add("vertices %d\n", (int)L.vertices.size());
    add("segments %d\n", nsegs);
    add("texture_names %d\n", (int)L.textures.size());
    add("pof_names %d\n", (int)L.pof_names.size());

    // Objects that stay: those in a segment of the level; their segment
    // is the cube that holds the position (cube rows only), else their own.
    std::vector<int> live;
    for (size_t i = 0; i < L.objects.size(); i++)
        if (L.objects[i].segnum >= 0 && L.objects[i].segnum < nsegs)
            live.push_back((int)i);
    auto seg_after = [&](const lw_object &o) -> int {
        // Shifts the fixed-point z down to whole units, so that dividing by 20 gives the cube. The
        // stray object at y = 50 fails the test and keeps its own segment.
        int z = o.pos.z >> 16;
        bool inside = o.pos.x >= -10 * 65536 && o.pos.x <= 10 * 65536 && o.pos.y >= -10 * 65536 &&
                      o.pos.y <= 10 * 65536 && z >= 0 && z < 20 * nsegs;
        return inside ? z / 20 : o.segnum;
    };
    int types[256] = {};
    for (int i : live)
        types[L.objects[i].type]++;
    add("objects %d\n", (int)live.size());
    for (int t = 0; t < 256; t++)
        if (types[t])
            add("objects_type %d %d\n", t, types[t]);
    add("objects_linked %d\n", (int)live.size());
    add("walls %d\n", (int)L.walls.size());
    int wtypes[256] = {};
    for (const lw_wall &w : L.walls)
        wtypes[w.type]++;
    for (int t = 0; t < 256; t++)
        if (wtypes[t])
            add("walls_type %d %d\n", t, wtypes[t]);
    add("doors %d\n", (int)L.doors.size());
    add("triggers %d\n", (int)L.triggers.size());
    add("matcens %d\n", (int)L.matcens.size());

    int32_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (size_t i = 0; i < L.vertices.size(); i++) {
        const int32_t c[3] = {L.vertices[i].x, L.vertices[i].y, L.vertices[i].z};
        for (int k = 0; k < 3; k++) {
            // The first vertex sets both bounds; starting from the zeros would be wrong for a
            // level that does not contain the origin. Without vertices the box stays all zeros.
            if (i == 0 || c[k] < lo[k])
                lo[k] = c[k];
            if (i == 0 || c[k] > hi[k])
                hi[k] = c[k];
        }
    }
    add("bbox %d %d %d %d %d %d\n", lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    int player = -1;
    for (int i : live)
        if (L.objects[i].type == 4) {
            player = i;
            break;
        }
    if (player < 0)
        add("player_start none\n");
    else
        add("player_start %d %d %d %d %d\n", player, seg_after(L.objects[player]), L.objects[player].pos.x,
            L.objects[player].pos.y, L.objects[player].pos.z);

    fnv hv, hc, hsv, hsd, hsg, hw, ho;
    hv.bytes(b.data() + lay.vertices, 12 * L.vertices.size());
    for (int s = 0; s < nsegs; s++) {
        const uint8_t *r = b.data() + lay.segments + 536 * s;
        hc.bytes(r + 484, 12);
        hsv.bytes(r + 496, 16);
        // Hashes bytes 1 to 55 of each 80-byte side: pad, wall, textures and uvl. The type in
        // front and the normals behind, which the engine works out itself, stay out.
        for (int k = 0; k < 6; k++)
            hsd.bytes(r + 4 + 80 * k + 1, 55);
        hsg.bytes(r, 2);
        // Takes in the segment number, light, extra bytes, special and matcen number. The group at
        // 2 and the objects and value words at 528 are left out.
        hsg.bytes(r + 512, 16);
        hsg.bytes(r + 532, 4);
    }
    for (size_t i = 0; i < L.walls.size(); i++)
        hw.bytes(b.data() + lay.walls + 24 * i, 22);
    const size_t fixed = L.game_version >= 41 ? 205 : 201;
    for (int i : live) {
        const lw_object &o = L.objects[i];
        const uint8_t *r = b.data() + lay.objects[i];
        // The length runs to the start of the next object in the file, counting those that are
        // dropped, or to objects_end for the last one.
        size_t len = (i + 1 < (int)lay.objects.size() ? lay.objects[i + 1] : lay.objects_end) - lay.objects[i];
        bool item = o.type == 5 || o.type == 15 || o.type == 16 || o.type == 17;
        ho.byte(r[0]);
        ho.byte(o.type == 4 ? 0 : r[1]);
        ho.bytes(r + 2, 4);
        int seg = seg_after(o);
        // The segment after relinking is hashed, not the one in the file: the clutter object
        // stored in segment 2 counts as 3.
        ho.byte((uint8_t)seg);
        ho.byte((uint8_t)(seg >> 8));
        ho.bytes(r + 8, 81); // rp_word to rp_value
        for (int k = 0; k < 28; k++)
            ho.i32(item && k == 8 ? 0 : read_i32le(r + 89 + 4 * k));
        // Files below version 41 have no flags word; hashing 0 keeps the number of hashed bytes
        // the same.
        ho.i32(L.game_version >= 41 ? read_i32le(r + 201) : 0);
        ho.bytes(r + 169, 4);
        ho.byte(item ? r[121] : 0);
        const uint8_t *m = r + fixed;
        // The blocks have no markers, so each start follows from the lengths before it: an object
        // with physics and AI has its render block at fixed + 64 + 24.
        const uint8_t *c = m + movement_len(o.movement);
        const uint8_t *rd = c + control_len(o.control);
        ho.bytes(m, movement_len(o.movement));
        if (o.control == 1)
            ho.bytes(c, 24);
        if (o.render == 1 || o.render == 6)
            ho.bytes(rd, 24);
        else if (o.render == 8)
            ho.bytes(rd, 2);
        (void)render_len;
        ho.i32((int32_t)len);
    }
    add("checksum_vertices %08x\n", hv.h);
    add("checksum_children %08x\n", hc.h);
    add("checksum_segment_verts %08x\n", hsv.h);
    add("checksum_sides %08x\n", hsd.h);
    add("checksum_segment_data %08x\n", hsg.h);
    add("checksum_walls %08x\n", hw.h);
    add("checksum_objects %08x\n", ho.h);
    return out;
}

lw_level lw_fixture_level(void)
{
    lw_level L = lw_test_level();
    L.objects.resize(5); // without the misplaced, stray and lost objects
    // Level textures named as the fixture's tables (GSINN.BIN) define them;
    // "missing1" stays unknown and is drawn flat.
    L.textures = {"stone01", "door01#0", "grate",   "missing1", "brick01",
                  "floor01", "sign01",   "glass01", "energy01", "lava"};
    L.pof_names = {"hmc.pof", "kobold.pof", "barrel.pof"};
    // The player and the creature draw their whole models (no sub-model
    // flags).
    for (int o : {0, 1})
        for (int b = 16; b < 20; b++)
            L.objects[(size_t)o].render_data[(size_t)b] = 0;
    // These names are positions in L.textures above and have to keep its order.
    enum { STONE, DOOR, GRATE, MISSING, BRICK, FLOOR, SIGN, GLASS, ENERGY, LAVA };
    for (size_t i = 0; i < L.segments.size(); i++) {
        lw_segment &sg = L.segments[i];
        sg.sides[3].tmap = FLOOR;
        // Lit corners: 0.6, 0.8 and 1.0 in turn.
        for (int k = 0; k < 6; k++)
            for (int c = 0; c < 4; c++)
                sg.sides[k].uvl[c][2] = 0x9999 + (int32_t)((i + (size_t)k + (size_t)c) % 3) * 0x3333;
    }
    L.segments[0].sides[4].tmap = DOOR;
    L.segments[1].sides[5].tmap = DOOR;
    L.segments[0].sides[0].tmap2 = 0x4000 | SIGN; // the sign turned by a quarter
    L.segments[2].sides[0].tmap2 = 0x8000 | SIGN; // and by a half
    L.segments[1].sides[2].tmap = ENERGY;
    L.segments[1].sides[1].tmap = BRICK;
    L.segments[2].sides[1].tmap = BRICK;
    L.segments[2].sides[2].tmap = BRICK;
    L.segments[4].sides[4].tmap = LAVA; // the animated wall at the far end
    // The side between segments 3 and 4 bent: its corner at (10, 10, 80)
    // moved 1.5 along z.
    lw_move_vertex(L, lw_side_vertex(L, 3, 4, 0), fix_vector{0, 0, 3 << 15});
    // A grating between segments 2 and 3 with the level's texture "grate",
    // and a glass window between 3 and 4.
    lw_add_grating(L, 2, 4, GRATE);
    // The test level already has walls 0 to 2, so the grating becomes 3 and 4 and the glass 5 and
    // 6.
    lw_add_grating(L, 3, 4, GLASS);
    // An item lying on the floor, a barrel and a clutter object.
    lw_add_object(L, OBJ_WEAPON, 1, 2, fix_vector{3 << 16, -9 << 16, 45 << 16}, 1 << 16, CT_NONE, MT_NONE, RT_ITEM);
    int barrel = lw_add_object(L, OBJ_DRESSING, 0, 1, fix_vector{-5 << 16, -7 << 16, 25 << 16}, 3 << 16, CT_NONE,
                               MT_NONE, RT_POLYOBJ);
    // Sets the low byte of the model number, which is enough for numbers below 256.
    L.objects[(size_t)barrel].render_data[0] = 2; // barrel.pof
    lw_add_object(L, OBJ_CLUTTER, 0, 4, fix_vector{4 << 16, 0, 95 << 16}, 2 << 16, CT_NONE, MT_NONE, RT_NONE);
    // The kobold carries five gold coins. The creatures stand on the floor
    // (y -10): their model (kobold.pof) is a cube of half size 1.
    const fix STAND = -9 << 16;
    // The kobold further down the hall, in sight of the renderer's picture.
    L.objects[1].segnum = 2;
    L.objects[1].pos = L.objects[1].last_pos = fix_vector{-4 << 16, STAND, 46 << 16};
    L.objects[1].contains_type = OBJ_MISC, L.objects[1].contains_id = 1, L.objects[1].contains_count = 5;
    // The role-playing objects of the town's tables (table_writer.h): a
    // troll, a rat and an undead; gold, three sling stones and a scroll.
    int troll = lw_add_object(L, OBJ_ROBOT, 1, 4, fix_vector{-5 << 16, STAND, 85 << 16}, 5 << 16, CT_AI, MT_PHYSICS,
                              RT_POLYOBJ);
    // Replaces the 10 points that lw_add_object gives every object.
    L.objects[(size_t)troll].shields = 30 << 16;
    lw_add_object(L, OBJ_ROBOT, 2, 4, fix_vector{5 << 16, STAND, 85 << 16}, 1 << 16, CT_AI, MT_PHYSICS, RT_POLYOBJ);
    lw_add_object(L, OBJ_ROBOT, 3, 4, fix_vector{0, STAND, 90 << 16}, 4 << 16, CT_AI, MT_PHYSICS, RT_POLYOBJ);
    int gold = lw_add_object(L, OBJ_MISC, 1, 4, fix_vector{6 << 16, -9 << 16, 98 << 16}, 2 << 16, CT_NONE, MT_NONE,
                             RT_ITEM);
    L.objects[(size_t)gold].shields = 25 << 16;
    int stones = lw_add_object(L, OBJ_MISC, 3, 4, fix_vector{-6 << 16, -9 << 16, 98 << 16}, 2 << 16, CT_NONE, MT_NONE,
                               RT_ITEM);
    L.objects[(size_t)stones].rp_values[8] = 3;
    lw_add_object(L, OBJ_SPELL, 3, 4, fix_vector{0, -9 << 16, 82 << 16}, 2 << 16, CT_NONE, MT_NONE, RT_ITEM);
    // The archer of the combat kinds.
    lw_add_object(L, OBJ_ROBOT, 4, 4, fix_vector{-6 << 16, STAND, 92 << 16}, 4 << 16, CT_AI, MT_PHYSICS, RT_POLYOBJ);
    // The three traders of the fixture's scripts (Dolk 2, Selvine 4, Tovrin
    // 5) against the far wall, drawn by no one and never moving.
    for (int k = 0; k < 3; k++) {
        int t = lw_add_object(L, OBJ_ROBOT, 0, 4, fix_vector{(k - 1) * (3 << 16), STAND, 99 << 16}, 1 << 16, CT_NONE,
                              MT_NONE, RT_NONE);
        // The flags word carries the trader's number, in the order in which they stand from x = -3
        // to 3.
        L.objects[(size_t)t].zol_flags = (uint32_t)(k == 0 ? 2 : k == 1 ? 4 : 5);
    }
    // The innkeeper who talks (script 1 of the fixture's scripts), last.
    int talker = lw_add_object(L, OBJ_ROBOT, 0, 4, fix_vector{3 << 16, STAND, 88 << 16}, 4 << 16, CT_AI, MT_PHYSICS,
                               RT_POLYOBJ);
    L.objects[(size_t)talker].zol_flags = 1;
    // Runs after lw_move_vertex bent a side above, so that the stored types and normals fit the
    // moved corner.
    lw_compute_sides(L);
    return L;
}

std::vector<uint8_t> fixture_level_bytes(void)
{
    return lw_build(lw_fixture_level());
}

static lw_level lw_cellar_level(void)
{
    // Starts from the complete fixture level, so segments, walls and earlier objects keep their
    // numbers and the caster comes last.
    lw_level L = lw_fixture_level();
    L.level_name = "The Cellar";
    // The kobold caster (type 5 of the cellar's tables) in the first cube
    // behind the player, looking along the hall at him.
    int k = lw_add_object(L, OBJ_ROBOT, 5, 0, fix_vector{-6 << 16, -9 << 16, 2 << 16}, 4 << 16, CT_AI, MT_PHYSICS,
                          RT_POLYOBJ);
    L.objects[(size_t)k].shields = 10 << 16;
    lw_compute_sides(L);
    return L;
}

lw_level lw_doors_level(void)
{
    const lw_doors_layout &D = LW_DOORS;
    lw_level L = lw_cube_row(4);
    L.textures = {"wall01", "door01#0", "grate", "wall02"};
    L.level_name = "Doors and walls";
    L.pof_names = {"barrel.pof"};
    const int DOOR_TEXTURE = 1, GRATE_TEXTURE = 2;
    const fix F = 65536;

    // Rooms off the corridor.
    lw_join_cube(L, D.locked_seg, D.locked_side);     // 4
    // Rooms are numbered in the order of these calls. The room numbers in LW_DOORS are used for
    // them below, so a join added in between would shift the later ones.
    lw_join_cube(L, D.blast_seg, D.blast_side);       // 5
    lw_join_cube(L, D.illusion_seg, D.illusion_side); // 6
    lw_join_cube(L, D.damage_seg, D.damage_side);     // 7
    lw_join_cube(L, D.maker_seg, D.maker_side);       // 8

    // The trigger-opened automatic door.
    int door = lw_add_door(L, D.door_seg, D.door_side);
    // Both halves need the flag, since each face of the door has a wall record of its own.
    L.walls[(size_t)door].flags = L.walls[(size_t)door + 1].flags = WALL_DOOR_AUTO;
    lw_set_wall_pair(L, door, 0, KEY_NONE, 0, DOOR_TEXTURE);
    lw_add_trigger(L, D.trigger_seg, D.trigger_side, 0x1, 0, {{D.door_seg, D.door_side}});

    // A door that needs the gold key and stays locked.
    int locked = lw_add_door(L, D.locked_seg, D.locked_side);
    L.walls[(size_t)locked].flags = L.walls[(size_t)locked + 1].flags = WALL_DOOR_LOCKED;
    lw_set_wall_pair(L, locked, 0, KEY_GOLD, 0, DOOR_TEXTURE);

    // A blastable wall that explodes (clip 1), the reactor behind it.
    int blast = lw_add_wall_pair(L, D.blast_seg, D.blast_side, WALL_BLASTABLE, 0, 0);
    lw_set_wall_pair(L, blast, 1, KEY_NONE, 100 * F, DOOR_TEXTURE);
    L.segments[(size_t)D.reactor_room].special = 3;
    lw_add_object(L, OBJ_CNTRLCEN, 0, D.reactor_room, fix_vector{-20 * F, 0, 70 * F}, 5 * F, CT_CNTRLCEN, MT_NONE,
                  RT_POLYOBJ);
    lw_control cc;
    // The control record points at the locked door by segment and side, the same way a trigger's
    // links do.
    cc.num_links = 1, cc.seg[0] = (int16_t)D.locked_seg, cc.side[0] = (int16_t)D.locked_side;
    L.control = {cc};

    // An illusion with a grating's look; a rest station behind it.
    int illusion = lw_add_wall_pair(L, D.illusion_seg, D.illusion_side, WALL_ILLUSION, 0, 0);
    lw_set_wall_pair(L, illusion, -1, KEY_NONE, 0, GRATE_TEXTURE);
    L.segments[(size_t)D.rest_room].special = 2;

    // A trigger that takes 10 shield points; a fuel station behind it.
    lw_add_trigger(L, D.damage_seg, D.damage_side, 0x2, 10 * F, {});
    L.segments[(size_t)D.fuel_room].special = 1;

    // A robot maker of kobolds (its station follows the three above), two
    // powerups and a hostage. The level file has no render type of the
    // hostage's own: it shows as a powerup does.
    L.segments[(size_t)D.maker_room].special = 4;
    L.segments[(size_t)D.maker_room].matcen_num = 0;
    lw_matcen mc;
    mc.robot_flags = 1, mc.hit_points = 500 * F, mc.interval = 5 * F;
    mc.segnum = (int16_t)D.maker_room, mc.fuelcen_num = (int16_t)D.maker_station;
    L.matcens = {mc};
    lw_add_object(L, OBJ_POWERUP, D.energy_id, D.maker_room, fix_vector{-24 * F, -5 * F, 46 * F}, 3 * F, CT_POWERUP,
                  MT_NONE, RT_POWERUP);
    lw_add_object(L, OBJ_POWERUP, D.vulcan_id, D.maker_room, fix_vector{-16 * F, -5 * F, 46 * F}, 3 * F, CT_POWERUP,
                  MT_NONE, RT_POWERUP);
    lw_add_object(L, OBJ_HOSTAGE, 0, D.maker_room, fix_vector{-20 * F, -5 * F, 54 * F}, 3 * F, CT_POWERUP, MT_NONE,
                  RT_POWERUP);

    // The player in the first cube, looking along the corridor.
    int p = lw_add_object(L, OBJ_PLAYER, 0, 0, fix_vector{0, 0, 10 * F}, 3 * F, CT_FLYING, MT_PHYSICS, RT_POLYOBJ);
    ByteWriter m;
    m.i32(0).i32(0).i32(0).i32(0).i32(0).i32(0); // velocity, thrust
    m.i32(F).i32(0).i32(0);                      // mass, drag, brakes
    m.i32(0).i32(0).i32(0).i32(0).i32(0).i32(0); // rotvel, rotthrust
    m.i16(0).u16(0);                             // turnroll, flags
    L.objects[(size_t)p].movement_data = m.b;
    L.objects[(size_t)p].shields = 100 * F;
    // Done last because p and the movement data above refer to the old places; the object that was
    // first now sits at index p.
    std::swap(L.objects[0], L.objects[(size_t)p]); // the player is object 0
    lw_compute_sides(L);
    return L;
}

// A robot of the level with AI behaviour `behavior`, its station its own
// segment, facing -z with mass 1.0 and drag 1/8.
static void robots_level_robot(lw_level &L, uint8_t type, int seg, fix size, uint8_t behavior)
{
    const fix F = 65536;
    int r = lw_add_object(L, OBJ_ROBOT, type, seg, fix_vector{0, 0, (20 * seg + 10) * F}, size, CT_AI, MT_PHYSICS,
                          RT_POLYOBJ);
    // The reference is valid until the next object is added, which may move the vector.
    lw_object &o = L.objects[(size_t)r];
    // A half turn about y: right and forward are both negated while up stays, so the matrix
    // remains a rotation and not a mirror image.
    o.orient = fix_matrix{{-F, 0, 0}, {0, F, 0}, {0, 0, -F}};
    o.shields = 20 * F;
    ByteWriter m;
    m.i32(0).i32(0).i32(0).i32(0).i32(0).i32(0); // velocity, thrust
    m.i32(F).i32(F / 8).i32(0);                  // mass, drag, brakes
    m.i32(0).i32(0).i32(0).i32(0).i32(0).i32(0); // rotvel, rotthrust
    m.i16(0).u16(0);                             // turnroll, flags
    o.movement_data = m.b;
    ByteWriter a;
    // The behaviour byte, eleven zeros and six 16-bit words make the 24 bytes of an AI block.
    a.u8(behavior);
    for (int k = 0; k < 11; k++)
        a.u8(0);
    a.i16((int16_t)seg).i16(-1).i16(0).i16(0).i16(-1).i16(-1); // station, no path
    o.control_data = a.b;
}

lw_level lw_robots_level(void)
{
    const lw_robots_layout &R = LW_ROBOTS;
    const fix F = 65536;
    lw_level L = lw_cube_row(8);
    L.textures = {"wall01", "wall02"};
    L.level_name = "Robots";
    L.pof_names = {"kobold.pof"};
    for (int side = 0; side < 4; side++)
        lw_join_cube(L, R.boss_seg, side); // 8..11
    int p = lw_add_object(L, OBJ_PLAYER, 0, 0, fix_vector{0, 0, 10 * F}, 3 * F, CT_FLYING, MT_PHYSICS, RT_POLYOBJ);
    L.objects[(size_t)p].shields = 100 * F;
    robots_level_robot(L, R.claw_type, R.claw_seg, 3 * F, AIB_STATION);
    robots_level_robot(L, R.archer_type, R.archer_seg, 3 * F, AIB_STATION);
    robots_level_robot(L, R.boss_type, R.boss_seg, 4 * F, AIB_STILL);
    // The player's block from lw_add_object is all zeros. Copying that of the first robot gives
    // him mass 1.0 and drag 1/8, so the claw robot has to be object 1 by now.
    L.objects[0].movement_data = L.objects[1].movement_data;
    lw_compute_sides(L);
    return L;
}

void write_fixture_level(const std::string &data_dir)
{
    // The town level packed; the mission's second level (the town's with a
    // caster) and its secret level plain; the doors level packed.
    write_file(data_dir + "/GSINN.DOG", pack_bytes(fixture_level_bytes()));
    write_file(data_dir + "/CELLAR.LVL", lw_build(lw_cellar_level()));
    write_file(data_dir + "/VAULT.LVL", fixture_level_bytes());
    write_file(data_dir + "/GSINN.BRN", fixture_brain_bytes());
    write_file(data_dir + "/DOORS.DOG", pack_bytes(lw_build(lw_doors_level())));
    write_file(data_dir + "/ROBOTS.DOG", pack_bytes(lw_build(lw_robots_level())));
}

// The brain file: each segment sees itself and the segments next to it.
static std::vector<uint8_t> fixture_brain_bytes(void)
{
    // Every segment of the town sees itself and its neighbours along the row.
    std::vector<uint8_t> b(80000, 0);
    // Row a is a bit set of 100 bytes, one bit per segment with the low bit first, so the 80000
    // bytes hold 800 rows of 800 bits. For a = 2, segments 1, 2 and 3 turn byte 200 into 0x0E. The
    // range test on c drops the missing neighbours at both ends of the row.
    int n = (int)lw_fixture_level().segments.size();
    for (int a = 0; a < n; a++)
        for (int c = a - 1; c <= a + 1; c++)
            if (c >= 0 && c < n)
                b[(size_t)(a * 100 + c / 8)] |= (uint8_t)(1 << (c & 7));
    return b;
}
