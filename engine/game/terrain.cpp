// The exit terrain's height field, light table and drawing.
#include "engine/game/terrain.h"

#include <cstring>

#include "engine/2d/gr.h"
#include "engine/base/datafiles.h"
#include "engine/base/error.h"
#include "engine/base/shutdown.h"
#include "engine/g3/g3.h"
#include "engine/iff/iff.h"
#include "engine/mem/mem.h"
#include "engine/render/render.h"
#include "engine/texmap/ntmap.h"

// Loading turns a picture's bytes into heights with the lowest point at 0, then derives one light
// byte per inner point from the slopes around it. Drawing reads both arrays: it places the grid so
// that the exit point falls on the caller's origin, rotates one step along each grid axis, and
// builds the points of each cell row by adding multiples of those steps. load_terrain must have
// run first, and the view and surface_orient must be set, because the rotated values are worked
// out anew in each render_terrain call.
uint8_t *height_array;
uint8_t *light_array;
int grid_w, grid_h;
bitmap *terrain_bm;
int mine_tiles_drawn;
fix_matrix surface_orient;
int exit_segnum;
int Terrain_cells_drawn;

// 16.16 fixed point, about (0.18, 0.91, 0.37), so nearly of unit length; the dot products with
// unit normals therefore stay near the range -1 to 1.
static const fix_vector Light_dir = {0x2E14, 0xE8F5, 0x5EB8};
static int Registered_heights, Registered_lights;

// Rotated up-vector offsets, one per height byte.
static fix_vector y_cache[256];
// Marks which y_cache entries hold for the current view; render_terrain clears all the marks
// because a new view makes the rotated vectors stale.
static uint8_t yc_flags[256];
static int org_i, org_j;
static g3_point save_row[TERRAIN_MAX_SIDE];

// No range check: i must lie in 0 to grid_h - 1 and j in 0 to grid_w - 1.
int terrain_height(int i, int j)
{
    return height_array[i * grid_w + j];
}
int terrain_light(int i, int j)
{
    return light_array[i * grid_w + j];
}

void free_height_array(void)
{
    mem_free(height_array);
    height_array = nullptr;
}

void free_light_table(void)
{
    mem_free(light_array);
    light_array = nullptr;
}

// Rows run along x and columns along z, matching the rvec and fvec steps of the drawing; one
// height unit is 1.0 against 40.0 between neighbouring points.
static fix_vector grid_point(int i, int j)
{
    return fix_vector{i * TERRAIN_GRID_SCALE, terrain_height(i, j) * F1_0, j * TERRAIN_GRID_SCALE};
}

// Averages the light over the six triangles that meet at the point. It reads all the neighbours,
// so the point must not lie on the border.
static fix get_avg_light(int i, int j)
{
    fix_vector p = grid_point(i, j);
    // Listed in order around the point, so consecutive entries form a triangle with it. The two
    // diagonal neighbours, (1, -1) and (-1, 1), follow the diagonal along which draw_cell splits
    // its cells.
    static const int around[6][2] = {{-1, 0}, {0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 1}};
    fix_vector n[6];
    for (int k = 0; k < 6; k++)
        n[k] = grid_point(i + around[k][0], j + around[k][1]);
    fix sum = 0;
    for (int k = 0; k < 6; k++) {
        fix_vector normal;
        vm_vec_normal(&normal, &p, &n[k], &n[(k + 1) % 6]);
        sum += -vm_vec_dot(&normal, &Light_dir);
    }
    return sum / 6;
}

