// Little-endian byte writer for test data, and whole files written and read.
#include "tests/support/writers/bytes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// Appends raw and fixed-length bytes to a growing buffer, patches values already in it, and moves
// whole buffers to and from files.
ByteWriter &ByteWriter::bytes(const void *p, size_t n)
{
    const uint8_t *s = (const uint8_t *)p;
    // p must not point into b, which may move as it grows.
    b.insert(b.end(), s, s + n);
    return *this;
}

ByteWriter &ByteWriter::fixed_str(const std::string &s, size_t n)
{
    for (size_t i = 0; i < n; i++)
        u8(i < s.size() ? (uint8_t)s[i] : 0);
    return *this;
}

void patch_u32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    // at() throws if the four bytes are not already there.
    for (int i = 0; i < 4; i++)
        b.at(at + i) = (uint8_t)(v >> (8 * i));
}

void ByteWriter::patch_u32(size_t at, uint32_t v)
{
    ::patch_u32(b, at, v);
}

void write_file(const std::string &path, const std::vector<uint8_t> &data)
{
    std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    FILE *f = std::fopen(path.c_str(), "wb");
    // Empty data skips the write and leaves an empty file.
    if (!f || (data.size() && std::fwrite(data.data(), 1, data.size(), f) != data.size())) {
        std::fprintf(stderr, "write_file: cannot write %s\n", path.c_str());
        std::abort();
    }
    std::fclose(f);
}

void write_file(const std::string &path, const std::string &text)
{
    write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> read_file(const std::string &path)
{
    std::vector<uint8_t> out;
    FILE *f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened gives the same empty result as an empty one.
    if (!f)
        return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}
