// Icon files (.ICO) for tests and the fixture.
#include "tests/support/writers/ico_writer.h"

#include <fstream>

// Encodes palette icons in memory, low byte first. ico_make builds the body of each image (bitmap
// header, palette, colour rows, mask rows) in a buffer of its own, because the directory in front
// needs the sizes and offsets of the bodies before they are appended. ico_palette_argb repeats the
// palette formula, so the two must change together.
static void put16(std::vector<uint8_t> &v, uint32_t x)
{
    v.push_back((uint8_t)x);
    v.push_back((uint8_t)(x >> 8));
}

static void put32(std::vector<uint8_t> &v, uint32_t x)
{
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}

std::vector<uint8_t> ico_make(const std::vector<IcoImage> &images)
{
    std::vector<uint8_t> f;
    put16(f, 0);
    put16(f, 1);
    put16(f, (uint32_t)images.size());
    std::vector<std::vector<uint8_t>> bodies;
    for (size_t i = 0; i < images.size(); i++) {
        const IcoImage &im = images[i];
        std::vector<uint8_t> b;
        // A count of 0 stands for the full palette: 4 bits write 16 entries, while the header
        // field further down still says 0.
        int pal = im.colours ? im.colours : (1 << im.bits);
        put32(b, im.header_size);
        put32(b, (uint32_t)im.width);
        // The height is doubled because it covers colour rows and mask rows: 16 becomes 32.
        put32(b, (uint32_t)im.height * 2);
        put16(b, 1);
        put16(b, (uint32_t)im.bits);
        put32(b, im.compression);
        for (int k = 0; k < 3; k++)
            put32(b, 0); // image size, resolution
        put32(b, (uint32_t)im.colours);
        put32(b, 0);
        for (int k = 0; k < pal; k++) {
            b.push_back((uint8_t)k);
            b.push_back((uint8_t)(2 * k));
            b.push_back((uint8_t)(3 * k));
            b.push_back(0);
        }
        // Rows are padded to whole 32-bit words: 16 pixels of 4 bits are 64 bits, so 8 bytes, and
        // their mask row takes 4.
        int row = ((im.bits * im.width + 31) / 32) * 4;
        int mrow = ((im.width + 31) / 32) * 4;
        for (int fy = 0; fy < im.height; fy++) {
            int y = im.height - 1 - fy; // rows bottom-up
            std::vector<uint8_t> r(row, 0);
            for (int x = 0; x < im.width; x++) {
                int idx = (x + y + (int)i) % (1 << im.bits);
                int bit = x * im.bits;
                // The leftmost pixel takes the high bits: with 4 bits, x = 0 shifts by 4 and x = 1
                // by 0.
                r[bit / 8] |= (uint8_t)(idx << (8 - im.bits - bit % 8));
            }
            b.insert(b.end(), r.begin(), r.end());
        }
        for (int fy = 0; fy < im.height; fy++) {
            int y = im.height - 1 - fy;
            std::vector<uint8_t> r(mrow, 0);
            if (y == 0)
                r[0] = 0x80;
            b.insert(b.end(), r.begin(), r.end());
        }
        bodies.push_back(b);
    }
    // The first body follows the 6-byte header and 16 bytes per directory entry, so at 38 for two
    // images.
    uint32_t off = 6 + 16 * (uint32_t)images.size();
    for (size_t i = 0; i < images.size(); i++) {
        f.push_back((uint8_t)images[i].width);
        f.push_back((uint8_t)images[i].height);
        f.push_back(0);
        f.push_back(0);
        put16(f, 1);
        put16(f, (uint32_t)images[i].bits);
        put32(f, (uint32_t)bodies[i].size());
        put32(f, off);
        off += (uint32_t)bodies[i].size();
    }
    for (const auto &b : bodies)
        f.insert(f.end(), b.begin(), b.end());
    return f;
}

uint32_t ico_palette_argb(int k)
{
    return 0xFF000000u | ((uint32_t)(3 * k & 255) << 16) | ((uint32_t)(2 * k & 255) << 8) | (uint32_t)(k & 255);
}

void write_fixture_icon(const std::string &data_dir)
{
    std::vector<uint8_t> ico = ico_make({{16, 16, 4, 0}, {32, 32, 8, 0}});
    std::ofstream(data_dir + "/zol.ico", std::ios::binary).write((const char *)ico.data(), (std::streamsize)ico.size());
}
