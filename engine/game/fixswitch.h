#pragma once
// The repair switches of the whole program in one table: each Zol_fix_ int
// with its default and the command-line options that clear it (an -orig
// group option and single options). main applies the table once, right
// after the settings and before any table, model or level is loaded, so
// every module reads its switches already set.

constexpr int FIX_SWITCH_OPTIONS = 2;

struct fix_switch {
    const char *name;
    int *target;
    int def;
    const char *group;                       // clears the whole group
    const char *options[FIX_SWITCH_OPTIONS]; // single options, null none
};

extern const fix_switch Fix_switches[];
extern const int N_fix_switches;

// Every switch to its default, then to 0 where one of its options is given.
void zol_fix_switches_apply(void);
// The row of a switch by name, null when none (tests).
const fix_switch *zol_fix_switch_find(const char *name);
