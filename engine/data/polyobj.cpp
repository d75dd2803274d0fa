// The polygon-model table: loading model records, the bytecode check,
// texture registration, animation tracks, frame boxes and body centres.
#include "engine/data/polyobj.h"

#include <cstdlib>
#include <cstring>

#include "engine/2d/palette.h"
#include "engine/base/error.h"
#include "engine/base/lebytes.h"
#include "engine/base/shutdown.h"
#include "engine/base/strutil.h"
#include "engine/data/tblengine.h"
#include "engine/creatures/creatures_standin.h"
#include "engine/data/modelfix.h"
#include "engine/data/piggy.h"
#include "engine/data/pom.h"
#include "engine/data/tabletypes.h"
#include "engine/base/zolfile.h"
#include "engine/mem/mem.h"
#include "engine/texmap/ntmap.h"

polymodel Polygon_models[MAX_POLYGON_MODELS];
int N_polygon_models;
char Pof_names[MAX_POLYGON_MODELS][13];

void init_polygon_models(void)
{
    N_polygon_models = 0;
    shutdown_register(free_polygon_models);
}

static void free_slot(polymodel *pm)
{
    if (pm->data_buffer)
        mem_free(pm->data_buffer);
    if (pm->smooth_normals)
        mem_free(pm->smooth_normals);
    if (pm->frame_block)
        mem_free(pm->frame_block);
    pm->data_buffer = nullptr;
    pm->model_data = nullptr;
    pm->smooth_normals = nullptr;
    pm->frame_block = nullptr;
}

void free_polygon_models(void)
{
    for (int i = 0; i < MAX_POLYGON_MODELS; i++)
        free_slot(&Polygon_models[i]);
}

void polyobj_free_all_models(void)
{
    free_polygon_models();
    N_polygon_models = 0;
}

// ------------------------------------------------------------ the bytecode check

namespace {
struct code_walk {
    const uint8_t *code;
    int32_t size;
    int n_submodels;
    int max_texture;
    int ops;
};
} // namespace

static bool vertices_ok(const uint8_t *op, int n)
{
    for (int i = 0; i < n; i++)
        if (read_u16le(op + 30 + 2 * i) >= MAX_POLYGON_VECS)
            return false;
    return true;
}

static bool walk(code_walk *w, int32_t off, int depth)
{
    if (depth >= 65)
        return false;
    for (;;) {
        if (++w->ops > 200000 || off < 0 || (int64_t)off + 2 > w->size)
            return false;
        const uint8_t *op = w->code + off;
        int opcode = read_u16le(op);
        if (opcode == 0)
            return true;
        if ((int64_t)off + 4 > w->size)
            return false;
        int n = read_u16le(op + 2);
        int64_t len = polyobj_op_size(opcode, n);
        if (len < 0)
            return false;
        switch (opcode) {
        case 1:
            if (n > MAX_POLYGON_VECS)
                return false;
            break;
        case 2:
        case 3:
            if ((int64_t)off + len > w->size || !vertices_ok(op, n))
                return false;
            if (opcode == 3) {
                int t = read_u16le(op + 28);
                if (t > w->max_texture)
                    w->max_texture = t;
            }
            break;
        case 4:
            if ((int64_t)off + len > w->size || !walk(w, off + read_u16le(op + 28), depth + 1) ||
                !walk(w, off + read_u16le(op + 30), depth + 1))
                return false;
            break;
        case 5:
            if (n >= MAX_POLYOBJ_TEXTURES)
                return false;
            break;
        case 6:
            if (n >= w->n_submodels || (int64_t)off + len > w->size ||
                !walk(w, off + read_u16le(op + 16), depth + 1))
                return false;
            break;
        case 7:
            if ((int64_t)off + 8 > w->size || read_u16le(op + 4) + n > MAX_POLYGON_VECS)
                return false;
            break;
        }
        if ((int64_t)off + len > w->size)
            return false;
        off += (int32_t)len;
    }
}

int64_t polyobj_op_size(int opcode, int n)
{
    switch (opcode) {
    case 1: return 4 + 12LL * n;
    case 2: return 30 + ((2LL * n) | 2);
    case 3: return 30 + ((2LL * n) | 2) + 12LL * n;
    case 4: return 32;
    case 5: return 36;
    case 6: return 20;
    case 7: return 8 + 12LL * n;
    case 8: return 4;
    default: return -1;
    }
}

int polyobj_check_bytecode(const uint8_t *code, int32_t size, int32_t start, int n_submodels,
                           int *max_texture)
{
    code_walk w{code, size, n_submodels, -1, 0};
    int ok = walk(&w, start, 0) ? 1 : 0;
    if (max_texture)
        *max_texture = w.max_texture;
    return ok;
}

// ------------------------------------------------------------ loading

