// EGG archives: the bitmap and sound tables and the archives that fill them.
#include "engine/data/piggy.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/palette.h"
#include "engine/2d/rle.h"
#include "engine/base/args.h"
#include "engine/base/error.h"
#include "engine/base/lebytes.h"
#include "engine/base/mono.h"
#include "engine/base/shutdown.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "platform/plat.h"
#include "engine/data/polyobj.h"
#include "engine/data/tabletypes.h"
#include "engine/data/texmerge.h"
#include "engine/base/datafiles.h"
#include "engine/mem/mem.h"

// Fills the global bitmap, sound and model tables from archives read whole into memory, and finds
// entries by name. An archive is a 12-byte head with three counts, the bitmap headers, the sound
// headers, the model records and then the data, from whose start the entries' offsets count.
// read_head works out this layout, and each entry is checked against the file's length before use.
// Bitmaps point into the archive's buffer, so Eggs keeps it until the tables are freed, while
// sounds get blocks of their own. Archives loaded one after another take consecutive numbers in
// each table.
bitmap GameBitmaps[MAX_BITMAP_FILES];
char AllBitmaps[MAX_BITMAP_FILES][15];
int Num_bitmap_files;
static hashtable AllBitmapsNames;
digi_sound GameSounds[MAX_SOUND_FILES];
// Decoded 16-bit samples, kept beside the 8-bit ones in GameSounds; null for sounds with the old
// headers and for those that were not decoded.
int16_t *GameSounds16[MAX_SOUND_FILES];
// Samples counted over all channels: a stereo sound of 1000 frames has 2000.
static int32_t GameSoundValues[MAX_SOUND_FILES];
int32_t GameSoundChannels[MAX_SOUND_FILES];
int32_t GameSoundRate[MAX_SOUND_FILES];
static char AllSounds[MAX_SOUND_FILES][15];
int Num_sound_files;
static hashtable AllDigiSndNames;
static egg_archive Eggs[MAX_EGGS];
int Num_eggs;
// Raised on a reset and when bitmaps or models are added, so a holder of derived data can compare
// it with the value it last saw.
int Piggy_generation;
static int Piggy_initialized;
bitmap bogus_bitmap;
uint8_t bogus_data[64 * 64];

static int Bogus_built;
static egg_sound_decoder Egg_sounds;

void piggy_set_sound_decoder(const egg_sound_decoder *decoder)
{
    // Null removes the decoder; sounds with 24-byte headers are then counted as invalid, though
    // they still get their table entries.
    Egg_sounds = decoder ? *decoder : egg_sound_decoder{};
}

constexpr int EGG_HEAD = 12;
constexpr int EGG_BITMAP_HEADER = 17;
constexpr int EGG_MAX_MODELS = 256;

// ---- the tables ----

static void build_bogus(void)
{
    // The colours are matched against the palette in force now, so the picture is right only for
    // that palette.
    int blue = gr_find_closest_color(0, 0, 63);
    int red = gr_find_closest_color(63, 0, 0);
    std::memset(bogus_data, blue, sizeof bogus_data);
    for (int i = 0; i < 64; i++) {
        bogus_data[i * 64 + i] = (uint8_t)red;
        bogus_data[i * 64 + (63 - i)] = (uint8_t)red;
    }
    gr_init_bitmap(&bogus_bitmap, BM_LINEAR, 0, 0, 64, 64, 64, bogus_data);
    bogus_bitmap.bm_flags = 0;
    Bogus_built = 1;
}

