// One view of the world: render_frame in its twenty steps, render_mine in
// its seven, the object drawing of a frame, the statistics and the light
// log.
#include "engine/render/render.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/args.h"
#include "engine/base/error.h"
#include "engine/base/settings.h"
#include "engine/base/shutdown.h"
#include "engine/base/vecmat.h"
#include "engine/base/datafiles.h"
#include "engine/character/armview.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/scriptask.h"
#include "engine/g3/g3.h"
#include "engine/g3/g3gpu.h"
#include "engine/gameplay/objdraw.h" // the object drawing switch: the drawers of lasers, fireballs, morphing
#include "engine/mem/mem.h"
#include "engine/render/faces.h"
#include "engine/render/gpu_textures.h"
#include "engine/render/infra.h"
#include "engine/render/lighting.h"
#include "engine/render/segwalk.h"
#include "engine/spells/playerhold.h"
#include "engine/spells/spellquery.h"
#include "engine/texmap/ntmap.h"
#include "engine/texmap/tmapfx.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/playerbody.h"
#include "platform/plat_gpu.h"
#include "platform/plat.h"
#include "platform/plat_gpu.h"

// Draws one view of the world. render_frame places the eye, sets the view matrix and GPU options,
// asks for infravision and a GPU view, and then calls render_mine, which lists the segments,
// lights their vertices and draws segments and objects from the end of the list to its start.
// Whether the GPU view opened, kept in Render_gpu_view, decides the fade-table fallback, the
// clearing and the search limits. Search limits and fade table are put back before render_frame
// returns. The light log and the statistics watch render_mine from the side.
static const char *const RENDER_SRC = "engine/main/render";

fix_vector Viewer_eye;
fix Render_zoom = 0x9000;
uint8_t object_rendered[MAX_OBJECTS];
int Render_gpu_view, Render_gpu_rgb;
int Clear_window = 2, Clear_window_color = -1;

int Rstats_on = -1;
int64_t Rstats_frames, Rstats_segs, Rstats_us, Rstats_us_max;
int Rstats_segs_max, Rstats_depth_max;

// One-time readings and the effect-texel pulse.
static int Settings_bound;
static int Orig_depth = -1; // TARVEN_RENDER_ORIGDEPTH begins with "1"; -1 unread
static int Pulse_counter = 5, Pulse_value = 0, Pulse_dir = 1;
static int Cycle_frame;

static bool env_begins_1(const char *name)
{
    const char *v = getenv(name);
    return v && v[0] == '1';
}

// Puts the one-time readings back to unread, so the next frame asks the environment again; the
// light log has its own reset in render_light_log_close.
void render_frame_reset(void)
{
    Settings_bound = 0;
    Orig_depth = -1;
    Pulse_counter = 5, Pulse_value = 0, Pulse_dir = 1;
    Cycle_frame = 0;
    Rstats_on = -1;
    Rstats_frames = Rstats_segs = Rstats_us = Rstats_us_max = 0;
    Rstats_segs_max = Rstats_depth_max = 0;
}

// ---- Statistics ----

void render_stats_report(void)
{
    if (Rstats_frames <= 0)
        return;
    std::printf("Render stats: %d frames, segments avg %.1f max %d, search depth max %d, render_mine avg %.3f ms "
                "max %.3f ms\n",
                (int)Rstats_frames, (double)Rstats_segs / (double)Rstats_frames, Rstats_segs_max, Rstats_depth_max,
                (double)Rstats_us / (double)Rstats_frames / 1000.0, (double)Rstats_us_max / 1000.0);
    std::fflush(stdout);
}

static void stats_count(uint64_t us)
{
    Rstats_frames++;
    if (N_render_segs >= 1) {
        int listed = 0, depth = 0;
        for (int i = 0; i < N_render_segs; i++)
            if (Render_list[i] != -1) {
                listed++;
                depth = Seg_depth[i] > depth ? Seg_depth[i] : depth;
            }
        Rstats_segs += listed;
        Rstats_segs_max = listed > Rstats_segs_max ? listed : Rstats_segs_max;
        Rstats_depth_max = depth > Rstats_depth_max ? depth : Rstats_depth_max;
    }
    Rstats_us += (int64_t)us;
    Rstats_us_max = (int64_t)us > Rstats_us_max ? (int64_t)us : Rstats_us_max;
}

