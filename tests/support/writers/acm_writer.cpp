// ACM streams for tests.
#include "tests/support/writers/acm_writer.h"

#include <cstdlib>

#include "tests/support/writers/bytes.h"

// Builds ACM byte streams and the values expected back from them. The encoder pads the block
// values to whole blocks, undoes the decoder's passes over the entire run, then takes each block
// in turn: divide by the amplitude step, pick a code per column, write the block's power, step and
// columns. One bit buffer serves the whole body, so blocks follow each other without byte
// alignment and only the end is padded. acm_values_of and acm_samples_of go the other way through
// the same transform.
AcmBits &AcmBits::put(uint32_t v, int bits)
{
    for (int i = 0; i < bits; i++) {
        acc |= ((v >> i) & 1u) << count;
        if (++count == 8) {
            b.push_back((uint8_t)acc);
            acc = 0;
            count = 0;
        }
    }
    return *this;
}

std::vector<uint8_t> AcmBits::done()
{
    // Works on a copy and leaves acc and count alone, so more bits may still be put afterwards.
    std::vector<uint8_t> out = b;
    if (count)
        out.push_back((uint8_t)acc);
    return out;
}

std::vector<uint8_t> acm_header(int32_t samples, int channels, int rate, int levels, int rows)
{
    ByteWriter w;
    w.u32(0x01032897).i32(samples).u16((uint32_t)channels).u16((uint32_t)rate);
    // Levels fill the low 4 bits and rows the 12 above: levels 2 with 16 rows gives 0x102.
    w.u16((uint32_t)((levels & 15) | (rows << 4)));
    return w.b;
}

