// The front end's texts, sequences, picture streams and speech.
#include "engine/frontend/femedia.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/base/datafiles.h"
#include "engine/base/shutdown.h"
#include "engine/base/strutil.h"
#include "engine/base/translate.h"
#include "engine/data/tblengine.h"
#include "engine/frontend/feframe.h"
#include "engine/frontend/script.h"
#include "engine/base/settings.h"
#include "engine/mem/mem.h"
#include "engine/sound/acm.h"
#include "engine/sound/digi.h"
#include "platform/plat.h"

// An index file, loaded whole; null until found.
struct fe_index {
    // The jrg file is kept in memory; the dat file is opened again for each entry that is read
    // from it.
    const char *jrg, *dat;
    uint8_t *data;
    int32_t size;
};

// The four layouts differ. Fetxt is bare offset and size pairs from byte 0, Feseq and Werdz put a
// count before theirs, and Festream holds records of varying length.
static fe_index Fetxt_index = {"FETXTE.JRG", "FETXTE.DAT", nullptr, 0};
static fe_index Feseq_index = {"FESEQ.JRG", "FESEQ.DAT", nullptr, 0};
static fe_index Festream_index = {"FESTREAM.JRG", "FESTREAM.DAT", nullptr, 0};
static fe_index Werdz_index = {"WERDZ.JRG", "WERDZ.DAT", nullptr, 0};

