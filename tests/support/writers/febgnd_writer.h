#pragma once
// Writers of the interface pictures: an LZSS encoder with back references
// (the unpacker's ring of 4096 bytes prefilled with spaces, writing from
// 0xFEE), the FEBGND.JRG index and FEBGND.DAT records, and the fixture's
// pictures.
#include <cstdint>
#include <string>
#include <vector>

// Packs the bytes; `references` 0 gives a stream of literals only.
std::vector<uint8_t> lzss_encode(const std::vector<uint8_t> &data, bool references = true);

struct febgnd_picture {
    int width = 0, height = 0;
    std::vector<uint8_t> palette; // 768 bytes (empty: the test palette)
    std::vector<uint8_t> pixels;  // width x height
    std::vector<uint8_t> packed;  // when not empty: the stream as given
    bool present = true;          // false: an entry of size 0
};

// The index and the data file of the pictures, in order.
void febgnd_write(const std::string &dir, const std::vector<febgnd_picture> &pictures);
std::vector<uint8_t> febgnd_index_bytes(const std::vector<febgnd_picture> &pictures, std::vector<uint8_t> *dat);

// The fixture's pictures (icon sheets, panels, button sheets, menu
// backgrounds, portraits, pointers), HRISBTN.PCH and MAP.PCX.
void write_fixture_febgnd(const std::string &data_dir);
// The fixture's high-resolution interface pictures under <hd dir>/ui (a
// high-detail folder of their own: drawn over every frame, they would slow
// each level run of the tests).
void write_fixture_hdui(const std::string &hd_dir);
