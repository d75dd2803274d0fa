#pragma once
// Writer of small demo files for tests and fuzz seeds: the header, the
// level record, frames of a camera record, a HUD message and points, and
// the single-player end record and trailer.
#include <cstdint>
#include <vector>

std::vector<uint8_t> demo_file(int frames, int level = 1, int version = 13);
