// The bytecode of polygon models: operation sizes, the walk over the
// operations and the check of a load.
#include "engine/data/polycode.h"

#include "engine/data/polyobj.h"

namespace {
// Shared by the nested walks of one check, so budget and max_texture run over the whole model
// instead of starting again for each list.
struct code_walk {
    const uint8_t *code;
    int32_t size;
    int n_submodels;
    int max_texture;
    int budget; // operations left to walk
};
} // namespace

static bool vertices_ok(const uint8_t *op, int n)
{
    for (int i = 0; i < n; i++)
        if (read_u16le(op + 30 + 2 * i) >= MAX_POLYGON_VECS)
            return false;
    return true;
}

static bool walk(code_walk *w, int32_t off, int depth)
{
    // A nested offset of 0 leads back to the same operation; the depth limit bounds the recursion
    // in such a loop.
    if (depth >= 65)
        return false;
    auto visit = [&](int32_t at, const uint8_t *op, int opcode, int n) {
        switch (opcode) {
        case 1: return n <= MAX_POLYGON_VECS;
        case 2:
        case 3:
            if (!vertices_ok(op, n))
                return false;
            if (opcode == 3) {
                int t = read_u16le(op + 28);
                if (t > w->max_texture)
                    w->max_texture = t;
            }
            return true;
        // Both offsets count from the start of this operation, and both lists must reach their end
        // mark.
        case 4: return walk(w, at + read_u16le(op + 28), depth + 1) && walk(w, at + read_u16le(op + 30), depth + 1);
        case 5: return n < MAX_POLYOBJ_TEXTURES;
        case 6: return n < w->n_submodels && walk(w, at + read_u16le(op + 16), depth + 1);
        case 7: return read_u16le(op + 4) + n <= MAX_POLYGON_VECS;
        default: return true;
        }
    };
    return polyobj_walk_ops(w->code, w->size, off, &w->budget, visit);
}

int64_t polyobj_op_size(int opcode, int n)
{
    switch (opcode) {
    case 1: return 4 + 12LL * n;
    // The count is rounded up to odd so that the length stays a multiple of 4: 3 points take 30 +
    // 6 = 36 bytes, 4 take 30 + 10 = 40.
    case 2: return 30 + ((2LL * n) | 2);
    case 3: return 30 + ((2LL * n) | 2) + 12LL * n;
    case 4: return 32;
    case 5: return 36;
    case 6: return 20;
    case 7: return 8 + 12LL * n;
    case 8: return 4;
    default: return -1;
    }
}

int polyobj_check_bytecode(const uint8_t *code, int32_t size, int32_t start, int n_submodels, int *max_texture)
{
    // max_texture stays -1 when no operation with opcode 3 is met, and the caller receives it
    // after a failed walk too.
    code_walk w{code, size, n_submodels, -1, 200000};
    int ok = walk(&w, start, 0) ? 1 : 0;
    if (max_texture)
        *max_texture = w.max_texture;
    return ok;
}
