// Repairs of the ogre models' legs and the rat's death frames.
#include "engine/data/modelfix.h"

#include <cstring>

#include "engine/base/lebytes.h"
#include "engine/base/strutil.h"
#include "engine/data/polycode.h"
#include "engine/data/polyobj.h"
#include "engine/base/datafiles.h"
#include "engine/mem/mem.h"

// Changes two polygon models in memory, each only after checks that its data is what the repair
// expects. The ogre repair works in a larger copy: for six sub-models it builds cap polygons in a
// stage buffer, inserts them before the end op of the sub-model's code and corrects the offsets
// that cross the insertion. The copy replaces the model's buffer only when all six have fitted;
// otherwise the saved start offsets are put back. The rat repair tests frames 88 to 95 first, then
// edits the angles, boxes and centres of frames 93 to 95 in place.
int Zol_fix_ogre_legs = 1;
int Zol_fix_rat_die = 1;

// Repaired sub-models and their release start offsets, in repair order.
const int32_t Ogre_cap_subs[6][2] = {{3, 8064}, {4, 9516}, {5, 10200}, {23, 3140}, {24, 4592}, {25, 5276}};

// One cap polygon: n is 3 or 4, verts are the model's point numbers and uvs index Ogre_cap_uv. A
// triangle's fourth entries are filler and are not read.
struct ogre_cap {
    uint8_t submodel, texture, n;
    uint8_t verts[4];
    uint8_t uvs[4];
};
static_assert(sizeof(ogre_cap) == 11, "cap record");

const ogre_cap Ogre_caps[12] = {
    {3, 6, 4, {86, 87, 88, 91}, {7, 4, 5, 6}},   {4, 5, 3, {97, 98, 99, 0}, {1, 2, 3, 0}},
    {4, 5, 3, {92, 97, 99, 0}, {0, 1, 3, 0}},    {4, 6, 4, {96, 95, 94, 93}, {7, 6, 5, 4}},
    {5, 5, 3, {100, 105, 104, 0}, {0, 2, 1, 0}}, {5, 5, 3, {100, 106, 105, 0}, {0, 3, 2, 0}},
    {23, 6, 4, {42, 43, 44, 47}, {7, 4, 5, 6}},  {24, 5, 3, {53, 54, 55, 0}, {1, 2, 3, 0}},
    {24, 5, 3, {48, 53, 55, 0}, {0, 1, 3, 0}},   {24, 6, 4, {52, 51, 50, 49}, {7, 6, 5, 4}},
    {25, 5, 3, {56, 61, 60, 0}, {0, 2, 1, 0}},   {25, 5, 3, {56, 62, 61, 0}, {0, 3, 2, 0}},
};

// Texture coordinates in 16.16, so 0xc2f7 is about 0.76. The caps with texture 5 use the first
// four pairs, those with texture 6 the last four.
const fix Ogre_cap_uv[8][2] = {
    {0xc2f7, -0x96e9}, {0xf257, -0xc8e2}, {0xc305, -0xfe11}, {0x93b3, -0xc8e2},
    {0x2afe, -0xa171}, {0x1989, -0xb315}, {0x2afe, -0xc531}, {0x3c84, -0xb315},
};

constexpr int OGRE_BYTES = 29592;
// The exact size of all caps together: four quads of 88 bytes and eight triangles of 72 make 352 +
// 576 = 928. A change to Ogre_caps must change this too.
constexpr int OGRE_GROWTH = 928;
constexpr int MAX_PATCH_OPS = 256;
constexpr int STAGE_SIZE = 352;

namespace {
struct op_walk {
    const uint8_t *code;
    int32_t len;
    int32_t found[MAX_PATCH_OPS];
    int n_found;
    int32_t end_at; // offset of the end that closes the top list
};
} // namespace

