// Improved models from the high-detail folder and their smooth normals.
#include "engine/data/pom.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/args.h"
#include "engine/base/lebytes.h"
#include "engine/base/settings.h"
#include "engine/data/polycode.h"
#include "engine/data/polyobj.h"
#include "engine/base/datafiles.h"
#include "engine/mem/mem.h"

// Supplies load_model with two optional extras, and a null from either leaves the release model
// usable. Before the model data is copied, pom_load_improved looks for a file named after the
// model and a checksum of its release data, and merges its bytecode with the release arrays. Once
// the bytecode has passed its check, pom_smooth_normals walks each sub-model with smooth_list,
// collects the polygons and writes averaged vertex normals into a buffer laid out like the
// bytecode itself.
uint32_t pom_crc32(const uint8_t *data, int32_t len)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (int32_t i = 0; i < len; i++) {
        crc ^= data[i];
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise,
        // which applies the polynomial without a branch.
        for (int b = 0; b < 8; b++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void pom_base_name(const char *record_name, char out[13])
{
    int n = 0;
    // A record name may fill all 12 bytes; stopping there leaves out[12] for the NUL.
    while (n < 12 && record_name[n] && record_name[n] != '.') {
        out[n] = (char)std::tolower((unsigned char)record_name[n]);
        n++;
    }
    out[n] = 0;
}

uint8_t *pom_load_improved(const uint8_t *record, const uint8_t *data, int data_len, int64_t total, int32_t *new_size)
{
    int32_t n = read_i32le(record), code = read_i32le(record + 4), frames = read_i32le(record + 52);
    // The length test matters beyond this line: the checksum and the merge below read data up to
    // total.
    if (frames < 1 || data_len < total || !Zol_gpu_renderer || !Zol_improved_models || FindArg("-origmodels"))
        return nullptr;
    const char *hd = zol_hd_dir();
    if (!hd)
        return nullptr;
    char rname[13], base[13];
    std::memcpy(rname, record + 61, 12);
    rname[12] = 0;
    pom_base_name(rname, base);
    // The checksum covers the first two arrays, bytecode and sub-model offsets: 1000 bytes of code
    // and 3 sub-models give 1012.
    int64_t crc_len = (int64_t)code + 4LL * n;
    uint32_t crc = pom_crc32(data, (int32_t)crc_len);
    char path[600];
    int w = std::snprintf(path, sizeof path, "%s/polymodels/%s.%08x.pom", hd, base, crc);
    if (w < 0 || w >= (int)sizeof path)
        return nullptr;
    int32_t flen = 0;
    uint8_t *file = zol_read_whole_file(path, &flen);
    if (!file)
        return nullptr;
    uint8_t *out = nullptr;
    // The header takes 20 bytes, so the size is read only when they are there. The stored checksum
    // and sub-model count must match the release model, since the other arrays are still taken
    // from it.
    int32_t size = flen >= 20 ? read_i32le(file + 16) : 0;
    bool valid = flen >= 20 && std::memcmp(file, "APOM", 4) == 0 && read_i32le(file + 4) == 1 &&
                 (uint32_t)read_i32le(file + 8) == crc && read_i32le(file + 12) == n && size >= 2 &&
                 size <= POM_MAX_CODE;
    if (valid) {
        // The file brings new code and n offsets, the release data the rest. With code 1000, n 3,
        // total 5000 and size 1600, 1612 bytes come from the file and 3988 from the release, 5600
        // in all.
        int64_t need = (int64_t)size + 4LL * n;
        int64_t merged = total - code + size;
        if (flen - 20 < need) {
            valid = false;
        } else {
            out = (uint8_t *)mem_malloc_size((size_t)merged, "improved model", __FILE__, __LINE__, 0);
            if (!out) {
                valid = false;
            } else {
                std::memcpy(out, file + 20, (size_t)need);
                std::memcpy(out + need, data + crc_len, (size_t)(total - crc_len));
                *new_size = size;
            }
        }
    }
    mem_free(file);
    if (!valid)
        zol_log("Improved model file <%s> is not valid\n", path);
    return out;
}

// ---- smooth normals ----

namespace {
// One polygon: off is its instruction's place in the bytecode, the normal comes from that
// instruction, and area stays 0 until smooth_submodel works it out.
struct smooth_poly {
    int32_t off;
    int n;
    double nx, ny, nz;
    double area;
};

struct smooth_walk {
    const uint8_t *code;
    int32_t size;
    int32_t points_off;
    int points;
    std::vector<smooth_poly> *polys;
};
} // namespace

constexpr int MAX_SMOOTH_POLYS = 2048;

// Walks instructions from off until opcode 0 and recurses into both branches of opcode 4, whose
// offsets count from that instruction. The depth limit ends cyclic branches. False means the code
// cannot be used: out of bounds, an unknown opcode, or too many polygons.
static bool smooth_list(smooth_walk *w, int32_t off, int depth)
{
    if (depth >= 65)
        return false;
    for (;;) {
        if (off < 0 || (int64_t)off + 4 > w->size)
            return false;
        const uint8_t *op = w->code + off;
        int opcode = read_u16le(op), n = read_u16le(op + 2);
        if (opcode == 0)
            return true;
        int64_t len = polyobj_op_size(opcode, n);
        switch (opcode) {
        case 1:
            // One point list per sub-model: with a second one, vertex numbers would be ambiguous.
            if (w->points_off >= 0)
                return false;
            w->points_off = off + 4;
            w->points = n;
            break;
        case 2: break;
        case 3:
            if (n < 3 || (int64_t)off + len > w->size || (int)w->polys->size() >= MAX_SMOOTH_POLYS)
                return false;
            w->polys->push_back(smooth_poly{off, n, read_i32le(op + 16) / 65536.0, read_i32le(op + 20) / 65536.0,
                                            read_i32le(op + 24) / 65536.0, 0});
            break;
        case 4:
            if ((int64_t)off + len > w->size || !smooth_list(w, off + read_u16le(op + 28), depth + 1) ||
                !smooth_list(w, off + read_u16le(op + 30), depth + 1))
                return false;
            break;
        default: return false;
        }
        if ((int64_t)off + len > w->size)
            return false;
        off += (int32_t)len;
    }
}

// Rounds to 16.16 fixed point, so 1.0 becomes 65536, and clamps first because converting an
// out-of-range double is undefined.
static int32_t to_fix(double v)
{
    double r = std::round(v * 65536.0);
    if (r > 2147483647.0)
        r = 2147483647.0;
    if (r < -2147483648.0)
        r = -2147483648.0;
    return (int32_t)r;
}

// Gives each polygon corner the area-weighted sum of the normals that meet at its vertex, scaled
// to unit length. A sub-model without polygons succeeds and writes nothing.
static bool smooth_submodel(const polymodel *pm, int s, uint8_t *out)
{
    std::vector<smooth_poly> polys;
    smooth_walk w{pm->model_data, pm->data_size, -1, 0, &polys};
    if (!smooth_list(&w, pm->sm_data[s], 0))
        return false;
    if (polys.empty())
        return true;
    if (w.points_off < 0)
        return false;
    const uint8_t *code = pm->model_data;
    auto vert = [&](const smooth_poly &p, int k) { return read_u16le(code + p.off + 30 + 2 * k); };
    auto pos = [&](int v, double xyz[3]) {
        const uint8_t *q = code + w.points_off + 12 * v;
        xyz[0] = read_i32le(q) / 65536.0;
        xyz[1] = read_i32le(q + 4) / 65536.0;
        xyz[2] = read_i32le(q + 8) / 65536.0;
    };
    std::vector<std::vector<int>> users((size_t)w.points);
    for (size_t i = 0; i < polys.size(); i++) {
        smooth_poly &p = polys[i];
        for (int k = 0; k < p.n; k++) {
            int v = vert(p, k);
            if (v >= w.points)
                return false;
            // A polygon that repeats a vertex is listed twice in a row, which the test against
            // last below skips.
            users[(size_t)v].push_back((int)i);
        }
        double v0[3], a[3], b[3], sum[3] = {0, 0, 0};
        pos(vert(p, 0), v0);
        for (int k = 1; k + 1 < p.n; k++) {
            pos(vert(p, k), a);
            pos(vert(p, k + 1), b);
            for (int j = 0; j < 3; j++) {
                a[j] -= v0[j];
                b[j] -= v0[j];
            }
            // Cross products of a triangle fan add up to twice the area: a unit square sums to
            // length 2, halved to 1.
            sum[0] += a[1] * b[2] - a[2] * b[1];
            sum[1] += a[2] * b[0] - a[0] * b[2];
            sum[2] += a[0] * b[1] - a[1] * b[0];
        }
        p.area = 0.5 * std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    }
    for (size_t i = 0; i < polys.size(); i++) {
        const smooth_poly &p = polys[i];
        // The index list is padded to an odd count, so 3 vertices put the 12-byte entries at
        // offset 36 and 4 put them at 40. The normals use the same offsets in out.
        uint8_t *uvls = out + p.off + 30 + 2 * (p.n | 1);
        for (int k = 0; k < p.n; k++) {
            double sx = p.area * p.nx, sy = p.area * p.ny, sz = p.area * p.nz;
            int v = vert(p, k);
            const std::vector<int> &list = users[(size_t)v];
            int last = -1;
            for (int q : list) {
                if (q == (int)i || q == last)
                    continue;
                last = q;
                const smooth_poly &o = polys[(size_t)q];
                // Polygons at a right angle or more to this one are left out, which keeps sharp
                // edges sharp.
                if (o.nx * p.nx + o.ny * p.ny + o.nz * p.nz <= 0)
                    continue;
                sx += o.area * o.nx;
                sy += o.area * o.ny;
                sz += o.area * o.nz;
            }
            double len = std::sqrt(sx * sx + sy * sy + sz * sz);
            if (len > 1e-9) {
                sx /= len;
                sy /= len;
                sz /= len;
            } else {
                sx = p.nx;
                sy = p.ny;
                sz = p.nz;
            }
            write_i32le(uvls + 12 * k, to_fix(sx));
            write_i32le(uvls + 12 * k + 4, to_fix(sy));
            write_i32le(uvls + 12 * k + 8, to_fix(sz));
        }
    }
    return true;
}

uint8_t *pom_smooth_normals(const polymodel *pm)
{
    if (!pm->model_data || pm->data_size <= 0)
        return nullptr;
    uint8_t *out = (uint8_t *)mem_malloc_size((size_t)pm->data_size, "smooth normals", __FILE__, __LINE__, 1);
    if (!out)
        return nullptr;
    for (int s = 0; s < pm->n_models; s++) {
        // One failing sub-model discards the whole buffer, so a model has normals for all its
        // sub-models or none.
        if (!smooth_submodel(pm, s, out)) {
            mem_free(out);
            return nullptr;
        }
    }
    return out;
}
