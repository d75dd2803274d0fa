// Sound: the mixer's output of 32 ramping voices and two streams (the
// `realtime` counter: seconds of sound per second of work, one core); the
// ACM stream decoder against stb_vorbis on a stream of the same length and
// channels (`ratio`: ACM time over Vorbis time, oggenc makes the Ogg); the
// sound objects' step with 16 looping objects on a block of 900 cubes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/piggy.h"
#include "engine/data/tblengine.h"
#include "engine/game/config.h"
#include "engine/sound/acm.h"
#include "engine/sound/digi.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "platform/plat.h"
#include "tests/support/writers/acm_writer.h"
#include "tests/support/writers/level_writer.h"
#include "tests/bench/bench_time.h"

namespace {

using bench::Clock;
using bench::seconds_since;
constexpr int RATE = 44100;

// The phase lives with the caller, so the saw runs on unbroken from one pull to the next. It
// repeats after 200 frames and climbs from -8000 to 7920, with the right channel as the left
// negated. The full count is returned on every call, so the stream has no end.
int pull_tone(void *user, int16_t *out, int frames)
{
    int &phase = *static_cast<int *>(user);
    for (int i = 0; i < frames; i++, phase++) {
        int16_t v = (int16_t)((phase % 200 - 100) * 80);
        out[2 * i] = v;
        out[2 * i + 1] = (int16_t)-v;
    }
    return frames;
}

void BM_MixThirtyTwoVoices(benchmark::State &state)
{
    static std::vector<uint8_t> data8(30000);
    static std::vector<int16_t> data16(30000);
    // The 8-bit samples are unsigned around 128 (28 to 228), the 16-bit ones signed around 0.
    for (size_t i = 0; i < data8.size(); i++) {
        data8[i] = (uint8_t)(128 + 100 * std::sin((double)i * 0.05));
        data16[i] = (int16_t)(20000 * std::sin((double)i * 0.031));
    }
    plat_audio_mixer_init(RATE);
    int handles[32];
    // Odd voices are 16-bit at 16025, 11025 or 21025 Hz (v = 1, 3, 5), even ones 8-bit at 22050
    // Hz, so both sample formats and several rates are mixed at once.
    for (int v = 0; v < 32; v++)
        handles[v] = v % 2 ? plat_audio_play16(data16.data(), (int)data16.size(), 11025 + 5000 * (v % 3), 40000,
                                               2048 * v, 1)
                           : plat_audio_play(data8.data(), (int)data8.size(), 22050, 40000, 2048 * v, 1);
    // The streams hold pointers to these two locals, so plat_audio_close has to come before the
    // function returns.
    int phase0 = 0, phase1 = 0;
    plat_audio_stream_start(0, pull_tone, &phase0, 22050);
    plat_audio_stream_start(1, pull_tone, &phase1, 44100);
    std::vector<int16_t> out(2 * 512);
    int turn = 0;
    for (auto _ : state) {
        // One second in pieces of 512 frames, every voice's volume and pan
        // moved each piece so that all of them ramp.
        for (int done = 0; done < RATE; done += 512) {
            // The count runs on over the iterations, so the volumes do not start again with each
            // second. For voice 0, turn 1 gives 20977 and turn 41 gives 20057, as 40057 wraps at
            // 40000.
            turn++;
            for (int v = 0; v < 32; v++) {
                plat_audio_set_volume(handles[v], 20000 + (turn * 977 + v * 1531) % 40000);
                plat_audio_set_pan(handles[v], (turn * 4099 + v * 2048) % 65536);
            }
            // 44100 is not a multiple of 512: after 86 full pieces (44032 frames) the last one has
            // 68, which keeps an iteration at exactly one second of sound.
            plat_audio_mix(out.data(), std::min(512, RATE - done));
        }
        benchmark::DoNotOptimize(out.data());
    }
    // An iteration is one second of sound, so iterations per second of real time is the realtime
    // factor: 200 iterations in one second read as 200.
    state.counters["realtime"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    plat_audio_close();
}
BENCHMARK(BM_MixThirtyTwoVoices)->Unit(benchmark::kMillisecond)->UseRealTime();

// A read position over bytes that it does not own. pos stays at or below the size, or the unsigned
// subtraction in mem_read would wrap.
struct mem_source {
    const std::vector<uint8_t> *bytes;
    size_t pos;
};
// Hands out at most what is left, and 0 once the bytes are used up.
int mem_read(void *user, uint8_t *buffer, int max)
{
    mem_source &m = *static_cast<mem_source *>(user);
    size_t n = std::min((size_t)max, m.bytes->size() - m.pos);
    memcpy(buffer, m.bytes->data() + m.pos, n);
    m.pos += n;
    return (int)n;
}

// A stereo 22050 Hz ACM stream of `seconds` with levels 7 and varied
// coefficients, and its Ogg made by oggenc from a tone of the same length
// (empty when oggenc is not there).
std::vector<uint8_t> Acm_bytes, Ogg_bytes;
// Only the first call builds anything; a later one keeps the streams it finds, whatever length it
// asks for. Each failure on the Ogg side leaves Ogg_bytes empty, which the benchmark takes as its
// sign to skip.
void make_streams(double seconds)
{
    if (!Acm_bytes.empty())
        return;
    // Values count both channels: 10 seconds are 441000. A block holds 16 << 7 = 2048 of them, and
    // rounding up gives 216 blocks, the last one only partly needed.
    const int levels = 7, rows = 16, values = (int)(seconds * 22050) * 2;
    int blocks = (values + (rows << levels) - 1) / (rows << levels);
    std::vector<int32_t> v = acm_values_of(acm_test_coefficients(blocks, levels, rows, 7), levels, rows);
    acm_coding c;
    c.levels = levels;
    c.rows = rows;
    Acm_bytes = acm_encode_values(v, 2, 22050, c, values);
    // mkstemp writes the final name over the X's, so this must be a writable array.
    char wav[] = "/tmp/tarven-bench-ogg-XXXXXX";
    int fd = mkstemp(wav);
    if (fd < 0)
        return;
    FILE *f = fdopen(fd, "wb");
    int frames = values / 2;
    // These write the host's byte order, which is what a WAV header wants on a little-endian
    // machine.
    auto u32 = [f](uint32_t x) { fwrite(&x, 4, 1, f); };
    auto u16 = [f](uint16_t x) { fwrite(&x, 2, 1, f); };
    // A frame is 4 bytes (two 16-bit channels). For 10 seconds, 220500 frames make 882000 data
    // bytes, and the RIFF size is 36 more, 882036.
    fwrite("RIFF", 1, 4, f), u32(36 + 4u * (uint32_t)frames), fwrite("WAVEfmt ", 1, 8, f), u32(16), u16(1), u16(2);
    u32(22050), u32(22050 * 4), u16(4), u16(16), fwrite("data", 1, 4, f), u32(4u * (uint32_t)frames);
    for (int i = 0; i < frames; i++) {
        // The peaks add up to at most 12000 and 11000, so the casts to 16 bits cannot overflow.
        int16_t s[2] = {(int16_t)(9000 * std::sin(i * 0.0627) + 3000 * std::sin(i * 0.51)),
                        (int16_t)(9000 * std::sin(i * 0.0411) + 2000 * std::sin(i * 0.73))};
        fwrite(s, 2, 2, f);
    }
    // Closing flushes the last samples; oggenc would otherwise read a cut-off file.
    fclose(f);
    std::string ogg = std::string(wav) + ".ogg";
    std::string cmd = "oggenc -Q -q 3 -o " + ogg + " " + wav + " 2>/dev/null";
    // A missing oggenc makes the shell return non-zero, so the read is passed over and only the
    // clean-up below remains.
    if (system(cmd.c_str()) == 0)
        if (FILE *g = fopen(ogg.c_str(), "rb")) {
            uint8_t buf[65536];
            for (size_t n; (n = fread(buf, 1, sizeof buf, g)) > 0;)
                Ogg_bytes.insert(Ogg_bytes.end(), buf, buf + n);
            fclose(g);
        }
    remove(wav);
    remove(ogg.c_str());
}

// Opens a new stream from the first byte on every call, so the measured time includes opening and
// closing. A failed open gives a total of 0.
long decode_acm(void)
{
    mem_source m{&Acm_bytes, 0};
    acm_info info;
    acm_stream *s = acm_stream_open(mem_read, &m, &info);
    static int16_t buf[4096];
    long total = 0;
    for (int n; s && (n = acm_stream_read(s, buf, 4096)) > 0;)
        total += n;
    acm_stream_close(s);
    return total;
}

// The reader counts stereo frames, hence 2 * n, to give a total of single values over both
// channels.
long decode_vorbis(void)
{
    int error = 0;
    plat_vorbis *v = plat_vorbis_open(Ogg_bytes.data(), (int)Ogg_bytes.size(), &error);
    static int16_t buf[2 * 2048];
    long total = 0;
    for (int n; v && (n = plat_vorbis_read_stereo(v, buf, 2048)) > 0;)
        total += 2 * n;
    plat_vorbis_close(v);
    return total;
}

void BM_AcmAgainstVorbis(benchmark::State &state)
{
    // Setting the variable to anything, even an empty string, picks the short streams.
    make_streams(getenv("TARVEN_BENCH_SMOKE") ? 0.5 : 10.0);
    if (Ogg_bytes.empty()) {
        state.SkipWithError("oggenc did not make the Ogg stream (vorbis-tools is in scripts/setup-deps)");
        return;
    }
    // The two by turns, each first in every other iteration.
    double acm = 0, vorbis = 0;
    bool acm_first = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; k++) {
            Clock::time_point t0 = Clock::now();
            // With acm_first true, k = 0 decodes ACM and k = 1 Vorbis; with it false the order is
            // swapped. Either way both run once per iteration, and neither gains from a fixed
            // place.
            if ((k == 0) == acm_first) {
                benchmark::DoNotOptimize(decode_acm());
                acm += seconds_since(t0);
            } else {
                benchmark::DoNotOptimize(decode_vorbis());
                vorbis += seconds_since(t0);
            }
        }
        acm_first = !acm_first;
    }
    // Above 1 means that ACM is the slower one. The benchmark's own time per iteration covers both
    // decoders.
    state.counters["ratio"] = acm / vorbis;
    state.counters["acm_ms"] = 1000 * acm / (double)state.iterations();
    state.counters["vorbis_ms"] = 1000 * vorbis / (double)state.iterations();
}
BENCHMARK(BM_AcmAgainstVorbis)->Unit(benchmark::kMillisecond)->UseRealTime();

