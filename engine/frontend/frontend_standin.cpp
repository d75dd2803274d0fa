// Stand-in for the front end; its mode loop, title, menus and death screen
// replace it.
#include "engine/frontend/frontend_standin.h"

#include <cstdio>

#include "engine/base/calltrace.h"

int zolfe_run(void)
{
    call_trace("zolfe_run");
    if (Fe_mode == 2 && Fe_load_level > 0) {
        Fe_mode = 1;
        return Fe_load_level;
    }
    return 0;
}

int zolfe_game_ended(void)
{
    call_trace("zolfe_game_ended");
    int loaded = Fe_game_loaded;
    Fe_game_loaded = 0;
    Fe_leave_game = 0;
    if (Fe_test_load_done && loaded) {
        Fe_test_load_done = 0;
        Fe_mode = loaded;
        return 1;
    }
    return 0;
}

int Zol_fe_original_input;


int zol_hook_player_death_screen(void) { return 0; }

int Fe_olbrisk_mission;
int zol_fe_class_mask(void) { return 0; }
int fe_make_test_character(int race, int mask, const int *, int value)
{
    call_tracef("fe_make_test_character", "%d %d %d", race, mask, value);
    return 0;
}

int Fe_loading_from;
int zolfe_loading_picture(int picture)
{
    call_tracef("zolfe_loading_picture", "%d", picture);
    return 0;
}
void zolfe_loading_picture_end(void) { call_trace("zolfe_loading_picture_end"); }
int zolfe_loading_from_frontend(void)
{
    int from = Fe_loading_from;
    Fe_loading_from = 0;
    return from;
}
void fe_market_store(int slot, int store) { call_tracef("fe_market_store", "%d %d", slot, store); }
void fe_market_check_rewards(void) { call_trace("fe_market_check_rewards"); }
void fe_town_reset(void) { call_trace("fe_town_reset"); }

int Fe_test_load_done;
int Fe_save_key, Fe_load_key;
void zolfe_test_save(int slot)
{
    call_tracef("zolfe_test_save", "%d", slot);
    Fe_save_key = 1;
    Fe_test_slot = slot;
}
void zolfe_test_load(int slot)
{
    call_tracef("zolfe_test_load", "%d", slot);
    Fe_test_load = 1;
    Fe_load_key = 1;
    Fe_test_slot = slot;
}
int Fe_mode = 1;
int Fe_have_character, Fe_full_list, Fe_inn_flag, Fe_leave_game, Fe_game_loaded, Fe_escape_menu;
int Fe_test_slot = -1, Fe_test_load, Fe_load_cheats, Fe_load_level, Fe_olbrisk_blurb;
int Zol_fe_return_harbrimor;
uint8_t *Fe_save_record;
int Fe_save_record_size;
int Zol_fix_save_open_text = 1, Zol_fix_escape_load_harbrimor = 1;

int Menu_width = -1;
int Fe_menu_answers[FE_MENU_ANSWERS];
int Fe_menu_answer_count, Fe_menu_answer_pos;

int fe_menu(const char *title, const char *subtitle, fe_menu_item *items, int count, int start, int box)
{
    char labels[400] = "";
    size_t at = 0;
    for (int i = 0; i < count && items; i++) {
        const char *l = items[i].buffer ? items[i].buffer : (items[i].label ? items[i].label : "");
        int n = snprintf(labels + at, sizeof labels - at, "%s%s", i ? "|" : "", l);
        if (n < 0 || (size_t)n >= sizeof labels - at)
            break;
        at += (size_t)n;
    }
    call_tracef("fe_menu", "%s|%s|%d|%d|%s", title ? title : "", subtitle ? subtitle : "", start, box, labels);
    Menu_width = -1;
    if (Fe_menu_answer_pos < Fe_menu_answer_count && Fe_menu_answer_pos < FE_MENU_ANSWERS)
        return Fe_menu_answers[Fe_menu_answer_pos++];
    return -1;
}

int fe_message_box(const char *title, const char *text, int n, const char *choice1, const char *choice2)
{
    fe_menu_item items[2] = {};
    items[0].label = choice1;
    items[1].label = choice2;
    return fe_menu(title, text, items, n < 1 ? 1 : (n > 2 ? 2 : n), 0, 1);
}

void zolfe_death_picture(void) { call_trace("zolfe_death_picture"); }
int zolfe_death_picture_frame(void) { return 0; }
