// Track players, the DISCO.JRG table and the -musicwav writer.
#include "engine/sound/musictrack.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/base/eventlog.h"
#include "engine/base/lebytes.h"
#include "engine/base/settings.h"
#include "engine/mem/mem.h"
#include "engine/sound/acm.h"
#include "platform/plat.h"

// Plays a track by turning its name into stereo frames. Opening loads the whole file into a player
// and attaches an ACM or Vorbis decoder; zolmusic_pull then copies frames out of the player's ring
// and has it refilled when it runs empty. Closing frees the decoder and the file bytes. Only loops
// and stop_request go through atomic accesses, so a player must not be opened or closed while
// another thread pulls from it. The WAV writer runs the same open, pull and close path in a plain
// loop with a player of its own.
disco_entry Disco[DISCO_TRACKS];
music_player Player, Amb_player;
int Safe_override = -1;
int Music_log;

namespace {

// A repeated ACM pass starts reading at this byte instead of at 0.
constexpr int ACM_HEADER = 14;
// One byte less than 256 MiB, so an accepted size fits the int32_t fields.
constexpr int32_t OGG_MAX = 268435455;
// Bounds the stack buffer that mono tracks are decoded into.
constexpr int MONO_PIECE = 512;
// A 4-byte count and 40 records of 20 bytes: 804 bytes.
constexpr int DISCO_SIZE = 4 + DISCO_TRACKS * 20;

// Static because the ring alone takes 16,384 bytes. It starts zeroed, which the close at the start
// of zolmusic_open_track relies on.
music_player Wav_player;

// ---- Player helpers ----

int load_int(const int32_t *v)
{
    // Pairs with the release stores of the two setters.
    return __atomic_load_n(v, __ATOMIC_ACQUIRE);
}

// Feeds the ACM decoder from memory. With size 1000 and source_pos 900, a request for 512 bytes
// gets 100 and the next one gets 0, which marks the end.
int acm_source_read(void *user, uint8_t *buffer, int max)
{
    music_player *p = (music_player *)user;
    int32_t left = p->size - p->source_pos;
    int32_t n = max < left ? max : left;
    if (n <= 0)
        return 0;
    memcpy(buffer, p->data + p->source_pos, (size_t)n);
    p->source_pos += n;
    return n;
}

// Frees nothing: data and decoder must be closed first or their pointers are lost.
void clear_player(music_player *p)
{
    memset(p, 0, sizeof *p);
}

// The base name of a track: up to its first '.', at most 31 characters.
void base_name(const char *track, char *out)
{
    int n = 0;
    // The limit of 31 leaves room for the terminator in the caller's 32 bytes.
    while (track[n] && track[n] != '.' && n < 31) {
        out[n] = track[n];
        n++;
    }
    out[n] = 0;
}

// Restarts the source for the next pass: 1, or 0 when it cannot.
int restart_source(music_player *p)
{
    if (p->vorbis)
        return plat_vorbis_rewind(p->vorbis);
    // The decoder reads through source_pos, so both have to go back. With the position left at the
    // end, the next pass would get no bytes.
    p->source_pos = ACM_HEADER;
    acm_stream_rewind(p->acm);
    return 1;
}

} // namespace

// The loop count while the player's stream plays.
static void music_player_set_loops(music_player *p, int loops)
{
    __atomic_store_n(&p->loops, loops, __ATOMIC_RELEASE);
}

void music_player_set_stop(music_player *p, int stop)
{
    // Takes effect only where a pass ends; the rest of the pass and the frames already in the ring
    // are still played.
    __atomic_store_n(&p->stop_request, stop, __ATOMIC_RELEASE);
}

// ---- DISCO.JRG and the replacement files ----

int zolmusic_load_disco(void)
{
    int32_t len = 0;
    uint8_t *data = zol_load_file("DISCO.JRG", &len);
    if (!data) {
        zol_log("MUSIC: the file DISCO.JRG is not in the data directories\n");
        return 0;
    }
    // The length is tested first, so the count is never read from a file too short to hold it. On
    // failure Disco keeps what it held before.
    if (len < DISCO_SIZE || read_i32le(data) != DISCO_TRACKS) {
        zol_log("MUSIC: DISCO.JRG does not have %d entries\n", DISCO_TRACKS);
        d_free(data);
        return 0;
    }
    for (int i = 0; i < DISCO_TRACKS; i++) {
        // Record 2, for example, starts at byte 44 and its value at byte 60.
        const uint8_t *e = data + 4 + 20 * i;
        memcpy(Disco[i].name, e, 16);
        // A name that fills all 16 bytes loses its last one to the terminator.
        Disco[i].name[15] = 0;
        Disco[i].value = read_i32le(e + 16);
    }
    d_free(data);
    return 1;
}