// 16 looping sound objects on a 30 x 30 block of cubes, the player walking
// across it; one step of the sound objects each iteration.
void BM_SyncSixteenLoopingObjects(benchmark::State &state)
{
    static std::vector<uint8_t> tone(40000, 200);
    lw_level L = lw_cube_block(30, 30, 1);
    constexpr fix F1 = 65536;
    int player = lw_add_player(L, 0, fix_vector{-290 * F1, -290 * F1, 10 * F1});
    int things[16];
    for (int i = 0; i < 16; i++) {
        // 7 and 11 share no factor with 30, so the 16 objects stand in different columns and
        // different rows. Object 5 gets a = 5, b = 25: segment 755, centre at (-190, 210).
        int a = (i * 7) % 30, b = (i * 11) % 30;
        things[i] = lw_add_object(L, OBJ_HOSTAGE, 0, a + 30 * b,
                                  fix_vector{(a * 20 - 290) * F1, (b * 20 - 290) * F1, 10 * F1}, 2 * F1, 0, 0, 0);
    }
    // Leaving here needs no clean-up, as no sound state has been touched yet.
    if (lw_load(L) != 0) {
        state.SkipWithError("the block of cubes did not load");
        return;
    }
    Viewer = &Objects[player];
    memset(GameSounds, 0, sizeof GameSounds);
    // One constant tone in slot 0 serves all 16 objects; sound number 5, used in the links below,
    // is mapped to that slot.
    GameSounds[0].data = tone.data();
    GameSounds[0].length = (int32_t)tone.size();
    Sounds[5] = 0;
    plat_audio_mixer_init(RATE);
    Digi_initialized = 1;
    digi_driver_board = 1;
    digi_volume = 32768;
    digi_max_channels = 16;
    sound_paused = 0;
    digi_init_sounds();
    for (int i = 0; i < 16; i++)
        digi_link_sound_to_object2(5, (int16_t)things[i], 1, F1, 400 * F1);
    int step = 0;
    // 735 frames are a sixtieth of a second at RATE.
    std::vector<int16_t> out(2 * 735);
    for (auto _ : state) {
        step++;
        // 31 shares no factor with 900, so the player visits every segment before one repeats.
        // Step 1 is segment 31, column 1 and row 1, at (-270, -270).
        int seg = (step * 31) % 900;
        Objects[player].pos = fix_vector{((seg % 30) * 20 - 290) * F1, ((seg / 30) * 20 - 290) * F1, 10 * F1};
        // The position and the segment must change together, before the sync looks at the player.
        obj_relink(player, seg);
        digi_sync_sounds();
        // Mixing moves the voices on between steps, but its cost is kept out of the figure.
        state.PauseTiming();
        plat_audio_mix(out.data(), 735);
        state.ResumeTiming();
    }
    // Done while the mixer is still open; the globals set above are then put back to zero for
    // whatever runs next.
    digi_init_sounds();
    Digi_initialized = 0;
    digi_driver_board = 0;
    plat_audio_close();
    memset(GameSounds, 0, sizeof GameSounds);
}
BENCHMARK(BM_SyncSixteenLoopingObjects)->Unit(benchmark::kMicrosecond);

} // namespace
