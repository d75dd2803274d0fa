// Writer of IFF FORM pictures for tests.
#include "tests/support/writers/iff_writer.h"

// Builds IFF pictures in memory from the inside out, high byte first. iff_write wraps the header,
// the optional palette and the body as chunks and hands them to iff_form. The body comes from
// iff_body, which splits a row into planes and, for compression 1, packs each plane by itself, so
// that no run crosses the end of a row plane.
void iff_put16(std::vector<uint8_t> &out, uint32_t v)
{
    out.push_back((uint8_t)(v >> 8));
    out.push_back((uint8_t)v);
}

void iff_put32(std::vector<uint8_t> &out, uint32_t v)
{
    iff_put16(out, v >> 16);
    iff_put16(out, v);
}

// The length field leaves the pad byte out: 3 data bytes give length 3 but a chunk of 12 bytes.
// The next chunk thus starts at an even offset.
std::vector<uint8_t> iff_chunk(const std::string &id, const std::vector<uint8_t> &data)
{
    std::vector<uint8_t> out(id.begin(), id.end());
    out.resize(4, ' ');
    iff_put32(out, (uint32_t)data.size());
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1)
        out.push_back(0);
    return out;
}

std::vector<uint8_t> iff_form(const std::string &type, const std::vector<std::vector<uint8_t>> &chunks)
{
    std::vector<uint8_t> body(type.begin(), type.end());
    body.resize(4, ' ');
    for (const auto &c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    std::vector<uint8_t> out = {'F', 'O', 'R', 'M'};
    // This length counts the type and the chunks with their headers and pad bytes: a lone 20-byte
    // header chunk gives 4 + 28 = 32.
    iff_put32(out, (uint32_t)body.size());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> iff_bmhd(int w, int h, int planes, int masking, int compression, int transparent)
{
    std::vector<uint8_t> d;
    iff_put16(d, (uint32_t)w);
    iff_put16(d, (uint32_t)h);
    iff_put16(d, 0);
    iff_put16(d, 0);
    d.push_back((uint8_t)planes);
    d.push_back((uint8_t)masking);
    d.push_back((uint8_t)compression);
    d.push_back(0);
    iff_put16(d, (uint32_t)transparent);
    d.push_back(5);
    d.push_back(6);
    iff_put16(d, (uint32_t)w);
    iff_put16(d, (uint32_t)h);
    return d;
}

std::vector<uint8_t> iff_byterun1(const uint8_t *row, size_t n)
{
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i])
            run++;
        if (run >= 2) {
            // A run is stored as 1 - run in a signed byte: 3 equal bytes give -2 (0xFE), and the
            // longest, 128, gives -127 (0x81). The value -128 does not occur.
            out.push_back((uint8_t)(int8_t)(1 - (int)run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        size_t lit = 1;
        // A literal stops in front of the next equal pair so that the pair can become a run: A B C
        // C gives the literal A B, then a run of two C.
        while (i + lit < n && lit < 128 && !(i + lit + 1 < n && row[i + lit] == row[i + lit + 1]))
            lit++;
        out.push_back((uint8_t)(lit - 1));
        out.insert(out.end(), row + i, row + i + lit);
        i += lit;
    }
    return out;
}

// The bytes of one stored row plane (before compression).
static std::vector<std::vector<uint8_t>> iff_row_planes(const IffImage &img, int y)
{
    std::vector<std::vector<uint8_t>> planes;
    const uint8_t *px = img.pixels.data() + (size_t)y * img.w;
    if (img.form == "PBM ") {
        planes.emplace_back(px, px + img.w);
    } else {
        int rb = (img.w + 7) / 8;
        // Plane p collects bit p of the pixels, the leftmost pixel in the top bit: index 5 sets
        // its bit in planes 0 and 2.
        for (int p = 0; p < img.planes; p++) {
            std::vector<uint8_t> plane((size_t)rb, 0);
            for (int x = 0; x < img.w; x++)
                if (px[x] & (1 << p))
                    plane[(size_t)x / 8] |= (uint8_t)(0x80 >> (x % 8));
            planes.push_back(plane);
        }
    }
    if (img.masking == 1)
        planes.emplace_back(planes.empty() ? 0 : planes[0].size(), 0xFF);
    return planes;
}

std::vector<uint8_t> iff_body(const IffImage &img)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < img.h; y++) {
        for (auto plane : iff_row_planes(img, y)) {
            if (img.compression == 1) {
                // An empty plane has an even size, so back() is not reached for it.
                if (plane.size() & 1)
                    plane.push_back(plane.back());
                auto packed = iff_byterun1(plane.data(), plane.size());
                out.insert(out.end(), packed.begin(), packed.end());
            } else {
                out.insert(out.end(), plane.begin(), plane.end());
            }
        }
        if (img.compression == 0 && (img.w & 1))
            out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> iff_write(const IffImage &img)
{
    std::vector<std::vector<uint8_t>> chunks;
    chunks.push_back(
        iff_chunk("BMHD", iff_bmhd(img.w, img.h, img.planes, img.masking, img.compression, img.transparent)));
    if (!img.cmap.empty())
        chunks.push_back(iff_chunk("CMAP", img.cmap));
    chunks.push_back(iff_chunk("BODY", iff_body(img)));
    return iff_form(img.form, chunks);
}
