// Bitmap sources and the per-level texture preload of the GPU view.
#include "engine/render/gpu_textures.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/settings.h"
#include "engine/base/strutil.h"
#include "engine/behaviour/trigfire.h"
#include "engine/data/piggy.h"
#include "engine/data/tblengine.h"
#include "engine/data/texmerge.h"
#include "engine/world/gamemine.h"
#include "engine/world/gamestate.h"
#include "engine/world/segment.h"
#include "engine/world/walls.h"
#include "platform/plat.h"
#include "platform/plat_gpu.h"

// Finds out which archive bitmap or merged pair a bitmap came from, and loads a level's textures
// into the GPU ahead of their use. Sources are looked up by pixel address in a sorted table,
// rebuilt when Piggy_generation changes. render_level_preload can be called repeatedly: it works
// only when the level or a texture generation has changed, and then collects pairs from doors,
// triggers and sides. All of these go through gpu_preload_pair, whose hash set drops repeats.
static gpu_ref *Gpu_refs;
static int Gpu_n_refs;
int Gpu_refs_generation = -1;
uint32_t Gpu_preload_set[GPU_PRELOAD_SLOTS];
int Gpu_preload_pairs;
int Gpu_preload_count;

// ---- Bitmap sources ----

static int ref_cmp(const void *a, const void *b)
{
    uint64_t x = ((const gpu_ref *)a)->pixels, y = ((const gpu_ref *)b)->pixels;
    return x < y ? -1 : (x > y ? 1 : 0);
}

static void build_refs(void)
{
    // Recorded before the work starts, so an empty or failed build isn't retried on every lookup;
    // the next try waits for a new generation.
    Gpu_refs_generation = Piggy_generation;
    Gpu_n_refs = 0;
    int eggs = piggy_get_num_eggs();
    int total = 0;
    // The first pass only adds up the counts to size the table; the second fills it and stops at
    // that total.
    for (int k = 0; k < eggs; k++) {
        int nb = 0;
        if (piggy_get_egg_counts(k, &nb, nullptr, nullptr, nullptr, nullptr, nullptr) >= 0 && nb > 0)
            total += nb;
    }
    free(Gpu_refs);
    Gpu_refs = total > 0 ? (gpu_ref *)malloc((size_t)total * sizeof *Gpu_refs) : nullptr;
    if (!Gpu_refs)
        return;
    for (int k = 0; k < eggs; k++) {
        int nb = 0, first = 0;
        if (piggy_get_egg_counts(k, &nb, nullptr, nullptr, &first, nullptr, nullptr) < 0)
            continue;
        for (int b = 0; b < nb && Gpu_n_refs < total; b++) {
            int n = first + b;
            if (n < 0 || n >= Num_bitmap_files || n >= MAX_BITMAP_FILES)
                continue;
            const uint8_t *px = GameBitmaps[n].bm_data;
            // Null and the shared placeholder are left out, since their address doesn't identify
            // one bitmap.
            if (!px || px == bogus_data)
                continue;
            Gpu_refs[Gpu_n_refs++] = gpu_ref{(uint64_t)(uintptr_t)px, n, k};
        }
    }
    // The bsearch in render_bitmap_source needs this order by pixel address.
    qsort(Gpu_refs, (size_t)Gpu_n_refs, sizeof *Gpu_refs, ref_cmp);
}

// Takes the part after the last path separator, up to its first dot, folded and cut to 15
// characters: dir/ABC.X.Y gives the stem ABC. size must be at least 1, as the terminator is
// written in any case.
void gpu_set_name(const char *archive, char *out, int size)
{
    const char *base = archive;
    for (const char *p = archive; *p; p++)
        if (*p == '/' || *p == '\\' || *p == ':')
            base = p + 1;
    int n = 0;
    for (; base[n] && base[n] != '.' && n < size - 1 && n < 15; n++)
        out[n] = (char)str_fold((unsigned char)base[n]);
    out[n] = 0;
}

