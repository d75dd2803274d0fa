#pragma once
// The scripts' part of each game step.

// Continues what waits (a wait, a reply); non-zero while a run is active
// after this step, which then ends the step.
int zol_script_frame(void);
// Non-zero while a run is active (the step skips the controls).
int zol_script_waiting(void);