// Collects the offsets of sorted pairs and sub-model calls.
static bool collect(op_walk *w, int32_t off, int depth)
{
    // A child offset of 0 leads back to the same op, so the depth limit is what ends recursion on
    // looping code.
    if (depth >= 65)
        return false;
    for (;;) {
        if (off < 0 || (int64_t)off + 4 > w->len)
            return false;
        const uint8_t *op = w->code + off;
        int opcode = read_u16le(op), n = read_u16le(op + 2);
        if (opcode == 0) {
            // Nested lists have end ops of their own; only the outermost one marks where caps can
            // be inserted.
            if (depth == 0)
                w->end_at = off;
            return true;
        }
        int64_t size = polyobj_op_size(opcode, n);
        if (size < 0)
            return false;
        switch (opcode) {
        case 4:
        case 6:
            // The whole op must lie in the data before its child offsets are read below.
            if ((int64_t)off + size > w->len || w->n_found >= MAX_PATCH_OPS)
                return false;
            w->found[w->n_found++] = off;
            if (opcode == 4) {
                if (!collect(w, off + read_u16le(op + 28), depth + 1) ||
                    !collect(w, off + read_u16le(op + 30), depth + 1))
                    return false;
            } else if (!collect(w, off + read_u16le(op + 16), depth + 1)) {
                return false;
            }
            break;
        }
        if ((int64_t)off + size > w->len)
            return false;
        off += (int32_t)size;
    }
}

static bool collect_all(const uint8_t *code, int32_t len, const polymodel *pm, int32_t *ops, int *n_ops)
{
    *n_ops = 0;
    // Start -1 stands for the code at offset 0; the other passes begin at each sub-model's own
    // start.
    for (int start = -1; start < pm->n_models; start++) {
        op_walk w;
        w.code = code;
        w.len = len;
        w.n_found = 0;
        if (!collect(&w, start < 0 ? 0 : pm->sm_data[start], 0))
            return false;
        for (int i = 0; i < w.n_found; i++) {
            // The same op can be reached through a call and from its sub-model's start. It must be
            // listed once, or the repair would add the shift to its offsets twice.
            bool seen = false;
            for (int j = 0; j < *n_ops && !seen; j++)
                seen = ops[j] == w.found[i];
            if (!seen && *n_ops < MAX_PATCH_OPS)
                ops[(*n_ops)++] = w.found[i];
        }
    }
    return true;
}

// The caps of one sub-model into `stage`; its length, or -1.
static int stage_caps(const uint8_t *code, int32_t start, int sub, uint8_t *stage)
{
    // The sub-model must open with op 7, which holds its points: a count, the number of the first
    // point, then 12 bytes a point from byte 8. Point first + 2 is therefore at byte 32.
    if (read_u16le(code + start) != 7)
        return -1;
    int count = read_u16le(code + start + 2), first = read_u16le(code + start + 4);
    int len = 0;
    for (const ogre_cap &c : Ogre_caps) {
        if (c.submodel != sub)
            continue;
        int k = c.n;
        int size = 12 * k + 4 * (k / 2) + 32;
        if (len + size > STAGE_SIZE)
            return -1;
        uint8_t *op = stage + len;
        // Clearing the op gives the padding and the unwritten third word of each texture
        // coordinate a fixed value of 0.
        std::memset(op, 0, (size_t)size);
        fix_vector p[4];
        for (int i = 0; i < k; i++) {
            int v = c.verts[i];
            if (v < first || v >= first + count)
                return -1;
            const uint8_t *q = code + start + 8 + 12 * (v - first);
            p[i] = fix_vector{read_i32le(q), read_i32le(q + 4), read_i32le(q + 8)};
        }
        fix_vector normal;
        // The order of the first three vertices decides which way the cap faces.
        vm_vec_normal(&normal, &p[0], &p[1], &p[2]);
        write_u16le(op, 3);
        write_u16le(op + 2, k);
        write_i32le(op + 4, p[0].x);
        write_i32le(op + 8, p[0].y);
        write_i32le(op + 12, p[0].z);
        write_i32le(op + 16, normal.x);
        write_i32le(op + 20, normal.y);
        write_i32le(op + 24, normal.z);
        write_u16le(op + 28, c.texture);
        for (int i = 0; i < k; i++)
            write_u16le(op + 30 + 2 * i, c.verts[i]);
        // The odd index count keeps the coordinates on a 4-byte boundary: three indices end at
        // byte 36, while four are padded to five and end at byte 40.
        uint8_t *uv = op + 30 + 2 * (k | 1);
        for (int i = 0; i < k; i++) {
            write_i32le(uv + 12 * i, Ogre_cap_uv[c.uvs[i]][0]);
            write_i32le(uv + 12 * i + 4, Ogre_cap_uv[c.uvs[i]][1]);
        }
        len += size;
    }
    return len;
}

