// The polygon-model table: model records from the EGG archives, their
// bytecode and per-frame tables, and texture registration by the tables.
#include "engine/data/polyobj.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/datafiles.h"
#include "engine/base/lebytes.h"
#include "engine/base/shutdown.h"
#include "engine/base/strutil.h"
#include "engine/data/modelfix.h"
#include "engine/data/polycode.h"
#include "engine/data/pom.h"
#include "engine/data/tabletypes.h"
#include "engine/mem/mem.h"

// Turns a model record and its data block into a slot of one fixed table, indexed by model number.
// load_model sizes the 19 arrays, may swap in improved bytecode, copies the data, checks the
// bytecode and has build_frame_block unpack the per-frame values. N_polygon_models moves past the
// slot as the last step of a successful load. load_polygon_model then finds a model by name and
// gives it its textures, so records must be loaded before the tables ask for them. Each slot owns
// up to three heap buffers, released through free_slot.
polymodel Polygon_models[MAX_POLYGON_MODELS];
int N_polygon_models;
char Pof_names[MAX_POLYGON_MODELS][13];

// ---- The table and its release ----

void init_polygon_models(void)
{
    N_polygon_models = 0;
    shutdown_register(free_polygon_models);
}

// Frees what the slot owns and nulls the pointers, so a second call, such as the one at shutdown
// after polyobj_free_all_models, frees nothing twice. model_data only aliases data_buffer; once it
// is null, model_loaded reports the slot as not loaded.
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

// Every slot emptied, not only its buffers: a freed record keeps no
// submodel count that a later reader (debris of a robot) would trust.
void polyobj_free_all_models(void)
{
    // The buffers go first, because the memset wipes the only pointers to them.
    free_polygon_models();
    std::memset(Polygon_models, 0, sizeof Polygon_models);
    std::memset(Pof_names, 0, sizeof Pof_names);
    N_polygon_models = 0;
}

// ---- Arrays and frame tables ----

// Sizes of the 19 arrays of a model (64-bit, so that no count wraps).
static void array_sizes(int32_t code, int n, int64_t f, uint8_t flags, int64_t s[POLYOBJ_ARRAYS])
{
    s[0] = code;
    s[1] = 4LL * n;
    s[2] = s[3] = s[4] = 12LL * n;
    s[5] = 4LL * n;
    s[6] = n;
    s[7] = s[8] = 12LL * n;
    // The boxes have one entry more than there are frames, so they exist even without frames. With
    // n = 2, f = 1 and only POF_BODY set, the arrays after the bytecode add up to 330 bytes.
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

// Start of array a, or null for an empty one, which load_model marks with offset -1. The arrays
// follow one another without padding and may start unaligned, so values are read through the
// little-endian helpers.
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

// Unpacks the per-frame arrays into one allocation, widest alignment first: vectors and fixes,
// then angles, then bytes. The size allows for all four optional groups, whatever the flags say.
// Returns false only when the allocation fails.
static bool build_frame_block(polymodel *pm)
{
    int n = pm->n_models;
    int64_t f = pm->n_frames;
    // Three arrays of f + 1 vectors and ten of f; the fixes are two arrays of f + 1 and four of f.
    // With n = 2 and f = 1 this gives 16 vectors, 8 fixes, 12 bytes of angles, 6 single bytes and
    // 16 spare: 258 bytes.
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
    fix_vector **seven[7] = {&pm->frame_eye,       &pm->weapon_box_min, &pm->weapon_box_max, &pm->sphere2_box_min,
                             &pm->sphere2_box_max, &pm->torso_box_min,  &pm->torso_box_max};
    for (auto p : seven)
        *p = v, v += f;
    read_vecs(pm->frame_mins, arr(pm, 9), f + 1);
    read_vecs(pm->frame_maxs, arr(pm, 10), f + 1);
    // Array 12 stores the seven arrays back to back in the order of the list above, so one read
    // through frame_eye fills them all. Reordering that list would mix them up.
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
    // Counted from the full sizes and not from x, so the angles start at the same place whichever
    // groups are absent.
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
    // Only the first n * n bytes of array 17 are copied, though it has n * (n + 1); the block's
    // remaining n bytes take sm_flags.
    std::memcpy(pm->sm_children, arr(pm, 17), (size_t)n * n);
    if (n == 1)
        pm->sm_children[0] = 255;
    b += (int64_t)n * n;
    pm->sm_flags = b;
    std::memcpy(pm->sm_flags, arr(pm, 18), (size_t)n);
    return true;
}

// ---- Loading a model ----

static int load_model(const uint8_t *record, const uint8_t *data, int data_len, bool try_improved)
{
    // The slot at N_polygon_models is filled in place. A failure after this zeroes it and leaves
    // the count alone, so the next load reuses it.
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
    // Everything later relies on these limits: the counts size the arrays, and n bounds the writes
    // into the fixed sm_ arrays.
    if (n < 1 || n > MAX_SUBMODELS || pm->data_size < 2 || pm->n_frames < 0 || pm->n_frames > MAX_MODEL_FRAMES) {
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
            // The merged buffer changes length only by the bytecode, so the difference must be
            // taken before s[0] is overwritten: 1000 bytes replaced by 1600 add 600.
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
        // Checked after each array, so that when the loop ends the copy of total bytes stays
        // within src.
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
    // Runs ahead of the bytecode check, so the check sees the model as this call leaves it.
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
             polyobj_check_bytecode(pm->model_data, pm->data_size, pm->sm_data[i], n, &t) && t < MAX_POLYOBJ_TEXTURES;
        if (t > max_texture)
            max_texture = t;
    }
    if (!ok) {
        // Saved before the memset clears it. The retry passes false, so it goes one level deep at
        // most, and it fills the same slot because the count has not moved.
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
    // Code without textures leaves max_texture at -1, which gives 0 here.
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
    // A null result is accepted: the model stays loaded without smooth normals.
    if (pm->improved)
        pm->smooth_normals = pom_smooth_normals(pm);

    std::memcpy(Pof_names[N_polygon_models], name, 13);
    if (Zol_fix_rat_die)
        polyobj_fix_rat_die(pm, name);
    pm->simpler_model = 0;
    pm->textures_registered = 0;
    // Holds until load_polygon_model registers the table's values; a header count of 60 is cut to
    // 49.
    pm->n_textures = pm->record_textures > MAX_MODEL_TEXTURES ? MAX_MODEL_TEXTURES : pm->record_textures;
    pm->first_texture = 0;
    return N_polygon_models++;
}

// The record must have POLYOBJ_RECORD_SIZE readable bytes; unlike the data, it comes with no
// length to check.
int polyobj_load_zol_model(const uint8_t *record, const uint8_t *data, int data_len)
{
    if (!record || !data || data_len < 0)
        return -1;
    return load_model(record, data, data_len, true);
}

// ---- Lookup and texture registration ----

int polyobj_find_model(const char *name)
{
    // Case is ignored and the first match wins, so of two models with one name the later is not
    // found.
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
    // The first call for a model fixes its textures; later calls return the same number and leave
    // the model as it is. A count that disagrees with the header is only logged, and the table's
    // value, held to 0..49, is used.
    if (!pm->textures_registered) {
        if (n_textures != pm->record_textures || n_textures < pm->textures_used)
            zol_log("Model <%s>: the table gives %d textures, the header has %d, the data uses %d\n", name, n_textures,
                    pm->record_textures, pm->textures_used);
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
