// The movie player: the clock-driven frame loop, the sound ring, the skip
// test, the upscaled pictures, the movie shot and the three sequences.
#include "engine/movie/movie.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/args.h"
#include "engine/base/calltrace.h"
#include "engine/base/datafiles.h"
#include "engine/base/eventlog.h"
#include "engine/base/findfile.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/settings.h"
#include "engine/base/shutdown.h"
#include "engine/mem/mem.h"
#include "engine/sound/digi.h"
#include "engine/movie/moviesub.h"
#include "engine/movie/mve.h"
#include "engine/sound/music.h"
#include "engine/ui/uihooks.h"
#include "engine/world/gamehooks.h"
#include "platform/plat.h"
#include "platform/plat_mpeg.h"

// Plays a movie by decoding one frame at a time and showing it when the clock reaches its due
// time. While decoding, the decoder pushes sound into a ring, which the platform's audio empties
// through its own callback. The title, flame and credits sequences all go through zolmovie_play,
// which stops other sound first and reports whether the movie ended, was skipped or could not be
// played. Settings such as the skip guard and the movie shot are globals that must be set before
// the call; those two are used up by it.
int Zol_fix_movie_skip = 1;

int64_t Skip_guard_us;
// Time after the start at which a left click is injected, once per movie; 0 injects none.
int64_t Movie_click_us;
static int Movie_clicked;
int Movie_fast;
const char *Movie_shot;
int Movie_frame_limit;

// The last picture handed to the platform (one of the two) and its size.
static const uint8_t *Shown8;
// These two borrow the picture and own nothing. At most one is set, and both are cleared before
// the buffers behind them are freed.
static const uint32_t *Shown32;
static int Shown_w, Shown_h;

// The sound ring: stereo frames.
static int16_t Ring[MOVIE_RING_FRAMES * 2];
// The counters run on freely and are masked only when the ring is indexed. Their difference is the
// fill level, even across the 32-bit wrap: write 0x10 minus read 0xFFFFFFF0 gives 0x20, so 32
// frames are waiting.
std::atomic<uint32_t> Ring_write;
std::atomic<uint32_t> Ring_read;
uint32_t Ring_dropped;
static int Ring_on;

// Holds only while MOVIE_RING_FRAMES is a power of two.
constexpr uint32_t RING_MASK = MOVIE_RING_FRAMES - 1;
constexpr int FRAME_W = 640, FRAME_H = 480;
constexpr int MOVIE_BASE_MAX = 63;

// The overlay buffers: an 8-bit copy, the black frame of -movienative and
// the 32-bit copy that grows to the largest upscaled picture met.
static uint8_t Copy8[FRAME_W * FRAME_H];
static uint8_t Frame8[FRAME_W * FRAME_H];
// Kept from one movie to the next, so a picture of the same size needs no new allocation.
static uint32_t *Copy32;
static size_t Copy32_pixels;

static const timer_clock Platform_clock = {plat_time_us, plat_sleep_ms, plat_pump};
static timer_clock Clock = Platform_clock;

// Starts from the platform clock each time, so functions left out by the caller do not linger from
// an earlier clock. Null restores the platform clock entirely.
void movie_set_clock(const timer_clock *clock)
{
    Clock = Platform_clock;
    if (clock) {
        if (clock->now_us)
            Clock.now_us = clock->now_us;
        if (clock->sleep_ms)
            Clock.sleep_ms = clock->sleep_ms;
        if (clock->pump)
            Clock.pump = clock->pump;
    }
}

// ---- the sound ring ----

void movie_ring_write(void *, const int16_t *samples, int frames)
{
    if (frames <= 0)
        return;
    uint32_t w = Ring_write.load(std::memory_order_relaxed);
    uint32_t free_frames = MOVIE_RING_FRAMES - (w - Ring_read.load(std::memory_order_acquire));
    // A block that does not fit is dropped whole, and all its frames are counted. With 100 frames
    // free, a block of 101 stores nothing and adds 101 to the count.
    if ((uint32_t)frames > free_frames) {
        Ring_dropped += (uint32_t)frames;
        return;
    }
    for (int k = 0; k < frames; k++) {
        uint32_t at = (w + (uint32_t)k) & RING_MASK;
        Ring[at * 2] = samples[k * 2];
        Ring[at * 2 + 1] = samples[k * 2 + 1];
    }
    // Published after the samples are stored. The release pairs with the reader's acquire, so the
    // reader never sees the count before the data.
    Ring_write.store(w + (uint32_t)frames, std::memory_order_release);
}

