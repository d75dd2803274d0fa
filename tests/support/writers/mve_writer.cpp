// MVE movies for tests and the fixture.
#include "tests/support/writers/mve_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/lang_writers.h"
#include "tests/support/writers/m1v_writer.h"

// "Vostremar MVE File", 0x1A 0x00, then 26, 0x0100 and 0x1133.
static const uint8_t Header[26] = {'V', 'o', 's', 't', 'r', 'e',  'm',  'a',  'r',  ' ',  'M',  'V',  'E',
                                   ' ', 'F', 'i', 'l', 'e', 0x1A, 0x00, 0x1A, 0x00, 0x00, 0x01, 0x33, 0x11};

// The writer works in two stages: op gathers opcodes in chunk, and end_chunk moves them into out,
// which starts with the file header. Opcodes after the last end_chunk never reach out.
MveWriter::MveWriter() : out(Header, Header + sizeof Header) {}

MveWriter &MveWriter::op(int number, int version, const std::vector<uint8_t> &data)
{
    ByteWriter w;
    w.u16((uint32_t)data.size()).u8((uint32_t)number).u8((uint32_t)version).bytes(data);
    chunk.insert(chunk.end(), w.b.begin(), w.b.end());
    return *this;
}

MveWriter &MveWriter::end_chunk(int type)
{
    // The chunk length is a 16-bit field and counts the opcode headers too, so a larger chunk
    // could not be described; the program stops rather than write a broken movie.
    if (chunk.size() > 0xFFFF) {
        std::fprintf(stderr, "mve writer: a chunk of %zu bytes\n", chunk.size());
        std::abort();
    }
    ByteWriter w;
    w.u16((uint32_t)chunk.size()).u16((uint32_t)type).bytes(chunk);
    out.insert(out.end(), w.b.begin(), w.b.end());
    chunk.clear();
    return *this;
}

MveWriter &MveWriter::timer(uint32_t rate, uint16_t subdiv)
{
    ByteWriter w;
    w.u32(rate).u16(subdiv);
    return op(0x02, 0, w.b);
}

MveWriter &MveWriter::sound_setup(int version, uint16_t flags, uint16_t rate)
{
    ByteWriter w;
    w.u16(0).u16(flags).u16(rate).u16(0);
    return op(0x03, version, w.b);
}

MveWriter &MveWriter::video_setup(int bw, int bh, int version, int truecolour)
{
    ByteWriter w;
    w.u16((uint32_t)bw).u16((uint32_t)bh).u16(1).u16((uint32_t)truecolour);
    return op(0x05, version, w.b);
}

MveWriter &MveWriter::palette(int first, const std::vector<uint8_t> &rgb)
{
    ByteWriter w;
    w.u16((uint32_t)first).u16((uint32_t)(rgb.size() / 3)).bytes(rgb);
    return op(0x0C, 0, w.b);
}

MveWriter &MveWriter::map(const std::vector<uint8_t> &nibbles)
{
    // Two blocks share a byte, the earlier one in the low half: nibbles 1 and 14 become 0xE1. An
    // odd count leaves the last high half 0.
    std::vector<uint8_t> m((nibbles.size() + 1) / 2);
    for (size_t i = 0; i < nibbles.size(); i++)
        m[i / 2] |= (uint8_t)((nibbles[i] & 15) << ((i & 1) * 4));
    return op(0x0F, 0, m);
}

std::vector<uint8_t> mve_picture_data(uint16_t flags, const std::vector<uint8_t> &blocks)
{
    ByteWriter w;
    w.zeros(12).u16(flags).bytes(blocks);
    return w.b;
}

// flags must match how the block data were made: mve_test_movie sends 1 for exactly the pictures
// it encodes with swap.
MveWriter &MveWriter::picture(uint16_t flags, const std::vector<uint8_t> &blocks)
{
    return op(0x11, 0, mve_picture_data(flags, blocks));
}

MveWriter &MveWriter::show()
{
    return op(0x07, 0, {});
}

MveWriter &MveWriter::sound(uint16_t mask, uint16_t decoded_len, const std::vector<uint8_t> &bytes)
{
    ByteWriter w;
    w.u16(0).u16(mask).u16(decoded_len).bytes(bytes);
    return op(0x08, 0, w.b);
}

