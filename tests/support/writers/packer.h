#pragma once
// Writer of the packed file format (.DOG, .COW, .HEN): a 16-bit length,
// then groups of a flag byte and up to 8 items, each a literal byte or a
// back reference of 3..18 bytes at a distance of 1..4095.
#include <cstddef>
#include <cstdint>
#include <vector>

// Packs with back references (longest match found through hash chains).
std::vector<uint8_t> pack_bytes(const uint8_t *data, size_t size);
std::vector<uint8_t> pack_bytes(const std::vector<uint8_t> &data);
// Packs as literals only.
std::vector<uint8_t> pack_literals(const std::vector<uint8_t> &data);
