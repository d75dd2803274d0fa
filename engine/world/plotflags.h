#pragma once
// The plot state every layer reads and sets: the 256 global script flags,
// the 19 mission flags of the archmage and his mission step. The scripts,
// the role-playing rules, the front end and the saves all reach them, so
// they live below the play folders; the missions' rules (checks, the step
// machine, the save block) are engine/saves/missions.
#include <cstdint>

constexpr int N_GLOBAL_FLAGS = 256;
constexpr int GLOBAL_FLAG_BYTES = 32;
constexpr int N_MISSION_FLAGS = 19;

// One bit per global flag 1..256: flag n is bit (n - 1) & 7 of byte
// ((n - 1) >> 3) & 31, so n counts modulo 256 and 0 is flag 256.
extern uint8_t Gflags[GLOBAL_FLAG_BYTES];
// The mission flags in their slot order (0 or 1 each; see mission_slot).
extern int32_t Mission_dw[N_MISSION_FLAGS];
// The archmage's mission step (0..33), kept and saved by the front end.
extern int Fe_olbrisk_mission;
// The blurb the archmage showed last.
extern int Fe_olbrisk_blurb;

// Global flag n (any int; taken as above) -> 0 or 1.
int zol_script_gflag(int n);
// Flag n takes the low bit of value.
void zol_script_set_gflag(int n, int value);
// Every global flag 0.
void zol_script_clear_gflags(void);

// The slot of mission n: 1..9 -> 0..8, 10..17 -> 11..18, 18 -> 9,
// 19 -> 10; -1 for other n.
int zol_mission_slot(int n);
// The slot's value for n = 1..19, else 0.
int zol_mission_flag(int n);
// Stores value in n's slot (other n: nothing); the game log gets
// "Mission flag %d = %d" when the value changes.
void zol_mission_set_flag(int n, int value);
// Every slot 0.
void zol_mission_clear_flags(void);

// A "-scriptflags" list: "m<n>" sets mission flag n (1..19; others are
// ignored), any other item global flag atoi(item).
void zol_script_apply_flag_list(const char *list);
// The option's list when it was given.
void zol_script_apply_flag_option(void);
// At a level start: the option once in a run of the program.
void zol_script_test_flags(void);
