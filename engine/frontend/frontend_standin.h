#pragma once
#include <cstdint>
// Stand-in for the front end (replaced by its mode loop, title, menus and
// death screen): what the start path and the frame loop call of it beyond
// its entries (engine/frontend/feentry.h).

// The front end's mode loop: the level to play, 0 to quit. Until it
// exists only a loaded game's level (Fe_mode 2: Fe_load_level, once),
// else 0.
int zolfe_run(void);
// After the frame loop ended: 1 to run the mode loop again. Until the
// front end exists only after a test load that ended the loop (Fe_mode
// becomes the loaded game's), else 0.
int zolfe_game_ended(void);
// The front end's keys, requests and test hooks during play are
// engine/frontend/feentry.h's.

// What the menus use of the front end (its option menus replace these).
// With -feoriginput the menus leave the pointer to the front end.
extern int Zol_fe_original_input;
// The Language, Improvements and Graphics menus are the option menus'
// (engine/frontend/optmenus.h).

// Non-zero when the front end takes the death screen. None yet: 0.
int zol_hook_player_death_screen(void);

// ---- What the character asks of the front end (its character creation,
// the archmage's missions and the slot screens replace these) ----
// The archmage's mission step (0..32).
extern int Fe_olbrisk_mission;
// The class choice of the character creation (bit 1 fighter, 2 thief,
// 4 mage, 8 cleric): 0, none made yet.
int zol_fe_class_mask(void);
// A test character named "Test" of a race, class mask, six abilities and a
// value: 1 when made. None is made yet: 0.
int fe_make_test_character(int race, int mask, const int *abilities, int value);

// ---- What the level states and the slot screens use of the front end's
// frame, mode loop, market and town (those replace these) ----
// A FEBGND loading picture shown over the screen: 1 shown, 0 missing
// (none is shown yet: 0); its end; where a level load comes from (0 the
// game, 1 the inn, 2 a loaded save; Fe_loading_from, reset by the call).
int zolfe_loading_picture(int picture);
void zolfe_loading_picture_end(void);
int zolfe_loading_from_frontend(void);
extern int Fe_loading_from;
// The market's stock copied for slot s (store 1) or back (store 0), and
// its mission rewards checked after a load.
void fe_market_store(int slot, int store);
void fe_market_check_rewards(void);
// The town's state dropped with its character.
void fe_town_reset(void);

// ---- The front end's state and requests (its mode loop replaces these) ----
extern int Fe_mode;             // the next front-end screen
extern int Fe_have_character;
extern int Fe_full_list;
extern int Fe_inn_flag;         // the player stands at the inn's exit
extern int Fe_leave_game;       // the game loop ends at the next game frame
extern int Fe_game_loaded;      // the load that ended the game loop
extern int Fe_escape_menu;      // the ESC menu at the next game frame
extern int Fe_test_slot;        // a test hook's slot 0..9, -1 none
extern int Fe_test_load;        // a test load is pending
extern int Fe_test_load_done;   // a test load ended the game loop
extern int Fe_save_key, Fe_load_key; // the save and load requests
// The character test's hooks: a save into or a load from slot n at the
// next game frame (the requests of the save and load keys with the slot).
void zolfe_test_save(int slot);
void zolfe_test_load(int slot);
extern int Fe_load_cheats;      // 2 cheats were used in the loaded game, 1 not, 0 none loaded
extern int Fe_load_level;
extern int Fe_olbrisk_blurb;
extern int Zol_fe_return_harbrimor;
// The record loaded last (mem_malloc) and its size.
extern uint8_t *Fe_save_record;
extern int Fe_save_record_size;
// Repairs of the front end (-origfe clears them): a save whose file
// cannot be opened says so; a game saved in the town loaded from the ESC
// menu goes to Harbrimor.
extern int Zol_fix_save_open_text, Zol_fix_escape_load_harbrimor;

// ---- The front end's text menu engine (replaced by it) ----
struct fe_menu_item {
    uint32_t type; // 0 command, 1 slider, 2 check box, 3 text field, 4 text line, 5 input field, 6 choice
    const char *label;
    int value, minimum, maximum;
    char *buffer;
    int buffer_length;
    const char *allowed;
    void (*changed)(fe_menu_item *item);
    const char *const *value_names;
    uint32_t fixed;
    int x, y, width, height;
};
// Menu_width: the column width of the next menu (-1 automatic).
extern int Menu_width;
// The chosen item, -1 when cancelled. Until the engine exists each call is
// reported to the call record with its subtitle and its labels, and its
// answer is the next of Fe_menu_answers (-1 when they run out).
int fe_menu(const char *title, const char *subtitle, fe_menu_item *items, int count, int start, int box);
int fe_message_box(const char *title, const char *text, int n, const char *choice1, const char *choice2);
constexpr int FE_MENU_ANSWERS = 16;
extern int Fe_menu_answers[FE_MENU_ANSWERS];
extern int Fe_menu_answer_count, Fe_menu_answer_pos;

// ---- The death picture (the front end's frame and pictures replace
// these): FEBGND picture 161 as the backdrop with its fade-in, and one
// front-end frame of it: 1 while no key was pressed and the frame loop goes
// on (no frame is shown yet: 0), then the fade-out ----
void zolfe_death_picture(void);
int zolfe_death_picture_frame(void);
