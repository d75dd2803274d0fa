#pragma once
// The spell log: every "spell: ", "save: ", "caster: " and "cspell: " line
// of the spells, one line of at most 399 characters (leading blanks
// skipped) into the object log.
void zol_spell_log(const char *format, ...) __attribute__((format(printf, 1, 2)));