int zolmusic_safe_choice(void)
{
    return Safe_override >= 0 ? Safe_override : Zol_safe_music != 0;
}

// Tries three spellings in turn and gives the caller ownership of the first file that reads
// completely. A file that is empty, too large or cut short counts as not found and the next
// spelling is tried. On success path names the file that was loaded.
uint8_t *zolmusic_find_ogg(const char *track, int32_t *size, char *path, int path_size)
{
    const char *hd = zol_hd_dir();
    if (!hd || !*hd || !track)
        return nullptr;
    char base[32], form[32];
    base_name(track, base);
    for (int f = 0; f < 3; f++) {
        // The terminator is copied too before the loop ends. "Intro.acm" gives INTRO, then Intro,
        // then intro.
        for (int i = 0;; i++) {
            char c = base[i];
            form[i] = f == 0 ? (char)toupper((unsigned char)c) : f == 2 ? (char)tolower((unsigned char)c) : c;
            if (!c)
                break;
        }
        snprintf(path, (size_t)path_size, "%s/music/%s.ogg", hd, form);
        FILE *fp = fopen(path, "rb");
        if (!fp)
            continue;
        long n = -1;
        if (fseek(fp, 0, SEEK_END) == 0)
            n = ftell(fp);
        if (n < 1 || n > OGG_MAX || fseek(fp, 0, SEEK_SET) != 0) {
            fclose(fp);
            continue;
        }
        uint8_t *buf = (uint8_t *)d_malloc((size_t)n);
        if (buf && fread(buf, 1, (size_t)n, fp) == (size_t)n) {
            fclose(fp);
            *size = (int32_t)n;
            return buf;
        }
        if (buf)
            d_free(buf);
        fclose(fp);
    }
    return nullptr;
}

// ---- Opening and closing a track ----

static int zolmusic_open_ogg(music_player *p, const char *track)
{
    char path[700];
    int32_t size = 0;
    uint8_t *data = zolmusic_find_ogg(track, &size, path, sizeof path);
    if (!data)
        return 0;
    int error = 0;
    plat_vorbis *v = plat_vorbis_open(data, size, &error);
    if (!v) {
        zol_log("MUSIC: '%s' is not an Ogg Vorbis file (error %d)\n", path, error);
        // The player does not own the bytes yet, so closing it would not free them.
        d_free(data);
        return 0;
    }
    int rate = 0, channels = 0, samples = 0;
    plat_vorbis_info(v, &rate, &channels, &samples);
    p->data = data;
    p->size = size;
    p->vorbis = v;
    p->rate = rate;
    p->channels = channels;
    // Counted in 64 bits and capped: 1,500,000,000 frames of 2 channels would be 3,000,000,000
    // values, more than an int32_t holds.
    p->samples = (int32_t)((int64_t)channels * samples > INT32_MAX ? INT32_MAX : (int64_t)channels * samples);
    zol_log("MUSIC: replacement '%s' for '%s', %d Hz, %d channels\n", path, track, rate, channels);
    if (Music_log)
        printf("MUSIC: replacement '%s' for '%s': %d Hz, %d channels, %d frames\n", path, track, rate, channels,
               samples);
    return 1;
}

// Takes over data at once, so a failed open frees it as well and the caller must not. Ring and
// counters are not reset here: a used player has to be closed and cleared first, as
// zolmusic_open_track does.
int zolmusic_open_acm_data(music_player *p, uint8_t *data, int32_t size, const char *name, int loops)
{
    // The read callback works from these three fields, so they are set before the decoder is
    // opened with it.
    p->data = data;
    p->size = size;
    p->source_pos = 0;
    acm_info info{};
    p->acm = acm_stream_open(acm_source_read, p, &info);
    if (!p->acm || info.channels == 0) {
        zol_log("MUSIC: '%s' is not an ACM stream\n", name);
        zolmusic_close_player(p);
        return 0;
    }
    p->samples = info.samples;
    p->channels = info.channels;
    p->rate = (int32_t)info.rate;
    p->levels = (int32_t)info.levels;
    p->rows = info.rows;
    p->loops = loops;
    return 1;
}

int zolmusic_open_track(music_player *p, const char *track, int loops)
{
    // Close comes before clear: the other order would wipe the pointers and leak decoder and data.
    zolmusic_close_player(p);
    clear_player(p);
    // A replacement that is missing or does not open is no failure; the ACM file is tried next.
    if (zolmusic_safe_choice() && zolmusic_open_ogg(p, track)) {
        p->loops = loops;
        return 1;
    }
    int32_t len = 0;
    uint8_t *data = zol_load_file(track, &len);
    if (!data) {
        zol_log("MUSIC: the file '%s' is not in the data directories\n", track);
        return 0;
    }
    return zolmusic_open_acm_data(p, data, len, track, loops);
}