// Sizes of the 19 arrays of a model (64-bit, so that no count wraps).
static void array_sizes(int32_t code, int n, int64_t f, uint8_t flags, int64_t s[POLYOBJ_ARRAYS])
{
    s[0] = code;
    s[1] = 4LL * n;
    s[2] = s[3] = s[4] = 12LL * n;
    s[5] = 4LL * n;
    s[6] = n;
    s[7] = s[8] = 12LL * n;
    s[9] = s[10] = 12 * (f + 1);
    s[11] = f ? 6LL * n * f : 0;
    s[12] = 84 * f;
    s[13] = (flags & POF_BODY) ? 20 * (f + 1) : 0;
    s[14] = (flags & POF_TORSO) ? 20 * f : 0;
    s[15] = (flags & POF_WEAPON) ? 16 * f : 0;
    s[16] = (flags & POF_SPHERE2) ? 16 * f : 0;
    s[17] = (int64_t)n * (n + 1);
    s[18] = n;
}

static const uint8_t *arr(const polymodel *pm, int a)
{
    return pm->array_offset[a] < 0 ? nullptr : pm->data_buffer + pm->array_offset[a];
}

static void read_vecs(fix_vector *dst, const uint8_t *src, int64_t count)
{
    for (int64_t i = 0; i < count; i++)
        dst[i] = read_vecle(src + 12 * i);
}

static void read_fixes(fix *dst, const uint8_t *src, int64_t count)
{
    for (int64_t i = 0; i < count; i++)
        dst[i] = read_i32le(src + 4 * i);
}

static bool build_frame_block(polymodel *pm)
{
    int n = pm->n_models;
    int64_t f = pm->n_frames;
    int64_t nvec = (f + 1) * 3 + 10 * f;
    int64_t nint = 6 * f + 2;
    int64_t size = nvec * 12 + nint * 4 + 6LL * n * f + (int64_t)n * (n + 1) + 16;
    uint8_t *block = (uint8_t *)mem_malloc_size((size_t)size, "frame_block", __FILE__, __LINE__, 1);
    if (!block)
        return false;
    pm->frame_block = block;
    fix_vector *v = (fix_vector *)block;
    pm->frame_mins = v, v += f + 1;
    pm->frame_maxs = v, v += f + 1;
    fix_vector **seven[7] = {&pm->frame_eye,       &pm->weapon_box_min,  &pm->weapon_box_max,
                             &pm->sphere2_box_min, &pm->sphere2_box_max, &pm->torso_box_min,
                             &pm->torso_box_max};
    for (auto p : seven)
        *p = v, v += f;
    read_vecs(pm->frame_mins, arr(pm, 9), f + 1);
    read_vecs(pm->frame_maxs, arr(pm, 10), f + 1);
    if (f)
        read_vecs(pm->frame_eye, arr(pm, 12), 7 * f);
    if (pm->flags & POF_BODY)
        pm->body_center = v, v += f + 1;
    if (pm->flags & POF_TORSO)
        pm->torso_center = v, v += f;
    if (pm->flags & POF_WEAPON)
        pm->weapon_center = v, v += f;
    if (pm->flags & POF_SPHERE2)
        pm->sphere2_center = v, v += f;
    fix *x = (fix *)v;
    if (pm->flags & POF_BODY) {
        pm->body_height = x, x += f + 1;
        pm->body_radius = x, x += f + 1;
        const uint8_t *a = arr(pm, 13);
        read_vecs(pm->body_center, a, f + 1);
        read_fixes(pm->body_height, a + 12 * (f + 1), f + 1);
        read_fixes(pm->body_radius, a + 16 * (f + 1), f + 1);
    }
    if (pm->flags & POF_TORSO) {
        pm->torso_height = x, x += f;
        pm->torso_radius = x, x += f;
        if (f) {
            const uint8_t *a = arr(pm, 14);
            read_vecs(pm->torso_center, a, f);
            read_fixes(pm->torso_height, a + 12 * f, f);
            read_fixes(pm->torso_radius, a + 16 * f, f);
        }
    }
    if (pm->flags & POF_WEAPON) {
        pm->weapon_radius = x, x += f;
        if (f) {
            read_vecs(pm->weapon_center, arr(pm, 15), f);
            read_fixes(pm->weapon_radius, arr(pm, 15) + 12 * f, f);
        }
    }
    if (pm->flags & POF_SPHERE2) {
        pm->sphere2_radius = x, x += f;
        if (f) {
            read_vecs(pm->sphere2_center, arr(pm, 16), f);
            read_fixes(pm->sphere2_radius, arr(pm, 16) + 12 * f, f);
        }
    }
    uint8_t *b = block + nvec * 12 + nint * 4;
    if (f) {
        pm->frame_angles = (fix_angles *)b;
        const uint8_t *a = arr(pm, 11);
        for (int64_t i = 0; i < f * n; i++) {
            pm->frame_angles[i].p = (fixang)read_u16le(a + 6 * i);
            pm->frame_angles[i].b = (fixang)read_u16le(a + 6 * i + 2);
            pm->frame_angles[i].h = (fixang)read_u16le(a + 6 * i + 4);
        }
    }
    b += 6LL * n * f;
    pm->sm_children = b;
    std::memcpy(pm->sm_children, arr(pm, 17), (size_t)n * n);
    if (n == 1)
        pm->sm_children[0] = 255;
    b += (int64_t)n * n;
    pm->sm_flags = b;
    std::memcpy(pm->sm_flags, arr(pm, 18), (size_t)n);
    return true;
}

