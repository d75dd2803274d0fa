// The ACM decoder, whole-buffer and streamed.
#include "engine/sound/acm.h"

#include <cstddef>
#include <cstring>

#include "engine/base/lebytes.h"
#include "engine/mem/mem.h"

namespace {

constexpr uint32_t ACM_SIGNATURE = 0x01032897u;
constexpr int ACM_HEADER = 14;
constexpr int ACM_INPUT = 4096;
// Zero bytes supplied past the input's end before the decode fails.
constexpr int ACM_OVERRUN_LIMIT = 64;
// A block's amplitude step covers the codes -span .. span - 1, span a
// power of two up to 2^15: at most 16 blocks' steps count at once.
constexpr int AMP_LAYERS = 16;
// The small codes the fillers other than 3 to 16 use: -5 .. 5.
constexpr int NEAR = 5;

const int Map1[2] = {-1, 1};
const int Map2n[4] = {-2, -1, 1, 2};
const int Map2f[4] = {-3, -2, 2, 3};
const int Map3[8] = {-4, -3, -2, -1, 1, 2, 3, 4};

} // namespace

struct acm_stream {
    const uint8_t *data;
    int32_t position;
    int32_t length;
    uint64_t bits;
    int32_t bit_count;
    int32_t levels, rows, cols;
    int32_t *block;
    // The amplitude of code k: k times the step of the latest block whose
    // span held k (wrapping), 0 when none did. The blocks that still count
    // are kept from the widest span to the narrowest (the current block's),
    // each later block's span narrower than the one before it.
    int32_t layers;
    int32_t layer_span[AMP_LAYERS];
    uint32_t layer_step[AMP_LAYERS];
    int32_t near_amp[2 * NEAR + 1]; // codes -NEAR .. NEAR in the current block
    int32_t *wrap; // two values a column for every pass (each pass: its w first values, then its w second)
    int32_t wrap_size;
    acm_read_fn read;
    void *user;
    int32_t input_ended;
    int32_t overrun;
    int32_t error;
    uint8_t *input; // ACM_INPUT bytes (stream form)
    int32_t total;
    int32_t produced;
    int32_t block_pos;
    int32_t block_ready;
};