static int enter_bitmap(const char *name, const bitmap *bm)
{
    Assert(Num_bitmap_files < MAX_BITMAP_FILES);
    int n = Num_bitmap_files;
    str_copy_n(AllBitmaps[n], sizeof AllBitmaps[n], name, 12);
    // The first entry of a name keeps it. A later duplicate still takes a number, which keeps the
    // numbering in step with the archive, but a search by name does not reach it.
    if (hashtable_search(&AllBitmapsNames, AllBitmaps[n]) < 0)
        hashtable_insert(&AllBitmapsNames, AllBitmaps[n], n);
    // Only the descriptor is copied; the pixels stay where bm_data points and must outlive the
    // entry.
    GameBitmaps[n] = *bm;
    Num_bitmap_files++;
    Piggy_generation++;
    return n;
}

static int enter_sound(const char *name, int32_t length, uint8_t *data)
{
    Assert(Num_sound_files < MAX_SOUND_FILES);
    int n = Num_sound_files;
    str_copy_n(AllSounds[n], sizeof AllSounds[n], name, 12);
    if (hashtable_search(&AllDigiSndNames, AllSounds[n]) < 0)
        hashtable_insert(&AllDigiSndNames, AllSounds[n], n);
    GameSounds[n].length = length;
    GameSounds[n].data = data;
    Num_sound_files++;
    return n;
}

static void piggy_reset_tables(void)
{
    // The pointers below are cleared without being freed, so on a reload free_sounds_and_eggs has
    // to run first. The name tables must be set up already, because entering the placeholder uses
    // them.
    Piggy_generation++;
    std::memset(GameSounds, 0, sizeof GameSounds);
    std::memset(GameSounds16, 0, sizeof GameSounds16);
    std::memset(GameSoundValues, 0, sizeof GameSoundValues);
    std::memset(GameSoundChannels, 0, sizeof GameSoundChannels);
    std::memset(GameSoundRate, 0, sizeof GameSoundRate);
    std::memset(GameBitmaps, 0, sizeof GameBitmaps);
    Num_bitmap_files = 0;
    Num_sound_files = 0;
    if (!Bogus_built)
        build_bogus();
    // The placeholder must come first: it takes number 0, which piggy_find_bitmap returns for an
    // unknown name.
    enter_bitmap("bogus", &bogus_bitmap);
    Piggy_generation++;
}

static void free_sounds_and_eggs(void)
{
    // Audio is flushed before the sample blocks it may be using are freed.
    plat_audio_flush();
    for (int i = 0; i < MAX_SOUND_FILES; i++) {
        if (GameSounds[i].data)
            mem_free(GameSounds[i].data);
        if (GameSounds16[i])
            mem_free(GameSounds16[i]);
        GameSounds[i].data = nullptr;
        GameSounds[i].length = 0;
        GameSounds16[i] = nullptr;
    }
    for (int k = 0; k < Num_eggs; k++) {
        // From here the bitmaps of this archive point at freed memory, so both callers go on to
        // reset the bitmap count.
        if (Eggs[k].data)
            mem_free(Eggs[k].data);
        Eggs[k].data = nullptr;
    }
    Num_eggs = 0;
}

static void init_hashes(void)
{
    // Twice as many places as entries, so the table is at most half full.
    hashtable_init(&AllBitmapsNames, 2 * MAX_BITMAP_FILES);
    hashtable_init(&AllDigiSndNames, 2 * MAX_SOUND_FILES);
}

static void set_up(void)
{
    if (Piggy_initialized)
        return;
    init_hashes();
    Piggy_initialized = 1;
    piggy_reset_tables();
    shutdown_register(piggy_close);
}

int piggy_init(void)
{
    set_up();
    return 0;
}

void piggy_free_all(void)
{
    // On the first call there is nothing to free, and setting up already leaves the tables empty.
    if (!Piggy_initialized) {
        set_up();
        return;
    }
    // The caches are flushed while the bitmaps they were made from still exist.
    texmerge_flush();
    rle_cache_flush();
    free_sounds_and_eggs();
    polyobj_free_all_models();
    hashtable_free(&AllBitmapsNames);
    hashtable_free(&AllDigiSndNames);
    init_hashes();
    piggy_reset_tables();
}

