#pragma once
// How the rest of the game starts level scripts: a talk, an engine
// trigger, a script by number, the warp check with WEAPON 13 in the hand;
// the pending script warp and the deferred actions the frame carries out,
// the prison sequence, the test hooks and the script values the character
// test shows.
#include <cstdint>

struct object;

// The pending script warp (Warp_level -1 none) and the prison's flags.
extern int Warp_level, Warp_seg, Warp_facing, Warp_prison, Warp_prison_now;
// The deferred action: 0 none, 1 talk, 2 warp, 3 run again after the
// flame movie.
extern int After_kind, After_obj, After_mode, After_level, After_seg, After_value, After_prison;
extern uint32_t After_sig;

// Starts the object's script in the mode and continues it; nonzero when
// a run started.
int zol_script_run(object *obj, int mode);
// Runs script id on a transient object at the player.
void zol_script_run_id(int id);
// The player talks to an NPC; 1 when handled.
int zol_script_talk(object *npc);
// 1 when the warp may go on now.
int zol_hook_warp_allowed(int type, int level, int segnum, int value);
// A level change's reset of runs, waits, warps and the windows.
void zol_script_level_start(void);
// The prison sequence with the speaker (may be null).
void zol_script_prison(object *speaker);
// After the prison's warp: the guards.
void zol_script_prison_guard_gate(void);
// Requests a script warp (level index, segment, facing).
void zol_script_request_warp(int level, int segnum, int facing, int prison);

void zol_script_test_warp(int level, int segnum);
void zol_script_test_prison(void);
int zol_script_guard_key(void);
void zol_script_guard_key_setup(int visited, int restore);
void zol_script_guard_key_trigger(void);

// The character test's view and changes of an object's script word.
void zol_script_set_object_flag(object *obj, int flag);
void zol_script_set_resume(object *obj, int value);
int zol_script_resume_of(const object *obj);
int zol_script_flags_of(const object *obj);
int zol_script_var_of(const object *obj);
int zol_script_talks_of(const object *obj);
