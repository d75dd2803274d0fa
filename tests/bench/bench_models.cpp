// Loading the fixture's EGG archive from its packed file, and drawing a
// jointed model posed between two frames.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/args.h"
#include "engine/base/findfile.h"
#include "engine/g3/g3.h"
#include "engine/data/piggy.h"
#include "engine/data/polydraw.h"
#include "engine/data/polyobj.h"
#include "engine/base/datafiles.h"
#include "tests/support/guards/bench_dir.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/writers/gr_writers.h"

namespace fs = std::filesystem;

namespace {

// The fixture's files in a folder of their own, as the data directory.
void set_up_data(void)
{
    // Both benchmarks call this, and the flag keeps the fixture from being written again. What it
    // sets up stays in place for the rest of the run.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Static because the loads and the file size query use the folder after this function has
    // returned.
    static BenchDir folder("models");
    const fs::path &dir = folder.path;
    egg_write_fixture(dir.string());
    char *argv[] = {(char *)"tarven"};
    InitArgs(1, argv);
    Zol_num_dirs = 1;
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", dir.string().c_str());
    findfile_invalidate(nullptr);
    gr_palette_make(gr_palette, gr_fade_table);
    // A sink that drops its text, so that printing log lines does not add to the measured times.
    Zol_log_sink = [](const char *) {};
}

void BM_LoadPackedFixtureArchive(benchmark::State &state)
{
    set_up_data();
    for (auto _ : state) {
        // Freeing first makes each pass load into emptied tables, including the first, when
        // another benchmark may have left an archive loaded. The measured time is therefore that
        // of one release and one load.
        piggy_free_all();
        if (piggy_load_egg(FIXTURE_EGG) != 0) {
            state.SkipWithError("archive not loaded");
            break;
        }
        benchmark::DoNotOptimize(Num_bitmap_files);
    }
    // The counters are read before the final release, while the tables still describe the loaded
    // archive. The bitmap count leaves out one entry of the table.
    state.counters["bitmaps"] = Num_bitmap_files - 1;
    state.counters["models"] = N_polygon_models;
    state.counters["packed_bytes"] = (double)fs::file_size(fs::path(Zol_dirs[0]) / "TOWN.COW");
    piggy_free_all();
}
BENCHMARK(BM_LoadPackedFixtureArchive)->Unit(benchmark::kMicrosecond);

void BM_DrawModelFrameLerp(benchmark::State &state)
{
    set_up_data();
    piggy_free_all();
    if (piggy_load_egg(FIXTURE_EGG) != 0) {
        state.SkipWithError("archive not loaded");
        return;
    }
    int model = polyobj_find_model("barrel.pof");
    canvas *cv = gr_create_canvas(320, 200);
    gr_set_current_canvas(cv);
    fix_vector eye{0, 0, 0};
    // With the eye at the origin and an identity view matrix, the model stands 4 units straight
    // ahead along z.
    fix_matrix id{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    fix_vector pos{0, 0, 4 * F1_0};
    fix_angles a{0x0400, 0, 0x1400};
    fix_matrix m;
    vm_angles_2_matrix(&m, &a);
    uint16_t textures[2] = {1, 7};
    int frame = 0;
    for (auto _ : state) {
        g3_start_frame();
        g3_set_view_matrix(&eye, &id, F1_0);
        // The mask cycles through four frames and wraps the second of the pair as well: pass 2
        // blends frames 2 and 3, pass 3 blends frames 3 and 0. The pose thus changes with each
        // pass.
        draw_polygon_model_frame_lerp(&pos, &m, model, frame & 3, (frame + 1) & 3, 0x6000, 1, F1_0, nullptr, textures);
        g3_end_frame();
        frame++;
        // Byte 32160 is the pixel at column 160 of row 100, the middle of the 320 x 200 canvas.
        // Reading it keeps the drawing from being optimized away.
        benchmark::DoNotOptimize(cv->cv_bitmap.bm_data[100 * 320 + 160]);
    }
    // Deselected before it is freed, so that the current canvas does not point at released memory.
    gr_set_current_canvas(nullptr);
    gr_free_canvas(cv);
    piggy_free_all();
}
BENCHMARK(BM_DrawModelFrameLerp)->Unit(benchmark::kMicrosecond);

} // namespace
