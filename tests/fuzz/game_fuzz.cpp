// The game modules for the fuzz targets that play.
#include "tests/fuzz/game_fuzz.h"

#include "engine/2d/gr.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/creatures/objinit.h"
#include "engine/data/bmread.h"
#include "engine/data/texmerge.h"
#include "engine/g3/g3.h"
#include "engine/game/game.h"
#include "engine/game/game_main.h"
#include "engine/game/gamescreen.h"
#include "engine/ui/gamefont.h"

namespace {

// Sets up the game modules on a clock that is only a counter in microseconds. The 2D platform and
// the timer get the same three functions, so both see one time, and a run does not depend on the
// machine's speed.
uint64_t Now_us = 1000000;

// Each reading takes a little time, as on a real clock.
uint64_t clock_now(void)
{
    return Now_us += 10;
}
void clock_sleep(uint32_t ms)
{
    // A wait costs no real time: 5 ms just adds 5000.
    Now_us += (uint64_t)ms * 1000;
}
int clock_pump(void)
{
    Now_us += 100;
    return 1;
}
const timer_clock Clock = {clock_now, clock_sleep, clock_pump};

} // namespace

void game_fuzz_setup(game_fuzz_present present)
{
    Gr_platform = {present, clock_now, clock_sleep, clock_pump};
    // The clock goes in before timer_init, so the timer starts on the counter.
    timer_set_clock(&Clock);
    timer_init();
    load_text();
    gr_init(-1);
    gr_set_mode(SM_320x200);
    game_init_render_buffers(SM_320x200, 320, 200, 0, 0, 1);
    zol_load_palette();
    zol_load_fonts();
    zol_load_tables();
    g3_init();
    texmerge_init(10);
    init_game();
    zol_objects_init();
}