// Hands out what is there, which may be fewer frames than asked for, and returns that number.
int movie_ring_read(void *, int16_t *out, int frames)
{
    if (frames <= 0)
        return 0;
    uint32_t r = Ring_read.load(std::memory_order_relaxed);
    uint32_t have = Ring_write.load(std::memory_order_acquire) - r;
    uint32_t n = (uint32_t)frames < have ? (uint32_t)frames : have;
    for (uint32_t k = 0; k < n; k++) {
        uint32_t at = (r + k) & RING_MASK;
        out[k * 2] = Ring[at * 2];
        out[k * 2 + 1] = Ring[at * 2 + 1];
    }
    // Moved on only after the copy, since the writer may reuse these slots as soon as it sees the
    // new count.
    Ring_read.store(r + n, std::memory_order_release);
    return (int)n;
}

// ---- input ----

// The input test of the frame loop: 1 to interrupt, 0 to go on.
static int movie_skip_check(uint64_t start, int64_t guard)
{
    uint64_t now = Clock.now_us();
    int64_t since = (int64_t)(now - start);
    if (Movie_click_us && !Movie_clicked && since >= Movie_click_us) {
        Movie_clicked = 1;
        plat_inject_window_mouse(1, 1, MOUSE_LEFT_BUTTON, 1);
        plat_inject_window_mouse(1, 1, MOUSE_LEFT_BUTTON, 0);
        // Pumped at once so that the click can be seen by the tests below. A click that falls
        // within the guard time is flushed like any other input.
        Clock.pump();
    }
    // Input during the guard time is thrown away, not kept, so an early key press does not skip
    // the movie once the guard ends. With a guard of 0 this is passed over.
    if (since < guard) {
        key_flush();
        mouse_flush();
        return 0;
    }
    int counted = 0;
    // Empties the whole key queue even after a key that counts. Only the low seven bits are
    // compared, so left Alt is ignored whatever the higher bits hold.
    for (int k; (k = key_inkey()) != 0;)
        if ((k & 0x7F) != KEY_LALT)
            counted = 1;
    if (mouse_button_down_count(MOUSE_LEFT_BUTTON))
        return 1;
    if (counted || mouse_button_down_count(MOUSE_RIGHT_BUTTON))
        return 1;
    return 0;
}

// ---- the movie shot ----

static int put_all(FILE *f, const void *p, size_t n)
{
    return n == 0 || std::fwrite(p, 1, n, f) == n;
}

// Writes a binary PPM from 8-bit pixels with a palette or from 32-bit pixels; the latter win when
// both are given. Without pixels or with an empty size only the header is written. Returns 1 only
// when every write, the flush and the close succeeded.
int movie_write_ppm(const char *path, const uint8_t *pixels8, int w, int h, const uint8_t *palette,
                    const uint32_t *pixels32)
{
    if (!path)
        return 0;
    // A file made here is removed again when the write fails; one that was
    // there before (or a device) is left alone.
    bool created = true;
    // Exclusive mode fails on an existing file, which is how a new file is told from one that was
    // there.
    FILE *f = std::fopen(path, "wbx");
    if (!f && errno == EEXIST) {
        created = false;
        f = std::fopen(path, "wb");
    }
    if (!f)
        return 0;
    char head[64];
    int n = std::snprintf(head, sizeof head, "P6\n%d %d\n255\n", w, h);
    bool ok = n > 0 && put_all(f, head, (size_t)n);
    if (ok && w > 0 && h > 0 && (pixels8 || pixels32)) {
        // Holds 5120 pixels. Wider rows go out in pieces: a width of 6000 is written as 5120 and
        // then 880 pixels.
        uint8_t row[FRAME_W * 3 * 8];
        for (int y = 0; ok && y < h; y++) {
            for (int x0 = 0; ok && x0 < w; x0 += FRAME_W * 8) {
                int m = w - x0 < FRAME_W * 8 ? w - x0 : FRAME_W * 8;
                for (int i = 0; i < m; i++) {
                    size_t at = (size_t)y * w + x0 + i;
                    if (pixels32) {
                        uint32_t p = pixels32[at];
                        row[i * 3] = (uint8_t)(p >> 16);
                        row[i * 3 + 1] = (uint8_t)(p >> 8);
                        row[i * 3 + 2] = (uint8_t)p;
                    } else {
                        const uint8_t *c = palette + pixels8[at] * 3;
                        for (int j = 0; j < 3; j++) {
                            int v = c[j] & 63;
                            // Spreads the 6-bit palette value over 0 to 255: 63 gives 252 + 3 =
                            // 255, 32 gives 128 + 2 = 130.
                            row[i * 3 + j] = (uint8_t)(v * 4 + v / 16);
                        }
                    }
                }
                ok = put_all(f, row, (size_t)m * 3);
            }
        }
    }
    // The call stands before the test of ok, here and in the next line, so the file is flushed and
    // closed even after a failed write.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok && created) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    return ok ? 1 : 0;
}

