// Textures of the GPU view: the texture cache (bitmaps by pixel pointer and
// shape, their contents checked by a hash once per view), the merge cache
// (merged base-and-overlay textures by their sources and rotation), the
// 8-bit and RGBA images made from bitmaps, and the high-detail chain that
// names a new RGBA texture, finds its image in a set on disk and queues its
// load. Every failure degrades quietly to no texture or no request.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/rle.h"
#include "engine/base/findfile.h"
#include "engine/base/lebytes.h"
#include "engine/base/strutil.h"
#include "engine/g3/g3gpu.h"
#include "engine/texmap/tmapfx.h"
#include "platform/plat_gpu.h"

// Turns a bitmap into a renderer texture by way of two hash tables, Tc for single bitmaps and Mt
// for merged pairs. g3_gpu_texture finds the entry, rehashes the pixels at their first use in a
// view, and returns the stored texture or builds one: pixels are expanded, coloured through the
// palette, bled and uploaded. A new RGBA texture goes on to g3_gpu_hd_request, which has the
// source callback name it, looks the name up in a set and queues the load. The working buffers are
// static and shared, so a returned picture lasts only until the next call that fills the same
// buffer.
static int g3_gpu_hd_request(bitmap *bm, int tex);

// Open addressing with linear probing: a null data pointer ends a search, so clearing a single
// entry would hide those placed after it. Entries leave only when the whole table is rebuilt or
// reset. The slot count must stay a power of two for the index mask.
static gpu_tex_entry Tc[G3_TC_SLOTS];
int Tc_used;
// Works like Tc, with a null base as the mark of a free slot.
static gpu_merge_entry Mt[G3_MT_SLOTS];
int Mt_used;
static hd_index Hd_index[G3_HD_SETS];
int N_hd_index;

static const uint64_t HASH_PRIME = 0x100000001b3ull;
static const uint64_t GOLDEN = 0x9e3779b97f4a7c15ull;

// Reused working buffers; they only grow.
static uint8_t *Decode_buf, *Rgba_buf;
static size_t Decode_size, Rgba_size;
static int32_t *Bleed_dist;
static uint32_t *Bleed_queue;
// One size serves both bleed buffers, so it may rise only after both have grown.
static size_t Bleed_size;

// On failure the old block and its recorded size stay as they were, which is why callers store the
// result in their static pointer only after testing it for null.
static void *grow(void *p, size_t *have, size_t want)
{
    if (want <= *have)
        return p;
    void *q = realloc(p, want);
    if (!q)
        return nullptr;
    *have = want;
    return q;
}

// ---- Content hash ----

uint64_t g3_gpu_hash_bytes(uint64_t hash, const uint8_t *p, size_t n)
{
    size_t i = 0;
    // Whole words first, then the rest: 19 bytes make two words and three single steps.
    for (; i + 8 <= n; i += 8) {
        uint64_t w = (uint64_t)read_u32le(p + i) | ((uint64_t)read_u32le(p + i + 4) << 32);
        hash = (hash ^ w) * HASH_PRIME;
        // Multiplication carries changes upward only; the shift brings high bits down so that they
        // reach the low ones too.
        hash ^= hash >> 29;
    }
    for (; i < n; i++)
        hash = (hash ^ p[i]) * HASH_PRIME;
    return hash;
}

// The bytes of an RLE block: its stored size when plausible for the shape.
static size_t rle_block_size(const bitmap *bm)
{
    int64_t w = bm->bm_w, h = bm->bm_h;
    int64_t total = read_i32le(bm->bm_data);
    // A block is a 4-byte total, one length byte per row, then the row data. For 64 x 64 a total
    // from 68 to 8388 is believed; any other value counts as the 68 header bytes alone, so hashing
    // and decoding take no row data from it.
    if (total >= h + 4 && total <= h * (w + 1) * 2 + h + 4)
        return (size_t)total;
    return (size_t)(h + 4);
}

uint64_t g3_gpu_bitmap_hash(const bitmap *bm)
{
    uint64_t hash = G3_HASH_START;
    if (bm->bm_flags & BM_FLAG_RLE)
        return g3_gpu_hash_bytes(hash, bm->bm_data, rle_block_size(bm));
    // Padding between rows is left out, so a change there does not remake a texture.
    for (int y = 0; y < bm->bm_h; y++)
        hash = g3_gpu_hash_bytes(hash, bm->bm_data + (size_t)y * bm->bm_rowsize, (size_t)bm->bm_w);
    return hash;
}