static int load_model(const uint8_t *record, const uint8_t *data, int data_len, bool try_improved)
{
    if (N_polygon_models >= MAX_POLYGON_MODELS) {
        zol_log("Too many polygon models (%d)\n", MAX_POLYGON_MODELS);
        return -1;
    }
    polymodel *pm = &Polygon_models[N_polygon_models];
    std::memset(pm, 0, sizeof *pm);
    pm->n_models = read_i32le(record);
    pm->data_size = read_i32le(record + 4);
    pm->mins = read_vecle(record + 8);
    pm->maxs = read_vecle(record + 20);
    pm->rad = read_i32le(record + 32);
    pm->record_textures = (uint8_t)read_i32le(record + 36);
    pm->record_first_texture = read_i32le(record + 40);
    pm->n_frames = read_i32le(record + 52);
    pm->flags = record[60];
    int n = pm->n_models;
    if (n < 1 || n > MAX_SUBMODELS || pm->data_size < 2 || pm->n_frames < 0 ||
        pm->n_frames > MAX_MODEL_FRAMES) {
        std::memset(pm, 0, sizeof *pm);
        return -1;
    }
    int64_t s[POLYOBJ_ARRAYS];
    array_sizes(pm->data_size, n, pm->n_frames, pm->flags, s);
    int64_t total = 0;
    for (int64_t v : s)
        total += v;

    char name[13];
    std::memcpy(name, record + 61, 12);
    name[12] = 0;

    const uint8_t *src = data;
    int64_t src_len = data_len;
    uint8_t *improved = nullptr;
    if (try_improved) {
        int32_t new_size = 0;
        improved = pom_load_improved(record, data, data_len, total, &new_size);
        if (improved) {
            total += (int64_t)new_size - s[0];
            s[0] = new_size;
            pm->data_size = new_size;
            src = improved;
            src_len = total;
        }
    }

    int64_t off = 0;
    for (int a = 0; a < POLYOBJ_ARRAYS; a++) {
        pm->array_size[a] = (int32_t)s[a];
        pm->array_offset[a] = s[a] ? (int32_t)off : -1;
        off += s[a];
        if (off > src_len || off < 0 || off > INT32_MAX) {
            if (improved)
                mem_free(improved);
            std::memset(pm, 0, sizeof *pm);
            return -1;
        }
    }
    pm->data_buffer = (uint8_t *)mem_malloc_size((size_t)total, "model", __FILE__, __LINE__, 0);
    if (!pm->data_buffer) {
        if (improved)
            mem_free(improved);
        std::memset(pm, 0, sizeof *pm);
        return -1;
    }
    std::memcpy(pm->data_buffer, src, (size_t)total);
    pm->data_buffer_size = (int32_t)total;
    pm->model_data = pm->data_buffer;
    std::memcpy(pm->record, record, POLYOBJ_RECORD_SIZE);
    pm->improved = improved ? 1 : 0;
    if (improved)
        mem_free(improved);

    for (int i = 0; i < n; i++) {
        pm->sm_data[i] = read_i32le(arr(pm, 1) + 4 * i);
        pm->sm_offset[i] = read_vecle(arr(pm, 2) + 12 * i);
        pm->sm_norm[i] = read_vecle(arr(pm, 3) + 12 * i);
        pm->sm_pnt[i] = read_vecle(arr(pm, 4) + 12 * i);
        pm->sm_rad[i] = read_i32le(arr(pm, 5) + 4 * i);
        pm->sm_parent[i] = arr(pm, 6)[i];
        pm->sm_min[i] = read_vecle(arr(pm, 7) + 12 * i);
        pm->sm_max[i] = read_vecle(arr(pm, 8) + 12 * i);
    }
    if (Zol_fix_ogre_legs && !pm->improved)
        polyobj_fix_ogre_legs(pm, name);

    // The whole code from 0, and every sub-model's own start, which the
    // frame-posed drawing interprets directly.
    int max_texture = -1;
    bool ok = polyobj_check_bytecode(pm->model_data, pm->data_size, 0, n, &max_texture) &&
              max_texture < MAX_POLYOBJ_TEXTURES;
    for (int i = 0; ok && i < n; i++) {
        int t = -1;
        ok = pm->sm_data[i] >= 0 && pm->sm_data[i] < pm->data_size &&
             polyobj_check_bytecode(pm->model_data, pm->data_size, pm->sm_data[i], n, &t) &&
             t < MAX_POLYOBJ_TEXTURES;
        if (t > max_texture)
            max_texture = t;
    }
    if (!ok) {
        int was_improved = pm->improved;
        free_slot(pm);
        std::memset(pm, 0, sizeof *pm);
        if (was_improved) {
            zol_log("Model %s: the improved bytecode does not pass the check; the release model "
                    "is loaded\n",
                    name);
            return load_model(record, data, data_len, false);
        }
        return -1;
    }
    pm->textures_used = (uint8_t)(max_texture + 1);

    if (!build_frame_block(pm)) {
        free_slot(pm);
        std::memset(pm, 0, sizeof *pm);
        return -1;
    }
    pm->frame_flags = record[60];
    pm->record_byte74 = record[74];
    pm->record_byte75 = record[75];
    pm->record_short76 = (int16_t)read_u16le(record + 76);
    pm->extra_point[0] = read_vecle(record + 78);
    pm->extra_point[1] = read_vecle(record + 90);
    for (int i = 0; i < 4; i++)
        pm->strike_frames[i] = (int16_t)read_u16le(record + 102 + 2 * i);
    for (int i = 0; i < 8; i++)
        pm->anim_speeds[i] = read_i32le(record + 110 + 4 * i);
    for (int i = 0; i < 19; i++)
        pm->state_times[i] = read_i32le(record + 142 + 4 * i);
    if (pm->improved)
        pm->smooth_normals = pom_smooth_normals(pm);

    std::memcpy(Pof_names[N_polygon_models], name, 13);
    if (Zol_fix_rat_die)
        polyobj_fix_rat_die(pm, name);
    pm->simpler_model = 0;
    pm->textures_registered = 0;
    pm->n_textures = pm->record_textures > MAX_MODEL_TEXTURES ? MAX_MODEL_TEXTURES : pm->record_textures;
    pm->first_texture = 0;
    return N_polygon_models++;
}

