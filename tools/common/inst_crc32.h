#pragma once
// ZIP CRC-32 (reflected 0xEDB88320).
#include <cstddef>
#include <cstdint>

// crc = inst_crc32(0, data, n) for a whole buffer, chained by passing the
// previous result.
uint32_t inst_crc32(uint32_t crc, const void *data, size_t n);

// 1 when the CPU's carry-less multiplication is used. Set it to 0 to force
// the tables (it cannot be set to 1 on a CPU without it).
void inst_crc32_select(int use_hw);