// ---- Texture cache ----

static int tc_slot(const uint8_t *data, int w, int h)
{
    uint64_t k = ((uint64_t)w << 48) ^ ((uint64_t)h << 32) ^ (uint64_t)(uintptr_t)data;
    // Takes bits 40 to 51 of the product, where the key's lower bits have been mixed in. Row size
    // and RLE are not part of the key; bitmaps that differ only in these start at the same slot
    // and tc_same tells them apart.
    return (int)(((k * GOLDEN) >> 40) & (G3_TC_SLOTS - 1));
}

static bool tc_same(const gpu_tex_entry &e, const bitmap *bm)
{
    return e.data == bm->bm_data && e.w == bm->bm_w && e.h == bm->bm_h && e.rowsize == bm->bm_rowsize &&
           e.rle == (bm->bm_flags & BM_FLAG_RLE);
}

static void tc_delete_textures(gpu_tex_entry &e)
{
    if (e.tex8)
        plat_gpu_texture_delete((int)e.tex8);
    if (e.rgb_tex)
        plat_gpu_texture_delete((int)e.rgb_tex);
    // Cleared so that a later pass over the entry does not delete the same textures twice.
    e.tex8 = e.rgb_tex = 0;
}

gpu_tex_entry *g3_gpu_tex_cache_find(bitmap *bm)
{
    if (!bm || !bm->bm_data || bm->bm_w <= 0 || bm->bm_h <= 0 || (bm->bm_flags & BM_FLAG_PAGED_OUT))
        return nullptr;
    int slot = tc_slot(bm->bm_data, bm->bm_w, bm->bm_h);
    gpu_tex_entry *e = nullptr, *free_slot = nullptr;
    for (int i = 0; i < G3_TC_SLOTS; i++) {
        gpu_tex_entry &t = Tc[(slot + i) & (G3_TC_SLOTS - 1)];
        // No single entry is ever removed, so the first free slot proves the bitmap is absent and
        // is also where it would go.
        if (!t.data) {
            free_slot = &t;
            break;
        }
        if (tc_same(t, bm)) {
            e = &t;
            break;
        }
    }
    // Pixels changed after the first use in a view are noticed only in the next view.
    if (e && e->hash_frame == Frame_num) {
        e->last_use = Frame_num;
        return e;
    }
    // Refusing new entries at 3072 of 4096 keeps free slots that end the searches; the bitmap then
    // gets no texture.
    if (!e && (Tc_used >= G3_TC_MAX_USED || !free_slot))
        return nullptr;
    uint64_t hash = g3_gpu_bitmap_hash(bm);
    if (e) {
        // Same memory and shape but another picture: the entry keeps its slot, loses its textures
        // and has its merge state asked for anew.
        if (e->hash != hash) {
            tc_delete_textures(*e);
            e->rgb_gen = 0;
            e->merge_state = MERGE_UNKNOWN;
            e->soft = 0;
            e->hash = hash;
        }
    } else {
        e = free_slot;
        memset(e, 0, sizeof *e);
        e->data = bm->bm_data;
        e->w = bm->bm_w;
        e->h = bm->bm_h;
        e->rowsize = bm->bm_rowsize;
        e->rle = bm->bm_flags & BM_FLAG_RLE;
        e->hash = hash;
        Tc_used++;
    }
    e->hash_frame = e->last_use = Frame_num;
    return e;
}

// The only caller refills a table it has just emptied with entries that were already distinct, so
// there is room and no need to look for a duplicate.
static void tc_insert(const gpu_tex_entry &e)
{
    int slot = tc_slot(e.data, e.w, e.h);
    for (int i = 0; i < G3_TC_SLOTS; i++) {
        gpu_tex_entry &t = Tc[(slot + i) & (G3_TC_SLOTS - 1)];
        if (!t.data) {
            t = e;
            Tc_used++;
            return;
        }
    }
}

