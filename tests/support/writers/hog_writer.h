#pragma once
// Writer of hog archives: "KVF", then per member a 13-byte name, a 32-bit
// size and the data.
#include <cstdint>
#include <string>
#include <vector>

constexpr int64_t HOG_SIZE_OF_DATA = INT64_MIN;

struct HogMember {
    std::string name; // stored in 13 bytes, cut or zero-padded
    std::vector<uint8_t> data;
    // Size field as written (any value, for damaged archives); by default the data's size.
    int64_t size = HOG_SIZE_OF_DATA;
};

std::vector<uint8_t> hog_build(const std::vector<HogMember> &members);
void hog_write(const std::string &path, const std::vector<HogMember> &members);
HogMember hog_text_member(const std::string &name, const std::string &text);