// ---- The light log ----

// One record per segment, side, corner and triangle: two halves chosen by
// the parity of the log's frame (total, headlight part, dynamic part,
// frame), the first total ever stored and whether it is set.
constexpr int LIGHT_LOG_RECORDS = MAX_SEGMENTS * 6 * 4 * 2;
constexpr int LIGHT_LOG_INTS = 10;
// The first four are offsets into a half, which starts at 0 or LL_HALF; LL_BASE and LL_BASE_SET
// are offsets into the whole record of ten.
enum { LL_TOTAL, LL_HEAD, LL_DYN, LL_FRAME, LL_HALF = 4, LL_BASE = 8, LL_BASE_SET = 9 };
constexpr int32_t LL_NEVER = INT32_MIN; // the frame of a half never stamped

int Light_log_on;
static FILE *Light_log_file;
static int32_t *Light_log;
static int Light_log_frame;
static int Light_log_checked;

void render_light_log_close(void)
{
    if (Light_log_file)
        std::fclose(Light_log_file);
    Light_log_file = nullptr;
    if (Light_log)
        mem_free(Light_log);
    Light_log = nullptr;
    Light_log_on = 0;
    Light_log_checked = 0;
    Light_log_frame = 0;
}

// Turns the log on only when both the file and the table exist, because the writers do not check
// them.
static void light_log_open(void)
{
    int a = FindArg("-lightlog");
    if (!a || a + 1 >= Num_args)
        return;
    Light_log_file = std::fopen(Args[a + 1], "w");
    if (!Light_log_file)
        return;
    size_t bytes = (size_t)LIGHT_LOG_RECORDS * LIGHT_LOG_INTS * sizeof(int32_t);
    Light_log = (int32_t *)mem_malloc_size(bytes, "Light_log", __FILE__, __LINE__, 0);
    if (!Light_log) {
        std::fclose(Light_log_file);
        Light_log_file = nullptr;
        return;
    }
    for (int i = 0; i < LIGHT_LOG_RECORDS; i++) {
        int32_t *r = &Light_log[i * LIGHT_LOG_INTS];
        std::memset(r, 0, LIGHT_LOG_INTS * sizeof(int32_t));
        // A stamp of 0 would pass for a corner drawn in frame 0.
        r[LL_FRAME] = r[LL_HALF + LL_FRAME] = LL_NEVER;
    }
    Light_log_on = 1;
    shutdown_register(render_light_log_close);
}

void render_light_log_corner(int segnum, int side, int corner, int tri, fix total, fix head, fix dyn)
{
    if (!Light_log_on || segnum < 0 || segnum >= MAX_SEGMENTS)
        return;
    // Segment 2, side 3, corner 1, triangle 1 is record ((2 * 6 + 3) * 4 + 1) * 2 + 1 = 123. Only
    // segnum is checked, so side must be 0 to 5, corner 0 to 3 and tri 0 or 1.
    int32_t *r = &Light_log[((((segnum * 6) + side) * 4 + corner) * 2 + tri) * LIGHT_LOG_INTS];
    // Writing by parity replaces the values of two frames ago and keeps those of the last frame
    // for light_log_line to compare.
    int32_t *h = r + (Light_log_frame & 1) * LL_HALF;
    h[LL_TOTAL] = total;
    h[LL_HEAD] = head;
    h[LL_DYN] = dyn;
    h[LL_FRAME] = Light_log_frame;
    if (!r[LL_BASE_SET]) {
        r[LL_BASE] = total;
        r[LL_BASE_SET] = 1;
    }
}