// Rebuilds the table from a copy, since dropping entries in place would break the probe chains.
// Survivors may land in other slots, so no entry pointer may be kept across this call.
void g3_gpu_tex_sweep(void)
{
    static gpu_tex_entry old[G3_TC_SLOTS];
    memcpy(old, Tc, sizeof Tc);
    // With 3056 or more entries in use everything goes; below that, only entries unused for more
    // than 60 views.
    bool all = Tc_used >= G3_TC_DROP_ALL_AT;
    memset(Tc, 0, sizeof Tc);
    Tc_used = 0;
    for (gpu_tex_entry &e : old) {
        if (!e.data)
            continue;
        if (all || Frame_num - e.last_use > 60)
            tc_delete_textures(e);
        else
            tc_insert(e);
    }
}

void g3_gpu_drop_old_rgb(int max_age)
{
    // Only the RGBA texture goes. The entry, its hash and its 8-bit texture stay in place, so no
    // rebuild is needed, and the next RGBA use makes the texture again.
    for (gpu_tex_entry &e : Tc)
        if (e.data && e.rgb_tex && Frame_num - e.last_use > max_age) {
            plat_gpu_texture_delete((int)e.rgb_tex);
            e.rgb_tex = 0;
            e.rgb_gen = 0;
            e.soft = 0;
        }
}

// ---- Merge cache ----

static int mt_slot(const bitmap *base, const bitmap *overlay, int rotation)
{
    // The overlay's address loses its low 4 bits, gives its next 16 to bits 32 to 47 of the key,
    // and the rotation goes in from bit 48. Collisions do no harm, as mt_find compares all three
    // parts in full.
    uint64_t k = (uint64_t)(uintptr_t)base ^ ((uint64_t)rotation << 48) ^
                 ((((uint64_t)(uintptr_t)overlay >> 4) & 0xffff) << 32);
    return (int)(((k * GOLDEN) >> 40) & (G3_MT_SLOTS - 1));
}

// With found false, a non-null result is the free slot where the pair belongs; null means the
// table is full without a match.
static gpu_merge_entry *mt_find(const bitmap *base, const bitmap *overlay, int rotation, bool *found)
{
    int slot = mt_slot(base, overlay, rotation);
    for (int i = 0; i < G3_MT_SLOTS; i++) {
        gpu_merge_entry &m = Mt[(slot + i) & (G3_MT_SLOTS - 1)];
        if (!m.base) {
            *found = false;
            return &m;
        }
        if (m.base == base && m.overlay == overlay && m.rotation == rotation) {
            *found = true;
            return &m;
        }
    }
    *found = false;
    return nullptr;
}

void g3_gpu_merge_sweep(int max_age)
{
    static gpu_merge_entry old[G3_MT_SLOTS];
    memcpy(old, Mt, sizeof Mt);
    int total = Mt_used, kept = 0;
    memset(Mt, 0, sizeof Mt);
    Mt_used = 0;
    for (gpu_merge_entry &m : old) {
        if (!m.base)
            continue;
        if (Frame_num - m.last_use > max_age) {
            if (m.tex)
                plat_gpu_texture_delete((int)m.tex);
            continue;
        }
        bool found;
        // The table was cleared above and holds distinct pairs, so the search ends at the free
        // slot for this one.
        gpu_merge_entry *slot = mt_find(m.base, m.overlay, m.rotation, &found);
        if (slot) {
            *slot = m;
            Mt_used++;
            kept++;
        }
    }
    if (Hd_log) {
        printf("GPU hd: merge sweep (%d frames): %d of %d kept\n", max_age, kept, total);
        fflush(stdout);
    }
}

void g3_gpu_cache_reset(void)
{
    // Textures must be deleted before the tables are cleared, as their ids are held nowhere else
    // here.
    for (gpu_tex_entry &e : Tc)
        if (e.data)
            tc_delete_textures(e);
    for (gpu_merge_entry &m : Mt)
        if (m.tex)
            plat_gpu_texture_delete((int)m.tex);
    memset(Tc, 0, sizeof Tc);
    memset(Mt, 0, sizeof Mt);
    Tc_used = Mt_used = 0;
}

// ---- Images of a bitmap ----

