// Stand-in for the front end; its mode loop, title, menus and death screen
// replace it.
#include "engine/frontend/frontend_standin.h"

#include "engine/base/calltrace.h"

int zolfe_run(void)
{
    call_trace("zolfe_run");
    return 0;
}

int zolfe_game_ended(void)
{
    call_trace("zolfe_game_ended");
    return 0;
}

int zolfe_test_load_pending(void) { return 0; }
int zolfe_escape_key(void) { return 0; }
int zolfe_graphics_key(void) { return 0; }
int zolfe_save_key(void) { return 0; }
int zolfe_load_key(void) { return 0; }

int Zol_fe_original_input;

void zolfe_language_menu(void) { call_trace("zolfe_language_menu"); }
void zolfe_improvements_menu(void) { call_trace("zolfe_improvements_menu"); }
void zolfe_graphics_menu(void) { call_trace("zolfe_graphics_menu"); }

int zol_hook_player_death_screen(void) { return 0; }

int Fe_olbrisk_mission;
int zol_fe_class_mask(void) { return 0; }
int fe_make_test_character(int race, int mask, const int *, int value)
{
    call_tracef("fe_make_test_character", "%d %d %d", race, mask, value);
    return 0;
}
void zolfe_test_save(int slot) { call_tracef("zolfe_test_save", "%d", slot); }
void zolfe_test_load(int slot) { call_tracef("zolfe_test_load", "%d", slot); }

const char *Fe_text_answer;
const char *fe_text(int) { return Fe_text_answer; }
