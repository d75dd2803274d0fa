#pragma once
// The movie player: plays one MVE movie on the main thread to its end or
// until the player interrupts it, timing the pictures against the clock,
// feeding its sound through a ring into the mixer's music stream, drawing
// the subtitles and, with high-detail content, showing an upscaled MPEG-1
// version's pictures. Also the title, flame and end-credits sequences and
// the -playmovie test tool.
#include <atomic>
#include <cstdint>

#include "engine/base/timer.h"

constexpr uint32_t MOVIE_RING_FRAMES = 0x40000;
constexpr int64_t MOVIE_SKIP_GUARD_US = 1500000;

// Repair: the flame and credits movies ignore input for their first 1.5 s.
extern int Zol_fix_movie_skip;

// The test options and the guard of the next movie.
extern int64_t Skip_guard_us;
extern int64_t Movie_click_us;
extern int Movie_fast;
extern const char *Movie_shot;
extern int Movie_frame_limit;

// The sound ring's counters, which run on (index & 0x3FFFF): Ring_write is
// the main thread's, Ring_read the audio thread's.
extern std::atomic<uint32_t> Ring_write;
extern std::atomic<uint32_t> Ring_read;
extern uint32_t Ring_dropped;

// -1 not played (switched off, not found, unreadable, not a movie), 0
// played to its end or stopped by a decoding error or the frame limit,
// 1 interrupted by the player or by a quit.
int zolmovie_play(const char *name);
// The title movies (or the -playmovie test tool, which ends the program
// with status 0 through the ordered close); the last movie's result.
int zolmovie_title(void);
// The flame movie of the level scripts, game time stopped around it.
void zolmovie_flame(void);
// The credits at the end of the game; the front end's death-screen answer.
int zolmovie_end_credits(void);

// The decoder's sound callback (main thread): a block that does not fit is
// dropped whole.
void movie_ring_write(void *user, const int16_t *samples, int frames);
// The music stream's pull (audio thread): the frames copied.
int movie_ring_read(void *user, int16_t *out, int frames);
// Writes a PPM picture from the 32-bit pixels (BGRA) when given, else from
// the 8-bit ones through the 6-bit palette: 1 written, 0 on any failure
// (a file this call created is removed again).
int movie_write_ppm(const char *path, const uint8_t *pixels8, int w, int h, const uint8_t *palette,
                    const uint32_t *pixels32);

// The clock, sleep and pump the player rests on (the platform's by
// default); tests put their own in, a null record restores the platform's.
void movie_set_clock(const timer_clock *clock);
