#pragma once
// The small services of the play screen: the palette flash offsets and
// their decay; the pause screen; the help box; the boxed message of level
// loads and pauses; screenshots; the gates that say whether a weapon may
// fire now; the engine's cheat menu and switches; the nearby-powerup
// pickup of every step; and the path marker that lays a trail of
// short-lived powerups to a segment.
#include <cstdint>

#include "engine/base/fix.h"
#include "engine/world/gamestate.h"

struct object;

// The next screenshot's number (0..99, then 100 meaning 0 again).
extern int savenum;

void reset_palette_add(void);
void palette_save(void);
void palette_restore(void);
// Once a step: the offsets decay toward 0 and are applied.
void diminish_palette_towards_normal(void);

// The pause screen; allow_menu lets Esc end the game to the menu. The key
// that ended it.
int do_game_pause(int allow_menu);
void show_help(void);
void do_show_help(void);
void show_boxed_message(const char *text);
void clear_boxed_message(void);
// Writes the screen as "screen%02d.bmp", else "screen%02d.pcx", in the
// working directory and names the file written (a failed write is logged
// and shows no message). 1 when a file was written.
int save_screen_shot(int automap_flag);

void do_cheat_menu(void);
void game_disable_cheats(void);
// The player touches the powerups near him.
void powerup_grab_cheat_all(void);
// The level whose exit path was laid last (-1 none).
extern int Last_level_path_created;
int create_special_path(void);

void fly_init(object *obj);
void play_test_sound(void);
void advance_sound(void);
void show_free_objects(void);
