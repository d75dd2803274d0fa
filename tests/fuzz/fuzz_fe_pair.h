#pragma once
// What the fuzz targets of the front end's index and data pairs share: the
// input is a u32 length n, then n bytes of NAME.JRG, then NAME.DAT.
#include <cstdint>
#include <string>

#include "engine/base/lebytes.h"
#include "engine/frontend/femedia.h"
#include "tests/fuzz/fuzz_support.h"

inline void fe_pair_write(const char *name, const uint8_t *data, size_t size)
{
    uint32_t n = size >= 4 ? read_u32le(data) : 0;
    size_t rest = size >= 4 ? size - 4 : 0;
    if (n > rest)
        n = (uint32_t)rest;
    const uint8_t *p = size >= 4 ? data + 4 : data;
    fuzz_write(fuzz_data_path(std::string(name) + ".JRG"), p, n);
    fuzz_write(fuzz_data_path(std::string(name) + ".DAT"), p + n, rest - n);
    fe_media_reset();
}