uint8_t *g3_gpu_bitmap_pixels(bitmap *bm)
{
    int w = bm->bm_w, h = bm->bm_h;
    // The result is packed with no padding, so row y starts at y * w whatever the bitmap's row
    // size.
    uint8_t *buf = (uint8_t *)grow(Decode_buf, &Decode_size, (size_t)w * (size_t)h);
    if (!buf)
        return nullptr;
    Decode_buf = buf;
    if (!(bm->bm_flags & BM_FLAG_RLE)) {
        for (int y = 0; y < h; y++)
            memcpy(buf + (size_t)y * w, bm->bm_data + (size_t)y * bm->bm_rowsize, (size_t)w);
        return buf;
    }
    size_t total = rle_block_size(bm);
    // Row data begins after the total and the h length bytes, and each length byte moves on to the
    // next row. Once the position reaches the block's end, no further row is decoded.
    size_t at = 4 + (size_t)h;
    for (int y = 0; y < h; y++) {
        uint8_t *row = buf + (size_t)y * w;
        // Preset to 255, the transparent index, so a row that is not decoded comes out empty
        // instead of showing an earlier bitmap.
        memset(row, 255, (size_t)w);
        if (at < total)
            gr_rle_decode(bm->bm_data + at, (int)(total - at), row, w);
        at += bm->bm_data[4 + y];
    }
    return buf;
}

void g3_gpu_bleed4(uint8_t *px, int w, int h)
{
    size_t n = (size_t)w * (size_t)h;
    if (n == 0)
        return;
    // Both buffers grow from a copy of the shared size. If the second one fails, Bleed_size still
    // tells a size that both have.
    size_t have = Bleed_size;
    int32_t *dist = (int32_t *)grow(Bleed_dist, &have, n * sizeof(int32_t));
    if (!dist)
        return;
    Bleed_dist = dist;
    have = Bleed_size;
    uint32_t *queue = (uint32_t *)grow(Bleed_queue, &have, n * sizeof(uint32_t));
    if (!queue)
        return;
    Bleed_queue = queue;
    Bleed_size = have;
    // Distance layers from the opaque texels over the wrapping 4-neighbour
    // grid: a texel of layer k takes the mean of its neighbours of layer k - 1,
    // just as the k-th pass of the plain repeated passes would colour it.
    size_t head = 0, tail = 0;
    // Opaque texels form layer 0 and enter the queue first; -1 marks a texel not reached yet. Each
    // texel is queued once, so n places are enough.
    for (size_t i = 0; i < n; i++) {
        dist[i] = px[i * 4 + 3] ? 0 : -1;
        if (dist[i] == 0)
            queue[tail++] = (uint32_t)i;
    }
    // With no opaque texel there is no colour to spread, and with nothing but opaque ones there is
    // nothing to fill.
    if (tail == 0 || tail == n)
        return;
    int max_pass = w + h;
    while (head < tail) {
        size_t i = queue[head++];
        int x = (int)(i % (size_t)w), y = (int)(i / (size_t)w);
        // Neighbours wrap around the edges, so a tiled texture bleeds across its seam: in a
        // 64-wide picture the left neighbour of x 0 is x 63. Adding w before subtracting keeps the
        // operand from going negative.
        size_t nb[4] = {(size_t)y * w + (size_t)((x + w - 1) % w), (size_t)y * w + (size_t)((x + 1) % w),
                        (size_t)((y + h - 1) % h) * w + (size_t)x, (size_t)((y + 1) % h) * w + (size_t)x};
        int d = dist[i];
        if (d > 0) {
            unsigned s[3] = {0, 0, 0}, k = 0;
            for (size_t j : nb)
                if (j != i && dist[j] >= 0 && dist[j] < d) {
                    for (int c = 0; c < 3; c++)
                        s[c] += px[j * 4 + c];
                    k++;
                }
            // k is at least 1, because a texel is queued only by a neighbour one layer nearer, and
            // that neighbour was coloured before it. Alpha is not written, so the texel stays
            // transparent.
            for (int c = 0; c < 3; c++)
                px[i * 4 + c] = (uint8_t)(s[c] / k);
        }
        if (d >= max_pass)
            continue;
        for (size_t j : nb)
            if (dist[j] < 0) {
                dist[j] = d + 1;
                queue[tail++] = (uint32_t)j;
            }
    }
}

// RGBA through the view palette (index 255 transparent) with the colour
// bleed into transparent texels, in a reused buffer.
static uint8_t *g3_gpu_bitmap_rgba(const uint8_t *pixels, int w, int h)
{
    size_t n = (size_t)w * (size_t)h;
    uint8_t *buf = (uint8_t *)grow(Rgba_buf, &Rgba_size, n * 4);
    if (!buf || !pixels)
        return nullptr;
    Rgba_buf = buf;
    for (size_t i = 0; i < n; i++) {
        int c = pixels[i];
        for (int k = 0; k < 3; k++) {
            int v = Opt_palette[c * 3 + k] & 63;
            // Widens 6 bits to 8 by repeating the top bits: 63 becomes 255, 32 becomes 130 and 0
            // stays 0.
            buf[i * 4 + k] = (uint8_t)((v << 2) | (v >> 4));
        }
        buf[i * 4 + 3] = c == 255 ? 0 : 255;
    }
    // Without the bleed, filtering at a cut-out edge would mix in the palette colour of index 255.
    g3_gpu_bleed4(buf, w, h);
    return buf;
}