namespace {
// Tallies differences between two frames: ch counts those of 1/256 or more, vis those of 1/32 or
// more, while max and sum take in the small ones too. A step from 0x8000 to 0x8800 is 2048 and
// counts in both.
struct change_count {
    int ch = 0, vis = 0;
    int32_t max = 0;
    int64_t sum = 0;
    void add(int32_t a, int32_t b)
    {
        int64_t d = (int64_t)a - b;
        int32_t m = (int32_t)(d < 0 ? -d : d);
        ch += m > 255;
        vis += m > 2047;
        max = m > max ? m : max;
        sum += m;
    }
};
} // namespace

static void light_log_line(void)
{
    const int f = Light_log_frame, cur = f & 1, prev = cur ^ 1;
    int drawn = 0, both = 0, drift = 0;
    int32_t maxdrift = 0;
    int64_t sum_total = 0;
    change_count total, head, dyn;
    for (int i = 0; i < LIGHT_LOG_RECORDS; i++) {
        const int32_t *r = &Light_log[i * LIGHT_LOG_INTS];
        const int32_t *c = r + cur * LL_HALF, *p = r + prev * LL_HALF;
        // Halves are not erased between frames; the stamp alone tells whether this corner was
        // drawn in frame f.
        if (c[LL_FRAME] != f)
            continue;
        drawn++;
        sum_total += c[LL_TOTAL];
        if (r[LL_BASE_SET]) {
            int64_t d = (int64_t)c[LL_TOTAL] - r[LL_BASE];
            int32_t m = (int32_t)(d < 0 ? -d : d);
            if (m > 2047) {
                drift++;
                maxdrift = m > maxdrift ? m : maxdrift;
            }
        }
        if (p[LL_FRAME] != f - 1)
            continue;
        both++;
        total.add(c[LL_TOTAL], p[LL_TOTAL]);
        head.add(c[LL_HEAD], p[LL_HEAD]);
        dyn.add(c[LL_DYN], p[LL_DYN]);
    }
    const double U = 65536.0;
    double mean = drawn ? (double)sum_total / drawn / U : 0.0;
    double mean_ch = both ? (double)total.sum / both / U : 0.0;
    fix_vector pos{}, fvec{};
    if (Viewer) {
        pos = Viewer->pos;
        fvec = Viewer->orientation.fvec;
    }
    std::fprintf(Light_log_file,
                 "frame %d drawn %d both %d mean %.4f drift %d maxdrift %.4f | total ch %d vis %d max %.4f mean %.5f "
                 "| head ch %d vis %d max %.4f | dyn ch %d vis %d max %.4f | pos %.2f %.2f %.2f fvec %.3f %.3f\n",
                 f, drawn, both, mean, drift, maxdrift / U, total.ch, total.vis, total.max / U, mean_ch, head.ch,
                 head.vis, head.max / U, dyn.ch, dyn.vis, dyn.max / U, pos.x / U, pos.y / U, pos.z / U, fvec.x / U,
                 fvec.z / U);
    std::fflush(Light_log_file);
}

// ---- The mine ----

static int closest_black(void)
{
    return gr_find_closest_color(0, 0, 0);
}

// The clear colour, resolved on first use.
static int clear_color(void)
{
    if (Clear_window_color == -1)
        Clear_window_color = closest_black();
    return Clear_window_color;
}

static void whole_canvas_clip(void)
{
    Window_clip_left = 0;
    Window_clip_top = 0;
    Window_clip_right = grd_curcanv->cv_bitmap.bm_w - 1;
    Window_clip_bot = grd_curcanv->cv_bitmap.bm_h - 1;
}

static void check_duplicates(void)
{
    for (int i = 0; i <= Highest_segment_index; i++)
        visited2[i] = 0;
    for (int i = 0; i < N_render_segs; i++) {
        int s = Render_list[i];
        if (s == -1)
            continue;
        // A repeat is only reported here; the drawing loop of render_mine passes over it.
        if (visited2[s])
            _Int3(RENDER_SRC, 2870);
        visited2[s] = 1;
    }
}

static void draw_entry_objects(int i)
{
    int saved = Max_linear_depth;
    // Objects use their own depth limit, and the faces of the next entry need the old one again.
    Max_linear_depth = Max_linear_depth_objects;
    int n = i, slot = 0;
    for (int v; (v = render_list_next(&n, &slot)) != -1;)
        do_render_object(v);
    Max_linear_depth = saved;
}

