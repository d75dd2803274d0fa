#pragma once
// The role-playing triggers as the scripts reach them: the trigger of a
// segment side and the switching of a trigger chain on or off.

// The trigger of a segment side (its segment's chain, at most 50 links),
// -1 when none; the miss is logged.
int zol_script_find_trigger(int segnum, int side);
// From trigger t, at most 50 links: each trigger on (1) or off (0), its on
// (or off) texture set on its side, then the next to switch on (or off).
void zol_script_switch_trigger(int t, int on);
// The sixth of the trigger's six 16-bit mask fields (the one condition 232
// compares), 0 outside the table.
int zol_script_trigger_mask6(int t);
