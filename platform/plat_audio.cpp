// The audio mixer: one SDL3 device stream fed from SDL's audio thread with
// 32 voices and two pull streams, every gain gliding over 3 ms.
//
// Lock: Mixer_lock guards every voice and stream field and is held for the
// whole of each call but plat_audio_set_muted, and on the audio thread for
// each piece of at most 512 frames (pull callbacks run inside it). Muted and
// Mixer_ready are atomics read without it.
#include <SDL3/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/plat.h"

namespace {

// Also the size of the stack buffers in mix_piece and plat_audio_feed, so a larger piece would
// overrun them. At 44100 Hz a full piece lasts about 11.6 ms, and plat_audio_render releases the
// lock between pieces so that other threads get a turn.
constexpr int PIECE_FRAMES = 512;
constexpr int STREAMS = 2;
// 22 bits. A handle carries the slot in bits 0 to 4 and the generation in bits 8 to 29, so a valid
// handle is not negative and -1 is left free for failure.
constexpr int GENERATION_MASK = 0x3FFFFF;
constexpr uint64_t ONE = (uint64_t)1 << 32;

// VOICE_FREE has to stay 0: voices are freed in bulk by zeroing the whole Channels array.
enum voice_state { VOICE_FREE = 0, VOICE_PLAYING = 1, VOICE_STOPPING = 2 };

struct audio_voice {
    int32_t state;
    int32_t generation;
    // One of data8 and data16 is set and selects the sample format. The samples are borrowed, not
    // copied, so the caller must keep them alive for as long as the voice can still be mixed,
    // including the fade after a stop.
    const uint8_t *data8;
    const int16_t *data16;
    uint32_t length;
    int32_t loop;
    uint64_t position; // 32.32
    uint64_t step;     // 32.32 per output frame
    int32_t volume;
    int32_t pan;
    // The gains in use now. They start at 0 and move toward the targets a step per output frame,
    // so a new voice fades in without a click.
    float gain_left, gain_right;
    float target_left, target_right;
};

struct stereo {
    float left, right;
};

struct audio_stream {
    // 0 is idle, 1 is playing, 2 is fading out after a stop. In state 2 the callback is gone and
    // the last interpolated frame, kept in out, is held while the gain falls to 0.
    int32_t state;
    plat_audio_pull pull;
    void *user;
    uint64_t position; // 32.32 between frame_a and frame_b
    uint64_t step;
    stereo frame_a, frame_b, out;
    float gain;
    float target;
    int16_t buffer[PLAT_AUDIO_PULL_FRAMES * 2];
    int32_t read_index;
    int32_t fill_count;
};

SDL_AudioStream *Stream;
SDL_Mutex *Mixer_lock;
std::atomic<int> Mixer_ready;
std::atomic<int> Muted;
int Mixer_rate;
int Ramp_frames;
float Ramp_slope;
float Master_gain, Master_target;
// Not reset by init, flush or teardown, so a handle from before one of these does not match the
// next voice put in the same slot.
int Next_generation;
audio_voice Channels[PLAT_AUDIO_VOICES];
audio_stream Streams[STREAMS];

// SDL lets the thread that owns a mutex lock it again, so a pull callback may call back into the
// mixer. It must not wait for another thread that is itself waiting for this lock.
struct mixer_guard {
    mixer_guard() { SDL_LockMutex(Mixer_lock); }
    ~mixer_guard() { SDL_UnlockMutex(Mixer_lock); }
    mixer_guard(const mixer_guard &) = delete;
    mixer_guard &operator=(const mixer_guard &) = delete;
};

// ---- Gains and voices ----

int clampi(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// One ramp step of g toward target, not passing it.
float glide(float g, float target)
{
    // Landing exactly on the target matters: mix_voice and mix_stream compare gains with == to
    // tell that a ramp is over or that a voice or stream has become silent.
    if (g < target) {
        g += Ramp_slope;
        if (g > target)
            g = target;
    } else if (g > target) {
        g -= Ramp_slope;
        if (g < target)
            g = target;
    }
    return g;
}

uint64_t step_for(int rate)
{
    // The step is source frames per output frame in 32.32. A 22050 Hz source on a 44100 Hz mixer
    // gives 0x80000000, half a source frame per output frame.
    uint64_t step = ((uint64_t)rate << 32) / (uint64_t)Mixer_rate;
    // A step of 0 would leave the position standing still and make mix_voice divide by zero.
    return step ? step : 1;
}

// Constant-power pan: the far side is exactly 0 at either end.
void voice_targets(audio_voice *v)
{
    // Out-of-range volume and pan are clamped here and not where they are stored. Pan 0 gives left
    // = vol and right = 0; pan 32768 gives about 0.707 of vol on both sides, so the summed power
    // stays the same across the range.
    float vol = (float)clampi(v->volume, 0, 32767) / 32767.0f;
    float angle = (float)clampi(v->pan, 0, 65535) / 65535.0f * 1.5707964f;
    v->target_right = sinf(angle) * vol;
    // cosf of the rounded half pi is a tiny nonzero number, so the right end is set to 0 by hand.
    v->target_left = v->pan > 65534 ? 0.0f : cosf(angle) * vol;
}

void clear_all(void)
{
    memset(Channels, 0, sizeof Channels);
    for (audio_stream &s : Streams) {
        float target = s.target;
        memset(&s, 0, sizeof s);
        s.target = target;
    }
}

// The voice a handle names (state 1 or 2 with its generation), else null.
audio_voice *voice_of(int handle)
{
    // Rejects negative handles such as the -1 of a failed start, and any with bits 5 to 7 set,
    // which start_voice leaves clear.
    if (handle < 0 || (handle & 0x800000E0) != 0)
        return nullptr;
    // The low five bits index the 32 slots. The generation check then tells whether the slot still
    // holds the voice this handle was given for: handle 0x503 is slot 3, generation 5, and stops
    // matching once slot 3 is reused.
    audio_voice *v = &Channels[handle & 31];
    if (v->state == VOICE_FREE || v->generation != ((handle >> 8) & GENERATION_MASK))
        return nullptr;
    return v;
}

int start_voice(const uint8_t *data8, const int16_t *data16, int samples, int rate, int volume, int pan, int loop)
{
    if (!Mixer_ready.load() || (!data8 && !data16) || samples <= 0 || rate <= 0)
        return -1;
    mixer_guard guard;
    // A free slot is preferred. Failing that, a stopping voice is taken over, which cuts off the
    // rest of its short fade. Voices still playing are not displaced: with all 32 playing the call
    // returns -1.
    int slot = -1;
    for (int i = 0; i < PLAT_AUDIO_VOICES && slot < 0; i++)
        if (Channels[i].state == VOICE_FREE)
            slot = i;
    for (int i = 0; i < PLAT_AUDIO_VOICES && slot < 0; i++)
        if (Channels[i].state == VOICE_STOPPING)
            slot = i;
    if (slot < 0)
        return -1;
    Next_generation = (Next_generation + 1) & GENERATION_MASK;
    audio_voice *v = &Channels[slot];
    // Zeroing also sets both gains to 0 and the position to the first sample. voice_targets below
    // sets only the targets, so the voice fades in.
    memset(v, 0, sizeof *v);
    v->state = VOICE_PLAYING;
    v->generation = Next_generation;
    v->data8 = data8;
    v->data16 = data16;
    v->length = (uint32_t)samples;
    v->loop = loop != 0;
    v->step = step_for(rate);
    v->volume = volume;
    v->pan = pan;
    voice_targets(v);
    return slot | (v->generation << 8);
}

// ---- Mixing a voice ----

// Frames of a playing voice that need no check: each interpolates inside
// the data and lies before the fade of a one-shot's end. Ramp: the gains
// glide toward their targets frame by frame.
template <bool Ramp, typename Sample> void mix_run(audio_voice *v, const Sample *data, float *acc, int frames)
{
    // Gains, position and step are held in locals for the loop and written back once after it. The
    // caller guarantees that i + 1 is inside the data for each frame of the run.
    float gl = v->gain_left, gr = v->gain_right;
    const float tl = v->target_left, tr = v->target_right;
    uint64_t pos = v->position;
    const uint64_t step = v->step;
    for (int n = 0; n < frames; n++) {
        if constexpr (Ramp) {
            gl = glide(gl, tl);
            gr = glide(gr, tr);
        }
        uint32_t i = (uint32_t)(pos >> 32);
        // The low 32 bits of the position, scaled to 0..1, are the weight of the next sample in
        // the linear interpolation.
        float f = (float)(pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        float value;
        if constexpr (sizeof(Sample) == 2) {
            float a = data[i];
            value = a + ((float)data[i + 1] - a) * f;
        } else {
            float a = (float)data[i];
            float d = ((float)data[i + 1] - a) * f;
            // 8-bit samples are unsigned around 128 and are brought to the 16-bit scale: 128
            // becomes 0, 0 becomes -32768 and 255 becomes 32512.
            value = ((a - 128.0f) + d) * 256.0f;
        }
        acc[2 * n] += gl * value;
        acc[2 * n + 1] += gr * value;
        pos += step;
    }
    v->gain_left = gl;
    v->gain_right = gr;
    v->position = pos;
}

// Adds one voice's frames to the accumulator: in runs while it plays away
// from its data's end, frame by frame with every check near the end and
// while it stops.
void mix_voice(audio_voice *v, float *acc, int frames)
{
    const uint64_t end = (uint64_t)v->length << 32;
    // The fade is measured in source position but lasts Ramp_frames output frames at any rate. At
    // half speed and 132 ramp frames it covers the last 66 samples.
    const uint64_t fade_span = (uint64_t)Ramp_frames * v->step;
    // Before this position sample i + 1 exists and, for a one-shot, the end fade has not begun.
    // With 1000 samples at step 1 and 132 ramp frames, a loop has 999 and a one-shot 868. A
    // one-shot no longer than its fade gets 0 and goes through the checked path from its first
    // frame.
    uint64_t steady_end = v->length > 0 ? (uint64_t)(v->length - 1) << 32 : 0;
    if (!v->loop)
        steady_end = end > fade_span ? std::min(steady_end, end - fade_span) : 0;
    for (int n = 0; n < frames;) {
        if (v->state == VOICE_PLAYING && v->position < steady_end) {
            // Rounded up, this counts the frames that start before steady_end. From position 0 to
            // 868 at a step of 1.5 it is 579, the last one starting at 867.
            uint64_t room = (steady_end - v->position + v->step - 1) / v->step;
            int run = room < (uint64_t)(frames - n) ? (int)room : frames - n;
            // A run either ramps or holds its gains, so the steady case skips glide. If the gains
            // are still short of their targets after a ramped run, the next pass picks another.
            bool ramp = v->gain_left != v->target_left || v->gain_right != v->target_right;
            if (ramp) {
                // The ramp ends within Ramp_frames; the rest of the run is steady.
                run = std::min(run, Ramp_frames + 1);
                if (v->data16)
                    mix_run<true>(v, v->data16, acc + 2 * n, run);
                else
                    mix_run<true>(v, v->data8, acc + 2 * n, run);
            } else if (v->data16) {
                mix_run<false>(v, v->data16, acc + 2 * n, run);
            } else {
                mix_run<false>(v, v->data8, acc + 2 * n, run);
            }
            n += run;
            if (v->position >= end) {
                if (!v->loop) {
                    v->state = VOICE_FREE;
                    return;
                }
                // The remainder keeps the fraction, so the loop stays in tune. A large step can
                // pass the end from inside a run: with 4 samples, 2.5 plus a step of 2 gives 4.5,
                // which becomes 0.5.
                v->position %= end;
            }
            continue;
        }
        v->gain_left = glide(v->gain_left, v->target_left);
        v->gain_right = glide(v->gain_right, v->target_right);
        // Tested after the glide, so a voice stopped before it was ever heard is freed on its
        // first frame. Only here does a stopping voice become free while its data lasts.
        if (v->state == VOICE_STOPPING && v->gain_left == 0.0f && v->gain_right == 0.0f) {
            v->state = VOICE_FREE;
            return;
        }
        uint32_t i = (uint32_t)(v->position >> 32);
        float f = (float)(v->position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        uint32_t next = i + 1;
        bool has_next = true;
        // The last sample interpolates toward the first one in a loop. In a one-shot it has no
        // neighbour and is used as it is.
        if (next >= v->length) {
            next = 0;
            has_next = v->loop != 0;
        }
        float value;
        if (v->data16) {
            float a = v->data16[i];
            value = has_next ? a + ((float)v->data16[next] - a) * f : a;
        } else {
            float a = (float)v->data8[i];
            float d = has_next ? ((float)v->data8[next] - a) * f : 0.0f;
            value = ((a - 128.0f) + d) * 256.0f;
        }
        if (!v->loop) {
            uint64_t r = end - v->position;
            // The level falls in a straight line to the end of the data: with 33 of 132 frames
            // left, the factor is 0.25. It multiplies the sample, not the gain, so volume changes
            // still work during the fade.
            if (r < fade_span)
                value *= (float)r / (float)fade_span;
        }
        acc[2 * n] += v->gain_left * value;
        acc[2 * n + 1] += v->gain_right * value;
        n++;
        v->position += v->step;
        if (v->position >= end) {
            if (!v->loop) {
                v->state = VOICE_FREE;
                return;
            }
            v->position %= end;
        }
    }
}

// ---- Pull streams ----

void refill(audio_stream *s)
{
    // The callback writes interleaved stereo and returns the number of frames it filled. It runs
    // on the mixing thread with the lock held, so a slow one delays the output and every other
    // mixer call.
    int got = s->pull ? s->pull(s->user, s->buffer, PLAT_AUDIO_PULL_FRAMES) : -1;
    if (got < 0)
        got = 0;
    // A short or failed pull is padded with silence and still counts as a full buffer. The stream
    // therefore keeps its pace and does not end by itself: it plays until it is stopped.
    if (got < PLAT_AUDIO_PULL_FRAMES)
        memset(s->buffer + 2 * got, 0, (size_t)(PLAT_AUDIO_PULL_FRAMES - got) * 2 * sizeof(int16_t));
    s->fill_count = PLAT_AUDIO_PULL_FRAMES;
}

void mix_stream(audio_stream *s, float *acc, int frames)
{
    for (int n = 0; n < frames; n++) {
        if (s->state == 1) {
            s->gain = glide(s->gain, s->target);
            // Takes in as many source frames as the position has passed. A step above 1 can
            // consume several for one output frame, and afterwards the position is back below ONE.
            while (s->position >= ONE) {
                if (s->read_index >= s->fill_count) {
                    refill(s);
                    s->read_index = 0;
                }
                s->frame_a = s->frame_b;
                s->frame_b.left = s->buffer[2 * s->read_index];
                s->frame_b.right = s->buffer[2 * s->read_index + 1];
                s->read_index++;
                s->position -= ONE;
            }
            float f = (float)(s->position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
            s->out.left = s->frame_a.left + (s->frame_b.left - s->frame_a.left) * f;
            s->out.right = s->frame_a.right + (s->frame_b.right - s->frame_a.right) * f;
            s->position += s->step;
        } else {
            // Fades toward 0 and not toward target, which holds the stream's volume and must
            // survive for the next start.
            s->gain = glide(s->gain, 0.0f);
            if (s->gain == 0.0f) {
                s->state = 0;
                return;
            }
        }
        acc[2 * n] += s->gain * s->out.left;
        acc[2 * n + 1] += s->gain * s->out.right;
    }
}

// ---- Pieces and the device's feed ----

void mix_piece(int16_t *out, int frames)
{
    // Voices and streams are summed as floats on the 16-bit scale without clipping, so several
    // loud sources may exceed the range here and still come out right if the master gain brings
    // them back.
    float acc[PIECE_FRAMES * 2];
    memset(acc, 0, sizeof(float) * 2 * (size_t)frames);
    for (audio_voice &v : Channels)
        if (v.state != VOICE_FREE)
            mix_voice(&v, acc, frames);
    for (audio_stream &s : Streams)
        if (s.state != 0)
            mix_stream(&s, acc, frames);
    for (int n = 0; n < frames; n++) {
        Master_gain = glide(Master_gain, Master_target);
        for (int c = 0; c < 2; c++) {
            float x = acc[2 * n + c] * Master_gain;
            // The clamp comes after the master gain and before the conversion, since a value
            // outside 16 bits would wrap round to the opposite sign.
            x = x < -32768.0f ? -32768.0f : x > 32767.0f ? 32767.0f : x;
            out[2 * n + c] = (int16_t)lrintf(x);
        }
    }
}

void SDLCALL plat_audio_feed(void *, SDL_AudioStream *stream, int additional, int)
{
    // An alternate signal stack belongs to a single thread, and SDL creates this one, so it has to
    // be set up from inside the callback. The flag limits that to once per thread.
    static thread_local int crash_ready;
    if (!crash_ready) {
        plat_crash_thread_init();
        crash_ready = 1;
    }
    // The request is in bytes and a stereo 16-bit frame is 4 bytes. Rounding up keeps SDL from
    // running short: 1022 bytes become 256 frames. A request of 0 does nothing.
    int frames = (additional + 3) / 4;
    while (frames > 0) {
        int16_t piece[PIECE_FRAMES * 2];
        int n = frames < PIECE_FRAMES ? frames : PIECE_FRAMES;
        plat_audio_render(piece, n);
        SDL_PutAudioStreamData(stream, piece, n * 4);
        frames -= n;
    }
}

void mixer_teardown(void)
{
    if (Mixer_lock) {
        SDL_LockMutex(Mixer_lock);
        clear_all();
        Mixer_ready.store(0);
        SDL_UnlockMutex(Mixer_lock);
        SDL_DestroyMutex(Mixer_lock);
        Mixer_lock = nullptr;
    }
    Mixer_ready.store(0);
}

} // namespace

// ---- Start, mixing and shutdown ----

void plat_audio_mixer_init(int rate)
{
    // The lock is created once and reused when the mixer is initialized again, so a repeated call
    // resets the voices and streams under the same lock.
    if (!Mixer_lock)
        Mixer_lock = SDL_CreateMutex();
    if (!Mixer_lock)
        return;
    mixer_guard guard;
    memset(Channels, 0, sizeof Channels);
    memset(Streams, 0, sizeof Streams);
    Mixer_rate = rate > 0 ? rate : 44100;
    // 132 frames at 44100 Hz. Rates below 334 would give 0, hence the minimum of 1 before the
    // division below.
    Ramp_frames = Mixer_rate * 3 / 1000;
    if (Ramp_frames < 1)
        Ramp_frames = 1;
    Ramp_slope = 1.0f / (float)Ramp_frames;
    for (audio_stream &s : Streams)
        s.target = 1.0f;
    Master_gain = Master_target = 1.0f;
    // Set last, so that a thread seeing the mixer ready also finds a rate, a slope and cleared
    // voices.
    Mixer_ready.store(1);
}

void plat_audio_mix(int16_t *out, int frames)
{
    if (!out || frames <= 0)
        return;
    if (!Mixer_ready.load()) {
        memset(out, 0, sizeof(int16_t) * 2 * (size_t)frames);
        return;
    }
    mixer_guard guard;
    while (frames > 0) {
        int n = frames < PIECE_FRAMES ? frames : PIECE_FRAMES;
        mix_piece(out, n);
        out += 2 * n;
        frames -= n;
    }
}

void plat_audio_render(int16_t *out, int frames)
{
    while (frames > 0) {
        int n = frames < PIECE_FRAMES ? frames : PIECE_FRAMES;
        if (Mixer_ready.load())
            plat_audio_mix(out, n);
        else
            memset(out, 0, sizeof(int16_t) * 2 * (size_t)n);
        // Muting blanks the output after mixing, so voices and streams keep advancing and resume
        // where they would have been. The change takes effect at a piece boundary, without a
        // glide.
        if (Muted.load())
            memset(out, 0, sizeof(int16_t) * 2 * (size_t)n);
        out += 2 * n;
        frames -= n;
    }
}

int plat_audio_init(void)
{
    if (Stream)
        return 0;
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        SDL_LogError(SDL_LOG_CATEGORY_AUDIO, "plat_audio_init: %s", SDL_GetError());
        return -1;
    }
    // The mixer must be ready before the device opens, because the feed callback uses it. The
    // device opens paused and is resumed only once everything has succeeded.
    plat_audio_mixer_init(44100);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_SAMPLE_FRAMES, "512");
    SDL_AudioSpec spec{SDL_AUDIO_S16LE, 2, 44100};
    Stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, plat_audio_feed, nullptr);
    if (!Stream || !Mixer_lock) {
        SDL_LogError(SDL_LOG_CATEGORY_AUDIO, "plat_audio_init: %s", SDL_GetError());
        if (Stream)
            SDL_DestroyAudioStream(Stream);
        Stream = nullptr;
        mixer_teardown();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return -1;
    }
    SDL_ResumeAudioStreamDevice(Stream);
    return 0;
}

void plat_audio_close(void)
{
    if (SDL_WasInit(SDL_INIT_AUDIO)) {
        // Destroying the stream also closes its device and ends the callbacks, so this has to come
        // before mixer_teardown destroys the lock they use.
        if (Stream)
            SDL_DestroyAudioStream(Stream);
        Stream = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // If the audio subsystem is already shut down, the pointer is simply dropped and not passed to
    // SDL.
    Stream = nullptr;
    mixer_teardown();
}

// ---- Playing voices ----

int plat_audio_play(const uint8_t *data8, int samples, int rate, int volume, int pan, int loop)
{
    return start_voice(data8, nullptr, samples, rate, volume, pan, loop);
}

int plat_audio_play16(const int16_t *data16, int samples, int rate, int volume, int pan, int loop)
{
    return start_voice(nullptr, data16, samples, rate, volume, pan, loop);
}

void plat_audio_stop(int handle)
{
    if (!Mixer_ready.load())
        return;
    mixer_guard guard;
    audio_voice *v = voice_of(handle);
    if (v && v->state == VOICE_PLAYING) {
        v->state = VOICE_STOPPING;
        // The voice stays in its slot and goes on reading its samples until both gains reach 0, up
        // to about 3 ms of mixed output later.
        v->target_left = v->target_right = 0.0f;
    }
}

void plat_audio_flush(void)
{
    if (!Mixer_ready.load())
        return;
    mixer_guard guard;
    // Cuts all voices at once, without a fade. After this no voice refers to caller data, so
    // sample memory may be released; plat_audio_stop alone does not give that. Streams go on
    // playing.
    memset(Channels, 0, sizeof Channels);
}

// A stopping voice is not given new targets: that would keep it from ever
// reaching silence and being freed.
void plat_audio_set_volume(int handle, int volume)
{
    if (!Mixer_ready.load())
        return;
    mixer_guard guard;
    audio_voice *v = voice_of(handle);
    if (v && v->state == VOICE_PLAYING) {
        v->volume = volume;
        voice_targets(v);
    }
}

void plat_audio_set_pan(int handle, int pan)
{
    if (!Mixer_ready.load())
        return;
    mixer_guard guard;
    audio_voice *v = voice_of(handle);
    if (v && v->state == VOICE_PLAYING) {
        v->pan = pan;
        voice_targets(v);
    }
}

int plat_audio_is_playing(int handle)
{
    if (!Mixer_ready.load())
        return 0;
    mixer_guard guard;
    audio_voice *v = voice_of(handle);
    // A stopping voice counts as not playing although it may still be heard and its data still
    // read.
    return v && v->state == VOICE_PLAYING;
}

void plat_audio_set_master_volume(int volume)
{
    if (!Mixer_ready.load())
        return;
    mixer_guard guard;
    Master_target = (float)clampi(volume, 0, 32767) / 32767.0f;
}

void plat_audio_set_muted(int on)
{
    Muted.store(on != 0);
}

// ---- Streams and music ----

void plat_audio_stream_stop(int index)
{
    if (!Mixer_ready.load() || index < 0 || index >= STREAMS)
        return;
    mixer_guard guard;
    audio_stream *s = &Streams[index];
    // An idle stream stays idle. Clearing the callback under the lock means that, once the lock is
    // released, it is neither running nor called again, so its user data may go.
    if (s->state == 1)
        s->state = 2;
    s->pull = nullptr;
    s->user = nullptr;
}

void plat_audio_stream_start(int index, plat_audio_pull pull, void *user, int rate)
{
    if (!Mixer_ready.load() || index < 0 || index >= STREAMS)
        return;
    if (!pull || rate <= 0) {
        plat_audio_stream_stop(index);
        return;
    }
    mixer_guard guard;
    audio_stream *s = &Streams[index];
    s->state = 1;
    s->pull = pull;
    s->user = user;
    s->step = step_for(rate);
    // Two whole frames are due at the start, so the first pass of mix_stream loads the first two
    // source frames into frame_a and frame_b and begins exactly on the first. The empty buffer set
    // below forces a pull before that.
    s->position = 2 * ONE;
    s->frame_a = s->frame_b = stereo{0.0f, 0.0f};
    s->read_index = 0;
    s->fill_count = 0;
    // The gain restarts at 0 even when a playing stream is replaced, so the new source fades in.
    // The target is left alone: a volume set earlier, even while idle, still applies.
    s->gain = 0.0f;
}

void plat_audio_stream_set_volume(int index, int volume)
{
    if (!Mixer_ready.load() || index < 0 || index >= STREAMS)
        return;
    mixer_guard guard;
    Streams[index].target = (float)clampi(volume, 0, 32767) / 32767.0f;
}

void plat_audio_music_start(plat_audio_pull pull, void *user, int rate)
{
    // Music is stream 0, so starting that stream directly replaces the music.
    plat_audio_stream_start(0, pull, user, rate);
}

void plat_audio_music_stop(void)
{
    plat_audio_stream_stop(0);
}

void plat_audio_music_set_volume(int volume)
{
    plat_audio_stream_set_volume(0, volume);
}