// Little-endian whatever the host, and p needs no alignment. The bytes 10 01 00 00 (hex) give 272.
static int32_t get_i32(const uint8_t *p)
{
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

// A failed load is not remembered, so the next call looks for the file again.
static bool index_load(fe_index &ix)
{
    if (!ix.data)
        ix.data = zol_load_file(ix.jrg, &ix.size);
    return ix.data != nullptr;
}

// Pointers into the data die here, so whoever kept some, as the Festream table does, has to be
// reset along with it.
static void index_free(fe_index &ix)
{
    if (ix.data)
        mem_free(ix.data);
    ix.data = nullptr;
    ix.size = 0;
}

// An entry of the data file as a new block (one seek, one read of its
// size), or null.
static uint8_t *entry_read(const fe_index &ix, int32_t offset, int32_t size)
{
    if (size <= 0 || offset < 0)
        return nullptr;
    char path[600];
    if (!zol_find_file(ix.dat, path, sizeof path))
        return nullptr;
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return nullptr;
    uint8_t *block = nullptr;
    if (std::fseek(f, offset, SEEK_SET) == 0) {
        // The caller owns the block and frees it with mem_free. The one byte past the entry is
        // allocated but not set.
        block = (uint8_t *)d_malloc((size_t)size + 1);
        // A short read drops the whole block, so a caller gets either all size bytes or null.
        if (block && std::fread(block, 1, (size_t)size, f) != (size_t)size) {
            mem_free(block);
            block = nullptr;
        }
    }
    std::fclose(f);
    return block;
}

// Entry n of an index with a count at byte 0 (WERDZ, FESEQ): the count
// cut to what the file holds.
static int counted_entries(const fe_index &ix)
{
    if (!ix.data || ix.size < 4)
        return 0;
    int32_t n = get_i32(ix.data);
    // Each entry takes 8 bytes after the 4 of the count: a file of 44 bytes has room for 5, so a
    // declared 7 becomes 5.
    int32_t room = (ix.size - 4) / 8;
    if (n < 0)
        return 0;
    return n < room ? n : room;
}

// ---- texts ----

static char **Fetxt_str;
// Length of Fetxt_str, whose slots stay null until their text is first asked for.
static int Fetxt_n;
// Indexed by the stored byte, gives the text byte.
static uint8_t Fetxt_map[256];
static int Fetxt_map_ready;

// Reads exactly 256 pairs of hex digits, parted by blanks, line ends or commas, with # comments.
// Returns 0 for anything else, and map may then be partly written.
int fe_fetxt_map_parse(const uint8_t *data, int32_t len, uint8_t map[256])
{
    int n = 0;
    int32_t i = 0;
    while (i < len) {
        if (data[i] == '#') {
            while (i < len && data[i] != '\n')
                i++;
            // i rests on the line end, which the separator branch below then steps over.
            continue;
        }
        if (str_hex_digit(data[i]) < 0) {
            if (data[i] != ' ' && data[i] != '\t' && data[i] != '\n' && data[i] != '\r' && data[i] != ',')
                return 0;
            i++;
            continue;
        }
        // The two digits of a pair must touch, and a 257th pair is refused before it could write
        // past the map.
        if (i + 1 >= len || str_hex_digit(data[i + 1]) < 0 || n >= 256)
            return 0;
        map[n++] = (uint8_t)(str_hex_digit(data[i]) << 4 | str_hex_digit(data[i + 1]));
        i += 2;
        // A third digit right after a pair is an error, so "414" and "4142" both fail instead of
        // being split by guesswork.
        if (i < len && str_hex_digit(data[i]) >= 0)
            return 0;
    }
    return n == 256;
}

// Bits pushed out at the top come back at the bottom: 0x81 by 1 gives 0x03. The cast drops what
// the shift left above bit 7.
static uint8_t rotl8(uint8_t v, int r)
{
    r &= 7;
    return (uint8_t)(r ? (v << r) | (v >> (8 - r)) : v);
}

// How much a byte looks like a byte of the front end's texts: the space and
// the letters by how often they come in English words, then digits,
// punctuation and the ~ of the colour markup; control bytes count against.
static int text_score(uint8_t c)
{
    // The position sets the score: the space gets 40, e 39 and z still 14, so the rarest small
    // letter beats a capital's 10. That tells apart two maps that differ only in the case of the
    // letters.
    static const char Frequent[] = " etaoinshrdlcumwfgypbvkjxqz";
    for (int i = 0; Frequent[i]; i++)
        if (c == (uint8_t)Frequent[i])
            return 40 - i;
    if (c >= 'A' && c <= 'Z')
        return 10;
    if (c == '~')
        return 8;
    if ((c >= 0x21 && c < 0x7f) || c >= 0xa0)
        return 2;
    if (c == '\n' || c == '\r')
        return 1;
    // One control byte cancels a space, which pushes down maps that turn common stored bytes into
    // unprintable ones.
    return -40;
}

// Tries 71680 candidate maps (three kinds of 256 x 8 and one of 256 x 256) and keeps the one whose
// output scores most like text. It always fills map, even for no data.
void fe_fetxt_map_detect(const uint8_t *data, int32_t len, uint8_t map[256])
{
    // Counting the bytes first makes a candidate cost 256 steps however long the sample is.
    int64_t hist[256] = {};
    for (int32_t i = 0; i < len; i++)
        hist[data[i]]++;
    int64_t best = INT64_MIN;
    // kind 0: rotate then exclusive-or; 1: add then rotate; 2: rotate then add;
    // 3: exclusive-or then add. Each covers the single maps too.
    for (int kind = 0; kind < 4; kind++)
        for (int a = 0; a < 256; a++)
            for (int r = 0; r < (kind == 3 ? 256 : 8); r++) {
                uint8_t m[256];
                for (int s = 0; s < 256; s++) {
                    uint8_t v = (uint8_t)s;
                    switch (kind) {
                    case 0: v = (uint8_t)(rotl8(v, r) ^ a); break;
                    case 1: v = rotl8((uint8_t)(v + a), r); break;
                    case 2: v = (uint8_t)(rotl8(v, r) + a); break;
                    // Here r is a second addend and not a rotation, hence its range of 256.
                    default: v = (uint8_t)((v ^ a) + r); break;
                    }
                    m[s] = v;
                }
                int64_t score = 0;
                for (int s = 0; s < 256; s++)
                    if (hist[s])
                        score += hist[s] * text_score(m[s]);
                // Ties keep the earlier candidate. With no data every score is 0, so the very
                // first one stays: no rotation and a zero mask, which leaves bytes as they are.
                if (score > best) {
                    best = score;
                    std::memcpy(map, m, 256);
                }
            }
}

// Serves both the shutdown and fe_media_reset. Texts kept in Fetxt_str die here; the byte map and
// its ready flag stay.
static void fetxt_free_all(void)
{
    for (int i = 0; i < Fetxt_n; i++)
        if (Fetxt_str && Fetxt_str[i])
            mem_free(Fetxt_str[i]);
    if (Fetxt_str)
        mem_free(Fetxt_str);
    Fetxt_str = nullptr;
    Fetxt_n = 0;
    index_free(Fetxt_index);
}

// Needs the index loaded and Fetxt_n set, as fe_fetxt has done by the time it calls this.
static void fetxt_map_ready(void)
{
    if (Fetxt_map_ready)
        return;
    // Set before the work, so the map is settled once, whatever the outcome, until fe_media_reset
    // clears the flag.
    Fetxt_map_ready = 1;
    const char *dir = zol_install_dir();
    char path[ZOL_DIR_LEN + 32];
    std::snprintf(path, sizeof path, "%s/%s", dir ? dir : ".", FETXT_MAP_FILE);
    int32_t len = 0;
    uint8_t *file = zol_read_whole_file(path, &len);
    // A map left half written by a failed parse does no harm, since the detection below replaces
    // all 256 bytes.
    bool have = file && fe_fetxt_map_parse(file, len, Fetxt_map);
    if (file)
        mem_free(file);
    if (have) {
        zol_log("Front end: texts restored by the map of %s\n", path);
        return;
    }
    // A sample of the stored texts: the first 64 entries.
    uint8_t sample[16384];
    int32_t n = 0;
    for (int i = 0; i < Fetxt_n && i < 64 && n < (int32_t)sizeof sample; i++) {
        int32_t off = get_i32(Fetxt_index.data + 8 * i), size = get_i32(Fetxt_index.data + 8 * i + 4);
        // An entry of one byte has only its terminator, so it adds nothing to the sample.
        if (size <= 1 || size > 4096)
            continue;
        uint8_t *e = entry_read(Fetxt_index, off, size);
        if (!e)
            continue;
        // The last byte is left out because fe_fetxt overwrites it with the terminator. The rest
        // is cut to the room left: with n at 16000, an entry of 1001 bytes gives 384 of its 1000.
        int32_t take = size - 1 < (int32_t)sizeof sample - n ? size - 1 : (int32_t)sizeof sample - n;
        std::memcpy(sample + n, e, (size_t)take);
        n += take;
        mem_free(e);
    }
    fe_fetxt_map_detect(sample, n, Fetxt_map);
    zol_log("Front end: no %s, the texts' byte map found from %d stored bytes\n", path, n);
}

const char *fe_fetxt(int n)
{
    if (!Fetxt_index.data) {
        if (!index_load(Fetxt_index))
            return "";
        // Outlives fe_media_reset, so loading the index again does not register the clean-up
        // twice.
        static int Registered;
        if (!Registered) {
            Registered = 1;
            shutdown_register(fetxt_free_all);
        }
        Fetxt_n = Fetxt_index.size / 8;
        // If this fails, Fetxt_n becomes 0 while the index stays loaded, so every text is "" until
        // the index is freed.
        Fetxt_str = Fetxt_n ? (char **)d_malloc(sizeof(char *) * (size_t)Fetxt_n) : nullptr;
        if (Fetxt_str)
            std::memset(Fetxt_str, 0, sizeof(char *) * (size_t)Fetxt_n);
        else
            Fetxt_n = 0;
    }
    if (n < 0 || n >= Fetxt_n)
        return "";
    // Each text is read and mapped on first use and then kept. A failed read leaves the slot null
    // and is tried again at the next call.
    if (!Fetxt_str[n]) {
        fetxt_map_ready();
        int32_t off = get_i32(Fetxt_index.data + 8 * n), size = get_i32(Fetxt_index.data + 8 * n + 4);
        uint8_t *e = entry_read(Fetxt_index, off, size);
        if (!e)
            return "";
        for (int32_t i = 0; i < size; i++)
            e[i] = Fetxt_map[e[i]];
        // size is at least 1 here, because entry_read returns null for less.
        e[size - 1] = 0;
        Fetxt_str[n] = (char *)e;
    }
    // The translation is looked up by number, so text 12 has the key "fe.12"; the text from the
    // data file goes along with it.
    char key[24];
    std::snprintf(key, sizeof key, "fe.%d", n);
    return zol_tr_id(key, Fetxt_str[n]);
}

// ---- sequences ----

static fe_sequence *Seq_cache[FE_SEQ_MAX];

// The sequence belongs to the cache: callers must not free it, and it lives until fe_media_reset.
fe_sequence *fe_seq_get(int n)
{
    if (!index_load(Feseq_index))
        return nullptr;
    int count = counted_entries(Feseq_index);
    // Keeps n inside Seq_cache when the file declares more entries than it has slots.
    if (count > FE_SEQ_MAX)
        count = FE_SEQ_MAX;
    if (n < 0 || n >= count)
        return nullptr;
    if (Seq_cache[n])
        return Seq_cache[n];
    // Entry 5 starts at byte 44: the 4 of the count and 5 x 8.
    const uint8_t *p = Feseq_index.data + 4 + 8 * n;
    int32_t size = get_i32(p + 4);
    uint8_t *e = entry_read(Feseq_index, get_i32(p), size);
    if (!e)
        return nullptr;
    fe_sequence *seq = (fe_sequence *)d_malloc(sizeof(fe_sequence));
    if (seq && !iff_read_anim(e, size, seq)) {
        mem_free(seq);
        seq = nullptr;
    }
    mem_free(e);
    // After a failure this stores null, so the next call reads the entry again.
    Seq_cache[n] = seq;
    return seq;
}

// ---- streams ----

struct fe_stream_entry {
    // x and y are where the pictures go on the canvas. The index points into Festream_index.data
    // and is valid only while that is loaded.
    int x, y, width, height, frames;
    const uint8_t *index; // frames x {offset, size}
};
static fe_stream_entry Festream[FE_STREAM_MAX];
// -1 means the index has not been parsed yet; 0 is a valid result.
static int Festream_n = -1;

int fe_stream_count(void)
{
    if (Festream_n >= 0)
        return Festream_n;
    // Set before the load, so a missing index counts as no streams and is not looked for again
    // until fe_media_reset.
    Festream_n = 0;
    if (!index_load(Festream_index) || Festream_index.size < 8)
        return 0;
    int32_t declared = get_i32(Festream_index.data + 4);
    int64_t pos = 8;
    // A record is a 24-byte head followed by 8 bytes a frame. With 10 frames the first one fills
    // bytes 8 to 111 and the second starts at 112.
    while (Festream_n < declared && Festream_n < FE_STREAM_MAX && Festream_index.size - pos >= 24) {
        const uint8_t *r = Festream_index.data + pos;
        int32_t frames = get_i32(r + 20);
        // The next record can only be found through this frame count, so a bad one ends the table;
        // the streams before it stay usable. The product is taken in 64 bits so that a huge count
        // cannot wrap.
        if (frames < 0 || (int64_t)frames * 8 > Festream_index.size - pos - 24)
            break;
        fe_stream_entry &s = Festream[Festream_n++];
        s.x = get_i32(r);
        s.y = get_i32(r + 4);
        s.width = get_i32(r + 8);
        s.height = get_i32(r + 12);
        s.frames = frames;
        s.index = r + 24;
        pos += 24 + (int64_t)frames * 8;
    }
    return Festream_n;
}

// A stream whose size is a picture the screen can hold.
static const fe_stream_entry *usable_stream(int n)
{
    if (n < 0 || n >= fe_stream_count())
        return nullptr;
    const fe_stream_entry &s = Festream[n];
    // These limits also keep width x height, at most 307200, far from overflowing.
    if (s.width < 1 || s.width > 640 || s.height < 1 || s.height > 480)
        return nullptr;
    return &s;
}

// All five results are written, as zeros for a stream that cannot be used, so none of the pointers
// may be null.
void fe_stream_info(int n, int *x, int *y, int *w, int *h, int *frames)
{
    const fe_stream_entry *s = usable_stream(n);
    *x = s ? s->x : 0;
    *y = s ? s->y : 0;
    *w = s ? s->width : 0;
    *h = s ? s->height : 0;
    *frames = s ? s->frames : 0;
}

// A new bitmap that the caller frees. A frame out of range on either side gives the last one.
bitmap *fe_stream_frame(int n, int frame)
{
    const fe_stream_entry *s = usable_stream(n);
    if (!s || s->frames <= 0)
        return nullptr;
    if (frame < 0 || frame >= s->frames)
        frame = s->frames - 1;
    int32_t off = get_i32(s->index + 8 * frame), size = get_i32(s->index + 8 * frame + 4);
    // The pixels are stored plain, one byte each, so any other size cannot be a picture of this
    // stream.
    if (size != s->width * s->height)
        return nullptr;
    uint8_t *e = entry_read(Festream_index, off, size);
    if (!e)
        return nullptr;
    bitmap *bm = gr_create_bitmap(s->width, s->height);
    if (bm) {
        // Copied row by row because a bitmap row may be longer than the picture is wide.
        for (int y = 0; y < s->height; y++)
            std::memcpy(bm->bm_data + (size_t)y * bm->bm_rowsize, e + (size_t)y * s->width, (size_t)s->width);
        bm->bm_x = (int16_t)s->x;
        bm->bm_y = (int16_t)s->y;
    }
    mem_free(e);
    return bm;
}

// Shows the pictures one after the other and returns the last, which the caller frees. It runs its
// own frame loop, in which draw, when given, paints beneath the picture.
bitmap *fe_stream_play(int n, void (*draw)(void))
{
    const fe_stream_entry *s = usable_stream(n);
    if (!s)
        return nullptr;
    Fe_cursor_bm = nullptr;
    int count = s->frames;
    bitmap *bm = nullptr;
    bool all = false;
    for (int i = 0;;) {
        bm = fe_stream_frame(n, i);
        // 6554 / 65536 is a tenth of a second for each picture. The inner loop tests it only after
        // a frame, so even a late picture is shown once.
        fix deadline = fe_time() + 6554;
        bool quit = false;
        for (;;) {
            if (!fe_frame_begin()) {
                quit = true;
                break;
            }
            if (draw)
                draw();
            if (bm)
                fe_blit(bm, s->x, s->y, -1);
            fe_frame_end();
            if (Fe_press || Fe_key)
                i = count - 2;
            // The last picture does not wait for its deadline, as the caller gets it to go on
            // showing.
            if (fe_time() >= deadline || i >= count - 1)
                break;
        }
        if (quit || Fe_quit)
            break;
        i++;
        // Leaves before the free below, so the last picture survives as the result.
        if (i >= count) {
            all = true;
            break;
        }
        if (bm)
            gr_free_bitmap(bm);
        bm = nullptr;
    }
    // After a quit, or when the last picture did not load, what is held is not the final picture,
    // so that one is read now.
    if (!(all && bm)) {
        if (bm)
            gr_free_bitmap(bm);
        bm = fe_stream_frame(n, count - 1);
    }
    fe_input_clear();
    return bm;
}

// ---- speech ----

static int Speech_handle = -1;
// Only named in the log. It keeps its value after the speech has ended.
static int Speech_entry = -1;
// Owned here while the voice plays from it; fe_speech_halt moves it to Speech_old instead of
// freeing it.
static int16_t *Speech_data;
static uint64_t Speech_start_us;
static int Speech_queue[FE_SPEECH_QUEUE];
int Speech_queued;
static int16_t *Speech_old[FE_SPEECH_PARKED];
static uint64_t Speech_old_time[FE_SPEECH_PARKED];

static unsigned now_ms(void)
{
    return (unsigned)(plat_time_us() / 1000);
}

// Ends the current speech but leaves the queue alone. Without a speech it does nothing.
static void fe_speech_halt(void)
{
    if (Speech_handle >= 0) {
        plat_audio_stop(Speech_handle);
        zol_log("Front end: speech %d ends at %u ms, after %u ms\n", Speech_entry, now_ms(),
                (unsigned)((plat_time_us() - Speech_start_us) / 1000));
    }
    Speech_handle = -1;
    if (!Speech_data)
        return;
    // The audio thread may still read a stopping voice: park the samples.
    int slot = -1;
    for (int i = 0; i < FE_SPEECH_PARKED && slot < 0; i++)
        if (!Speech_old[i])
            slot = i;
    if (slot < 0) {
        // With every slot taken, wait once for the stopped voices to run out and then free them
        // all. This blocks the frame for 150 ms.
        plat_sleep_ms(150);
        for (int i = 0; i < FE_SPEECH_PARKED; i++) {
            mem_free(Speech_old[i]);
            Speech_old[i] = nullptr;
        }
        slot = 0;
    }
    Speech_old[slot] = Speech_data;
    Speech_old_time[slot] = plat_time_us();
    Speech_data = nullptr;
}

// Stops the current speech first, so that one is gone even when the new one cannot be played.
// Returns 1 once the voice runs.
int fe_speech_start(int n)
{
    fe_speech_halt();
    if (!index_load(Werdz_index))
        return 0;
    if (n < 0 || n >= counted_entries(Werdz_index))
        return 0;
    const uint8_t *p = Werdz_index.data + 4 + 8 * n;
    int32_t size = get_i32(p + 4);
    uint8_t *raw = entry_read(Werdz_index, get_i32(p), size);
    if (!raw)
        return 0;
    acm_info info;
    int16_t *samples = acm_decode(raw, size, &info);
    mem_free(raw);
    if (!samples)
        return 0;
    int count = info.samples;
    // Stereo is folded to mono in place, 100 and 300 becoming 200. Writing at i never overtakes
    // reading at 2i, and the sum is formed in int, so it cannot overflow.
    if (info.channels == 2) {
        count /= 2;
        for (int i = 0; i < count; i++)
            samples[i] = (int16_t)((samples[2 * i] + samples[2 * i + 1]) / 2);
    }
    // Multiplied before the shift, so that small volumes keep their steps: 8 gives 32767 and 4
    // gives 16383.
    int handle = plat_audio_play16(samples, count, (int)info.rate, Config_digi_volume * 32767 >> 3, 0x8000, 0);
    if (handle < 0) {
        // No voice took the samples, so they can be freed at once without parking.
        mem_free(samples);
        return 0;
    }
    Speech_handle = handle;
    Speech_data = samples;
    Speech_entry = n;
    Speech_start_us = plat_time_us();
    zol_log("Front end: speech %d starts at %u ms, %d samples at %d Hz\n", n, now_ms(), count, (int)info.rate);
    return 1;
}

int fe_speech_queue(int n)
{
    // Starts at once only when nothing waits either, or a new speech would overtake the queue. A
    // speech that has run out still holds its handle until fe_speech_frame, so until then a new
    // one waits.
    if (Speech_handle < 0 && Speech_queued == 0)
        return fe_speech_start(n);
    if (Speech_queued >= FE_SPEECH_QUEUE)
        return 0;
    Speech_queue[Speech_queued++] = n;
    zol_log("Front end: speech %d waits at %u ms for speech %d\n", n, now_ms(), Speech_entry);
    return 1;
}

int fe_speech_playing(void)
{
    return Speech_handle >= 0 && plat_audio_is_playing(Speech_handle);
}

void fe_speech_stop(void)
{
    // Emptied too, or the next fe_speech_frame would start the speech that waits.
    Speech_queued = 0;
    fe_speech_halt();
}

// To be called regularly: it alone moves the queue on and frees parked samples after their time.
void fe_speech_frame(void)
{
    if (Speech_handle >= 0 && !plat_audio_is_playing(Speech_handle))
        fe_speech_halt();
    // A speech that fails to start leaves the handle at -1, so the next one is tried in the same
    // call. The queue shrinks on each pass, which ends the loop.
    while (Speech_handle < 0 && Speech_queued > 0) {
        int n = Speech_queue[0];
        std::memmove(Speech_queue, Speech_queue + 1, sizeof(int) * (size_t)(Speech_queued - 1));
        Speech_queued--;
        fe_speech_start(n);
    }
    uint64_t now = plat_time_us();
    // Samples are kept for 0.3 seconds after the stop: parked at 1000000 us, they go at the first
    // call after 1300000.
    for (int i = 0; i < FE_SPEECH_PARKED; i++)
        if (Speech_old[i] && now - Speech_old_time[i] > 300000) {
            mem_free(Speech_old[i]);
            Speech_old[i] = nullptr;
        }
}

void fe_speech_release_all(void)
{
    fe_speech_stop();
    // Comes after the stop, which parks the current samples, and before the frees, because a
    // stopping voice may still be reading them.
    plat_audio_flush();
    for (int i = 0; i < FE_SPEECH_PARKED; i++) {
        if (Speech_old[i])
            mem_free(Speech_old[i]);
        Speech_old[i] = nullptr;
    }
    Speech_handle = -1;
}

// ---- sounds ----

void fe_sound(int n)
{
    // The range is tested first, as n indexes Sounds; an entry of 10000 is passed over in silence.
    if (n >= 0 && n < MAX_SOUNDS && Sounds[n] != 10000)
        digi_play_sample(n, 0x10000);
}

void fe_refuse(void)
{
    fe_sound(3106);
}

void fe_media_reset(void)
{
    fetxt_free_all();
    // fetxt_free_all leaves this flag set, so without the line a changed map file would not be
    // read.
    Fetxt_map_ready = 0;
    // Taken by reference, so that the null below lands in the cache and not in a copy.
    for (fe_sequence *&s : Seq_cache) {
        if (s) {
            iff_anim_free(s);
            mem_free(s);
        }
        s = nullptr;
    }
    index_free(Feseq_index);
    index_free(Festream_index);
    // Goes with freeing the index, since the entries in Festream point into that memory; the next
    // fe_stream_count builds them anew.
    Festream_n = -1;
    fe_speech_release_all();
    index_free(Werdz_index);
}