// Closes the decoder before freeing the bytes it was opened on. Pointers are nulled, so a second
// close does nothing.
void zolmusic_close_player(music_player *p)
{
    if (p->acm)
        acm_stream_close(p->acm);
    p->acm = nullptr;
    if (p->vorbis)
        plat_vorbis_close(p->vorbis);
    p->vorbis = nullptr;
    if (p->data)
        d_free(p->data);
    p->data = nullptr;
    p->size = 0;
}

// ---- The audio thread's ring ----

// Audio thread: decodes until the ring is full or the source ended.
static int zolmusic_fill(music_player *p)
{
    for (;;) {
        if (p->ring_count >= MUSIC_RING || p->ended || (!p->acm && !p->vorbis))
            return p->ring_count;
        // Writing goes on behind the stored frames and stops at the end of the array. With
        // ring_read 4000 and an empty ring, the first lap gets 96 frames at 4000 and the next lap
        // continues at 0.
        int w = (p->ring_read + p->ring_count) % MUSIC_RING;
        int room = MUSIC_RING - p->ring_count;
        if (MUSIC_RING - w < room)
            room = MUSIC_RING - w;
        int16_t *dst = p->ring + 2 * w;
        int frames;
        if (p->vorbis) {
            frames = plat_vorbis_read_stereo(p->vorbis, dst, room);
        } else if (p->channels == 2) {
            // acm_stream_read counts single values, hence two per stereo frame.
            frames = acm_stream_read(p->acm, dst, room * 2) / 2;
        } else {
            // room itself is cut, so that the test for a full piece below still compares with what
            // was asked for.
            if (room > MONO_PIECE)
                room = MONO_PIECE;
            int16_t side[MONO_PIECE];
            frames = acm_stream_read(p->acm, side, room);
            for (int i = 0; i < frames; i++)
                dst[2 * i] = dst[2 * i + 1] = side[i];
        }
        p->ring_count += frames;
        p->pass_frames += frames;
        // A full piece means the pass may go on; a shorter one, or none, means the source has run
        // out.
        if (frames == room)
            continue;
        int loops = load_int(&p->loops);
        // The test for an empty pass keeps a source that yields nothing from restarting forever
        // when loops is -1.
        if ((p->acm && acm_stream_error(p->acm)) || p->pass_frames == 0 || load_int(&p->stop_request) || loops == 0) {
            p->ended = 1;
            continue;
        }
        // A count of 2 gives three passes: it drops to 1, then 0, and the third pass is the last.
        // -1 is left alone and never runs out.
        if (loops > 0)
            music_player_set_loops(p, loops - 1);
        if (!restart_source(p)) {
            p->ended = 1;
            continue;
        }
        p->pass_frames = 0;
        p->repeats++;
    }
}

// Refills only when the ring is empty and returns fewer frames than asked when no more can be
// decoded. The rest of out is not written.
int zolmusic_pull(void *user, int16_t *out, int frames)
{
    music_player *p = (music_player *)user;
    p->pull_calls++;
    int copied = 0;
    while (copied < frames) {
        if (p->ring_count == 0 && zolmusic_fill(p) == 0) {
            // Frames missing after a regular end are not counted as an underrun.
            if (!p->ended)
                p->underruns += frames - copied;
            break;
        }
        // The piece is the smallest of what is still wanted, what lies before the end of the array
        // and what the ring holds. At ring_read 4000 with 4000 frames held, a request for 512 is
        // served as 96 and then 416.
        int n = frames - copied;
        if (MUSIC_RING - p->ring_read < n)
            n = MUSIC_RING - p->ring_read;
        if (p->ring_count < n)
            n = p->ring_count;
        memcpy(out + 2 * copied, p->ring + 2 * p->ring_read, (size_t)n * 2 * sizeof(int16_t));
        p->ring_read = (p->ring_read + n) % MUSIC_RING;
        p->ring_count -= n;
        copied += n;
    }
    p->frames_played += (uint32_t)copied;
    return copied;
}

// ---- The -musicwav writer ----