MveWriter &MveWriter::silence(uint16_t mask, uint16_t len)
{
    ByteWriter w;
    w.u16(0).u16(mask).u16(len);
    return op(0x09, 0, w.b);
}

MveWriter &MveWriter::end()
{
    return op(0x00, 0, {});
}

// ---- pictures ----

void MvePictures::setup(int bw, int bh)
{
    // Sizes arrive in 8 x 8 blocks and are kept in pixels, one byte each. Both pictures start at
    // colour 0, so a copy from a picture not yet drawn has a known result.
    w = bw * 8;
    h = bh * 8;
    pic[0].assign((size_t)w * h, 0);
    pic[1].assign((size_t)w * h, 0);
    cur = 0;
}

// A linear congruential generator, so a seed fixes its sequence. The shift drops the low bits,
// which repeat soonest, and leaves 24-bit results; callers join several to fill 32 or 64 bits.
struct Rng {
    uint32_t s;
    uint32_t next()
    {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    uint8_t byte() { return (uint8_t)next(); }
};

int mve_forms(int enc)
{
    switch (enc) {
    case 7: return 2;
    case 8: return 3;
    case 9: return 4;
    case 10: return 3;
    default: return 1;
    }
}

// Two different colours with a <= b (or a > b when `greater`).
static void pair(Rng &r, bool greater, uint8_t *a, uint8_t *b)
{
    uint8_t x = r.byte(), y = r.byte();
    // The two must differ, or the greater order could not be met. 255 + 1 wraps to 0, which still
    // differs: 255, 255 becomes 255, 0, and then 0, 255 when greater is false.
    if (x == y)
        y = (uint8_t)(x + 1);
    if ((x > y) != greater)
        std::swap(x, y);
    *a = x;
    *b = y;
}

static void put_bits(ByteWriter &w, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        w.u8((uint32_t)(v >> (8 * i)));
}

// The block data and pixels of one drawing block (encodings 7 to 15).
static std::vector<uint8_t> mve_draw_block(int enc, int form, uint32_t seed, uint8_t px[64])
{
    // Encoding and form are mixed into the seed so that each kind of block draws its own numbers.
    // Every choice goes two ways, into w as data and into px as the pixels it stands for, so the
    // two must change together. No form number is written: where an encoding has several forms,
    // the order inside the colour pairs tells them apart.
    Rng r{seed * 2654435761u + (uint32_t)enc * 97 + (uint32_t)form};
    ByteWriter w;
    auto at = [&](int c, int row) -> uint8_t & { return px[row * 8 + c]; };
    switch (enc) {
    case 7: {
        uint8_t p[2];
        pair(r, form == 1, &p[0], &p[1]);
        w.u8(p[0]).u8(p[1]);
        if (form == 0) {
            for (int row = 0; row < 8; row++) {
                uint8_t f = r.byte();
                w.u8(f);
                for (int c = 0; c < 8; c++)
                    at(c, row) = p[(f >> c) & 1];
            }
        } else {
            // Form 1 has one bit for each 2 x 2 square: bit 6 colours columns 4 and 5 of rows 2
            // and 3.
            uint32_t f = r.next() & 0xFFFF;
            w.u16(f);
            for (int k = 0; k < 16; k++)
                for (int i = 0; i < 4; i++)
                    at(2 * (k % 4) + (i & 1), 2 * (k / 4) + (i >> 1)) = p[(f >> k) & 1];
        }
        break;
    }
    case 8:
        if (form == 0) {
            // Each 4 x 4 quarter brings its own pair and 16 bits. Just the first pair's order
            // marks the form, so later pairs may come in any order or be equal.
            for (int q = 0; q < 4; q++) {
                uint8_t p[2];
                if (q == 0)
                    pair(r, false, &p[0], &p[1]);
                else {
                    p[0] = r.byte();
                    p[1] = r.byte();
                }
                uint32_t f = r.next() & 0xFFFF;
                w.u8(p[0]).u8(p[1]).u16(f);
                int ox = (q / 2) * 4, oy = (q % 2) * 4; // TL, BL, TR, BR
                for (int k = 0; k < 16; k++)
                    at(ox + k % 4, oy + k / 4) = p[(f >> k) & 1];
            }
        } else {
            uint8_t p[4];
            // A falling first pair marks the split into halves; the second pair then picks left
            // and right (form 1, rising) or top and bottom (form 2, falling).
            pair(r, true, &p[0], &p[1]);
            pair(r, form == 2, &p[2], &p[3]);
            uint32_t a = r.next() ^ (r.next() << 16), b = r.next() ^ (r.next() << 16);
            w.u8(p[0]).u8(p[1]).u32(a).u8(p[2]).u8(p[3]).u32(b);
            for (int k = 0; k < 32; k++) {
                if (form == 1) {
                    at(k % 4, k / 4) = p[(a >> k) & 1];
                    at(4 + k % 4, k / 4) = p[2 + ((b >> k) & 1)];
                } else {
                    at(k % 8, k / 8) = p[(a >> k) & 1];
                    at(k % 8, 4 + k / 8) = p[2 + ((b >> k) & 1)];
                }
            }
        }
        break;
    case 9: {
        uint8_t p[4];
        // Two orders give four forms: rising and rising is 0, rising and falling 1, falling and
        // rising 2, falling and falling 3.
        pair(r, form >= 2, &p[0], &p[1]);
        pair(r, form == 1 || form == 3, &p[2], &p[3]);
        w.u8(p[0]).u8(p[1]).u8(p[2]).u8(p[3]);
        uint64_t f = ((uint64_t)r.next() << 40) ^ ((uint64_t)r.next() << 20) ^ r.next();
        if (form == 0) {
            for (int row = 0; row < 8; row++) {
                // Two bits choose one of four colours, so a row takes 16. Without the fresh number
                // mixed in, each row would be a shifted copy of the one before.
                uint32_t v = (uint32_t)(f >> (row * 2)) & 0xFFFF;
                v ^= r.next() & 0xFFFF;
                w.u16(v);
                for (int c = 0; c < 8; c++)
                    at(c, row) = p[(v >> (2 * c)) & 3];
            }
        } else if (form == 1) {
            uint32_t v = (uint32_t)f;
            w.u32(v);
            for (int k = 0; k < 16; k++)
                for (int i = 0; i < 4; i++)
                    at(2 * (k % 4) + (i & 1), 2 * (k / 4) + (i >> 1)) = p[(v >> (2 * k)) & 3];
        } else {
            put_bits(w, f, 8);
            // Each 2-bit choice covers two pixels, side by side in form 2 and one above the other
            // in form 3. Choice 5 lands on columns 2 and 3 of row 1 in form 2, and on column 5 of
            // rows 0 and 1 in form 3.
            for (int k = 0; k < 32; k++) {
                uint8_t v = p[(f >> (2 * k)) & 3];
                if (form == 2)
                    at(2 * (k % 4), k / 4) = at(2 * (k % 4) + 1, k / 4) = v;
                else
                    at(k % 8, 2 * (k / 8)) = at(k % 8, 2 * (k / 8) + 1) = v;
            }
        }
        break;
    }
    case 10:
        if (form == 0) {
            for (int q = 0; q < 4; q++) {
                uint8_t p[4];
                if (q == 0)
                    pair(r, false, &p[0], &p[1]);
                else {
                    p[0] = r.byte();
                    p[1] = r.byte();
                }
                p[2] = r.byte();
                p[3] = r.byte();
                uint32_t f = r.next() ^ (r.next() << 16);
                w.u8(p[0]).u8(p[1]).u8(p[2]).u8(p[3]).u32(f);
                int ox = (q / 2) * 4, oy = (q % 2) * 4;
                for (int k = 0; k < 16; k++)
                    at(ox + k % 4, oy + k / 4) = p[(f >> (2 * k)) & 3];
            }
        } else {
            uint8_t p[8];
            // As in encoding 8, a falling first pair rules out form 0, and the order of the fifth
            // and sixth colours picks the kind of halves.
            pair(r, true, &p[0], &p[1]);
            p[2] = r.byte();
            p[3] = r.byte();
            pair(r, form == 2, &p[4], &p[5]);
            p[6] = r.byte();
            p[7] = r.byte();
            uint64_t a = ((uint64_t)r.next() << 40) ^ ((uint64_t)r.next() << 20) ^ r.next();
            uint64_t b = ((uint64_t)r.next() << 40) ^ ((uint64_t)r.next() << 20) ^ r.next();
            w.u8(p[0]).u8(p[1]).u8(p[2]).u8(p[3]);
            put_bits(w, a, 8);
            w.u8(p[4]).u8(p[5]).u8(p[6]).u8(p[7]);
            put_bits(w, b, 8);
            for (int k = 0; k < 32; k++) {
                uint8_t va = p[(a >> (2 * k)) & 3], vb = p[4 + ((b >> (2 * k)) & 3)];
                if (form == 1) {
                    at(k % 4, k / 4) = va;
                    at(4 + k % 4, k / 4) = vb;
                } else {
                    at(k % 8, k / 8) = va;
                    at(k % 8, 4 + k / 8) = vb;
                }
            }
        }
        break;
    case 11:
        for (int i = 0; i < 64; i++) {
            px[i] = r.byte();
            w.u8(px[i]);
        }
        break;
    case 12:
        for (int k = 0; k < 16; k++) {
            uint8_t v = r.byte();
            w.u8(v);
            for (int i = 0; i < 4; i++)
                at(2 * (k % 4) + (i & 1), 2 * (k / 4) + (i >> 1)) = v;
        }
        break;
    case 13:
        // Quarters run along the rows here, whereas encodings 8 and 10 go down the columns; the
        // wrong order would exchange the top right and bottom left.
        for (int q = 0; q < 4; q++) {
            uint8_t v = r.byte();
            w.u8(v);
            int ox = (q % 2) * 4, oy = (q / 2) * 4; // TL, TR, BL, BR
            for (int i = 0; i < 16; i++)
                at(ox + i % 4, oy + i / 4) = v;
        }
        break;
    case 14: {
        uint8_t v = r.byte();
        w.u8(v);
        std::memset(px, v, 64);
        break;
    }
    case 15: {
        uint8_t a = r.byte(), b = r.byte();
        w.u8(a).u8(b);
        for (int row = 0; row < 8; row++)
            for (int c = 0; c < 8; c++)
                at(c, row) = (c + row) % 2 ? b : a;
        break;
    }
    default: break;
    }
    return w.b;
}

// The copy of a block at (x + dx, y + dy) of src into dst, when inside.
static void model_copy(MvePictures &m, std::vector<uint8_t> &dst, const std::vector<uint8_t> &src, int x, int y, int dx,
                       int dy)
{
    // A source that sticks out of the picture leaves dst as it was, though the caller has already
    // put the block's offset bytes in the data.
    int sx = x + dx, sy = y + dy;
    if (sx < 0 || sy < 0 || sx + 8 > m.w || sy + 8 > m.h)
        return;
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++)
            dst[(size_t)(y + r) * m.w + x + c] = src[(size_t)(sy + r) * m.w + sx + c];
}