// The RGBA texture of a bitmap's current pixels, its effect texels marked.
static int make_rgba_texture(bitmap *bm)
{
    uint8_t *px = g3_gpu_bitmap_pixels(bm);
    uint8_t *rgba = px ? g3_gpu_bitmap_rgba(px, bm->bm_w, bm->bm_h) : nullptr;
    if (!rgba)
        return 0;
    // Runs after the bleed, which would otherwise average marked texels into their neighbours. px
    // is still valid here because the RGBA picture has a buffer of its own.
    if (bm->bm_flags & BM_FLAG_FX_COLORS)
        plat_gpu_fx_mark(rgba, bm->bm_w, bm->bm_h, px, bm->bm_w, bm->bm_h);
    return plat_gpu_texture_create_rgba(bm->bm_w, bm->bm_h, rgba, 0);
}

static int merged_texture(bitmap *bm, const bitmap_source &src)
{
    int rotation = src.rotation;
    bool found;
    gpu_merge_entry *m = mt_find(src.base, src.overlay, rotation, &found);
    if (!m)
        return 0;
    // A texture from an older generation was made with another palette or set directory, so it is
    // not reused.
    if (found && m->tex && m->gen == Rgb_gen) {
        m->last_use = Frame_num;
        return (int)m->tex;
    }
    if (!found) {
        // The limit of 768 in 1024 slots keeps searches short; past it the pair has no texture
        // until a sweep makes room.
        if (Mt_used >= G3_MT_MAX_USED)
            return 0;
        memset(m, 0, sizeof *m);
        m->base = src.base;
        m->overlay = src.overlay;
        m->rotation = rotation;
        Mt_used++;
    } else if (m->tex) {
        plat_gpu_texture_delete((int)m->tex);
        m->tex = 0;
    }
    int tex = make_rgba_texture(bm);
    // A failed texture is stored as 0, which the test above does not accept, so the next use tries
    // again.
    m->tex = (uint32_t)tex;
    m->gen = Rgb_gen;
    m->last_use = Frame_num;
    if (tex)
        g3_gpu_hd_request(bm, tex);
    return tex;
}

int g3_gpu_texture(bitmap *bm)
{
    gpu_tex_entry *e = g3_gpu_tex_cache_find(bm);
    if (!e)
        return 0;
    if (!Opt.rgb) {
        // Holds palette indexes, so it does not depend on Rgb_gen and lasts until the pixels
        // change or the entry is dropped.
        if (!e->tex8) {
            uint8_t *px = g3_gpu_bitmap_pixels(bm);
            if (px)
                e->tex8 = (uint32_t)plat_gpu_texture_create(bm->bm_w, bm->bm_h, px);
        }
        return (int)e->tex8;
    }
    // Once a bitmap is found not to be a pair, that answer holds until its pixels change. For a
    // pair the callback is asked on each use, as its answer supplies the key into the merge cache.
    if (e->merge_state != MERGE_NONE) {
        bitmap_source src{};
        if (Opt.source && Opt.source(bm, &src) && src.kind == BITMAP_SOURCE_MERGED && src.base && src.overlay) {
            e->merge_state = MERGE_PAIR;
            return merged_texture(bm, src);
        }
        if (e->merge_state == MERGE_UNKNOWN)
            e->merge_state = MERGE_NONE;
    }
    if (e->rgb_tex && e->rgb_gen == Rgb_gen)
        return (int)e->rgb_tex;
    if (e->rgb_tex)
        plat_gpu_texture_delete((int)e->rgb_tex);
    // The entry may move no more: the texture calls below do not touch the cache.
    e->rgb_tex = (uint32_t)make_rgba_texture(bm);
    e->rgb_gen = Rgb_gen;
    e->soft = 0;
    // The soft flag comes from the set's image and is read by the sprite hook, so it is stored
    // next to the texture it describes.
    if (e->rgb_tex)
        e->soft = (uint8_t)g3_gpu_hd_request(bm, (int)e->rgb_tex);
    return (int)e->rgb_tex;
}

