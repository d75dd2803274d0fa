// The market's stock files for tests.
#include "tests/support/writers/stock_writer.h"

#include <fstream>
#include <iterator>

// Emits the low byte first on hosts of either byte order, so 258 becomes 02 01 00 00; the unsigned
// cast lets negative values shift cleanly.
static void put32(std::vector<uint8_t> &b, int v)
{
    for (int i = 0; i < 4; i++)
        b.push_back((uint8_t)((unsigned)v >> (8 * i)));
}

static int get32(const uint8_t *p)
{
    return (int)((unsigned)p[0] | (unsigned)p[1] << 8 | (unsigned)p[2] << 16 | (unsigned)p[3] << 24);
}

std::vector<uint8_t> stock_bytes(const std::vector<stock_rec> &recs, int trailer, bool slot_copy)
{
    std::vector<uint8_t> b;
    for (const stock_rec &r : recs) {
        put32(b, slot_copy ? r.count : r.stock);
        // Kind and id keep just their low 8 bits, so 300 is stored as 44 and does not read back
        // equal.
        b.push_back((uint8_t)(slot_copy ? r.id : r.kind));
        b.push_back((uint8_t)(slot_copy ? r.kind : r.id));
        put32(b, slot_copy ? r.stock : r.count);
    }
    // Zero still writes a trailer; a negative value leaves it out.
    if (trailer >= 0) {
        b.insert(b.end(), {'T', 'V', 'R', 'W'});
        put32(b, trailer);
    }
    return b;
}

stock_file stock_read(const std::vector<uint8_t> &bytes, bool slot_copy)
{
    stock_file f;
    size_t at = 0;
    // The 8-byte trailer is shorter than a record, so this loop cannot consume it: 28 bytes give
    // two records and leave 8.
    for (; at + 10 <= bytes.size(); at += 10) {
        const uint8_t *p = &bytes[at];
        stock_rec r{get32(p), p[4], p[5], get32(p + 6)};
        if (slot_copy)
            r = stock_rec{get32(p + 6), p[5], p[4], get32(p)};
        f.recs.push_back(r);
    }
    size_t left = bytes.size() - at;
    // The size test comes first and keeps the tag's indexing within the buffer.
    if (left == 8 && bytes[at] == 'T' && bytes[at + 1] == 'V' && bytes[at + 2] == 'R' && bytes[at + 3] == 'W')
        f.trailer = get32(&bytes[at + 4]);
    else
        f.stray = (int)left;
    return f;
}

// A file that cannot be opened yields an empty vector.
std::vector<uint8_t> stock_file_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void stock_file_write(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
}

// Stock 5, kind 2, id 7, count 1 gives "5x2.7/1".
std::string stock_text(const stock_rec &r)
{
    return std::to_string(r.stock) + "x" + std::to_string(r.kind) + "." + std::to_string(r.id) + "/" +
           std::to_string(r.count);
}
