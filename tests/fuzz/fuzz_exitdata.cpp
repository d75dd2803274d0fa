// Fuzz target: a level's exit data file, read as the level start reads it
// over a mine whose last segment leads outside, with the fixture's ground,
// height map and satellite pictures beside it; then the outside of the
// exit sequence drawn (stars, satellite, terrain) from three places.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/world/gamemine.h"
#include "engine/g3/g3.h"
#include "engine/game/endlevel.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/terrain.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/setups/g3_setup.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/screen_writers.h"

static g3_test_view *View;

static void body(const uint8_t *data, size_t size)
{
    static std::vector<uint8_t> mine = lw_build(lw_cube_row(5));
    load_mine_data_zol(mine.data(), (int32_t)mine.size(), 20);
    Segments[4].children[4] = -2;
    init_objects();
    ConsoleObject = Viewer = &Objects[0];
    Last_level = 1;
    Last_secret_level = 0;
    std::snprintf(Level_names[0], sizeof Level_names[0], "LEVEL01.LVL");
    fuzz_write(fuzz_data_path("LEVEL01.END"), data, size);
    load_endlevel_data(1);
    if (!endlevel_data_loaded)
        return;
    const fix_vector eyes[] = {mine_exit_point, station_pos, {0, 400 * F1_0, -2000 * F1_0}};
    for (const fix_vector &eye : eyes) {
        View->start(320, 200);
        g3_end_frame();
        Viewer->pos = eye;
        Viewer->orientation = surface_orient;
        Endlevel_sequence = EL_OUTSIDE;
        render_endlevel_frame(0);
    }
}

static void reset(void)
{
    Endlevel_sequence = EL_OFF;
    free_endlevel_data();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("exitdata");
    if (!View) {
        View = new g3_test_view;
        View->start(320, 200); // the canvas, kept for every run
        g3_end_frame();
        gr_write_fixture(fuzz_data_dir());
        write_fixture_screens(fuzz_data_dir());
    }
    fuzz_run(data, size, body, reset);
    return 0;
}