static bool is_ogre(const polymodel *pm, const char *name)
{
    if (str_casecmp(name, "ognew5.pof") != 0 && str_casecmp(name, "armogre.pof") != 0)
        return false;
    // The count of 26 also makes sub-model numbers up to 25 valid for the start offset test that
    // follows.
    if (pm->improved || pm->n_models != 26 || pm->data_size != OGRE_BYTES)
        return false;
    for (const auto &s : Ogre_cap_subs)
        if (pm->sm_data[s[0]] != s[1])
            return false;
    return true;
}

int polyobj_fix_ogre_legs(polymodel *pm, const char *name)
{
    if (!is_ogre(pm, name))
        return 0;
    uint8_t *buf = (uint8_t *)mem_malloc_size((size_t)pm->data_buffer_size + OGRE_GROWTH, "model", __FILE__, __LINE__,
                                              0);
    if (!buf)
        return 0;
    std::memcpy(buf, pm->data_buffer, (size_t)pm->data_size);
    // The start offsets are shifted in the model itself as the loop runs, so a failure needs this
    // copy to undo them.
    int32_t saved[MAX_SUBMODELS];
    std::memcpy(saved, pm->sm_data, sizeof saved);
    int32_t len = pm->data_size;
    bool ok = true;
    // Each pass moves code, so the ops and the end are collected afresh from the buffer as the
    // previous pass left it.
    for (const auto &s : Ogre_cap_subs) {
        int sub = s[0];
        int32_t ops[MAX_PATCH_OPS];
        int n_ops;
        op_walk self;
        self.code = buf;
        self.len = len;
        self.n_found = 0;
        self.end_at = -1;
        uint8_t stage[STAGE_SIZE];
        int staged;
        if (!collect_all(buf, len, pm, ops, &n_ops) || !collect(&self, pm->sm_data[sub], 0) || self.end_at < 0 ||
            (staged = stage_caps(buf, pm->sm_data[sub], sub, stage)) < 0 ||
            len + staged > pm->data_size + OGRE_GROWTH) {
            ok = false;
            break;
        }
        int32_t ins = self.end_at;
        for (int i = 0; i < n_ops && ok; i++) {
            int32_t at = ops[i];
            // Child offsets are unsigned distances from their op, so an op at or past the
            // insertion moves together with its targets and its distances stay right.
            if (at >= ins)
                continue;
            uint8_t *op = buf + at;
            int fields[2] = {28, 30};
            int nf = read_u16le(op) == 4 ? 2 : 1;
            if (nf == 1)
                fields[0] = 16;
            for (int f = 0; f < nf; f++) {
                int rel = read_u16le(op + fields[f]);
                // Only distances that cross the insertion grow. With the op at 100, the insertion
                // at 200 and 72 bytes of caps, a distance of 50 stays and one of 150 becomes 222.
                if (at + rel < ins)
                    continue;
                // The field has 16 bits; a larger distance would wrap and lead to the wrong code.
                if (rel + staged > 65535) {
                    ok = false;
                    break;
                }
                write_u16le(op + fields[f], rel + staged);
            }
        }
        if (!ok)
            break;
        // The end op moves back and the caps take its place, so they are the last ops drawn in the
        // sub-model's list.
        std::memmove(buf + ins + staged, buf + ins, (size_t)(len - ins));
        std::memcpy(buf + ins, stage, (size_t)staged);
        for (int j = 0; j < pm->n_models; j++)
            if (j != sub && pm->sm_data[j] >= ins)
                pm->sm_data[j] += staged;
        len += staged;
    }
    if (!ok || len != pm->data_size + OGRE_GROWTH) {
        std::memcpy(pm->sm_data, saved, sizeof saved);
        mem_free(buf);
        zol_log("Model %s: the leg fix does not fit the data\n", name);
        return 0;
    }
    // The arrays behind the code were not copied at the start; they go in now that the code has
    // its final length.
    std::memcpy(buf + len, pm->data_buffer + pm->data_size, (size_t)(pm->data_buffer_size - pm->data_size));
    // Array 0 is the code and stays in place; -1 marks an array the model does not have.
    for (int a = 1; a < POLYOBJ_ARRAYS; a++)
        if (pm->array_offset[a] != -1)
            pm->array_offset[a] += OGRE_GROWTH;
    // The buffer carries its own table of start offsets as array 1, which has to agree with
    // sm_data. It is written after array_offset has moved.
    for (int j = 0; j < pm->n_models; j++)
        write_i32le(buf + pm->array_offset[1] + 4 * j, pm->sm_data[j]);
    pm->array_size[0] = len;
    pm->data_size = len;
    pm->data_buffer_size += OGRE_GROWTH;
    mem_free(pm->data_buffer);
    pm->data_buffer = buf;
    pm->model_data = buf;
    return 1;
}