int render_bitmap_source(bitmap *bm, bitmap_source *out)
{
    memset(out, 0, sizeof *out);
    if (!bm)
        return 0;
    bitmap *base, *overlay;
    int rotation;
    // Merged bitmaps are recognised first and return their two parts and rotation instead of a
    // name.
    if (texmerge_get_sources(bm, &base, &overlay, &rotation)) {
        out->kind = BITMAP_SOURCE_MERGED;
        out->base = base;
        out->overlay = overlay;
        out->rotation = rotation;
        return 1;
    }
    if (Gpu_refs_generation != Piggy_generation)
        build_refs();
    // Only the pixel address matters in the key, because ref_cmp ignores the other two fields.
    gpu_ref key{(uint64_t)(uintptr_t)bm->bm_data, 0, 0};
    const gpu_ref *r = Gpu_refs ? (const gpu_ref *)bsearch(&key, Gpu_refs, (size_t)Gpu_n_refs, sizeof key, ref_cmp)
                                : nullptr;
    // The size must match too: an equal address alone doesn't prove that bm is the bitmap in the
    // table.
    if (!r || GameBitmaps[r->bitmap].bm_w != bm->bm_w || GameBitmaps[r->bitmap].bm_h != bm->bm_h)
        return 0;
    const egg_archive *egg = piggy_get_egg_name(r->egg);
    if (egg)
        gpu_set_name(egg->name, out->set, sizeof out->set);
    char name[16] = "";
    piggy_get_bitmap_name(r->bitmap, name);
    int i = 0;
    for (; name[i] && i < (int)sizeof out->name - 1; i++) {
        char c = (char)str_fold((unsigned char)name[i]);
        out->name[i] = c == '#' ? '_' : c;
    }
    out->name[i] = 0;
    out->kind = BITMAP_SOURCE_EGG;
    // Success needs both names. kind is already set by now, so callers must go by the return
    // value.
    return out->set[0] && out->name[0];
}

// ---- Per-level preload ----

static int Preload_level = INT_MIN, Preload_piggy = INT_MIN, Preload_gen = INT_MIN;
static int Preload_wait;
// TARVEN_GPU_NOPRELOAD's first character, read once (-1 before).
static int No_preload = -1;

void render_level_preload_reset(void)
{
    // INT_MIN stands for no preload yet, so the next call runs in full; it also reads the
    // environment variable again.
    Preload_level = Preload_piggy = Preload_gen = INT_MIN;
    Preload_wait = 0;
    No_preload = -1;
}

static bool texture_ok(int t)
{
    return t >= 0 && t < MAX_TEXTURES && Textures[t] >= 1 && Textures[t] < MAX_BITMAP_FILES;
}

// The first wall effect with frames whose changing wall texture is t.
static int effect_of(int t)
{
    for (int e = 0; e < Num_effects && e < MAX_EFFECTS; e++)
        if (Effects[e].changing_wall_texture == t && Effects[e].vc.num_frames > 0)
            return e;
    return -1;
}

static int effect_frames(int e)
{
    // A texture without an effect counts as one frame, so the loops in gpu_preload_pair still run
    // once for it.
    if (e < 0)
        return 1;
    int n = Effects[e].vc.num_frames;
    return n > VCLIP_MAX_FRAMES ? VCLIP_MAX_FRAMES : n;
}

