#pragma once
// A small assembler of polygon-model byte code (opcodes 0 to 8), with
// forward offsets patched once their targets are written, and a builder of
// a textured cube model.
#include <cstdint>
#include <vector>

#include "engine/base/vecmat.h"
#include "tests/support/writers/bytes.h"

struct pm_uvl {
    fix u, v, l;
};

struct PolyModelWriter {
    ByteWriter w;

    size_t pos() const { return w.size(); }
    const std::vector<uint8_t> &bytes() const { return w.b; }

    void end();
    void defpoints(const std::vector<fix_vector> &pts);
    void defp_start(int first, const std::vector<fix_vector> &pts);
    void flatpoly(const fix_vector &pnt, const fix_vector &norm, int color, const std::vector<int> &verts);
    void tmappoly(const fix_vector &pnt, const fix_vector &norm, int texture, const std::vector<int> &verts,
                  const std::vector<pm_uvl> &uvls);
    // Returns the opcode's position; point its subtrees with sort_targets.
    size_t sortnorm(const fix_vector &norm, const fix_vector &pnt);
    void sort_targets(size_t op, size_t front, size_t back);
    void rod(int texture, const fix_vector &top, fix bot_width, const fix_vector &bot, fix top_width);
    // Returns the opcode's position; point it at the sub-model with sub_target.
    size_t subcall(int submodel, const fix_vector &offset);
    void sub_target(size_t op, size_t code);
    void glow(int n);
    void patch_u16(size_t at, uint32_t v);
};

// Byte offset of the first uvl record of a textured polygon opcode of n vertices.
inline size_t pm_tmap_uvl_offset(int n)
{
    return (size_t)(n & ~1) * 2 + 32;
}

// A cube of half size h around the origin: 8 points and 6 outward faces,
// each textured with texture tex (u, v 0..1 across the face, light 1.0).
// With glow >= 0 the top face is preceded by a glow opcode of that number.
std::vector<uint8_t> pm_cube_model(fix h, int tex, int glow = -1);
