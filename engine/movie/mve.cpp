// The MVE container: chunks, opcodes, timer, sound and picture set-up,
// sound decoding and the palette. The block decoder of the picture opcode
// is in mvepic.cpp.
#include "engine/movie/mve.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/lebytes.h"

// What follows the signature: 0x1A 0x00, then 26, 0x0100 and 0x1133.
static const uint8_t Header_tail[MVE_HEADER_SIZE - MVE_SIGNATURE_LEN] = {0x1A, 0x00, 0x1A, 0x00,
                                                                         0x00, 0x01, 0x33, 0x11};
// The tail then has 26 - 18 = 8 bytes, as many as are listed; a shorter signature would add zero
// bytes that mve_open would demand of the file.
static_assert(MVE_SIGNATURE_LEN == 18);

// A value not listed here ends the movie with an error in run_opcode, so opcodes that are merely
// skipped need an entry too.
enum mve_opcode {
    MVE_OP_END = 0x00,
    MVE_OP_END_CHUNK = 0x01,
    MVE_OP_TIMER = 0x02,
    MVE_OP_SOUND_SETUP = 0x03,
    MVE_OP_SOUND_START = 0x04,
    MVE_OP_VIDEO_SETUP = 0x05,
    MVE_OP_SHOW = 0x07,
    MVE_OP_SOUND = 0x08,
    MVE_OP_SILENCE = 0x09,
    MVE_OP_VIDEO_MODE = 0x0A,
    MVE_OP_PALETTE = 0x0C,
    MVE_OP_MAP = 0x0F,
    MVE_OP_PICTURE = 0x11,
    MVE_OP_UNUSED_13 = 0x13,
    MVE_OP_UNUSED_15 = 0x15,
};

static constexpr int16_t dpcm_low[128] = {
    0,      1,      2,      3,      4,      5,      6,     7,     8,     9,     10,    11,    12,    13,    14,
    15,     16,     17,     18,     19,     20,     21,    22,    23,    24,    25,    26,    27,    28,    29,
    30,     31,     32,     33,     34,     35,     36,    37,    38,    39,    40,    41,    42,    43,    47,
    51,     56,     61,     66,     72,     79,     86,    94,    102,   112,   122,   133,   145,   158,   173,
    189,    206,    225,    245,    267,    292,    318,   348,   379,   414,   452,   493,   538,   587,   640,
    699,    763,    832,    908,    991,    1081,   1180,  1288,  1405,  1534,  1673,  1826,  1993,  2175,  2373,
    2590,   2826,   3084,   3365,   3672,   4008,   4373,  4772,  5208,  5683,  6202,  6767,  7385,  8059,  8794,
    9597,   10472,  11428,  12471,  13609,  14851,  16206, 17685, 19298, 21060, 22981, 25078, 27367, 29864, 32589,
    -29973, -26728, -23186, -19322, -15105, -10503, -5481, -1};

// Entries 128..255: 128 is 1, 256 - k is the negation of entry k.
struct dpcm_table {
    int16_t v[256];
    constexpr dpcm_table() : v()
    {
        for (int k = 0; k < 128; k++)
            v[k] = dpcm_low[k];
        // Set by itself, because 256 - k in the loop below stops at 129.
        v[128] = 1;
        for (int k = 1; k < 128; k++)
            v[256 - k] = (int16_t)-dpcm_low[k];
    }
};
static constexpr dpcm_table Dpcm_table;
const int16_t *const Dpcm_delta = Dpcm_table.v;
static_assert(Dpcm_table.v[129] == 1 && Dpcm_table.v[130] == 5481 && Dpcm_table.v[255] == -1);

// ---- Opening and closing ----

// Ends the movie with "<text> (file offset <n>)"; -1.
static int mve_fail(mve_decoder *d, const char *text, uint64_t offset)
{
    std::snprintf(d->error, sizeof d->error, "%s (file offset %u)", text, (unsigned)offset);
    // Later calls of mve_next_frame see this and return 0, so the -1 is reported once.
    d->done = 1;
    return -1;
}