void gpu_preload_pair(int tmap1, int tmap2)
{
    // The low 14 bits are the overlay's texture number, and 0 means no overlay; the top two bits
    // are kept for the merge.
    int overlay = tmap2 & 0x3fff;
    if (!texture_ok(tmap1) || (overlay != 0 && !texture_ok(overlay)))
        return;
    if (Gpu_preload_pairs >= GPU_PRELOAD_MAX_PAIRS)
        return;
    // The top bits are part of the key, so the same textures with different top bits are separate
    // pairs. Adding 1 keeps the pair 0, 0 apart from the 0 that marks an empty slot.
    uint32_t key = (((uint32_t)tmap1 << 16) | ((uint32_t)tmap2 & 0xffff)) + 1;
    // The shift leaves 13 bits, so the table needs at least 8192 slots, and the mask below needs a
    // power of two. The pair limit has to stay under the slot count, so that probing ends at a
    // free slot.
    uint32_t slot = (key * 0x9e3779b1u) >> 19;
    for (int i = 0; i < GPU_PRELOAD_SLOTS; i++, slot = (slot + 1) & (GPU_PRELOAD_SLOTS - 1)) {
        if (Gpu_preload_set[slot] == key)
            return;
        if (Gpu_preload_set[slot] == 0)
            break;
    }
    Gpu_preload_set[slot] = key;
    Gpu_preload_pairs++;

    int e1 = effect_of(tmap1), e2 = overlay ? effect_of(overlay) : -1;
    uint16_t keep1 = Textures[tmap1], keep2 = Textures[overlay];
    // Each frame is put into Textures for a moment, because the merge looks bitmaps up by texture
    // number. A base of 4 frames and an overlay of 3 give 12 bitmaps.
    for (int f1 = 0; f1 < effect_frames(e1); f1++) {
        if (e1 >= 0)
            Textures[tmap1] = Effects[e1].vc.frames[f1];
        for (int f2 = 0; f2 < (overlay ? effect_frames(e2) : 1); f2++) {
            if (e2 >= 0)
                Textures[overlay] = Effects[e2].vc.frames[f2];
            // Checked again because an effect's frame may be out of range although the original
            // entry was valid.
            if (!texture_ok(tmap1) || (overlay && !texture_ok(overlay)))
                continue;
            bitmap *bm = overlay ? texmerge_get_cached_bitmap(tmap1, tmap2) : &GameBitmaps[Textures[tmap1]];
            Gpu_preload_count += g3_gpu_preload(bm);
        }
    }
    // Both values were saved before the first write, so the restore is also right when the overlay
    // is the same texture as the base, or is 0.
    Textures[overlay] = keep2;
    Textures[tmap1] = keep1;
}

static bool valid_side(int seg, int side)
{
    return seg >= 0 && seg <= Highest_segment_index && seg < MAX_SEGMENTS && side >= 0 && side < 6;
}

// The sides the face drawing draws: solid ones, and walls it renders.
static bool side_drawn(segment *seg, int side)
{
    // This must stay the same test as side_is_drawn in faces.cpp; if they differ, sides are drawn
    // without a preload or loaded for nothing.
    int child = seg->children[side];
    if (child == SEG_NONE)
        return true;
    return child != SEG_OUTSIDE && seg->sides[side].wall_num != -1 && (wall_is_doorway(seg, side) & WID_RENDER_FLAG);
}

static int preload_doors(void)
{
    int before = Gpu_preload_pairs;
    for (int i = 0; i < Num_walls && i < MAX_WALLS; i++) {
        const wall &w = Walls[i];
        if (w.clip_num < 0 || w.clip_num >= Num_wall_anims || WallAnims[w.clip_num].num_frames <= 0)
            continue;
        if (!valid_side(w.segnum, w.sidenum))
            continue;
        const wclip &c = WallAnims[w.clip_num];
        const side &sd = Segments[w.segnum].sides[w.sidenum];
        int n = c.num_frames > MAX_CLIP_FRAMES ? MAX_CLIP_FRAMES : c.num_frames;
        for (int f = 0; f < n; f++) {
            // Flag 4 means that the clip's frames replace the base texture; otherwise they replace
            // the overlay. The side's other texture stays as it is.
            if (c.flags & 4)
                gpu_preload_pair(c.frames[f], sd.tmap_num2);
            else
                gpu_preload_pair(sd.tmap_num, c.frames[f]);
        }
    }
    // Counts only newly added pairs; those already in the set from an earlier pass are left out.
    return Gpu_preload_pairs - before;
}

