// Stand-in for the saves, level scripts and dialogue; the level states, the
// script interpreter, the dialogue window and the scroll and description
// views replace it.
#include "engine/saves/saves_standin.h"

#include "engine/base/calltrace.h"

// Answers the other layers' calls while nothing behind them runs: commands mostly just report
// themselves to the call record, and questions give a fixed quiet answer such as 0 or -1. Real
// state sits in two flag tables, Script_gflags and Mission_flags, which the setters fill and the
// write and read functions move to and from a save-game record at the same offsets.
void zol_dlg_draw(void) { call_trace("zol_dlg_draw"); }
int zol_dlg_view_dim(void) { return 0; }

void zol_script_guard_key_setup(int, int) {}
void zol_script_test_flags(void) {}

int zol_dlg_is_open(void) { return 0; }
int zol_dlg_is_waiting(void) { return 0; }

// Indexed by the flag number itself, 1..256, so 257 entries are needed and entry 0 stays unused
// here.
uint8_t Script_gflags[257];
int zol_script_gflag(int n) { return n >= 1 && n <= 256 ? Script_gflags[n] : 0; }
void zol_script_set_gflag(int n, int value)
{
    // Numbers outside 1..256 are dropped, and only bit 0 of the value is kept: 3 is stored as 1, 2
    // as 0.
    if (n >= 1 && n <= 256)
        Script_gflags[n] = (uint8_t)(value & 1);
}

void zol_script_run_id(int id) { call_tracef("zol_script_run_id", "%d", id); }

void zol_script_talk(object *obj) { call_tracef("zol_script_talk", "%d", call_trace_obj(obj)); }
void zol_script_set_object_flag(object *obj, int flag)
{
    call_tracef("zol_script_set_object_flag", "%d %d", call_trace_obj(obj), flag);
}
void zol_script_set_resume(object *obj, int value)
{
    call_tracef("zol_script_set_resume", "%d %d", call_trace_obj(obj), value);
}
int zol_script_resume_of(const object *) { return 0; }
int zol_script_flags_of(const object *) { return 0; }
int zol_script_var_of(const object *) { return 0; }
int zol_script_talks_of(const object *) { return 0; }
void zol_script_test_warp(int level, int segnum) { call_tracef("zol_script_test_warp", "%d %d", level, segnum); }
void zol_script_test_prison(void) { call_trace("zol_script_test_prison"); }
static uint8_t Mission_flags[20];
int zol_mission_flag(int n) { return n >= 1 && n <= 19 ? Mission_flags[n] : 0; }
void zol_mission_set_flag(int n, int value)
{
    if (n >= 1 && n <= 19)
        Mission_flags[n] = (uint8_t)(value & 1);
}
int zol_mission_advance(int step)
{
    call_tracef("zol_mission_advance", "%d", step);
    return step;
}
void zol_dlg_reset_view(void) { call_trace("zol_dlg_reset_view"); }

void zol_mission_write_save(uint8_t *record)
{
    if (!record)
        return;
    record[53] = 19;
    record[54] = record[55] = record[56] = 0;
    for (int n = 1; n <= 19; n++) {
        uint32_t v = Mission_flags[n];
        // Shifting gives little-endian bytes on any machine: mission 2 lands at 61..64, mission 19
        // ends at 132.
        for (int k = 0; k < 4; k++)
            record[57 + 4 * (n - 1) + k] = (uint8_t)(v >> (8 * k));
    }
    for (int n = 1; n <= 256; n++) {
        uint8_t &b = record[6848 + (n - 1) / 8];
        uint8_t bit = (uint8_t)(1 << ((n - 1) % 8));
        // Flag 10 is bit 1 of byte 6849. An unset flag clears its bit, so the 32 bytes need not be
        // zeroed beforehand.
        b = Script_gflags[n] ? (uint8_t)(b | bit) : (uint8_t)(b & ~bit);
    }
}

int zol_mission_read_save(const uint8_t *record, int size)
{
    // Tested before either table is touched, so a short record leaves the old flags whole; the
    // last byte read is 6879.
    if (!record || size < 6880)
        return 0;
    for (int n = 1; n <= 19; n++)
        Mission_flags[n] = (uint8_t)(record[57 + 4 * (n - 1)] & 1);
    for (int n = 1; n <= 256; n++)
        Script_gflags[n] = (uint8_t)((record[6848 + (n - 1) / 8] >> ((n - 1) % 8)) & 1);
    return 1;
}
void zol_mission_check(int n) { call_tracef("zol_mission_check", "%d", n); }
void zol_mission_new_character(void) { call_trace("zol_mission_new_character"); }

int Resale_cap_answer;
int zol_class_gear_resale_cap(int, int) { return Resale_cap_answer; }

int zol_script_run(object *obj, int mode)
{
    call_tracef("zol_script_run", "%d %d", call_trace_obj(obj), mode);
    return 0;
}
int zol_hook_warp_allowed(int level, int target, int segnum, int facing)
{
    call_tracef("zol_hook_warp_allowed", "%d %d %d %d", level, target, segnum, facing);
    return 1;
}
int zol_script_guard_key(void) { return -1; }
void zol_script_guard_key_trigger(void) { call_trace("zol_script_guard_key_trigger"); }
