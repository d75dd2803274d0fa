// Inflater of raw deflate streams (RFC 1951): table-driven decoding with a
// fast loop while enough input and room remain (for blocks that mix literals
// and matches, one where a literal and a short match with its distance take
// one table entry each and no branch between them), a checked one near the
// ends.
// A whole stream in memory is decoded straight into the caller's buffer; a
// stream read from a file goes through a buffer that keeps its history.
// Damaged input ends the stream; nothing is read outside the input given,
// nothing written outside the output.
#include "tools/common/inst_inflate.h"

#include <cstdlib>
#include <cstring>

#include "tools/common/inst_files.h"

// A decoding table entry: bits 0-5 bits to drop, bit 6 set on an entry that
// is not a literal, length or distance (a subtable, the end code, a bad
// code), bit 7 on a literal. A literal holds its byte in bits 16-23 and 1 in
// bits 8-9; a pair of literals holds 2 there, its second byte in 24-31 and
// the first one's code length in 12-15. A length or distance holds its base
// in 16-31 and its code length in 8-13; its bits to drop include the extra
// bits, so one shift drops both and the extra bits are the dropped ones
// above the code. The other entries hold their kind in bits 8-11; a
// subtable its index bits in 12-15 and its start in 16-31. An entry of a
// subtable drops the whole code, root bits included. A short match (bits 6
// and 7 both set) is a length code of at most 15 bytes (with its extra bits)
// and a distance code in one root index: bits 8-11 hold the length (where a
// literal has its count), 12-15 the bits of both codes, 17-31 the distance's
// base, and its bits to drop include the distance's extra bits. A whole
// match (the same two bits, in blocks of few literals whose matches are
// longer) is any length with its extra bits and a distance code in one root
// index: bits 8-11 hold the bits of both codes, 12-16 the distance code and
// 23-31 the length.
enum { K_END = 1, K_SUB = 2, K_BAD = 3 };
enum { F_EXC = 0x40, F_LIT = 0x80 };
// Index bits of the root tables: literal/length, distance, code length.
// Eleven for literals and lengths, eight for distances: a short code's
// copies in a root table spread over fewer cache lines, and a block's tables
// fill in fewer stores; codes longer than that are rare. A block of nearly
// all literals takes twelve, where two literals of six bits make a pair.
enum { LIT_ROOT = 11, LIT_ROOT_MANY = 12, DIST_ROOT = 8, CL_ROOT = 7 };
enum {
    LIT_CAP = (1 << LIT_ROOT_MANY) + 288 * (1 << (15 - LIT_ROOT)),
    DIST_CAP = (1 << DIST_ROOT) + 32 * (1 << (15 - DIST_ROOT))
};
// Behind the buffer: room for three pairs of literals (plus the spare byte a
// literal store writes), a literal or short match of the mixed loop (15 and
// 18 written) before a match, or a match (258) and the overrun of its word
// copy (up to 15 bytes past its end, or 32 from its start).
enum { OUT_HIST = 32768, OUT_SIZE = OUT_HIST + 256 * 1024, OUT_SLACK = 56 + 258 + 16 };
enum { IN_SIZE = INST_IO_BLOCK };
// Input the fast loops start with: the first step of a loop reads up to 21
// bytes, later ones stop 16 bytes before the end.
enum { FAST_IN = 24 };
enum { M_NEW, M_STORED, M_HUFF };
enum { SH_NONE, SH_SHORT, SH_WHOLE };
// The range of literal shares (in 1/32768) decoded by inf_mixed_body.
enum { MIXED_LO = 14746, MIXED_HI = 27853 };

// ---- The deflate tables and the state ----