void mve_encode_picture(MvePictures &m, int swap, const std::vector<MveBlock> &blocks, uint32_t seed,
                        std::vector<uint8_t> *nibbles, std::vector<uint8_t> *data)
{
    // After the swap, cur holds the picture from two steps back and prev the last one drawn.
    // Without a swap the last picture is drawn over.
    if (swap)
        m.cur ^= 1;
    std::vector<uint8_t> &cur = m.pic[m.cur];
    const std::vector<uint8_t> &prev = m.pic[m.cur ^ 1];
    nibbles->clear();
    data->clear();
    size_t i = 0;
    for (int y = 0; y < m.h; y += 8)
        for (int x = 0; x < m.w; x += 8, i++) {
            // Places past the list's end get encoding 1, which adds no data and leaves the block
            // as cur holds it.
            MveBlock b = i < blocks.size() ? blocks[i] : MveBlock{1};
            nibbles->push_back((uint8_t)b.enc);
            switch (b.enc) {
            case 0: model_copy(m, cur, prev, x, y, 0, 0); break;
            case 1:
            case 6: break;
            case 2:
            case 3: {
                int dx, dy;
                // One byte packs an offset of at least 8 pixels along one axis, so source and
                // target in the same picture never overlap. Below 56 it gives dx 8 to 14 and dy 0
                // to 7; from there dx is -14 to 14 and dy 8 to 14. Byte 60 gives (-10, 8), which
                // encoding 3 turns into (10, -8).
                if (b.b < 56) {
                    dx = 8 + b.b % 7;
                    dy = b.b / 7;
                } else {
                    dx = -14 + (b.b - 56) % 29;
                    dy = 8 + (b.b - 56) / 29;
                }
                // Blocks are drawn in rows from the top, so encoding 3 copies from blocks already
                // done in this picture, while encoding 2 reads what cur held before.
                if (b.enc == 3) {
                    dx = -dx;
                    dy = -dy;
                }
                data->push_back((uint8_t)b.b);
                model_copy(m, cur, cur, x, y, dx, dy);
                break;
            }
            case 4:
                data->push_back((uint8_t)b.b);
                // The low four bits hold dx + 8 and the high four dy + 8: 0x79 copies from one
                // pixel right and one up.
                model_copy(m, cur, prev, x, y, (b.b & 15) - 8, (b.b >> 4) - 8);
                break;
            case 5:
                // The data keep one signed byte per offset but the model uses the full ints, so dx
                // and dy must lie in -128 to 127 for both to agree.
                data->push_back((uint8_t)(int8_t)b.dx);
                data->push_back((uint8_t)(int8_t)b.dy);
                model_copy(m, cur, prev, x, y, b.dx, b.dy);
                break;
            default: {
                uint8_t px[64];
                std::vector<uint8_t> bytes = mve_draw_block(b.enc, b.form, seed + (uint32_t)i * 7919u, px);
                data->insert(data->end(), bytes.begin(), bytes.end());
                for (int r = 0; r < 8; r++)
                    std::memcpy(&cur[(size_t)(y + r) * m.w + x], px + r * 8, 8);
                break;
            }
            }
        }
}

