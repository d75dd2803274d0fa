#pragma once
// Improved models: replacement bytecode from the high-detail folder
// ("%s/polymodels/%s.%08x.pom"), found by the model's name and the CRC-32 of
// its release bytecode, and the smooth per-vertex normals of such a model.
#include <cstdint>

struct polymodel;

constexpr int32_t POM_MAX_CODE = 0x400000;

// Standard CRC-32 (reflected 0xEDB88320), computed bit by bit.
uint32_t pom_crc32(const uint8_t *data, int32_t len);
// The base name of a model record's name: up to the first "." or NUL, at
// most 12 characters, lower-cased.
void pom_base_name(const char *record_name, char out[13]);
// Tries the improved file of a model whose data (data_len bytes) holds its
// 19 arrays of `total` bytes. Returns a merged buffer (new bytecode, new
// sub-model offsets, the release's arrays 3 to 19; mem_malloc, the caller
// frees it) with its bytecode size in *new_size, or null.
uint8_t *pom_load_improved(const uint8_t *record, const uint8_t *data, int data_len, int64_t total, int32_t *new_size);
// Smooth normals of a loaded model's bytecode (a buffer of data_size bytes),
// or null when they cannot be computed.
uint8_t *pom_smooth_normals(const polymodel *pm);
