#pragma once
// A small MPEG-1 video writer: intra-only pictures of one flat colour each
// (every block a DC value alone), enough for a decoder to give exact
// pictures back.
#include <cstdint>
#include <vector>

struct M1vColour {
    uint8_t y, cb, cr;
};

// An elementary stream of w x h (multiples of 16) at 25 pictures a second,
// one I-picture per colour, closed with the sequence end code.
std::vector<uint8_t> m1v_flat(int w, int h, const std::vector<M1vColour> &pictures);