// A palette of 256 entries (6-bit) made from a seed.
static std::vector<uint8_t> mve_test_palette(uint32_t seed)
{
    Rng r{seed};
    std::vector<uint8_t> p(768);
    for (uint8_t &v : p)
        v = (uint8_t)(r.next() % 64);
    return p;
}

// ---- whole movies ----

// The most bytes an encoding's block data take.
static int block_cost(const MveBlock &b)
{
    static const int cost[16] = {0, 0, 1, 1, 1, 2, 0, 10, 12, 20, 32, 64, 16, 4, 1, 2};
    return cost[b.enc & 15];
}

// Blocks of one picture of a test movie: every encoding and form in turn,
// cheaper ones once the picture's data near the 64 KB an opcode holds.
static std::vector<MveBlock> movie_blocks(int bw, int bh, int frame, uint32_t seed)
{
    static const MveBlock kinds[] = {
        {0},    {1},    {2, 0, 3}, {3, 0, 60}, {4, 0, 0x79}, {5, 0, 0, -8, 8}, {6},     {7, 0},  {7, 1},  {8, 0},
        {8, 1}, {8, 2}, {9, 0},    {9, 1},     {9, 2},       {9, 3},           {10, 0}, {10, 1}, {10, 2}, {11},
        {12},   {13},   {14},      {15},
    };
    const int n = (int)(sizeof kinds / sizeof kinds[0]);
    std::vector<MveBlock> v;
    Rng r{seed ^ (uint32_t)frame * 31337u};
    // The block map, the opcode headers and 14 leading bytes of the picture share a chunk with
    // these data, so the budget has to stay below 65535. At 80 x 60 blocks the map alone takes
    // 2400 bytes.
    int budget = 60000;
    for (int i = 0; i < bw * bh; i++) {
        // Before the budget check, the first picture takes one raw block in three and single
        // colours otherwise. Later ones step through the 24 kinds, shifted by 5 a frame and by up
        // to 2 at random.
        MveBlock b = frame == 0 ? MveBlock{i % 3 ? 14 : 11} : kinds[(i + frame * 5 + (int)(r.next() % 3)) % n];
        int left = bw * bh - i;
        // A block is made cheap when it costs over five times the average left per block, or when
        // it would leave less than a byte for each later one. With 4800 blocks the limit starts at
        // 60000 * 5 / 4800 = 62, so a raw block of 64 is refused at first.
        if (block_cost(b) > budget * 5 / left || block_cost(b) + left - 1 > budget)
            b = MveBlock{(i + frame) % 2 ? 14 : 0};
        budget -= block_cost(b);
        v.push_back(b);
    }
    return v;
}

