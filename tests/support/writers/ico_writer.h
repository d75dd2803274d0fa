#pragma once
// Icon files (.ICO) with palette bitmaps, for the window icon's tests and the
// fixture's ZOL.ICO.
#include <cstdint>
#include <string>
#include <vector>

struct IcoImage {
    int width, height, bits; // bits 1, 4 or 8
    int colours;             // palette entries in the header; 0: 2^bits
    uint32_t header_size = 40, compression = 0;
};

// An icon file: image i has colour index (x + y + i) % 2^bits at (x, y)
// (top-down) and the mask set on its top-left pixel only; palette entry k
// is blue k, green 2k, red 3k.
std::vector<uint8_t> ico_make(const std::vector<IcoImage> &images);
// The ARGB value of palette entry k of those files.
uint32_t ico_palette_argb(int k);

// Writes the game's window icon into the data folder, named in lower case.
void write_fixture_icon(const std::string &data_dir);