namespace {

int group_step(int levels)
{
    // Rows handled per group: levels 7 gives 16 - 2 = 14. From levels 10 on the formula would
    // reach 0 or less and the caller's row loop would not advance, hence the 1.
    return levels < 10 ? (2048 >> levels) - 2 : 1;
}

// The decoder's pass over count sub-rows of width w, or its reverse.
void pass(std::vector<int64_t> &wrap, size_t wrap_at, int64_t *data, int w, int count, bool forward)
{
    for (int i = 0; i < w; i++) {
        // The history is the last two coefficients of this column, not the last two outputs. Both
        // directions recover or read the same x and y, so both carry the same history.
        int64_t r0 = wrap[wrap_at + 2 * i], r1 = wrap[wrap_at + 2 * i + 1];
        for (int j = 0; j < count / 2; j++) {
            int64_t *p = data + 2 * j * w + i, *q = p + w;
            int64_t x, y;
            if (forward) {
                // Solves the two equations of the other branch. With r0 = 1, r1 = 2, the pair 5, 3
                // decodes to 10, 5; here 10 - 4 - 1 gives 5 and 10 - 2 - 5 gives 3. x must come
                // first, as y needs it.
                x = *p - 2 * r1 - r0;
                y = 2 * x - r1 - *q;
            } else {
                x = *p;
                y = *q;
                *p = x + 2 * r1 + r0;
                *q = 2 * x - y - r1;
            }
            if (forward) {
                *p = x;
                *q = y;
            }
            r0 = x;
            r1 = y;
        }
        wrap[wrap_at + 2 * i] = r0;
        wrap[wrap_at + 2 * i + 1] = r1;
    }
}

// Runs the decoder's passes over blocks of rows << levels (forward: undoes them).
void transform(std::vector<int64_t> &v, int levels, int rows, bool forward)
{
    if (levels == 0)
        return;
    const int cols = 1 << levels, step = group_step(levels);
    // Zeroed once per run and kept across groups and blocks, so a block cannot be transformed on
    // its own unless it is the first.
    std::vector<int64_t> wrap(2 * (size_t)cols, 0);
    // v must hold whole blocks and rows must be above 0; the passes index data without checking
    // its end.
    for (size_t block = 0; block < v.size(); block += (size_t)rows * cols) {
        for (int r = 0; r < rows; r += step) {
            // The last group may be short: 16 rows at levels 7 run as 14 and then 2.
            int g = rows - r < step ? rows - r : step;
            int64_t *data = v.data() + block + (size_t)r * cols;
            // Widths cols / 2 .. 1, each pass with its own part of wrap.
            std::vector<int> widths;
            std::vector<size_t> at;
            size_t off = 0;
            // With 8 columns the widths are 4, 2, 1 at offsets 0, 8, 12, which uses 14 of the 16
            // entries.
            for (int w = cols / 2; w >= 1; w /= 2) {
                widths.push_back(w);
                at.push_back(off);
                off += 2 * (size_t)w;
            }
            if (!forward) {
                for (size_t k = 0; k < widths.size(); k++) {
                    pass(wrap, at[k], data, widths[k], g * cols / widths[k], false);
                    // After the widest pass the first value of each of the 2 * g sub-rows is
                    // raised by 1, before the narrower passes spread it.
                    if (k == 0)
                        for (int h = 0; h < 2 * g; h++)
                            data[h * widths[0]] += 1;
                }
            } else {
                // Narrowest width first, the mirror of the decoder's order; the 1 comes off just
                // before the widest pass is undone, as it went on just after it.
                for (size_t k = widths.size(); k-- > 0;) {
                    if (k == 0)
                        for (int h = 0; h < 2 * g; h++)
                            data[h * widths[0]] -= 1;
                    pass(wrap, at[k], data, widths[k], g * cols / widths[k], true);
                }
            }
        }
    }
}

// Order matters: the encoder starts its search one entry further for each column that is not all
// zeros.
const int Codes[] = {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 29};
constexpr int N_CODES = sizeof Codes / sizeof Codes[0];

// The largest |k| a code takes (-1: only zeros; for 3..16 the range is uneven).
bool code_fits(int code, const std::vector<int32_t> &k)
{
    for (int32_t v : k) {
        int32_t a = v < 0 ? -v : v;
        switch (code) {
        case 0:
            if (v)
                return false;
            break;
        case 17:
        case 18:
        case 19:
            if (a > 1)
                return false;
            break;
        case 20:
        case 21:
        case 22:
            if (a > 2)
                return false;
            break;
        case 23:
        case 24:
            if (a > 3)
                return false;
            break;
        case 26:
        case 27:
            if (a > 4)
                return false;
            break;
        case 29:
            if (a > 5)
                return false;
            break;
        default: {
            // Code 3 takes -4..3, so 4 fails where -4 passes; code 16 takes all 16-bit values.
            int32_t half = 1 << (code - 1);
            if (v < -half || v >= half)
                return false;
        }
        }
    }
    return true;
}

int code_pwr(int code)
{
    // The result is the smallest p for which -(1 << p) to (1 << p) - 1 holds every value of the
    // code. Code 26 reaches 4, one past the 3 that p = 2 allows, so it needs 3; code 16 needs 15,
    // the most the 4-bit field can hold.
    switch (code) {
    case 0: return 0;
    case 17:
    case 18:
    case 19: return 1;
    case 20:
    case 21:
    case 22:
    case 23:
    case 24: return 2;
    case 26:
    case 27:
    case 29: return 3;
    default: return code - 1;
    }
}

int index_of(const int *table, int n, int v)
{
    for (int i = 0; i < n; i++)
        if (table[i] == v)
            return i;
    // Reached only if a value is not in the table; code_fits and the callers' tests for 0 keep
    // such values out.
    abort();
}

// A value is written as its index here. Zero is absent because it has its own prefix bit, and
// Map2f also lacks -1 and 1, which codes 23 and 24 write through Map1.
const int Map1[2] = {-1, 1};
const int Map2n[4] = {-2, -1, 1, 2};
const int Map2f[4] = {-3, -2, 2, 3};
const int Map3[8] = {-4, -3, -2, -1, 1, 2, 3, 4};

void put_column(AcmBits &bits, int code, const std::vector<int32_t> &k)
{
    const int rows = (int)k.size();
    // Rows past the end read as 0, which lets the last pair or triple be completed.
    auto at = [&](int r) { return r < rows ? k[r] : 0; };
    bits.put((uint32_t)code, 5);
    int r = 0;
    switch (code) {
    case 0: return;
    case 17:
    case 20:
    case 23:
    case 26:
        while (r < rows) {
            // Two zeros cost one bit. Under code 23 the column 0, 0, 0, 3 becomes 0, then 1 0 for
            // the lone zero, then 1 1 1 and index 3 in two bits. A zero in the last row also takes
            // the one-bit form, and r then steps past rows.
            if (k[r] == 0 && at(r + 1) == 0) {
                bits.put(0, 1);
                r += 2;
                continue;
            }
            bits.put(1, 1);
            if (k[r] == 0) {
                bits.put(0, 1);
            } else {
                bits.put(1, 1);
                if (code == 17)
                    bits.put(index_of(Map1, 2, k[r]), 1);
                else if (code == 20)
                    bits.put(index_of(Map2n, 4, k[r]), 2);
                else if (code == 26)
                    bits.put(index_of(Map3, 8, k[r]), 3);
                else if (k[r] == 1 || k[r] == -1)
                    bits.put(0, 1).put(index_of(Map1, 2, k[r]), 1);
                else
                    bits.put(1, 1).put(index_of(Map2f, 4, k[r]), 2);
            }
            r++;
        }
        return;
    case 18:
    case 21:
    case 24:
    case 27:
        for (; r < rows; r++) {
            if (k[r] == 0) {
                bits.put(0, 1);
                continue;
            }
            bits.put(1, 1);
            if (code == 18)
                bits.put(index_of(Map1, 2, k[r]), 1);
            else if (code == 21)
                bits.put(index_of(Map2n, 4, k[r]), 2);
            else if (code == 27)
                bits.put(index_of(Map3, 8, k[r]), 3);
            else if (k[r] == 1 || k[r] == -1)
                bits.put(0, 1).put(index_of(Map1, 2, k[r]), 1);
            else
                bits.put(1, 1).put(index_of(Map2f, 4, k[r]), 2);
        }
        return;
    case 19:
        // Three base-3 digits, first row lowest: 1, -1, 0 gives 2 + 0 + 9 = 11. The largest is 26,
        // within 5 bits.
        for (; r < rows; r += 3)
            bits.put((uint32_t)((at(r) + 1) + 3 * (at(r + 1) + 1) + 9 * (at(r + 2) + 1)), 5);
        return;
    case 22:
        // Three base-5 digits reach at most 124, within 7 bits.
        for (; r < rows; r += 3)
            bits.put((uint32_t)((at(r) + 2) + 5 * (at(r + 1) + 2) + 25 * (at(r + 2) + 2)), 7);
        return;
    case 29:
        // Two base-11 digits reach at most 120: -5, 5 gives 0 + 110.
        for (; r < rows; r += 2)
            bits.put((uint32_t)((at(r) + 5) + 11 * (at(r + 1) + 5)), 7);
        return;
    default:
        // Shifted to start at 0: under code 3, -4 is written as 0 and 3 as 7.
        for (; r < rows; r++)
            bits.put((uint32_t)(k[r] + (1 << (code - 1))), code);
        return;
    }
}

} // namespace

