#pragma once
// Test data of the engine's screens: title and briefing pictures, the
// briefing, ending and credits texts, the credits palette and stars, and
// the first level's exit data with its IFF terrain, height map and
// satellite; and the fixture's copies of them.
#include <cstdint>
#include <string>
#include <vector>

// A 320 x 200 picture in the fixture palette: stripes of `band` rows in
// colours from `first` on.
std::vector<uint8_t> screen_picture(int first, int band);
// The credits text of the fixture (headings, a title, names, two columns,
// a half line).
std::string screen_credits_text(void);
// The briefing text of the fixture: messages 1 to 5 and a level-6 pair.
std::vector<std::string> screen_briefing_lines(void);
// The exit data lines of the fixture's first level.
std::vector<std::string> screen_exit_lines(void);
void write_fixture_screens(const std::string &data_dir);
