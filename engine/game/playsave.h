#pragma once
// The engine's player file "%s.plr" in the working directory: the highest
// level reached per mission, the default difficulty, auto-leveling, the
// chat macros and the key configuration; the in-memory classic saved
// games; reserved device names.
#include <cstdint>

#include "engine/game/player.h"

constexpr int N_SAVE_SLOTS = 10;
constexpr int MAX_MISSIONS_HL = 100;
constexpr int PLAYER_FILE_VERSION = 7;
constexpr int SAVED_GAME_VERSION = 16;
constexpr int PLAYER_DISK_SIZE = 116;
constexpr int MACRO_LEN = 35;

struct hli {
    char shortname[9];
    uint8_t level_num;
};

struct saved_game {
    char name[26]; // empty: a free slot
    player plr;
    int32_t difficulty_level;
    int32_t primary_weapon;
    int32_t secondary_weapon;
    int32_t cockpit_mode;
    int32_t window_w, window_h;
    int32_t next_level_num;
    int32_t auto_leveling_on;
};

extern hli highest_levels[MAX_MISSIONS_HL];
extern int n_highest_levels;
extern char plr_message_macro[4][MACRO_LEN + 1];
extern int Player_default_difficulty;
extern int Default_leveling_on;

// The player file's name for the current pilot ("$%.7s.plr" for a device name).
void player_file_name(char *out, int size);
int read_player_file(void);
int write_player_file(void);
int update_player_file(void);
void set_highest_level(int level);
int get_highest_level(void);
int new_player_config(void);
void init_game_list(void);
int plr_name_is_device(const char *name);
int save_player_game(int slot_num, const char *text);
int load_player_game(int slot_num);
// The slots' names into game_text[i] (each sizeof saved_game::name bytes,
// when given) and the count of used slots; -1 when the file cannot be read.
int get_game_list(char **game_text);
void player_to_disk(const player *p, uint8_t *out);
void player_from_disk(player *p, const uint8_t *in);
// The bytes of the player file as written (the current state).
int player_file_bytes(uint8_t *out, int size);
// Reads a player file image into the state; 0, -1 invalid, -2 too old, or
// EIO when short. Nothing changes unless 0.
int player_file_parse(const uint8_t *data, int64_t size, int *version_out);