// ---- High-detail sets ----

int g3_gpu_hd_name_ok(const char *name)
{
    return name && name[0] && !strchr(name, '/') && !strchr(name, '\\') && !strstr(name, "..");
}

// Lower case with "#" read as "_", cut to size - 1 characters.
static void hd_fold(char *out, size_t size, const char *in)
{
    // Index records and looked-up names both pass through here, so "Rock#1" finds a record listed
    // as "rock_1".
    size_t i = 0;
    for (; in[i] && i + 1 < size; i++) {
        char c = (char)str_fold((unsigned char)in[i]);
        out[i] = c == '#' ? '_' : c;
    }
    out[i] = 0;
}

static int record_cmp(const void *a, const void *b)
{
    return strcmp(((const hd_index_record *)a)->name, ((const hd_index_record *)b)->name);
}

int g3_gpu_hd_parse_index(const char *text, size_t len, hd_index_record **records, int *count)
{
    *records = nullptr;
    *count = 0;
    int n = 0, cap = 0;
    hd_index_record *rec = nullptr;
    size_t at = 0;
    while (at < len) {
        // One line as a 200-byte line buffer takes it.
        char line[200];
        size_t k = 0;
        // The text needs no terminator, as len rules the loop. A line longer than 199 characters
        // carries on as if the rest were a new line.
        while (at < len && k < sizeof line - 1) {
            char c = text[at++];
            line[k++] = c;
            if (c == '\n')
                break;
        }
        line[k] = 0;
        char name[20], word[16];
        int w, h;
        // The widths in the format match the buffers: 19 characters and a terminator for the name,
        // 15 and one for the word. A line "wall 64 64 soft" gives four fields.
        int fields = sscanf(line, "%19s %d %d %15s", name, &w, &h, word);
        // The field count is tested first because w and h are unset when fewer than three fields
        // were read. The upper bound keeps the sizes within the record's 16 bits.
        if (fields < 3 || w < 1 || h < 1 || w > INT16_MAX || h > INT16_MAX)
            continue;
        if (n == cap) {
            int grown = cap ? cap * 2 : 256;
            hd_index_record *r = (hd_index_record *)realloc(rec, (size_t)grown * sizeof *rec);
            // When memory runs out, the records read so far are kept and returned.
            if (!r)
                break;
            rec = r;
            cap = grown;
        }
        hd_index_record &r = rec[n++];
        memset(&r, 0, sizeof r);
        hd_fold(r.name, sizeof r.name, name);
        r.w = (int16_t)w;
        r.h = (int16_t)h;
        r.soft = fields == 4 && strcmp(word, "soft") == 0;
    }
    // g3_gpu_hd_lookup searches by halves with the same comparison, so the order must be in place
    // before the records are handed out.
    if (n > 1)
        qsort(rec, (size_t)n, sizeof *rec, record_cmp);
    *records = rec;
    *count = n;
    return n;
}

static int hd_path(char *out, size_t size, const char *set, const char *file)
{
    int n = snprintf(out, size, "%s/textures/%s/%s", Opt_hd_dir, set, file);
    // snprintf returns the length it needed, so a path that was cut short is refused instead of
    // opened.
    return n > 0 && (size_t)n < size;
}

hd_index *g3_gpu_hd_index(const char *set)
{
    // Sets without an index are remembered as well, so the disk is tried once per set until
    // g3_gpu_drop_hd_indexes runs.
    for (int i = 0; i < N_hd_index; i++)
        if (strcmp(Hd_index[i].name, set) == 0)
            return &Hd_index[i];
    if (N_hd_index >= G3_HD_SETS)
        return nullptr;
    hd_index &x = Hd_index[N_hd_index++];
    memset(&x, 0, sizeof x);
    str_copy(x.name, sizeof x.name, set);
    // Assumes no index until the file opens, so the early return below already leaves a usable
    // entry.
    x.state = -1;
    char path[G3_HD_PATH];
    FILE *f = hd_path(path, sizeof path, set, "index.txt") ? findfile_fopen(path, "rb") : nullptr;
    if (!f)
        return &x;
    x.state = 1;
    char *text = nullptr;
    size_t len = 0, cap = 0;
    // Doubles the buffer from 4096 bytes and stops at a read of 0. If it cannot grow, the part
    // already read is still parsed.
    for (;;) {
        if (len == cap) {
            size_t grown = cap ? cap * 2 : 4096;
            char *t = (char *)realloc(text, grown);
            if (!t)
                break;
            text = t;
            cap = grown;
        }
        size_t got = fread(text + len, 1, cap - len, f);
        len += got;
        if (got == 0)
            break;
    }
    fclose(f);
    g3_gpu_hd_parse_index(text, len, &x.records, &x.count);
    free(text);
    return &x;
}

