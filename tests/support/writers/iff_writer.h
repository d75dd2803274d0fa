#pragma once
// Writer of IFF FORM pictures (PBM and ILBM) for tests: big-endian chunks,
// ByteRun1 rows and bit planes.
#include <cstdint>
#include <string>
#include <vector>

struct IffImage {
    std::string form = "PBM "; // "PBM " or "ILBM"
    int w = 0, h = 0;
    int planes = 8; // ILBM bit planes (PBM: written in the header only)
    int masking = 0;
    int compression = 1; // 0 none, 1 ByteRun1
    int transparent = 0;
    std::vector<uint8_t> pixels; // w x h palette indices
    std::vector<uint8_t> cmap;   // 8-bit red, green, blue triplets; empty: no CMAP
};

// Big-endian building blocks.
void iff_put16(std::vector<uint8_t> &out, uint32_t v);
void iff_put32(std::vector<uint8_t> &out, uint32_t v);
// A chunk: id, length, data and a pad byte when the length is odd.
std::vector<uint8_t> iff_chunk(const std::string &id, const std::vector<uint8_t> &data);
// "FORM", the length, the type and the chunks.
std::vector<uint8_t> iff_form(const std::string &type, const std::vector<std::vector<uint8_t>> &chunks);
// The 20 bytes of a bitmap header.
std::vector<uint8_t> iff_bmhd(int w, int h, int planes, int masking, int compression, int transparent);
// ByteRun1 (PackBits) of one row of bytes.
std::vector<uint8_t> iff_byterun1(const uint8_t *row, size_t n);
// The BODY data of a picture: rows of one byte per pixel (PBM) or of bit
// planes of (w + 7) / 8 bytes (ILBM); a row of odd byte count carries a pad
// byte (a copy of its last byte) when compressed, and PBM rows of odd width
// stored plainly carry one pad byte; with masking 1 a mask plane of ones
// follows each row's planes.
std::vector<uint8_t> iff_body(const IffImage &img);
// The whole file: BMHD, CMAP (when given) and BODY.
std::vector<uint8_t> iff_write(const IffImage &img);
