#pragma once
// Test helpers of the tools: temporary folders, running outside programs,
// a ZIP writer that can write broken archives, raw CD sectors.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A new empty folder below /tmp; removed by tools_remove.
std::string tools_temp_dir(const std::string &tag);
void tools_remove(const std::string &path);
// Runs a shell command; its standard output in *out; the exit status.
int tools_run(const std::string &cmd, std::string *out = nullptr);
// The xvfb-run command line of a window test under X (a 1024x768 screen):
// its search for a free display begins at a number of this process, so
// that window tests running at once (in other build folders too) do not
// race for the same display from 99.
std::string tools_xvfb_run();
// Text-like bytes that compress well, from a seed.
std::vector<uint8_t> tools_text_bytes(size_t n, uint32_t seed);
std::string tools_sha256(const std::vector<uint8_t> &data);

struct tools_zip_member {
    tools_zip_member(std::string n = "", std::vector<uint8_t> d = {}) : name(std::move(n)), data(std::move(d)) {}
    std::string name;
    std::vector<uint8_t> data;     // the uncompressed bytes
    std::vector<uint8_t> deflated; // raw deflate of data, used when method is 8
    int method = 0;
    int flags = 0;
    bool bad_crc = false;
    int64_t comp_size = -1; // overrides the stored sizes when not -1
    int64_t size = -1;
};

struct tools_zip_options {
    std::vector<uint8_t> prefix; // bytes in front of the archive
    size_t comment_len = 0;
    bool zip64 = false;         // ZIP64 records with 0xFFFFFFFF markers
    bool damage_record = false; // breaks the central record after the third
};

std::vector<uint8_t> tools_zip_build(const std::vector<tools_zip_member> &members, const tools_zip_options &opt = {});

// Raw 2352-byte sectors of a 2048-byte image: mode 1 (data at 16) or mode 2
// form 1 (data at 24).
std::vector<uint8_t> tools_iso_to_raw(const std::vector<uint8_t> &iso, int mode);

// A small ISO 9660 image (2048-byte sectors). Paths separate their parts with
// '|' and are recorded byte for byte (give files their ";1"), so that names
// holding '/', '..' or NUL can be written too. Folders are made as needed.
struct tools_iso_entry {
    std::string path;
    std::vector<uint8_t> data;
    int64_t size = -1;  // recorded size, when not that of the data
    int64_t start = -1; // recorded start sector, when not the real one
};
std::vector<uint8_t> tools_iso_build(const std::vector<tools_iso_entry> &files);