static int preload_triggers(void)
{
    int before = Gpu_preload_pairs;
    int16_t tex[2];
    int seg, sd;
    for (int i = 0; zol_trig_texture_target(i, &tex[0], &tex[1], &seg, &sd); i++) {
        if (!valid_side(seg, sd))
            continue;
        for (int16_t t : tex) {
            int n = t & 0x3fff;
            // Negative values are skipped before the lookup, so bit 14 is the only top bit that
            // can still be set in t below.
            if (t < 0 || n == 0 || n >= Num_level_tmap_names || n >= MAX_LEVEL_TEXTURES)
                continue;
            int x = Level_tmap_xlate[n];
            // The level's texture number is translated and the top bit put back: 0x4005 with entry
            // 5 holding 12 becomes 0x400C.
            if (x >= 1)
                gpu_preload_pair(Segments[seg].sides[sd].tmap_num, x | (t & 0xc000));
        }
    }
    return Gpu_preload_pairs - before;
}

static int preload_sides(bool effects_only)
{
    int before = Gpu_preload_pairs;
    for (int s = 0; s <= Highest_segment_index && s < MAX_SEGMENTS; s++)
        for (int k = 0; k < 6; k++) {
            segment *seg = &Segments[s];
            if (!side_drawn(seg, k))
                continue;
            const side &sd = seg->sides[k];
            int overlay = sd.tmap_num2 & 0x3fff;
            // The effects pass keeps a side if either of its textures belongs to an effect.
            if (effects_only && effect_of(sd.tmap_num) < 0 && (overlay == 0 || effect_of(overlay) < 0))
                continue;
            gpu_preload_pair(sd.tmap_num, sd.tmap_num2);
        }
    return Gpu_preload_pairs - before;
}

void render_level_preload(void)
{
    // Returns without recording the level, so if the option is turned on later, the preload runs
    // then.
    if (!Zol_upscaled_textures)
        return;
    if (No_preload < 0) {
        const char *s = getenv("TARVEN_GPU_NOPRELOAD");
        // The unsigned cast keeps the value at 0 or above, so -1 still means not read; an unset or
        // empty variable gives 0.
        No_preload = s ? (unsigned char)s[0] : 0;
    }
    if (No_preload == '1')
        return;
    int gen = g3_gpu_texture_generation();
    if (Current_level_num == Preload_level && Piggy_generation == Preload_piggy && gen == Preload_gen) {
        // The wait flag makes the completion message appear once per preload, on the first call
        // that finds nothing pending.
        if (Preload_wait && plat_gpu_hd_pending() == 0) {
            Preload_wait = 0;
            if (Hd_log) {
                printf("GPU hd: preload: the upscaled loads are done at frame %d\n", (int)FrameCount);
                fflush(stdout);
            }
        }
        return;
    }
    Preload_level = Current_level_num;
    Preload_piggy = Piggy_generation;
    Preload_gen = gen;
    Preload_wait = 1;
    Gpu_preload_pairs = 0;
    Gpu_preload_count = 0;
    // The set is emptied together with the pair count; old keys would make this level's pairs look
    // already loaded.
    memset(Gpu_preload_set, 0, sizeof Gpu_preload_set);
    uint64_t t0 = plat_time_us();
    // The order matters when the pair limit is reached: doors, triggers and effects get their
    // places first, and plain sides are the ones cut.
    int doors = preload_doors();
    int triggers = preload_triggers();
    int effects = preload_sides(true);
    // The value 2 skips only the plain sides. Effect sides seen again in this pass are dropped by
    // the set.
    if (No_preload != '2')
        preload_sides(false);
    if (Hd_log) {
        printf("GPU hd: preload of level %d at frame %d: %d pairs (%d of the doors, %d of the triggers, %d of the "
               "effects), %d bitmaps, %.1f ms\n",
               Current_level_num, (int)FrameCount, Gpu_preload_pairs, doors, triggers, effects, Gpu_preload_count,
               (double)(plat_time_us() - t0) / 1000.0);
        fflush(stdout);
    }
}
