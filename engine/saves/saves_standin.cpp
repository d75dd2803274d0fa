// Stand-in for the saves, level scripts and dialogue; the level states, the
// script interpreter, the dialogue window and the scroll and description
// views replace it.
#include "engine/saves/saves_standin.h"

#include "engine/base/calltrace.h"


uint8_t Script_gflags[257];
int zol_script_gflag(int n) { return n >= 1 && n <= 256 ? Script_gflags[n] : 0; }
void zol_script_set_gflag(int n, int value)
{
    if (n >= 1 && n <= 256)
        Script_gflags[n] = (uint8_t)(value & 1);
}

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

void zol_mission_write_save(uint8_t *record)
{
    if (!record)
        return;
    record[53] = 19;
    record[54] = record[55] = record[56] = 0;
    for (int n = 1; n <= 19; n++) {
        uint32_t v = Mission_flags[n];
        for (int k = 0; k < 4; k++)
            record[57 + 4 * (n - 1) + k] = (uint8_t)(v >> (8 * k));
    }
    for (int n = 1; n <= 256; n++) {
        uint8_t &b = record[6848 + (n - 1) / 8];
        uint8_t bit = (uint8_t)(1 << ((n - 1) % 8));
        b = Script_gflags[n] ? (uint8_t)(b | bit) : (uint8_t)(b & ~bit);
    }
}

int zol_mission_read_save(const uint8_t *record, int size)
{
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


void zol_script_apply_flag_option(void) { call_trace("zol_script_apply_flag_option"); }
int zol_thief_points_offer(void)
{
    call_trace("zol_thief_points_offer");
    return 1;
}

int Resale_cap_answer;
int zol_class_gear_resale_cap(int, int) { return Resale_cap_answer; }