// DPCM bytes of a gentle stereo tone, n frames after the two start values.
static std::vector<uint8_t> tone_dpcm(int frames, uint32_t seed)
{
    ByteWriter w;
    w.i16(0).i16(0);
    Rng r{seed};
    for (int i = 1; i < frames; i++) {
        w.u8(r.next() % 16);
        w.u8(256 - r.next() % 16);
    }
    return w.b;
}

// Setup, palette and one frame's worth of sound come first, then a sound chunk and a picture chunk
// for each frame. shown gains one picture per frame and is not cleared; shown and palette may be
// null.
std::vector<uint8_t> mve_test_movie(int bw, int bh, int frames, uint32_t seed, std::vector<std::vector<uint8_t>> *shown,
                                    std::vector<uint8_t> *palette)
{
    MveWriter w;
    std::vector<uint8_t> pal = mve_test_palette(seed);
    // 15 frames a second: 66666 us = 4444 x 15 (+ rounding).
    w.timer(4444, 15).sound_setup(1, 1 | 2 | 4, 22050).end_chunk();
    w.video_setup(bw, bh).palette(0, pal).end_chunk();
    const int sound_per_frame = 22050 / 15;
    // Sound ahead of the pictures, as the game's movies carry it.
    w.sound(1, (uint16_t)(sound_per_frame * 4), tone_dpcm(sound_per_frame, seed)).end_chunk();
    MvePictures m;
    m.setup(bw, bh);
    for (int f = 0; f < frames; f++) {
        std::vector<uint8_t> nib, data;
        mve_encode_picture(m, f > 0, movie_blocks(bw, bh, f, seed), seed + (uint32_t)f, &nib, &data);
        w.sound(1, (uint16_t)(sound_per_frame * 4), tone_dpcm(sound_per_frame, seed + (uint32_t)f + 1));
        if (f % 4 == 3)
            w.silence(1, 400);
        w.end_chunk();
        w.map(nib).picture(f > 0 ? 1 : 0, data).show().end_chunk();
        if (shown)
            shown->push_back(m.shown());
    }
    w.end().end_chunk();
    if (palette)
        *palette = pal;
    return w.out;
}