// ---- the rat ----

static void mirror_box(fix_vector *mn, fix_vector *mx, fix cx, fix cy)
{
    // Mirroring swaps the ends: 2 to 5 about 4 becomes 3 to 6, the new minimum coming from the old
    // maximum. Unsigned arithmetic lets large values wrap without signed overflow.
    fix nminx = (fix)(2u * (uint32_t)cx - (uint32_t)mx->x), nmaxx = (fix)(2u * (uint32_t)cx - (uint32_t)mn->x);
    fix nminy = (fix)(2u * (uint32_t)cy - (uint32_t)mx->y), nmaxy = (fix)(2u * (uint32_t)cy - (uint32_t)mn->y);
    mn->x = nminx;
    mx->x = nmaxx;
    mn->y = nminy;
    mx->y = nmaxy;
}

int polyobj_fix_rat_die(polymodel *pm, const char *name)
{
    if (str_casecmp(name, "rat_l2.pof") != 0 || pm->n_models != 27 || pm->n_frames != 109 || !pm->frame_angles)
        return 0;
    int n = pm->n_models;
    fix_angles *a = pm->frame_angles;
    // All eight frames are tested before anything is written. Since frames 93 to 95 must still
    // have a b of 0, a model already repaired is refused and not mirrored back.
    for (int f = 88; f <= 95; f++) {
        const fix_angles &s0 = a[f * n];
        if (s0.p || s0.b || s0.h)
            return 0;
        fixang want = f <= 92 ? (fixang)-0x8000 : 0;
        if (a[f * n + 1].b != want)
            return 0;
    }
    fix cx = pm->sm_offset[1].x, cy = pm->sm_offset[1].y;
    for (int f = 93; f <= 95; f++) {
        // Angles are stored frame by frame, one entry per sub-model: frame 93 of sub-model 1 is
        // entry 93 * 27 + 1 = 2512.
        fix_angles &s1 = a[f * n + 1];
        s1.b = (fixang)-0x8000;
        s1.p = (fixang)-s1.p;
        s1.h = (fixang)-s1.h;
        // The whole-model boxes and body centres are indexed one higher than the frame, unlike the
        // three kinds of boxes below, which use the frame number itself.
        mirror_box(&pm->frame_mins[f + 1], &pm->frame_maxs[f + 1], cx, cy);
        if (pm->body_center) {
            fix_vector &c = pm->body_center[f + 1];
            c.x = (fix)(2u * (uint32_t)cx - (uint32_t)c.x);
            c.y = (fix)(2u * (uint32_t)cy - (uint32_t)c.y);
        }
        struct kind {
            uint8_t flag;
            fix_vector *mn, *mx, *centre;
        } kinds[3] = {
            {POF_WEAPON, pm->weapon_box_min, pm->weapon_box_max, pm->weapon_center},
            {POF_SPHERE2, pm->sphere2_box_min, pm->sphere2_box_max, pm->sphere2_center},
            {POF_TORSO, pm->torso_box_min, pm->torso_box_max, pm->torso_center},
        };
        for (const kind &k : kinds) {
            if (!(pm->flags & k.flag) || !k.centre)
                continue;
            mirror_box(&k.mn[f], &k.mx[f], cx, cy);
            // These centres are negated and not mirrored about cx and cy as the boxes are.
            k.centre[f].x = (fix)(0u - (uint32_t)k.centre[f].x);
            k.centre[f].y = (fix)(0u - (uint32_t)k.centre[f].y);
        }
    }
    return 1;
}
