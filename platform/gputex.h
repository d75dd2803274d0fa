// Texture loading for the renderer: the PNG loader (declared with the
// engine's calls in plat_gpu.h) and the texture workers' start and stop.
#pragma once

#include "platform/plat_gpu.h"

#include <cstddef>

// Largest side a picture file may declare.
constexpr int GPUTEX_MAX_SIDE = 8192;

// Starts the two texture workers: 0 when they run, -1 when they cannot.
int gputex_start(void);
// Stops the workers and frees their jobs and results.
void gputex_stop(void);

// Tests: the largest block the decoder asked for since the last reset.
size_t gputex_largest_block(int reset);
