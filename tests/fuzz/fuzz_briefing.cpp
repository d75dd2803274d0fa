// Fuzz target: a briefing or ending text, as the mission's briefing file
// and as its ending file, plain and as its scrambled ".txb": the briefing
// screens of the first level and the ending screens shown over the
// fixture's pictures, each message typed into its box with its commands
// (colours, tabs, the flashing cursor, creature, animated and still
// pictures, pages), Space pressed every half second of the clock, Escape
// after a minute; then the whole text typed into the first box and the
// full-screen one.
#include <cstdint>
#include <cstdio>

#include "engine/2d/gr.h"
#include "engine/game/game.h"
#include "engine/game/gamescreen.h"
#include "engine/game/mission.h"
#include "engine/game/titles.h"
#include "engine/mem/mem.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/screen_fuzz.h"

static int Pages;
static int next_page(void)
{
    return ++Pages > 12;
}

static void show(const char *name)
{
    std::snprintf(Briefing_text_filename, sizeof Briefing_text_filename, "%s", name);
    std::snprintf(Ending_text_filename, sizeof Ending_text_filename, "%s", name);
    screen_fuzz_keys(500, 60000);
    do_briefing_screens(1);
    screen_fuzz_keys(500, 60000);
    do_end_game();
    char *text = load_screen_text(name);
    set_screen_mode(SCREEN_MENU);
    gr_set_current_canvas(nullptr);
    for (int screen : {0, NUM_BRIEFING_SCREENS - 4}) {
        Pages = 0;
        screen_fuzz_keys(500, 60000);
        show_briefing_message(screen, text, next_page);
    }
    mem_free(text);
}

static void plain(const uint8_t *data, size_t size)
{
    fuzz_write(fuzz_data_path("fuzz.tex"), data, size);
    show("fuzz.tex");
}

static void scrambled(const uint8_t *data, size_t size)
{
    fuzz_write(fuzz_data_path("fuzz.txb"), data, size);
    show("fuzz.tex");
}

static void reset(void)
{
    fuzz_remove(fuzz_data_path("fuzz.tex"));
    fuzz_remove(fuzz_data_path("fuzz.txb"));
    Briefing_text_filename[0] = Ending_text_filename[0] = 0;
    Function_mode = FMODE_MENU;
    Game_mode = GM_GAME_OVER;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("briefing");
    screen_fuzz_setup();
    fuzz_run(data, size, plain, reset);
    fuzz_run(data, size, scrambled, reset);
    return 0;
}