int mve_open(mve_decoder *d, const uint8_t *data, size_t size)
{
    // This forgets any buffers without freeing them, so a used record must go through mve_close
    // first. It also clears the callback, so mve_set_audio_func belongs after the open.
    std::memset(d, 0, sizeof *d);
    if (!data || size < (size_t)MVE_HEADER_SIZE || std::memcmp(data, MVE_SIGNATURE, MVE_SIGNATURE_LEN) != 0 ||
        std::memcmp(data + MVE_SIGNATURE_LEN, Header_tail, sizeof Header_tail) != 0)
        return -1;
    // The data are not copied and must outlive the reader; d->map later points into them as well.
    d->data = data;
    d->size = size;
    d->pos = MVE_HEADER_SIZE;
    return 0;
}

void mve_set_audio_func(mve_decoder *d, mve_audio_func f, void *user)
{
    d->audio = f;
    d->audio_user = user;
}

const uint8_t *mve_frame(const mve_decoder *d)
{
    // A decoded picture may swap the two buffers, so the pointer has to be fetched again after
    // each frame.
    return d->pic[d->cur];
}

void mve_close(mve_decoder *d)
{
    for (uint8_t *&p : d->pic) {
        std::free(p);
        p = nullptr;
    }
    std::free(d->sound);
    d->sound = nullptr;
    d->sound_cap = 0;
}

// ---- Sound decoding ----

// The sound buffer holds at least `frames` frames: 1, or 0 (old buffer kept).
static int sound_grow(mve_decoder *d, int32_t frames)
{
    if (frames <= d->sound_cap)
        return 1;
    // A frame takes 4 bytes whatever the movie's format, since mono and 8-bit sound are widened to
    // stereo 16-bit.
    int16_t *p = (int16_t *)std::realloc(d->sound, (size_t)frames * 4);
    if (!p)
        return 0;
    d->sound = p;
    d->sound_cap = frames;
    return 1;
}

static void sound_deliver(mve_decoder *d, int32_t frames)
{
    // Frames are counted even when no callback is set.
    d->sound_frames += (uint64_t)frames;
    if (d->audio && frames > 0)
        d->audio(d->audio_user, d->sound, frames);
}

static int bytes_per_frame(const mve_decoder *d)
{
    return (d->stereo ? 2 : 1) * (d->bits16 ? 2 : 1);
}

static void op_sound(mve_decoder *d, const uint8_t *p, uint32_t len)
{
    if (!d->sound_ready || len < 6 || !(read_u16le(p + 2) & 1))
        return;
    int channels = d->stereo ? 2 : 1;
    // The word at p + 4 is the size of the decoded sound in bytes, not of the payload: 2944 in
    // 16-bit stereo is 736 frames.
    int32_t frames = read_u16le(p + 4) / bytes_per_frame(d);
    // Running out of memory here loses this one block; the movie goes on.
    if (!sound_grow(d, frames))
        return;
    const uint8_t *in = p + 6;
    uint32_t payload = len - 6;
    int16_t *out = d->sound;
    int32_t made = 0;
    if (d->compressed) {
        if (payload < (uint32_t)(2 * channels))
            return;
        int32_t value[2] = {read_i16le(in), channels == 2 ? read_i16le(in + 2) : 0};
        uint32_t at = (uint32_t)(2 * channels);
        int64_t want = (int64_t)frames * channels;
        int64_t n = 0;
        for (; n < want; n++) {
            int c = (int)(n % channels);
            // The first sample of each channel is its starting value and takes no step byte.
            // Stereo with 4 frames wanted and a 9-byte payload has 5 step bytes after the 4 of
            // starting values, so 7 samples come out and made is 3; the odd sample is dropped.
            if (n >= channels) {
                if (at >= payload)
                    break;
                int32_t v = value[c] + Dpcm_delta[in[at++]];
                // The clamped value is also what the next step of this channel builds on.
                value[c] = v < -32768 ? -32768 : v > 32767 ? 32767 : v;
            }
            int64_t f = n / channels;
            out[f * 2 + c] = (int16_t)value[c];
            if (channels == 1)
                out[f * 2 + 1] = (int16_t)value[c];
        }
        made = (int32_t)(n / channels);
    } else {
        int bytes = d->bits16 ? 2 : 1;
        int64_t samples = (int64_t)frames * channels;
        if (samples > payload / bytes)
            samples = payload / bytes;
        made = (int32_t)(samples / channels);
        for (int32_t f = 0; f < made; f++)
            for (int c = 0; c < channels; c++) {
                int64_t s = (int64_t)f * channels + c;
                // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
                // becomes 32512.
                int16_t v = bytes == 2 ? read_i16le(in + s * 2) : (int16_t)((in[s] - 128) * 256);
                out[f * 2 + c] = v;
                if (channels == 1)
                    out[f * 2 + 1] = v;
            }
    }
    sound_deliver(d, made);
}