void g3_gpu_drop_hd_indexes(void)
{
    // Walks all slots, used or not: free takes the null of an unused one. Pointers from
    // g3_gpu_hd_index are invalid afterwards.
    for (hd_index &x : Hd_index) {
        free(x.records);
        memset(&x, 0, sizeof x);
    }
    N_hd_index = 0;
}

int g3_gpu_hd_lookup(const char *set, const char *name, int w, int h, char *path, int *soft)
{
    *soft = 0;
    // Both outputs are set before any test, so a failed lookup leaves an empty path and a soft
    // flag of 0.
    path[0] = 0;
    if (!Opt_hd_dir[0] || !g3_gpu_hd_name_ok(set) || !g3_gpu_hd_name_ok(name))
        return 0;
    hd_index *x = g3_gpu_hd_index(set);
    if (!x)
        return 0;
    char file[G3_HD_PATH], wanted[G3_HD_PATH];
    snprintf(file, sizeof file, "%s.png", name);
    if (!hd_path(wanted, sizeof wanted, set, file))
        return 0;
    if (x->state != 1) {
        // Without an index the only test is whether the picture opens; its size is not compared
        // and the soft flag stays 0.
        FILE *f = findfile_fopen(wanted, "rb");
        if (!f)
            return 0;
        fclose(f);
    } else {
        // An index without records lists no picture (and has no table to search).
        if (x->count <= 0 || !x->records)
            return 0;
        hd_index_record key{};
        hd_fold(key.name, sizeof key.name, name);
        const hd_index_record *r = (const hd_index_record *)bsearch(&key, x->records, (size_t)x->count, sizeof key,
                                                                    record_cmp);
        // The size must agree too: a record of 64 x 64 is refused for a 64 x 128 bitmap of the
        // same name.
        if (!r || r->w != w || r->h != h)
            return 0;
        *soft = r->soft;
    }
    findfile_resolve(wanted, path, G3_HD_PATH);
    return 1;
}

// The pictures of one source of a request, in buffers of its own.
struct hd_source {
    // The request points into this struct, so it must stay in place until the load has been
    // queued.
    char path[G3_HD_PATH];
    int found, soft;
    uint8_t *pixels, *rgba;
    void release()
    {
        free(pixels);
        free(rgba);
        pixels = rgba = nullptr;
    }
};

// The lookup of a source, then copies of its 8-bit and RGBA pictures; 0 when
// memory runs out, or when the set has no image of it and one is required.
static int g3_gpu_source_image(bitmap *bm, const bitmap_source &src, hd_source *out, gputex_image *img,
                               int require_file)
{
    out->found = g3_gpu_hd_lookup(src.set, src.name, bm->bm_w, bm->bm_h, out->path, &out->soft);
    if (!out->found && require_file)
        return 0;
    size_t n = (size_t)bm->bm_w * (size_t)bm->bm_h;
    uint8_t *px = g3_gpu_bitmap_pixels(bm);
    // Copies are needed because the shared buffers are overwritten when the second picture of a
    // pair is made. On failure a block may remain in out, and the caller's release frees it.
    out->pixels = px ? (uint8_t *)malloc(n) : nullptr;
    if (!out->pixels)
        return 0;
    memcpy(out->pixels, px, n);
    uint8_t *rgba = g3_gpu_bitmap_rgba(out->pixels, bm->bm_w, bm->bm_h);
    out->rgba = rgba ? (uint8_t *)malloc(n * 4) : nullptr;
    if (!out->rgba)
        return 0;
    memcpy(out->rgba, rgba, n * 4);
    // In a merged pair one side may have no image; its path is then null and its own pixels are
    // still passed along.
    img->path = out->found ? out->path : nullptr;
    img->w = bm->bm_w;
    img->h = bm->bm_h;
    img->rgba = out->rgba;
    img->indices = out->pixels;
    return 1;
}

