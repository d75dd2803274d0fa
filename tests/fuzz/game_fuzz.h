#pragma once
// What the fuzz targets that play the game share: the 2D layer on a
// platform that shows nothing (each frame goes to `present`), a clock that
// moves only when the code reads or waits, and the engine texts, palette,
// fonts, tables, 3D layer and game modules from the data folders set up
// before the call.
#include <cstdint>

typedef void (*game_fuzz_present)(const uint8_t *, int, int, int, const uint8_t *);

// Once per process, after fuzz_setup and the data folders.
void game_fuzz_setup(game_fuzz_present present);