// ---- the upscaled video ----

struct movie_hd {
    plat_mpeg_video *video;
    uint32_t *picture;
    int w, h;
};

// Every early return leaves video null, and the movie then plays with its own pictures.
static void hd_open(movie_hd *hd, const char *name)
{
    std::memset(hd, 0, sizeof *hd);
    if (!Zol_gpu_renderer || !Zol_upscaled_movies || FindArg("-nohdmovies") || FindArg("-movienative"))
        return;
    const char *dir = zol_hd_dir();
    if (!dir || !*dir)
        return;
    const char *dot = std::strrchr(name, '.');
    // Only the part before the last dot is kept: "INTRO2.MVE" has a length of 6 and leads to
    // "INTRO2.m1v" in the upscaled directory.
    size_t blen = dot ? (size_t)(dot - name) : std::strlen(name);
    if (blen > (size_t)MOVIE_BASE_MAX)
        return;
    char want[700], path[700];
    std::snprintf(want, sizeof want, "%s/%.*s.m1v", dir, (int)blen, name);
    findfile_resolve(want, path, sizeof path);
    plat_mpeg_buffer *b = plat_mpeg_buffer_open(path);
    if (!b)
        return;
    hd->video = plat_mpeg_video_create(b);
    if (!hd->video)
        return;
    if (!plat_mpeg_video_has_header(hd->video)) {
        zol_log("MOVIE: %s is not an MPEG-1 video stream\n", path);
        plat_mpeg_video_destroy(hd->video);
        hd->video = nullptr;
        return;
    }
    hd->w = plat_mpeg_video_width(hd->video);
    hd->h = plat_mpeg_video_height(hd->video);
    hd->picture = (uint32_t *)std::malloc((size_t)hd->w * hd->h * 4);
    if (!hd->picture) {
        plat_mpeg_video_destroy(hd->video);
        hd->video = nullptr;
        return;
    }
    zol_log("MOVIE: upscaled movie %s, %dx%d\n", path, hd->w, hd->h);
}

static void hd_close(movie_hd *hd)
{
    plat_mpeg_video_destroy(hd->video);
    std::free(hd->picture);
    std::memset(hd, 0, sizeof *hd);
}

// The 32-bit copy of at least n pixels, or null.
static uint32_t *copy32(size_t n)
{
    if (n > Copy32_pixels) {
        // When this fails, the old buffer and its recorded size remain valid.
        uint32_t *p = (uint32_t *)std::realloc(Copy32, n * 4);
        if (!p)
            return nullptr;
        Copy32 = p;
        Copy32_pixels = n;
    }
    return Copy32;
}

// ---- playing ----

