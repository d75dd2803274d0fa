#pragma once
// The spell lines and the weapon line that the spell layer adds to every
// level's tables (spells 56 to 61 and the thrown spiritual hammer).

// Line n (0 to 5) of the added spells; null for other n.
const char *zol_spell_port_line(int n);
// The $WEAPON line of the spiritual hammer.
const char *zol_spell_port_weapon_line(void);
