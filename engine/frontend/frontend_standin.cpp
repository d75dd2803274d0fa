// Stand-in for the front end's later screens; they replace it.
#include "engine/frontend/frontend_standin.h"

#include "engine/base/calltrace.h"
#include "engine/base/zolfile.h"

// A screen not built yet: reported to the call record and the run log.
static void later(const char *name)
{
    call_trace(name);
    zol_log("Front end: %s is not built yet\n", name);
}

void zolfe_language_menu(void) { call_trace("zolfe_language_menu"); }
void zolfe_improvements_menu(void) { call_trace("zolfe_improvements_menu"); }
void zolfe_graphics_menu(void) { call_trace("zolfe_graphics_menu"); }
void fe_options_menu(void) { later("fe_options_menu"); }

int fe_load_game(int in_game)
{
    call_tracef("fe_load_game", "%d", in_game);
    zol_log("Front end: fe_load_game(%d) is not built yet\n", in_game);
    return 0;
}
void fe_save_game(void) { later("fe_save_game"); }
void zolfe_game_save(void) { later("zolfe_game_save"); }
int zolfe_escape_menu(void)
{
    later("zolfe_escape_menu");
    return 1;
}
int zolfe_death_sequence(void)
{
    later("zolfe_death_sequence");
    return 1;
}

int fe_new_character(void)
{
    later("fe_new_character");
    return 1;
}
void fe_town_reset(void) { call_trace("fe_town_reset"); }
int fe_harbrimor(void)
{
    later("fe_harbrimor");
    return 8;
}
void fe_thornspire(void) { later("fe_thornspire"); }
void fe_market(void) { later("fe_market"); }
void fe_market_new_character(void) { call_trace("fe_market_new_character"); }
void fe_market_test_options(void) { call_trace("fe_market_test_options"); }

int Fe_olbrisk_mission;
int zol_fe_class_mask(void) { return 0; }
int fe_make_test_character(int race, int mask, const int *, int value)
{
    call_tracef("fe_make_test_character", "%d %d %d", race, mask, value);
    return 0;
}
