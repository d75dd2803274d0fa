#pragma once
// Writers of language-folder files for tests: catalog entries, SubRip
// subtitle files and PNG pictures; and the folders and options of a
// language test.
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

// The program's arguments in a test: "tarven" followed by `args`.
void lang_set_args(std::vector<std::string> args);

// The loader messages written while a test's language folders are open.
extern std::vector<std::string> Lang_log_lines;
// True when a captured loader message contains the text.
bool lang_logged(const std::string &text);

// A fresh temporary folder "<name>_<pid>" for a language test: its "data"
// is the one data folder, its "user" the user folder and the install folder
// is the root itself or `install` below it; no options, no HD folder, loader
// messages captured in Lang_log_lines. Returns the root.
std::string lang_dirs_open(const std::string &name, const std::string &install = "");
// Clears the folders and options again, gives the loader messages back to
// their sink and removes the root.
void lang_dirs_close(const std::string &root);
