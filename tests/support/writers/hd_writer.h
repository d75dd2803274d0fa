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

// The set's name of a texture: the archive's bitmap name in lower case with
// "#" as "_".
std::string hd_texture_name(const std::string &bitmap_name);
// GSINN's wall texture (its level texture 0), as the set names it.
std::string fixture_hd_wall(void);
// One line of a set's index.
std::string hd_index_line(const std::string &name, int w, int h, bool soft = false);
// A w x h image of a texture's replacement: a checker of the colour and a
// darker shade of it.
std::vector<uint8_t> hd_image(int w, int h, const uint8_t rgb[3]);

void write_fixture_hd(const std::string &hd_dir);
void write_fixture_hd_plain(const std::string &hd_dir);