void piggy_close(void)
{
    if (!Piggy_initialized)
        return;
    free_sounds_and_eggs();
    Num_bitmap_files = 0;
    Num_sound_files = 0;
    hashtable_free(&AllBitmapsNames);
    hashtable_free(&AllDigiSndNames);
    Piggy_initialized = 0;
    Bogus_built = 0; // the next start draws it in the palette of then
}

// ---- the archive ----

static int model_name_ok(const uint8_t *name13)
{
    char s[14];
    str_copy_n(s, sizeof s, (const char *)name13, 13);
    const char *dot = nullptr;
    // The dot may follow one to eight characters, and what comes after it must be exactly "pof" in
    // either case. "rat_l2.pof" passes, ".pof" alone does not.
    for (int i = 1; i <= 8 && s[i - 1]; i++) {
        if (s[i] == '.') {
            dot = s + i;
            break;
        }
    }
    return dot && str_casecmp(dot, ".pof") == 0;
}

int piggy_sound_header_size(const uint8_t *data, int32_t len, int nb, int ns, int nm)
{
    // With no sounds the size makes no difference, and with no models there is no name to test it
    // by.
    if (ns <= 0 || nm <= 0)
        return 24;
    // Tells the two header sizes apart by where the first model record would start, since its name
    // at byte 61 must look like a model file. With 10 bitmaps and 4 sounds the base is 12 + 170 =
    // 182, so the record is at 278 for 24-byte headers or at 262 for 20-byte ones. The larger size
    // wins when both fit or neither does.
    int64_t base = EGG_HEAD + (int64_t)EGG_BITMAP_HEADER * nb;
    int64_t at24 = base + 24LL * ns, at20 = base + 20LL * ns;
    int fits24 = len >= at24 + POLYOBJ_RECORD_SIZE;
    if (fits24 && model_name_ok(data + at24 + 61))
        return 24;
    if (len < at20 + POLYOBJ_RECORD_SIZE || !model_name_ok(data + at20 + 61))
        return 24;
    return 20;
}

struct egg_layout {
    int nb, ns, nm, hsize;
    int64_t data_start;
};

// Head checks shared by the loaders: 0 when the counts are out of range.
static int read_head(const uint8_t *data, int32_t len, egg_layout *l)
{
    // Read as unsigned, a negative count becomes huge and fails the same upper limit. The caller
    // must have made sure of the 12 head bytes.
    uint32_t nb = (uint32_t)read_i32le(data), ns = (uint32_t)read_i32le(data + 4), nm = (uint32_t)read_i32le(data + 8);
    // The counts are stored before they are checked because piggy_load_egg logs them on failure.
    l->nb = (int)nb;
    l->ns = (int)ns;
    l->nm = (int)nm;
    if (nb > MAX_BITMAP_FILES || ns > MAX_SOUND_FILES || nm > EGG_MAX_MODELS)
        return 0;
    l->hsize = piggy_sound_header_size(data, len, l->nb, l->ns, l->nm);
    l->data_start = EGG_HEAD + (int64_t)EGG_BITMAP_HEADER * l->nb + (int64_t)l->hsize * l->ns +
                    (int64_t)POLYOBJ_RECORD_SIZE * l->nm;
    return 1;
}

