#pragma once
// The bytecode of polygon models: a list of operations, each an opcode
// (u16), a count n (u16) and its operands, ended by the opcode 0; sorted
// pairs (4) and sub-model calls (6) hold the offsets of nested lists.
#include <cstdint>

#include "engine/base/lebytes.h"

// Bytes of a model operation with opcode `opcode` and the count n at its
// offset 2 (opcodes 1 to 8); -1 for any other opcode.
int64_t polyobj_op_size(int opcode, int n);

// The bytecode check of a load: walks the code from offset `start`, notes
// the highest texture index; fails (0) on an unknown opcode, a nesting 65
// deep, 200000 operations, code past `size`, or a point, texture or
// sub-model number outside its buffer (n_submodels sub-models).
int polyobj_check_bytecode(const uint8_t *code, int32_t size, int32_t start, int n_submodels, int *max_texture);

// Walks one list of operations from offset off to its end mark. Each
// operation lies whole inside the size bytes of code before
// visit(offset, op, opcode, n) sees it; visit returns false to stop the
// walk (it walks nested lists itself). False when the code ends early, an
// opcode is unknown, visit stops, or *budget (when given) runs out: every
// operation, the end mark too, takes one from it.
template <class Visit> bool polyobj_walk_ops(const uint8_t *code, int32_t size, int32_t off, int *budget, Visit &&visit)
{
    for (;;) {
        if ((budget && --*budget < 0) || off < 0 || (int64_t)off + 2 > size)
            return false;
        const uint8_t *op = code + off;
        int opcode = read_u16le(op);
        if (opcode == 0)
            return true;
        if ((int64_t)off + 4 > size)
            return false;
        int n = read_u16le(op + 2);
        int64_t len = polyobj_op_size(opcode, n);
        if (len < 0 || (int64_t)off + len > size || !visit(off, op, opcode, n))
            return false;
        off += (int32_t)len;
    }
}
