#pragma once
// What the screen-text fuzz targets share: the 2D layer on a platform of
// their own (no window: frames are dropped, a clock that moves only when
// the code sleeps), the fixture's fonts, palette and screen pictures in
// the data folder, and the keys a patient reader presses.
#include <cstdint>

// Once per process, after fuzz_setup.
void screen_fuzz_setup(void);
// From now on, Space is pressed every `space_ms` milliseconds of the clock
// (0: never) and Escape once after `escape_ms`; the key buffer is emptied.
void screen_fuzz_keys(uint32_t space_ms, uint32_t escape_ms);