// The name and checked bitmap of header i; 0 when the bitmap is not valid.
static int read_bitmap(const uint8_t *data, int32_t len, const egg_layout *l, int i, char name[16], bitmap *bm)
{
    const uint8_t *h = data + EGG_HEAD + EGG_BITMAP_HEADER * i;
    char base[9];
    str_copy_n(base, sizeof base, (const char *)h, 8);
    uint8_t dflags = h[8];
    // Bit 0x40 marks a numbered frame, with its number in the low six bits: base "door" with 0x45
    // gives "door#5". The name is complete before any check fails, so the caller can use it for an
    // invalid bitmap too.
    if (dflags & 0x40)
        std::snprintf(name, 16, "%s#%d", base, dflags & 63);
    else
        std::snprintf(name, 16, "%s", base);
    // Bit 0x80 is the ninth bit of the width: a byte of 64 with it set means 320.
    int w = h[9] + ((dflags & 0x80) ? 256 : 0);
    int ht = h[10];
    uint8_t flags = h[11] & 15;
    int32_t off = read_i32le(h + 13);
    int64_t pos = l->data_start + off;
    if (off < 0 || pos >= len || w == 0 || ht == 0)
        return 0;
    int64_t left = len - pos;
    // A packed bitmap's size is not known from its dimensions, so its rows are checked by the RLE
    // code; a plain one needs w * ht bytes in the file.
    if (flags & BM_FLAG_RLE) {
        if (!gr_rle_block_valid(data + pos, (size_t)left, w, ht))
            return 0;
    } else if ((int64_t)w * ht > left) {
        return 0;
    }
    std::memset(bm, 0, sizeof *bm);
    bm->bm_w = (int16_t)w;
    bm->bm_h = (int16_t)ht;
    bm->bm_rowsize = (int16_t)w;
    bm->bm_type = BM_LINEAR;
    bm->bm_flags = flags;
    bm->avg_color = h[12];
    // This points into the archive's buffer, so the buffer must be kept as long as the bitmap is
    // in use.
    bm->bm_data = (uint8_t *)data + pos;
    return 1;
}

static const uint8_t *model_record(const uint8_t *data, const egg_layout *l, int i)
{
    return data + EGG_HEAD + (int64_t)EGG_BITMAP_HEADER * l->nb + (int64_t)l->hsize * l->ns +
           (int64_t)POLYOBJ_RECORD_SIZE * i;
}

// Position of a model's data, or -1 outside the file.
static int64_t model_pos(const uint8_t *rec, const egg_layout *l, int32_t len)
{
    int32_t off = read_i32le(rec + 56);
    int64_t pos = l->data_start + off;
    return (off < 0 || pos >= len) ? -1 : pos;
}

static void load_sound(egg_archive *e, const uint8_t *data, int32_t len, const egg_layout *l, int i, int nosound)
{
    const uint8_t *h = data + EGG_HEAD + (int64_t)EGG_BITMAP_HEADER * l->nb + (int64_t)l->hsize * i;
    char name[9];
    str_copy_n(name, sizeof name, (const char *)h, 8);
    int32_t length = read_i32le(h + 12), off = read_i32le(h + 16);
    int64_t pos = l->data_start + off;
    int32_t rate = 0, channels = 0, values = 0;
    int16_t *pcm = nullptr;
    uint8_t *bytes = nullptr;
    int32_t blen = 0;
    // Whatever fails in here, the sound is still entered at the end with no data, so later sounds
    // keep their numbers. The 64-bit sum cannot overflow.
    if (off < 0 || length < 0 || pos + length > len) {
        e->invalid_sounds++;
        zol_log("EGG archive '%s': sound %d '%s' is outside the file\n", e->name, i, name);
    } else if (l->hsize == 20) {
        // Old headers carry no format, so their raw bytes are taken as 11025 Hz mono.
        rate = 11025;
        channels = 1;
        if (length > 0 && !nosound) {
            bytes = (uint8_t *)d_malloc_named((size_t)length, "sound");
            if (bytes) {
                std::memcpy(bytes, data + pos, (size_t)length);
                blen = length;
            }
        }
    } else {
        egg_sound_info info{};
        if (!Egg_sounds.info || !Egg_sounds.info(data + pos, length, &info)) {
            e->invalid_sounds++;
            zol_log("EGG archive '%s': sound %d '%s' is not an ACM stream\n", e->name, i, name);
        } else {
            // Rate and channels are recorded even with sound switched off; only the samples are
            // left out.
            rate = info.rate;
            channels = info.channels;
            if (!nosound) {
                pcm = Egg_sounds.decode ? Egg_sounds.decode(data + pos, length, &info) : nullptr;
                if (!pcm) {
                    e->invalid_sounds++;
                    zol_log("EGG archive '%s': sound %d '%s' does not decode\n", e->name, i, name);
                } else {
                    values = info.samples;
                    int32_t frames = channels == 2 ? values / 2 : values;
                    // The extra byte takes a closing 128, the middle level of unsigned 8-bit
                    // sound, and is not counted in the length. If this allocation fails, the
                    // 16-bit samples are still kept.
                    bytes = (uint8_t *)d_malloc_named((size_t)frames + 1, "sound");
                    if (bytes) {
                        for (int32_t f = 0; f < frames; f++) {
                            if (channels == 2)
                                bytes[f] = (uint8_t)((pcm[2 * f] + pcm[2 * f + 1]) / 512 + 128);
                            else
                                bytes[f] = (uint8_t)((pcm[f] >> 8) + 128);
                        }
                        bytes[frames] = 128;
                        blen = frames;
                    }
                }
            }
        }
    }
    int n = enter_sound(name, blen, bytes);
    GameSounds16[n] = pcm;
    GameSoundValues[n] = pcm ? values : 0;
    GameSoundChannels[n] = channels;
    GameSoundRate[n] = rate;
}

