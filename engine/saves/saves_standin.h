#pragma once
// Stand-in for the saves, level scripts and dialogue (replaced by the level
// states, the script interpreter, the dialogue window and the scroll and
// description views): what the frame loop, the game screen, the level
// sequence and the renderer call of them. No script runs and no window
// opens yet.

// The dialogue window draws itself when open.
void zol_dlg_draw(void);
// The 3D view's dim step 0..15 while a dialogue opens or closes (0 while no
// dialogue exists).
int zol_dlg_view_dim(void);

// ---- What the object layer's level start asks (the level states and the
// script interpreter replace these) ----
#include <cstdint>
// Level-start set-ups of the script module; nothing yet.
void zol_script_guard_key_setup(int visited, int restore);
// Global script flag n (1..256; saved with the game by the script module,
// which replaces these; here a plain table that tests set).
int zol_script_gflag(int n);
void zol_script_set_gflag(int n, int value);
extern uint8_t Script_gflags[257];
void zol_script_test_flags(void);

// ---- What the display layer asks of the dialogue and description
// windows (the dialogue window and the descriptions replace these): none
// is open yet; opening a description only reports to the call record ----
int zol_dlg_is_open(void);
int zol_dlg_is_waiting(void);

// ---- What the cheat keys ask of the scripts (the script interpreter
// replaces it) ----
// Runs level script number id on a temporary object unless a script waits
// (reported only).
void zol_script_run_id(int id);

// ---- What the character test asks of the scripts, missions and
// descriptions (the script interpreter, the missions and the description
// views replace these; each reports to the call record) ----
struct object;
void zol_script_talk(object *obj);
void zol_script_set_object_flag(object *obj, int flag);
void zol_script_set_resume(object *obj, int value);
// The script values of an object the "obj" line shows: 0 yet.
int zol_script_resume_of(const object *obj);
int zol_script_flags_of(const object *obj);
int zol_script_var_of(const object *obj);
int zol_script_talks_of(const object *obj);
void zol_script_test_warp(int level, int segnum);
void zol_script_test_prison(void);
// Archmage mission flags 1..19 (a plain table yet) and the next mission step.
int zol_mission_flag(int n);
void zol_mission_set_flag(int n, int value);
int zol_mission_advance(int step);
// ---- What the load screen resets of the dialogue window (it replaces
// this; it reports to the call record) ----
void zol_dlg_reset_view(void);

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

// ---- What the market asks of the class gear (the script module's class
// gear replaces it) ----
// The resale cap of one unit of an item, 0 none (Resale_cap_answer, 0
// yet; tests set it).
int zol_class_gear_resale_cap(int kind, int id);
extern int Resale_cap_answer;

// ---- What the triggers and warps ask of the scripts and the level states
// (the script interpreter and the level-state permissions replace these;
// each reports to the call record) ----
// Runs the object's script in a mode (3 talk); 1 when it ran (never yet).
int zol_script_run(object *obj, int mode);
// 0 when the warp is dropped (1 yet).
int zol_hook_warp_allowed(int level, int target, int segnum, int facing);
// The MISC id of level 25's guard key (-1 none yet) and its door trigger.
int zol_script_guard_key(void);
void zol_script_guard_key_trigger(void);
