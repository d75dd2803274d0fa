// Fuzz target: an exit terrain's height map (an IFF picture), read and lit
// as the exit data's loader reads it, then drawn with the ground picture
// over it three times: around an exit point at a corner, in the middle and
// at the far corner, seen from inside, beside and above the grid.
#include <cstdint>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/world/gamemine.h"
#include "engine/g3/g3.h"
#include "engine/game/terrain.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/setups/g3_setup.h"
#include "tests/support/writers/level_writer.h"

static g3_test_view *View;
static bitmap Ground;

static void body(const uint8_t *data, size_t size)
{
    static std::vector<uint8_t> mine = lw_build(lw_cube_row(2));
    load_mine_data_zol(mine.data(), (int32_t)mine.size(), 20);
    init_objects();
    Viewer = &Objects[0];
    exit_segnum = 1;
    fuzz_write(fuzz_data_path("HEIGHTS.BBM"), data, size);
    load_terrain("HEIGHTS.BBM");
    terrain_bm = &Ground;
    surface_orient = fix_matrix{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    const int points[][2] = {{0, 0}, {grid_w / 2, grid_h / 2}, {grid_w - 1, grid_h - 1}};
    const fix_vector eyes[] = {{0, 0, -30 * F1_0}, {-3000 * F1_0, 100 * F1_0, 0}, {0, 2000 * F1_0, 0}};
    for (int k = 0; k < 3; k++) {
        const fix_vector &eye = eyes[k];
        View->start(320, 200);
        Viewer->pos = eye;
        fix_matrix down = {{F1_0, 0, 0}, {0, 0, -F1_0}, {0, F1_0, 0}};
        g3_set_view_matrix(&eye, eye.y > 1000 * F1_0 ? &down : &surface_orient, F1_0);
        fix_vector origin{0, -50 * F1_0, 0};
        render_terrain(&origin, points[k][0], points[k][1]);
        g3_end_frame();
    }
}

static void reset(void)
{
    if (height_array)
        free_height_array();
    if (light_array)
        free_light_table();
    terrain_bm = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("terrain");
    if (!View) {
        View = new g3_test_view;
        View->start(320, 200); // the canvas, kept for every run
        g3_end_frame();
        // An 8 x 8 ground picture of four colours.
        static uint8_t px[64];
        for (int i = 0; i < 64; i++)
            px[i] = (uint8_t)(16 + (i % 4) * 8);
        Ground.bm_w = Ground.bm_h = Ground.bm_rowsize = 8;
        Ground.bm_type = BM_LINEAR;
        Ground.bm_data = px;
    }
    fuzz_run(data, size, body, reset);
    return 0;
}