int piggy_load_egg(const char *name)
{
    set_up();
    Piggy_generation++;
    // Each refusal up to the table size check happens before anything is entered, so a rejected
    // archive leaves the tables as they were.
    if (Num_eggs >= MAX_EGGS) {
        zol_log("Too many EGG archives\n");
        return -1;
    }
    int32_t len = 0;
    uint8_t *data = zol_load_file(name, &len);
    if (!data) {
        zol_log("Cannot load EGG archive '%s'\n", name);
        return -1;
    }
    if (len < EGG_HEAD) {
        mem_free(data);
        return -1;
    }
    egg_layout l;
    if (!read_head(data, len, &l)) {
        zol_log("EGG archive '%s': bad counts %d, %d, %d\n", name, l.nb, l.ns, l.nm);
        mem_free(data);
        return -1;
    }
    // The first test puts all headers and records inside the file, so the loops below can read
    // them freely. The others make sure the whole archive fits, because entering goes on without
    // stopping.
    if (len < l.data_start || Num_bitmap_files + l.nb > MAX_BITMAP_FILES || Num_sound_files + l.ns > MAX_SOUND_FILES ||
        N_polygon_models + l.nm > MAX_POLYGON_MODELS) {
        zol_log("EGG archive '%s': tables too large (%d, %d, %d)\n", name, l.nb, l.ns, l.nm);
        mem_free(data);
        return -1;
    }
    if (l.hsize == 20)
        zol_log("EGG archive '%s' has the old sound headers (20 bytes, raw samples)\n", name);

    int k = Num_eggs;
    egg_archive *e = &Eggs[k];
    std::memset(e, 0, sizeof *e);
    str_copy_n(e->name, sizeof e->name, name, 15);
    e->data = data;
    e->size = len;
    e->n_bitmaps = l.nb;
    e->n_sounds = l.ns;
    e->n_models = l.nm;
    // Taken before anything is added: bitmap i of this archive is number first_bitmap + i.
    e->first_bitmap = Num_bitmap_files;
    e->first_sound = Num_sound_files;
    e->first_model = N_polygon_models;
    int nosound = FindArg("-nosound") != 0;

    for (int i = 0; i < l.nb; i++) {
        char bname[16];
        bitmap bm;
        if (read_bitmap(data, len, &l, i, bname, &bm)) {
            enter_bitmap(bname, &bm);
        } else {
            e->invalid_bitmaps++;
            zol_log("EGG archive '%s': bitmap %d '%s' is not valid\n", e->name, i, bname);
            // The placeholder takes the invalid bitmap's number under its name, which keeps the
            // following ones in place.
            enter_bitmap(bname, &bogus_bitmap);
        }
    }
    for (int i = 0; i < l.ns; i++)
        load_sound(e, data, len, &l, i, nosound);
    for (int i = 0; i < l.nm; i++) {
        const uint8_t *rec = model_record(data, &l, i);
        int64_t pos = model_pos(rec, &l, len);
        int r = pos < 0 ? -1 : polyobj_load_zol_model(rec, data + pos, (int)(len - pos));
        if (r < 0) {
            e->invalid_models++;
            zol_log("EGG archive '%s': model %d is not valid\n", e->name, i);
            // A failed model leaves an empty one with no name in its place, so the models after it
            // keep their numbers.
            if (N_polygon_models < MAX_POLYGON_MODELS) {
                std::memset(&Polygon_models[N_polygon_models], 0, sizeof(polymodel));
                Pof_names[N_polygon_models][0] = 0;
                N_polygon_models++;
            }
        }
    }
    // The first sound with a known rate sets the rate for the whole archive; later ones are not
    // looked at.
    for (int i = 0; i < l.ns; i++) {
        if (GameSoundRate[e->first_sound + i] > 0) {
            if (Egg_sounds.sample_rate)
                Egg_sounds.sample_rate(GameSoundRate[e->first_sound + i]);
            break;
        }
    }
    zol_log("EGG archive '%s': %d bitmaps, %d sounds, %d models\n", e->name, l.nb, l.ns, l.nm);
    // The slot counts only now, when it is filled; the early returns above leave it unused.
    Num_eggs++;
    return k;
}