static const uint16_t inf_len_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
static const uint8_t inf_len_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
static const uint16_t inf_dist_base[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                           33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                           1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
static const uint8_t inf_dist_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
static const uint8_t cl_order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct inflate_state {
    int fd;             // -1 for a stream held in memory
    uint8_t *inbuf;     // IN_SIZE bytes of input read from the file
    int64_t start;      // file position of the stream's first byte
    uint64_t comp;      // and its length
    int64_t pos;        // file position of the next input byte to load
    uint64_t comp_left; // compressed bytes not yet loaded
    const uint8_t *in;
    size_t in_idx, in_fill;
    uint64_t bitbuf;
    int bitcnt;
    int overrun;
    int error;
    int final_seen;
    int done;
    int mode;
    int mixed;    // the block decodes with inf_mixed_body
    int lit_root; // index bits of the block's literal/length root table
    int shorts;   // the root table holds short (SH_SHORT) or whole matches
    uint32_t stored_left;
    const uint32_t *lit, *dist;
    uint64_t produced;
    size_t out_pos, out_read;
    // Where decoded bytes go: out (streaming) or the caller's buffer (mem).
    // olim is its size; the fast loop runs while out_pos < flim, which
    // leaves OUT_SLACK bytes of room for its overruns.
    uint8_t *ob;
    size_t olim, flim;
    int mem;
    uint32_t lit_dyn[LIT_CAP];
    uint32_t dist_dyn[DIST_CAP];
    uint8_t *out; // OUT_SIZE + OUT_SLACK bytes (streaming only)
};

// ---- Table entries and building the codes ----

static inline uint32_t ent_base(int bits, int len, uint32_t base)
{
    return (uint32_t)bits | ((uint32_t)len << 8) | (base << 16);
}
static inline uint32_t ent_lit(int bits, uint32_t byte)
{
    return (uint32_t)bits | F_LIT | (1u << 8) | (byte << 16);
}
static inline uint32_t ent_exc(int kind, int bits, int sub_bits, uint32_t start)
{
    return (uint32_t)bits | F_EXC | ((uint32_t)kind << 8) | ((uint32_t)sub_bits << 12) | (start << 16);
}
#define E_BITS(e) ((e)&63)
#define E_VAL(e) ((e) >> 16)
#define E_CODE(e) (((e) >> 8) & 63)
#define E_KIND(e) (((e) >> 8) & 15)
#define E_SUB_BITS(e) (((e) >> 12) & 15)
#define E_IS_LIT(e) ((e)&F_LIT)
#define E_IS_EXC(e) ((e)&F_EXC)
#define E_IS_SHORT(e) (((e) & (F_LIT | F_EXC)) == (F_LIT | F_EXC))
#define E_SHORT_LEN(e) (((e) >> 8) & 15)
#define E_SHORT_CODE(e) (((e) >> 12) & 15)
#define E_WHOLE_LEN(e) ((e) >> 23)
#define E_WHOLE_CODE(e) (((e) >> 8) & 15)
// A distance code below 30: inf_root_matches stores no other.
#define E_WHOLE_DIST(e) (((e) >> 12) & 31)

enum { ALPHA_PLAIN, ALPHA_LIT, ALPHA_DIST };

// The entry of a symbol with a code of len bits, dropping bits of them.
static uint32_t sym_entry(int alphabet, int sym, int bits, int len)
{
    if (alphabet == ALPHA_PLAIN)
        return ent_lit(bits, (uint32_t)sym);
    if (alphabet == ALPHA_LIT) {
        if (sym < 256)
            return ent_lit(bits, (uint32_t)sym);
        if (sym == 256)
            return ent_exc(K_END, bits, 0, 0);
        if (sym <= 285)
            return ent_base(bits + inf_len_extra[sym - 257], len, inf_len_base[sym - 257]);
        return ent_exc(K_BAD, bits, 0, 0);
    }
    if (sym < 30)
        return ent_base(bits + inf_dist_extra[sym], len, inf_dist_base[sym]);
    return ent_exc(K_BAD, bits, 0, 0);
}

static uint32_t rev_bits(uint32_t code, int len)
{
    static const uint8_t nib[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    uint32_t r = (uint32_t)nib[code & 15] << 12 | (uint32_t)nib[(code >> 4) & 15] << 8 |
                 (uint32_t)nib[(code >> 8) & 15] << 4 | nib[(code >> 12) & 15];
    return r >> (16 - len);
}

// Joins two literals whose codes fit one root index into a pair entry: for
// each first literal, the second ones short enough, over the indices that
// start with both codes. The literals shorter than the root come in code
// length order: their bytes, code lengths and reversed codes.
static void inf_pair(uint32_t *t, int root, const uint8_t *ls, const uint8_t *ll, const uint16_t *lr, int nl)
{
    const uint32_t rmask = (1u << root) - 1;
    for (int a = 0; a < nl; a++) {
        const int l1 = ll[a];
        const uint32_t first = (uint32_t)l1 | F_LIT | (2u << 8) | ((uint32_t)l1 << 12) | (uint32_t)ls[a] << 16;
        for (int b = 0; b < nl; b++) {
            const int both = l1 + ll[b];
            if (both > root)
                break;
            const uint32_t e = (first + ll[b]) | (uint32_t)ls[b] << 24;
            for (uint32_t i = lr[a] | (uint32_t)lr[b] << l1; i <= rmask; i += 1u << both)
                t[i] = e;
        }
    }
}

// Copies the first half entries of a table after them.
static void inf_double(uint32_t *t, int half)
{
    if (half < 4) {
        for (int i = 0; i < half; i++)
            t[half + i] = t[i];
        return;
    }
    for (int i = 0; i < half; i += 4) {
        uint32_t w[4];
        memcpy(w, t + i, sizeof w);
        memcpy(t + half + i, w, sizeof w);
    }
}

// The codes of a table in code length order: symbols, code lengths and
// reversed codes.
struct inf_codes {
    int n;
    uint16_t sym[288];
    uint8_t len[288];
    uint16_t rev[288];
};

// Builds the canonical code of a set of lengths; 0 for an over-subscribed set.
// codes, where given, receives the codes.
static int inf_build(uint32_t *table, int cap, int root, const uint8_t *lens, int n, int alphabet, inf_codes *codes)
{
    // Counted and sorted in four quarters of the symbols, so that a run of
    // equal lengths waits on four counters in turn instead of one.
    enum { QN = 4, QMAX = 80 };
    const int q = (n + QN - 1) / QN;
    uint8_t lz[QN * QMAX];
    memcpy(lz, lens, (size_t)n);
    memset(lz + n, 0, (size_t)(QN * q - n));
    uint16_t qc[QN][16];
    memset(qc, 0, sizeof qc);
    for (int j = 0; j < q; j++)
        for (int p = 0; p < QN; p++)
            qc[p][lz[p * q + j]]++;
    int count[16];
    for (int l = 0; l < 16; l++)
        count[l] = qc[0][l] + qc[1][l] + qc[2][l] + qc[3][l];
    int left = 1;
    for (int len = 1; len <= 15; len++) {
        left = (left << 1) - count[len];
        if (left < 0)
            return 0;
    }
    // Sorted by code length, then symbol; the unused symbols go last.
    uint16_t qo[QN][16];
    int off = 0;
    for (int l = 1; l <= 16; l++)
        for (int p = 0; p < QN; p++) {
            qo[p][l & 15] = (uint16_t)off;
            off += qc[p][l & 15];
        }
    const int nsorted = off - count[0];
    uint16_t sorted[QN * QMAX];
    for (int j = 0; j < q; j++)
        for (int p = 0; p < QN; p++) {
            int i = p * q + j;
            sorted[qo[p][lz[i]]++] = (uint16_t)i;
        }
    // Canonical codes in that order, kept reversed (the first bit read is
    // the code's top bit).
    uint16_t rv[QN * QMAX];
    uint32_t code = 0;
    int prev = nsorted ? lz[sorted[0]] : 1;
    for (int k = 0; k < nsorted; k++) {
        int len = lz[sorted[k]];
        code <<= len - prev;
        prev = len;
        rv[k] = (uint16_t)rev_bits(code++, len);
    }
    if (codes) {
        codes->n = nsorted;
        for (int j = 0; j < nsorted; j++) {
            codes->sym[j] = sorted[j];
            codes->len[j] = lz[sorted[j]];
            codes->rev[j] = rv[j];
        }
    }
    // The codes of up to root bits by doubling: while the codes of len bits
    // go in, the table's first 2^len entries decode every code up to len bits
    // (indices of an incomplete code's missing ones stay bad). Copied up once
    // a length is done, the table repeats them for the longer indices.
    int first = nsorted ? lz[sorted[0]] : root;
    if (first > root)
        first = root;
    const uint32_t bad = ent_exc(K_BAD, root, 0, 0);
    for (int i = 0; i < (1 << first); i++)
        table[i] = bad;
    int k = 0;
    for (int len = first; len <= root; len++) {
        if (len > first)
            inf_double(table, 1 << (len - 1));
        for (int end = k + count[len]; k < end; k++)
            table[rv[k]] = sym_entry(alphabet, sorted[k], len, len);
    }
    const uint32_t rmask = (1u << root) - 1;
    int sub_next = 1 << root, sub_base = 0, sub_bits = 0;
    uint32_t cur_prefix = 0xFFFFFFFF;
    for (; k < nsorted; k++) {
        int s = sorted[k];
        int len = lz[s];
        uint32_t r = rv[k];
        uint32_t prefix = r & rmask;
        if (prefix != cur_prefix) {
            int maxlen = len;
            for (int j = k + 1; j < nsorted; j++) {
                if ((rv[j] & rmask) != prefix)
                    break;
                maxlen = lz[sorted[j]];
            }
            sub_bits = maxlen - root;
            sub_base = sub_next;
            sub_next += 1 << sub_bits;
            if (sub_next > cap)
                return 0;
            for (int i = 0; i < (1 << sub_bits); i++)
                table[sub_base + i] = bad;
            table[prefix] = ent_exc(K_SUB, root, sub_bits, (uint32_t)sub_base);
            cur_prefix = prefix;
        }
        int step = len - root;
        uint32_t e = sym_entry(alphabet, s, len, len);
        for (uint32_t i = r >> root; i < (1u << sub_bits); i += 1u << step)
            table[sub_base + (int)i] = e;
    }
    if (alphabet == ALPHA_LIT) {
        uint8_t ls[256], ll[256];
        uint16_t lr[256];
        int nl = 0;
        for (int j = 0; j < nsorted && lz[sorted[j]] < root; j++)
            if (sorted[j] < 256) {
                ls[nl] = (uint8_t)sorted[j];
                ll[nl] = lz[sorted[j]];
                lr[nl] = rv[j];
                nl++;
            }
        inf_pair(table, root, ls, ll, lr, nl);
    }
    return 1;
}

// Puts matches into a literal/length root table that take one root index
// with their distance code: short ones (SH_SHORT), for each length code of
// at most 15 bytes, or whole ones, for any length code (each value of its
// extra bits), and each distance code, the indices that start with both.
// Indices whose distance code is longer or invalid keep the length's entry.
template <int Kind> static void inf_root_matches(uint32_t *t, int root, const inf_codes *lc, const inf_codes *dc)
{
    const int last = Kind == SH_SHORT ? 267 : 285;
    for (int a = 0; a < lc->n; a++) {
        const int sym = lc->sym[a];
        if (sym < 257 || sym > last)
            continue;
        const int lx = inf_len_extra[sym - 257];
        const int bits = lc->len[a] + lx;
        if (bits >= root)
            continue;
        for (uint32_t x = 0; x < (1u << lx); x++) {
            const uint32_t prefix = lc->rev[a] | x << lc->len[a];
            const uint32_t length = inf_len_base[sym - 257] + x;
            if (Kind == SH_SHORT && length > 15)
                break;
            for (int b = 0; b < dc->n; b++) {
                const int both = bits + dc->len[b];
                if (both > root)
                    break;
                const int ds = dc->sym[b];
                if (ds >= 30)
                    continue;
                const uint32_t kind = Kind == SH_SHORT
                                          ? length << 8 | (uint32_t)both << 12 | (uint32_t)inf_dist_base[ds] << 17
                                          : (uint32_t)both << 8 | (uint32_t)ds << 12 | length << 23;
                const uint32_t e = (uint32_t)(both + inf_dist_extra[ds]) | F_LIT | F_EXC | kind;
                for (uint32_t i = prefix | (uint32_t)dc->rev[b] << bits; i < (1u << root); i += 1u << both)
                    t[i] = e;
            }
        }
    }
}

// Whether the codes expect at least three matches in four to take one root
// index with their distance code (by their code lengths), as short or as
// whole matches: where fewer do, the branch between them and other matches
// is hard to foresee.
template <int Kind> static int inf_root_common(int root, const inf_codes *lc, const inf_codes *dc)
{
    // 267's first length alone is short: left out.
    const int last = Kind == SH_SHORT ? 266 : 285;
    uint32_t all = 0, fit = 0;
    for (int a = 0; a < lc->n; a++) {
        const int sym = lc->sym[a];
        if (sym < 257)
            continue;
        all += 1u << (15 - lc->len[a]);
        if (sym > last)
            continue;
        const int bits = lc->len[a] + inf_len_extra[sym - 257];
        for (int b = 0; b < dc->n && bits + dc->len[b] <= root; b++)
            if (dc->sym[b] < 30)
                fit += 1u << (15 - lc->len[a] - dc->len[b]);
    }
    return fit * 4 >= all * 3;
}

static uint32_t Fixed_lit[LIT_CAP], Fixed_dist[DIST_CAP];
static int Fixed_ready;

static void inf_fixed_build()
{
    uint8_t lens[288];
    for (int i = 0; i < 288; i++)
        lens[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    inf_build(Fixed_lit, LIT_CAP, LIT_ROOT, lens, 288, ALPHA_LIT, nullptr);
    uint8_t dl[30];
    memset(dl, 5, sizeof dl);
    inf_build(Fixed_dist, DIST_CAP, DIST_ROOT, dl, 30, ALPHA_DIST, nullptr);
    Fixed_ready = 1;
}

// ---- Input and bits ----

static inline __attribute__((always_inline)) uint64_t load64le(const uint8_t *p)
{
    uint64_t v;
    memcpy(&v, p, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

// Moves what is left of the input to the front and loads more from the file.
static void inf_refill(inflate_state *s)
{
    if (s->fd < 0 || s->comp_left == 0)
        return;
    size_t keep = s->in_fill - s->in_idx;
    memmove(s->inbuf, s->in + s->in_idx, keep);
    s->in = s->inbuf;
    s->in_idx = 0;
    s->in_fill = keep;
    size_t want = IN_SIZE - keep;
    if (want > s->comp_left)
        want = (size_t)s->comp_left;
    if (want == 0)
        return;
    if (!inst_pread(s->fd, s->pos, s->inbuf + keep, want)) {
        s->error = 1;
        return;
    }
    s->pos += (int64_t)want;
    s->comp_left -= want;
    s->in_fill += want;
}

// Makes at least n bits (n <= 32) wait in the bit buffer; past the end of the
// input zero bytes are added and counted.
static int need(inflate_state *s, int n)
{
    while (s->bitcnt < n) {
        if (s->in_idx == s->in_fill)
            inf_refill(s);
        if (s->error)
            return 0;
        uint64_t byte = 0;
        if (s->in_idx < s->in_fill) {
            byte = s->in[s->in_idx++];
        } else if (++s->overrun > 4) {
            s->error = 1;
            return 0;
        }
        s->bitbuf |= byte << s->bitcnt;
        s->bitcnt += 8;
    }
    return 1;
}

static inline uint32_t take(inflate_state *s, int n)
{
    uint32_t v = (uint32_t)(s->bitbuf & ((1ull << n) - 1));
    s->bitbuf >>= n;
    s->bitcnt -= n;
    return v;
}

// One symbol's entry (a pair of literals gives its first one alone, a short
// match comes whole).
static inline uint32_t lookup(const uint32_t *t, int root, uint64_t bits)
{
    uint32_t e = t[bits & ((1u << root) - 1)];
    if (E_IS_SHORT(e))
        return e;
    if (E_IS_EXC(e) && E_KIND(e) == K_SUB)
        e = t[E_VAL(e) + ((bits >> root) & ((1u << E_SUB_BITS(e)) - 1))];
    else if (E_IS_LIT(e) && ((e >> 8) & 3) == 2)
        e = ent_lit((int)((e >> 12) & 15), (e >> 16) & 0xFF);
    return e;
}

// ---- The dynamic block's codes ----

static int inf_dynamic(inflate_state *s)
{
    if (!need(s, 14))
        return 0;
    int hlit = (int)take(s, 5) + 257, hdist = (int)take(s, 5) + 1, hclen = (int)take(s, 4) + 4;
    if (hlit > 286 || hdist > 30)
        return 0;
    uint8_t cl[19] = {0};
    for (int i = 0; i < hclen; i++) {
        if (!need(s, 3))
            return 0;
        cl[cl_order[i]] = (uint8_t)take(s, 3);
    }
    uint32_t cltab[1 << CL_ROOT];
    if (!inf_build(cltab, 1 << CL_ROOT, CL_ROOT, cl, 19, ALPHA_PLAIN, nullptr))
        return 0;
    uint8_t lens[320];
    int total = hlit + hdist;
    for (int i = 0; i < total;) {
        if (!need(s, 7))
            return 0;
        uint32_t e = cltab[s->bitbuf & ((1u << CL_ROOT) - 1)];
        if (!E_IS_LIT(e))
            return 0;
        take(s, (int)E_BITS(e));
        int sym = (int)E_VAL(e);
        if (sym < 16) {
            lens[i++] = (uint8_t)sym;
            continue;
        }
        int rep;
        uint8_t val = 0;
        if (sym == 16) {
            if (i == 0 || !need(s, 2))
                return 0;
            val = lens[i - 1];
            rep = 3 + (int)take(s, 2);
        } else if (sym == 17) {
            if (!need(s, 3))
                return 0;
            rep = 3 + (int)take(s, 3);
        } else {
            if (!need(s, 7))
                return 0;
            rep = 11 + (int)take(s, 7);
        }
        if (i + rep > total)
            return 0;
        memset(lens + i, val, (size_t)rep);
        i += rep;
    }
    if (lens[256] == 0)
        return 0; // a block without an end code cannot end
    // The share of literals the code expects, in 1/32768: the branch between
    // literals and matches is hard to foresee in the middle of the range.
    uint32_t share = 0;
    for (int j = 0; j < 256; j++)
        share += lens[j] ? 32768u >> lens[j] : 0;
    s->mixed = share >= MIXED_LO && share <= MIXED_HI;
    s->lit_root = share > MIXED_HI ? LIT_ROOT_MANY : LIT_ROOT;
    // Short matches for the smaller root only (blocks of nearly all literals
    // have few matches).
    inf_codes lc, dc;
    const int may_short = s->lit_root == LIT_ROOT;
    if (!inf_build(s->lit_dyn, LIT_CAP, s->lit_root, lens, hlit, ALPHA_LIT, may_short ? &lc : nullptr) ||
        !inf_build(s->dist_dyn, DIST_CAP, DIST_ROOT, lens + hlit, hdist, ALPHA_DIST, may_short ? &dc : nullptr))
        return 0;
    // The loop of mixed blocks takes every match that is not short on a
    // branch of its own.
    s->shorts = SH_NONE;
    if (may_short && (s->mixed || inf_root_common<SH_SHORT>(LIT_ROOT, &lc, &dc)))
        s->shorts = SH_SHORT;
    else if (may_short && inf_root_common<SH_WHOLE>(LIT_ROOT, &lc, &dc))
        s->shorts = SH_WHOLE;
    if (s->shorts == SH_SHORT)
        inf_root_matches<SH_SHORT>(s->lit_dyn, LIT_ROOT, &lc, &dc);
    else if (s->shorts == SH_WHOLE)
        inf_root_matches<SH_WHOLE>(s->lit_dyn, LIT_ROOT, &lc, &dc);
    s->lit = s->lit_dyn;
    s->dist = s->dist_dyn;
    return 1;
}

// ---- The fast loops ----

// Copies a match in 16-byte words from a distance of 16, else in eight-byte
// ones; writes up to 32 bytes from its start or 15 past its end. A distance
// below a word repeats the bytes it has.
static inline __attribute__((always_inline)) void inf_copy_match(uint8_t *d, uint32_t len, uint32_t dist)
{
    uint8_t *end = d + len;
    const uint8_t *src = d - dist;
    uint64_t v;
    if (dist >= 16) {
        uint8_t w[16];
        memcpy(w, src, 16);
        memcpy(d, w, 16);
        memcpy(w, src + 16, 16);
        memcpy(d + 16, w, 16);
        if (len > 32) {
            d += 32;
            src += 32;
            do {
                memcpy(w, src, 16);
                memcpy(d, w, 16);
                d += 16;
                src += 16;
            } while (d < end);
        }
    } else if (dist >= 8) {
        do {
            memcpy(&v, src, 8);
            memcpy(d, &v, 8);
            d += 8;
            src += 8;
        } while (d < end);
    } else if (dist == 1) {
        v = 0x0101010101010101ull * src[0];
        do {
            memcpy(d, &v, 8);
            memcpy(d + 8, &v, 8);
            d += 16;
        } while (d < end);
    } else {
        // Each word read holds dist good bytes: step by dist.
        do {
            memcpy(&v, src, 8);
            memcpy(d, &v, 8);
            d += dist;
            src += dist;
        } while (d < end);
    }
}

// The exact copy of the checked path: byte by byte, nothing past the end.
static void inf_copy_exact(uint8_t *d, uint32_t len, uint32_t dist)
{
    const uint8_t *src = d - dist;
    for (uint32_t i = 0; i < len; i++)
        d[i] = src[i];
}

// Tops the bit buffer up with one eight-byte load: all 64 bits are input
// bits afterwards, at least 56 of them counted. The bits above the count are
// those of the next input bytes, so loading them again changes nothing. Only
// the low six bits of the count are kept up to date: whole entries are taken
// from it.
#define INF_REFILL()                                                                                                   \
    do {                                                                                                               \
        bb |= load64le(ip) << (bc & 63);                                                                               \
        ip += (~bc >> 3) & 7;                                                                                          \
        bc |= 56;                                                                                                      \
    } while (0)

#define INF_DROP(e)                                                                                                    \
    do {                                                                                                               \
        bb >>= (e)&63;                                                                                                 \
        bc -= (e);                                                                                                     \
    } while (0)

// Writes one literal or a pair (two bytes either way, in one store) and
// drops its bits.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define INF_STORE2(e)                                                                                                  \
    do {                                                                                                               \
        uint16_t two_ = (uint16_t)((e) >> 16);                                                                         \
        memcpy(op, &two_, 2);                                                                                          \
    } while (0)
#else
#define INF_STORE2(e)                                                                                                  \
    do {                                                                                                               \
        op[0] = (uint8_t)((e) >> 16);                                                                                  \
        op[1] = (uint8_t)((e) >> 24);                                                                                  \
    } while (0)
#endif
#define INF_LITERAL(e)                                                                                                 \
    do {                                                                                                               \
        INF_DROP(e);                                                                                                   \
        INF_STORE2(e);                                                                                                 \
        op += ((e) >> 8) & 3;                                                                                          \
    } while (0)

// The extra bits of an entry from the bits before its drop: the dropped
// bits above its code bits. Built for BMI2, one bzhi keeps the bits below
// the drop.
template <int Bmi2>
static inline __attribute__((always_inline)) uint32_t inf_extra_bits(uint64_t saved, uint32_t e, uint32_t code)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if constexpr (Bmi2 != 0) {
        uint64_t low;
        __asm__("bzhi %2, %1, %0" : "=r"(low) : "rm"(saved), "r"((uint64_t)(e & 63)));
        return (uint32_t)(low >> code);
    }
#endif
    return (uint32_t)((saved & ~(~0ull << (e & 63))) >> code);
}
// Of a length or distance, a short match's distance and a whole match's.
template <int Bmi2> static inline __attribute__((always_inline)) uint32_t inf_extra(uint64_t saved, uint32_t e)
{
    return inf_extra_bits<Bmi2>(saved, e, E_CODE(e));
}
template <int Bmi2> static inline __attribute__((always_inline)) uint32_t inf_short_extra(uint64_t saved, uint32_t e)
{
    return inf_extra_bits<Bmi2>(saved, e, E_SHORT_CODE(e));
}
template <int Bmi2> static inline __attribute__((always_inline)) uint32_t inf_whole_extra(uint64_t saved, uint32_t e)
{
    return inf_extra_bits<Bmi2>(saved, e, E_WHOLE_CODE(e));
}

// The number of steps that each start below both limits when a step reads
// at most in_step input bytes and writes at most out_step bytes: one count
// in the loop instead of two pointer checks.
static inline __attribute__((always_inline)) size_t inf_steps(const uint8_t *ip, const uint8_t *ilim, const uint8_t *op,
                                                              const uint8_t *olim, size_t in_step, size_t out_step)
{
    if (ip >= ilim || op >= olim)
        return 0;
    size_t a = ((size_t)(ilim - ip) + in_step - 1) / in_step, b = ((size_t)(olim - op) + out_step - 1) / out_step;
    return a < b ? a : b;
}

// The start of a fast loop: its locals from the state, or 1 at once when
// too little input or room is left. produced = (op - out) + behind: the
// history check needs no counter.
#define INF_FAST_BEGIN(root)                                                                                           \
    if (s->in_fill - s->in_idx < FAST_IN || s->out_pos >= s->flim)                                                     \
        return 1;                                                                                                      \
    const uint8_t *ip = s->in + s->in_idx;                                                                             \
    const uint8_t *const ilim = s->in + s->in_fill - 16;                                                               \
    uint64_t bb = s->bitbuf;                                                                                           \
    uint32_t bc = (uint32_t)s->bitcnt;                                                                                 \
    uint8_t *const out = s->ob;                                                                                        \
    uint8_t *op = out + s->out_pos;                                                                                    \
    uint8_t *const olim = out + s->flim;                                                                               \
    const uint32_t *const lit = s->lit, *const dist = s->dist;                                                         \
    const uint32_t lmask = (1u << (root)) - 1, dmask = (1u << DIST_ROOT) - 1;                                          \
    const uint64_t behind = s->produced - s->out_pos;                                                                  \
    const uintptr_t hist = (uintptr_t)out - behind;                                                                    \
    int ended = 0, bad = 0

// The end of a fast loop: the locals back into the state; 0 on a damaged
// stream.
#define INF_FAST_END()                                                                                                 \
    s->in_idx = (size_t)(ip - s->in);                                                                                  \
    s->bitbuf = bb;                                                                                                    \
    s->bitcnt = (int)(bc & 63);                                                                                        \
    s->out_pos = (size_t)(op - out);                                                                                   \
    s->produced = s->out_pos + behind;                                                                                 \
    if (bad)                                                                                                           \
        s->error = 1;                                                                                                  \
    if (ended)                                                                                                         \
        s->mode = M_NEW;                                                                                               \
    return !bad

// Inside a fast loop, the entry e when it is not a literal or short match:
// a longer literal code (continue), the block's end or a damaged code
// (break), else a length with its distance and the match copied (code and
// extra bits dropped together, the distance's entry taken before the length
// is worked out). is_exc tests e for a longer code or the end; refill runs
// after each entry taken for the next step.
#define INF_LONG_CODE(root, is_exc, refill)                                                                            \
    if (is_exc) {                                                                                                      \
        if (E_KIND(e) == K_SUB) {                                                                                      \
            e = lit[E_VAL(e) + ((bb >> (root)) & ((1u << E_SUB_BITS(e)) - 1))];                                        \
            if (E_IS_LIT(e)) {                                                                                         \
                INF_LITERAL(e);                                                                                        \
                e = lit[bb & lmask];                                                                                   \
                refill;                                                                                                \
                continue;                                                                                              \
            }                                                                                                          \
        }                                                                                                              \
        if (E_IS_EXC(e)) {                                                                                             \
            if (E_KIND(e) == K_END) {                                                                                  \
                INF_DROP(e);                                                                                           \
                ended = 1;                                                                                             \
            } else {                                                                                                   \
                bad = 1;                                                                                               \
            }                                                                                                          \
            break;                                                                                                     \
        }                                                                                                              \
    }                                                                                                                  \
    {                                                                                                                  \
        uint64_t saved = bb;                                                                                           \
        INF_DROP(e);                                                                                                   \
        uint32_t d = dist[bb & dmask];                                                                                 \
        uint32_t len = E_VAL(e) + inf_extra<Bmi2>(saved, e);                                                           \
        if (__builtin_expect(E_IS_EXC(d), 0)) {                                                                        \
            if (E_KIND(d) == K_SUB)                                                                                    \
                d = dist[E_VAL(d) + ((bb >> DIST_ROOT) & ((1u << E_SUB_BITS(d)) - 1))];                                \
            if (E_IS_EXC(d)) {                                                                                         \
                bad = 1;                                                                                               \
                break;                                                                                                 \
            }                                                                                                          \
        }                                                                                                              \
        saved = bb;                                                                                                    \
        INF_DROP(d);                                                                                                   \
        e = lit[bb & lmask];                                                                                           \
        refill;                                                                                                        \
        uint32_t distance = E_VAL(d) + inf_extra<Bmi2>(saved, d);                                                      \
        if (__builtin_expect(distance > (uintptr_t)op - hist, 0)) {                                                    \
            bad = 1;                                                                                                   \
            break;                                                                                                     \
        }                                                                                                              \
        inf_copy_match(op, len, distance);                                                                             \
        op += len;                                                                                                     \
    }

// Decodes symbols with no checks of the input's end while at least 16 input
// bytes (FAST_IN to start) and room for a whole match remain.
template <int Bmi2, int Root, int Short>
static inline __attribute__((always_inline)) int inf_fast_body(inflate_state *s)
{
    INF_FAST_BEGIN(Root);
    INF_REFILL();
    // At the top of the loop e is the entry of the next root index, taken
    // while at least Root input bits were in the buffer.
    uint32_t e = lit[bb & lmask];
    // The first step runs (the caller checked the room), later ones while
    // inf_steps allows: at most two refills a step, 7 bytes each.
    size_t steps = 1;
    // Short matches' entries have the literal's bit too.
    constexpr uint32_t lit_test = Short ? F_LIT | F_EXC : F_LIT;
    do {
        // One refill an iteration, at most 7 of the 16 input bytes.
        INF_REFILL();
        if ((e & lit_test) == F_LIT) {
            // Up to three root entries of 12 bits at most before the next refill.
            INF_LITERAL(e);
            e = lit[bb & lmask];
            if ((e & lit_test) == F_LIT) {
                INF_LITERAL(e);
                e = lit[bb & lmask];
                if ((e & lit_test) == F_LIT) {
                    INF_LITERAL(e);
                    e = lit[bb & lmask];
                    continue;
                }
            }
            // A length follows: the match needs a full buffer.
            INF_REFILL();
        }
        // All 64 bits are input: room for a length and a distance with their
        // extra bits (48) and the next root index.
        if (Short != SH_NONE && E_IS_SHORT(e)) {
            const uint64_t saved = bb;
            INF_DROP(e);
            const uint32_t next = lit[bb & lmask];
            uint32_t n, distance;
            if constexpr (Short == SH_WHOLE) {
                n = E_WHOLE_LEN(e);
                distance = inf_dist_base[E_WHOLE_DIST(e)] + inf_whole_extra<Bmi2>(saved, e);
            } else {
                n = E_SHORT_LEN(e);
                distance = (e >> 17) + inf_short_extra<Bmi2>(saved, e);
            }
            if (__builtin_expect(distance > (uintptr_t)op - hist, 0)) {
                bad = 1;
                break;
            }
            // A short match fits one 16-byte word, most whole ones two.
            uint8_t w[16];
            if constexpr (Short == SH_WHOLE) {
                if (__builtin_expect((distance >= 16) & (n <= 32), 1)) {
                    memcpy(w, op - distance, 16);
                    memcpy(op, w, 16);
                    memcpy(w, op - distance + 16, 16);
                    memcpy(op + 16, w, 16);
                } else {
                    inf_copy_match(op, n, distance);
                }
            } else {
                if (__builtin_expect(distance >= n, 1)) {
                    memcpy(w, op - distance, 16);
                    memcpy(op, w, 16);
                } else {
                    inf_copy_match(op, n, distance);
                }
            }
            op += n;
            e = next;
            continue;
        }
        INF_LONG_CODE(Root, __builtin_expect(E_IS_EXC(e), 0), (void)0);
    } while (--steps || (steps = inf_steps(ip, ilim, op, olim, 14, 258)) != 0);
    INF_FAST_END();
}

// The same work for blocks where matches are common and the branch between
// literals and matches is hard to foresee: a literal (or pair) and a short
// match each take one root entry, and the step has no branch between them: a
// literal is written as a match whose copy writes nothing that counts (its
// source is a block of zeros, the literal's bytes go on top). Longer codes
// and matches that need the distance table take a branch of their own. The
// next entry is loaded before the refill, from bits already in the buffer.
static const uint8_t Inf_zeros[16] = {0};
#define INF_MIXED_STEP()                                                                                               \
    do {                                                                                                               \
        /* All ones for a short match, zero for a literal. */                                                          \
        const uint64_t mm64 = (uint64_t)((int64_t)((uint64_t)e << 57) >> 63);                                          \
        const uint32_t mm = (uint32_t)mm64;                                                                            \
        const uint64_t saved = bb;                                                                                     \
        INF_DROP(e);                                                                                                   \
        const uint32_t next = lit[bb & lmask];                                                                         \
        const uint32_t n = E_SHORT_LEN(e); /* or the literal's count */                                                \
        const uint32_t distance = ((e >> 17) + inf_short_extra<Bmi2>(saved, e)) & mm;                                  \
        if (__builtin_expect(distance > (uintptr_t)op - hist, 0)) {                                                    \
            bad = 1;                                                                                                   \
            goto done;                                                                                                 \
        }                                                                                                              \
        const uint8_t *src = (const uint8_t *)(((uintptr_t)(op - distance) & mm64) | ((uintptr_t)Inf_zeros & ~mm64));  \
        uint8_t w[16];                                                                                                 \
        memcpy(w, src, 16);                                                                                            \
        memcpy(op, w, 16);                                                                                             \
        /* The literal's bytes, or two spare bytes past the match. */                                                  \
        const uint16_t two = (uint16_t)(e >> 16);                                                                      \
        memcpy(op + (16 & mm), &two, 2);                                                                               \
        /* A match that overlaps its own bytes is copied again in full. */                                             \
        if (__builtin_expect(distance - 1u < n - 1u, 0))                                                               \
            inf_copy_match(op, n, distance);                                                                           \
        op += n;                                                                                                       \
        e = next;                                                                                                      \
    } while (0)
template <int Bmi2> static inline __attribute__((always_inline)) int inf_mixed_body(inflate_state *s)
{
    INF_FAST_BEGIN(LIT_ROOT);
    INF_REFILL();
    uint32_t e = lit[bb & lmask];
    // Two steps an iteration: a literal or short match drops at most 24
    // bits, so the second one and the next root index still find input in
    // the buffer filled before the first; one refill after the second. The
    // other kinds take a branch that refills before and after them: at most
    // two refills (14 bytes) and 15 + 258 bytes written an iteration; the
    // first one reads at most 21 bytes past the start (FAST_IN).
    size_t steps = 1;
    do {
        if (__builtin_expect(!E_IS_LIT(e), 0))
            goto other;
        INF_MIXED_STEP();
        if (__builtin_expect(!E_IS_LIT(e), 0)) {
            INF_REFILL();
            goto other;
        }
        INF_MIXED_STEP();
        INF_REFILL();
        continue;
    other:
        // All 64 bits are input here, at least 56 of them counted: room for
        // a length and a distance with their extra bits (48) and the next
        // root index.
        INF_LONG_CODE(LIT_ROOT, E_IS_EXC(e), INF_REFILL());
    } while (--steps || (steps = inf_steps(ip, ilim, op, olim, 14, 15 + 258)) != 0);
done:
    INF_FAST_END();
}

// The fast loops are built without loop vectorising: GCC would otherwise
// version the short word copies of a match for it and keep the loop's
// pointers on the stack.
#if defined(__GNUC__) && !defined(__clang__)
#define INF_NO_VEC __attribute__((optimize("no-tree-loop-vectorize")))
#else
#define INF_NO_VEC
#endif

// Each loop in a function of its own, built for the shifts and masks of BMI2
// too where the processor has them (chosen when it runs): where one loop
// changes, the others keep their code.
#if defined(__x86_64__) && defined(__GNUC__)
#define INF_LOOP(name, body)                                                                                           \
    __attribute__((target("bmi2"))) INF_NO_VEC __attribute__((noinline)) static int name##_bmi2(inflate_state *s)      \
    {                                                                                                                  \
        return body<1>(s);                                                                                             \
    }                                                                                                                  \
    INF_NO_VEC __attribute__((noinline)) static int name##_plain(inflate_state *s)                                     \
    {                                                                                                                  \
        return body<0>(s);                                                                                             \
    }
#define INF_CALL(name, s) (inf_bmi2() ? name##_bmi2(s) : name##_plain(s))
static int inf_bmi2()
{
    static const int bmi2 = __builtin_cpu_supports("bmi2");
    return bmi2;
}
#else
#define INF_LOOP(name, body)                                                                                           \
    INF_NO_VEC __attribute__((noinline)) static int name##_plain(inflate_state *s)                                     \
    {                                                                                                                  \
        return body<0>(s);                                                                                             \
    }
#define INF_CALL(name, s) name##_plain(s)
#endif

template <int Bmi2> static inline __attribute__((always_inline)) int inf_few_body(inflate_state *s)
{
    return inf_fast_body<Bmi2, LIT_ROOT, 0>(s);
}
template <int Bmi2> static inline __attribute__((always_inline)) int inf_few_short_body(inflate_state *s)
{
    return inf_fast_body<Bmi2, LIT_ROOT, SH_SHORT>(s);
}
template <int Bmi2> static inline __attribute__((always_inline)) int inf_few_whole_body(inflate_state *s)
{
    return inf_fast_body<Bmi2, LIT_ROOT, SH_WHOLE>(s);
}
template <int Bmi2> static inline __attribute__((always_inline)) int inf_many_body(inflate_state *s)
{
    return inf_fast_body<Bmi2, LIT_ROOT_MANY, 0>(s);
}
INF_LOOP(inf_mixed, inf_mixed_body)
INF_LOOP(inf_few, inf_few_body)
INF_LOOP(inf_few_short, inf_few_short_body)
INF_LOOP(inf_many, inf_many_body)
INF_LOOP(inf_few_whole, inf_few_whole_body)

// The loop for the block: mixed blocks have the smaller root (their share of
// literals lies below the one that takes the larger) and short matches.
static int inf_fast(inflate_state *s)
{
    if (s->mixed)
        return INF_CALL(inf_mixed, s);
    if (s->lit_root == LIT_ROOT_MANY)
        return INF_CALL(inf_many, s);
    if (s->shorts == SH_SHORT)
        return INF_CALL(inf_few_short, s);
    if (s->shorts == SH_WHOLE)
        return INF_CALL(inf_few_whole, s);
    return INF_CALL(inf_few, s);
}

// ---- The checked path and the blocks ----

// Decodes one symbol with full checks of the input.
static void inf_slow_symbol(inflate_state *s)
{
    if (!need(s, 15))
        return;
    uint32_t e = lookup(s->lit, s->lit_root, s->bitbuf);
    uint32_t len, distance;
    if (E_IS_SHORT(e)) {
        if (!need(s, (int)E_BITS(e)))
            return;
        if (s->shorts == SH_WHOLE) {
            len = E_WHOLE_LEN(e);
            distance = inf_dist_base[E_WHOLE_DIST(e)] + (take(s, (int)E_BITS(e)) >> E_WHOLE_CODE(e));
        } else {
            len = E_SHORT_LEN(e);
            distance = (e >> 17) + (take(s, (int)E_BITS(e)) >> E_SHORT_CODE(e));
        }
        goto copy;
    }
    if (E_IS_LIT(e)) {
        if (s->mem && s->out_pos >= s->olim) {
            s->error = 1;
            return;
        }
        take(s, (int)E_BITS(e));
        s->ob[s->out_pos++] = (uint8_t)E_VAL(e);
        s->produced++;
        return;
    }
    if (E_IS_EXC(e)) {
        if (E_KIND(e) == K_END) {
            take(s, (int)E_BITS(e));
            s->mode = M_NEW;
        } else {
            s->error = 1;
        }
        return;
    }
    if (!need(s, (int)E_BITS(e)))
        return;
    len = E_VAL(e) + (take(s, (int)E_BITS(e)) >> E_CODE(e));
    if (!need(s, 15))
        return;
    {
        uint32_t d = lookup(s->dist, DIST_ROOT, s->bitbuf);
        if (E_IS_EXC(d)) {
            s->error = 1;
            return;
        }
        if (!need(s, (int)E_BITS(d)))
            return;
        distance = E_VAL(d) + (take(s, (int)E_BITS(d)) >> E_CODE(d));
    }
copy:
    if (distance > s->produced || (s->mem && len > s->olim - s->out_pos)) {
        s->error = 1;
        return;
    }
    inf_copy_exact(s->ob + s->out_pos, len, distance);
    s->out_pos += len;
    s->produced += len;
}

static void inf_stored(inflate_state *s)
{
    while (s->stored_left && s->out_pos < s->olim && s->bitcnt >= 8) {
        s->ob[s->out_pos++] = (uint8_t)take(s, 8);
        s->produced++;
        s->stored_left--;
    }
    if (s->bitcnt == 0)
        s->bitbuf = 0; // what lay above are the input bytes read next
    while (s->stored_left && s->out_pos < s->olim && !s->error) {
        if (s->in_idx == s->in_fill)
            inf_refill(s);
        if (s->error)
            return;
        size_t avail = s->in_fill - s->in_idx;
        if (avail == 0) {
            if (++s->overrun > 4) {
                s->error = 1;
                return;
            }
            s->ob[s->out_pos++] = 0;
            s->produced++;
            s->stored_left--;
            continue;
        }
        size_t n = s->stored_left;
        if (n > avail)
            n = avail;
        if (n > s->olim - s->out_pos)
            n = s->olim - s->out_pos;
        memcpy(s->ob + s->out_pos, s->in + s->in_idx, n);
        s->in_idx += n;
        s->out_pos += n;
        s->produced += n;
        s->stored_left -= (uint32_t)n;
    }
    if (s->stored_left == 0)
        s->mode = M_NEW;
    else if (s->mem && s->out_pos >= s->olim)
        s->error = 1; // does not fit the caller's buffer
}

// Decodes until the output buffer is full (streaming), the stream ends or
// fails.
static void inf_run(inflate_state *s)
{
    if (!s->mem && s->out_read == s->out_pos && s->out_pos >= OUT_SIZE) {
        memmove(s->out, s->out + s->out_pos - OUT_HIST, OUT_HIST);
        s->out_pos = s->out_read = OUT_HIST;
    }
    while (!s->error && !s->done && (s->mem || s->out_pos < OUT_SIZE)) {
        if (s->mode == M_NEW) {
            if (s->final_seen) {
                s->done = 1;
                break;
            }
            if (!need(s, 3))
                break;
            s->final_seen = (int)take(s, 1);
            uint32_t type = take(s, 2);
            if (type == 0) {
                take(s, s->bitcnt & 7);
                if (!need(s, 32))
                    break;
                uint32_t len = take(s, 16), nlen = take(s, 16);
                if (len != (~nlen & 0xFFFF)) {
                    s->error = 1;
                    break;
                }
                s->stored_left = len;
                s->mode = M_STORED;
            } else if (type == 1) {
                if (!Fixed_ready)
                    inf_fixed_build();
                s->lit = Fixed_lit;
                s->dist = Fixed_dist;
                s->mixed = 0;
                s->shorts = SH_NONE;
                s->lit_root = LIT_ROOT;
                s->mode = M_HUFF;
            } else if (type == 2) {
                if (!inf_dynamic(s)) {
                    s->error = 1;
                    break;
                }
                s->mode = M_HUFF;
            } else {
                s->error = 1;
            }
        } else if (s->mode == M_STORED) {
            inf_stored(s);
        } else {
            if (s->in_fill - s->in_idx < FAST_IN)
                inf_refill(s);
            if (s->error)
                break;
            if (s->in_fill - s->in_idx >= FAST_IN && s->out_pos < s->flim) {
                inf_fast(s);
            } else {
                inf_slow_symbol(s);
            }
        }
    }
}

// ---- Streams in memory and in files ----

static void inf_reset(inflate_state *s, int fd, int64_t pos, uint64_t comp)
{
    s->fd = fd;
    s->start = pos;
    s->comp = comp;
    s->pos = pos;
    s->comp_left = comp;
    s->in = s->inbuf;
    s->in_idx = s->in_fill = 0;
    s->bitbuf = 0;
    s->bitcnt = 0;
    s->overrun = s->error = s->final_seen = s->done = 0;
    s->mode = M_NEW;
    s->mixed = 0;
    s->shorts = SH_NONE;
    s->lit_root = LIT_ROOT;
    s->stored_left = 0;
    s->lit = s->dist = nullptr;
    s->produced = 0;
    s->out_pos = s->out_read = 0;
    s->ob = s->out;
    s->olim = s->flim = OUT_SIZE;
    s->mem = 0;
}

int64_t inst_inflate_mem(const void *src, size_t srclen, void *dst, size_t dstlen)
{
    // No buffers of its own: the output goes to dst.
    inflate_state *s = (inflate_state *)malloc(sizeof(inflate_state));
    if (!s)
        return -1;
    s->inbuf = nullptr;
    s->out = nullptr;
    inf_reset(s, -1, 0, 0);
    s->in = (const uint8_t *)src;
    s->in_fill = srclen;
    s->ob = (uint8_t *)dst;
    s->olim = dstlen;
    s->flim = dstlen > OUT_SLACK ? dstlen - OUT_SLACK : 0;
    s->mem = 1;
    inf_run(s);
    int64_t result = s->done && !s->error ? (int64_t)s->out_pos : -1;
    free(s);
    return result;
}

inflate_state *inst_inflate_open(int fd, int64_t pos, uint64_t comp)
{
    inflate_state *s = (inflate_state *)malloc(sizeof(inflate_state));
    uint8_t *in = s ? (uint8_t *)malloc(IN_SIZE) : nullptr;
    uint8_t *out = in ? (uint8_t *)malloc(OUT_SIZE + OUT_SLACK) : nullptr;
    if (!out) {
        free(in);
        free(s);
        return nullptr;
    }
    s->inbuf = in;
    s->out = out;
    inf_reset(s, fd, pos, comp);
    return s;
}

void inst_inflate_rewind(inflate_state *s)
{
    inf_reset(s, s->fd, s->start, s->comp);
}

void inst_inflate_close(inflate_state *s)
{
    free(s->inbuf);
    free(s->out);
    free(s);
}

size_t inst_inflate_next(inflate_state *s, size_t max, const uint8_t **out)
{
    if (s->out_read == s->out_pos)
        inf_run(s);
    if (s->error)
        return 0;
    size_t n = s->out_pos - s->out_read;
    if (n > max)
        n = max;
    *out = s->out + s->out_read;
    s->out_read += n;
    return n;
}
