#pragma once
// The market's stock file PEMMIK.DAT and its slot copies THESTORE.<n>,
// written and read apart from the engine: 10-byte records {i32 stock, u8
// kind, u8 id, i32 count} (the slot copy: {i32 count, u8 id, u8 kind, i32
// stock}), optionally followed by "TVRW" and an i32 set of rewards.
#include <cstdint>
#include <string>
#include <vector>

struct stock_rec {
    int stock, kind, id, count;
    bool operator==(const stock_rec &o) const
    {
        return stock == o.stock && kind == o.kind && id == o.id && count == o.count;
    }
};

struct stock_file {
    std::vector<stock_rec> recs;
    int trailer = -1; // -1 none
    int stray = 0;    // bytes after the records that are no trailer
};

// trailer -1: none.
std::vector<uint8_t> stock_bytes(const std::vector<stock_rec> &recs, int trailer, bool slot_copy = false);
stock_file stock_read(const std::vector<uint8_t> &bytes, bool slot_copy = false);
std::vector<uint8_t> stock_file_bytes(const std::string &path);
void stock_file_write(const std::string &path, const std::vector<uint8_t> &bytes);
std::string stock_text(const stock_rec &r);