std::vector<uint8_t> acm_encode_values(const std::vector<int32_t> &values, int channels, int rate,
                                       const acm_coding &coding, int32_t samples)
{
    const int cols = 1 << coding.levels;
    const size_t per_block = (size_t)coding.rows * cols;
    std::vector<int64_t> v(values.begin(), values.end());
    // Rounds up to whole blocks: 40 values with 32 per block become 64. No values give no blocks,
    // and the stream is the header alone.
    v.resize((v.size() + per_block - 1) / per_block * per_block, 0);
    transform(v, coding.levels, coding.rows, true);
    // Counts the values before padding, so the header leaves the padding out.
    if (samples < 0)
        samples = (int32_t)values.size();

    std::vector<uint8_t> out = acm_header(samples, channels, rate, coding.levels, coding.rows);
    AcmBits bits;
    int turn = 0;
    for (size_t block = 0; block < v.size(); block += per_block) {
        std::vector<std::vector<int32_t>> column(cols, std::vector<int32_t>(coding.rows));
        for (int c = 0; c < cols; c++)
            for (int r = 0; r < coding.rows; r++) {
                int64_t x = v[block + (size_t)r * cols + c];
                // val must not be 0. The range test also guarantees that code 16 fits every column
                // below.
                if (x % coding.val != 0 || x / coding.val < -32768 || x / coding.val > 32767)
                    return {};
                column[c][r] = (int32_t)(x / coding.val);
            }
        std::vector<int> code(cols);
        int pwr = 0;
        for (int c = 0; c < cols; c++) {
            code[c] = 16;
            if (coding.filler >= 0) {
                if (code_fits(coding.filler, column[c]))
                    code[c] = coding.filler;
            } else if (code_fits(0, column[c])) {
                code[c] = 0;
            } else {
                // For a column holding a 5 with turn at 0, codes 0 and 3 fail and 4 is taken. The
                // next such column starts at code 3, whatever was picked here; turn also runs on
                // across blocks.
                for (int t = 0; t < N_CODES; t++) {
                    int cand = Codes[(turn + t) % N_CODES];
                    if (code_fits(cand, column[c])) {
                        code[c] = cand;
                        break;
                    }
                }
                turn++;
            }
            if (!code_fits(code[c], column[c]))
                return {};
            int p = code_pwr(code[c]);
            pwr = p > pwr ? p : pwr;
        }
        // One power serves the whole block and precedes its columns, so all codes are chosen
        // before any column is written.
        bits.put((uint32_t)pwr, 4).put((uint32_t)coding.val, 16);
        for (int c = 0; c < cols; c++)
            put_column(bits, code[c], column[c]);
    }
    std::vector<uint8_t> body = bits.done();
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> acm_encode(const std::vector<int16_t> &samples, int channels, int rate, int rows, int filler)
{
    // Levels stay 0 and val 1, so each sample is its own coefficient and always fits.
    acm_coding c;
    c.rows = rows;
    c.filler = filler;
    return acm_encode_values(std::vector<int32_t>(samples.begin(), samples.end()), channels, rate, c);
}

std::vector<int32_t> acm_values_of(const std::vector<int32_t> &coefs, int levels, int rows)
{
    std::vector<int64_t> v(coefs.begin(), coefs.end());
    transform(v, levels, rows, false);
    return std::vector<int32_t>(v.begin(), v.end());
}

std::vector<int16_t> acm_samples_of(const std::vector<int32_t> &values, int levels, int32_t samples)
{
    // samples must not exceed the number of values.
    size_t n = samples < 0 ? values.size() : (size_t)samples;
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; i++) {
        int32_t x = values[i] >> levels;
        out[i] = (int16_t)(x < -32768 ? -32768 : x > 32767 ? 32767 : x);
    }
    return out;
}

std::vector<int32_t> acm_test_coefficients(int blocks, int levels, int rows, uint32_t seed)
{
    const int cols = 1 << levels;
    const int ranges[] = {0, 1, 2, 3, 4, 5, 40, 300};
    std::vector<int32_t> k((size_t)blocks * rows * cols);
    for (int b = 0; b < blocks; b++)
        for (int c = 0; c < cols; c++) {
            // Ranges cycle over columns and blocks together, so with a single column it takes 8
            // blocks to meet them all.
            int range = ranges[(b * cols + c) % 8];
            for (int r = 0; r < rows; r++) {
                seed = seed * 1103515245u + 12345u;
                // The generator's weak low 8 bits are dropped. Range 3 takes the remainder by 7,
                // 0..6, and shifts it to -3..3.
                int32_t v = range ? (int32_t)((seed >> 8) % (uint32_t)(2 * range + 1)) - range : 0;
                k[((size_t)b * rows + r) * cols + c] = v;
            }
        }
    return k;
}