// An eye_offset above 0 means the second eye of a pair: it rebuilds the lists but reuses the
// vertex light of the call before and leaves the light log alone.
void render_mine(int start_segnum, fix eye_offset)
{
    Num_rendered_objects = 0;
    if (eye_offset <= 0) {
        if (!Light_log_checked) {
            Light_log_checked = 1;
            light_log_open();
        } else if (Light_log_on) {
            // Written at the start of a frame, when the corners of the one before are complete;
            // only then may the frame number advance, since the stamps are compared with it.
            light_log_line();
            Light_log_frame++;
        }
    }

    for (int i = 0; i <= Highest_object_index; i++)
        object_rendered[i] = 0;
    render_start_frame();
    build_segment_list(start_segnum);

    if (eye_offset <= 0) {
        check_duplicates();
        build_object_lists(N_render_segs);
        // Reads Render_list, so it must follow build_segment_list and come before any face is
        // drawn.
        set_dynamic_light();
    } else {
        build_object_lists(N_render_segs);
    }

    if (Clear_window == 2 && first_terminal_seg < N_render_segs) {
        for (int i = first_terminal_seg; i < N_render_segs; i++) {
            if (Render_list[i] == -1)
                continue;
            const window_rect &w = render_windows[i];
            if (w.left == -1 || w.top == -1 || w.right == -1 || w.bot == -1) {
                _Int3(RENDER_SRC, 2897);
                continue;
            }
            gr_setcolor(clear_color());
            gr_rect(w.left, w.top, w.right, w.bot);
        }
    }

    // Runs from the last entry to the first, so that in software the earlier entries paint over
    // the later ones.
    for (int i = N_render_segs - 1; i >= 0; i--) {
        int segnum = Render_list[i];
        Current_seg_depth = Seg_depth[i];
        if (segnum == -1)
            continue;
        // 255 is the mark set below after drawing, so a repeated segment is passed over together
        // with the objects of that entry.
        if (visited[segnum] == 255 && eye_offset <= 0)
            continue;
        const window_rect &w = render_windows[i];
        Window_clip_left = w.left;
        Window_clip_top = w.top;
        Window_clip_right = w.right;
        Window_clip_bot = w.bot;
        // Entries from Orig_list_end on are drawn but keep their robots and players out of
        // Ordered_rendered_object_list.
        Render_orig_visible = i < Orig_list_end;
        render_segment(segnum);
        visited[segnum] = 255;
        // The faces are cut to the segment's window, but the objects may reach past it.
        whole_canvas_clip();
        draw_entry_objects(i);
    }
    Render_orig_visible = 1;
}

void do_render_object(int objnum)
{
    if (!Zol_objects_enabled)
        return;
    ASSERT(objnum < MAX_OBJECTS, "objnum < MAX_OBJECTS", RENDER_SRC);
    if (object_rendered[objnum]) {
        Int3();
        return;
    }
    object_rendered[objnum] = 1;
    object *obj = &Objects[objnum];
    if (Render_orig_visible && (obj->type == OBJ_ROBOT || obj->type == OBJ_PLAYER)) {
        if (Num_rendered_objects >= MAX_RENDERED_OBJECTS) {
            Int3();
            // When full, the list keeps its earlier half and later entries overwrite the rest.
            Num_rendered_objects /= 2;
        }
        Ordered_rendered_object_list[Num_rendered_objects++] = (int16_t)objnum;
    }
    // An object linked to itself could trap a walk of its segment's list, so the link is cut and
    // the object is left out of this view.
    if (obj->next == objnum) {
        Int3();
        obj->next = -1;
        return;
    }
    render_object(obj);
    // Attached fireballs follow their parent at once, along a chain that ends at -1; they are
    // neither marked in object_rendered nor listed.
    for (int n = obj->attached_obj; n != -1; n = Objects[n].ctype.expl_info.next_attach) {
        ASSERT(Objects[n].type == OBJ_FIREBALL, "Objects[n].type == OBJ_FIREBALL", RENDER_SRC);
        ASSERT(Objects[n].control_type == CT_EXPLOSION, "Objects[n].control_type == CT_EXPLOSION", RENDER_SRC);
        ASSERT(Objects[n].flags & OF_ATTACHED, "Objects[n].flags & OF_ATTACHED", RENDER_SRC);
        render_object(&Objects[n]);
    }
}

