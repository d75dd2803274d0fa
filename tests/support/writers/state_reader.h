#pragma once
// Readers of the saved-game files for tests, written from their layouts:
// a level-state file cut into its parts (object images, walls, doors,
// segment records, side flags, AI block, automap), a level table and a
// save-game record's fields.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace state_reader {

inline int32_t i32(const uint8_t *p)
{
    return (int32_t)(p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24);
}
inline int16_t i16(const uint8_t *p)
{
    return (int16_t)(p[0] | p[1] << 8);
}

constexpr size_t IMAGE = 479, AI_BLOCK = 77744, AUTOMAP = 900;

inline uint64_t lvl_length(uint64_t n, uint64_t w, uint64_t d, uint64_t s)
{
    return 78668 + 479 * n + 24 * w + 16 * d + 42 * s;
}

// The parts of a "QGSS" level-state file; ok false when its counts do not
// describe its length.
struct lvl_parts {
    bool ok = false;
    int n = 0, w = 0, d = 0, s = 0;
    size_t images = 0, walls = 0, doors = 0, segments = 0, highest = 0, flags = 0, ai = 0, automap = 0;
};

inline lvl_parts lvl_split(const std::vector<uint8_t> &f)
{
    lvl_parts p;
    if (f.size() < 12 || memcmp(f.data(), "QGSS", 4) != 0 || i32(&f[4]) != 12)
        return p;
    p.n = i32(&f[8]);
    p.images = 12;
    size_t at = 12 + IMAGE * (size_t)p.n;
    if (at + 4 > f.size())
        return p;
    p.w = i32(&f[at]);
    p.walls = at + 4;
    at = p.walls + 24 * (size_t)p.w;
    if (at + 4 > f.size())
        return p;
    p.d = i32(&f[at]);
    p.doors = at + 4;
    at = p.doors + 16 * (size_t)p.d;
    if (f.size() < at + 78648 || (f.size() - at - 78648) % 42)
        return p;
    p.s = (int)((f.size() - at - 78648) / 42);
    p.segments = at;
    p.highest = at + 36 * (size_t)p.s;
    p.flags = p.highest + 4;
    p.ai = p.flags + 6 * (size_t)p.s;
    p.automap = p.ai + AI_BLOCK;
    p.ok = p.automap + AUTOMAP == f.size() && f.size() == lvl_length(p.n, p.w, p.d, p.s);
    return p;
}

// One 6-byte entry of a level table.
struct table_entry {
    int has_temp, in_slot, slot;
    bool operator==(const table_entry &o) const
    {
        return has_temp == o.has_temp && in_slot == o.in_slot && slot == o.slot;
    }
};

inline std::vector<table_entry> table_split(const std::vector<uint8_t> &f)
{
    std::vector<table_entry> t;
    for (size_t i = 0; i + 6 <= f.size() && t.size() < 100; i += 6)
        t.push_back(table_entry{f[i], f[i + 1], i32(&f[i + 2])});
    return t;
}

// The fields of a save-game record.
struct record {
    bool signed_ = false;
    int version = 0;
    std::string description;
    int in_town = 0, level = 0, game_time = 0, mission_count = 0, olbrisk = 0, blurb = 0, hp = 0;
    int difficulty = 0, cheats = 0, byte7217 = 0;
    bool player_block = false;
    size_t lists = 0; // bytes after 7374
    bool gflag(int n, const std::vector<uint8_t> &f) const { return (f[6848 + (n - 1) / 8] >> ((n - 1) % 8)) & 1; }
};

inline record record_split(const std::vector<uint8_t> &f)
{
    record r;
    if (f.size() < 7374)
        return r;
    r.signed_ = memcmp(f.data(), "QGSS", 4) == 0;
    r.version = i32(&f[4]);
    r.description.assign((const char *)&f[8], strnlen((const char *)&f[8], 20));
    r.in_town = f[28];
    r.level = i32(&f[41]);
    r.game_time = i32(&f[49]);
    r.mission_count = i32(&f[53]);
    r.olbrisk = i32(&f[133]);
    r.blurb = i32(&f[137]);
    r.hp = i16(&f[226]);
    r.player_block = memcmp(&f[7188], "RLPQ", 4) == 0 && f[7192] == 14 && f[7194] == 25 && i32(&f[7196]) == 1 &&
                     i32(&f[7200]) == 2 && i32(&f[7204]) == 1 && memcmp(&f[7208], "ZOL", 4) == 0;
    r.byte7217 = f[7217];
    r.difficulty = i32(&f[7362]);
    r.cheats = f[7366];
    r.lists = f.size() - 7374;
    return r;
}

} // namespace state_reader