int polyobj_load_zol_model(const uint8_t *record, const uint8_t *data, int data_len)
{
    if (!record || !data || data_len < 0)
        return -1;
    return load_model(record, data, data_len, true);
}

int polyobj_find_model(const char *name)
{
    for (int i = 0; i < N_polygon_models; i++)
        if (str_casecmp(Pof_names[i], name) == 0)
            return i;
    return -1;
}

int load_polygon_model(const char *name, int n_textures, int first_texture, robot_info *robot)
{
    int m = polyobj_find_model(name);
    if (m < 0) {
        zol_log("Model <%s> is not in the EGG archive\n", name);
        return -1;
    }
    polymodel *pm = &Polygon_models[m];
    if (!pm->textures_registered) {
        if (n_textures != pm->record_textures || n_textures < pm->textures_used)
            zol_log("Model <%s>: the table gives %d textures, the header has %d, the data uses %d\n",
                    name, n_textures, pm->record_textures, pm->textures_used);
        pm->first_texture = (uint16_t)first_texture;
        pm->n_textures = (uint8_t)(n_textures > MAX_MODEL_TEXTURES ? MAX_MODEL_TEXTURES
                                                                   : (n_textures < 0 ? 0 : n_textures));
        pm->simpler_model = 0;
        pm->textures_registered = 1;
    }
    if (robot)
        robot->n_guns = 0;
    return m;
}

// ------------------------------------------------------------ animation tracks

fix polyobj_anim_track_update(polyobj_anim_track *t, int key, int model, int frame, int first,
                              int last, fix default_frame_time, int direction_hint, fix now,
                              int *next_frame)
{
    *next_frame = -1;
    int def_dir = direction_hint < 0 ? -1 : 1;
    int dir;
    if (t->key != key || t->model != (int16_t)model || t->last_change > now) {
        t->key = key;
        t->model = (int16_t)model;
        t->frame = (int16_t)frame;
        t->direction = 0;
        t->steps = 0;
        t->last_change = now;
        t->frame_time = default_frame_time;
        dir = def_dir;
    } else if (frame == t->frame) {
        dir = t->direction ? t->direction : def_dir;
    } else {
        int d = frame - t->frame;
        if (d < -2 || d > 2 || (t->direction > 0 && d <= 0) || (t->direction < 0 && d > 0)) {
            t->direction = 0;
            t->steps = 0;
            t->frame = (int16_t)frame;
            t->frame_time = default_frame_time;
            t->last_change = now;
            dir = def_dir;
        } else {
            t->direction = (int16_t)(d > 0 ? 1 : -1);
            t->frame = (int16_t)frame;
            if (t->steps == 0) {
                t->steps = 1;
                t->first_step_time = t->last_change = now;
            } else {
                t->steps = (uint16_t)(t->steps + (d < 0 ? -d : d));
                t->frame_time = (fix)((now - t->first_step_time) / (int32_t)(t->steps - 1));
                t->last_change = now;
            }
            dir = t->direction;
        }
    }
    int nf = frame + dir;
    if (frame < first || frame > last - 1 || nf < first || nf > last - 1 || t->frame_time <= 0)
        return 0;
    int64_t r = ((int64_t)(now - t->last_change) << 16) / t->frame_time;
    if (r > INT32_MAX) {
        *next_frame = nf;
        return 0x10000;
    }
    if (r <= 0)
        return 0;
    *next_frame = nf;
    return r > 0x10000 ? 0x10000 : (fix)r;
}

