#pragma once
// The base of the shared fixture data set: the built-in mission (the data
// check file), a hog archive, a packed and a plain data file, named in
// mixed case.
#include <cstdint>
#include <string>
#include <vector>

// Files of the base fixture (names as written on disk).
constexpr const char *FIXTURE_MSN = "ZOL.MSN";
constexpr const char *FIXTURE_HOG = "QUENDAR.HOG";
constexpr const char *FIXTURE_PACKED = "fixture.HEN"; // loaded as "fixture.bin"
constexpr const char *FIXTURE_PLAIN = "Notes.Txt";

// The bytes of the packed table once unpacked, and of the plain file.
std::vector<uint8_t> fixture_base_table(void);
std::string fixture_base_notes(void);
// The hog's members: "HELLO.TXT" and "lines.txt".
std::string fixture_base_hello(void);
std::string fixture_base_lines(void);

// Writes the base files into the data folder `data_dir`.
void fixture_write_base(const std::string &data_dir);
