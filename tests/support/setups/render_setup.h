#pragma once
// Set-ups of the world renderer's tests and benchmarks: a canvas with the
// test palette as the current canvas, the renderer's remembered state
// forgotten, a viewer object placed at an eye, small texture tables in
// memory, and the fixture level GSINN loaded with its tables and archive.
#include <cstring>
#include <string>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/findfile.h"
#include "engine/base/datafiles.h"
#include "engine/creatures/objinit.h"
#include "engine/data/bmread.h"
#include "engine/gameplay/laser.h"
#include "engine/world/gamemine.h"
#include "engine/world/gamesave.h"
#include "engine/data/piggy.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/data/texmerge.h"
#include "engine/g3/g3.h"
#include "engine/game/game.h"
#include "engine/game/endlevel.h"
#include "engine/game/gamescreen.h"
#include "engine/gameplay/effects.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/vclip.h"
#include "engine/render/faces.h"
#include "engine/render/infra.h"
#include "engine/render/lighting.h"
#include "engine/render/render.h"
#include "engine/render/segwalk.h"
#include "engine/texmap/ntmap.h"
#include "engine/texmap/tmapfx.h"
#include "engine/world/gameseg.h"
#include "engine/gameplay/objdraw.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/walkphys.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/guards/bench_dir.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/table_writer.h"

// The renderer's state of earlier frames and tests forgotten; the switches
// at their defaults; the software path.
inline void render_state_reset()
{
    render_frame_reset();
    lighting_reset();
    objdraw_reset();
    zol_flat_color_reset();
    zol_infra_reset();
    vclip_reset_log();
    effects_reset_log();
    render_light_log_close();
    Zol_fix_light_stable = 1;
    Zol_fix_glass_windows = Zol_fix_solid_effects = Zol_fix_dim_glass = 1;
    Do_dynamic_light = 1;
    Beam_brightness = 0x8000;
    use_beam = 0;
    Render_depth = 16;
    Render_full_depth = 0;
    Render_seg_limit = RENDER_SEG_LIMIT;
    Obj_lists_end = OBJ_LISTS_END;
    Render_gpu_view = Render_gpu_rgb = 0;
    Clear_window = 2;
    Clear_window_color = -1;
    Use_player_head_angles = Rear_view = 0;
    Outline_mode = 0;
    Zol_player_state = 0;
    Zol_step_running = 0;
    Endlevel_sequence = 0;
    Fuelcen_control_center_destroyed = 0;
    std::memset(Muzzle_data, 0, sizeof Muzzle_data);
    std::memset(Dynamic_light, 0, sizeof Dynamic_light);
    std::memset(object_rendered, 0, sizeof object_rendered);
    G3_gpu = nullptr;
    g3_set_special_render(nullptr, nullptr, nullptr);
    Tmap_tint = 0;
    Interpolation_method = 0;
}

// A w x h canvas as the current canvas, the test palette and fade table.
struct render_canvas {
    canvas *cv = nullptr;
    render_canvas(int w, int h, uint8_t fill = 0)
    {
        cv = gr_create_canvas(w, h);
        std::memset(cv->cv_bitmap.bm_data, fill, (size_t)w * h);
        gr_palette_make(gr_palette, gr_fade_table);
        init_computed_colors();
        gr_set_current_canvas(cv);
    }
    ~render_canvas()
    {
        if (grd_curcanv == cv)
            grd_curcanv = nullptr;
        gr_free_canvas(cv);
    }
    render_canvas(const render_canvas &) = delete;
    render_canvas &operator=(const render_canvas &) = delete;
    uint8_t at(int x, int y) const { return cv->cv_bitmap.bm_data[y * cv->cv_bitmap.bm_rowsize + x]; }
    void fill(uint8_t c)
    {
        std::memset(cv->cv_bitmap.bm_data, c, (size_t)cv->cv_bitmap.bm_h * cv->cv_bitmap.bm_rowsize);
    }
};