namespace {

bool put_u16(FILE *f, uint32_t v)
{
    // Low byte first whatever the byte order of the machine.
    uint8_t b[2] = {(uint8_t)v, (uint8_t)(v >> 8)};
    return fwrite(b, 1, 2, f) == 2;
}

bool put_u32(FILE *f, uint32_t v)
{
    return put_u16(f, v & 0xFFFF) && put_u16(f, v >> 16);
}

// The sizes are written up front, so the frame count must be known by now. A stereo frame of
// 16-bit values takes 4 bytes: 44,100 frames give a data size of 176,400 and a RIFF size of
// 176,436.
bool put_header(FILE *f, int rate, uint32_t frames)
{
    return fwrite("RIFF", 1, 4, f) == 4 && put_u32(f, frames * 4 + 36) && fwrite("WAVEfmt ", 1, 8, f) == 8 &&
           put_u32(f, 16) && put_u16(f, 1) && put_u16(f, 2) && put_u32(f, (uint32_t)rate) &&
           put_u32(f, (uint32_t)rate * 4) && put_u16(f, 4) && put_u16(f, 16) && fwrite("data", 1, 4, f) == 4 &&
           put_u32(f, frames * 4);
}

bool all_digits(const char *s)
{
    // An empty name is no number and is then looked up as a file.
    if (!*s)
        return false;
    for (; *s; s++)
        if (!isdigit((unsigned char)*s))
            return false;
    return true;
}

} // namespace

int zolmusic_render_wav(const char *track, const char *path, int seconds)
{
    const char *name = track;
    if (all_digits(track)) {
        long n = strtol(track, nullptr, 10);
        // The range is tested before the index is used; digits alone cannot give a negative
        // number. An entry with an empty name counts as absent.
        if (n > DISCO_TRACKS - 1 || !zolmusic_load_disco() || !Disco[n].name[0]) {
            printf("MUSIC: no entry %s in DISCO.JRG\n", track);
            return 1;
        }
        name = Disco[n].name;
    }
    if (FindArg("-safemusic"))
        Safe_override = 1;
    // Tested second, so it wins when both options are given.
    if (FindArg("-nosafemusic"))
        Safe_override = 0;
    music_player *p = &Wav_player;
    // Endless loops let a short track repeat until the wanted seconds are filled.
    if (!zolmusic_open_track(p, name, -1)) {
        printf("MUSIC: cannot open '%s'\n", name);
        return 1;
    }
    int64_t frames = (int64_t)(seconds < 0 ? 0 : seconds) * p->rate;
    // The RIFF size is a 32-bit field, so a longer recording cannot be described and is refused
    // before the file is touched.
    if (frames * 4 + 36 > 0xFFFFFFFFLL) {
        printf("MUSIC: cannot write '%s'\n", path);
        zolmusic_close_player(p);
        return 1;
    }
    // A file made here is removed again when the write fails; one that was
    // there before is left as it is.
    bool created = true;
    // The "x" mode fails with EEXIST when the file exists, which tells a new file from an old one.
    FILE *f = fopen(path, "wbx");
    if (!f && errno == EEXIST) {
        created = false;
        f = fopen(path, "wb");
    }
    if (!f) {
        printf("MUSIC: cannot write '%s'\n", path);
        zolmusic_close_player(p);
        return 1;
    }
    bool ok = put_header(f, p->rate, (uint32_t)frames);
    int64_t written = 0;
    int16_t buf[512 * 2];
    uint8_t bytes[512 * 4];
    while (ok && written < frames) {
        int want = frames - written < 512 ? (int)(frames - written) : 512;
        int got = zolmusic_pull(p, buf, want);
        if (got <= 0)
            break;
        for (int i = 0; i < 2 * got; i++) {
            bytes[2 * i] = (uint8_t)buf[i];
            // Made unsigned before the shift, so no sign bits come in: -2 is stored as FE FF.
            bytes[2 * i + 1] = (uint8_t)((uint16_t)buf[i] >> 8);
        }
        ok = fwrite(bytes, 1, (size_t)got * 4, f) == (size_t)got * 4;
        written += got;
    }
    // Buffered data may reach the disk only here, so a failing close counts as a failed write.
    if (fclose(f) != 0)
        ok = false;
    if (!ok) {
        printf("MUSIC: cannot write '%s'\n", path);
        if (created)
            remove(path);
        zolmusic_close_player(p);
        return 1;
    }
    // Printed before the close, which would null p->vorbis and lose the replacement note.
    printf("MUSIC: wrote %s: '%s'%s, %d Hz, %d channels in the file, %d values in one pass, %u frames written, %d "
           "repeats, %d underruns\n",
           path, name, p->vorbis ? " (replacement)" : "", p->rate, p->channels, p->samples, (unsigned)written,
           p->repeats, p->underruns);
    zolmusic_close_player(p);
    return written == frames ? 0 : 1;
}