static void hd_log_line(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
static void hd_log_line(const char *fmt, ...)
{
    if (!Hd_log)
        return;
    va_list ap;
    va_start(ap, fmt);
    vprintf(fmt, ap);
    va_end(ap);
    fflush(stdout);
}

// The request of a bitmap of an archive: its set's image, its pixels for
// the effect texels. 0 when the set has no image of it.
static int egg_request(bitmap *bm, const bitmap_source &src, hd_source *a, gputex_request *req)
{
    if (!g3_gpu_source_image(bm, src, a, &req->base, 1)) {
        // Only a missing image is logged here, not a lack of memory.
        if (!a->found)
            hd_log_line("GPU hd: not in the set: %s/%s %dx%d\n", src.set, src.name, bm->bm_w, bm->bm_h);
        return 0;
    }
    req->soft_alpha = a->soft;
    if (bm->bm_flags & BM_FLAG_FX_COLORS) {
        req->fx_map = a->pixels;
        req->fx_w = bm->bm_w;
        req->fx_h = bm->bm_h;
        // Effect colours override the set's soft flag, so such a texture is never reported as
        // soft.
        req->soft_alpha = 0;
    }
    hd_log_line("GPU hd: %s %s/%s%s%s\n", "bitmap", src.set, src.name, "", "");
    return 1;
}

// The request of a merged pair: both sources named and their pictures made,
// at least one with an image in its set.
static int merge_request(bitmap *bm, const bitmap_source &src, hd_source *a, hd_source *b, uint8_t **merged,
                         gputex_request *req)
{
    bitmap_source sb{}, so{};
    if (!src.base || !src.overlay || !Opt.source(src.base, &sb) || !Opt.source(src.overlay, &so))
        return 0;
    if (!g3_gpu_source_image(src.base, sb, a, &req->base, 0) ||
        !g3_gpu_source_image(src.overlay, so, b, &req->overlay, 0))
        return 0;
    if (!a->found && !b->found)
        return 0;
    // Keeps the rotation in 0 to 3, so 5 is taken as 1.
    req->rotation = src.rotation & 3;
    req->cutout = (src.overlay->bm_flags & BM_FLAG_SUPER_TRANSPARENT) != 0;
    req->soft_alpha = 0;
    if (bm->bm_flags & BM_FLAG_FX_COLORS) {
        // The marks must fit the merged picture, so they come from bm and not from either source.
        // If the copy fails, the request goes out without them.
        uint8_t *px = g3_gpu_bitmap_pixels(bm);
        size_t n = (size_t)bm->bm_w * (size_t)bm->bm_h;
        *merged = px ? (uint8_t *)malloc(n) : nullptr;
        if (*merged) {
            memcpy(*merged, px, n);
            req->fx_map = *merged;
            req->fx_w = bm->bm_w;
            req->fx_h = bm->bm_h;
        }
    }
    hd_log_line("GPU hd: %s %s/%s%s%s\n", "merge", sb.set, sb.name, " + ", so.name);
    return 1;
}

// Queues the high-detail load of the texture made for bm; its soft flag.
static int g3_gpu_hd_request(bitmap *bm, int tex)
{
    if (!Opt.upscaled || !Opt_hd_dir[0] || !Opt.source)
        return 0;
    bitmap_source src{};
    if (!Opt.source(bm, &src)) {
        hd_log_line("GPU hd: no source for a bitmap of %dx%d\n", bm->bm_w, bm->bm_h);
        return 0;
    }
    gputex_request req{};
    req.scale = G3_HD_SCALE;
    req.size_cap = G3_HD_SIZE_CAP;
    // Zeroed, so release is harmless for a source that was never filled.
    hd_source a{}, b{};
    uint8_t *merged = nullptr;
    int ok = 0;
    if (src.kind == BITMAP_SOURCE_EGG)
        ok = egg_request(bm, src, &a, &req);
    else if (src.kind == BITMAP_SOURCE_MERGED)
        ok = merge_request(bm, src, &a, &b, &merged, &req);
    if (ok)
        plat_gpu_texture_load_hd(tex, &req);
    // Freed on success and failure alike, right after queuing, so the request's pointers hold only
    // during that call.
    free(merged);
    a.release();
    b.release();
    return ok ? req.soft_alpha : 0;
}
