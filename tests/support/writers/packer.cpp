// Writer of the packed file format (.DOG, .COW, .HEN).
#include "tests/support/writers/packer.h"

#include <algorithm>
#include <cstring>

namespace {

// Packs bytes greedily: at each position pack_bytes looks for the longest earlier match through
// hash chains and emits a reference, or a literal when fewer than 3 bytes match. GroupWriter lays
// the items out behind their flag bytes, and pack_literals uses it without any search. The size
// header must be in the vector before the first item is written.
constexpr int MIN_MATCH = 3;
// Lengths are stored less 3 in four bits, so 3 + 15 is the longest.
constexpr int MAX_MATCH = 18;
constexpr size_t WINDOW = 4095;
constexpr int HASH_BITS = 14;
constexpr int MAX_CHAIN = 128;

struct GroupWriter {
    std::vector<uint8_t> &out;
    // An index, not a pointer, since push_back may move the vector's storage.
    size_t flag_at = 0;
    // Starting full makes the first item open a flag byte, and empty input adds none.
    int items = 8;

    explicit GroupWriter(std::vector<uint8_t> &o) : out(o) {}
    void start_item(bool literal)
    {
        if (items == 8) {
            flag_at = out.size();
            out.push_back(0);
            items = 0;
        }
        if (literal)
            out[flag_at] |= (uint8_t)(1u << items);
        items++;
    }
    void literal(uint8_t b)
    {
        start_item(true);
        out.push_back(b);
    }
    void reference(size_t distance, int length)
    {
        start_item(false);
        // Distance 291 (0x123) with length 5 gives 0x32, then 0x12.
        out.push_back((uint8_t)(((distance & 0x0F) << 4) | (unsigned)(length - MIN_MATCH)));
        out.push_back((uint8_t)(distance >> 4));
    }
};

uint32_t hash3(const uint8_t *p)
{
    uint32_t v = (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
    return (v * 2654435761u) >> (32 - HASH_BITS);
}

std::vector<uint8_t> header(size_t size)
{
    return {(uint8_t)(size & 0xFF), (uint8_t)((size >> 8) & 0xFF)};
}

} // namespace

std::vector<uint8_t> pack_bytes(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> out = header(size);
    GroupWriter w(out);
    std::vector<int64_t> head((size_t)1 << HASH_BITS, -1);
    std::vector<int64_t> prev(size, -1);
    auto insert = [&](size_t i) {
        if (i + MIN_MATCH > size)
            return;
        uint32_t h = hash3(data + i);
        prev[i] = head[h];
        head[h] = (int64_t)i;
    };
    size_t i = 0;
    while (i < size) {
        int best_len = 0;
        size_t best_dist = 0;
        if (i + MIN_MATCH <= size) {
            int64_t cand = head[hash3(data + i)];
            int limit = (int)std::min<size_t>(MAX_MATCH, size - i);
            for (int chain = 0; cand >= 0 && chain < MAX_CHAIN; chain++, cand = prev[(size_t)cand]) {
                // Chains run from the newest position to older ones, so past the window no later
                // candidate can fit.
                size_t dist = i - (size_t)cand;
                if (dist > WINDOW)
                    break;
                int len = 0;
                // The match may run into the bytes it produces.
                while (len < limit && data[(size_t)cand + len] == data[i + len])
                    len++;
                // Strictly longer, so among equal lengths the nearest wins.
                if (len > best_len) {
                    best_len = len;
                    best_dist = dist;
                    if (len == limit)
                        break;
                }
            }
        }
        if (best_len >= MIN_MATCH) {
            w.reference(best_dist, best_len);
            // Positions inside the match are entered too, so later matches can start there.
            for (int k = 0; k < best_len; k++)
                insert(i + k);
            i += best_len;
        } else {
            w.literal(data[i]);
            insert(i);
            i++;
        }
    }
    return out;
}

std::vector<uint8_t> pack_bytes(const std::vector<uint8_t> &data)
{
    return pack_bytes(data.data(), data.size());
}

std::vector<uint8_t> pack_literals(const std::vector<uint8_t> &data)
{
    std::vector<uint8_t> out = header(data.size());
    GroupWriter w(out);
    for (uint8_t b : data)
        w.literal(b);
    return out;
}