// ---- The frame ----

// The effect-texel pulse: a value between 25 and 30 that moves one row
// every six frames, and its 1/256-row form for improved lighting.
static void effect_pulse(void)
{
    if (--Pulse_counter < 0) {
        Pulse_counter = 5;
        Pulse_value += Pulse_dir;
        // The turn comes after the step, so the value swings between 24 and 31; after a reset it
        // first climbs from 0.
        if (Pulse_value < 25)
            Pulse_dir = 1;
        else if (Pulse_value > 30)
            Pulse_dir = -1;
    }
    Tmap_fx_row = Pulse_value;
    G3_gpu_fx_row = Pulse_value;
    G3_gpu_fx_fine = 0;
    if (Zol_improved_lighting) {
        // Spreads the step over the six frames. With value 28, rising, and the counter at 2 this
        // is 128 + 7168 - 256 = 7040, or row 27.5; the 1 added below keeps 0 free to mean off.
        int fine = ((5 - Pulse_counter) * Pulse_dir * 256) / 6 + Pulse_value * 256 - 256;
        fine = fine < 0 ? 0 : fine > 7936 ? 7936 : fine;
        G3_gpu_fx_fine = fine + 1;
    }
}

// TARVEN_GPU_CYCLE=n: every n frames the next of five GPU settings steps.
static void gpu_cycle(void)
{
    const char *v = getenv("TARVEN_GPU_CYCLE");
    int n = v ? atoi(v) : 0;
    if (n <= 0)
        return;
    Cycle_frame++;
    if (Cycle_frame % n)
        return;
    // With n = 60, frame 60 toggles the upscaled textures, 120 the anisotropic setting, and the
    // renderer itself comes at 300.
    switch ((Cycle_frame / n) % 5) {
    case 0: Zol_gpu_renderer = !Zol_gpu_renderer; break;
    case 1: Zol_upscaled_textures = !Zol_upscaled_textures; break;
    case 2: Zol_anisotropic = !Zol_anisotropic; break;
    case 3: Zol_shader = (Zol_shader + 1) % 3; break;
    default: Zol_render_scale = (Zol_render_scale + 1) % 7; break;
    }
}

static void set_view(void)
{
    // A copy, so that confusion and head turning bend only the view and not the viewer.
    fix_matrix m = Viewer->orientation;
    zol_spell_view_confusion(&m);
    if (Viewer == ConsoleObject) {
        // Looking back is done as a head turn of about half a circle, written into the shared
        // Player_head_angles.
        if (!Use_player_head_angles && Rear_view)
            Player_head_angles = fix_angles{0, 0, 0x7fff};
        if (Use_player_head_angles || Rear_view) {
            fix_matrix head, turned;
            vm_angles_2_matrix(&head, &Player_head_angles);
            vm_matrix_x_matrix(&turned, &m, &head);
            m = turned;
        }
    }
    g3_set_view_matrix(&Viewer_eye, &m, Render_zoom);
}

