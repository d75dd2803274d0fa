// Writer of improved-model files.
#include "tests/support/writers/pom_writer.h"

#include <cstdio>

#include "tests/support/writers/bytes.h"

// Builds an improved-model file in memory from a spec, and gives the checksum and path that go
// with a model. The checksum field is copied from the spec, so a caller wanting a matching one
// computes it first.
std::vector<uint8_t> pom_file_bytes(const pom_file_spec &s)
{
    ByteWriter w;
    w.fixed_str(s.signature, 4);
    w.i32(s.version).u32(s.crc).i32(s.n_models);
    // An override changes only this field; the code is still written whole.
    w.i32(s.size_override >= 0 ? s.size_override : (int32_t)s.code.size());
    w.bytes(s.code);
    for (int i = 0; i < s.n_models; i++)
        w.i32(i < (int)s.sm_data.size() ? s.sm_data[(size_t)i] : 0);
    std::vector<uint8_t> b = w.b;
    // A cut beyond the file's size gives an empty file instead of wrapping round.
    b.resize(b.size() > s.cut ? b.size() - s.cut : 0);
    return b;
}

uint32_t pom_reference_crc(const std::vector<uint8_t> &model_data, size_t code_size, int n_models)
{
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t c = i;
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    uint32_t crc = 0xFFFFFFFFu;
    size_t n = code_size + 4 * (size_t)n_models;
    for (size_t i = 0; i < n && i < model_data.size(); i++)
        crc = table[(crc ^ model_data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::string pom_path(const std::string &hd_dir, const std::string &base, uint32_t crc)
{
    char hex[16];
    // Padded to eight digits: 0x1a2b becomes 00001a2b.
    std::snprintf(hex, sizeof hex, "%08x", crc);
    return hd_dir + "/polymodels/" + base + "." + hex + ".pom";
}