static void op_silence(mve_decoder *d, const uint8_t *p, uint32_t len)
{
    if (!d->sound_ready || len < 6 || !(read_u16le(p + 2) & 1))
        return;
    int32_t frames = read_u16le(p + 4) / bytes_per_frame(d);
    if (!sound_grow(d, frames))
        return;
    if (frames < 1)
        return;
    // Silence is handed on as real zero frames, so it takes up its full length in the sound
    // stream.
    std::memset(d->sound, 0, (size_t)frames * 4);
    sound_deliver(d, frames);
}

// ---- Opcodes and chunks ----

static int op_video_setup(mve_decoder *d, const uint8_t *p, uint32_t len, int version, uint64_t end)
{
    if (len < 4)
        return mve_fail(d, "short opcode 0x05", end);
    // The word at p + 6 counts only from version 2 on and when the opcode is long enough to hold
    // it.
    if (version >= 2 && len >= 8 && read_u16le(p + 6) != 0)
        return mve_fail(d, "16-bit video is not supported", end);
    // Sizes come in 8-pixel blocks, so 80 x 60 is a 640 x 480 picture.
    int bw = read_u16le(p), bh = read_u16le(p + 2);
    if (bw < 1 || bw > MVE_MAX_BLOCKS || bh < 1 || bh > MVE_MAX_BLOCKS)
        return mve_fail(d, "bad video size", end);
    int w = bw * 8, h = bh * 8;
    size_t bytes = (size_t)w * (size_t)h;
    // A repeated set-up of the same size keeps the buffers but clears both, as the next picture
    // may copy from either.
    if (w == d->width && h == d->height && d->pic[0] && d->pic[1]) {
        std::memset(d->pic[0], 0, bytes);
        std::memset(d->pic[1], 0, bytes);
    } else {
        for (uint8_t *&q : d->pic) {
            std::free(q);
            q = nullptr;
        }
        d->pic[0] = (uint8_t *)std::calloc(bytes, 1);
        d->pic[1] = (uint8_t *)std::calloc(bytes, 1);
        if (!d->pic[0] || !d->pic[1]) {
            // Both pictures exist or neither does; the checks elsewhere rely on this and test
            // pic[0] alone.
            for (uint8_t *&q : d->pic) {
                std::free(q);
                q = nullptr;
            }
            d->width = d->height = 0;
            return mve_fail(d, "out of memory", end);
        }
        d->width = w;
        d->height = h;
    }
    d->cur = 0;
    return 0;
}

