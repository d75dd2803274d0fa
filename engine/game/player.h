#pragma once
// The engine's player records: one per player slot, the local one
// Players[Player_num] (always slot 0 in play). Shields double as the
// character's current hit points. The set-ups of a game, a level and a new
// life, the play times with their hour carry, and the binding of the
// record to the player's object.
#include <cstdint>

#include "engine/base/vecmat.h"

constexpr int MAX_PLAYERS = 8;
constexpr int CALLSIGN_LEN = 8;
constexpr int MAX_PRIMARY_WEAPONS = 5;
constexpr int MAX_SECONDARY_WEAPONS = 5;

// Player flags.
constexpr uint32_t PLAYER_FLAGS_INVULNERABLE = 1;
constexpr uint32_t PLAYER_FLAGS_BLUE_KEY = 2;
constexpr uint32_t PLAYER_FLAGS_RED_KEY = 4;
constexpr uint32_t PLAYER_FLAGS_GOLD_KEY = 8;
constexpr uint32_t PLAYER_FLAGS_IMMATERIAL = 0x10;
constexpr uint32_t PLAYER_FLAGS_QUAD_LASERS = 0x400;
constexpr uint32_t PLAYER_FLAGS_CLOAKED = 0x800;
constexpr uint32_t PLAYER_FLAGS_NEW_LIFE = 0x1000; // cleared with a new life

constexpr fix INITIAL_ENERGY = 100 * 0x10000;
constexpr fix INITIAL_SHIELDS = 100 * 0x10000;
constexpr int INITIAL_LIVES = 3;
constexpr fix PLAY_HOUR = 0xE100000; // 3600 s

struct player {
    char pilot_name[CALLSIGN_LEN + 1]; // first field: quendar.cfg writes it
    uint8_t node_address[6];
    int8_t connected;
    int32_t objnum;
    int32_t packets_received, packets_sent;
    uint32_t flags;
    fix energy;
    fix shields;
    uint8_t lives;
    int8_t level;
    uint8_t laser_grade;
    int8_t first_level;
    int16_t killer_object; // -1 none
    uint8_t guns_owned, missiles_owned;
    uint16_t gun_ammo[MAX_PRIMARY_WEAPONS];
    uint16_t missile_ammo[MAX_SECONDARY_WEAPONS];
    int32_t score_before_level;
    int32_t score;
    fix level_time, total_time;
    fix cloak_start, invuln_start;
    int16_t net_deaths, net_kills, level_kills, total_kills, level_robots, total_robots;
    uint16_t hostages_saved, hostages_all;
    uint8_t hostages_carried, hostages_here;
    fix homing_distance; // -1.0 none
    int8_t level_hours, total_hours;
};

// A start position of the level.
struct player_init_pos {
    fix_vector pos;
    fix_matrix orient;
    int16_t segnum;
};

extern player Players[MAX_PLAYERS];
extern int Player_num;
extern int N_players;
extern int NumNetPlayerPositions;
extern player_init_pos Player_init[MAX_PLAYERS];
extern int Player_is_dead;
extern uint8_t Primary_weapon, Secondary_weapon;
extern int Difficulty_level; // 0..4

// A new game, a new level, a new life.
void init_player_stats_game(void);
void init_player_stats_level(void);
void init_player_stats_new_ship(void);
// Energy and shields up to 100.0, the first secondary ammunition up to
// 7 - Difficulty_level.
void init_ammo_and_energy(void);
// Adds FrameTime to both play times, carrying whole hours (once a step).
void update_player_stats(void);
int count_number_of_robots(void);
int count_number_of_hostages(void);

// Makes slot 0 the local player bound to object 0.
void InitPlayerObject(void);
// ConsoleObject = the local player's object, which must be that player.
void verify_console_object(void);
// Turns the level's start positions into players (see the .cpp).
void gameseq_init_network_players(void);
// Deletes the objects of the start positions other than the first.
void gameseq_remove_unused_players(void);
