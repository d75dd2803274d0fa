#pragma once
// Writers of language-folder files for tests: catalog entries, SubRip
// subtitle files and PNG pictures.
#include <cstdint>
#include <string>
#include <vector>

// One catalog entry in the catalog text format (empty fields are left out).
std::string catalog_entry_text(const std::string &id, const std::string &en, const std::string &tr,
                               const std::string &gender = "", const std::string &plural = "");

// One SubRip cue: its number, the timing line and the text lines, then an
// empty line unless `final_blank` is false.
std::string srt_cue(int number, const std::string &timing, const std::vector<std::string> &lines,
                    bool final_blank = true);
// "hh:mm:ss,mmm --> hh:mm:ss,mmm" for two times in milliseconds.
std::string srt_timing(int32_t start_ms, int32_t end_ms);

// A PNG file image of w x h RGBA pixels (4 bytes each, rows top to bottom).
std::vector<uint8_t> png_bytes(int w, int h, const std::vector<uint8_t> &rgba);
// The RGBA pixels of a picture whose every pixel is (r, g, b, a).
std::vector<uint8_t> rgba_fill(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
