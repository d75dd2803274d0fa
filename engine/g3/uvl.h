#pragma once
// Texture coordinates and light of a polygon corner, shared by the 3D
// library, the segment sides and the model byte code.
#include "engine/base/fix.h"

struct uvl {
    fix u, v, l;
};
static_assert(sizeof(uvl) == 12);
