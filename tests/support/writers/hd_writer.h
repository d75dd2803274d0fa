#pragma once
// The fixture's high-detail folders. The test cases "<fixture>/hdtest"
// (passed with -hddir): the set "town" of the fixture's archive with its
// index (a "soft" line among them), images at twice and four times their
// textures' sizes and one of a wrong size; the set "hmc" without an index;
// and GSINN's wall texture replaced by a magenta that no palette entry
// holds. The plain set of the default place "<data>/hd": the archive's own
// textures at twice their size, as a player would see them.
#include <cstdint>
#include <string>
#include <vector>

// The magenta of the wall's replacement (8-bit channels).
constexpr uint8_t FIXTURE_HD_MAGENTA[3] = {240, 24, 224};

// GSINN's wall texture (its level texture 0), as the set names it.
std::string fixture_hd_wall(void);

void write_fixture_hd(const std::string &hd_dir);
void write_fixture_hd_plain(const std::string &hd_dir);