namespace {

// ---- The header and the bit reader ----

int32_t block_values(const acm_info &info)
{
    return info.rows << info.levels;
}

// 1 when the header is one the decoder takes.
bool header_usable(const uint8_t *head, acm_info *info)
{
    acm_info local;
    if (!acm_get_info(head, ACM_HEADER, &local))
        return false;
    if ((int64_t)local.rows << local.levels > ACM_MAX_BLOCK)
        return false;
    if (info)
        *info = local;
    return true;
}

uint8_t next_byte(acm_stream *s)
{
    if (s->position >= s->length && s->read && !s->input_ended) {
        int got = s->read(s->user, s->input, ACM_INPUT);
        if (got < 1) {
            s->input_ended = 1;
        } else {
            s->data = s->input;
            s->position = 0;
            s->length = got > ACM_INPUT ? ACM_INPUT : got;
        }
    }
    if (s->position < s->length)
        return s->data[s->position++];
    s->overrun++;
    return 0;
}

// Whole bytes from the input at hand while 8 more remain in it; near the
// end of the input byte by byte as needed, so that a stream's end and the
// zero bytes past it count as before.
void refill_bits(acm_stream *s, int n)
{
    if (s->position + 8 <= s->length) {
        while (s->bit_count <= 56) {
            s->bits |= (uint64_t)s->data[s->position++] << s->bit_count;
            s->bit_count += 8;
        }
        return;
    }
    while (s->bit_count < n) {
        s->bits |= (uint64_t)next_byte(s) << s->bit_count;
        s->bit_count += 8;
    }
}

inline uint32_t get_bits(acm_stream *s, int n)
{
    if (s->bit_count < n)
        refill_bits(s, n);
    uint32_t v = (uint32_t)s->bits & ((1u << n) - 1);
    s->bits >>= n;
    s->bit_count -= n;
    return v;
}

// ---- Reading a block ----

// The amplitude of code k (see acm_stream).
int32_t amplitude(const acm_stream *s, int32_t k)
{
    for (int i = s->layers - 1; i >= 0; i--)
        if ((uint32_t)(k + s->layer_span[i]) < 2u * (uint32_t)s->layer_span[i])
            return (int32_t)((uint32_t)k * s->layer_step[i]);
    return 0;
}

// A stream's bit buffer held in locals while a column is read: the
// column's stores could be the buffer's for all the compiler knows, and it
// would go back to memory for every bit otherwise.
struct column_bits {
    acm_stream *s;
    uint64_t bits;
    int32_t count;
    explicit column_bits(acm_stream *st) : s(st), bits(st->bits), count(st->bit_count) {}
    ~column_bits()
    {
        s->bits = bits;
        s->bit_count = count;
    }
    column_bits(const column_bits &) = delete;
    column_bits &operator=(const column_bits &) = delete;
    uint32_t get(int n)
    {
        if (count < n) {
            s->bits = bits;
            s->bit_count = count;
            refill_bits(s, n);
            bits = s->bits;
            count = s->bit_count;
        }
        uint32_t v = (uint32_t)bits & ((1u << n) - 1);
        bits >>= n;
        count -= n;
        return v;
    }
};

// Fills column c by its code ind; 0 on a code that does not exist.
bool fill_column(acm_stream *s, int c, int ind)
{
    const int rows = s->rows, cols = s->cols;
    const int32_t *amp = s->near_amp + NEAR; // small codes -NEAR .. NEAR
    int32_t *column = s->block + c;          // row r at column[r * cols]
    column_bits in(s);
    int r = 0;
    // Two zeros at once stop after the last row.
    auto two_zeros = [&] {
        column[(r++) * cols] = 0;
        if (r < rows)
            column[(r++) * cols] = 0;
    };
    // A bit 0: zero; else a code of so many bits through the map.
    auto zero_or_code = [&](const int *map, int bits) { return in.get(1) ? amp[map[in.get(bits)]] : 0; };
    // A bit 0: two zeros; then a bit 0: one zero; else a coded value.
    auto zeros_or_code = [&](const int *map, int bits) {
        while (r < rows) {
            if (!in.get(1))
                two_zeros();
            else if (!in.get(1))
                column[(r++) * cols] = 0;
            else
                column[(r++) * cols] = amp[map[in.get(bits)]];
        }
    };
    switch (ind) {
    case 0:
        for (; r < rows; r++)
            column[r * cols] = 0;
        return true;
    case 17: zeros_or_code(Map1, 1); return true;
    case 18:
        for (; r < rows; r++)
            column[r * cols] = zero_or_code(Map1, 1);
        return true;
    case 19:
        while (r < rows) {
            uint32_t b = in.get(5);
            int digits[3] = {(int)(b % 3) - 1, (int)(b / 3 % 3) - 1, (int)(b / 9 % 3) - 1};
            for (int k = 0; k < 3 && r < rows; k++)
                column[(r++) * cols] = amp[digits[k]];
        }
        return true;
    case 20: zeros_or_code(Map2n, 2); return true;
    case 21:
        for (; r < rows; r++)
            column[r * cols] = zero_or_code(Map2n, 2);
        return true;
    case 22:
        while (r < rows) {
            uint32_t b = in.get(7);
            int digits[3] = {(int)(b % 5) - 2, (int)(b / 5 % 5) - 2, (int)((b / 25 & 15) % 5) - 2};
            for (int k = 0; k < 3 && r < rows; k++)
                column[(r++) * cols] = amp[digits[k]];
        }
        return true;
    case 23:
        while (r < rows) {
            if (!in.get(1))
                two_zeros();
            else if (!in.get(1))
                column[(r++) * cols] = 0;
            else if (!in.get(1))
                column[(r++) * cols] = amp[Map1[in.get(1)]];
            else
                column[(r++) * cols] = amp[Map2f[in.get(2)]];
        }
        return true;
    case 24:
        for (; r < rows; r++) {
            if (!in.get(1))
                column[r * cols] = 0;
            else if (!in.get(1))
                column[r * cols] = amp[Map1[in.get(1)]];
            else
                column[r * cols] = amp[Map2f[in.get(2)]];
        }
        return true;
    case 26: zeros_or_code(Map3, 3); return true;
    case 27:
        for (; r < rows; r++)
            column[r * cols] = zero_or_code(Map3, 3);
        return true;
    case 29:
        while (r < rows) {
            uint32_t b = in.get(7);
            int digits[2] = {(int)(b % 11) - 5, (int)((b / 11 & 15) % 11) - 5};
            for (int k = 0; k < 2 && r < rows; k++)
                column[(r++) * cols] = amp[digits[k]];
        }
        return true;
    default: break;
    }
    if (ind >= 3 && ind <= 16) {
        // Mostly within the current block's span.
        const int32_t half = 1 << (ind - 1), span = s->layer_span[s->layers - 1];
        const uint32_t step = s->layer_step[s->layers - 1];
        for (; r < rows; r++) {
            int32_t k = (int32_t)in.get(ind) - half;
            column[r * cols] = (uint32_t)(k + span) < 2u * (uint32_t)span ? (int32_t)((uint32_t)k * step)
                                                                          : amplitude(s, k);
        }
        return true;
    }
    return false; // 1, 2, 25, 28, 30, 31
}

// Reads one block's coefficients; false on a code that does not exist.
bool read_block(acm_stream *s)
{
    int pwr = (int)get_bits(s, 4);
    int32_t val = (int32_t)get_bits(s, 16);
    int32_t span = 1 << pwr;
    // This block's step covers the spans of the blocks no wider than its.
    while (s->layers > 0 && s->layer_span[s->layers - 1] <= span)
        s->layers--;
    s->layer_span[s->layers] = span;
    s->layer_step[s->layers] = (uint32_t)val;
    s->layers++;
    for (int k = -NEAR; k <= NEAR; k++)
        s->near_amp[k + NEAR] = amplitude(s, k);
    for (int c = 0; c < s->cols; c++) {
        if (!fill_column(s, c, (int)get_bits(s, 5))) {
            s->error = 1;
            return false;
        }
    }
    return true;
}

// ---- The inverse transform ----

// One lifting pass over count sub-rows of width w (pairs of sub-rows), with
// two kept values a column in wrap (w first values, then w second ones).
// Wide passes go row by row, so that the columns run side by side; narrow
// ones column by column with the kept values in registers. Wrapping
// arithmetic: a damaged stream may overflow, which only garbles its own
// samples.
void lift(int32_t *wrap, int32_t *data, int w, int count)
{
    uint32_t *r0 = reinterpret_cast<uint32_t *>(wrap), *r1 = r0 + w;
    if (w >= 8) {
        uint32_t *p = reinterpret_cast<uint32_t *>(data);
        for (int j = 0; j < count / 2; j++, p += 2 * w) {
            uint32_t *q = p + w;
            for (int i = 0; i < w; i++) {
                uint32_t x = p[i], y = q[i];
                p[i] = x + 2 * r1[i] + r0[i];
                q[i] = 2 * x - y - r1[i];
                r0[i] = x;
                r1[i] = y;
            }
        }
        return;
    }
    for (int i = 0; i < w; i++) {
        uint32_t a = r0[i], b = r1[i];
        uint32_t *p = reinterpret_cast<uint32_t *>(data) + i;
        for (int j = 0; j < count / 2; j++, p += 2 * w) {
            uint32_t x = p[0], y = p[w];
            p[0] = x + 2 * b + a;
            p[w] = 2 * x - y - b;
            a = x;
            b = y;
        }
        r0[i] = a;
        r1[i] = b;
    }
}

void inverse_transform(acm_stream *s)
{
    if (s->levels == 0)
        return;
    const int step = s->levels < 10 ? (2048 >> s->levels) - 2 : 1;
    int32_t *rowp = s->block;
    for (int r = 0; r < s->rows; r += step) {
        int g = s->rows - r < step ? s->rows - r : step;
        int w = s->cols / 2;
        int count = 2 * g;
        int32_t *wrap = s->wrap;
        lift(wrap, rowp, w, count);
        wrap += 2 * w;
        for (int k = 0; k < count; k++)
            rowp[k * w] = (int32_t)((uint32_t)rowp[k * w] + 1u);
        while (w > 1) {
            w /= 2;
            count *= 2;
            lift(wrap, rowp, w, count);
            wrap += 2 * w;
        }
        rowp += g * s->cols;
    }
}

int16_t to_sample(int32_t v, int levels)
{
    v >>= levels;
    return (int16_t)(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// ---- Decoder state ----

void clear_state(acm_stream *s)
{
    s->position = s->length = 0;
    s->bits = 0;
    s->bit_count = 0;
    s->input_ended = 0;
    s->overrun = 0;
    s->error = 0;
    memset(s->block, 0, sizeof(int32_t) * (size_t)(s->rows * s->cols));
    s->layers = 0;
    memset(s->wrap, 0, sizeof(int32_t) * (size_t)s->wrap_size);
    s->produced = 0;
    s->block_pos = 0;
    s->block_ready = 0;
}

void free_state(acm_stream *s)
{
    if (!s)
        return;
    if (s->block)
        d_free(s->block);
    if (s->wrap)
        d_free(s->wrap);
    if (s->input)
        d_free(s->input);
    d_free(s);
}

acm_stream *new_state(const acm_info &info, bool with_input)
{
    acm_stream *s = (acm_stream *)d_calloc(sizeof(acm_stream));
    if (!s)
        return nullptr;
    s->levels = (int32_t)info.levels;
    s->rows = info.rows;
    s->cols = 1 << info.levels;
    s->total = info.samples;
    s->wrap_size = 2 * s->cols;
    s->block = (int32_t *)d_calloc(sizeof(int32_t) * (size_t)block_values(info));
    s->wrap = (int32_t *)d_calloc(sizeof(int32_t) * (size_t)s->wrap_size);
    s->input = with_input ? (uint8_t *)d_malloc(ACM_INPUT) : nullptr;
    if (!s->block || !s->wrap || (with_input && !s->input)) {
        free_state(s);
        return nullptr;
    }
    return s;
}

// The most values `length` bytes can code: every block takes 20 bits and 5
// bits a column at least, and the decoder gives up 64 bytes past the end.
int64_t max_values(int32_t length, const acm_info &info)
{
    int64_t cols = (int64_t)1 << info.levels;
    int64_t bits = ((int64_t)length - ACM_HEADER + ACM_OVERRUN_LIMIT) * 8;
    return bits / (20 + 5 * cols) * info.rows * cols;
}

// Decodes and transforms the next block: false on an error (flag set).
bool next_block(acm_stream *s)
{
    if (!read_block(s))
        return false;
    if (s->overrun > ACM_OVERRUN_LIMIT) {
        s->error = 1;
        return false;
    }
    inverse_transform(s);
    s->block_pos = 0;
    s->block_ready = 1;
    return true;
}

} // namespace

// ---- Whole-buffer decoding ----

int acm_get_info(const uint8_t *data, int32_t length, acm_info *info)
{
    if (!data || length < ACM_HEADER || read_u32le(data) != ACM_SIGNATURE)
        return 0;
    int32_t samples = read_i32le(data + 4);
    int32_t channels = read_u16le(data + 8);
    uint32_t rate = read_u16le(data + 10);
    uint32_t packed = read_u16le(data + 12);
    if (info) {
        info->samples = samples;
        info->channels = channels;
        info->rate = rate;
        info->levels = packed & 15;
        info->rows = (int32_t)(packed >> 4);
    }
    return (channels == 1 || channels == 2) && samples >= 0 && packed > 15;
}

int16_t *acm_decode(const uint8_t *data, int32_t length, acm_info *info)
{
    acm_info head;
    if (!acm_get_info(data, length, &head)) {
        if (info && data && length >= ACM_HEADER && read_u32le(data) == ACM_SIGNATURE)
            *info = head;
        return nullptr;
    }
    if (info)
        *info = head;
    if (!header_usable(data, nullptr) || head.samples > max_values(length, head))
        return nullptr;
    int16_t *out = (int16_t *)d_malloc(sizeof(int16_t) * ((size_t)head.samples + 1));
    if (!out)
        return nullptr;
    acm_stream *s = new_state(head, false);
    if (!s) {
        d_free(out);
        return nullptr;
    }
    s->data = data + ACM_HEADER;
    s->length = length - ACM_HEADER;
    const int32_t per_block = block_values(head);
    int32_t written = 0;
    bool ok = true;
    while (written < head.samples) {
        if (written == 0 && s->position >= s->length && s->bit_count == 0) {
            ok = false; // no data at all
            break;
        }
        if (!next_block(s)) {
            ok = false;
            break;
        }
        int32_t n = head.samples - written < per_block ? head.samples - written : per_block;
        for (int32_t k = 0; k < n; k++)
            out[written + k] = to_sample(s->block[k], s->levels);
        written += n;
    }
    free_state(s);
    if (!ok) {
        d_free(out);
        return nullptr;
    }
    out[head.samples] = 0;
    return out;
}

// ---- The stream ----

acm_stream *acm_stream_open(acm_read_fn read, void *user, acm_info *info)
{
    if (!read)
        return nullptr;
    uint8_t head[ACM_HEADER];
    if (read(user, head, ACM_HEADER) != ACM_HEADER)
        return nullptr;
    acm_info local;
    if (!header_usable(head, &local))
        return nullptr;
    acm_stream *s = new_state(local, true);
    if (!s)
        return nullptr;
    s->read = read;
    s->user = user;
    if (info)
        *info = local;
    return s;
}

int acm_stream_read(acm_stream *s, int16_t *out, int n)
{
    if (!s || !out || n <= 0)
        return 0;
    const int32_t per_block = s->rows * s->cols;
    int written = 0;
    while (written < n && s->produced < s->total && !s->error) {
        if (!s->block_ready || s->block_pos >= per_block) {
            s->block_ready = 0;
            if (!next_block(s))
                break;
        }
        int32_t avail = per_block - s->block_pos;
        int32_t want = n - written;
        int32_t left = s->total - s->produced;
        int32_t k = avail < want ? avail : want;
        k = k < left ? k : left;
        for (int32_t i = 0; i < k; i++)
            out[written + i] = to_sample(s->block[s->block_pos + i], s->levels);
        s->block_pos += k;
        s->produced += k;
        written += k;
    }
    return written;
}

void acm_stream_rewind(acm_stream *s)
{
    if (!s)
        return;
    s->data = nullptr;
    clear_state(s);
}

int acm_stream_error(const acm_stream *s)
{
    return s ? s->error : 0;
}

void acm_stream_close(acm_stream *s)
{
    free_state(s);
}
