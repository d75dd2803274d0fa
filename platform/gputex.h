#pragma once
// Texture loading for the renderer: the PNG loader (declared with the
// engine's calls in plat_gpu.h), the two texture workers that decode and
// prepare high-detail textures off the main thread, and the colour bleeds
// and the mask upscale that every RGBA texture and effect map uses.

#include "platform/plat_gpu.h"

#include <cstddef>
#include <cstdint>

// Largest side a picture file may declare.
constexpr int GPUTEX_MAX_SIDE = 8192;
constexpr int GPUTEX_WORKERS = 2;

// A finished high-detail texture: owned by the result list, then by the
// caller of gputex_take until gputex_free.
struct gputex_result {
    int32_t name;
    int32_t generation;
    int32_t w, h;
    uint8_t *pixels;
    gputex_result *next;
};

// Starts the workers: 0 when they run or were started, -1 when the mutex or
// the condition cannot be made. No GL call is made on them.
int gputex_start(void);
// Stops the workers (jobs still queued are freed unworked) and frees every
// job and result. Nothing when not started.
void gputex_stop(void);
// Queues a copy of the request for the texture name and generation; nothing
// when the workers are not started or the base has no RGBA pixels.
void gputex_queue(int name, int generation, const gputex_request *request);
// The oldest finished result, or null.
gputex_result *gputex_take(void);
// Queued and running jobs, plus 1 when a result waits; 0 when not started.
int gputex_pending(void);
void gputex_free(gputex_result *result);

// The work on one job, as a worker does it: the result, or null when no
// high-detail file was used or memory ran out.
gputex_result *gputex_work(int name, int generation, const gputex_request *request);

// Colour bleed into the texels not taken as sources (mode 0: sources are the
// texels of alpha above 0; mode 1: of alpha 255, and only when a texel of
// alpha 1..254 exists). Up to 16 passes over the 8 neighbours inside the
// picture, then the mean of all sources. Alpha never changes.
void gputex_bleed_mode(uint8_t *pixels, int width, int height, int mode);
void gputex_bleed(uint8_t *pixels, int width, int height);
// A binary w x h mask (0 or 1 a texel, tiling) enlarged smoothly to W x H;
// a malloc'd block, null when memory runs out.
uint8_t *gputex_upscale_mask(const uint8_t *mask, int w, int h, int W, int H);

// Tests: how many workers the next start runs (1 or 2; 0 restores two).
void gputex_set_worker_count(int n);
// Tests: appends a finished result as if a worker had made it.
void gputex_add_result(gputex_result *result);
// Tests: the largest block the decoder asked for since the last reset.
size_t gputex_largest_block(int reset);
