#pragma once
// Little-endian byte writer for test data, written field by field.
#include <cstdint>
#include <string>
#include <vector>

struct ByteWriter {
    std::vector<uint8_t> b;

    ByteWriter &u8(uint32_t v)
    {
        b.push_back((uint8_t)v);
        return *this;
    }
    ByteWriter &u16(uint32_t v)
    {
        u8(v);
        u8(v >> 8);
        return *this;
    }
    ByteWriter &u32(uint32_t v)
    {
        u16(v);
        u16(v >> 16);
        return *this;
    }
    ByteWriter &i16(int32_t v) { return u16((uint32_t)v); }
    ByteWriter &i32(int32_t v) { return u32((uint32_t)v); }
    ByteWriter &bytes(const void *p, size_t n);
    ByteWriter &bytes(const std::vector<uint8_t> &v) { return bytes(v.data(), v.size()); }
    // Text of exactly n bytes, cut or padded with zeros.
    ByteWriter &fixed_str(const std::string &s, size_t n);
    ByteWriter &str(const std::string &s) { return bytes(s.data(), s.size()); }
    ByteWriter &zeros(size_t n)
    {
        b.insert(b.end(), n, 0);
        return *this;
    }
    size_t size() const { return b.size(); }
    // Overwrites a u32 at an offset already written.
    void patch_u32(size_t at, uint32_t v);
};

// Overwrites the u32 at an offset of bytes already there (little-endian).
void patch_u32(std::vector<uint8_t> &b, size_t at, uint32_t v);

// Writes bytes to a file, creating its folders; aborts the test program on failure.
void write_file(const std::string &path, const std::vector<uint8_t> &data);
void write_file(const std::string &path, const std::string &text);
std::vector<uint8_t> read_file(const std::string &path);