static void build_light_table(void)
{
    if (light_array)
        free_light_table();
    else if (!Registered_lights) {
        shutdown_register(free_light_table);
        Registered_lights = 1;
    }
    int n = grid_w * grid_h;
    // The loops below skip the border, so the 0 read there comes from this allocation.
    light_array = (uint8_t *)mem_malloc((uint32_t)n + 1, "terrain light", __FILE__, __LINE__, 1);
    // Large enough for any grid, as load_terrain refuses sides above TERRAIN_MAX_SIDE.
    static fix lights[TERRAIN_MAX_SIDE * TERRAIN_MAX_SIDE];
    fix lo = 0x7FFFFFFF, hi = -0x7FFFFFFF;
    for (int i = 1; i < grid_h - 1; i++)
        for (int j = 1; j < grid_w - 1; j++) {
            fix l = get_avg_light(i, j);
            lights[i * grid_w + j] = l;
            if (l < lo)
                lo = l;
            if (l > hi)
                hi = l;
        }
    for (int i = 1; i < grid_h - 1; i++)
        for (int j = 1; j < grid_w - 1; j++) {
            fix l = lights[i * grid_w + j];
            int v;
            // Stretches the range lo to hi over the whole byte: a value halfway gives 128, and hi
            // itself gives 256, which the clamp below brings to 255. The product needs 64 bits,
            // and equal extremes would divide by zero.
            if (hi == lo)
                v = l / 256;
            else
                v = (int)(((int64_t)(l - lo) * 65536 / (hi - lo)) / 256);
            light_array[i * grid_w + j] = (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
        }
}

void load_terrain(const char *name)
{
    bitmap bm{};
    char path[600];
    int err = iff_read_bitmap(zol_data_path(name, path, sizeof path), &bm, BM_LINEAR, nullptr);
    if (err == IFF_NO_ERROR &&
        (bm.bm_w > TERRAIN_MAX_SIDE || bm.bm_h > TERRAIN_MAX_SIDE || bm.bm_w < 2 || bm.bm_h < 2)) {
        mem_free(bm.bm_data);
        err = IFF_BAD_BM_TYPE;
    }
    if (err != IFF_NO_ERROR)
        Error("File %s - IFF error: %s", name, iff_errormsg(err));
    if (height_array)
        free_height_array();
    else if (!Registered_heights) {
        shutdown_register(free_height_array);
        Registered_heights = 1;
    }
    grid_w = bm.bm_w;
    grid_h = bm.bm_h;
    // The picture's pixel block is taken over as the height array, so it is not freed here but by
    // free_height_array.
    height_array = bm.bm_data;
    // Closes the gaps between padded rows, since lookups assume rows of exactly grid_w bytes.
    // Going from the first row on, with memmove, keeps overlapping rows intact.
    if (bm.bm_rowsize != bm.bm_w)
        for (int i = 0; i < grid_h; i++)
            std::memmove(height_array + i * grid_w, bm.bm_data + i * bm.bm_rowsize, (size_t)grid_w);
    int low = 255;
    for (int i = 0; i < grid_w * grid_h; i++)
        if (height_array[i] < low)
            low = height_array[i];
    // Heights of 12 to 200, for instance, become 0 to 188.
    for (int i = 0; i < grid_w * grid_h; i++)
        height_array[i] = (uint8_t)(height_array[i] - low);
    build_light_table();
}

// ---- drawing ----

static fix_vector Row_step, Col_step; // rotated
static g3_point Corner;               // the rotated grid corner

// Adds i row steps, j column steps and the rotated height to the rotated corner, which saves a
// full rotation per point. Points of equal height share one cached up vector.
static void rotated_grid_point(g3_point *out, int i, int j)
{
    int h = terrain_height(i, j);
    if (!yc_flags[h]) {
        fix_vector up;
        vm_vec_copy_scale(&up, &surface_orient.uvec, h * F1_0);
        g3_rotate_delta_vec(&y_cache[h], &up);
        yc_flags[h] = 1;
    }
    fix_vector d = {0, 0, 0};
    vm_vec_scale_add2(&d, &Row_step, i * F1_0);
    vm_vec_scale_add2(&d, &Col_step, j * F1_0);
    vm_vec_add2(&d, &y_cache[h]);
    g3_add_delta_vec(out, &Corner, &d);
}

static void draw_cell(int i, int j, g3_point *p0, g3_point *p1, g3_point *p2, g3_point *p3)
{
    Terrain_cells_drawn++;
    g3_point *tri[3];
    uvl uvls[3];
    // Four cells span one whole texture unit, and a light byte of 255 becomes 65280, just below
    // 1.0.
    auto corner_uvl = [](int r, int c) { return uvl{r * (F1_0 / 4), c * (F1_0 / 4), terrain_light(r, c) * 256}; };
    if (terrain_bm) {
        tri[0] = p0;
        tri[1] = p1;
        tri[2] = p3;
        uvls[0] = corner_uvl(i, j);
        uvls[1] = corner_uvl(i, j + 1);
        uvls[2] = corner_uvl(i + 1, j);
        g3_check_and_draw_tmap(3, tri, uvls, terrain_bm, nullptr, nullptr);
        tri[0] = p1;
        tri[1] = p2;
        tri[2] = p3;
        uvls[0] = corner_uvl(i, j + 1);
        uvls[1] = corner_uvl(i + 1, j + 1);
        uvls[2] = corner_uvl(i + 1, j);
        g3_check_and_draw_tmap(3, tri, uvls, terrain_bm, nullptr, nullptr);
    }
    // Each of the four cells touching the exit point sets its own bit. At 15 the mine is drawn,
    // over ground already laid down and before the nearer cells that follow.
    if (i == org_i && j == org_j)
        mine_tiles_drawn |= 1;
    if (i == org_i - 1 && j == org_j)
        mine_tiles_drawn |= 2;
    if (i == org_i && j == org_j - 1)
        mine_tiles_drawn |= 4;
    if (i == org_i - 1 && j == org_j - 1)
        mine_tiles_drawn |= 8;
    if (mine_tiles_drawn == 0xF) {
        render_mine(exit_segnum, 0);
        // With every bit set, later ORs leave the value at -1, so the mine is drawn at most once
        // per call.
        mine_tiles_drawn = -1;
    }
}

// Draws cell row i, its columns back to front around the viewer's column.
static void draw_cell_row(int i, int viewer_j)
{
    g3_point p[TERRAIN_MAX_SIDE + 1], q[TERRAIN_MAX_SIDE + 1];
    for (int j = 0; j < grid_w; j++) {
        rotated_grid_point(&p[j], i, j);
        rotated_grid_point(&q[j], i + 1, j);
    }
    int last = grid_w - 2;
    // Limited to 0 to last + 1, so a viewer beside the grid leaves one of the two loops empty.
    // With 64 columns and the viewer at column 10, cells 0 to 9 are drawn, then 62 down to 10.
    int vj = viewer_j < 0 ? 0 : viewer_j > last + 1 ? last + 1 : viewer_j;
    for (int j = 0; j < vj && j <= last; j++)
        draw_cell(i, j, &p[j], &p[j + 1], &q[j + 1], &q[j]);
    for (int j = last; j >= vj && j >= 0; j--)
        draw_cell(i, j, &p[j], &p[j + 1], &q[j + 1], &q[j]);
    std::memcpy(save_row, q, sizeof(g3_point) * (size_t)grid_w);
}

void render_terrain(const fix_vector *origin, int exit_col, int exit_row)
{
    if (!height_array || grid_w < 2 || grid_h < 2)
        return;
    if (exit_col < 0 || exit_col >= grid_w || exit_row < 0 || exit_row >= grid_h)
        return;
    mine_tiles_drawn = 0;
    Terrain_cells_drawn = 0;
    org_i = exit_row;
    org_j = exit_col;
    Interpolation_method = 1;
    std::memset(yc_flags, 0, sizeof yc_flags);
    fix_vector row = surface_orient.rvec, col = surface_orient.fvec;
    vm_vec_scale(&row, TERRAIN_GRID_SCALE);
    vm_vec_scale(&col, TERRAIN_GRID_SCALE);
    g3_rotate_delta_vec(&Row_step, &row);
    g3_rotate_delta_vec(&Col_step, &col);
    // Steps back from the exit point to point (0, 0) at height 0; the exit point itself thus lands
    // at origin plus its own height.
    fix_vector corner = *origin;
    vm_vec_scale_add2(&corner, &surface_orient.rvec, -TERRAIN_GRID_SCALE * exit_row);
    vm_vec_scale_add2(&corner, &surface_orient.fvec, -TERRAIN_GRID_SCALE * exit_col);
    g3_rotate_point(&Corner, &corner);
    fix_vector d;
    vm_vec_sub(&d, &Viewer->pos, &corner);
    // The viewer's cell is found in unrotated space: 100 units along rvec is row 2.
    int viewer_i = (int)(vm_vec_dot(&d, &surface_orient.rvec) / TERRAIN_GRID_SCALE);
    int viewer_j = (int)(vm_vec_dot(&d, &surface_orient.fvec) / TERRAIN_GRID_SCALE);
    int last = grid_h - 2;
    int vi = viewer_i < 0 ? 0 : viewer_i > last + 1 ? last + 1 : viewer_i;
    for (int i = 0; i < vi && i <= last; i++)
        draw_cell_row(i, viewer_j);
    for (int i = last; i >= vi && i >= 0; i--)
        draw_cell_row(i, viewer_j);
}
