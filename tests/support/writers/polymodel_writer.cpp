// The assembler of polygon-model byte code and the textured cube model.
#include "tests/support/writers/polymodel_writer.h"

// Builds polygon-model byte code by appending opcodes to one ByteWriter, as 16-bit words and
// 12-byte vectors. Sort and sub-model opcodes are written with zero offsets and return their own
// position; once the target code exists, the matching target method patches in its distance from
// that opcode. The cube builder goes through the same methods in order: points, textured faces
// with an optional glow, then the end opcode.
static void vec(ByteWriter &w, const fix_vector &v)
{
    w.i32(v.x).i32(v.y).i32(v.z);
}

// Low byte first; only the low 16 bits of v are kept. The two bytes must already be written,
// because at() throws past the end.
void PolyModelWriter::patch_u16(size_t at, uint32_t v)
{
    w.b.at(at) = (uint8_t)v;
    w.b.at(at + 1) = (uint8_t)(v >> 8);
}

void PolyModelWriter::end()
{
    w.u16(0).u16(0);
}

void PolyModelWriter::defpoints(const std::vector<fix_vector> &pts)
{
    w.u16(1).u16((uint32_t)pts.size());
    for (const fix_vector &p : pts)
        vec(w, p);
}

void PolyModelWriter::defp_start(int first, const std::vector<fix_vector> &pts)
{
    w.u16(7).u16((uint32_t)pts.size()).u16((uint32_t)first).u16(0);
    for (const fix_vector &p : pts)
        vec(w, p);
}

static void poly_head(ByteWriter &w, int op, const fix_vector &pnt, const fix_vector &norm, int c,
                      const std::vector<int> &verts)
{
    size_t start = w.size();
    w.u16((uint32_t)op).u16((uint32_t)verts.size());
    vec(w, pnt);
    vec(w, norm);
    w.u16((uint32_t)c);
    for (int v : verts)
        w.u16((uint32_t)v);
    // The head takes 30 bytes plus 2 per vertex. Three vertices end at 36, just where the uvl
    // records start; four end at 38, so one zero word pads them to 40.
    while ((w.size() - start) < pm_tmap_uvl_offset((int)verts.size()))
        w.u8(0);
}

void PolyModelWriter::flatpoly(const fix_vector &pnt, const fix_vector &norm, int color, const std::vector<int> &verts)
{
    poly_head(w, 2, pnt, norm, color, verts);
}

void PolyModelWriter::tmappoly(const fix_vector &pnt, const fix_vector &norm, int texture,
                               const std::vector<int> &verts, const std::vector<pm_uvl> &uvls)
{
    poly_head(w, 3, pnt, norm, texture, verts);
    for (size_t i = 0; i < verts.size(); i++) {
        // Each vertex gets one record, zeros when uvls is too short; surplus uvls are ignored.
        pm_uvl u = i < uvls.size() ? uvls[i] : pm_uvl{0, 0, 0};
        w.i32(u.u).i32(u.v).i32(u.l);
    }
}

size_t PolyModelWriter::sortnorm(const fix_vector &norm, const fix_vector &pnt)
{
    size_t at = w.size();
    w.u16(4).u16(0);
    vec(w, norm);
    vec(w, pnt);
    w.u16(0).u16(0);
    return at;
}

void PolyModelWriter::sort_targets(size_t op, size_t front, size_t back)
{
    // The opcode, a spare word and two vectors fill 28 bytes, so the two offsets sit at 28 and 30.
    // An opcode at 100 with its front code at 140 stores 40.
    patch_u16(op + 28, (uint32_t)(front - op));
    patch_u16(op + 30, (uint32_t)(back - op));
}

void PolyModelWriter::rod(int texture, const fix_vector &top, fix bot_width, const fix_vector &bot, fix top_width)
{
    w.u16(5).u16((uint32_t)texture);
    vec(w, top);
    w.i32(bot_width);
    vec(w, bot);
    w.i32(top_width);
}

size_t PolyModelWriter::subcall(int submodel, const fix_vector &offset)
{
    size_t at = w.size();
    w.u16(6).u16((uint32_t)submodel);
    vec(w, offset);
    w.u16(0).u16(0);
    return at;
}

void PolyModelWriter::sub_target(size_t op, size_t code)
{
    // The offset follows two words and one vector: 4 + 12 = 16.
    patch_u16(op + 16, (uint32_t)(code - op));
}

void PolyModelWriter::glow(int n)
{
    w.u16(8).u16((uint32_t)n);
}

std::vector<uint8_t> pm_cube_model(fix h, int tex, int glow)
{
    PolyModelWriter m;
    std::vector<fix_vector> p;
    // Bits 0, 1 and 2 of the index choose the sign of x, y and z, so point 5 is (h, -h, h). The
    // corner lists below depend on this numbering.
    for (int i = 0; i < 8; i++)
        p.push_back({(i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h});
    m.defpoints(p);
    // Each face: its outward normal and four corners, clockwise seen from outside
    // (x right, y up, z away from the viewer).
    struct face {
        fix_vector n;
        int v[4];
    };
    const fix F = F1_0;
    const face faces[6] = {
        {{0, 0, -F}, {2, 3, 1, 0}}, // front (z = -h)
        {{0, 0, F}, {7, 6, 4, 5}},  // back
        {{-F, 0, 0}, {6, 2, 0, 4}}, // left
        {{F, 0, 0}, {3, 7, 5, 1}},  // right
        {{0, F, 0}, {6, 7, 3, 2}},  // top
        {{0, -F, 0}, {0, 1, 5, 4}}, // bottom
    };
    // Paired with the corners in order: on the front face, point 2 (top left) gets u, v 0, 0 and
    // point 1 (bottom right) gets 1, 1.
    const pm_uvl uv[4] = {{0, 0, F}, {F, 0, F}, {F, F, F}, {0, F, F}};
    for (int f = 0; f < 6; f++) {
        if (f == 4 && glow >= 0)
            m.glow(glow);
        // The unit normal times h is the face's centre, a point on its plane: (0, 0, -h) for the
        // front.
        fix_vector c = {fix_mul(faces[f].n.x, h), fix_mul(faces[f].n.y, h), fix_mul(faces[f].n.z, h)};
        m.tmappoly(c, faces[f].n, tex, {faces[f].v[0], faces[f].v[1], faces[f].v[2], faces[f].v[3]},
                   {uv[0], uv[1], uv[2], uv[3]});
    }
    m.end();
    return m.bytes();
}
