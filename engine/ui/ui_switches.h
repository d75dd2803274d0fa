#pragma once
// The interface's repair switches that "-origui" clears, applied once at
// start-up right after the settings.

// The options menu of the game shows sensitivity - 1 (1 by default).
extern int Zol_fix_sensitivity_menu;

// Clears the interface's switches when "-origui" is given.
void zol_ui_switches_apply(void);