// The whole file in one block of at least 1 byte, or null.
static uint8_t *read_movie(const char *path, size_t *size)
{
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return nullptr;
    long n = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        n = std::ftell(f);
    if (n < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    // An empty file still asks for one byte, because mem_malloc treats a size of 0 as an error.
    // The block is tracked and must be released with mem_free.
    uint8_t *data = (uint8_t *)d_malloc(n > 0 ? (size_t)n : 1);
    bool ok = std::fread(data, 1, (size_t)n, f) == (size_t)n;
    std::fclose(f);
    if (!ok) {
        mem_free(data);
        return nullptr;
    }
    *size = (size_t)n;
    return data;
}

// Shows the frame at hand (step 4 of the loop) with its subtitles.
static void show_frame(mve_decoder *d, movie_hd *hd, int hd_valid, int sub, int native)
{
    const int w = d->width, h = d->height;
    if (hd_valid) {
        const uint32_t *pic = hd->picture;
        if (sub) {
            // Subtitles go onto a copy, because the decoded picture may be shown again for later
            // frames with other text. If there is no memory for the copy, the picture is shown
            // without them.
            if (uint32_t *c = copy32((size_t)hd->w * hd->h)) {
                std::memcpy(c, hd->picture, (size_t)hd->w * hd->h * 4);
                movie_subtitle_overlay32(c, hd->w, hd->h);
                pic = c;
            }
        }
        plat_present_xrgb(pic, hd->w, hd->h, hd->w * 4);
        Shown32 = pic;
        Shown8 = nullptr;
        Shown_w = hd->w;
        Shown_h = hd->h;
        return;
    }
    const uint8_t *pic = mve_frame(d);
    if (!native || w > FRAME_W || h > FRAME_H) {
        if (sub) {
            std::memcpy(Copy8, pic, (size_t)w * h);
            movie_subtitle_overlay(Copy8, w, 0, 0, d->palette);
            pic = Copy8;
        }
        plat_present(pic, w, h, w, d->palette);
        Shown8 = pic;
        Shown_w = w;
        Shown_h = h;
    } else {
        // Centres the picture and rounds the left edge down to a multiple of 4. A 320x200 picture
        // lands at 160,140; a width of 630 gives 5, rounded to 4.
        int x0 = ((FRAME_W - w) / 2) & ~3, y0 = (FRAME_H - h) / 2;
        std::memset(Frame8, 0, sizeof Frame8);
        for (int y = 0; y < h; y++)
            std::memcpy(Frame8 + (size_t)(y0 + y) * FRAME_W + x0, pic + (size_t)y * w, (size_t)w);
        if (sub)
            movie_subtitle_overlay(Frame8, FRAME_W, x0, y0, d->palette);
        plat_present(Frame8, FRAME_W, FRAME_H, FRAME_W, d->palette);
        Shown8 = Frame8;
        Shown_w = FRAME_W;
        Shown_h = FRAME_H;
    }
    Shown32 = nullptr;
}

// Returns -1 when nothing was played, 1 when the movie was skipped and 0 otherwise, which includes
// a decoding error partway through.
int zolmovie_play(const char *name)
{
    // Taken and cleared before the first return, so a movie that does not play cannot pass its
    // guard on to the next one.
    int64_t guard = Skip_guard_us;
    Skip_guard_us = 0;
    Movie_clicked = 0;
    if (FindArg("-nomovies"))
        return -1;
    char path[600];
    if (!zol_find_file(name, path, sizeof path)) {
        zol_log("MOVIE: %s not found\n", name);
        return -1;
    }
    size_t size = 0;
    uint8_t *data = read_movie(path, &size);
    if (!data)
        return -1;
    mve_decoder d;
    if (mve_open(&d, data, size) < 0) {
        zol_log("MOVIE: %s is not an MVE file\n", path);
        mem_free(data);
        return -1;
    }
    movie_hd hd;
    hd_open(&hd, name);
    const int native = FindArg("-movienative") != 0;
    Sub_n = zol_lang_subtitles(name, &Sub_cues);
    Shown8 = nullptr;
    Shown32 = nullptr;

    // Other sound is stopped before the ring counters go back to 0, since a reader still at work
    // would see them jump.
    zolmusic_stop();
    digi_stop_all();
    plat_audio_music_stop();
    Ring_on = 0;
    Ring_dropped = 0;
    Ring_write.store(0, std::memory_order_relaxed);
    Ring_read.store(0, std::memory_order_relaxed);
    mve_set_audio_func(&d, movie_ring_write, nullptr);
    key_flush();
    mouse_flush();

    int result = 0, late = 0, hd_count = 0, hd_valid = 0;
    uint64_t start = Clock.now_us();
    int r = mve_next_frame(&d);
    if (r == 1) {
        if (d.sound_ready && !Movie_fast) {
            // The product is formed before the shift: a volume of 8 gives 32767, a volume of 4
            // gives 16383.
            plat_audio_music_set_volume(Config_digi_volume * 32767 >> 3);
            plat_audio_music_start(movie_ring_read, nullptr, (int)d.sample_rate);
            Ring_on = 1;
        }
        // Taken again after the first frame is decoded and the sound is started, so that this work
        // does not make the first frames late.
        start = Clock.now_us();
        for (;;) {
            const int f = d.frames - 1;
            const uint64_t dur = d.frame_us;
            // One upscaled picture is decoded for each new picture of the movie, even if the frame
            // turns out too late to show. Leaving one out would put the two streams out of step.
            if (d.new_picture && hd.video) {
                if (const plat_mpeg_frame *pf = plat_mpeg_video_decode(hd.video)) {
                    plat_mpeg_frame_to_bgra(pf, (uint8_t *)hd.picture, hd.w * 4);
                    hd_count++;
                    hd_valid = 1;
                } else {
                    zol_log("MOVIE: the upscaled movie ends at picture %d of %s\n", hd_count, name);
                    hd_valid = 0;
                }
            }
            d.new_picture = 0;
            bool show = true;
            if (!Movie_fast) {
                // Due times count from the start, so delays do not add up. At 100000 us per frame,
                // frame 3 is due at 300000 us and is left out only after 400000 us.
                uint64_t due = start + (uint64_t)f * dur;
                uint64_t now = Clock.now_us();
                if (due + dur < now) {
                    late++;
                    show = false;
                } else {
                    while (now < due) {
                        if (!Clock.pump() || movie_skip_check(start, guard)) {
                            result = 1;
                            break;
                        }
                        uint64_t wait = (due - now) / 1000;
                        // Sleeps at most 2 ms at a time so that input is noticed while waiting.
                        // With 5300 us left it sleeps 2 ms, with 1500 us 1 ms, and below 1000 us
                        // it asks for 0.
                        Clock.sleep_ms(wait < 2 ? (uint32_t)wait : 2);
                        now = Clock.now_us();
                    }
                    if (result)
                        break;
                }
            }
            if (show) {
                // Subtitles go by the frame's place in the movie, not by the clock: frame 30 at
                // 100000 us per frame is 3000 ms.
                int sub = movie_subtitle_prepare((int)((uint64_t)f * dur / 1000), d.width, d.height);
                show_frame(&d, &hd, hd_valid, sub, native);
            }
            // Tested here as well, because late frames and fast playing never enter the waiting
            // loop above.
            if (!Clock.pump() || movie_skip_check(start, guard)) {
                result = 1;
                break;
            }
            if (Movie_frame_limit && d.frames >= Movie_frame_limit)
                break;
            r = mve_next_frame(&d);
            if (r != 1)
                break;
        }
    }
    if (result == 0) {
        if (r < 0)
            zol_log("MOVIE: %s: %s\n", name, d.error);
        // Keeps the last frame up for its full time: 10 frames of 100000 us end at 1000000 us. A
        // stop through the frame limit leaves r at 1 and does not wait.
        if (r == 0 && !Movie_fast && d.frames > 0) {
            uint64_t end = start + (uint64_t)d.frames * d.frame_us;
            while (Clock.now_us() < end && Clock.pump())
                Clock.sleep_ms(2);
        }
    }

    // Must run before the decoder and the upscaled movie are closed, as the picture may lie in
    // their memory. If nothing was shown, the current upscaled picture is taken, or else the
    // decoder's frame. The path is then cleared, so later movies write no shot.
    if (Movie_shot) {
        int ok;
        if (Shown32)
            ok = movie_write_ppm(Movie_shot, nullptr, Shown_w, Shown_h, nullptr, Shown32);
        else if (Shown8)
            ok = movie_write_ppm(Movie_shot, Shown8, Shown_w, Shown_h, d.palette, nullptr);
        else if (hd_valid)
            ok = movie_write_ppm(Movie_shot, nullptr, hd.w, hd.h, nullptr, hd.picture);
        else
            ok = movie_write_ppm(Movie_shot, mve_frame(&d), d.width, d.height, d.palette, nullptr);
        if (ok)
            std::printf("Wrote %s (movie %s frame %d%s)\n", Movie_shot, name, d.frames, hd_valid ? ", upscaled" : "");
        Movie_shot = nullptr;
    }
    // Stopped before the read counter is taken for the report below.
    if (Ring_on)
        plat_audio_music_stop();
    Ring_on = 0;

    const char *word = result == 1 ? "skipped" : "done";
    uint32_t played = Ring_read.load(std::memory_order_acquire);
    zol_log("MOVIE: %s %s: %d frames shown of %d pictures, %d late, %u us per frame, sound %lld frames%s%s\n", name,
            word, d.frames, d.pictures, late, d.frame_us, (long long)d.sound_frames,
            Ring_dropped ? " (buffer overflow)" : "", hd_count ? ", upscaled" : "");
    std::printf("MOVIE: %s %s: %d frames, %d pictures, %d late, %lld sound frames decoded, %u played, %d upscaled "
                "pictures\n",
                name, word, d.frames, d.pictures, late, (long long)d.sound_frames, played, hd_count);
    std::fflush(stdout);

    hd_close(&hd);
    Shown8 = nullptr;
    Shown32 = nullptr;
    mve_close(&d);
    mem_free(data);
    key_flush();
    mouse_flush();
    return result;
}

// ---- the sequences ----

// The value after an option, or null.
static const char *arg_value(const char *option)
{
    int a = FindArg(option);
    // An index of 0 stands for an absent option. An option that comes last on the command line has
    // no value and gives null as well.
    return a && a + 1 < Num_args ? Args[a + 1] : nullptr;
}

int zolmovie_title(void)
{
    if (const char *file = arg_value("-playmovie")) {
        if (const char *v = arg_value("-movieframes"))
            Movie_frame_limit = std::atoi(v);
        if (const char *v = arg_value("-movieshot"))
            Movie_shot = v;
        Movie_fast = FindArg("-moviefast") != 0;
        // The option is given in milliseconds: 1500 becomes 1500000 us.
        if (const char *v = arg_value("-movieclick"))
            Movie_click_us = (int64_t)std::atoll(v) * 1000;
        if (FindArg("-movieguard"))
            Skip_guard_us = MOVIE_SKIP_GUARD_US;
        zolmovie_play(file);
        // The program ends here, through the same ordered close as main's.
        game_shutdown();
        std::exit(0);
    }
    if (FindArg("-notitles"))
        return 0;
    int r = zolmovie_play("LOGO22S.MVE");
    // Only a skip ends the sequence. A missing movie returns -1, and the next one is still tried.
    if (r != 1)
        r = zolmovie_play("INTRO2.MVE");
    if (r != 1)
        r = zolmovie_play("TLOGOS.MVE");
    return r;
}

// A movie of the game with game time stopped and, unless switched off, the
// skip guard.
static int play_guarded(const char *name)
{
    if (Ui_game.stop_time)
        Ui_game.stop_time();
    // Set anew for each movie, because zolmovie_play uses the guard up.
    if (Zol_fix_movie_skip && !FindArg("-origmovieskip"))
        Skip_guard_us = MOVIE_SKIP_GUARD_US;
    int r = zolmovie_play(name);
    // Reached whatever the result was, so game time also runs on after a movie that was missing or
    // skipped.
    if (Ui_game.start_time)
        Ui_game.start_time();
    return r;
}

void zolmovie_flame(void)
{
    play_guarded("FLAM1.MVE");
}

int zolmovie_end_credits(void)
{
    call_trace("zolmovie_end_credits");
    zollog_event("End of the game: the credits movie CREDITV1.MVE (0xA6A2F)");
    std::printf("end of the game: CREDITV1.MVE\n");
    play_guarded("CREDITV1.MVE");
    // The movie's own result is not passed on; the caller gets the death screen's answer, or 0
    // without that hook.
    return Game_flow.death_screen ? Game_flow.death_screen() : 0;
}
