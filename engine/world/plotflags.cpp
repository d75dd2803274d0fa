// The global script flags, the mission flags and the "-scriptflags" option.
#include "engine/world/plotflags.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/args.h"
#include "engine/base/datafiles.h"

// Stores the script flags as packed bits and the mission flags as whole numbers, each reached
// through a function that turns a flag number into its place. The option list is parsed into the
// same setters, so it follows their numbering and logging.
uint8_t Gflags[GLOBAL_FLAG_BYTES];
int32_t Mission_dw[N_MISSION_FLAGS];
int Fe_olbrisk_mission;
int Fe_olbrisk_blurb;

static int Test_flags_applied;

static unsigned gflag_index(int n)
{
    // The mask keeps any n inside the array; flag 10 has index 9, which is bit 1 of byte 1.
    return (unsigned)(n - 1) & (N_GLOBAL_FLAGS - 1);
}

int zol_script_gflag(int n)
{
    unsigned i = gflag_index(n);
    return (Gflags[i >> 3] >> (i & 7)) & 1;
}

void zol_script_set_gflag(int n, int value)
{
    unsigned i = gflag_index(n);
    uint8_t bit = (uint8_t)(1u << (i & 7));
    // Only the low bit counts, so a value of 2 clears the flag.
    if (value & 1)
        Gflags[i >> 3] = (uint8_t)(Gflags[i >> 3] | bit);
    else
        Gflags[i >> 3] = (uint8_t)(Gflags[i >> 3] & ~bit);
}

void zol_script_clear_gflags(void)
{
    std::memset(Gflags, 0, sizeof Gflags);
}

int zol_mission_slot(int n)
{
    if (n >= 1 && n <= 9)
        return n - 1;
    // Slots 9 and 10 belong to missions 18 and 19, so these numbers skip over them.
    if (n >= 10 && n <= 17)
        return n + 1;
    if (n == 18)
        return 9;
    if (n == 19)
        return 10;
    return -1;
}

int zol_mission_flag(int n)
{
    int s = zol_mission_slot(n);
    return s < 0 ? 0 : Mission_dw[s];
}

void zol_mission_set_flag(int n, int value)
{
    int s = zol_mission_slot(n);
    if (s < 0)
        return;
    if (Mission_dw[s] != value)
        zol_log("Mission flag %d = %d\n", n, value);
    Mission_dw[s] = value;
}

void zol_mission_clear_flags(void)
{
    std::memset(Mission_dw, 0, sizeof Mission_dw);
}

void zol_script_apply_flag_list(const char *list)
{
    if (!list)
        return;
    const char *p = list;
    while (*p) {
        const char *end = std::strchr(p, ',');
        size_t len = end ? (size_t)(end - p) : std::strlen(p);
        char item[32];
        // Longer items are cut to 31 characters, leaving room for the terminator.
        size_t n = len < sizeof item - 1 ? len : sizeof item - 1;
        std::memcpy(item, p, n);
        item[n] = 0;
        if (item[0] == 'm') {
            int m = std::atoi(item + 1);
            if (m >= 1 && m <= N_MISSION_FLAGS)
                zol_mission_set_flag(m, 1);
        } else if (item[0]) {
            // An item that isn't a number reads as 0 and so sets flag 256; empty items are
            // skipped.
            zol_script_set_gflag(std::atoi(item), 1);
        }
        if (!end)
            break;
        p = end + 1;
    }
}

void zol_script_apply_flag_option(void)
{
    zol_script_apply_flag_list(zol_arg_value("-scriptflags"));
}

void zol_script_test_flags(void)
{
    if (Test_flags_applied)
        return;
    // Set before parsing, so later level starts leave changed flags alone.
    Test_flags_applied = 1;
    zol_script_apply_flag_option();
}
