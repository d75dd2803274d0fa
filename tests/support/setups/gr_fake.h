#pragma once
// A fake platform for 2D tests: a clock that moves only when the code
// sleeps or pumps (plus chosen costs), and a catcher of presented frames.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"

struct gr_fake_state {
    uint64_t now = 1000000;
    uint64_t pump_cost_us = 0;    // time each pump takes
    uint64_t present_cost_us = 0; // time each present takes
    int presents = 0;
    int pumps = 0;
    int sleeps = 0;
    std::vector<uint64_t> present_times;
    std::array<uint8_t, 768> last_palette{};
    std::vector<std::array<uint8_t, 768>> palettes; // every presented palette
    std::vector<uint8_t> last_frame;
    int last_w = 0, last_h = 0, last_pitch = 0;
    const uint8_t *last_ptr = nullptr;
};

inline gr_fake_state Gr_fake;

// More frames than any test shows: a screen waiting for input that never
// comes. Stopped here with a message instead of the frame lists filling
// the memory.
constexpr int GR_FAKE_MAX_PRESENTS = 100000;

inline void gr_fake_present(const uint8_t *frame, int w, int h, int pitch, const uint8_t *pal)
{
    if (++Gr_fake.presents > GR_FAKE_MAX_PRESENTS) {
        std::fprintf(stderr, "gr_fake: %d frames presented; a screen waits for input that never comes\n",
                     GR_FAKE_MAX_PRESENTS);
        std::abort();
    }
    Gr_fake.present_times.push_back(Gr_fake.now);
    std::memcpy(Gr_fake.last_palette.data(), pal, 768);
    Gr_fake.palettes.push_back(Gr_fake.last_palette);
    Gr_fake.last_ptr = frame;
    Gr_fake.last_w = w;
    Gr_fake.last_h = h;
    Gr_fake.last_pitch = pitch;
    Gr_fake.last_frame.assign(frame, frame + (size_t)pitch * (h - 1) + w);
    Gr_fake.now += Gr_fake.present_cost_us;
}
inline uint64_t gr_fake_time(void)
{
    return Gr_fake.now;
}
inline void gr_fake_sleep(uint32_t ms)
{
    Gr_fake.sleeps++;
    Gr_fake.now += (uint64_t)ms * 1000;
}
inline int gr_fake_pump(void)
{
    Gr_fake.pumps++;
    Gr_fake.now += Gr_fake.pump_cost_us;
    return 1;
}

// Forgets the frames presented so far (the clock and the platform stay):
// a benchmark that shows a screen again in every iteration would reach the
// cap above.
inline void gr_fake_forget_frames(void)
{
    Gr_fake.presents = Gr_fake.pumps = Gr_fake.sleeps = 0;
    Gr_fake.present_times.clear();
    Gr_fake.palettes.clear();
}

// Installs the fake and resets its counters.
inline void gr_fake_install(void)
{
    Gr_fake = gr_fake_state();
    Gr_platform = {gr_fake_present, gr_fake_time, gr_fake_sleep, gr_fake_pump};
}

// The 2D layer up on the fake platform in a mode (once per test program;
// later calls only set the mode).
inline void gr_fake_screen(int mode)
{
    gr_fake_install();
    if (!gr_installed)
        gr_init(-1);
    gr_set_mode(mode);
}
