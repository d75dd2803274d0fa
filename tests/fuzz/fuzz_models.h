#pragma once
// The model whose improved file the "pom" target reads, shared with the
// seed generator.
#include "tests/support/writers/egg_writer.h"

inline egg_model_spec fuzz_pom_model(void)
{
    egg_model_spec s = egg_cube_spec("cube.pof", 10 * F1_0);
    s.frames = 1;
    return s;
}
