#pragma once
// The "spelltest" command: one spell applied to one object a number of
// times, with the damage and the effects it left, and the object and the
// character put back after each trial.

// trials below 1: one trial whose effects stay.
void zol_spell_test(int spell, int level, int target, int trials);

// The "priestcheck" command: the cleric rules checked on the player and on
// the first living creature of the level, each line "priestcheck: PASS ..."
// or "... FAIL ..." in the character and spell logs, everything put back
// afterwards. The number of failed checks (1 when it cannot run).
int zol_spell_priest_check(void);
