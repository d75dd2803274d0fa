// Stand-in for the game flow; the frame loop, the in-game keys, the level
// sequence, demo recording and the play services replace it.
#include "engine/game/game_standin.h"

#include "engine/base/zollog.h"

fix GameTime;
fix FrameTime;
int Game_mode;
int Physics_cheat_flag;
int Current_level_num;

int Newdemo_state;
// Demo recording writes these events.
void newdemo_record_laser_level(int, int) {}
void newdemo_record_player_weapon(int, int) {}

int32_t FrameCount = 0;
void stop_time(void) {}
void start_time(void) {}
void show_boxed_message(const char *) {}
void clear_boxed_message(void) {}
void reset_cockpit(void) {}

int Function_mode = 1;
int Cockpit_mode;
canvas VR_render_sub_buffer[2];

canvas *get_current_game_screen(void)
{
    return grd_curscreen ? &grd_curscreen->sc_canvas : grd_curcanv;
}

void copy_background_rect(int, int, int, int) {}

int Auto_demo;
int Skip_briefing_screens;
void newdemo_start_playback(const char *) {}
void newdemo_record_hud_message(const char *) {}

char Level_names[MAX_LEVELS_PER_MISSION][13];
int Last_level;
int build_mission_list(int)
{
    return 0;
}
void RegisterPlayer(void) {}

void game_start_level(const char *name)
{
    zollog_event("Start: level %s asked for; levels do not start yet", name);
}

int init_graphics(void)
{
    return 0;
}

int Render_screen_mode, Render_w, Render_h, Render_paging, Render_compatible_menus;

void game_init_render_buffers(int screen_mode, int w, int h, int paging, int, int compatible_menus)
{
    Render_screen_mode = screen_mode;
    Render_w = w;
    Render_h = h;
    Render_paging = paging;
    Render_compatible_menus = compatible_menus;
}

void set_screen_mode(int) {}
void init_game(void) {}

void game(void)
{
    Function_mode = 1;
}

void check_joystick_drift(void) {}
void show_order_form(void) {}

int show_title_screen(const char *, int)
{
    return 0;
}

void zol_soak_init(void) {}
void zol_soak_frame(void) {}
void zol_soak_done(void) {}
