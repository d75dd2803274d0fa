#pragma once
// Stand-in for the global and mission flags, the thief points offer and
// the class gear's resale cap, which the scripts and the front end call.
// ---- What the object layer's level start asks (the level states and the
// script interpreter replace these) ----
#include <cstdint>
// Global script flag n (1..256; saved with the game by the script module,
// which replaces these; here a plain table that tests set).
int zol_script_gflag(int n);
void zol_script_set_gflag(int n, int value);
extern uint8_t Script_gflags[257];
// The -scriptflags option (the global and mission flags replace it).
void zol_script_apply_flag_option(void);
// The thief trader's skill-points offer; nonzero when taken (the offer
// screen replaces it; it reports to the call record and answers 1).
int zol_thief_points_offer(void);


// ---- The missions (they replace these) ----
// Archmage mission flags 1..19 (a plain table yet) and the next mission step.
int zol_mission_flag(int n);
void zol_mission_set_flag(int n, int value);
int zol_mission_advance(int step);

// ---- The mission and global flags of a save-game record (the missions
// replace these): the 19 mission flags at bytes 57..132 and the 256 global
// flags at 6848..6879 of the record. The global flags are
// Script_gflags[1..256] here ----
void zol_mission_write_save(uint8_t *record);
// Needs the first 6880 bytes: 0 when the record is shorter.
int zol_mission_read_save(const uint8_t *record, int size);

// ---- What the front end asks of the missions (they replace these; each
// reports to the call record) ----
// The archmage's mission check of ZOL.WRP command n (1..19).
void zol_mission_check(int n);
// A new character: the missions cleared.
void zol_mission_new_character(void);


// ---- What the market asks of the class gear (the class gear's resale
// cap replaces it) ----
// The resale cap of one unit of an item, 0 none (Resale_cap_answer, 0
// yet; tests set it).
int zol_class_gear_resale_cap(int kind, int id);
extern int Resale_cap_answer;