// ------------------------------------------------------------ frame boxes and body centres

void polyobj_get_body_center(int model_num, int frame, fix_vector *center)
{
    *center = fix_vector{0, 0, 0};
    if (model_num < 0 || model_num >= N_polygon_models)
        return;
    const polymodel *pm = &Polygon_models[model_num];
    if (!pm->body_center)
        return;
    *center = (frame >= -1 && frame < pm->n_frames) ? pm->body_center[frame + 1] : pm->body_center[0];
}

namespace {
struct box_state {
    const polymodel *pm;
    bool any;
    fix_vector mn, mx;
};
} // namespace

// v·R: component j = sum over i of v_i x R[i][j].
static fix_vector row_times(const fix_vector &v, const fix_matrix &m)
{
    return fix_vector{
        (fix)(((int64_t)v.x * m.rvec.x + (int64_t)v.y * m.uvec.x + (int64_t)v.z * m.fvec.x) >> 16),
        (fix)(((int64_t)v.x * m.rvec.y + (int64_t)v.y * m.uvec.y + (int64_t)v.z * m.fvec.y) >> 16),
        (fix)(((int64_t)v.x * m.rvec.z + (int64_t)v.y * m.uvec.z + (int64_t)v.z * m.fvec.z) >> 16)};
}

static fix_matrix mat_times(const fix_matrix &a, const fix_matrix &b)
{
    return fix_matrix{row_times(a.rvec, b), row_times(a.uvec, b), row_times(a.fvec, b)};
}

static void add_point(box_state *st, const fix_vector &p)
{
    if (!st->any) {
        st->mn = st->mx = p;
        st->any = true;
        return;
    }
    if (p.x < st->mn.x) st->mn.x = p.x;
    if (p.y < st->mn.y) st->mn.y = p.y;
    if (p.z < st->mn.z) st->mn.z = p.z;
    if (p.x > st->mx.x) st->mx.x = p.x;
    if (p.y > st->mx.y) st->mx.y = p.y;
    if (p.z > st->mx.z) st->mx.z = p.z;
}

static bool box_code(box_state *st, int32_t off, const fix_matrix &r, const fix_vector &t, int depth)
{
    if (depth >= 33)
        return false;
    const uint8_t *code = st->pm->model_data;
    int32_t size = st->pm->data_size;
    for (;;) {
        if (off < 0 || (int64_t)off + 2 > size)
            return false;
        const uint8_t *op = code + off;
        int opcode = read_u16le(op);
        if (opcode == 0)
            return true;
        if ((int64_t)off + 4 > size)
            return false;
        int n = read_u16le(op + 2);
        int64_t len = polyobj_op_size(opcode, n);
        if (len < 0)
            return false;
        switch (opcode) {
        case 1:
        case 7: {
            int first = opcode == 1 ? 4 : 8;
            if ((int64_t)off + len > size)
                return false;
            for (int i = 0; i < n; i++) {
                fix_vector p = row_times(read_vecle(op + first + 12 * i), r);
                add_point(st, fix_vector{p.x + t.x, p.y + t.y, p.z + t.z});
            }
            break;
        }
        case 4:
            if ((int64_t)off + len > size || !box_code(st, off + read_u16le(op + 28), r, t, depth + 1) ||
                !box_code(st, off + read_u16le(op + 30), r, t, depth + 1))
                return false;
            break;
        }
        if ((int64_t)off + len > size)
            return false;
        off += (int32_t)len;
    }
}

static fix_matrix angles_matrix(const fix_angles *a)
{
    fix_matrix m;
    if (a) {
        vm_angles_2_matrix(&m, a);
    } else {
        m = fix_matrix{{0x10000, 0, 0}, {0, 0x10000, 0}, {0, 0, 0x10000}};
    }
    return m;
}

static bool box_tree(box_state *st, int s, const fix_angles *angles, const fix_matrix &r_parent,
                     const fix_vector &t_parent, int depth)
{
    if (depth >= 65)
        return false;
    const polymodel *pm = st->pm;
    const uint8_t *row = pm->sm_children + s * pm->n_models;
    for (int k = 0; k < pm->n_models && row[k] != 255; k++) {
        int c = row[k];
        if (c >= pm->n_models)
            continue;
        fix_matrix rc = mat_times(angles_matrix(angles ? &angles[c] : nullptr), r_parent);
        fix_vector o = row_times(pm->sm_offset[c], r_parent);
        fix_vector tc{o.x + t_parent.x, o.y + t_parent.y, o.z + t_parent.z};
        if (!box_code(st, pm->sm_data[c], rc, tc, 0) || !box_tree(st, c, angles, rc, tc, depth + 1))
            return false;
    }
    return true;
}

