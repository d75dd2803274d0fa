#pragma once
// ACM streams for tests: a bit writer, the header, and an encoder that runs
// the lifting passes forward (the decoder's passes undone in reverse order)
// and codes each column with one of the format's fillers.
#include <cstdint>
#include <vector>

// Bits least significant first, as the decoder reads them.
struct AcmBits {
    std::vector<uint8_t> b;
    uint32_t acc = 0;
    int count = 0;
    AcmBits &put(uint32_t v, int bits);
    // The bytes, the last one padded with zero bits.
    std::vector<uint8_t> done();
};

std::vector<uint8_t> acm_header(int32_t samples, int channels, int rate, int levels, int rows);

struct acm_coding {
    int levels = 0;
    int rows = 16;
    int val = 1;     // the blocks' amplitude step
    int filler = -1; // -1: a column of zeros takes code 0, any other the next code in turn that fits it;
                     // else this code where it fits, 16 where not
};

// Codes block values (what the decoder's passes yield, before its shift by
// levels; the last block is padded with zeros) as a stream of `samples`
// values (-1: all). Empty when a coefficient is no multiple of val or does not
// fit a 16-bit code.
std::vector<uint8_t> acm_encode_values(const std::vector<int32_t> &values, int channels, int rate,
                                       const acm_coding &coding, int32_t samples = -1);
// 16-bit samples as a stream of levels 0 (no transform).
std::vector<uint8_t> acm_encode(const std::vector<int16_t> &samples, int channels, int rate, int rows = 16,
                                int filler = -1);
// Block values whose coefficients are coefs (whole blocks of rows << levels),
// by the decoder's passes: the writer's own copy of them.
std::vector<int32_t> acm_values_of(const std::vector<int32_t> &coefs, int levels, int rows);
// What the decoder gives for block values: v >> levels, clamped to 16 bits.
std::vector<int16_t> acm_samples_of(const std::vector<int32_t> &values, int levels, int32_t samples = -1);
// Coefficients of varied sizes for whole blocks: columns of zeros, of -1..1,
// -2..2, ... -5..5 and of wider ranges, so that every filler gets its turn.
std::vector<int32_t> acm_test_coefficients(int blocks, int levels, int rows, uint32_t seed);