void render_frame(fix eye_offset)
{
    g3_start_frame();
    effect_pulse();

    Viewer_eye = Viewer->pos;
    if (eye_offset)
        vm_vec_scale_add2(&Viewer_eye, &Viewer->orientation.rvec, eye_offset);
    if (Viewer == ConsoleObject)
        zol_player_eye(&Viewer_eye);

    // The shifted eye may have left the viewer's segment; when no segment is found for it, the
    // search starts from the viewer's own.
    int start = find_point_seg(&Viewer_eye, Viewer->segnum);
    if (start == -1)
        start = Viewer->segnum;
    set_view();

    int dim = zol_ask_dlg_view_dim();
    tmap_dim_set_view(dim);
    G3_gpu_dim = dim;
    G3_gpu_dim_fx = Tmap_dim_fx_fix = Zol_fix_dim_glass;

    if (!Settings_bound) {
        Settings_bound = 1;
        plat_gpu_bind_settings(&Zol_gpu_renderer, &Zol_shader);
    }
    // Runs before the options are filled, so a changed setting counts in this very frame.
    gpu_cycle();

    g3_gpu_options opt{};
    opt.rgb = env_begins_1("TARVEN_GPU_8BIT") ? 0 : 1;
    opt.anisotropic = Zol_anisotropic;
    opt.ambient_occlusion = Zol_ambient_occlusion;
    opt.upscaled = Zol_upscaled_textures;
    opt.hd_dir = Zol_upscaled_textures ? zol_hd_dir() : nullptr;
    // The game palette without the flash: flashes reach the RGB view
    // through the transfer curve, so the textures need not change.
    opt.palette = gr_palette;
    opt.source = render_bitmap_source;
    g3_gpu_set_options(&opt);
    Render_gpu_rgb = opt.rgb;

    // Asked before the GPU view opens, so an answer of 2 is only a wish, taken back below if no
    // view opens.
    int heat = zol_infra_begin_view(Render_gpu_rgb && Zol_gpu_renderer && plat_gpu_available());
    if (plat_gpu_available())
        plat_gpu_set_view_desaturate(zol_hold_view_amount());

    int clear = (Clear_window == 1 && Clear_window_color != -1) ? Clear_window_color : closest_black();
    int scale2 = (Zol_display_active && Zol_hires) ? 2 : 1;
    Render_gpu_view = g3_gpu_begin_view(Zol_gpu_renderer, Zol_render_scale, scale2, Zol_improved_occlusion, clear);

    if (heat == 2 && !Render_gpu_view)
        zol_infra_fallback();
    if (Clear_window == 1 && !Render_gpu_view)
        gr_clear_canvas(clear_color());

    if (Orig_depth == -1)
        Orig_depth = env_begins_1("TARVEN_RENDER_ORIGDEPTH") ? 1 : 0;
    // The deeper search and larger lists serve the GPU view alone and are undone right after
    // render_mine.
    if (Render_gpu_view && !Orig_depth) {
        Render_full_depth = 1;
        Render_seg_limit = MAX_RENDER_SEGS;
        Obj_lists_end = MAX_OBJ_LISTS;
    }

    if (Rstats_on == -1) {
        Rstats_on = env_begins_1("TARVEN_RENDER_STATS") ? 1 : 0;
        if (Rstats_on)
            atexit(render_stats_report);
    }
    if (Rstats_on) {
        uint64_t t0 = plat_time_us();
        render_mine(start, eye_offset);
        stats_count(plat_time_us() - t0);
    } else {
        render_mine(start, eye_offset);
    }

    Render_full_depth = 0;
    Render_seg_limit = RENDER_SEG_LIMIT;
    Obj_lists_end = OBJ_LISTS_END;
    // Otherwise walls close to the eye could hide the weapon.
    if (Render_gpu_view)
        g3_gpu_clear_depth();
    if (Viewer == ConsoleObject) {
        // An object drawn in the mine may have left its heat class behind.
        G3_gpu_heat = 0;
        zol_combat_draw_view(ConsoleObject ? compute_object_light(ConsoleObject, nullptr) : F1_0, Render_zoom);
    }
    if (Use_player_head_angles)
        draw_3d_reticle(eye_offset);
    g3_gpu_end_view();
    // Comes after the last drawing of the view, which still needs the swapped fade table.
    zol_infra_end_view(Render_gpu_view);

    if (Render_gpu_view)
        render_level_preload();

    g3_end_frame();
}

void render_bind_object_drawing(void)
{
    // Static, so that the address handed over stays valid after the return.
    static const objdraw_view_hooks hooks = {compute_object_light, zol_infra_object_heat};
    objdraw_set_view_hooks(&hooks);
}