int polyobj_frame_points_box(int model_num, int frame, fix_vector *box_min, fix_vector *box_max)
{
    if (model_num < 0 || model_num >= N_polygon_models)
        return 0;
    const polymodel *pm = &Polygon_models[model_num];
    if (!pm->model_data || pm->n_models < 1)
        return 0;
    if (frame < 0 || frame >= pm->n_frames || !pm->frame_angles)
        frame = -1;
    box_state st{pm, false, {}, {}};
    if (pm->n_models == 1) {
        fix_matrix id = angles_matrix(nullptr);
        if (!box_code(&st, 0, id, fix_vector{0, 0, 0}, 0))
            return 0;
    } else {
        const fix_angles *angles = frame >= 0 ? pm->frame_angles + (int64_t)frame * pm->n_models : nullptr;
        fix_matrix r0 = angles_matrix(angles ? &angles[0] : nullptr);
        fix_vector t0 = pm->sm_offset[0];
        if (!box_code(&st, pm->sm_data[0], r0, t0, 0) || !box_tree(&st, 0, angles, r0, t0, 1))
            return 0;
    }
    if (!st.any)
        return 0;
    if (model_num == Polyobj_scale_model && Polyobj_scale > 0 && Polyobj_scale != 0x10000) {
        vm_vec_scale(&st.mn, Polyobj_scale);
        vm_vec_scale(&st.mx, Polyobj_scale);
    }
    if (pm->body_center) {
        const fix_vector &c = pm->body_center[frame + 1];
        vm_vec_sub2(&st.mn, &c);
        vm_vec_sub2(&st.mx, &c);
    }
    *box_min = st.mn;
    *box_max = st.mx;
    return 1;
}

// ------------------------------------------------------------ drawing

fix Polyobj_scale = 0x10000;
int Polyobj_scale_model = -1;
int Polyobj_hidden_tint;
int Simple_model_threshhold_scale = 5;
int Zol_fix_model_mapper = 1;

static uint16_t texture_list_index[MAX_POLYOBJ_TEXTURES];
static bitmap *texture_list[MAX_POLYOBJ_TEXTURES];
static g3_point robot_points[MAX_POLYGON_VECS];
static fix_angles lerp_angles[MAX_SUBMODELS];
static int32_t Sorted_depth[MAX_SUBMODELS];
static uint8_t Sorted_visited[MAX_SUBMODELS];
static g3_instance_context Sorted_saved[MAX_SUBMODELS];
static uint8_t Placeholder_logged[MAX_POLYGON_MODELS];

static void build_texture_list(int model_num, const polymodel *pm, const uint16_t *alt_textures)
{
    int n = pm->n_textures > MAX_MODEL_TEXTURES ? MAX_MODEL_TEXTURES : pm->n_textures;
    for (int j = 0; j < MAX_POLYOBJ_TEXTURES; j++) {
        texture_list_index[j] = 0;
        texture_list[j] = &GameBitmaps[0];
    }
    for (int j = 0; j < n; j++) {
        int num = 0;
        if (alt_textures) {
            num = alt_textures[j];
        } else {
            int ptr = pm->first_texture + j;
            int ob = ptr < MAX_OBJ_BITMAPS ? ObjBitmapPtrs[ptr] : -1;
            num = (ob >= 0 && ob < MAX_OBJ_BITMAPS) ? ObjBitmaps[ob] : 0;
        }
        if (num < 0 || num >= Num_bitmap_files)
            num = 0;
        texture_list_index[j] = (uint16_t)num;
        texture_list[j] = &GameBitmaps[num];
    }
    int used = pm->textures_used > n ? pm->textures_used : n;
    if (used > MAX_POLYOBJ_TEXTURES)
        used = MAX_POLYOBJ_TEXTURES;
    if (model_num >= 0 && model_num < MAX_POLYGON_MODELS && !Placeholder_logged[model_num]) {
        for (int j = 0; j < used; j++) {
            if (texture_list_index[j] == 0) {
                Placeholder_logged[model_num] = 1;
                zol_log("Render: model %d (%d textures) draws texture %d as bitmap 0 (the red X)\n",
                        model_num, n, j);
                break;
            }
        }
    }
    for (int j = 0; j < n; j++)
        if (texture_list[j]->bm_flags & BM_FLAG_PAGED_OUT)
            piggy_bitmap_page_in(texture_list_index[j]);
}