// An orientation looking along forward, with up as near as possible to up.
inline fix_matrix render_look_along(fix_vector forward, fix_vector up = {0, F1_0, 0})
{
    fix_matrix m;
    vm_vector_2_matrix(&m, &forward, &up, nullptr);
    return m;
}

// The viewer: object objnum placed at eye with the orientation and linked
// into the eye's segment; the frame and view begun on the current canvas.
inline void render_place_viewer(int objnum, fix_vector eye, const fix_matrix &orient)
{
    object *v = &Objects[objnum];
    int seg = find_point_seg(&eye, v->segnum >= 0 ? v->segnum : 0);
    v->pos = eye;
    v->orientation = orient;
    if (seg >= 0 && seg != v->segnum)
        obj_relink(objnum, seg);
    Viewer = v;
    Viewer_eye = eye;
    g3_start_frame();
    g3_set_view_matrix(&eye, &orient, Render_zoom);
}

// A texture table in memory: n textures of 64 x 64 texels, texture i drawn
// with colour colours[i] (GameBitmaps 1..n); the previous table's bitmaps
// are not freed by the tests that use this.
struct render_textures {
    std::vector<std::vector<uint8_t>> pixels;
    explicit render_textures(const std::vector<uint8_t> &colours)
    {
        NumTextures = (int)colours.size();
        if (Num_bitmap_files < NumTextures + 1)
            Num_bitmap_files = NumTextures + 1;
        for (size_t i = 0; i < colours.size(); i++) {
            pixels.emplace_back(64 * 64, colours[i]);
            bitmap *bm = &GameBitmaps[i + 1];
            gr_init_bitmap(bm, BM_LINEAR, 0, 0, 64, 64, 64, pixels.back().data());
            bm->bm_flags = 0;
            bm->avg_color = colours[i];
            Textures[i] = (uint16_t)(i + 1);
            std::memset(&TmapInfo[i], 0, sizeof TmapInfo[i]);
            TmapInfo[i].eclip_num = -1;
            Texture_glass[i] = 0;
        }
    }
    ~render_textures()
    {
        for (size_t i = 0; i < pixels.size(); i++) {
            GameBitmaps[i + 1] = bitmap{};
            Textures[i] = 0;
        }
        NumTextures = 0;
    }
};

// A level of the data folder with its tables (<tables>.BIN over the town
// archive) and the player character's, textures translated, models found,
// the wall effects at their current frames and the role-playing objects
// on; 0 on success. The fixture level GSINN with GSINN.BIN.
inline int render_load_level(const std::string &data_dir, const char *tables, const char *level)
{
    set_args({});
    Zol_num_dirs = 1;
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", data_dir.c_str());
    findfile_invalidate(nullptr);
    gr_palette_make(gr_palette, gr_fade_table);
    init_computed_colors();
    bm_forget_loaded();
    if (bm_load_level_tables(tables, "hmc") != 1)
        return -1;
    texmerge_init(MAX_NUM_CACHE_BITMAPS);
    if (load_level(level) != 0)
        return -1;
    level_translate_textures(0);
    level_resolve_models(0);
    init_special_effects();
    reset_special_effects();
    Zol_objects_enabled = 1;
    ConsoleObject = &Objects[0];
    return 0;
}

inline int render_load_gsinn(const std::string &data_dir)
{
    return render_load_level(data_dir, "gsinn", "GSINN");
}

// A data folder of the program's own (removed at exit) with the fixture's
// palette, tables, archive and GSINN, written on the first call.
inline std::string render_fixture_data(void)
{
    static BenchDir folder("render");
    static bool written;
    if (!written) {
        written = true;
        std::string d = folder.path.string();
        gr_write_fixture(d);
        write_fixture_tables(d);
        egg_write_fixture(d);
        write_fixture_level(d);
    }
    return folder.path.string();
}

// Frees what render_load_gsinn loaded.
inline void render_unload_gsinn()
{
    texmerge_close();
    bm_forget_loaded();
    bm_close();
    piggy_free_all();
    free_polygon_models();
    free_reticle_canvas();
}