// One opcode of `len` data bytes at p (the opcode's header at p - 4); `end`
// is the file offset after it. 0 on, 1 ended with the show flag decided by
// the caller, -1 error.
static int run_opcode(mve_decoder *d, int op, int version, const uint8_t *p, uint32_t len, uint64_t end, int *show)
{
    switch (op) {
    case MVE_OP_END: d->done = 1; return 1;
    case MVE_OP_END_CHUNK:
    case MVE_OP_VIDEO_MODE:
    case MVE_OP_UNUSED_13:
    case MVE_OP_UNUSED_15:
    case MVE_OP_SOUND_START: return 0;
    case MVE_OP_TIMER:
        if (len < 6)
            return mve_fail(d, "short opcode 0x02", end);
        d->timer_rate = read_u32le(p);
        d->timer_subdiv = read_u16le(p + 4);
        // A rate of 8341 with a subdivision of 8 gives 66728.
        d->frame_us = d->timer_rate * d->timer_subdiv;
        return 0;
    case MVE_OP_SOUND_SETUP: {
        if (len < 8)
            return mve_fail(d, "short opcode 0x03", end);
        uint16_t flags = read_u16le(p + 2);
        d->sound_ready = 1;
        d->sample_rate = read_u16le(p + 4);
        d->stereo = flags & 1;
        d->bits16 = (flags >> 1) & 1;
        d->compressed = version >= 1 ? (flags >> 2) & 1 : 0;
        // Compressed sound decodes to 16-bit samples whatever the flag says, and bytes_per_frame
        // needs this to turn byte counts into frames.
        if (d->compressed)
            d->bits16 = 1;
        return 0;
    }
    case MVE_OP_VIDEO_SETUP: return op_video_setup(d, p, len, version, end);
    // Only noted here: the rest of the chunk still runs before mve_next_frame returns the picture.
    case MVE_OP_SHOW: *show = 1; return 0;
    case MVE_OP_SOUND: op_sound(d, p, len); return 0;
    case MVE_OP_SILENCE: op_silence(d, p, len); return 0;
    case MVE_OP_PALETTE: {
        if (len < 4)
            return 0;
        uint32_t first = read_u16le(p), count = read_u16le(p + 2);
        // Neither test can wrap, since first and count come from 16-bit words and len is at least
        // 4. First 16 with count 240 just fits and needs 720 bytes of colours.
        if (first + count > 256 || count * 3 > len - 4)
            return mve_fail(d, "bad palette", end);
        std::memcpy(d->palette + first * 3, p + 4, count * 3);
        return 0;
    }
    case MVE_OP_MAP:
        // The map stays in force until another map opcode, so several pictures may share it.
        d->map = p;
        d->map_len = (int32_t)len;
        return 0;
    case MVE_OP_PICTURE: {
        if (!d->pic[0])
            return mve_fail(d, "video data before opcode 0x05", end);
        // mve_decode_picture reads its flag word at byte 12 without a length check of its own.
        if (len < 14)
            return mve_fail(d, "short opcode 0x11", end);
        int64_t blocks = (int64_t)(d->width / 8) * (d->height / 8);
        // A map byte serves two blocks: 640 x 480 has 4800 blocks and needs 2400 bytes. The
        // decoder indexes the map unchecked, so this test has to come first.
        if (!d->map || (int64_t)d->map_len * 2 < blocks)
            return mve_fail(d, "no decoding map for opcode 0x11", end);
        int r = mve_decode_picture(d, p, len);
        // Counted even when the data ran short, because every block has been processed by then.
        // Nothing in the reader clears new_picture between frames.
        d->pictures++;
        d->new_picture = 1;
        if (r < 0)
            return mve_fail(d, "the block data of opcode 0x11 ends too soon", end);
        return 0;
    }
    default: return mve_fail(d, "unknown opcode", end);
    }
}

int mve_next_frame(mve_decoder *d)
{
    if (d->done)
        return 0;
    // A chunk that shows nothing, such as one with only sound or set-up, leads straight on to the
    // next.
    for (;;) {
        // pos never passes size, so the subtraction cannot wrap. Fewer than 4 bytes left is a
        // normal end, not an error.
        if (d->size - d->pos < 4) {
            d->done = 1;
            return 0;
        }
        uint32_t body = read_u16le(d->data + d->pos);
        // Steps over the whole chunk header, of which only the length word is used.
        d->pos += 4;
        if (body > d->size - d->pos)
            return mve_fail(d, "chunk past the end of the file", d->pos);
        uint64_t chunk_end = d->pos + body;
        int show = 0;
        while (chunk_end - d->pos >= 4) {
            const uint8_t *h = d->data + d->pos;
            uint32_t len = read_u16le(h);
            int op = h[2], version = h[3];
            // Compared by subtraction against what is left of the chunk; the loop condition
            // guarantees at least 4 bytes there.
            if (len > chunk_end - d->pos - 4)
                return mve_fail(d, "opcode past the end of the chunk", d->pos);
            uint64_t end = d->pos + 4 + len;
            int r = run_opcode(d, op, version, h + 4, len, end, &show);
            if (r < 0)
                return -1;
            d->pos = end;
            if (r == 1) {
                // A show earlier in the ending chunk still delivers its picture; the next call
                // then returns 0 because done is set.
                if (show && d->pic[0]) {
                    d->frames++;
                    return 1;
                }
                return 0;
            }
        }
        // Also skips a remainder of 1 to 3 bytes too short for an opcode header.
        d->pos = chunk_end;
        if (show && d->pic[0]) {
            d->frames++;
            return 1;
        }
    }
}