void draw_polygon_model(const fix_vector *pos, const fix_matrix *orient, const fix_angles *anim_angles,
                        int model_num, int flags, fix light, const fix *glow_values,
                        const uint16_t *alt_textures)
{
    // A negative number is refused like one past the table.
    ASSERT(model_num >= 0 && model_num < N_polygon_models, "model_num < N_polygon_models", __FILE__);
    polymodel *pm = &Polygon_models[model_num];
    if (pm->simpler_model && flags == 0) {
        fix depth = g3_calc_point_depth(pos);
        int64_t k = Simple_model_threshhold_scale;
        while (pm->simpler_model && (int64_t)pm->rad * k < (int64_t)depth) {
            int next = pm->simpler_model - 1;
            if (next < 0 || next >= N_polygon_models)
                break;
            model_num = next;
            pm = &Polygon_models[model_num];
            k += Simple_model_threshhold_scale;
        }
    }
    if (!pm->model_data)
        return;
    build_texture_list(model_num, pm, alt_textures);
    g3_start_instance_matrix(pos, orient);
    g3_set_interp_points(robot_points);
    g3_set_interp_smooth(pm->model_data, pm->smooth_normals);
    if (flags == 0) {
        g3_draw_polygon_model(pm->model_data, texture_list, anim_angles, light, glow_values);
    } else {
        for (int i = 0; flags; flags = (int)((unsigned)flags >> 1), i++) {
            if (!(flags & 1))
                continue;
            ASSERT(i < pm->n_models, "i < po->n_models", __FILE__);
            fix_vector ofs;
            vm_vec_avg(&ofs, &pm->sm_min[i], &pm->sm_max[i]);
            vm_vec_scale(&ofs, -0x10000);
            g3_start_instance_matrix(&ofs, nullptr);
            g3_draw_polygon_model(pm->model_data + pm->sm_data[i], texture_list, anim_angles, light,
                                  glow_values);
            g3_done_instance();
        }
    }
    g3_done_instance();
}

static int16_t ang_diff(int a, int b)
{
    return (int16_t)(uint16_t)(a - b);
}

fix_angles polyobj_lerp_angles(fix_angles cur, fix_angles target, fix fraction)
{
    fix_angles alt{(fixang)(uint16_t)(0x8000 - target.p), (fixang)(uint16_t)(target.b + 0x8000),
                   (fixang)(uint16_t)(target.h + 0x8000)};
    auto sum = [&](const fix_angles &t) {
        return std::abs((int)ang_diff(t.p, cur.p)) + std::abs((int)ang_diff(t.b, cur.b)) +
               std::abs((int)ang_diff(t.h, cur.h));
    };
    const fix_angles &t = sum(alt) < sum(target) ? alt : target;
    auto step = [&](fixang c, fixang to) {
        return (fixang)(uint16_t)(c + (int)(((int64_t)fraction * ang_diff(to, c)) >> 16));
    };
    return fix_angles{step(cur.p, t.p), step(cur.b, t.b), step(cur.h, t.h)};
}

static void sort_walk(const polymodel *pm, int s, const fix_angles *angles, int depth)
{
    if (depth > 65)
        return;
    Sorted_visited[s] = 1;
    g3_start_instance_angles(&pm->sm_offset[s], angles ? &angles[s] : nullptr);
    g3_get_instance_state(&Sorted_saved[s]);
    g3_point p;
    const fix_vector zero{0, 0, 0};
    g3_rotate_point(&p, &zero);
    Sorted_depth[s] = p.vec.z;
    const uint8_t *row = pm->sm_children + s * pm->n_models;
    for (int k = 0; k < pm->n_models && row[k] != 255; k++) {
        int c = row[k];
        if (c >= pm->n_models || Sorted_visited[c])
            continue;
        sort_walk(pm, c, angles, depth + 1);
    }
    g3_done_instance();
}

static int compare_depth(const void *a, const void *b)
{
    int i = *(const int *)a, j = *(const int *)b;
    if (Sorted_depth[i] != Sorted_depth[j])
        return Sorted_depth[i] > Sorted_depth[j] ? -1 : 1;
    return i - j;
}