int piggy_load_egg_model(const char *archive, const char *model)
{
    int32_t len = 0;
    uint8_t *data = zol_load_file(archive, &len);
    if (!data)
        return -1;
    egg_layout l;
    if (len < EGG_HEAD || !read_head(data, len, &l) || len < l.data_start || l.nm == 0) {
        mem_free(data);
        return -1;
    }
    int result = -1, found = 0;
    for (int i = 0; i < l.nm && !found; i++) {
        const uint8_t *rec = model_record(data, &l, i);
        char rname[13];
        str_copy_n(rname, sizeof rname, (const char *)rec + 61, 12);
        int64_t pos = model_pos(rec, &l, len);
        // A record whose data lies outside the file is passed over, and the search goes on to a
        // later one of the same name.
        if (str_ncasecmp(rname, model, 12) != 0 || pos < 0)
            continue;
        found = 1;
        result = polyobj_load_zol_model(rec, data + pos, (int)(len - pos));
    }
    // This archive gets no slot in Eggs, so its buffer is released whether or not the model
    // loaded.
    mem_free(data);
    if (result >= 0) {
        Piggy_generation++;
        zol_log("EGG archive '%s': model '%s' loaded as model %d\n", archive, model, result);
    }
    return result;
}

int piggy_load_egg_bitmaps(const char *archive, const char **names, int count)
{
    set_up();
    if (Num_eggs >= MAX_EGGS)
        return -1;
    int32_t len = 0;
    uint8_t *data = zol_load_file(archive, &len);
    if (!data)
        return -1;
    egg_layout l;
    // Only the bitmap headers have to be present here. A file that ends before its data start is
    // not an error and simply adds nothing.
    if (len < EGG_HEAD || !read_head(data, len, &l) || len < EGG_HEAD + (int64_t)EGG_BITMAP_HEADER * l.nb) {
        mem_free(data);
        return -1;
    }
    int added = 0;
    if (len >= l.data_start) {
        for (int i = 0; i < l.nb; i++) {
            char bname[16];
            bitmap bm;
            if (!read_bitmap(data, len, &l, i, bname, &bm))
                continue;
            int wanted = 0;
            for (int j = 0; j < count && !wanted; j++)
                wanted = names[j] && str_casecmp(names[j], bname) == 0;
            // A name already in the table is left alone, so asking for the same bitmaps again adds
            // none.
            if (!wanted || hashtable_search(&AllBitmapsNames, bname) >= 0)
                continue;
            if (Num_bitmap_files >= MAX_BITMAP_FILES)
                break;
            enter_bitmap(bname, &bm);
            added++;
        }
    }
    // With nothing entered, no bitmap points into the buffer and it can go at once.
    if (added == 0) {
        mem_free(data);
        return 0;
    }
    egg_archive *e = &Eggs[Num_eggs];
    std::memset(e, 0, sizeof *e);
    str_copy_n(e->name, sizeof e->name, archive, 15);
    e->data = data;
    e->size = len;
    // Counts only the bitmaps added, which have consecutive numbers, so a position here is not a
    // position in the archive's own list.
    e->n_bitmaps = added;
    e->first_bitmap = Num_bitmap_files - added;
    e->first_sound = Num_sound_files;
    e->first_model = N_polygon_models;
    Num_eggs++;
    Piggy_generation++;
    zol_log("EGG archive '%s': %d of %d named bitmaps added\n", archive, added, count);
    return added;
}

