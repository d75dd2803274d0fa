#pragma once
// The "spelltest" command: one spell applied to one object a number of
// times, with the damage and the effects it left, and the object and the
// character put back after each trial.

// trials below 1: one trial whose effects stay.
void zol_spell_test(int spell, int level, int target, int trials);