void draw_polygon_model_frame_lerp(const fix_vector *pos, const fix_matrix *orient, int model_num,
                                   int frame, int next_frame, fix fraction, int draw_hidden, fix light,
                                   const fix *glow_values, const uint16_t *alt_textures)
{
    if (model_num < 0 || model_num >= N_polygon_models)
        return;
    polymodel *pm = &Polygon_models[model_num];
    if (!pm->data_buffer || !pm->model_data)
        return;
    int f = pm->n_frames;
    if (frame < 0 || frame >= f || !pm->frame_angles)
        frame = -1;
    bool blend = frame != -1 && next_frame >= 0 && next_frame < f && next_frame != frame && fraction > 0;
    if (fraction > 0x10000)
        fraction = 0x10000;
    build_texture_list(model_num, pm, alt_textures);

    fix_vector at = *pos;
    if (pm->body_center) {
        fix_vector c = pm->body_center[frame + 1];
        if (blend) {
            const fix_vector &t = pm->body_center[next_frame + 1];
            c.x += (fix)(((int64_t)fraction * ((int64_t)t.x - c.x)) >> 16);
            c.y += (fix)(((int64_t)fraction * ((int64_t)t.y - c.y)) >> 16);
            c.z += (fix)(((int64_t)fraction * ((int64_t)t.z - c.z)) >> 16);
        }
        fix_matrix tr;
        vm_copy_transpose_matrix(&tr, orient);
        fix_vector wc;
        vm_vec_rotate(&wc, &c, &tr);
        vm_vec_sub2(&at, &wc);
    }
    g3_start_instance_matrix(&at, orient);
    if (model_num == Polyobj_scale_model && Polyobj_scale > 0 && Polyobj_scale != 0x10000) {
        fix *c[3] = {&View_position.x, &View_position.y, &View_position.z};
        for (fix *v : c)
            *v = fix_saturate64(((int64_t)*v << 16) / Polyobj_scale);
        vm_vec_scale(&View_matrix.rvec, Polyobj_scale);
        vm_vec_scale(&View_matrix.uvec, Polyobj_scale);
        vm_vec_scale(&View_matrix.fvec, Polyobj_scale);
    }
    g3_set_interp_points(robot_points);
    g3_set_interp_smooth(pm->model_data, pm->smooth_normals);
    int saved_method = Interpolation_method;
    if (Zol_fix_model_mapper)
        Interpolation_method = 2;

    int n = pm->n_models;
    const fix_angles *angles = nullptr;
    if (frame >= 0) {
        angles = pm->frame_angles + (int64_t)frame * n;
        if (blend) {
            const fix_angles *to = pm->frame_angles + (int64_t)next_frame * n;
            for (int s = 0; s < n; s++)
                lerp_angles[s] = polyobj_lerp_angles(angles[s], to[s], fraction);
            angles = lerp_angles;
        }
    }
    if (n == 1) {
        g3_draw_polygon_model(pm->model_data, texture_list, angles, light, glow_values);
    } else {
        std::memset(Sorted_visited, 0, sizeof Sorted_visited);
        sort_walk(pm, 0, angles, 0);
        int order[MAX_SUBMODELS];
        for (int s = 0; s < n; s++)
            order[s] = s;
        std::qsort(order, (size_t)n, sizeof order[0], compare_depth);
        g3_instance_context model_state;
        g3_get_instance_state(&model_state);
        for (int i = 0; i < n; i++) {
            int s = order[i];
            bool hidden = (pm->sm_flags[s] & SUBMODEL_HIDDEN) != 0;
            if (!Sorted_visited[s] || (hidden && !draw_hidden))
                continue;
            g3_set_instance_state(&Sorted_saved[s]);
            int saved_tint = 0;
            bool tinted = hidden && Polyobj_hidden_tint != 0;
            if (tinted) {
                saved_tint = zol_get_tint();
                zol_set_tint(Polyobj_hidden_tint);
            }
            g3_draw_polygon_model(pm->model_data + pm->sm_data[s], texture_list, angles, light,
                                  glow_values);
            if (tinted)
                zol_set_tint(saved_tint);
        }
        g3_set_instance_state(&model_state);
    }
    Interpolation_method = saved_method;
    g3_done_instance();
}

void draw_polygon_model_frame(const fix_vector *pos, const fix_matrix *orient, int model_num, int frame,
                              int draw_hidden, fix light, const fix *glow_values,
                              const uint16_t *alt_textures)
{
    draw_polygon_model_frame_lerp(pos, orient, model_num, frame, -1, 0, draw_hidden, light, glow_values,
                                  alt_textures);
}

void draw_model_picture(int mn, const fix_angles *angles)
{
    ASSERT(mn >= 0 && mn < N_polygon_models, "mn>=0 && mn<N_polygon_models", __FILE__);
    canvas *old = grd_curcanv;
    canvas *pic = gr_create_canvas(old->cv_bitmap.bm_w, old->cv_bitmap.bm_h);
    if (!pic)
        return;
    gr_set_current_canvas(pic);
    gr_clear_canvas(gr_find_closest_color(0, 0, 0));
    g3_start_frame();
    const fix_vector origin{0, 0, 0};
    const fix_matrix ident{{0x10000, 0, 0}, {0, 0x10000, 0}, {0, 0, 0x10000}};
    g3_set_view_matrix(&origin, &ident, 0x9000);
    fix rad = Polygon_models[mn].rad;
    fix d = rad ? fix_saturate64((int64_t)rad * 12 / 5) : 6 * 0x10000;
    fix_vector at{0, 0, d};
    fix_matrix m;
    vm_angles_2_matrix(&m, angles);
    draw_polygon_model(&at, &m, nullptr, mn, 0, 0x10000, nullptr, nullptr);
    g3_end_frame();
    gr_set_current_canvas(old);
    gr_bitmap(0, 0, &pic->cv_bitmap);
    gr_free_canvas(pic);
}
