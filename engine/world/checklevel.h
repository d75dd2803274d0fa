#pragma once
// The level-check mode: loads one level file and prints its report.

// Returns the program's exit code: 0 when the level loaded, 1 when not.
int zol_check_level(const char *name);