// ---- the fixture ----

struct FixtureMovie {
    const char *name;
    int bw, bh, frames;
    uint32_t seed;
};
static const FixtureMovie Fixture_movies[] = {
    {"LOGO22S.MVE", 40, 25, 2, 22}, {"INTRO2.MVE", 40, 25, 2, 2},    {"TLOGOS.MVE", 80, 60, 2, 7},
    {"FLAM1.MVE", 40, 25, 12, 1},   {"CREDITV1.MVE", 80, 60, 4, 30},
};

// Builds the movie anew from its table row, so a test can get the pictures and palette behind the
// written file. An unknown name gives an empty vector and leaves shown and palette alone.
std::vector<uint8_t> fixture_movie(const std::string &name, std::vector<std::vector<uint8_t>> *shown,
                                   std::vector<uint8_t> *palette)
{
    for (const FixtureMovie &m : Fixture_movies)
        if (name == m.name)
            return mve_test_movie(m.bw, m.bh, m.frames, m.seed, shown, palette);
    return {};
}

void write_fixture_movies(const std::string &data_dir)
{
    // The title movies lie in a data folder of their own, so that a game
    // run on the fixture starts without them unless a test adds it.
    for (const FixtureMovie &m : Fixture_movies) {
        bool title = std::string(m.name) != "FLAM1.MVE" && std::string(m.name) != "CREDITV1.MVE";
        write_file(data_dir + (title ? "/../movies/" : "/") + m.name, fixture_movie(m.name));
        // A copy left in the data folder by an earlier run would still be found there; removing a
        // file that does not exist is no error.
        if (title)
            std::filesystem::remove(data_dir + "/" + m.name);
    }
    // The upscaled flame movie (twice the size) has six pictures of the
    // twelve: from the seventh on the 8-bit pictures show.
    std::vector<M1vColour> colours;
    // The steps stay inside a byte: y goes from 40 to 190, cb from 100 to 150 and cr from 160 down
    // to 110.
    for (int i = 0; i < 6; i++)
        colours.push_back({(uint8_t)(40 + i * 30), (uint8_t)(100 + i * 10), (uint8_t)(160 - i * 10)});
    write_file(data_dir + "/../hdmovie/FLAM1.m1v", m1v_flat(640, 400, colours));
    write_file(data_dir + "/lang/FLAM1.es.srt", srt_cue(1, srt_timing(0, 400), {"Las llamas", "del mago"}) +
                                                    srt_cue(2, srt_timing(500, 700), {"Fuego"}));
}
