#pragma once
// Test data of the importer: a synthetic game disc and the 1.3 patch files.
#include <cstdint>
#include <string>
#include <vector>

extern const char *const Import_patch_names[9];
extern const char *const Import_required_names[12];

// The bytes of a patch file: variant 0 is "the release's", others differ.
std::vector<uint8_t> import_patch_data(const std::string &name, int variant = 0);

struct import_disc_options {
    int n_cow = 57;       // .COW files, HMC.COW among them
    bool patched = false; // carries the nine patch files
    bool extras = true;   // files that are not copied, and ZOL.ICO
    std::string omit;     // a required file to leave out
};

// Writes the game folder of a disc into folder (the files directly in it).
void import_write_disc(const std::string &folder, const import_disc_options &opt = {});
// Writes the nine patch files (variant 0) into folder.
void import_write_patch_folder(const std::string &folder);
// Puts the importer with a table of the patch files into bin_dir and returns
// the program's path. With digests the table holds the sizes and digests of
// variant 0, else '-' for every value; without a table none is written.
std::string import_install(const std::string &program, const std::string &bin_dir, bool digests, bool table = true);
