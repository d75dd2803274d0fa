#pragma once
// Picture tests: a bitmap as a binary PPM in the game palette, and the
// comparison with a checked-in picture of tests/pictures (TARVEN_REGEN=1
// rewrites it). For test programs (they know the source and build folders).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "tests/support/writers/bytes.h"

inline std::vector<uint8_t> picture_ppm(const bitmap *bm)
{
    std::string head = "P6\n" + std::to_string(bm->bm_w) + " " + std::to_string(bm->bm_h) + "\n255\n";
    std::vector<uint8_t> out(head.begin(), head.end());
    for (int y = 0; y < bm->bm_h; y++)
        for (int x = 0; x < bm->bm_w; x++) {
            uint8_t c = bm->bm_data[y * bm->bm_rowsize + x];
            for (int k = 0; k < 3; k++) {
                uint8_t v = gr_palette[c * 3 + k];
                out.push_back((uint8_t)((v << 2) | (v >> 4)));
            }
        }
    return out;
}

// A picture that differs is written to <build>/<folder>/<name> and named in
// the failure.
inline void picture_check(const std::vector<uint8_t> &got, const std::string &name, const std::string &folder)
{
    std::string path = std::string(TARVEN_SOURCE_DIR) + "/tests/pictures/" + name;
    const char *regen = std::getenv("TARVEN_REGEN");
    if (regen && *regen == '1') {
        write_file(path, got);
        return;
    }
    if (got != read_file(path)) {
        std::string out = std::string(TARVEN_BIN_DIR) + "/" + folder + "/" + name;
        write_file(out, got);
        ADD_FAILURE() << name << " differs from the checked-in picture; this run's picture is " << out;
    }
}