// ---- lookups ----

int piggy_find_bitmap(const char *name)
{
    int i = Piggy_initialized ? hashtable_search(&AllBitmapsNames, name) : -1;
    if (i < 0)
        return 0;
    // Number 0 belongs to the placeholder, so only a search for "bogus" itself would get here with
    // it.
    Assert(i != 0);
    return i;
}

int piggy_find_sound(const char *name)
{
    int i = Piggy_initialized ? hashtable_search(&AllDigiSndNames, name) : -1;
    // Sound 0 is a real sound, so a failed search needs a value of its own, unlike the bitmap
    // search.
    return i < 0 ? PIGGY_SOUND_NONE : i;
}

void piggy_get_bitmap_name(int n, char *buf)
{
    // The buffer must have room for 13 bytes, and n must be a valid number, as it is not checked.
    str_copy_n(buf, 13, AllBitmaps[n], 12);
}

void piggy_get_sound_name(int n, char *buf)
{
    str_copy_n(buf, 13, AllSounds[n], 12);
}

int piggy_get_sound_rate(int n)
{
    return (n < 0 || n >= Num_sound_files) ? 0 : GameSoundRate[n];
}

const int16_t *piggy_get_sound_16(int n, int *values, int *channels)
{
    // For a number out of range the two outputs are left untouched. A valid sound without 16-bit
    // samples also returns null, but its outputs are set.
    if (n < 0 || n >= Num_sound_files)
        return nullptr;
    if (values)
        *values = GameSoundValues[n];
    if (channels)
        *channels = GameSoundChannels[n];
    return GameSounds16[n];
}

int piggy_get_num_eggs(void)
{
    return Num_eggs;
}

const egg_archive *piggy_get_egg_name(int k)
{
    return (k < 0 || k >= Num_eggs) ? nullptr : &Eggs[k];
}

int piggy_get_egg_counts(int k, int *nb, int *ns, int *nm, int *first_bitmap, int *first_sound, int *first_model)
{
    if (k < 0 || k >= Num_eggs)
        return -1;
    const egg_archive *e = &Eggs[k];
    if (nb)
        *nb = e->n_bitmaps;
    if (ns)
        *ns = e->n_sounds;
    if (nm)
        *nm = e->n_models;
    if (first_bitmap)
        *first_bitmap = e->first_bitmap;
    if (first_sound)
        *first_sound = e->first_sound;
    if (first_model)
        *first_model = e->first_model;
    // The result is the number of entries that failed to load, so 0 means a complete archive and
    // -1 an unknown one.
    return e->invalid_bitmaps + e->invalid_sounds + e->invalid_models;
}

// ---- paging ----

void piggy_bitmap_page_in(int) {}
