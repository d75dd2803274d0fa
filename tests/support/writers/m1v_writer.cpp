// MPEG-1 intra pictures of flat colours.
#include "tests/support/writers/m1v_writer.h"

#include <cstddef>

namespace {

// Packs bits into bytes from the highest bit down. With used at 0 the next put opens a new zero
// byte, so put(5, 3) on an empty writer leaves 0xA0.
struct BitWriter {
    std::vector<uint8_t> b;
    int used = 0; // bits of the last byte
    void put(uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; i--) {
            if (used == 0)
                b.push_back(0);
            if ((v >> i) & 1)
                b.back() |= (uint8_t)(0x80 >> used);
            used = (used + 1) & 7;
        }
    }
    // The open byte's unwritten bits are already zero, so closing it takes no more than this.
    void align() { used = 0; }
    void start_code(uint8_t code)
    {
        align();
        b.push_back(0);
        b.push_back(0);
        b.push_back(1);
        b.push_back(code);
    }
};

struct Vlc {
    uint32_t code;
    int len;
};
const Vlc Dc_luma[9] = {{4, 3}, {0, 2}, {1, 2}, {5, 3}, {6, 3}, {14, 4}, {30, 5}, {62, 6}, {126, 7}};
const Vlc Dc_chroma[9] = {{0, 2}, {1, 2}, {2, 2}, {6, 3}, {14, 4}, {30, 5}, {62, 6}, {126, 7}, {254, 8}};

void dc(BitWriter &w, const Vlc *table, int diff)
{
    // size is the number of bits in the magnitude. A difference of -28 has size 5 and is sent as
    // -28 + 31 = 3, in bits 00011; the leading 0 marks it negative. The tables end at size 8,
    // which covers the -128 to 127 that m1v_flat passes.
    int mag = diff < 0 ? -diff : diff, size = 0;
    while (mag >> size)
        size++;
    w.put(table[size].code, table[size].len);
    if (size)
        w.put((uint32_t)(diff > 0 ? diff : diff + (1 << size) - 1), size);
    w.put(2, 2); // end of block
}

} // namespace

std::vector<uint8_t> m1v_flat(int w, int h, const std::vector<M1vColour> &pictures)
{
    BitWriter s;
    s.start_code(0xB3);
    s.put((uint32_t)w, 12);
    s.put((uint32_t)h, 12);
    s.put(1, 4);        // square pixels
    s.put(3, 4);        // 25 pictures a second
    s.put(0x3FFFF, 18); // variable bit rate
    s.put(1, 1);
    s.put(20, 10); // buffer size
    s.put(0, 3);   // no constraints flag, default matrices
    s.start_code(0xB8);
    s.put(0, 1);
    s.put(0, 5);
    s.put(0, 6);
    s.put(1, 1);
    s.put(0, 6);
    s.put(0, 6);
    s.put(1, 1); // closed
    s.put(0, 1);
    for (size_t n = 0; n < pictures.size(); n++) {
        const M1vColour &c = pictures[n];
        s.start_code(0x00);
        s.put((uint32_t)n & 1023, 10);
        s.put(1, 3); // I-picture
        s.put(0xFFFF, 16);
        s.put(0, 1);
        for (int row = 0; row < h / 16; row++) {
            s.start_code((uint8_t)(row + 1));
            s.put(8, 5); // quantiser scale
            s.put(0, 1);
            for (int col = 0; col < w / 16; col++) {
                s.put(1, 1); // address increment 1
                s.put(1, 1); // intra
                // A slice starts with its DC predictors at mid-grey 128, so the first luma block
                // and the first block of each chroma carry the whole offset, and every later
                // difference is 0.
                for (int k = 0; k < 4; k++)
                    dc(s, Dc_luma, col == 0 && k == 0 ? c.y - 128 : 0);
                dc(s, Dc_chroma, col == 0 ? c.cb - 128 : 0);
                dc(s, Dc_chroma, col == 0 ? c.cr - 128 : 0);
            }
        }
    }
    s.start_code(0xB7);
    return s.b;
}
