#pragma once
// Options files for tests, and the fixture's settings files and title
// picture: install/default.cfg and user/tarven.cfg beside the data folder,
// quendar.pcx in it.
#include <string>
#include <vector>

// Writes the lines, each ended by "\n" (a line may bring its own "\r").
void write_options_file(const std::string &path, const std::vector<std::string> &lines);

// The fixture's files: default.cfg sets Shader 0 and RenderScale 2,
// tarven.cfg RenderScale 9 (read as 6) over it.
void write_fixture_settings(const std::string &fixture_root);
// quendar.pcx: 320 x 200 in the fixture palette.
void write_fixture_title(const std::string &data_dir);
